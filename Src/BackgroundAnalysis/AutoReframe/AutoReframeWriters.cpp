/*
 * Stores the scale and the motion path of a reframing analysis in the parameters of a track item's
 * effect. WriteScale and WriteAutoReframeResults change the project: each hands a lambda to
 * ExecuteWithoutUndo, which creates a compound action, lets the writers fill it and runs it as a
 * whole. The writers find their parameter through FindEditableParam and queue edits in the order
 * they have to run. Because edits are only queued, a writer reads the project as it was before the
 * action, not what an earlier writer has just added.
 */
#include "Src/BackgroundAnalysis/AutoReframe/AutoReframeWriters.h"

#include "API/Inc/Keyframe/SerializeableValue.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/Project/BackendLock.h"
#include "Platform/Project/ProjectEditing.h"
#include "Platform/Project/ProjectUtils.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Platform/VideoRenderer/ParamIndexes.h"

namespace ML::AutoReframe {

namespace {

using zumcore::classref::InterfaceRef;

// Used in both directions: a factor of 1.25 is stored as 125, and a stored override of 80 is
// applied as 0.8.
constexpr float kPercent = 100.0f;
// Serves both as the anchor value and as the shift that turns an offset from the centre into a
// frame position.
constexpr MF::PointValue kFrameCentre{0.5, 0.5};

/// The parameter of the track item's Auto Reframe effect at inIndex, with its editor, when it holds values of
/// type T.
struct EditableParam
{
    InterfaceRef<BE::IComponentParam> mParam;
    InterfaceRef<BE::IComponentParamEditor> mEditor;

