/*
 * Converts a template parameter's default into the value the project stores, and names the project
 * value type and control kind for each template type. GetHostDefault switches on the parameter's
 * type, reads the matching property and passes it to a small converter: fractions for points, a
 * packed integer for colours, UTF-16 bytes for texts, lists and spreadsheets. Point conversion
 * needs the frame's size, which FrameSizeOf takes from the frame rectangle. The functions share no
 * mutable state, only the constant type table.
 */
#include "Src/Capsule/CapsuleParamTypes.h"

#include "Platform/Capsule/CapsuleJSON.h"
#include "Platform/Project/ColorParameter.h"
#include "Platform/Project/Component.h"
#include "Src/Capsule/CapsuleJSONValues.h"
#include "Src/Capsule/CapsuleText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace ML::Capsule {

namespace {

using namespace duolan;

constexpr float kChannelScale = 255.0f;
/// Separates the strings of a string list in its project value; one follows every string.
constexpr char16_t kStringListSeparator = u';';
// The x and y of a point; further numbers in the list are ignored.
constexpr size_t kPointListLength = 2;

// Indexed by the template type.
constexpr std::array<CapsuleTypeInfo, 12> kTypeTable{{
    {MF::kParamValueType_BinaryData, kCapsuleControl_Text},
    {MF::kParamValueType_Double, BE::kParamControlKind_FloatSlider},
    {MF::kParamValueType_Bool, BE::kParamControlKind_Checkbox},
    {MF::kParamValueType_UInt64, BE::kParamControlKind_Color},
    {MF::kParamValueType_BinaryData, kCapsuleControl_PlainString},
    {MF::kParamValueType_Float, BE::kParamControlKind_Angle},
    {MF::kParamValueType_Point, BE::kParamControlKind_Point},
    {MF::kParamValueType_Point, BE::kParamControlKind_Point},
    {MF::kParamValueType_BinaryData, kCapsuleControl_StringList},
    {MF::kParamValueType_BinaryData, kCapsuleControl_Spreadsheet},
    {MF::kParamValueType_Int32, BE::kParamControlKind_Popup},
    {MF::kParamValueType_BinaryData, kCapsuleControl_String},
}};

/// A project fraction of a template coordinate; 0 on an axis the frame has no extent on.
double ToFraction(double inPixels, double inExtent)
{
    // For example, x = 480 in a frame 1920 wide gives 0.25. Without the test a zero extent would
    // divide to infinity or NaN.
    return inExtent == 0.0 ? 0.0 : inPixels / inExtent;
}

HostValue TextValue(const WideString& inText)
{
    // Empty text becomes the variant's monostate, so "no value" stays distinct from binary data of
    // zero length.
    if (inText.empty())
        return {};
    return TextToBinary(inText);
}

} // namespace

CapsuleTypeInfo GetCapsuleTypeInfo(CapsuleParamType inType)
{
    const auto index = int32_t(inType);
    // The sign is tested before the cast to size_t, which would turn a negative type into a huge
    // index. Types outside the table get the struct's defaults, -1 and 17.
    if (index < 0 || size_t(index) >= kTypeTable.size())
        return {};
    return kTypeTable[size_t(index)];
}

FrameSize FrameSizeOf(const zumcore::geom::RectT<int32_t>& inFrameRect)
{
    // Each edge is widened before subtracting, since the difference of two 32-bit edges can need
    // 33 bits. Edges of -2147483648 and 2147483647 give 4294967295, which a double holds exactly.
    return {double(int64_t(inFrameRect.right) - int64_t(inFrameRect.left)),
            double(int64_t(inFrameRect.bottom) - int64_t(inFrameRect.top))};
}

WideString GetRichTextForm(const CapsuleParam& inParam)
{
    const auto& richText = inParam.GetProperty<TextEditInfo>(kCapsuleParamProperty_RichText);
    return zumcore::serialization::GetJSONString(zumcore::serialization::JSONConvert(richText), false);
}

