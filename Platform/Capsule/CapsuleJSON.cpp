/*
 * Converts capsule parameters, parameter values, rich text and spreadsheet columns to JSON values
 * and back. Writers and readers come in pairs that share the key constants, so a change to one
 * side's form needs the same change on the other. A property travels as its id, the index of its
 * variant alternative and its value: PropertyWriter picks the form on the way out, and
 * ReadProperty uses the index to find the matching ReadAs on the way in. Readers check the kind of
 * a value before using it and leave through Fail on a mismatch.
 */
#include "Platform/Capsule/CapsuleJSON.h"

#include "Platform/PluginSupport/CodePage.h"

#include <nlohmann/json.hpp>

#include <boost/mpl/at.hpp>
#include <boost/mpl/size.hpp>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace zumcore::serialization {

namespace {

using namespace duolan;

// Keys of the stored forms.
constexpr const char* kKeyParams = "capParams";
// Root key of the values-only form, as capParams is of the full parameter form; each FromJSON
// looks for its own root and fails without it.
constexpr const char* kKeyValues = "capParamValues";
// The keys below are part of the stored form, and several serve more than one object: "name" is
// used by parameters and by column descriptions, "fontName" by text runs and by font settings.
// Changing a spelling makes existing data fail in Member.
constexpr const char* kKeyType = "type";
constexpr const char* kKeyID = "id";
constexpr const char* kKeyName = "name";
constexpr const char* kKeyFlag = "flag";
constexpr const char* kKeyLocalizedName = "localizedName";
constexpr const char* kKeyLocalizedValue = "localizedValue";
constexpr const char* kKeyProperties = "properties";
constexpr const char* kKeyKind = "kind";
constexpr const char* kKeyValue = "value";
constexpr const char* kKeyRuns = "runs";
constexpr const char* kKeyText = "text";
constexpr const char* kKeyFontName = "fontName";
constexpr const char* kKeyFontSize = "fontSize";
constexpr const char* kKeyFillColor = "fillColor";
constexpr const char* kKeyColumnName = "columnName";
constexpr const char* kKeyCells = "cells";
constexpr const char* kKeyActiveRows = "activeRows";
constexpr const char* kKeyColumnValues = "columnValues";
constexpr const char* kKeyFauxBold = "fauxBold";
constexpr const char* kKeyFauxItalic = "fauxItalic";
constexpr const char* kKeyMediaPath = "mediaPath";
constexpr const char* kKeyFitting = "fitting";
constexpr const char* kKeyRed = "r";
constexpr const char* kKeyGreen = "g";
constexpr const char* kKeyBlue = "b";
constexpr const char* kKeyAlpha = "a";
constexpr const char* kKeyX = "x";
constexpr const char* kKeyY = "y";

// JSON has no numbers for these; they are written as texts.
constexpr const char* kTextNaN = "NaN";
constexpr const char* kTextInfinity = "Infinity";
constexpr const char* kTextNegativeInfinity = "-Infinity";

// Being [[noreturn]], this may end a function that returns a value, as in ReadInteger and
// ReadNumber, and the code after a failed check never runs.
[[noreturn]] void Fail(const char* inWhat)
{
    throw exCapsuleFormat(inWhat);
}

// Writing.

JSONValue Text(const WideString& inText)
{
    // ReadText applies the opposite conversion, so the two must keep using the same code page.
    return MF::UTF16ToCodePageMultiByte(std::u16string_view(inText.data(), inText.size()));
}

JSONValue Number(double inValue)
{
    // The JSON library would print a non-finite number as null, which ReadNumber rejects; the
    // texts here are the ones it recognises.
    if (std::isnan(inValue))
        return kTextNaN;
    if (std::isinf(inValue))
        return inValue > 0 ? kTextInfinity : kTextNegativeInfinity;
    return inValue;
}

JSONValue Color(const zumui::plotkin::ColorRGBA& inColor)
{
    return JSONValue{{kKeyRed, Number(inColor.red)},
                     {kKeyGreen, Number(inColor.green)},
                     {kKeyBlue, Number(inColor.blue)},
                     {kKeyAlpha, Number(inColor.alpha)}};
}

template <class T, class Write>
JSONValue List(const std::vector<T>& inItems, Write inWrite)
{
    // Starting from an explicit array makes an empty list come out as []. A default value would
    // stay null, and ArrayOf would refuse it on reading.
    JSONValue array = JSONValue::array();
    for (const T& item : inItems)
        array.push_back(inWrite(item));
    return array;
}

JSONValue Spreadsheet(const SpreadsheetData& inData)
{
    return JSONValue{{kKeyColumnName, Text(inData.mColumnName)}, {kKeyCells, List(inData.mCells, Text)}};
}

JSONValue RichText(const TextEditInfo& inInfo)
{
    // Both pairs of braces matter: the outer list holds one key and value pair and so becomes an
    // object. With a single pair the library would build a two-element array of the key and the
    // list.
    return JSONValue{{kKeyRuns, List(inInfo.GetRuns(), [](const TextRun& inRun) {
                          return JSONValue{{kKeyText, Text(inRun.mText)},
                                           {kKeyFontName, Text(inRun.mFontName)},
                                           {kKeyFontSize, Number(inRun.mFontSize)},
                                           {kKeyFillColor, Color(inRun.mFillColor)}};
                      })}};
}

/// Each alternative of the property variant, by its index.
struct PropertyWriter : boost::static_visitor<JSONValue>
{
    // The visitor picks an overload by the type of the alternative held. A new alternative needs
    // its own overload here: one that converts implicitly to an existing parameter type, such as
    // an enumeration to int, would compile without it and be written in that other form.
    JSONValue operator()(CapsuleParamType inValue) const { return int32_t(inValue); }
    // This text is already narrow, so it goes out unchanged, without the code page conversion that
    // wide text needs.
    JSONValue operator()(const ImmutableString& inValue) const { return inValue.ToString(); }
    JSONValue operator()(const WideString& inValue) const { return Text(inValue); }
    JSONValue operator()(bool inValue) const { return inValue; }
    JSONValue operator()(int inValue) const { return inValue; }
    JSONValue operator()(unsigned int inValue) const { return inValue; }
    JSONValue operator()(double inValue) const { return Number(inValue); }
    JSONValue operator()(const zumui::plotkin::ColorRGBA& inValue) const { return Color(inValue); }
    JSONValue operator()(const zumcore::geom::PointT<double>& inValue) const
    {
        return JSONValue{{kKeyX, Number(inValue.x)}, {kKeyY, Number(inValue.y)}};
    }
    JSONValue operator()(const std::vector<double>& inValue) const { return List(inValue, Number); }
    JSONValue operator()(const std::vector<WideString>& inValue) const { return List(inValue, Text); }
    JSONValue operator()(const SpreadsheetValue& inValue) const
    {
        // The row count is stored as a number of its own beside the columns; it is not derived
        // from the number of cells.
        return JSONValue{{kKeyActiveRows, inValue.mActiveRows},
                         {kKeyColumnValues, List(inValue.mColumnValues, Spreadsheet)}};
    }
    JSONValue operator()(const std::vector<SpreadsheetColumnInfo>& inValue) const
    {
        return List(inValue, [](const SpreadsheetColumnInfo& inInfo) {
            return JSONValue{{kKeyName, Text(inInfo.mName)}, {kKeyKind, inInfo.mKind}};
        });
    }
    JSONValue operator()(const SourceTextFontEditInfo& inValue) const
    {
        return JSONValue{{kKeyFontName, Text(inValue.mFontName)},
                         {kKeyFontSize, Number(inValue.mFontSize)},
                         {kKeyFauxBold, inValue.mFauxBold},
                         {kKeyFauxItalic, inValue.mFauxItalic}};
    }
    // Shares RichText with the standalone TextEditInfo converter, so the same text has one form
    // whether it stands alone or inside a property.
    JSONValue operator()(const TextEditInfo& inValue) const { return RichText(inValue); }
    JSONValue operator()(const MediaReplacementInfo& inValue) const
    {
        return JSONValue{{kKeyMediaPath, Text(inValue.mMediaPath)}, {kKeyFitting, inValue.mFitting}};
    }
};

JSONValue Properties(const CapsuleParamProperties& inProperties)
{
    JSONValue array = JSONValue::array();
    // Writes one entry per property, in the container's order. The kind is the alternative's
    // position in the variant, so reordering the alternatives, or inserting one before the end,
    // changes what stored kinds mean; new ones belong at the end.
    for (const auto& [id, property] : inProperties)
        array.push_back(JSONValue{{kKeyID, int32_t(id)},
                                  {kKeyKind, property.which()},
                                  {kKeyValue, boost::apply_visitor(PropertyWriter(), property)}});
    return array;
}

// Reading: every access checks the kind of value it finds.

const JSONValue& Member(const JSONValue& inObject, const char* inKey)
{
    // The result refers into inObject, which must outlive it. A key that is present with a null
    // value is returned like any other, and the reader applied to it then rejects the null.
    if (!inObject.is_object())
        Fail("Capsule data: an object was expected");
    const auto found = inObject.find(inKey);
    if (found == inObject.end())
        Fail("Capsule data: a key is missing");
    return *found;
}

const JSONValue& ArrayOf(const JSONValue& inValue)
{
    if (!inValue.is_array())
        Fail("Capsule data: an array was expected");
    return inValue;
}

WideString ReadText(const JSONValue& inValue)
{
    // Checking first turns a wrong kind into the capsule format exception; get_ref alone would
    // throw the JSON library's own type error. It also gives access to the stored string without a
    // copy.
    if (!inValue.is_string())
        Fail("Capsule data: a text was expected");
    return MF::CodePageMultiByteToUTF16(inValue.get_ref<const std::string&>());
}

bool ReadBool(const JSONValue& inValue)
{
    if (!inValue.is_boolean())
        Fail("Capsule data: a boolean was expected");
    return inValue.get<bool>();
}

template <class T>
T ReadInteger(const JSONValue& inValue)
{
    // The unsigned test must come first, because the library's is_number_integer is also true for
    // unsigned values, and one above the int64_t range would not survive get<int64_t>. For
    // int32_t, 3000000000 exceeds 2147483647 and falls through to Fail; a floating-point 3.0
    // matches neither branch and fails too.
    if (inValue.is_number_unsigned())
    {
        const auto value = inValue.get<uint64_t>();
        if (value <= uint64_t(std::numeric_limits<T>::max()))
            return T(value);
    }
    else if (inValue.is_number_integer())
    {
        const auto value = inValue.get<int64_t>();
        // Handles signed storage, so -5 is accepted for int and refused for unsigned int, whose
        // minimum is 0. The limits are cast to int64_t, so T must be a type whose whole range fits
        // there; the maximum of uint64_t would turn into -1.
        if (value >= int64_t(std::numeric_limits<T>::min()) && value <= int64_t(std::numeric_limits<T>::max()))
            return T(value);
    }
    Fail("Capsule data: an integer in range was expected");
}

double ReadNumber(const JSONValue& inValue)
{
    // Integers are accepted as well, so a font size given as 12 reads as 12.0.
    if (inValue.is_number())
        return inValue.get<double>();
    if (inValue.is_string())
    {
        // Only the three exact spellings that Number writes are understood; other texts, such as
        // "nan" or "12", fall through to Fail.
        const auto& text = inValue.get_ref<const std::string&>();
        if (text == kTextNaN)
            return std::numeric_limits<double>::quiet_NaN();
        if (text == kTextInfinity)
            return std::numeric_limits<double>::infinity();
        if (text == kTextNegativeInfinity)
            return -std::numeric_limits<double>::infinity();
    }
    Fail("Capsule data: a number was expected");
}

zumui::plotkin::ColorRGBA ReadColor(const JSONValue& inValue)
{
    // All four components are required, alpha included; none has a default. Each is read as a
    // double and narrowed to float.
    return {float(ReadNumber(Member(inValue, kKeyRed))), float(ReadNumber(Member(inValue, kKeyGreen))),
            float(ReadNumber(Member(inValue, kKeyBlue))), float(ReadNumber(Member(inValue, kKeyAlpha)))};
}

template <class T, class Read>
std::vector<T> ReadList(const JSONValue& inValue, Read inRead)
{
    // T is named by the caller and inRead turns one element into it. Order is kept, an empty array
    // gives an empty vector, and one bad element throws away the whole list, since the exception
    // leaves before anything is returned.
    const JSONValue& array = ArrayOf(inValue);
    std::vector<T> items;
    items.reserve(array.size());
    for (const JSONValue& item : array)
        items.push_back(inRead(item));
    return items;
}

SpreadsheetData ReadSpreadsheet(const JSONValue& inValue)
{
    return {ReadText(Member(inValue, kKeyColumnName)), ReadList<WideString>(Member(inValue, kKeyCells), ReadText)};
}

TextEditInfo ReadRichText(const JSONValue& inValue)
{
    TextEditInfo info;
    // The runs are all read before SetRuns is called, so a bad run never reaches the object.
    info.SetRuns(ReadList<TextRun>(Member(inValue, kKeyRuns), [](const JSONValue& inRun) {
        return TextRun{ReadText(Member(inRun, kKeyText)), ReadText(Member(inRun, kKeyFontName)),
                       ReadNumber(Member(inRun, kKeyFontSize)), ReadColor(Member(inRun, kKeyFillColor))};
    }));
    return info;
}

// Carries a type without a value. The ReadAs overloads share their return type and their JSON
// argument, so the tag is what tells them apart. Tags do not convert into each other, so an
// alternative without a reader stops the build instead of using a similar one.
template <class T>
struct Tag
{};

// One reader for each alternative of the property variant.
CapsuleParamProperty ReadAs(Tag<CapsuleParamType>, const JSONValue& inValue)
{
    // The cast decides which alternative the variant holds: a bare int32_t would be stored as the
    // int alternative and written back under a different kind.
    return CapsuleParamType(ReadInteger<int32_t>(inValue));
}
CapsuleParamProperty ReadAs(Tag<ImmutableString>, const JSONValue& inValue)
{
    // The characters are interned as they stand, matching the unconverted form PropertyWriter
    // uses, so this does not go through ReadText.
    if (!inValue.is_string())
        Fail("Capsule data: a text was expected");
    return ImmutableString(inValue.get_ref<const std::string&>());
}
CapsuleParamProperty ReadAs(Tag<WideString>, const JSONValue& inValue)
{
    // Returns a WideString, which selects that alternative. In each of these readers the type of
    // the returned expression has to be the tagged one.
    return ReadText(inValue);
}
CapsuleParamProperty ReadAs(Tag<bool>, const JSONValue& inValue)
{
    return ReadBool(inValue);
}
CapsuleParamProperty ReadAs(Tag<int>, const JSONValue& inValue)
{
    return ReadInteger<int>(inValue);
}
CapsuleParamProperty ReadAs(Tag<unsigned int>, const JSONValue& inValue)
{
    return ReadInteger<unsigned int>(inValue);
}
CapsuleParamProperty ReadAs(Tag<double>, const JSONValue& inValue)
{
    return ReadNumber(inValue);
}
CapsuleParamProperty ReadAs(Tag<zumui::plotkin::ColorRGBA>, const JSONValue& inValue)
{
    return ReadColor(inValue);
}
CapsuleParamProperty ReadAs(Tag<zumcore::geom::PointT<double>>, const JSONValue& inValue)
{
    return zumcore::geom::PointT<double>{ReadNumber(Member(inValue, kKeyX)), ReadNumber(Member(inValue, kKeyY))};
}
CapsuleParamProperty ReadAs(Tag<std::vector<double>>, const JSONValue& inValue)
{
    return ReadList<double>(inValue, ReadNumber);
}
CapsuleParamProperty ReadAs(Tag<std::vector<WideString>>, const JSONValue& inValue)
{
    return ReadList<WideString>(inValue, ReadText);
}
CapsuleParamProperty ReadAs(Tag<SpreadsheetValue>, const JSONValue& inValue)
{
    // The row count must be a non-negative integer of at most 32 bits; it is not compared with the
    // cells read beside it.
    return SpreadsheetValue{ReadInteger<uint32_t>(Member(inValue, kKeyActiveRows)),
                            ReadList<SpreadsheetData>(Member(inValue, kKeyColumnValues), ReadSpreadsheet)};
}
CapsuleParamProperty ReadAs(Tag<std::vector<SpreadsheetColumnInfo>>, const JSONValue& inValue)
{
    return ReadList<SpreadsheetColumnInfo>(inValue, [](const JSONValue& inInfo) {
        return SpreadsheetColumnInfo{ReadText(Member(inInfo, kKeyName)),
                                     ReadInteger<int32_t>(Member(inInfo, kKeyKind))};
    });
}
CapsuleParamProperty ReadAs(Tag<SourceTextFontEditInfo>, const JSONValue& inValue)
{
    return SourceTextFontEditInfo{ReadText(Member(inValue, kKeyFontName)), ReadNumber(Member(inValue, kKeyFontSize)),
                                  ReadBool(Member(inValue, kKeyFauxBold)), ReadBool(Member(inValue, kKeyFauxItalic))};
}
CapsuleParamProperty ReadAs(Tag<TextEditInfo>, const JSONValue& inValue)
{
    return ReadRichText(inValue);
}
CapsuleParamProperty ReadAs(Tag<MediaReplacementInfo>, const JSONValue& inValue)
{
    return MediaReplacementInfo{ReadText(Member(inValue, kKeyMediaPath)),
                                ReadInteger<int32_t>(Member(inValue, kKeyFitting))};
}

// The type at position kIndex of the variant's own list, the same numbering that which() reports
// when writing.
template <size_t kIndex>
using Alternative = typename boost::mpl::at_c<CapsuleParamProperty::types, kIndex>::type;

template <size_t... kIndexes>
CapsuleParamProperty ReadAlternative(int inKind, const JSONValue& inValue, std::index_sequence<kIndexes...>)
{
    // Starts empty so that a kind that matches nothing can be told apart from a property that was
    // read.
    std::optional<CapsuleParamProperty> property;
    // Tries each index in turn and stops at the first match, turning a run-time number into a
    // compile-time type. Kind 2 yields false for 0 and 1, then calls the reader of the third
    // alternative, and the true after the comma ends the fold. A negative kind, or one past the
    // last alternative, matches nothing.
    static_cast<void>(
        ((inKind == int(kIndexes) ? (property = ReadAs(Tag<Alternative<kIndexes>>(), inValue), true) : false) || ...));
    if (!property)
        Fail("Capsule data: unknown property kind");
    return std::move(*property);
}

/// The alternative of the property variant that inKind (its index, as written) names.
CapsuleParamProperty ReadProperty(int inKind, const JSONValue& inValue)
{
    // The sequence is sized from the variant itself, so a new alternative is covered here without
    // an edit; it still needs its ReadAs and its writer.
    return ReadAlternative(inKind, inValue,
                           std::make_index_sequence<boost::mpl::size<CapsuleParamProperty::types>::value>());
}

CapsuleParamProperties ReadProperties(const JSONValue& inValue)
{
    CapsuleParamProperties properties;
    for (const JSONValue& entry : ArrayOf(inValue))
    {
        const auto id = CapsuleParamPropertyID(ReadInteger<int32_t>(Member(entry, kKeyID)));
        // The value is read in full before it is inserted. emplace keeps the existing entry when
        // the id is already there, so its result is checked: without that, the later of two
        // entries would vanish silently.
        if (!properties.emplace(id, ReadProperty(ReadInteger<int>(Member(entry, kKeyKind)), Member(entry, kKeyValue)))
                 .second)
            Fail("Capsule data: a property appears twice");
    }
    return properties;
}

} // namespace

