/*
 * Turns the corrections of an auto tone analysis into parameter edits on a colour effect, and
 * answers two questions about changed parameters. WriteAutoToneKeyframes blends each correction
 * towards its neutral value, adds the slider, the active flag and the analytics record, and runs
 * everything as one compound action. Nearly all of this goes through WriteSevrinParamKeyframe,
 * which only queues edits, so nothing changes until the action is executed. SetAutoToneProgress
 * uses the same helper for a single value but runs its action without undo.
 */
#include "Src/BackgroundAnalysis/AutoTone/AutoToneWriters.h"

#include "Platform/Base/Errors.h"
#include "Platform/Base/WideString.h"
#include "Platform/Core/Localizer.h"
#include "Platform/Project/AutoToneAnalytics.h"
#include "Platform/Project/BackendLock.h"
#include "Platform/Project/GraphicsModel.h"
#include "Platform/Project/VideoFilter.h"
#include "Platform/VideoRenderer/ParamIndexes.h"
#include "Src/Effect/IFXVideoFilter.h"

#include <cfloat>
#include <cmath>
#include <vector>

namespace ML::SemanticAutoTone {

using zumcore::classref::InterfaceRef;

const float kSemanticAutoToneProgressSliderMin = 0.0f;
const float kSemanticAutoToneProgressSliderMax = 1.0f;
// Lies outside Min..Max, though inside the valid range, so SetAutoToneProgress cannot write it: a
// call with -1 is ignored.
const float kSemanticAutoToneProgressSliderDefault = -1.0f;
const float kSemanticAutoToneProgressSliderValidMin = -1.0f;
const float kSemanticAutoToneProgressSliderValidMax = 1.0f;

namespace {

/// A written value replaces every keyframe: one hundred hours either side of zero covers any timeline.
constexpr zummediatypes::TickTime kKeyframeSpanStart{-91445760000000000};
// One hundred hours are 360,000 seconds, which makes 254,016,000,000 ticks to the second.
constexpr zummediatypes::TickTime kKeyframeSpanEnd{91445760000000000};

// The time is set explicitly so that each value written here sits at the same place, whether it is
// part of a result or a single static write.
template <class T>
MF::Keyframe<T> KeyframeAtZero(const T& inValue)
{
    MF::Keyframe<T> keyframe;
    keyframe.SetTime(0);
    keyframe.SetValue(inValue);
    return keyframe;
}

/// One blended value and where it goes.
struct BlendedParam
{
    // A pointer to a member, so that one loop can pick each correction out of whatever
    // AutoToneKeyframes it is given. The const makes the access read-only.
    const MF::Keyframe<double> AutoToneKeyframes::*mKeyframe;
    // The value the blend starts from. It must be the one at which the parameter has no effect, or
    // a partial strength would shift the picture even for a neutral correction.
    double mNeutral;
    uint32_t mParamIndex;
};

// The order of the edits inside the step.
constexpr BlendedParam kBlendedParams[] = {
    {&AutoToneKeyframes::mTemperature, kNeutralOffset, kSevrinFilter_AutoToneTemperatureParamIndex},
    {&AutoToneKeyframes::mTint, kNeutralOffset, kSevrinFilter_AutoToneTintParamIndex},
    {&AutoToneKeyframes::mSaturation, kNeutralSaturation, kSevrinFilter_AutoToneSaturationParamIndex},
    {&AutoToneKeyframes::mExposure, kNeutralOffset, kSevrinFilter_AutoToneExposureParamIndex},
    {&AutoToneKeyframes::mContrast, kNeutralOffset, kSevrinFilter_AutoToneContrastParamIndex},
    {&AutoToneKeyframes::mHighlights, kNeutralOffset, kSevrinFilter_AutoToneHighlightsParamIndex},
    {&AutoToneKeyframes::mShadows, kNeutralOffset, kSevrinFilter_AutoToneShadowsParamIndex},
    {&AutoToneKeyframes::mWhites, kNeutralOffset, kSevrinFilter_AutoToneWhitesParamIndex},
    {&AutoToneKeyframes::mBlacks, kNeutralOffset, kSevrinFilter_AutoToneBlacksParamIndex},
};

// For a parameter the caller cannot do without: a missing one ends in an exception, where
// WriteSevrinParamKeyframe would quietly skip it.
InterfaceRef<BE::IComponentParam> RequireParam(const InterfaceRef<BE::IComponent>& inComponent, uint32_t inIndex)
{
    auto param = inComponent->GetParam(inIndex);
    if (!param)
        zumcore::config::DoThrowNullPtrException(zumcore::debug::GetTypeName<BE::IComponentParam>());
    return param;
}

} // namespace

// The initialisers go by position and must follow the order in which AutoToneKeyframes declares
// its members, with saturation last. All of them have the same type, so two swapped entries would
// compile and put a correction into the wrong control. The order of kBlendedParams is independent
// of this one, as that table names its members.
AutoToneKeyframes MakeAutoToneKeyframes(const MLUtils::AutoToneParams& inParams)
{
    return AutoToneKeyframes{KeyframeAtZero<double>(inParams.mTemperature), KeyframeAtZero<double>(inParams.mTint),
                             KeyframeAtZero<double>(inParams.mExposure),    KeyframeAtZero<double>(inParams.mContrast),
                             KeyframeAtZero<double>(inParams.mHighlights),  KeyframeAtZero<double>(inParams.mShadows),
                             KeyframeAtZero<double>(inParams.mWhites),      KeyframeAtZero<double>(inParams.mBlacks),
                             KeyframeAtZero<double>(inParams.mSaturation)};
}

// The body is visible in this source file alone, so other callers can link just the types
// instantiated explicitly below; a new value type needs a line there and a matching extern
// declaration in the header. ioAction must already hold an action, since it is used without a
// test.
template <class T>
void WriteSevrinParamKeyframe(const InterfaceRef<BE::IComponent>& inComponent, const T& inValue,
                              unsigned int inParamIndex, InterfaceRef<BE::ICompoundAction>& ioAction)
{
    if (!inComponent)
        return;
    const auto param = inComponent->GetParam(inParamIndex);
    // Only a parameter of the value's own type: the editor would refuse any other, and with it the whole step.
    if (!param || param->GetValueType() != MF::kParamValueTypeOf<T>)
        return;
    const InterfaceRef<BE::IComponentParamEditor> editor(param);
    if (!editor)
        return;
    // An animated parameter is emptied and made static before the value is queued. Were the value
    // queued first, the removal, which spans time 0, would cover it too.
    if (param->IsTimeVarying())
    {
        ioAction->AddAction(editor->CreateRemoveKeyframesAction(kKeyframeSpanStart, kKeyframeSpanEnd));
        ioAction->AddAction(editor->CreateSetTimeVaryingAction(false));
    }
    ioAction->AddAction(editor->CreateSetKeyframeAction(KeyframeAtZero(inValue), false));
}

template void WriteSevrinParamKeyframe<double>(const InterfaceRef<BE::IComponent>&, const double&, unsigned int,
                                               InterfaceRef<BE::ICompoundAction>&);
template void WriteSevrinParamKeyframe<bool>(const InterfaceRef<BE::IComponent>&, const bool&, unsigned int,
                                             InterfaceRef<BE::ICompoundAction>&);
template void WriteSevrinParamKeyframe<MF::BinaryData>(const InterfaceRef<BE::IComponent>&, const MF::BinaryData&,
                                                       unsigned int, InterfaceRef<BE::ICompoundAction>&);

void WriteSevrinBoolParamKeyframe(const InterfaceRef<BE::IComponent>& inComponent, bool inValue,
                                  unsigned int inParamIndex, InterfaceRef<BE::ICompoundAction>& ioAction)
{
    WriteSevrinParamKeyframe<bool>(inComponent, inValue, inParamIndex, ioAction);
}

void WriteSevrinDoubleParamKeyframe(const InterfaceRef<BE::IComponent>& inComponent, double inValue,
                                    unsigned int inParamIndex, InterfaceRef<BE::ICompoundAction>& ioAction)
{
    WriteSevrinParamKeyframe<double>(inComponent, inValue, inParamIndex, ioAction);
}

double ApplyAutoToneIntensity(double inNeutral, double inValue, double inIntensity)
{
    // At 50 percent a temperature of 20 becomes 10, and a saturation of 120 becomes (120 - 100) *
    // 0.5 + 100 = 110. An intensity of 0 gives the neutral value and 100 gives inValue itself.
    return (inValue - inNeutral) * (inIntensity / 100.0) + inNeutral;
}

void WriteAutoToneKeyframes(const InterfaceRef<BE::IComponent>& inComponent,
                            const InterfaceRef<BE::IExecutor>& inExecutor, const AutoToneKeyframes& inKeyframes)
{
    if (!inComponent)
        return;
    auto action = BE::CreateCompoundAction();
    // Held until the function returns, so building the edits and executing them happen under the
    // same lock.
    BE::ScopedUpgradeLock lock;
    for (const BlendedParam& blended : kBlendedParams)
    {
        const double value =
            ApplyAutoToneIntensity(blended.mNeutral, (inKeyframes.*blended.mKeyframe).GetValue(), kAutoToneIntensity);
        WriteSevrinParamKeyframe<double>(inComponent, value, blended.mParamIndex, action);
    }
    // The slider gets the same constant that the blend above used, so the strength it shows agrees
    // with the values stored beside it.
    WriteSevrinParamKeyframe<double>(inComponent, kAutoToneIntensity,
                                     kSevrinFilter_BasicCorrectionAutoIntensitySliderParamIndex, action);
    WriteSevrinParamKeyframe<bool>(inComponent, true, kSevrinFilter_AutoToneActiveParamIndex, action);
    // Takes the unblended keyframes: a temperature of 20 is recorded as 20 while its parameter
    // receives 10. This call can throw, and it stands before the execution so that a failure
    // leaves the edits queued so far unapplied.
    UpdateAutoToneAnalyticsData(inComponent, inKeyframes, action);
    if (!action->IsEmpty() && inExecutor)
    {
        BE::ExecuteAction(inExecutor, InterfaceRef<BE::IAction>(action), zumcore::utility::WidenAscii(kAutoToneUndoKey),
                          zumcore::config::Localizer::GetWide(kAutoToneUndoNameLocID), BE::UpgradeValidator());
    }
}

// The tests allow a rounding error of FLT_EPSILON at both ends, so a sum that lands just above 1
// is still accepted, while -0.5 or 1.5 is dropped. An accepted value is written as it is, without
// clamping.
void SetAutoToneProgress(const InterfaceRef<BE::IComponent>& inComponent, const InterfaceRef<BE::IExecutor>& inExecutor,
                         float inProgress)
{
    // NaN passes both range tests, and a slider cannot show it.
    if (std::isnan(inProgress) || kSemanticAutoToneProgressSliderMin > inProgress + FLT_EPSILON ||
        inProgress - FLT_EPSILON > kSemanticAutoToneProgressSliderMax)
        return;
    BE::ScopedUpgradeLock lock;
    auto action = BE::CreateCompoundAction();
    if (!action || !inComponent)
        return;
    // Widened because the write has to match the parameter's value type, and the helper is
    // instantiated for double but not for float.
    WriteSevrinParamKeyframe<double>(inComponent, double(inProgress), kSevrinFilter_AutoToneProgressParamIndex, action);
    // The action stays empty when the helper found no parameter it could edit, and then there is
    // nothing to run.
    if (!action->IsEmpty() && inExecutor)
        BE::ExecuteActionWithoutUndo(inExecutor, InterfaceRef<BE::IAction>(action), true, BE::UpgradeValidator());
}

void UpdateAutoToneAnalyticsData(const InterfaceRef<BE::IComponent>& inComponent, const AutoToneKeyframes& inKeyframes,
                                 InterfaceRef<BE::ICompoundAction>& ioAction)
{
    const auto param = RequireParam(inComponent, kSevrinFilter_AutoToneAnalyticsDataParamIndex);
    MF::Keyframe<MF::BinaryData> stored;
    param->GetStaticValue(stored);
    const MF::BinaryData& bytes = stored.GetValue();
    // An effect that never recorded anything stores no bytes, which read as the default record.
    BE::Analytics::AutoToneAnalyticsData record =
        BE::Analytics::GetAutoToneAnalyticsDataFromSerializedJSON(bytes.GetData(), bytes.GetSize());

    // Only the fields assigned here are replaced; whatever else the stored record holds is carried
    // over into the new one.
    record.mTemperature = inKeyframes.mTemperature.GetValue();
    record.mTint = inKeyframes.mTint.GetValue();
    record.mExposure = inKeyframes.mExposure.GetValue();
    record.mContrast = inKeyframes.mContrast.GetValue();
    record.mHighlights = inKeyframes.mHighlights.GetValue();
    record.mShadows = inKeyframes.mShadows.GetValue();
    record.mWhites = inKeyframes.mWhites.GetValue();
    record.mBlacks = inKeyframes.mBlacks.GetValue();
    record.mSaturation = inKeyframes.mSaturation.GetValue();
    record.mAnalyzed = true;
    // Set rather than incremented, so a stored count of 3 also becomes 1.
    record.mApplyCount = 1;

    const zumcore::utility::WideString json = BE::Analytics::GetSerializedJSON(record);
    // The size is given in bytes, not characters: a text of 200 UTF-16 units makes 400 bytes.
    // Passing the plain length would cut the record in half.
    const MF::BinaryData text(json.data(), json.size() * sizeof(char16_t));
    WriteSevrinParamKeyframe<MF::BinaryData>(inComponent, text, kSevrinFilter_AutoToneAnalyticsDataParamIndex,
                                             ioAction);
}

bool IsAutoButtonActivated(const InterfaceRef<BE::IComponent>& inComponent, const BE::ComponentParamList& inParams)
{
    BE::ScopedReadLock lock;
    if (!inComponent)
        return false;
    const auto button = inComponent->GetParam(kSevrinFilter_BasicCorrectionAutoButtonIndex);
    if (!button)
        return false;
    // The entries of inParams are matched by their index in the component, not by comparing
    // references.
    const int32_t buttonIndex = inComponent->GetParamIndex(button);
    for (const auto& changed : inParams)
    {
        if (inComponent->GetParamIndex(changed) != buttonIndex)
            continue;
        // A button of another value type is no press we understand.
        if (changed->GetValueType() != MF::kParamValueTypeOf<bool>)
            return false;
        MF::Keyframe<bool> value;
        changed->GetStaticValue(value);
        // The first entry for the button decides, and later duplicates are not looked at. A button
        // now holding false, as after its reset, is no press.
        return value.GetValue();
    }
    return false;
}

void NotifyAutoToneActiveChanged(const InterfaceRef<BE::IComponent>& inComponent,
                                 const BE::ComponentParamList& inParams)
{
    for (const auto& changed : inParams)
    {
        // Looked up inside the loop, so an empty list returns without using the component at all.
        const auto active = inComponent->GetParam(kSevrinFilter_AutoToneActiveParamIndex);
        if (!active || !(changed == active))
            continue;
        // The controls belong to the effect instance behind the filter component. If either of the
        // two cannot be reached, the entry is passed over and the loop goes on.
        const InterfaceRef<BE::IVideoFilterComponent> filterComponent(inComponent);
        if (!filterComponent)
            continue;
        const InterfaceRef<IFXVideoFilter> effect(filterComponent->GetVideoFilter());
        if (effect)
            static_cast<void>(effect->DoUpdateParamsUI(zummediatypes::kTime_Zero, false));
    }
}

} // namespace ML::SemanticAutoTone
