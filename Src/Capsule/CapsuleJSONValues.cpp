/*
 * Converts capsule values to JSON and back. The encoders build objects through AddEncoded, and the
 * decoders look a key up and share a few type checks that throw std::bad_any_cast on a mismatch. A
 * missing key generally gives a default value, whereas DecodeRect and DecodeSpreadsheetValue,
 * which take the value itself, throw when it is null. Rectangles and spreadsheet values are
 * composed from the smaller converters. Long spreadsheet lists go through ConvertEntries, which
 * may spread the work over several threads.
 */
#include "Src/Capsule/CapsuleJSONValues.h"

#include "Platform/Capsule/CapsuleJSON.h"
#include "Platform/Core/Executors.h"
#include "Platform/PluginSupport/CodePage.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <any>
#include <limits>
#include <string>

namespace ML::Capsule {

namespace {

using zumcore::serialization::GetVariantInObject;
using zumcore::serialization::JSONConvert;

// The keys from here to kKeyColumnValues are used by both an encoder and a decoder, so changing
// one makes JSON written earlier decode to defaults for that member.
constexpr const char* kKeyX = "x";
constexpr const char* kKeyY = "y";
constexpr const char* kKeyTopLeft = "topleft";
constexpr const char* kKeySize = "size";
constexpr const char* kKeyActiveRows = "activeRows";
constexpr const char* kKeyColumnValues = "columnValues";
constexpr const char* kTextTrue = "true";
constexpr const char* kTextFalse = "false";

// Marked noreturn so that functions with a result can end in this call without a return statement.
[[noreturn]] void WrongType()
{
    throw std::bad_any_cast();
}

/// The integer of a signed or unsigned JSON integer, as its 64-bit pattern.
uint64_t IntegerBits(const JSONValue& inValue)
{
    if (inValue.is_number_unsigned())
        return inValue.get<uint64_t>();
    // nlohmann also reports unsigned values as integers, but those have returned above, so just
    // signed ones arrive here. For example, -1 becomes 64 one bits. Floating-point numbers,
    // booleans and strings fall through to the throw.
    if (inValue.is_number_integer())
        return uint64_t(inValue.get<int64_t>());
    WrongType();
}

// Treats a missing value like a wrong type: both throw. The result refers to the caller's JSON and
// lives no longer than it.
const JSONValue& ObjectValue(const JSONValue* inValue)
{
    if (!inValue || !inValue->is_object())
        WrongType();
    return *inValue;
}

const JSONValue& ArrayValue(const JSONValue& inValue)
{
    if (!inValue.is_array())
        WrongType();
    return inValue;
}

// Adds in 64 bits, where two 32-bit values cannot overflow, then clamps: 2000000000 + 1000000000
// gives 2147483647.
int32_t SaturatedSum(int32_t inA, int32_t inB)
{
    const int64_t sum = int64_t(inA) + int64_t(inB);
    return int32_t(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

JSONValue EncodeInt32(int32_t inValue)
{
    return JSONValue(inValue);
}

JSONValue EncodeUInt32(uint32_t inValue)
{
    return JSONValue(inValue);
}

JSONValue EncodePoint(const zumcore::geom::PointT<int32_t>& inValue)
{
    JSONValue object = JSONValue::object();
    AddEncoded(object, kKeyX, EncodeInt32(inValue.x));
    AddEncoded(object, kKeyY, EncodeInt32(inValue.y));
    return object;
}

// Stores a corner and a size instead of four edges: left 10 and right 110 give x 10 and width 100.
// Subtracting in 64 bits avoids signed overflow, and the cast keeps the low 32 bits, so a span of
// 4000000000 is stored as -294967296.
JSONValue EncodeRect(const zumcore::geom::RectT<int32_t>& inValue)
{
    // The edges of any rectangle may lie further apart than 32 bits hold.
    const auto width = int32_t(uint32_t(int64_t(inValue.right) - int64_t(inValue.left)));
    const auto height = int32_t(uint32_t(int64_t(inValue.bottom) - int64_t(inValue.top)));
    JSONValue object = JSONValue::object();
    AddEncoded(object, kKeyTopLeft, EncodePoint({inValue.left, inValue.top}));
    AddEncoded(object, kKeySize, EncodePoint({width, height}));
    return object;
}

JSONValue EncodeCapsuleParams(const duolan::CapsuleParams& inValue)
{
    return JSONConvert(inValue);
}

JSONValue EncodeSpreadsheetDataList(const std::vector<duolan::SpreadsheetData>& inValue)
{
    // Starts as an array, so an empty list is written as [] and not as null.
    JSONValue array = JSONValue::array();
    if (inValue.size() <= kSpreadsheetSerialMaximum)
    {
        for (const auto& entry : inValue)
            zumcore::serialization::AppendToArray(array, JSONConvert(entry));
        return array;
    }
    // Sized once, so that the pieces only assign into slots of their own.
    array.get_ref<JSONValue::array_t&>().resize(inValue.size());
    auto& slots = array.get_ref<JSONValue::array_t&>();
    // Each call writes just the slot of its own index, so the threads need no lock and the order
    // of the list is kept.
    ConvertEntries(inValue.size(), [&](size_t inIndex) { slots.at(inIndex) = JSONConvert(inValue.at(inIndex)); });
    return array;
}

JSONValue EncodeSpreadsheetValue(const duolan::SpreadsheetValue& inValue)
{
    JSONValue object = JSONValue::object();
    AddEncoded(object, kKeyActiveRows, EncodeUInt32(inValue.mActiveRows));
    AddEncoded(object, kKeyColumnValues, EncodeSpreadsheetDataList(inValue.mColumnValues));
    return object;
}

void AddEncoded(JSONValue& ioObject, std::string_view inKey, JSONValue inEncoded)
{
    zumcore::serialization::AddToObject(ioObject, inKey, std::move(inEncoded));
}

uint32_t DecodeUInt32(const JSONValue& inObject, std::string_view inKey)
{
    const JSONValue* value = GetVariantInObject(inObject, inKey);
    // Keeps the low 32 bits without a range check: 4294967297 reads as 1, and -1 as 4294967295.
    return value ? uint32_t(IntegerBits(*value)) : 0;
}

int32_t DecodeInt32(const JSONValue& inObject, std::string_view inKey)
{
    // Goes through the unsigned form and back, which preserves negative numbers: -1 becomes
    // 4294967295 and then -1 again.
    return int32_t(DecodeUInt32(inObject, inKey));
}

uint64_t DecodeUInt64(const JSONValue& inObject, std::string_view inKey)
{
    const JSONValue* value = GetVariantInObject(inObject, inKey);
    return value ? IntegerBits(*value) : 0;
}

double DecodeDouble(const JSONValue& inObject, std::string_view inKey)
{
    const JSONValue* value = GetVariantInObject(inObject, inKey);
    if (!value)
        return 0.0;
    // Integers pass this test too, so 3 reads as 3.0; a number written as a string throws.
    if (!value->is_number())
        WrongType();
    return value->get<double>();
}

// Accepts a JSON boolean, an integer (nonzero is true) or exactly the lower-case texts. Anything
// else that is present, such as "True" or 1.0, throws, while a missing key reads as false.
bool DecodeBool(const JSONValue& inObject, std::string_view inKey)
{
    const JSONValue* value = GetVariantInObject(inObject, inKey);
    if (!value)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number_integer())
        return IntegerBits(*value) != 0;
    if (value->is_string())
    {
        const auto& text = value->get_ref<const std::string&>();
        if (text == kTextTrue)
            return true;
        if (text == kTextFalse)
            return false;
    }
    WrongType();
}

zumcore::utility::WideString DecodeString(const JSONValue& inObject, std::string_view inKey)
{
    const JSONValue* value = GetVariantInObject(inObject, inKey);
    // More lenient than the other decoders: a value of the wrong type gives an empty string
    // instead of throwing.
    if (!value || !value->is_string())
        return {};
    return MF::CodePageMultiByteToUTF16(value->get_ref<const std::string&>());
}

zumcore::geom::PointT<int32_t> DecodePoint(const JSONValue& inObject, std::string_view inKey)
{
    const JSONValue* value = GetVariantInObject(inObject, inKey);
    if (!value)
        return {};
    // A point that is present must be an object, but a missing coordinate inside it reads as 0.
    const JSONValue& point = ObjectValue(value);
    return {int32_t(DecodeUInt32(point, kKeyX)), int32_t(DecodeUInt32(point, kKeyY))};
}

std::vector<uint8_t> DecodeByteList(const JSONValue& inObject, std::string_view inKey)
{
    const JSONValue* value = GetVariantInObject(inObject, inKey);
    if (!value)
        return {};
    std::vector<uint8_t> bytes;
    // ArrayValue checks the type before the loop, which matters because nlohmann would also
    // iterate over an object or a single scalar.
    bytes.reserve(ArrayValue(*value).size());
    // Each element keeps its low 8 bits, so 256 becomes 0 and -1 becomes 255; a non-integer
    // element throws and the partial list is discarded.
    for (const JSONValue& element : *value)
        bytes.push_back(uint8_t(IntegerBits(element)));
    return bytes;
}

std::vector<duolan::SpreadsheetData> DecodeSpreadsheetDataList(const JSONValue& inObject, std::string_view inKey)
{
    const JSONValue* value = GetVariantInObject(inObject, inKey);
    if (!value)
        return {};
    const auto& elements = ArrayValue(*value).get_ref<const JSONValue::array_t&>();
    std::vector<duolan::SpreadsheetData> list;
    list.reserve(elements.size());
    if (elements.size() <= kSpreadsheetSerialMaximum)
    {
        for (const JSONValue& element : elements)
            list.push_back(JSONConvert<duolan::SpreadsheetData>(element));
        return list;
    }
    // Reserved storage holds no elements yet; the resize creates them, so that the threads can
    // assign by index without the vector growing under them.
    list.resize(elements.size());
    ConvertEntries(elements.size(), [&](size_t inIndex) {
        list.at(inIndex) = JSONConvert<duolan::SpreadsheetData>(elements.at(inIndex));
    });
    return list;
}

duolan::CapsuleParamValues DecodeCapsuleParamValues(const JSONValue& inObject, std::string_view inKey)
{
    const JSONValue* value = GetVariantInObject(inObject, inKey);
    return value ? JSONConvert<duolan::CapsuleParamValues>(*value) : duolan::CapsuleParamValues();
}

// Turns corner and size back into edges: corner (10, 20) with size (100, 50) gives left 10, top
// 20, right 110, bottom 70. A negative size is not normalised, so right may be less than left.
zumcore::geom::RectT<int32_t> DecodeRect(const JSONValue* inValue)
{
    const JSONValue& object = ObjectValue(inValue);
    const auto topLeft = DecodePoint(object, kKeyTopLeft);
    const auto size = DecodePoint(object, kKeySize);
    // Our rectangles hold edges; a size that would carry an edge past 32 bits stops at the limit.
    return {topLeft.x, topLeft.y, SaturatedSum(topLeft.x, size.x), SaturatedSum(topLeft.y, size.y)};
}

duolan::SpreadsheetValue DecodeSpreadsheetValue(const JSONValue* inValue)
{
    const JSONValue& object = ObjectValue(inValue);
    // The signed read and the cast back cancel out, so a count above 2147483647 keeps its value.
    return {uint32_t(DecodeInt32(object, kKeyActiveRows)), DecodeSpreadsheetDataList(object, kKeyColumnValues)};
}

// From kParallelMinimum entries on, inConvert runs on several threads at once and in no fixed
// order, so it must touch only what belongs to its index. Below that it runs in order on the
// caller's thread, and an exception stops the loop at once.
void ConvertEntries(size_t inCount, const std::function<void(size_t)>& inConvert)
{
    if (inCount < kParallelMinimum)
    {
        for (size_t i = 0; i < inCount; ++i)
            inConvert(i);
        return;
    }
    // Whole pieces, and the rest as one more piece; the caller works on pieces too, and every piece ends before
    // the first failure is rethrown, so nothing still writes into the list once this returns.
    const size_t pieces = (inCount + kParallelPiece - 1) / kParallelPiece;
    // Rounding up gives the remainder its own piece, and the min cuts that piece short. If a piece
    // held 100 entries, 250 entries would make 3 pieces, the last covering 200 to 249.
    zumcore::threads::ExecuteCPUBoundTaskOnAllProcessors(pieces, [&](size_t inPiece) {
        const size_t end = std::min(inCount, (inPiece + 1) * kParallelPiece);
        for (size_t i = inPiece * kParallelPiece; i < end; ++i)
            inConvert(i);
    });
}

} // namespace ML::Capsule
