// The parameter queries of a capsule filter, answered from the template's parameters: each query reads one
// parameter's type and properties and converts its template value into the project's terms.

#include "API/Inc/Keyframe/Keyframe.h"
#include "API/Inc/Keyframe/ParamValue.h"
#include "API/Inc/Keyframe/SerializeableValue.h"
#include "Src/Capsule/CapsuleParamTypes.h"
#include "Src/Capsule/FXCapsuleFilter.h"

#include <limits>
#include <type_traits>

namespace ML {

namespace {

using namespace duolan;
using Capsule::HostValue;

constexpr int32_t kCapsuleParamUnits = 24;
constexpr int32_t kPlainDisplayStyle = 1;
constexpr int32_t kDecimalPrecision = 1;
constexpr int32_t kNoPrecision = 0;

/// Stores inValue through the value object's setter; a value object of another type is the caller's mistake,
/// reported rather than written into.
template <class T>
void WriteValue(MF::ParamValueBase& outValue, const T& inValue)
{
    // The cast needs the value object's type to be exactly that of the value, and nothing is
    // converted: an int32_t handed to a ParamValue<double> throws, so callers must pass the type
    // that belongs to the parameter's value kind.
    auto* typed = dynamic_cast<MF::ParamValue<T>*>(&outValue);
    if (!typed)
        throw BE::exSerializeableTypeMismatch();
    typed->SetValue(inValue);
}

// The alternative held by inValue picks the type that outValue must have. An empty value
// (monostate) writes nothing and checks nothing, so outValue keeps its content whatever its type.
void WriteHostValue(MF::ParamValueBase& outValue, const HostValue& inValue)
{
    std::visit(
        [&](const auto& inAlternative) {
            // The test has to be made at compile time: the visitor is instantiated for monostate
            // too, and a plain if would still instantiate WriteValue for it.
            if constexpr (!std::is_same_v<std::decay_t<decltype(inAlternative)>, std::monostate>)
                WriteValue(outValue, inAlternative);
        },
        inValue);
}

/// Whether the keyframe holds exactly inValue, in the value type of inValue.
bool KeyframeHolds(const MF::KeyframeBase* inKeyframe, const HostValue& inValue)
{
    return std::visit(
        [&](const auto& inAlternative) {
            using T = std::decay_t<decltype(inAlternative)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return false;
            else
            {
                // A null keyframe or one of another type casts to null and counts as different.
                // Unlike WriteValue, a type mismatch does not throw here.
                const auto* typed = dynamic_cast<const MF::Keyframe<T>*>(inKeyframe);
                return typed != nullptr && typed->GetValue() == inAlternative;
            }
        },
        inValue);
}

// Both bounds share one T, which also selects the value object type, so the arguments must agree
// exactly: a plain 0 beside a uint64_t maximum would not compile.
template <class T>
void WriteRange(MF::ParamValueBase& outMin, MF::ParamValueBase& outMax, const T& inMin, const T& inMax)
{
    WriteValue(outMin, inMin);
    WriteValue(outMax, inMax);
}

} // namespace

uint32_t FXCapsuleFilter::GetNumParams()
{
    return uint32_t(mCapsuleParams.GetCount());
}

int32_t FXCapsuleFilter::GetParamValueKind(uint32_t inIndex)
{
    const CapsuleParam* param = FindParam(inIndex);
    return param ? Capsule::GetCapsuleTypeInfo(param->GetType()).mValueKind : Capsule::kNoValueKind;
}

// The value objects must match the parameter type: double for numbers, bool for checkboxes,
// uint64_t for colours, float for angles, int32_t for menus. For other types and unknown indexes
// both stay untouched, with no sign of it to the caller.
void FXCapsuleFilter::GetParamValidRange(uint32_t inIndex, MF::ParamValueBase& outMin, MF::ParamValueBase& outMax)
{
    const CapsuleParam* param = FindParam(inIndex);
    if (!param)
        return;
    switch (param->GetType())
    {
    case kCapsuleParamType_Number:
        // The minimum is written before the maximum is looked up.
        WriteValue(outMin, param->GetProperty<double>(kCapsuleParamProperty_Minimum));
        // If this lookup throws, outMin has already changed. SetPrivateInstanceData rejects a
        // restored number parameter that lacks either bound.
        WriteValue(outMax, param->GetProperty<double>(kCapsuleParamProperty_Maximum));
        break;
    case kCapsuleParamType_Checkbox: WriteRange(outMin, outMax, false, true); break;
    // The range is that of the packed 64-bit colour as one integer, not of its channels.
    case kCapsuleParamType_Color: WriteRange(outMin, outMax, uint64_t(0), std::numeric_limits<uint64_t>::max()); break;
    case kCapsuleParamType_Angle:
        // lowest() is the most negative float; min() would be the smallest positive normal one and
        // shut out zero and negative angles.
        WriteRange(outMin, outMax, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max());
        break;
    case kCapsuleParamType_Menu:
        // These bounds do not depend on the number of menu items.
        WriteRange(outMin, outMax, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        break;
    default: break;
    }
}

void FXCapsuleFilter::GetParamSliderRange(uint32_t inIndex, MF::ParamValueBase& outMin, MF::ParamValueBase& outMax)
{
    GetParamValidRange(inIndex, outMin, outMax);
}

void FXCapsuleFilter::GetParamDefaultValue(uint32_t inIndex, MF::ParamValueBase& outValue)
{
    // The frame size matters for points, which the project keeps as fractions of the frame:
    // TranslateParamsToPrefs turns x = 0.5 in a 1920 wide frame into 960.
    if (const CapsuleParam* param = FindParam(inIndex))
        WriteHostValue(outValue, Capsule::GetHostDefault(*param, Capsule::FrameSizeOf(mFrameRect)));
}

bool FXCapsuleFilter::IsParamValueDefault(uint32_t inIndex, boost::shared_ptr<MF::KeyframeBase> inKeyframe)
{
    const CapsuleParam* param = FindParam(inIndex);
    if (!param)
        return false;
    switch (param->GetType())
    {
    // Stored projects rely on these answers: strings and string lists always count as their default,
    // spreadsheets and the other strings never do.
    case kCapsuleParamType_PlainString:
    // The keyframe is not looked at, so even a null one gets this answer.
    case kCapsuleParamType_StringList: return true;
    case kCapsuleParamType_Spreadsheet:
    case kCapsuleParamType_String: return false;
    case kCapsuleParamType_Angle:
    {
        // Compared with the template's double, not with its float default.
        const auto* typed = dynamic_cast<const MF::Keyframe<float>*>(inKeyframe.get());
        // The float is widened before an exact comparison. A template value of 0.5 matches its
        // float, but 0.1 does not, since the nearest float widens to about 0.100000001.
        return typed != nullptr && double(typed->GetValue()) == param->GetProperty<double>(kCapsuleParamProperty_Value);
    }
    // A type whose host default is empty ends up here as false, through the monostate branch of
    // KeyframeHolds.
    default: return KeyframeHolds(inKeyframe.get(), Capsule::GetHostDefault(*param, Capsule::FrameSizeOf(mFrameRect)));
    }
}

void FXCapsuleFilter::ApplyParamValueAsDefault(uint32_t) {}

zumcore::utility::WideString FXCapsuleFilter::GetParamDescription(uint32_t inIndex)
{
    const CapsuleParam* param = FindParam(inIndex);
    // A checkbox shows its description through GetParamControlLabel instead. Types without a value
    // kind return before the property is read, as CheckQueriedProperties does not require a
    // description of them.
    if (!param || param->GetType() == kCapsuleParamType_Checkbox ||
        Capsule::GetCapsuleTypeInfo(param->GetType()).mValueKind == Capsule::kNoValueKind)
        return {};
    return param->GetProperty<WideString>(kCapsuleParamProperty_Description);
}

zumcore::utility::WideString FXCapsuleFilter::GetParamControlLabel(uint32_t inIndex)
{
    const CapsuleParam* param = FindParam(inIndex);
    if (!param || param->GetType() != kCapsuleParamType_Checkbox)
        return {};
    return param->GetProperty<WideString>(kCapsuleParamProperty_Description);
}

int32_t FXCapsuleFilter::GetParamControlType(uint32_t inIndex)
{
    const CapsuleParam* param = FindParam(inIndex);
    // TranslateParamsToPrefs compares the project parameter's control kind with this same table
    // entry and leaves the settings unwritten on a mismatch.
    return param ? Capsule::GetCapsuleTypeInfo(param->GetType()).mControlKind : Capsule::kNoControlKind;
}

int32_t FXCapsuleFilter::GetParamUnits(uint32_t)
{
    return kCapsuleParamUnits;
}

int32_t FXCapsuleFilter::GetParamPrecision(uint32_t inIndex)
{
    const CapsuleParam* param = FindParam(inIndex);
    if (!param)
        return kNoPrecision;
    switch (param->GetType())
    {
    // The property must be held as an int, the type CheckQueriedProperties tests on restore.
    case kCapsuleParamType_Number: return param->GetProperty<int>(kCapsuleParamProperty_Precision);
    case kCapsuleParamType_Angle:
    case kCapsuleParamType_Point:
    case kCapsuleParamType_PointAsNumbers: return kDecimalPrecision;
    default: return kNoPrecision;
    }
}

int32_t FXCapsuleFilter::GetParamDisplayStyle(uint32_t)
{
    return kPlainDisplayStyle;
}

void FXCapsuleFilter::GetPopupItems(uint64_t inIndex, std::vector<zumcore::utility::WideString>& ioItems)
{
    const CapsuleParam* param = FindParam(inIndex);
    // Positions in this list are the project's values, counted from 0; TranslateParamsToPrefs adds
    // one for the template, so the first item goes out as 1.
    if (param && param->GetType() == kCapsuleParamType_Menu)
        ioItems = param->GetProperty<std::vector<WideString>>(kCapsuleParamProperty_MenuItems);
}

} // namespace ML
