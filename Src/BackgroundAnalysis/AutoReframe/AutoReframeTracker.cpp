/*
 * Ties a clip's Auto Reframe effect to its analysis: control changes become restart decisions, and
 * finished jobs become edits of the effect. UpdateStateFromComponentParams stores a changed preset
 * in mPreset, and CreateAnalysisJob and GenerateStateHash later read it from there under the
 * mutex. A job reports back under the ID it was made with, so OnAnalysisResults can drop results
 * of a job that is no longer current. The switch handling in StartTracking, OnAnalysisResults and
 * the two change handlers works without undo steps, while the copy of the generated path into the
 * user's path is an undoable edit queued for later.
 */
#include "Src/BackgroundAnalysis/AutoReframe/AutoReframeTracker.h"

#include "Platform/Base/Allocator.h"
#include "Platform/Core/Localizer.h"
#include "Platform/Core/Messaging.h"
#include "Platform/Project/Notification.h"
#include "Platform/Project/ProjectEditing.h"
#include "Platform/Project/ProjectUtils.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Platform/VideoRenderer/ParamIndexes.h"
#include "Src/BackgroundAnalysis/AutoReframe/AutoReframeAnalytics.h"
#include "Src/BackgroundAnalysis/AutoReframe/AutoReframeFraming.h"
#include "Src/BackgroundAnalysis/AutoReframe/AutoReframeJob.h"

#include <cstring>

