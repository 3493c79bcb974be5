// What the project asks of a parameter's definition.

#include "Src/FXSupport/Parameters/FXParameter.h"

#include "API/Inc/Keyframe/Keyframe.h"
#include "API/Inc/Keyframe/SerializeableValue.h"
#include "Platform/PluginSupport/CodePage.h"
#include "Platform/Project/ColorParameter.h"
#include "Platform/Project/Component.h"
#include "Src/FXSupport/Parameters/FixedPoint.h"
#include "Src/FXSupport/Parameters/ParamText.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

namespace ML {

namespace {

/// The project's control kind for each plug-in parameter type.
constexpr std::array<int32_t, KX_Param_TIMECODE + 1> kControlKindOfType = {
    BE::kParamControlKind_Layer,  BE::kParamControlKind_Slider,      BE::kParamControlKind_FixedSlider,
    BE::kParamControlKind_Angle,  BE::kParamControlKind_Checkbox,    BE::kParamControlKind_Color,
    BE::kParamControlKind_Point,  BE::kParamControlKind_Popup,       BE::kParamControlKind_None,
    BE::kParamControlKind_Plain,  BE::kParamControlKind_FloatSlider, BE::kParamControlKind_Custom,
    BE::kParamControlKind_None,   BE::kParamControlKind_GroupStart,  BE::kParamControlKind_GroupEnd,
    BE::kParamControlKind_Button, BE::kParamControlKind_Timecode,
};

// Plug-in group types 1 to 14 are the project's codes as they are; 15 to 21 lie three below the project's.
constexpr uint32_t kLastUnshiftedGroupType = 14;
constexpr uint32_t kLastGroupType = 21;
constexpr uint32_t kGroupTypeShift = 3;

} // namespace

// The checks run in a fixed order: the force-control flag wins over any type, even one outside the
// table, and the range check has to come before the table is indexed. A type the table does not
// reach gives kParamControlKind_None.
int32_t FXParameter::GetParamControlKind() const
{
    if (mParam.ui_flags & KX_ParamUIFlag_FORCE_CONTROL)
        return BE::kParamControlKind_Fixed;
    const int32_t type = mParam.param_type;
    if (type < 0 || type >= static_cast<int32_t>(kControlKindOfType.size()))
        return BE::kParamControlKind_None;
    // Arbitrary data with either of these UI flags is reported as a plain control, so this test
    // must come before the table lookup below.
    if (type == KX_Param_ARBITRARY_DATA &&
        (mParam.ui_flags & (KX_ParamUIFlag_ARB_CONTROL_A | KX_ParamUIFlag_ARB_CONTROL_B)))
        return BE::kParamControlKind_Plain;
    return kControlKindOfType[static_cast<size_t>(type)];
}

// Types 0 to 14 pass through, 15 to 21 move up by three, so 15 becomes 18 and 21 becomes 24, and
// anything higher gives 0. A stored 0 also gives 0, so a caller cannot tell it from an unknown
// type.
uint32_t FXParameter::GetGroupParamType() const
{
    if (mGroupParamType <= kLastUnshiftedGroupType)
        return mGroupParamType;
    if (mGroupParamType <= kLastGroupType)
        return mGroupParamType + kGroupTypeShift;
    return 0;
}

bool FXParameter::IsEnabled() const
{
    return !(mParam.ui_flags & KX_ParamUIFlag_DISABLED);
}

bool FXParameter::IsVisible() const
{
    return !(mParam.ui_flags & KX_ParamUIFlag_INVISIBLE);
}

// This bit lives in flags, while the enabled and visible bits live in ui_flags.
bool FXParameter::IsCollapsed() const
{
    return (mParam.flags & KX_ParamFlag_START_COLLAPSED) != 0;
}

} // namespace ML

