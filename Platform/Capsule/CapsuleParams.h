#pragma once
// The inter-application link's description of a graphics template's parameters: an ordered list of parameters,
// each with a type, an identity and a map of typed properties. The compositing application fills it; the editing
// application shows the parameters and sends their values back (CapsuleParamValues, inside render options).
//
// Texts are UTF-16. Values copy deeply; nothing here is shared or locked.

#include "Platform/Base/Geometry.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/WideString.h"
#include "Platform/Capsule/ColorRGBA.h"

#include <boost/variant.hpp>

#include <cstdint>
#include <map>
#include <vector>

namespace duolan {

using zumcore::utility::ImmutableString;
using zumcore::utility::WideString;

/// What a parameter is; stored in projects and exchanged with the compositing application.
enum CapsuleParamType : int32_t
{
    kCapsuleParamType_Text = 0, ///< rich text; the plain text is the value
    kCapsuleParamType_Number = 1,
    kCapsuleParamType_Checkbox = 2,
    kCapsuleParamType_Color = 3,
    kCapsuleParamType_PlainString = 4,
    kCapsuleParamType_Angle = 5,
    kCapsuleParamType_Point = 6,
    kCapsuleParamType_PointAsNumbers = 7, ///< a point held as a list of two numbers
    kCapsuleParamType_StringList = 8,
    kCapsuleParamType_Spreadsheet = 9,
    kCapsuleParamType_Menu = 10, ///< the value is the item number, counted from 1
    kCapsuleParamType_String = 11,
};

/// Keys of a parameter's property map. Templates may carry others; they are kept as they are.
enum CapsuleParamPropertyID : int32_t
{
    kCapsuleParamProperty_Description = 2, ///< the control label of a checkbox
    kCapsuleParamProperty_Value = 4,
    kCapsuleParamProperty_Minimum = 5,
    kCapsuleParamProperty_Maximum = 6,
    kCapsuleParamProperty_Precision = 7,
    kCapsuleParamProperty_RichText = 10,
    kCapsuleParamProperty_MenuItems = 13,
};

/// One column's cells of a spreadsheet value.
struct SpreadsheetData
{
    WideString mColumnName;
    std::vector<WideString> mCells;

    friend bool operator==(const SpreadsheetData&, const SpreadsheetData&) = default;
};

/// The data a spreadsheet parameter drives the template with.
struct SpreadsheetValue
{
    uint32_t mActiveRows = 0;
    std::vector<SpreadsheetData> mColumnValues;

    friend bool operator==(const SpreadsheetValue&, const SpreadsheetValue&) = default;
};

struct SpreadsheetColumnInfo
{
    WideString mName;
    int32_t mKind = 0;

    friend bool operator==(const SpreadsheetColumnInfo&, const SpreadsheetColumnInfo&) = default;
};

/// The font a source-text parameter is edited in.
struct SourceTextFontEditInfo
{
    WideString mFontName;
    double mFontSize = 0.0;
    bool mFauxBold = false;
    bool mFauxItalic = false;

    friend bool operator==(const SourceTextFontEditInfo&, const SourceTextFontEditInfo&) = default;
};

/// A stretch of rich text in one style.
struct TextRun
{
    WideString mText;
    WideString mFontName;
    double mFontSize = 0.0;
    zumui::plotkin::ColorRGBA mFillColor;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

/// Rich text: runs of styled text, whose texts in order make the plain text.
class TextEditInfo
{
public:
    const std::vector<TextRun>& GetRuns() const { return mRuns; }
    void SetRuns(std::vector<TextRun> inRuns) { mRuns = std::move(inRuns); }

    /// The texts of the runs, in order. [any thread]
    WideString GetPlainText() const;
    /// Replaces the runs by one of inText, in the style of the first run there was (the default style when
    /// there was none). [any thread]
    void ConvertIntoSingleTextRun(const WideString& inText);

    friend bool operator==(const TextEditInfo&, const TextEditInfo&) = default;

private:
    std::vector<TextRun> mRuns;
};

/// What replaces a media placeholder of the template.
struct MediaReplacementInfo
{
    WideString mMediaPath;
    int32_t mFitting = 0;