JSONValue JSONConverter<CapsuleParams>::ToJSON(const CapsuleParams& inValue)
{
    return JSONValue{{kKeyParams, List(inValue.GetParams(), [](const CapsuleParam& inParam) {
                          ImmutableString id;
                          WideString name;
                          bool flag = false;
                          // Fills the three locals declared above, which is why they exist before
                          // the object is built.
                          inParam.GetBasicProperties(id, name, flag);
                          return JSONValue{{kKeyType, int32_t(inParam.GetType())},
                                           {kKeyID, id.ToString()},
                                           {kKeyName, Text(name)},
                                           {kKeyFlag, flag},
                                           {kKeyLocalizedName, Text(inParam.GetLocalizedName())},
                                           {kKeyLocalizedValue, Text(inParam.GetLocalizedValue())},
                                           {kKeyProperties, Properties(inParam.GetProperties())}};
                      })}};
}

CapsuleParams JSONConverter<CapsuleParams>::FromJSON(const JSONValue& inValue)
{
    CapsuleParams params;
    params.SetParams(ReadList<CapsuleParam>(Member(inValue, kKeyParams), [](const JSONValue& inParam) {
        // The id is checked here because it becomes an ImmutableString straight from the stored
        // characters, while ReadText would give wide text.
        const JSONValue& id = Member(inParam, kKeyID);
        if (!id.is_string())
            Fail("Capsule data: a text was expected");
        // Everything the constructor takes is read and checked first, so a parameter with a
        // missing key or a wrong kind is never built.
        CapsuleParam param(CapsuleParamType(ReadInteger<int32_t>(Member(inParam, kKeyType))),
                           ImmutableString(id.get_ref<const std::string&>()), ReadText(Member(inParam, kKeyName)),
                           ReadBool(Member(inParam, kKeyFlag)), ReadProperties(Member(inParam, kKeyProperties)));
        // The localized texts are not constructor arguments and are set in a second step. Both
        // keys must be present, though their texts may be empty.
        param.SetLocalizedNamesAndValues(ReadText(Member(inParam, kKeyLocalizedName)),
                                         ReadText(Member(inParam, kKeyLocalizedValue)));
        return param;
    }));
    return params;
}

