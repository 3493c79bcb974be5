// The legacy filter's answers to the project's parameter questions, from the property list's descriptions.

#include "Src/Legacy/Filter.h"

#include "API/Inc/Keyframe/Keyframe.h"
#include "API/Inc/Keyframe/ParamValue.h"
#include "Platform/Core/Localizer.h"
#include "Platform/PluginSupport/CodePage.h"
#include "Platform/Project/Component.h"
#include "Src/Legacy/FilterModule.h"

#include <cstring>
#include <limits>
#include <string_view>

namespace ML {

namespace {

/// User-interface types of the descriptions.
enum : int32_t
{
    // These values are compared with mUIType as the description stores it, so renumbering one
    // would misread existing descriptions.
    kLegacyUI_Edit = 0,
    kLegacyUI_Popup = 1,
    kLegacyUI_Slider = 2,
    kLegacyUI_Angle = 3,
    kLegacyUI_Hidden4 = 4,
    kLegacyUI_Color = 5,
    kLegacyUI_Hidden6 = 6,
    kLegacyUI_Hidden7 = 7,
    kLegacyUI_Checkbox = 8,
};

/// The project's control kinds the descriptions map to.
enum : int32_t
{
    // GetParamControlType returns these as plain int32_t, so the numbers themselves, gaps
    // included, are what its callers see.
    kControl_Slider = 1,
    kControl_FloatSlider = 2,
    kControl_Popup = 3,
    kControl_Checkbox = 4,
    kControl_Color = 5,
    kControl_Angle = 6,
    kControl_Opaque = 9,
    kControl_None = 10,
    // Answered in two cases: there is no parameter list, or a description has a user-interface
    // type outside 0 to 8.
    kControl_Unknown = 17,
};

/// Bit of a description's flags: the parameter may be keyframed.
constexpr uint32_t kLegacyParamFlag_CanVary = 1u << 3;

/// The invalid parameter identifier of the project model.
constexpr int32_t kInvalidParameterID = -1;

constexpr std::string_view kLocalizationKeyPrefix = "$$$/";

// Turns the name field into display text by one of two routes: a name with the key prefix is
// looked up in the Localizer and its UTF-16 result copied unit by unit, other text is converted
// from the code page. An empty name takes the second route.
zumcore::utility::WideString NameOf(const TaRLParamDescription& inDescription)
{
    // The name fills at most its field; one without a terminator ends with the field.
    const std::string_view name(inDescription.mName, strnlen(inDescription.mName, kTaRLParamNameBytes));
    if (name.starts_with(kLocalizationKeyPrefix))
    {
        const std::u16string localized = zumcore::config::Localizer::Get(name);
        return zumcore::utility::WideString(localized.begin(), localized.end());
    }
    return MF::CodePageMultiByteToUTF16(name);
}

// The value object must hold exactly T. With another type the cast gives null and the object
// silently keeps its old value, so the argument's type matters at each call: an int32_t bound does
// not reach a ParamValue<uint32_t>.
template <class T>
void SetValue(MF::ParamValueBase& outValue, const T& inValue)
{
    if (auto* typed = dynamic_cast<MF::ParamValue<T>*>(&outValue))
        typed->SetValue(inValue);
}

template <class T>
T TruncateTo(double inBound)
{
    // Truncation toward zero, saturating, NaN as 0, as every conversion of the host does.
    if (!(inBound == inBound))
        return T{};
    // The limits are tested before the cast because converting an out-of-range double to an
    // integer is undefined in C++. For int32_t, 3e9 gives 2147483647 and -2.7 gives -2; for
    // uint64_t a negative bound gives 0.
    if (inBound <= static_cast<double>(std::numeric_limits<T>::lowest()))
        return std::numeric_limits<T>::lowest();
    // For 64-bit types max() rounds up to a power of two as a double, so the test needs >=: 2^63
    // would pass a plain > and yet not fit int64_t.
    if (inBound >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(inBound);
}

/// Hands a range to the two value objects: the description's bounds for a slider, else the data type's limits.
void SetRange(const TaRLParamDescription& inDescription, double inLow, double inHigh, bool inSliderRange,
              MF::ParamValueBase& outMin, MF::ParamValueBase& outMax)
{
    // For the integer and floating-point types the bounds count only with a slider control: an
    // edit field described as 0 to 100 still reports the full range of its type. inSliderRange
    // matters to colours alone.
    const bool bounded = inDescription.mUIType == kLegacyUI_Slider;
    switch (inDescription.mDataType)
    {
    // Int16 shares the int32_t branch, so its value objects must be ParamValue<int32_t>, and
    // without a slider its range is that of 32 bits, not -32768 to 32767.
    case kLegacyParam_Int16:
    case kLegacyParam_Int32:
    case kLegacyParam_Int32B:
        SetValue(outMin, bounded ? TruncateTo<int32_t>(inLow) : std::numeric_limits<int32_t>::min());
        SetValue(outMax, bounded ? TruncateTo<int32_t>(inHigh) : std::numeric_limits<int32_t>::max());
        break;
    case kLegacyParam_UInt16:
    case kLegacyParam_UInt32:
        // Going through int64_t keeps bounds above the int32_t limit: 3000000000 arrives
        // unchanged.
        SetValue(outMin, bounded ? static_cast<uint32_t>(TruncateTo<int64_t>(inLow)) : uint32_t{0});
        SetValue(outMax,
                 bounded ? static_cast<uint32_t>(TruncateTo<int64_t>(inHigh)) : std::numeric_limits<uint32_t>::max());
        break;
    case kLegacyParam_Double:
        // lowest() is the most negative double; min() would be the smallest positive normal one
        // and shut out zero and the negatives.
        SetValue(outMin, bounded ? inLow : std::numeric_limits<double>::lowest());
        SetValue(outMax, bounded ? inHigh : std::numeric_limits<double>::max());
        break;
    case kLegacyParam_Float:
        SetValue(outMin, bounded ? static_cast<float>(inLow) : std::numeric_limits<float>::lowest());
        SetValue(outMax, bounded ? static_cast<float>(inHigh) : std::numeric_limits<float>::max());
        break;
    case kLegacyParam_Color:
        // A colour's slider range is the slider bounds, whatever the control.
        SetValue(outMin, inSliderRange ? TruncateTo<uint64_t>(inLow) : uint64_t{0});
        SetValue(outMax, inSliderRange ? TruncateTo<uint64_t>(inHigh) : std::numeric_limits<uint64_t>::max());
        break;
    case kLegacyParam_Boolean:
        SetValue(outMin, false);
        SetValue(outMax, true);
        break;
    // Opaque and unlisted types have no range, so both value objects stay as the caller made them.
    default: break;
    }
}

/// Data types that have a default here: 1 and 4 have none.
bool HasDefault(int32_t inDataType)
{
    // GetParamDefaultValue and IsParamValueDefault both rely on this test, so a type added here
    // must also be one that ReadParamFromBlob and BlobValueEquals can handle.
    switch (inDataType)
    {
    case kLegacyParam_Opaque:
    case kLegacyParam_Int16:
    case kLegacyParam_Int32:
    case kLegacyParam_UInt16:
    case kLegacyParam_UInt32:
    case kLegacyParam_Int32B:
    case kLegacyParam_Double:
    case kLegacyParam_Float:
    case kLegacyParam_Color:
    case kLegacyParam_Boolean: return true;
    default: return false;
    }
}

} // namespace

uint32_t TalvioVideoFilter::GetNumParams()
{
    return Layout().GetCount();
}

// Appends to ioKinds without clearing it. A described parameter whose data type has no host value
// kind is skipped, so positions can shift: if index 1 of three is skipped, the second entry pushed
// belongs to index 2.
void TalvioVideoFilter::GetParamKinds(std::vector<uint32_t>& ioKinds)
{
    const ParamLayout layout = Layout();
    for (uint32_t index = 0; index < layout.GetCount(); ++index)
    {
        const TaRLParamDescription* description = layout.Describe(index);
        if (!description)
            ioKinds.push_back(kLegacyParam_Opaque);
        else if (HostValueKindOf(description->mDataType) >= 0)
            ioKinds.push_back(static_cast<uint32_t>(description->mDataType));
    }
}

int32_t TalvioVideoFilter::GetParamValueKind(uint32_t inIndex)
{
    const ParamLayout layout = Layout();
    // No list answers -1, while an index that the list does not describe counts as binary data.
    if (!layout.HasList())
        return -1;
    const TaRLParamDescription* description = layout.Describe(inIndex);
    return description ? HostValueKindOf(description->mDataType) : MF::kParamValueType_BinaryData;
}

void TalvioVideoFilter::GetParamValidRange(uint32_t inIndex, MF::ParamValueBase& outMin, MF::ParamValueBase& outMax)
{
    const ParamLayout layout = Layout();
    if (const TaRLParamDescription* description = layout.Describe(inIndex))
        SetRange(*description, description->mValidMin, description->mValidMax, false, outMin, outMax);
}

// Differs from the valid range in the pair of bounds and in the true flag, which lets a colour use
// them. Without a description neither value object is touched.
void TalvioVideoFilter::GetParamSliderRange(uint32_t inIndex, MF::ParamValueBase& outMin, MF::ParamValueBase& outMax)
{
    const ParamLayout layout = Layout();
    if (const TaRLParamDescription* description = layout.Describe(inIndex))
        SetRange(*description, description->mSliderMin, description->mSliderMax, true, outMin, outMax);
}

void TalvioVideoFilter::GetParamDefaultValue(uint32_t inIndex, MF::ParamValueBase& outValue)
{
    const ParamLayout layout = Layout();
    const TaRLParamDescription* description = layout.Describe(inIndex);
    if (!description || !HasDefault(description->mDataType))
        return;
    // The default blob has to be there before it is read. This call comes before mLock is taken
    // here; the lock covers the read.
    EnsureDefaultSpecs();
    zumcore::threads::ScopedLock lock(mLock, "TalvioVideoFilter::GetParamDefaultValue");
    ReadParamFromBlob(mDefaultSpecs.get(), layout, inIndex, outValue);
}

bool TalvioVideoFilter::IsParamValueDefault(uint32_t inIndex, boost::shared_ptr<MF::KeyframeBase> inKeyframe)
{
    const ParamLayout layout = Layout();
    const TaRLParamDescription* description = layout.Describe(inIndex);
    // A missing keyframe, a missing description and a type without a default all count as not
    // default. The test must precede the dereference of inKeyframe below.
    if (!inKeyframe || !description || !HasDefault(description->mDataType))
        return false;
    EnsureDefaultSpecs();
    zumcore::threads::ScopedLock lock(mLock, "TalvioVideoFilter::IsParamValueDefault");
    return BlobValueEquals(mDefaultSpecs.get(), layout, inIndex, *inKeyframe);
}

// A checkbox carries its name in the control label instead, so this and GetParamControlLabel split
// the names between them and a described parameter's name comes from exactly one of the two.
zumcore::utility::WideString TalvioVideoFilter::GetParamDescription(uint32_t inIndex)
{
    const ParamLayout layout = Layout();
    const TaRLParamDescription* description = layout.Describe(inIndex);
    if (!description || description->mUIType == kLegacyUI_Checkbox)
        return {};
    return NameOf(*description);
}

zumcore::utility::WideString TalvioVideoFilter::GetParamControlLabel(uint32_t inIndex)
{
    const ParamLayout layout = Layout();
    const TaRLParamDescription* description = layout.Describe(inIndex);
    if (!description || description->mUIType != kLegacyUI_Checkbox)
        return {};
    return NameOf(*description);
}

int32_t TalvioVideoFilter::GetParamControlType(uint32_t inIndex)
{
    const ParamLayout layout = Layout();
    if (!layout.HasList())
        return kControl_Unknown;
    const TaRLParamDescription* description = layout.Describe(inIndex);
    if (!description)
        return kControl_Opaque;
    const int32_t dataType = description->mDataType;
    switch (description->mUIType)
    {
    // An edit type gets a control only for opaque data; an Int32 with the same type answers
    // kControl_None.
    case kLegacyUI_Edit: return dataType == kLegacyParam_Opaque ? kControl_Opaque : kControl_None;
    case kLegacyUI_Popup: return kControl_Popup;
    case kLegacyUI_Slider:
        return dataType == kLegacyParam_Double || dataType == kLegacyParam_Float ? kControl_FloatSlider
                                                                                 : kControl_Slider;
    case kLegacyUI_Angle: return kControl_Angle;
    case kLegacyUI_Hidden4:
    case kLegacyUI_Hidden6:
    case kLegacyUI_Hidden7: return kControl_None;
    case kLegacyUI_Color: return kControl_Color;
    case kLegacyUI_Checkbox: return kControl_Checkbox;
    default: return kControl_Unknown;
    }
}

bool TalvioVideoFilter::CanParamVaryOverTime(uint32_t inIndex)
{
    const ParamLayout layout = Layout();
    const TaRLParamDescription* description = layout.Describe(inIndex);
    // Flags of 12 contain bit 3 (value 8) and give true, flags of 4 give false, and so does a
    // missing description.
    return description && (description->mFlags & kLegacyParamFlag_CanVary) != 0;
}

// The index is ignored and the answer is the same for each parameter, so it cannot tell two of
// them apart.
int32_t TalvioVideoFilter::GetParamID(uint32_t)
{
    return kInvalidParameterID;
}

uint32_t TalvioVideoFilter::GetOpaqueParamSize(uint32_t inIndex)
{
    const ParamLayout layout = Layout();
    const TaRLParamDescription* description = layout.Describe(inIndex);
    // The size is handed on whatever the data type.
    return description ? description->mOpaqueSize : 0;
}

} // namespace ML