    friend bool operator==(const MediaReplacementInfo&, const MediaReplacementInfo&) = default;
};

/// A property value. The order of the alternatives is part of the stored form.
using CapsuleParamProperty =
    boost::variant<CapsuleParamType, ImmutableString, WideString, bool, int, unsigned int, double,
                   zumui::plotkin::ColorRGBA, zumcore::geom::PointT<double>, std::vector<double>,
                   std::vector<WideString>, SpreadsheetValue, std::vector<SpreadsheetColumnInfo>,
                   SourceTextFontEditInfo, TextEditInfo, MediaReplacementInfo>;

using CapsuleParamProperties = std::map<CapsuleParamPropertyID, CapsuleParamProperty>;

class CapsuleParam
{
public:
    CapsuleParam() = default;
    CapsuleParam(CapsuleParamType inType, ImmutableString inID, WideString inName, bool inFlag,
                 CapsuleParamProperties inProperties)
        : mType(inType), mID(std::move(inID)), mName(std::move(inName)), mFlag(inFlag),
          mProperties(std::move(inProperties))
    {}

    CapsuleParamType GetType() const { return mType; }
    /// The identifier that client controls match, the template's name of the parameter and its flag.
    void GetBasicProperties(ImmutableString& outID, WideString& outName, bool& outFlag) const
    {
        outID = mID;
        outName = mName;
        outFlag = mFlag;
    }

    const CapsuleParamProperties& GetProperties() const { return mProperties; }
    void SetProperties(CapsuleParamProperties inProperties) { mProperties = std::move(inProperties); }

    /// The property as T: std::out_of_range when the map lacks it, boost::bad_get when it holds another
    /// alternative. [any thread]
    template <class T>
    const T& GetProperty(CapsuleParamPropertyID inID) const
    {
        return boost::get<T>(mProperties.at(inID));
    }

    /// The name and value the user sees in the application's language.
    void SetLocalizedNamesAndValues(WideString inName, WideString inValue)
    {
        mLocalizedName = std::move(inName);
        mLocalizedValue = std::move(inValue);
    }
    const WideString& GetLocalizedName() const { return mLocalizedName; }
    const WideString& GetLocalizedValue() const { return mLocalizedValue; }

    friend bool operator==(const CapsuleParam&, const CapsuleParam&) = default;

private:
    CapsuleParamType mType = kCapsuleParamType_Text;
    ImmutableString mID;
    WideString mName;
    bool mFlag = false;
    CapsuleParamProperties mProperties;
    WideString mLocalizedName;
    WideString mLocalizedValue;
};

/// One parameter's value as render options carry it to the compositing application.
struct CapsuleParamValue
{
    ImmutableString mID;
    CapsuleParamType mType = kCapsuleParamType_Text;
    /// The value property, and the rich text of a text parameter.
    CapsuleParamProperties mProperties;

    friend bool operator==(const CapsuleParamValue&, const CapsuleParamValue&) = default;
};

struct CapsuleParamValues
{
    std::vector<CapsuleParamValue> mValues;

    friend bool operator==(const CapsuleParamValues&, const CapsuleParamValues&) = default;
};

class CapsuleParams
{
public:
    /// A copy of the list, in order. [any thread]
    std::vector<CapsuleParam> GetParams() const { return mParams; }
    void SetParams(std::vector<CapsuleParam> inParams) { mParams = std::move(inParams); }

    size_t GetCount() const { return mParams.size(); }
    /// Parameter inIndex; std::out_of_range past the end. [any thread]
    const CapsuleParam& GetParam(size_t inIndex) const { return mParams.at(inIndex); }

    /// The value and rich text of each parameter that has them, in order. [any thread]
    CapsuleParamValues GetParamValues() const;

    friend bool operator==(const CapsuleParams&, const CapsuleParams&) = default;

private:
    std::vector<CapsuleParam> mParams;
};

} // namespace duolan