namespace ML::AutoReframe {

namespace {

using zumcore::classref::InterfaceRef;
using zumcore::utility::Guid;

constexpr char kEditKeyframesKey[] = "VTR.AutoReframeTracker.EditKeyframes";
constexpr char kEditKeyframesName[] = "$$$/Pellmark/VTRL/AutoReframe/EditKeyframes=Edit Auto Reframe Keyframes";
// Fed with its terminating zero, as stored hashes were made.
constexpr char kStateHashTag[] = "VTR.AutoReframeTracker.GenerateStateHash";
// The tag is 40 characters plus its zero. An edit that changes its length would change the hashed
// bytes and make every stored hash mismatch, so it stops the build here; an edit that keeps the
// length is not caught.
static_assert(sizeof(kStateHashTag) == 41);

// CreateSwitchOffAction takes "off" as its argument, so true means off. The two names keep callers
// from reading the flag the wrong way round.
constexpr bool kSwitchOff = true;
constexpr bool kSwitchOn = false;

// A component that offers no switch interface reads as on.
bool IsSwitchedOff(const InterfaceRef<BE::IComponent>& inComponent)
{
    const InterfaceRef<BE::IComponentSwitch> componentSwitch(inComponent);
    return componentSwitch && componentSwitch->IsSwitchedOff();
}

// Gives an empty action for a component without a switch. RunWithoutUndo accepts that, so callers
// can pass the result straight on.
InterfaceRef<BE::IAction> CreateSwitchAction(const InterfaceRef<BE::IComponent>& inComponent, bool inOff)
{
    const InterfaceRef<BE::IComponentSwitch> componentSwitch(inComponent);
    return componentSwitch ? componentSwitch->CreateSwitchOffAction(inOff) : nullptr;
}

// Does nothing when either argument is empty, which lets callers leave the action unset when no
// switch has to change.
void RunWithoutUndo(const InterfaceRef<BE::IExecutor>& inExecutor, const InterfaceRef<BE::IAction>& inAction)
{
    if (inExecutor && inAction)
        BE::ExecuteActionWithoutUndo(inExecutor, inAction, true, BE::UpgradeValidator{});
}

InterfaceRef<BE::IComponent> GetMotionComponent(const InterfaceRef<BE::ITrackItem>& inTrackItem)
{
    return BE::TrackItemUtils::GetComponentFromTrackItem(inTrackItem, kMatchnameMotion);
}

bool SamePreset(const MotionPresetValues& inA, const MotionPresetValues& inB)
{
    // The comparison has to reach the last value: presets 0 and 1 differ only there, 0.01 against
    // 0.04.
    for (size_t i = 0; i < std::size(inA.mValues); ++i)
    {
        // A NaN on either side differs, and so restarts the analysis.
        if (!(inA.mValues[i] == inB.mValues[i]))
            return false;
    }
    return true;
}

/// Which of the effect's controls a change touched, and the values of those read.
struct ControlChanges
{
    // Touched and value are kept apart because a change can also turn a control off: Analyze
    // changing to false sets only this flag and starts nothing.
    bool mAnalyze = false;
    bool mAnalyzeValue = false;
    bool mPreset = false;
    // Stays at -1 when the parameter cannot be read, which SelectMotionPreset turns into the
    // default preset.
    int32_t mPresetValue = kNoMotionPreset;
    // For the path, scale and offset the touch alone decides; UpdatePositionKeyframes is handed
    // the track item, not these values.
    bool mUserPosition = false;
    bool mUserScale = false;
    bool mStaticTransform = false;
    bool mAdjustFraming = false;
    bool mAdjustFramingValue = false;
};

} // namespace

// Indexes 0 to 2 select their own entry; -1 and 3 both give entry 1. The reference points into a
// table that lives as long as the program, so callers may keep it.
const MotionPresetValues& SelectMotionPreset(int32_t inPreset)
{
    if (inPreset < 0 || static_cast<size_t>(inPreset) >= kMotionPresets.size())
        return kMotionPresets[kDefaultMotionPreset];
    return kMotionPresets[static_cast<size_t>(inPreset)];
}

AutoReframeTracker::AutoReframeTracker(InterfaceRef<BE::ITrackItem> inTrackItem,
                                       const InterfaceRef<zumcore::classref::UnknownBase>& inEffectInstance,
                                       InterfaceRef<BE::IComponent> inComponent)
    : TrackItemTracker(std::move(inTrackItem), inEffectInstance, std::move(inComponent), kMatchnameAutoReframe,
                       zumcore::config::Localizer::GetWide(kAutoReframeLocID))
{
    // mPreset has to match the effect from the start, because UpdateStateFromComponentParams
    // restarts only when a newly selected preset differs from it.
    const BE::ScopedReadLock readLock("ML::AutoReframe::AutoReframeTracker::AutoReframeTracker");
    mPreset = SelectMotionPreset(GetMotionPreset(mComponent, readLock));
}

AutoReframeTracker::~AutoReframeTracker() = default;

// The unnamed lock argument is only the caller's proof that it holds the read lock. A failed read
// returns the constant and not the local variable, so nothing a failed read might leave there gets
// out.
int32_t AutoReframeTracker::GetMotionPreset(const InterfaceRef<BE::IComponent>& inComponent, const ReadLockHolder&)
{
    int32_t preset = kNoMotionPreset;
    if (!inComponent ||
        !ReadCurrentValue(GetComponentParamAtIndex(inComponent, kAutoReframeFilter_MotionPresetIndex), preset))
        return kNoMotionPreset;
    return preset;
}

// Listening to Motion needs shared_from_this, which works only once a shared pointer owns the
// tracker, so it is done here and not in the constructor.
bool AutoReframeTracker::StartTracking()
{
    BE::ScopedUpgradeLock lock("ML::AutoReframe::AutoReframeTracker::StartTracking");
    const InterfaceRef<BE::IComponent> motion = GetMotionComponent(mTrackItem);
    const InterfaceRef<BE::IComponent> autoReframe = GetAutoReframeComponent(mTrackItem);
    InterfaceRef<BE::IAction> switchMotionOff;
    InterfaceRef<BE::IExecutor> executor;
    if (motion && !IsSwitchedOff(motion) && !IsSwitchedOff(autoReframe))
    {
        switchMotionOff = CreateSwitchAction(motion, kSwitchOff);
        executor = InterfaceRef<BE::IExecutor>(BE::TrackItemUtils::GetSequence(mTrackItem));
    }
    // Motion's switch decides about this effect's too, so its changes are heard here as well.
    if (const InterfaceRef<BE::INotification> motionStation{motion})
    {
        const std::shared_ptr<zumcore::messaging::Listener> self = shared_from_this();
        zumcore::messaging::AddListener(motionStation->GetStationName().ToString(), self);
    }
    // Runs after the listener is added, so this change may come back to OnComponentChanged. With
    // Motion off and Auto Reframe on, no case there matches a Motion change, so it causes no
    // further switching.
    RunWithoutUndo(executor, switchMotionOff);
    return TrackItemTracker::StartTracking();
}

std::shared_ptr<BackgroundAnalysis::AnalysisJob> AutoReframeTracker::CreateAnalysisJob(Guid& ioJobID,
                                                                                       const ReadLockHolder& inReadLock)
{
    ioJobID = Guid::CreateUnique();
    const std::shared_ptr<AutoReframeTracker> self = std::static_pointer_cast<AutoReframeTracker>(shared_from_this());
    // Keeps mPreset from changing while the job copies it. The job keeps its own constant copy, so
    // a later preset change reaches only the next job. The caller already holds the project lock,
    // which keeps the lock order.
    zumcore::threads::ScopedLock lock(mMutex, "ML::AutoReframe::AutoReframeTracker::CreateAnalysisJob");

    ScopedAnalytics analytics;
    // Recorded as read: an index outside the table becomes the empty text, not the default's name.
    analytics.AddMotionPreset(GetMotionPreset(GetAutoReframeComponent(mTrackItem), inReadLock));

    // A strong reference in the callbacks would keep the tracker alive for as long as the job
    // holds them.
    const std::weak_ptr<AutoReframeTracker> weakSelf = self;
    // Copied because ioJobID refers to the caller's variable, which may be gone by the time a
    // callback runs.
    const Guid jobID = ioJobID;
    AutoReframeAnalysisJob::ProgressCallback progress = [weakSelf, jobID](float inProgress) {
        if (const std::shared_ptr<AutoReframeTracker> tracker = weakSelf.lock())
            tracker->ReportAnalysisProgress(jobID, inProgress);
    };
    AutoReframeAnalysisJob::ResultCallback result = [weakSelf, jobID](const PositionKeyframes& inKeyframes,
                                                                      float inScale) {
        if (const std::shared_ptr<AutoReframeTracker> tracker = weakSelf.lock())
            tracker->OnAnalysisResults(jobID, inKeyframes, inScale);
    };
    return std::allocate_shared<AutoReframeAnalysisJob>(
        zumcore::allocator::STLAllocator<AutoReframeAnalysisJob>(), BE::TrackItemUtils::GetSequence(mTrackItem),
        mTrackItem, mAnalysisExecutor, mPreset, analytics, std::move(progress), std::move(result));
}

// The job ID is checked before the project lock is taken, so a result that came too late neither
// waits for the lock nor changes the effect.
void AutoReframeTracker::OnAnalysisResults(const Guid& inJobID, const PositionKeyframes& inKeyframes, float inScale)
{
    if (!ReportAnalysisComplete(inJobID))
        return;
    BE::ScopedUpgradeLock lock("ML::AutoReframe::AutoReframeTracker::OnAnalysisResults");
    WriteAutoReframeResults(inKeyframes, inScale, mTrackItem);
    // Comes after the write because it is given only the track item, not the new keyframes, and
    // has to work from what the effect now holds.
    UpdatePositionKeyframes(mTrackItem, true);

    const InterfaceRef<BE::IComponent> autoReframe = GetAutoReframeComponent(mTrackItem);
    // If the effect was switched off while the job ran, the results are still stored in it, but
    // Motion stays as it is and goes on framing the clip.
    if (!autoReframe || IsSwitchedOff(autoReframe))
        return;
    // An item without Motion has nothing to switch off.
    const InterfaceRef<BE::IComponent> motion = GetMotionComponent(mTrackItem);
    if (motion && !IsSwitchedOff(motion))
        RunWithoutUndo(InterfaceRef<BE::IExecutor>(BE::TrackItemUtils::GetSequence(mTrackItem)),
                       CreateSwitchAction(motion, kSwitchOff));
}

void AutoReframeTracker::OnComponentChainStructureChanged(
    const InterfaceRef<BE::IComponentChain>& inChain,
    const std::vector<BE::ComponentChainStructureChangedMessage::Change>& inChanges)
{
    // The removed effect is recognised from the component in the message, since it can no longer
    // be looked up in the chain once it is gone.
    const auto removed = std::find_if(inChanges.begin(), inChanges.end(), [](const auto& inChange) {
        return inChange.mKind == BE::kComponentChainChange_Removed && inChange.mComponent &&
               inChange.mComponent->GetMatchName() == kMatchnameAutoReframe;
    });
    if (removed != inChanges.end())
    {
        // Without the effect, the clip is framed by Motion again.
        BE::ScopedUpgradeLock lock("ML::AutoReframe::AutoReframeTracker::OnComponentChainStructureChanged");
        const InterfaceRef<BE::IComponent> motion = GetMotionComponent(mTrackItem);
        if (motion && IsSwitchedOff(motion))
            RunWithoutUndo(InterfaceRef<BE::IExecutor>(BE::TrackItemUtils::GetSequence(mTrackItem)),
                           CreateSwitchAction(motion, kSwitchOn));
    }
    // Called for every change, removal or not, and after the upgrade lock above has been released.
    TrackItemTracker::OnComponentChainStructureChanged(inChain, inChanges);
}

// The side switched on last wins. Motion turned on while Auto Reframe is on switches Auto Reframe
// off, and the reverse switches Motion off. Auto Reframe turned off while Motion is off switches
// Motion back on, so the clip is still framed. Motion turned off by itself matches no case, so
// both may be off. The state after each of these actions matches no case either, so an answering
// change message does not switch back and forth.
void AutoReframeTracker::OnComponentChanged(const InterfaceRef<BE::IComponent>& inComponent)
{
    BE::ScopedUpgradeLock lock("ML::AutoReframe::AutoReframeTracker::OnComponentChanged");
    const InterfaceRef<BE::IExecutor> executor(BE::TrackItemUtils::GetSequence(mTrackItem));
    const InterfaceRef<BE::IComponent> motion = GetMotionComponent(mTrackItem);
    const InterfaceRef<BE::IComponent> autoReframe = GetAutoReframeComponent(mTrackItem);
    if (inComponent && motion && autoReframe)
    {
        // Both states are read before any action runs, so the cases below judge the switches as
        // the change left them.
        const bool motionOn = !IsSwitchedOff(motion);
        const bool autoReframeOn = !IsSwitchedOff(autoReframe);
        const zumcore::utility::ImmutableString changed = inComponent->GetMatchName();
        InterfaceRef<BE::IAction> action;
        bool stop = false;
        if (changed == kMatchnameMotion && motionOn && autoReframeOn)
        {
            action = CreateSwitchAction(autoReframe, kSwitchOff);
            stop = true;
        }
        else if (changed == kMatchnameAutoReframe && motionOn && autoReframeOn)
        {
            action = CreateSwitchAction(motion, kSwitchOff);
        }
        else if (changed == kMatchnameAutoReframe && !motionOn && !autoReframeOn)
        {
            action = CreateSwitchAction(motion, kSwitchOn);
            stop = true;
        }
        // Stops the analysis in just the two cases that leave Auto Reframe off, and before the
        // switch action runs.
        if (stop)
            StopAnalysis();
        RunWithoutUndo(executor, action);
    }
    TrackItemTracker::OnComponentChanged(inComponent);
}

// Works in two steps: the touched controls are gathered under the read lock, then acted on after
// it is released, because the edits that follow take project locks of their own. Returns whether a
// new analysis is needed. ioForce is only ever raised here, never cleared, so a caller's true
// survives.
bool AutoReframeTracker::UpdateStateFromComponentParams(const BE::ComponentParamList& inParams, bool& ioForce)
{
    ControlChanges changes;
    {
        const BE::ScopedReadLock readLock("ML::AutoReframe::AutoReframeTracker::UpdateStateFromComponentParams");
        const InterfaceRef<BE::IComponent> autoReframe = GetAutoReframeComponent(mTrackItem);
        if (!autoReframe)
            return false;
        // The control at inIndex when it is among the changed parameters; empty otherwise.
        const auto changedControl = [&](uint32_t inIndex) -> InterfaceRef<BE::IComponentParam> {
            InterfaceRef<BE::IComponentParam> control = GetComponentParamAtIndex(autoReframe, inIndex);
            if (!control)
                return {};
            // Controls are matched by their index in the effect, not by comparing references.
            const int32_t position = autoReframe->GetParamIndex(control);
            for (const InterfaceRef<BE::IComponentParam>& param : inParams)
            {
                if (param && autoReframe->GetParamIndex(param) == position)
                    return control;
            }
            return {};
        };
        MF::PointValue point;
        float scale = 0.0f;
        if (const auto analyze = changedControl(kAutoReframeFilter_AnalyzeButtonIndex))
        {
            changes.mAnalyze = true;
            ReadCurrentValue(analyze, changes.mAnalyzeValue);
        }
        if (const auto preset = changedControl(kAutoReframeFilter_MotionPresetIndex))
        {
            changes.mPreset = true;
            // Read through GetMotionPreset, so an unreadable value becomes -1 and then the default
            // preset.
            changes.mPresetValue = GetMotionPreset(autoReframe, readLock);
        }
        if (const auto userPosition = changedControl(kAutoReframeFilter_UserPositionIndex))
        {
            changes.mUserPosition = true;
            ReadCurrentValue(userPosition, point);
        }
        if (const auto userScale = changedControl(kAutoReframeFilter_UserScaleOverrideIndex))
        {
            changes.mUserScale = true;
            ReadCurrentValue(userScale, scale);
        }
        if (const auto staticTransform = changedControl(kAutoReframeFilter_UserStaticTransformIndex))
        {
            changes.mStaticTransform = true;
            ReadCurrentValue(staticTransform, point);
        }
        if (const auto adjustFraming = changedControl(kAutoReframeFilter_AdjustFramingCheckboxIndex))
        {
            changes.mAdjustFraming = true;
            ReadCurrentValue(adjustFraming, changes.mAdjustFramingValue);
        }
    }

    bool restart = false;
    // Pressing Analyze analyses again even when nothing the hash covers changed.
    if (changes.mAnalyze && changes.mAnalyzeValue)
    {
        restart = true;
        ioForce = true;
    }
    if (changes.mPreset)
    {
        const MotionPresetValues& selected = SelectMotionPreset(changes.mPresetValue);
        zumcore::threads::ScopedLock lock(mMutex,
                                          "ML::AutoReframe::AutoReframeTracker::UpdateStateFromComponentParams");
        // Values are compared, not indexes. Going from index 1 to an unknown index such as 7
        // selects the same default values and restarts nothing. New values are stored before true
        // is returned, so the next job and the next state hash use them.
        if (!SamePreset(mPreset, selected))
        {
            mPreset = selected;
            restart = true;
        }
    }
    // Only turning Adjust Framing on copies the generated path; turning it off goes straight to
    // the Position update below.
    if (changes.mAdjustFraming && changes.mAdjustFramingValue)
    {
        CopyPositionToUserPosition();
        LogOverwriteGeneratedPathEvent();
    }
    if (changes.mUserPosition || changes.mUserScale || changes.mStaticTransform || changes.mAdjustFraming)
        UpdatePositionKeyframes(mTrackItem, true);
    return restart;
}

// Reads Position's keyframes under the locks, builds one compound action from them and queues it.
// Leaves without an edit when the effect, either parameter, its editor or the sequence is missing.
void AutoReframeTracker::CopyPositionToUserPosition()
{
    BE::ScopedUpgradeLock lock("ML::AutoReframe::AutoReframeTracker::CopyPositionToUserPosition");
    const InterfaceRef<BE::ICompoundAction> action = NewCompoundAction();
    InterfaceRef<BE::ISequence> sequence;
    InterfaceRef<BE::IComponentParam> userPosition;
    InterfaceRef<BE::IComponentParamEditor> editor;
    PositionKeyframes keyframes;
    {
        const BE::ScopedReadLock readLock("ML::AutoReframe::AutoReframeTracker::CopyPositionToUserPosition");
        sequence = BE::TrackItemUtils::GetSequence(mTrackItem);
        const InterfaceRef<BE::IComponent> autoReframe = GetAutoReframeComponent(mTrackItem);
        if (!autoReframe)
            return;
        const InterfaceRef<BE::IComponentParam> position =
            GetComponentParamAtIndex(autoReframe, kAutoReframeFilter_PositionIndex);
        userPosition = GetComponentParamAtIndex(autoReframe, kAutoReframeFilter_UserPositionIndex);
        // The keyframe range below is typed for points, so both parameters must hold points before
        // any keyframe is read or written.
        const bool pointParams = position && userPosition &&
                                 position->GetValueType() == MF::kParamValueTypeOf<MF::PointValue> &&
                                 userPosition->GetValueType() == MF::kParamValueTypeOf<MF::PointValue>;
        if (!pointParams)
            return;
        MF::KeyframeRange<MF::PointValue, PositionKeyframe> range;
        position->GetKeyframes(kWholeRangeStart, kWholeRangeEnd, range);
        // Moved out of the range because the actions are built after this block, when the range
        // and the read lock are gone.
        keyframes = std::move(range.GetKeyframes());
        editor = InterfaceRef<BE::IComponentParamEditor>(userPosition);
    }
    if (!action || !editor)
        return;
    // The order inside the compound action matters: keyframing is turned on first, then the old
    // path is cleared, then the copies are added. Clearing after adding would remove the new
    // keyframes as well.
    if (!userPosition->IsTimeVarying())
        action->AddAction(editor->CreateSetTimeVaryingAction(true));
    action->AddAction(editor->CreateRemoveKeyframesAction(kWholeRangeStart, kWholeRangeEnd));
    for (const PositionKeyframe& keyframe : keyframes)
        action->AddAction(editor->CreateSetKeyframeAction(keyframe, true));
    if (action->IsEmpty() || !sequence)
        return;
    // Run later, as its own undo step, so that it does not join the edit the user is making now.
    zumcore::threads::CallAsync(
        mAnalysisExecutor,
        [action, sequence] {
            // Uses only its own references to the action and the sequence, so it can run after the
            // tracker is gone. The end minus one leaves the terminating zero out of the key.
            BE::ExecuteAction(
                InterfaceRef<BE::IExecutor>(sequence), InterfaceRef<BE::IAction>(action),
                zumcore::utility::WideString(std::begin(kEditKeyframesKey), std::end(kEditKeyframesKey) - 1),
                zumcore::config::Localizer::GetWide(kEditKeyframesName), BE::UpgradeValidator{});
        },
        zumcore::threads::kDefaultPriority);
}

// The order of what is fed is part of the stored format: common inputs, tag, width, height, preset
// values. Reordering or adding anything makes every saved hash mismatch.
void AutoReframeTracker::GenerateStateHash(zumcore::utility::Murmur3MixerState& ioState,
                                           const ReadLockHolder& inReadLock)
{
    TrackItemTracker::GenerateStateHash(ioState, inReadLock);
    zumcore::utility::UpdateHashState(ioState, kStateHashTag, sizeof kStateHashTag);
    // Without a sequence, zeros are fed in place of the size, so the number of bytes hashed stays
    // the same.
    int32_t width = 0;
    int32_t height = 0;
    if (const InterfaceRef<BE::ISequence> sequence = BE::TrackItemUtils::GetSequence(mTrackItem))
    {
        const zumcore::geom::RectT<int32_t> frame = sequence->GetFrameRect();
        width = frame.Width();
        height = frame.Height();
    }
    zumcore::utility::UpdateHashState(ioState, &width, sizeof width);
    zumcore::utility::UpdateHashState(ioState, &height, sizeof height);
    zumcore::threads::ScopedLock lock(mMutex, "ML::AutoReframe::AutoReframeTracker::GenerateStateHash");
    // The values are hashed, not the index: an unknown index hashes like index 1, and retuning a
    // table entry changes the hash of clips that use it.
    zumcore::utility::UpdateHashState(ioState, mPreset.mValues, sizeof mPreset.mValues);
}

Guid AutoReframeTracker::LoadStateHash()
{
    const BE::ScopedReadLock readLock("ML::AutoReframe::AutoReframeTracker::LoadStateHash");
    const InterfaceRef<BE::IComponent> autoReframe = GetAutoReframeComponent(mTrackItem);
    if (!autoReframe)
        return {};
    MF::BinaryData stored;
    Guid hash;
    // A shorter value is no hash of ours: reading 16 bytes from it would run past its end.
    if (!ReadCurrentValue(autoReframe->GetParam(kAutoReframeFilter_TrackItemParamsHashIndex), stored) ||
        stored.GetSize() < sizeof hash)
        return {};
    // Copied bytewise because the stored buffer need not be aligned for a Guid. Bytes beyond the
    // first 16 are ignored.
    std::memcpy(&hash, stored.GetData(), sizeof hash);
    return hash;
}

// Takes no lock itself; the caller's validator is passed on to the edit.
void AutoReframeTracker::SaveStateHash(const BE::UpgradeValidator& inValidator, const Guid& inHash)
{
    // A null Guid is what LoadStateHash returns for "nothing stored", so it is not written as if
    // it were a hash.
    if (inHash.IsNull())
        return;
    const InterfaceRef<BE::IComponent> autoReframe = GetAutoReframeComponent(mTrackItem);
    if (!autoReframe)
        return;
    const InterfaceRef<BE::IComponentParam> param = autoReframe->GetParam(kAutoReframeFilter_TrackItemParamsHashIndex);
    const InterfaceRef<BE::IComponentParamEditor> editor(param);
    const InterfaceRef<BE::IExecutor> executor(BE::TrackItemUtils::GetSequence(mTrackItem));
    // The editor is tested first: it comes from the parameter, so once it is known to exist the
    // parameter can be asked for its type. The type test keeps raw bytes out of a parameter of
    // another kind.
    if (!editor || !executor || param->GetValueType() != MF::kParamValueTypeOf<MF::BinaryData>)
        return;
    MF::Keyframe<MF::BinaryData> keyframe;
    // Writes exactly the size LoadStateHash requires as its minimum, so a saved hash passes its
    // length check.
    keyframe.SetValue(MF::BinaryData(&inHash, sizeof inHash));
    // Run without undo, so saving the hash adds no step to the user's undo history.
    BE::ExecuteActionWithoutUndo(executor, editor->CreateSetKeyframeAction(keyframe, false), true, inValidator);
}

} // namespace ML::AutoReframe