JSONValue JSONConverter<CapsuleParamValues>::ToJSON(const CapsuleParamValues& inValue)
{
    // Holds just the id, type and properties of each entry, without the names and flag of the full
    // form. The properties have the same layout in both.
    return JSONValue{{kKeyValues, List(inValue.mValues, [](const CapsuleParamValue& inEntry) {
                          return JSONValue{{kKeyID, inEntry.mID.ToString()},
                                           {kKeyType, int32_t(inEntry.mType)},
                                           {kKeyProperties, Properties(inEntry.mProperties)}};
                      })}};
}

CapsuleParamValues JSONConverter<CapsuleParamValues>::FromJSON(const JSONValue& inValue)
{
    CapsuleParamValues values;
    // Fails as a whole on the first bad entry, so a partly filled set of values is never returned.
    values.mValues = ReadList<CapsuleParamValue>(Member(inValue, kKeyValues), [](const JSONValue& inEntry) {
        const JSONValue& id = Member(inEntry, kKeyID);
        if (!id.is_string())
            Fail("Capsule data: a text was expected");
        return CapsuleParamValue{ImmutableString(id.get_ref<const std::string&>()),
                                 CapsuleParamType(ReadInteger<int32_t>(Member(inEntry, kKeyType))),
                                 ReadProperties(Member(inEntry, kKeyProperties))};
    });
    return values;
}

JSONValue JSONConverter<TextEditInfo>::ToJSON(const TextEditInfo& inValue)
{
    // The bare object with its runs; the id and kind wrapper is added only where the text is a
    // property.
    return RichText(inValue);
}

TextEditInfo JSONConverter<TextEditInfo>::FromJSON(const JSONValue& inValue)
{
    // Accepts just the object form with the "runs" key; a bare array of runs fails in Member.
    return ReadRichText(inValue);
}

JSONValue JSONConverter<SpreadsheetData>::ToJSON(const SpreadsheetData& inValue)
{
    // One column, in the form that a spreadsheet property uses for each element of its
    // "columnValues".
    return Spreadsheet(inValue);
}

SpreadsheetData JSONConverter<SpreadsheetData>::FromJSON(const JSONValue& inValue)
{
    // Both the column name and the cells are required; a column without cells is stored with an
    // empty array.
    return ReadSpreadsheet(inValue);
}

} // namespace zumcore::serialization