namespace ML {

namespace {

// Marks table entries without a host type, and is also what GetHostParamType returns for a type
// outside the table.
constexpr int32_t kUnsupportedHostType = -1;

// Indexed by parameter type. The entries have to agree with the C++ types that RangeOf and
// DefaultHostValue produce: a caller that builds its value object from this table would otherwise
// get a type mismatch from WriteHostValue.
constexpr std::array<int32_t, KX_Param_TIMECODE + 1> kHostTypeOfType = {
    MF::kParamValueType_UInt32, MF::kParamValueType_Int32,  MF::kParamValueType_Float,  MF::kParamValueType_Float,
    MF::kParamValueType_Bool,   MF::kParamValueType_UInt64, MF::kParamValueType_Point,  MF::kParamValueType_Int32,
    kUnsupportedHostType,       MF::kParamValueType_Bool,   MF::kParamValueType_Double, MF::kParamValueType_BinaryData,
    kUnsupportedHostType,       MF::kParamValueType_Bool,   MF::kParamValueType_Bool,   MF::kParamValueType_Bool,
    MF::kParamValueType_Int32,
};

/// A value of the parameter's host type.
using HostValue = std::variant<uint32_t, int32_t, float, bool, uint64_t, MF::PointValue, double, MF::BinaryData>;
using HostRange = std::pair<HostValue, HostValue>;

// Angles are degrees that the project keeps within what 16.16 holds.
constexpr float kAngleMinimum = -32768.0f;
// A signed 16.16 number ends just below 32768, so 32767 is the last whole degree that fits.
constexpr float kAngleMaximum = 32767.0f;
constexpr double kLargestDouble = std::numeric_limits<double>::max();
// Plug-ins give point defaults in percent of the layer; the project keeps points as fractions of it.
constexpr double kPercent = 100.0;
constexpr int32_t kPlainDisplay = 1;
constexpr int32_t kPercentDisplay = 2;
constexpr int32_t kDefaultPrecision = 1;
// An exponent of 1 leaves a value as it is, which makes it the neutral answer for types without
// one.
constexpr float kNoExponent = 1.0f;
constexpr uint8_t kExponentOn = 1;

// The target must be an MF::ParamValue of exactly the type the variant holds. Nothing is
// converted: a float offered to a ParamValue of double throws exSerializeableTypeMismatch and
// leaves the target as it was.
void WriteHostValue(const HostValue& inValue, MF::ParamValueBase& outValue)
{
    std::visit(
        [&](const auto& inTyped) {
            using T = std::decay_t<decltype(inTyped)>;
            auto* typed = dynamic_cast<MF::ParamValue<T>*>(&outValue);
            if (!typed)
                throw BE::exSerializeableTypeMismatch();
            typed->SetValue(inTyped);
        },
        inValue);
}

// Unlike WriteHostValue, a keyframe of another type is no error here and simply does not hold the
// value. The comparison is exact, with no tolerance for floats.
bool KeyframeHolds(const MF::KeyframeBase& inKeyframe, const HostValue& inValue)
{
    return std::visit(
        [&](const auto& inTyped) {
            using T = std::decay_t<decltype(inTyped)>;
            const auto* typed = dynamic_cast<const MF::Keyframe<T>*>(&inKeyframe);
            return typed && typed->GetValue() == inTyped; // a NaN equals nothing, as it should
        },
        inValue);
}

/// The range of a type whose valid and slider ranges are the same; nothing for the types that have none.
std::optional<HostRange> FixedRange(const KX_ParamDef& inParam)
{
    switch (inParam.param_type)
    {
    // The type of each argument picks the variant alternative, so the zero must be spelled as
    // uint32_t. A bare 0 would be stored as int32_t and then fail the type check in
    // WriteHostValue.
    case KX_Param_LAYER: return HostRange(uint32_t{0}, std::numeric_limits<uint32_t>::max());
    case KX_Param_ANGLE: return HostRange(kAngleMinimum, kAngleMaximum);
    case KX_Param_CHECKBOX:
    case KX_Param_BUTTON: return HostRange(false, true);
    case KX_Param_COLOR: return HostRange(uint64_t{0}, std::numeric_limits<uint64_t>::max());
    case KX_Param_POINT:
        return HostRange(MF::PointValue{-kLargestDouble, -kLargestDouble},
                         MF::PointValue{kLargestDouble, kLargestDouble});
    // Host choices count from 0, so a popup with 5 choices ranges from 0 to 4.
    case KX_Param_POPUP: return HostRange(int32_t{0}, static_cast<int32_t>(inParam.u.popup.num_choices) - 1);
    // These types carry a placeholder bool, and the range allows it no value but false.
    case KX_Param_NO_DATA:
    case KX_Param_GROUP_START:
    case KX_Param_GROUP_END: return HostRange(false, false);
    case KX_Param_TIMECODE: return HostRange(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    default: return std::nullopt;
    }
}

// Picks which pair of limits RangeOf reads from a slider definition: the values the parameter
// accepts, or the span its slider covers. The other types ignore it.
enum class RangeKind
{
    kValid,
    kSlider
};

// Handles the three slider types, whose definitions hold two separate ranges, and leaves every
// other type to FixedRange. An empty result means the type has no range, as with arbitrary data.
std::optional<HostRange> RangeOf(const KX_ParamDef& inParam, RangeKind inKind)
{
    const bool valid = inKind == RangeKind::kValid;
    switch (inParam.param_type)
    {
    case KX_Param_SLIDER:
    {
        const KX_SliderDef& slider = inParam.u.slider;
        return valid ? HostRange(slider.valid_min, slider.valid_max) : HostRange(slider.slider_min, slider.slider_max);
    }
    case KX_Param_FIXED_SLIDER:
    {
        const KX_FixedSliderDef& slider = inParam.u.fixed_slider;
        const auto [minimum, maximum] =
            valid ? std::pair(slider.valid_min, slider.valid_max) : std::pair(slider.slider_min, slider.slider_max);
        // The limits are stored as fixed point but the host type is float, so both are converted
        // before they enter the variant.
        return HostRange(FixedPoint::ToFloat(minimum), FixedPoint::ToFloat(maximum));
    }
    case KX_Param_FLOAT_SLIDER:
    {
        const KX_FloatSliderDef& slider = inParam.u.float_slider;
        const auto [minimum, maximum] =
            valid ? std::pair(slider.valid_min, slider.valid_max) : std::pair(slider.slider_min, slider.slider_max);
        // The casts make sure the variant holds double, the host type of a float slider, whatever
        // type the definition's fields have.
        return HostRange(static_cast<double>(minimum), static_cast<double>(maximum));
    }
    default: return FixedRange(inParam);
    }
}

// Without a range both outputs keep what the caller put in them. The minimum is written first, so
// if only the maximum has the wrong type, the exception leaves the minimum already changed.
void WriteRange(const std::optional<HostRange>& inRange, MF::ParamValueBase& outMinimum, MF::ParamValueBase& outMaximum)
{
    if (!inRange)
        return;
    WriteHostValue(inRange->first, outMinimum);
    WriteHostValue(inRange->second, outMaximum);
}

// Labels and choice lists may be null in a definition; null becomes an empty string and never
// reaches the code page conversion.
zumcore::utility::WideString Widen(const char* inText)
{
    return inText ? MF::CodePageMultiByteToUTF16(inText) : zumcore::utility::WideString();
}

bool IsSupportedType(int32_t inType)
{
    // The bounds are tested first because the type indexes the table in the last condition.
    return inType >= 0 && inType < static_cast<int32_t>(kHostTypeOfType.size()) &&
           kHostTypeOfType[static_cast<size_t>(inType)] != kUnsupportedHostType;
}

/// The project's time displays of the fixed timecode kinds, with their frame durations.
struct TimecodeKind
{
    int32_t mTypeCode;
    int64_t mFrameDuration;
};

// Kinds 1 to 7 have a row in the table below, at index kind minus 1. Kinds 8 and 9 have none and
// take the frame duration from the parameter's definition.
constexpr int32_t kFirstTimecodeKind = 1;
constexpr int32_t kFirstOwnRateKind = 8;
constexpr int32_t kLastTimecodeKind = 9;
// Durations are in ticks, 254016000000 to the second: 24 times 10584000000 gives that, and so does
// 8475667200 times 30000 / 1001. A new row must keep to this unit, and the rows must stay in the
// order of the kinds.
constexpr std::array<TimecodeKind, kFirstOwnRateKind - kFirstTimecodeKind> kTimecodeKinds = {{
    {100, 10584000000}, // 24 fps
    {101, 10160640000}, // 25 fps
    {102, 8475667200},  // 29.97 fps
    {103, 8475667200},  // 29.97 fps, the other form
    {105, 5080320000},  // 50 fps
    {106, 4237833600},  // 59.94 fps
    {108, 4233600000},  // 60 fps
}};

/// The default in the host value type, computed afresh: arbitrary data is flattened each time.
std::optional<HostValue> DefaultHostValue(const KX_ParamDef& inParam, const FXParameter::ArbDataRef& inArbData)
{
    const KX_ParamDefUnion& u = inParam.u;
    switch (inParam.param_type)
    {
    case KX_Param_LAYER: return static_cast<uint32_t>(u.layer.default_value);
    case KX_Param_SLIDER: return u.slider.default_value;
    case KX_Param_FIXED_SLIDER: return FixedPoint::ToFloat(u.fixed_slider.default_value);
    case KX_Param_ANGLE: return FixedPoint::ToFloat(u.angle.default_value);
    case KX_Param_CHECKBOX: return u.checkbox.default_value != 0;
    case KX_Param_COLOR:
    {
        const KX_Pixel& color = u.color.default_value;
        // The four byte channels are packed into the project's 64-bit colour, so that a keyframe's
        // colour can be compared with the default as a single number.
        return BE::ConvertValueToColorParameter(color.alpha, color.red, color.green, color.blue);
    }
    case KX_Param_POINT:
        // A default of 50 percent becomes 0.5, the middle of the layer.
        return MF::PointValue{static_cast<double>(FixedPoint::ToFloat(u.point.x_default)) / kPercent,
                              static_cast<double>(FixedPoint::ToFloat(u.point.y_default)) / kPercent};
    // Plug-ins count choices from 1 and the host from 0, so a default of 3 becomes 2, in step with
    // the popup range in FixedRange.
    case KX_Param_POPUP: return static_cast<int32_t>(u.popup.default_value - 1);
    case KX_Param_NO_DATA:
    case KX_Param_GROUP_START:
    case KX_Param_GROUP_END:
    case KX_Param_BUTTON: return false;
    case KX_Param_FLOAT_SLIDER: return static_cast<double>(u.float_slider.default_value);
    case KX_Param_ARBITRARY_DATA:
    {
        MF::BinaryData flat;
        // Without an arbitrary data object there is nothing that can flatten the handle, and the
        // default is then an empty block.
        if (inArbData)
            inArbData->Flatten(reinterpret_cast<BE::IVideoFilterArbData::Handle>(u.arbitrary.default_handle), flat);
        return flat;
    }
    case KX_Param_TIMECODE: return u.timecode.default_value;
    // An unknown type has no default: GetDefaultValue then leaves its output alone and
    // IsDefaultValue answers false.
    default: return std::nullopt;
    }
}

} // namespace

int32_t FXParameter::GetHostParamType() const
{
    const int32_t type = mParam.param_type;
    if (type < 0 || type >= static_cast<int32_t>(kHostTypeOfType.size()))
        return kUnsupportedHostType;
    return kHostTypeOfType[static_cast<size_t>(type)];
}

// Both outputs must have the type GetHostParamType names, or exSerializeableTypeMismatch is
// thrown. They stay untouched for a type without a range.
void FXParameter::GetValidRange(MF::ParamValueBase& outMinimum, MF::ParamValueBase& outMaximum) const
{
    WriteRange(RangeOf(mParam, RangeKind::kValid), outMinimum, outMaximum);
}

// Differs from GetValidRange only for the integer, fixed and float sliders.
void FXParameter::GetSliderRange(MF::ParamValueBase& outMinimum, MF::ParamValueBase& outMaximum) const
{
    WriteRange(RangeOf(mParam, RangeKind::kSlider), outMinimum, outMaximum);
}

void FXParameter::GetDefaultValue(MF::ParamValueBase& outValue) const
{
    if (const std::optional<HostValue> value = DefaultHostValue(mParam, mArbData))
        WriteHostValue(*value, outValue);
}

// Groups are answered before the null check, so they count as default even without a keyframe. For
// other types the default is computed again and compared exactly, and a keyframe of the wrong type
// counts as changed.
bool FXParameter::IsDefaultValue(const boost::shared_ptr<MF::KeyframeBase>& inKeyframe) const
{
    // A group's ends hold no value the user could have changed.
    if (mParam.param_type == KX_Param_GROUP_START || mParam.param_type == KX_Param_GROUP_END)
        return true;
    if (!inKeyframe)
        return false;
    const std::optional<HostValue> value = DefaultHostValue(mParam, mArbData);
    return value && KeyframeHolds(*inKeyframe, *value);
}

zumcore::utility::WideString FXParameter::FillHostParamDescription() const
{
    if (!IsSupportedType(mParam.param_type))
        return {};
    return MF::CodePageMultiByteToUTF16(ParamText::StoredName(mParam));
}

// Only checkboxes and buttons carry a label beside their control. Other types, and a null label,
// give an empty string.
zumcore::utility::WideString FXParameter::GetControlLabel() const
{
    switch (mParam.param_type)
    {
    case KX_Param_CHECKBOX: return Widen(mParam.u.checkbox.label);
    case KX_Param_BUTTON: return Widen(mParam.u.button.label);
    default: return {};
    }
}

// Choices are appended, so whatever ioChoices already holds stays in front. The list comes from
// the text alone; num_choices is not consulted.
void FXParameter::GetPopupChoices(std::vector<zumcore::utility::WideString>& ioChoices) const
{
    if (mParam.param_type != KX_Param_POPUP)
        return;
    constexpr char16_t kSeparator = u'|';
    const zumcore::utility::WideString text = Widen(mParam.u.popup.choices);
    // The view points into the local text, which has to outlive the loop.
    const std::u16string_view all(text.data(), text.size());
    size_t position = 0;
    while (position < all.size())
    {
        // The last choice has no separator after it; find then returns npos, and the minimum turns
        // that into the end of the text.
        const size_t end = std::min(all.find(kSeparator, position), all.size());
        if (end == position)
            break; // an empty choice ends the list
        ioChoices.emplace_back(all.substr(position, end - position));
        position = end;
        // Steps over the whole run of separators, so the next pass starts on a choice or the loop
        // ends. "A|B" gives A from 0 to 1, then B from 2 to 3.
        while (position < all.size() && all[position] == kSeparator)
            ++position;
    }
}

int32_t FXParameter::GetPrecision() const
{
    switch (mParam.param_type)
    {
    case KX_Param_FIXED_SLIDER: return mParam.u.fixed_slider.precision;
    case KX_Param_FLOAT_SLIDER: return mParam.u.float_slider.precision;
    default: return kDefaultPrecision;
    }
}

int32_t FXParameter::GetDisplayStyle() const
{
    // Types without display flags keep 0 here and so end up with the plain display.
    uint16_t flags = 0;
    if (mParam.param_type == KX_Param_FIXED_SLIDER)
        flags = mParam.u.fixed_slider.display_flags;
    else if (mParam.param_type == KX_Param_FLOAT_SLIDER)
        flags = mParam.u.float_slider.display_flags;
    return (flags & KX_ValueDisplayFlag_PERCENT) ? kPercentDisplay : kPlainDisplay;
}

// The flag has to equal 1 exactly; any other non-zero value counts as off.
bool FXParameter::UsesExponent() const
{
    return mParam.param_type == KX_Param_FLOAT_SLIDER && mParam.u.float_slider.exponent_flag == kExponentOn;
}

// Returns the stored exponent even when its flag is off, so a caller has to ask UsesExponent
// whether it applies.
float FXParameter::GetExponent() const
{
    return mParam.param_type == KX_Param_FLOAT_SLIDER ? mParam.u.float_slider.exponent : kNoExponent;
}

// When this returns false, neither output has been written.
bool FXParameter::GetTimecodeDisplay(zummediatypes::TimeDisplay& outDisplay, int64_t& outFrameDuration) const
{
    if (mParam.param_type != KX_Param_TIMECODE)
        return false;
    const KX_TimecodeDef& timecode = mParam.u.timecode;
    if (timecode.display_kind < kFirstTimecodeKind || timecode.display_kind > kLastTimecodeKind)
        return false;
    if (timecode.display_kind >= kFirstOwnRateKind)
    {
        outDisplay = zummediatypes::TimeDisplay();
        // A frame duration of zero is replaced by the largest 64-bit value, so a caller never
        // receives zero from here.
        outFrameDuration = timecode.frame_duration != 0 ? timecode.frame_duration : std::numeric_limits<int64_t>::max();
        return true;
    }
    // Kind 3 reads index 2, which is type code 102 at 29.97 fps. The range checks above keep the
    // index between 0 and 6.
    const TimecodeKind& kind = kTimecodeKinds[static_cast<size_t>(timecode.display_kind - kFirstTimecodeKind)];
    outDisplay = zummediatypes::TimeDisplay(kind.mTypeCode);
    outFrameDuration = kind.mFrameDuration;
    return true;
}

bool FXParameter::GetTimecodeOption() const
{
    return mParam.param_type == KX_Param_TIMECODE && (mParam.u.timecode.options & KX_TimecodeOption_0);
}

void FXParameter::GetUISize(int32_t& outWidth, int32_t& outHeight) const
{
    outWidth = mParam.ui_width;
    outHeight = mParam.ui_height;
}

// Layers and buttons cannot be animated whatever their flags say; for other types the plug-in's
// flag decides.
bool FXParameter::IsAnimatable() const
{
    if (mParam.param_type == KX_Param_LAYER || mParam.param_type == KX_Param_BUTTON)
        return false;
    return !(mParam.flags & KX_ParamFlag_CANNOT_TIME_VARY);
}

// Independent of IsAnimatable: a parameter may vary over time and still not allow values between
// its keyframes.
bool FXParameter::CannotInterpolate() const
{
    return (mParam.flags & KX_ParamFlag_CANNOT_INTERPOLATE) != 0;
}

} // namespace ML