// Red, green and blue are scaled from 0..1 to 0..255, so a red of 0.5 is passed on as 127.5.
uint64_t PackTemplateColor(const zumui::plotkin::ColorRGBA& inColor)
{
    // Alpha goes in as it stands: templates keep it on the scale their colours were packed with.
    return BE::ConvertValueToColorParameter(inColor.alpha, inColor.red * kChannelScale, inColor.green * kChannelScale,
                                            inColor.blue * kChannelScale);
}

float NarrowToFloat(double inValue)
{
    // Infinities and NaN are converted as they are; the clamp below would turn an infinity into
    // the largest finite float.
    if (!std::isfinite(inValue))
        return float(inValue);
    // Converting a finite double beyond the float range is undefined in C++, so 1e300 is first
    // held at the largest float, about 3.4e38.
    return float(std::clamp<double>(inValue, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max()));
}

HostValue GetHostDefault(const CapsuleParam& inParam, const FrameSize& inFrame)
{
    // The type of each returned expression picks the variant's alternative, so a change of type
    // here changes what the project receives. An angle, for instance, must leave as float, not as
    // the double it is stored as.
    switch (inParam.GetType())
    {
    case kCapsuleParamType_Text: return TextValue(GetRichTextForm(inParam));
    case kCapsuleParamType_Number: return inParam.GetProperty<double>(kCapsuleParamProperty_Value);
    case kCapsuleParamType_Checkbox: return inParam.GetProperty<bool>(kCapsuleParamProperty_Value);
    case kCapsuleParamType_Color:
        return PackTemplateColor(inParam.GetProperty<zumui::plotkin::ColorRGBA>(kCapsuleParamProperty_Value));
    case kCapsuleParamType_PlainString:
    case kCapsuleParamType_String: return TextValue(inParam.GetProperty<WideString>(kCapsuleParamProperty_Value));
    case kCapsuleParamType_Angle: return NarrowToFloat(inParam.GetProperty<double>(kCapsuleParamProperty_Value));
    case kCapsuleParamType_Point:
    {
        const auto& point = inParam.GetProperty<zumcore::geom::PointT<double>>(kCapsuleParamProperty_Value);
        return MF::PointValue{ToFraction(point.x, inFrame.mWidth), ToFraction(point.y, inFrame.mHeight)};
    }
    case kCapsuleParamType_PointAsNumbers:
    {
        const auto& numbers = inParam.GetProperty<std::vector<double>>(kCapsuleParamProperty_Value);
        // The length is checked first because operator[] on a vector does not check its index.
        if (numbers.size() < kPointListLength)
            throw std::out_of_range("A point held as numbers needs two of them");
        return MF::PointValue{ToFraction(numbers[0], inFrame.mWidth), ToFraction(numbers[1], inFrame.mHeight)};
    }
    case kCapsuleParamType_StringList:
    {
        // {"a", "b"} becomes "a;b;". An empty list joins to empty text and so has no default,
        // while a list of one empty string gives ";" and has one.
        WideString joined;
        for (const WideString& text : inParam.GetProperty<std::vector<WideString>>(kCapsuleParamProperty_Value))
        {
            joined += text;
            joined += kStringListSeparator;
        }
        return TextValue(joined);
    }
    case kCapsuleParamType_Spreadsheet:
    {
        const auto& value = inParam.GetProperty<SpreadsheetValue>(kCapsuleParamProperty_Value);
        const JSONValue encoded = EncodeSpreadsheetValue(value);
        // This bypasses TextValue: an encoded object is never empty text, so even a spreadsheet
        // without rows has a default.
        return TextToBinary(zumcore::serialization::GetJSONString(encoded, false));
    }
    // Item 3 becomes 2 and 0 becomes -1; the lowest int wraps round to the highest instead of
    // overflowing.
    case kCapsuleParamType_Menu:
        // Templates count items from 1, the project from 0; wrapping keeps the extreme value defined.
        return int32_t(uint32_t(inParam.GetProperty<int>(kCapsuleParamProperty_Value)) - 1u);
    }
    // Reached only by a type without a case above; the result is the empty value.
    return {};
}

} // namespace ML::Capsule