    // FindEditableParam fills both references or neither, so this one test covers a missing
    // effect, parameter or editor and a wrong value type.
    explicit operator bool() const { return mParam && mEditor; }
};

template <MF::ParamValueKind T>
EditableParam FindEditableParam(const InterfaceRef<BE::IComponent>& inComponent, uint32_t inIndex)
{
    if (!inComponent)
        return {};
    InterfaceRef<BE::IComponentParam> param = inComponent->GetParam(inIndex);
    // The value type has to match T exactly: with T = float a parameter of doubles counts as not
    // found, and the caller then queues nothing for it.
    if (!param || param->GetValueType() != MF::kParamValueTypeOf<T>)
        return {};
    InterfaceRef<BE::IComponentParamEditor> editor(param);
    if (!editor)
        return {};
    return {std::move(param), std::move(editor)};
}

/// Makes the parameter static at inKeyframe's value: an animated one first loses its keyframes.
template <MF::ParamValueKind T>
void AddStaticWrite(const InterfaceRef<BE::ITrackItem>& inTrackItem, const InterfaceRef<BE::ICompoundAction>& inAction,
                    uint32_t inIndex, const MF::Keyframe<T>& inKeyframe)
{
    const EditableParam target = FindEditableParam<T>(GetAutoReframeComponent(inTrackItem), inIndex);
    if (!target)
        return;
    // The state is read while the action is being built. A parameter that is already static needs
    // just the single edit below.
    if (target.mParam->IsTimeVarying())
    {
        // The order matters: the keyframes go first, then the animation is switched off, and the
        // value is set last so that the removal cannot take it away.
        inAction->AddAction(target.mEditor->CreateRemoveKeyframesAction(kWholeRangeStart, kWholeRangeEnd));
        inAction->AddAction(target.mEditor->CreateSetTimeVaryingAction(false));
    }
    inAction->AddAction(target.mEditor->CreateSetKeyframeAction(inKeyframe, false));
}

/// Builds one compound action with inBuild and runs it without undo on the track item's sequence, all under the
/// upgrade lock.
template <class Build>
void ExecuteWithoutUndo(const InterfaceRef<BE::ITrackItem>& inTrackItem, Build&& inBuild)
{
    // Taken before the build, so that the lookups and IsTimeVarying tests made by the writers and
    // the run of their edits fall under one lock.
    BE::ScopedUpgradeLock lock("ML::AutoReframe::ExecuteWithoutUndo");
    const InterfaceRef<BE::ICompoundAction> action = NewCompoundAction();
    if (!action || !inTrackItem)
        return;
    inBuild(action);
    // The sequence is what executes the action. For a track item without one the finished action
    // is dropped and the project stays as it was.
    const InterfaceRef<BE::IExecutor> executor(BE::TrackItemUtils::GetSequence(inTrackItem));
    if (!action->IsEmpty() && executor)
        BE::ExecuteActionWithoutUndo(executor, InterfaceRef<BE::IAction>(action), true, BE::UpgradeValidator{});
}

} // namespace

InterfaceRef<BE::ICompoundAction> NewCompoundAction()
{
    // Through the factory, as the application may put a class of its own there.
    return InterfaceRef<BE::ICompoundAction>(zumcore::classref::CreateClassInstanceRef(BE::kCompoundActionClassID));
}

InterfaceRef<BE::IComponent> GetAutoReframeComponent(const InterfaceRef<BE::ITrackItem>& inTrackItem)
{
    if (!inTrackItem)
        return {};
    return BE::TrackItemUtils::GetComponentFromTrackItem(inTrackItem, kMatchnameAutoReframe);
}

void WriteParamValue(const InterfaceRef<BE::ITrackItem>& inTrackItem, const InterfaceRef<BE::ICompoundAction>& inAction,
                     float inValue, uint32_t inParamIndex)
{
    MF::Keyframe<float> keyframe;
    // Callers pass a factor, so 0.5 becomes 50 in the parameter. A value that is already a
    // percentage must be divided by kPercent first, as UpdateScaleHeight does.
    keyframe.SetValue(inValue * kPercent);
    AddStaticWrite(inTrackItem, inAction, inParamIndex, keyframe);
}

void WriteScaleUniform(const InterfaceRef<BE::ITrackItem>& inTrackItem,
                       const InterfaceRef<BE::ICompoundAction>& inAction, bool inValue)
{
    MF::Keyframe<bool> keyframe;
    keyframe.SetValue(inValue);
    AddStaticWrite(inTrackItem, inAction, kAutoReframeFilter_ScaleUniformIndex, keyframe);
}

void WriteAnchorPoint(const InterfaceRef<BE::ITrackItem>& inTrackItem,
                      const InterfaceRef<BE::ICompoundAction>& inAction, const MF::PointValue& inValue)
{
    PositionKeyframe keyframe;
    keyframe.SetValue(inValue);
    AddStaticWrite(inTrackItem, inAction, kAutoReframeFilter_AnchorIndex, keyframe);
}

void WriteGeneratedPositionKeyframes(const InterfaceRef<BE::ITrackItem>& inTrackItem,
                                     const InterfaceRef<BE::ICompoundAction>& inAction,
                                     const PositionKeyframes& inKeyframes)
{
    const EditableParam target = FindEditableParam<MF::PointValue>(GetAutoReframeComponent(inTrackItem),
                                                                   kAutoReframeFilter_GeneratedPositionIndex);
    if (!target)
        return;
    // A path needs an animated parameter, the opposite of AddStaticWrite. With no keyframes to
    // write, the queued edits still clear the old path.
    if (!target.mParam->IsTimeVarying())
        inAction->AddAction(target.mEditor->CreateSetTimeVaryingAction(true));
    // Has to be queued before the new keyframes, since the range covers their times too and would
    // remove them as well.
    inAction->AddAction(target.mEditor->CreateRemoveKeyframesAction(kWholeRangeStart, kWholeRangeEnd));
    // Each keyframe is taken by copy because its value is changed below; the caller's path keeps
    // its offsets. An offset of (-0.1, 0.2) is written as (0.4, 0.7).
    for (PositionKeyframe keyframe : inKeyframes)
    {
        const MF::PointValue offset = keyframe.GetValue();
        keyframe.SetValue({offset.x + kFrameCentre.x, offset.y + kFrameCentre.y});
        inAction->AddAction(target.mEditor->CreateSetKeyframeAction(keyframe, true));
    }
}

void WriteAutoReframeV2Property(const InterfaceRef<BE::ITrackItem>& inTrackItem,
                                const InterfaceRef<BE::ICompoundAction>& inAction)
{
    // The property belongs to the track item itself, so this edit can make the action non-empty
    // and have it run even where every parameter write was skipped.
    const InterfaceRef<BE::IPropertyActions> properties(inTrackItem);
    if (!properties)
        return;
    inAction->AddAction(properties->CreateSetPropertyAction(BE::Intrinsics::kAutoReframeV2Property,
                                                            BE::SerializeableValue<bool>(true), true));
}

void UpdateScaleHeight(const InterfaceRef<BE::ITrackItem>& inTrackItem, const InterfaceRef<BE::IComponent>& inComponent,
                       float inScale, const InterfaceRef<BE::ICompoundAction>& inAction)
{
    if (!inComponent)
        return;
    float overridePercent = 0.0f;
    // Without a readable float override nothing is queued, and the scale height keeps its present
    // value.
    if (!ReadCurrentValue(inComponent->GetParam(kAutoReframeFilter_UserScaleOverrideIndex), overridePercent))
        return;
    // With inScale 1.5 and an override of 80 the product is 1.5 * 0.8 = 1.2, which WriteParamValue
    // stores as 120.
    WriteParamValue(inTrackItem, inAction, inScale * (overridePercent / kPercent), kAutoReframeFilter_ScaleHeightIndex);
}

void WriteScale(float inScale, InterfaceRef<BE::ITrackItem> inTrackItem)
{
    // The captures by reference hold because ExecuteWithoutUndo calls the lambda before it returns
    // and does not keep it.
    ExecuteWithoutUndo(inTrackItem, [&](const InterfaceRef<BE::ICompoundAction>& inAction) {
        WriteParamValue(inTrackItem, inAction, inScale, kAutoReframeFilter_GeneratedScaleIndex);
        WriteScaleUniform(inTrackItem, inAction, true);
        UpdateScaleHeight(inTrackItem, GetAutoReframeComponent(inTrackItem), inScale, inAction);
        WriteAutoReframeV2Property(inTrackItem, inAction);
    });
}

void WriteAutoReframeResults(const PositionKeyframes& inKeyframes, float inScale,
                             InterfaceRef<BE::ITrackItem> inTrackItem)
{
    ExecuteWithoutUndo(inTrackItem, [&](const InterfaceRef<BE::ICompoundAction>& inAction) {
        WriteGeneratedPositionKeyframes(inTrackItem, inAction, inKeyframes);
        // An inScale of 1.5 is stored as 150 whatever the override is, where WriteScale would
        // store 120 for an override of 80. The generated scale parameter is not touched here.
        WriteParamValue(inTrackItem, inAction, inScale, kAutoReframeFilter_ScaleHeightIndex);
        WriteScaleUniform(inTrackItem, inAction, true);
        WriteAnchorPoint(inTrackItem, inAction, kFrameCentre);
        WriteAutoReframeV2Property(inTrackItem, inAction);
    });
}

} // namespace ML::AutoReframe
