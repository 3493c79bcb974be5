/*
 * Keeps the background analysis of one effect on one track item in step with the project.
 * StartTracking collects the item's project objects, subscribes to their messages and asks for the
 * first analysis; after that, Listen turns messages into a restart, or a stop that may end with
 * removal from the manager. RestartAnalysis hashes the item's timing and creates a job when the
 * hash differs from the stored one or the caller forces it. Jobs report back with their ID, and a
 * report whose ID is not the current one is dropped. The job, its ID, the stored hash and the
 * completion amount are guarded by mTrackerMutex, which nested calls take again, so it must be
 * re-entrant.
 */
#include "Src/BackgroundAnalysis/TrackItemTracker.h"

#include "Platform/AppSupport/ProgressPanel.h"
#include "Platform/Base/Timecode.h"
#include "Platform/Core/Localizer.h"
#include "Platform/Core/Messaging.h"
#include "Platform/Project/ClipDetails.h"
#include "Platform/Project/Notification.h"
#include "Platform/Project/ProjectEditing.h"
#include "Platform/Project/ProjectUtils.h"
#include "Src/BackgroundAnalysis/AnalysisJob.h"
#include "Src/BackgroundAnalysis/LockTogether.h"
#include "Src/BackgroundAnalysis/TrackerManager.h"
#include "Src/Effect/FXVideoFilter.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

namespace ML::BackgroundAnalysis {

using zumcore::classref::InterfaceRef;
using zumcore::utility::Guid;
using zumcore::utility::WideString;
using ReadTogether = LockTogether<BE::BackendLockMode::kRead>;
using UpgradeTogether = LockTogether<BE::BackendLockMode::kUpgrade>;

namespace {

// The hash inputs are stored with effects in projects: these bytes may never change.
constexpr char kMakeStateHashTag[] = "VTR.TrackItemTracker.MakeStateHash";         // fed without its zero
constexpr char kGenerateStateHashTag[] = "VTR.TrackItemTracker.GenerateStateHash"; // fed with its zero
// sizeof counts the ending zero: the first tag has 35 bytes and is fed as 34, the second is fed
// with all 39. The check covers the lengths only, not the letters.
static_assert(sizeof(kMakeStateHashTag) - 1 == 34 && sizeof(kGenerateStateHashTag) == 39);

// The placeholders are filled by position, so their meaning depends on the order of the list in
// CreateProgressItem: sequence name, clip name, start, end.
constexpr char kProgressItemNameKey[] = "$$$/Pellmark/MediaLayer/VTRL/BackgroundAnalysis/ProgressPanelItemNameFormat="
                                        "@0: @1 (@2 to @3)#{comment}Sequence Name: Clip Name (Start Time to End "
                                        "Time)}";
constexpr char kTrackingDisabledKey[] =
    "$$$/Pellmark/MediaLayer/VTRL/BackgroundAnalysis/TrackItemTracker/ProgressTrackingDisabled=Disabled";

/// The display and flags the panel shows item times with.
constexpr int32_t kProgressTimeDisplay = 999;
constexpr uint32_t kProgressTimecodeFlags =
    zummediatypes::kTimecodeFlag_ShowHours | zummediatypes::kTimecodeFlag_DropLeading;

// Serves both as the finished amount and as the total given to SetProgress, so amounts run from 0
// to 1.
constexpr float kAnalysisDone = 1.0f;

// Both operands become double before the division, so fractions survive: half of kTicksPerSecond
// gives 0.5, where an integer division would give 0.
double ToSeconds(zummediatypes::TickTime inTime)
{
    return static_cast<double>(inTime.GetTicks()) / static_cast<double>(zummediatypes::kTicksPerSecond);
}

// Hashes the bytes of the value, not its number, so any change in how a time is computed that
// alters even the last bit gives another hash.
void FeedDouble(zumcore::utility::Murmur3MixerState& ioState, double inValue)
{
    UpdateHashState(ioState, &inValue, sizeof(inValue));
}

const WideString& TrackingDisabledText()
{
    // Looked up at the first call and kept, so the returned reference stays valid and later calls
    // cost no lookup.
    static const WideString sText = zumcore::config::Localizer::GetWide(kTrackingDisabledKey);
    return sText;
}

// Borrows the characters; inText must outlive the view.
std::u16string_view View(const WideString& inText)
{
    return {inText.data(), inText.size()};
}

// A component that does not answer the switch interface counts as switched on.
bool IsSwitchedOff(const InterfaceRef<BE::IComponent>& inComponent)
{
    InterfaceRef<BE::IComponentSwitch> componentSwitch(inComponent);
    return componentSwitch && componentSwitch->IsSwitchedOff();
}

} // namespace

// Trackers share one executor. Only a weak reference is kept here, so the executor goes away with
// its last user and the next call makes a new one. The mutex stops two simultaneous first calls
// from creating one each.
std::shared_ptr<zumcore::threads::AsyncThreadedSubExecutor> GetSharedAnalysisExecutor()
{
    static std::mutex sMutex;
    static std::weak_ptr<zumcore::threads::AsyncThreadedSubExecutor> sExecutor;
    std::lock_guard lock(sMutex);
    if (auto executor = sExecutor.lock())
        return executor;
    auto executor = zumcore::threads::CreateSubExecutor(zumcore::threads::CreatePreTerminationExecutor(), 1);
    sExecutor = executor;
    return executor;
}

// Holds the effect instance weakly, so tracking does not prolong its life. Nothing is subscribed
// yet: that needs shared_from_this, which does not work before a shared_ptr owns the object.
TrackItemTracker::TrackItemTracker(InterfaceRef<BE::ITrackItem> inTrackItem,
                                   const InterfaceRef<zumcore::classref::UnknownBase>& inEffectInstance,
                                   InterfaceRef<BE::IComponent> inComponent,
                                   zumcore::utility::ImmutableString inMatchName, WideString inDisplayName)
    : mTrackItem(std::move(inTrackItem)), mEffectInstance(inEffectInstance.GetWeakReference()),
      mComponent(std::move(inComponent)), mMatchName(std::move(inMatchName)), mDisplayName(std::move(inDisplayName)),
      mAnalysisExecutor(GetSharedAnalysisExecutor())
{
    // Uses the members, since the parameters of the same content have been moved from.
    mProgressCategory = zumappsupport::utility::ProgressCategoryContainer::GetInstance().GetOrCreateProgressCategory(
        mMatchName.ToString(), mDisplayName);
}

TrackItemTracker::~TrackItemTracker()
{
    ClearAnalysisJob();
    // The weak pointer held by the removal callback has already expired at this point, so a
    // callback for this row does not touch the dying tracker.
    if (mProgressCategory && mProgressItem)
        mProgressCategory->RemoveProgressItem(mProgressItem);
    // These are set only once StartTracking has passed its checks; a tracker that failed to start
    // has nothing to withdraw.
    if (mItemAddedFxn || mItemRemovedFxn)
        zumappsupport::utility::ProgressCategoryContainer::GetInstance().RemoveCategoryChangedNotificationFxn(
            mItemAddedFxn, mItemRemovedFxn);
}

// Messages of other types are ignored, including those from the project activation station that
// match none of these.
void TrackItemTracker::Listen(const zumcore::messaging::Message& inMessage)
{
    if (auto* chainChanged = zumcore::messaging::MessageCast<BE::ComponentChainStructureChangedMessage>(inMessage))
        OnComponentChainStructureChanged(chainChanged->GetChain(), chainChanged->GetChanges());
    else if (auto* removed = zumcore::messaging::MessageCast<BE::TrackItemRemovedMessage>(inMessage))
        OnTrackItemRemoved(removed->GetTrack(), removed->GetTrackItem());
    else if (auto* paramsChanged = zumcore::messaging::MessageCast<BE::ComponentParamsChangedMessage>(inMessage))
        OnComponentParamsChanged(paramsChanged->GetComponent(), paramsChanged->GetParams());
    else if (auto* changed = zumcore::messaging::MessageCast<BE::ComponentChangedMessage>(inMessage))
        OnComponentChanged(changed->GetComponent());
}

// Returns false, with no listener added and the new progress row removed, when a needed project
// object is missing. The tracker must already be owned by a shared_ptr.
bool TrackItemTracker::StartTracking()
{
    InterfaceRef<BE::ISequence> sequence;
    InterfaceRef<BE::IProject> project;
    InterfaceRef<BE::ITrackGroup> videoTracks;
    InterfaceRef<BE::IComponentChain> chain;
    InterfaceRef<BE::IClip> clip;
    InterfaceRef<BE::INotification> trackStation;
    InterfaceRef<BE::INotification> chainStation;
    InterfaceRef<BE::INotification> componentStation;
    std::shared_ptr<zumappsupport::utility::ProgressItem> progressItem;
    {
        // One read lock covers the whole collection, so the references describe a single state of
        // the project. The checks and subscriptions below work on them after the lock is released.
        BE::ScopedReadLock readLock("ML::BackgroundAnalysis::TrackItemTracker::StartTracking");
        sequence = mTrackItem ? mTrackItem->GetSequence() : nullptr;
        project = BE::GetContainingProxyProject(sequence);
        if (sequence)
            videoTracks = sequence->GetTrackGroup(BE::kMediaType_Video);
        chain = BE::TrackItemUtils::GetComponentChain(mTrackItem);
        clip = BE::TrackItemUtils::GetClip(mTrackItem);
        // A video track group implies a sequence, which came from mTrackItem, so the item is not
        // null here.
        if (videoTracks)
            trackStation = videoTracks->GetTrack(mTrackItem->GetTrackIndex());
        // The conversion asks the chain for its notification interface and may come back empty,
        // which is why each station is tested before use.
        chainStation = chain;
        componentStation = mComponent;
        progressItem = CreateProgressItem(mProgressCategory, mTrackItem, readLock);
    }

    // A missing project is accepted only if ShouldTrackWithoutProxyProject allows it; each of the
    // other objects is required.
    if ((!project && !ShouldTrackWithoutProxyProject()) || !sequence || !videoTracks || !chain || !clip || !mComponent)
    {
        // The row was created before the checks and is not yet in mProgressItem, so the destructor
        // would not remove it.
        if (mProgressCategory && progressItem)
            mProgressCategory->RemoveProgressItem(progressItem);
        return false;
    }

    // Listeners are given a weak pointer, so that the subscriptions do not keep the tracker alive.
    const std::weak_ptr<zumcore::messaging::Listener> self = std::shared_ptr<TrackItemTracker>(shared_from_this());
    zumcore::messaging::AddListener(BE::kBackendProjectActivationStationID, self);
    if (trackStation)
        zumcore::messaging::AddListener(trackStation->GetStationName().ToString(), self);
    if (chainStation)
        zumcore::messaging::AddListener(chainStation->GetStationName().ToString(), self);
    if (componentStation)
        RegisterListeners();

    {
        // The read lock comes with the tracker lock, so that the progress row can be updated under both.
        ReadTogether locks(mTrackerMutex, "ML::BackgroundAnalysis::TrackItemTracker::StartTracking");
        // OnComponentChanged acts on a change from off to on. Without this starting value, an
        // effect that is off from the beginning would be analyzed at once, and switching it on
        // would start nothing.
        mComponentSwitchedOff = IsSwitchedOff(mComponent);
        // If this hash still matches the item, the RestartAnalysis below reports it as analyzed
        // without running a job.
        mStoredStateHash = LoadStateHash();
        mProgressItem = progressItem;
        // The tracker owns the callback, so capturing a shared_ptr in it would form a cycle and
        // neither would be freed.
        const std::weak_ptr<TrackItemTracker> weakSelf = weak_from_this();
        mItemAddedFxn =
            std::make_shared<NotificationFxn>([](const std::shared_ptr<zumappsupport::utility::ProgressCategory>&,
                                                 const std::shared_ptr<zumappsupport::utility::ProgressItem>&) {});
        mItemRemovedFxn = std::make_shared<NotificationFxn>(
            [weakSelf](const std::shared_ptr<zumappsupport::utility::ProgressCategory>&,
                       const std::shared_ptr<zumappsupport::utility::ProgressItem>& inItem) {
                if (auto tracker = weakSelf.lock())
                {
                    zumcore::threads::ScopedLock lock(tracker->mTrackerMutex,
                                                      "ML::BackgroundAnalysis::TrackItemTracker::ItemRemoved");
                    // Rows of other trackers are reported here too, hence the comparison. Once its
                    // own row is gone the tracker forgets it, and UpdateProgressItem then does
                    // nothing.
                    if (inItem && inItem == tracker->mProgressItem)
                        tracker->mProgressItem.reset();
                }
            });
        zumappsupport::utility::ProgressCategoryContainer::GetInstance().SetCategoryChangedNotificationFxn(
            mItemAddedFxn, mItemRemovedFxn);
        SetCompletionAmount(0.0f);
    }

    // Must come before RestartAnalysis, which sets the state that follows from the hash and the
    // media; afterwards it would overwrite that with pending.
    SetBackgroundProgressState(kProgressStatePending);
    RestartAnalysis(false);
    return true;
}

// Not forced, so an item whose hash is unchanged starts no new job.
void TrackItemTracker::Refresh()
{
    RestartAnalysis(false);
}

float TrackItemTracker::GetCompletionAmount()
{
    zumcore::threads::ScopedLock lock(mTrackerMutex, "ML::BackgroundAnalysis::TrackItemTracker::GetCompletionAmount");
    return mCompletionAmount;
}

void TrackItemTracker::ReportAnalysisProgress(const Guid& inJobID, float inAmount)
{
    // With the read lock, so that the progress row's update under the tracker lock needs no further wait.
    ReadTogether locks(mTrackerMutex, "ML::BackgroundAnalysis::TrackItemTracker::ReportAnalysisProgress");
    // The null test matters because mCurrentJobID is null while no job is current: a null ID would
    // otherwise match it.
    if (inJobID.IsNull() || inJobID != mCurrentJobID)
        return;
    SetCompletionAmount(inAmount);
    SetBackgroundProgressState(kProgressStateAnalyzing);
}

// Returns false for a job that is no longer current; in that case neither the hash nor the
// progress changes.
bool TrackItemTracker::ReportAnalysisComplete(const Guid& inJobID)
{
    // The upgrade lock takes the place of the read lock because SaveStateHash asks for an
    // UpgradeValidator.
    UpgradeTogether locks(mTrackerMutex, "ML::BackgroundAnalysis::TrackItemTracker::ReportAnalysisComplete");
    if (inJobID.IsNull() || inJobID != mCurrentJobID)
        return false;
    SetCompletionAmount(kAnalysisDone);
    // The job is done: a late report carrying its ID must find nothing to revive.
    mCurrentJob.reset();
    mCurrentJobID = Guid();
    // Saves the hash taken when the job was created, not a fresh one. If the item has changed
    // since, the next RestartAnalysis sees a difference and analyzes again.
    SaveStateHash(BE::UpgradeValidator{}, mStoredStateHash);
    SetBackgroundProgressState(kProgressStateAnalyzed);
    return true;
}

// Force skips both the hash comparison and ShouldAnalyze, but offline media still prevents a job.
void TrackItemTracker::RestartAnalysis(bool inForce)
{
    std::shared_ptr<AnalysisJob> previousJob;
    std::shared_ptr<AnalysisJob> newJob;
    {
        ReadTogether locks(mTrackerMutex, "ML::BackgroundAnalysis::TrackItemTracker::RestartAnalysis");
        previousJob = mCurrentJob;
        Guid hash;
        MakeStateHash(hash, locks.Backend());
        if (hash == mStoredStateHash && !inForce)
        {
            // An equal hash with a job present means that job is already working on this very
            // state, so it is left running. Without a job, the result is there already.
            if (!mCurrentJob)
            {
                SetBackgroundProgressState(kProgressStateAnalyzed);
                SetCompletionAmount(kAnalysisDone);
            }
            return;
        }

        float amount = kAnalysisDone;
        uint8_t state = kProgressStateNone;
        // Not wanted, or offline media: nothing to run, and the row shows full.
        if ((inForce || ShouldAnalyze(locks.Backend(), locks.Mutex())) && IsMediaOnline(locks.Backend()))
        {
            newJob = CreateAnalysisJob(mCurrentJobID, locks.Backend());
            mCurrentJob = newJob;
            // Kept in memory until ReportAnalysisComplete saves it. Meanwhile, a second unforced
            // call for the same state finds it equal and does not start the work again.
            mStoredStateHash = hash;
            amount = 0.0f;
            state = kProgressStateAnalyzing;
        }
        SetCompletionAmount(amount);
        SetBackgroundProgressState(state);
    }

    // Start and Cancel run after the locks above are released; previousJob and newJob keep both
    // jobs alive until then.
    if (newJob)
    {
        newJob->Start();
        if (previousJob)
            previousJob->Cancel();
    }
}

// The two unnamed parameters are proof that the caller holds both locks: the switch flag needs the
// tracker lock, the project reads need the backend lock.
bool TrackItemTracker::ShouldAnalyze(const ReadLockHolder&, const TrackerLockHolder&)
{
    if (mComponentSwitchedOff)
        return false;
    InterfaceRef<BE::ISequence> sequence = mTrackItem->GetSequence();
    if (!sequence)
        return false;
    InterfaceRef<BE::INode> node(sequence);
    // Temporary sequences are not analyzed. A sequence that does not answer INode counts as not
    // temporary.
    return !(node && node->IsTemporary());
}

// The order and width of what is fed are part of the hash; a change makes stored hashes mismatch
// and items run again. The item's start in the sequence is not fed.
void TrackItemTracker::GenerateStateHash(zumcore::utility::Murmur3MixerState& ioState, const ReadLockHolder&)
{
    UpdateHashState(ioState, kGenerateStateHashTag, sizeof(kGenerateStateHashTag));

    // With a transform that doubles times, a 10 second item feeds 0, 20 and 10. Without a
    // transform it feeds 0, 10 and 10, followed by a null identifier.
    zummediatypes::TickTime start{};
    zummediatypes::TickTime duration = mTrackItem->GetDuration();
    const zummediatypes::TickTime untransformedDuration = mTrackItem->GetDuration();
    Guid transformIdentity;
    if (InterfaceRef<BE::IClip> clip = BE::TrackItemUtils::GetClip(mTrackItem))
    {
        if (InterfaceRef<MF::ITimeTransform> transform = clip->GetTimeTransform())
        {
            start = transform->Forward(start);
            duration = transform->Forward(duration);
            // A transform that offers no identity leaves the identifier null, and then only its
            // effect on the start and duration tells it apart.
            if (InterfaceRef<MF::IHashableTimeTransform> hashable{transform})
                transformIdentity = hashable->GetIdentity();
        }
    }
    FeedDouble(ioState, ToSeconds(start));
    FeedDouble(ioState, ToSeconds(duration));
    FeedDouble(ioState, ToSeconds(untransformedDuration));
    // The identifier's memory image, as it is stored.
    uint8_t identityBytes[sizeof(Guid)];
    std::memcpy(identityBytes, &transformIdentity, sizeof(identityBytes));
    UpdateHashState(ioState, identityBytes, sizeof(identityBytes));
}

// Feeds its own tag first, then whatever GenerateStateHash adds to the same state.
void TrackItemTracker::MakeStateHash(Guid& outHash, const ReadLockHolder& inReadLock)
{
    zumcore::utility::Murmur3MixerState state;
    UpdateHashState(state, kMakeStateHashTag, sizeof(kMakeStateHashTag) - 1);
    GenerateStateHash(state, inReadLock);
    outHash = Guid();
    GetHashResult(state, outHash);
}

void TrackItemTracker::SetCompletionAmount(float inAmount)
{
    // Callers such as RestartAnalysis hold this mutex already.
    zumcore::threads::ScopedLock lock(mTrackerMutex, "ML::BackgroundAnalysis::TrackItemTracker::SetCompletionAmount");
    constexpr float kEpsilon = std::numeric_limits<float>::epsilon();
    const float difference = std::fabs(mCompletionAmount - inAmount);
    // The difference must exceed epsilon both absolutely and relative to the larger amount. Going
    // from 0.25 to 0.5 passes; reporting 0.5 again gives 0, so the row is not updated.
    if (difference > kEpsilon && difference >= kEpsilon * std::max(std::fabs(mCompletionAmount), std::fabs(inAmount)))
    {
        mCompletionAmount = inAmount;
        UpdateProgressItem();
    }
}

// A caller that holds the tracker lock must hold the backend lock too, as those of
// SetCompletionAmount do. Otherwise the second block would wait for the backend while keeping the
// tracker locked.
void TrackItemTracker::UpdateProgressItem()
{
    std::shared_ptr<zumappsupport::utility::ProgressItem> item;
    float amount = 0.0f;
    {
        zumcore::threads::ScopedLock lock(mTrackerMutex,
                                          "ML::BackgroundAnalysis::TrackItemTracker::UpdateProgressItem");
        // The copied shared_ptr keeps the row alive even if the removal callback resets
        // mProgressItem in the meantime.
        item = mProgressItem;
        amount = mCompletionAmount;
    }
    if (!item)
        return;
    bool analyze = false;
    {
        ReadTogether locks(mTrackerMutex, "ML::BackgroundAnalysis::TrackItemTracker::UpdateProgressItem");
        analyze = ShouldAnalyze(locks.Backend(), locks.Mutex());
    }
    // When analysis is not wanted the real amount is ignored: the row shows 1 of 1 with the
    // disabled text.
    if (analyze)
        item->SetProgress(amount, kAnalysisDone, {}, {});
    else
        item->SetProgress(kAnalysisDone, kAnalysisDone, TrackingDisabledText(), {});
}

void TrackItemTracker::SetBackgroundProgressState(uint8_t inState)
{
    // Empty once the effect instance is gone, since only a weak reference is held; the state then
    // has nowhere to go.
    InterfaceRef<FXVideoFilter> filter{mEffectInstance};
    if (!filter)
        return;
    FXEffectReference& effectRef = filter->GetEffectReference();
    // The parameter UI is marked for an update only if the call reports true, which spares it
    // repeated progress reports.
    if (effectRef.SetBackgroundProgressState(inState))
        effectRef.SetUpdateParamsUIPending();
}

// Returns whether there was a job to cancel. StopAnalysis uses this to decide if the effect's
// state needs changing.
bool TrackItemTracker::ClearAnalysisJob()
{
    zumcore::threads::ScopedLock lock(mTrackerMutex, "ML::BackgroundAnalysis::TrackItemTracker::ClearAnalysisJob");
    // Cleared before the cancellation, so reports the job still sends are refused.
    mCurrentJobID = Guid();
    std::shared_ptr<AnalysisJob> job;
    // The member is empty before Cancel runs, so a nested call finds no job and does not cancel
    // twice.
    job.swap(mCurrentJob);
    if (!job)
        return false;
    job->Cancel();
    job.reset();
    return true;
}

void TrackItemTracker::StopAnalysis()
{
    ReadTogether locks(mTrackerMutex, "ML::BackgroundAnalysis::TrackItemTracker::StopAnalysis");
    // Drops the hash of an unfinished job. Say A is saved and a job for B is stopped: with B left
    // in place, the next RestartAnalysis would find it equal and show the item as analyzed. Back
    // at A, it differs and runs.
    mStoredStateHash = LoadStateHash();
    if (ClearAnalysisJob())
    {
        // Pending if the item would still be analyzed; none if, for example, the effect has just
        // been switched off.
        const bool analyze = ShouldAnalyze(locks.Backend(), locks.Mutex());
        SetBackgroundProgressState(analyze ? kProgressStatePending : kProgressStateNone);
    }
    SetCompletionAmount(kAnalysisDone);
}

// Both callers have stopped the analysis first and touch no member afterwards.
void TrackItemTracker::RemoveFromTrackerManager()
{
    if (auto manager = GetTrackerManager())
        manager->RemoveAnalyzerForTrackItem(mTrackItem, mComponent);
}

// Missing parts do not prevent a row: an item that is not a clip leaves the clip name empty, and
// one without a sequence leaves the sequence name and times empty. Only a missing category gives
// null.
std::shared_ptr<zumappsupport::utility::ProgressItem>
TrackItemTracker::CreateProgressItem(const std::shared_ptr<zumappsupport::utility::ProgressCategory>& inCategory,
                                     const InterfaceRef<BE::ITrackItem>& inTrackItem, const ReadLockHolder&)
{
    WideString sequenceName;
    WideString clipName;
    WideString startText;
    WideString endText;
    if (InterfaceRef<BE::IClipTrackItem> clipItem{inTrackItem})
    {
        if (InterfaceRef<BE::IChildClip> childClip = clipItem->GetChildClip())
            clipName = BE::ChildClipUtils::GetName(childClip);
    }
    if (inTrackItem)
    {
        const zummediatypes::TickTime start = inTrackItem->GetStart();
        const zummediatypes::TickTime end = inTrackItem->GetEnd();
        if (InterfaceRef<BE::ISequence> sequence = inTrackItem->GetSequence())
        {
            sequenceName = sequence->GetName();
            const zummediatypes::TimeDisplay display(kProgressTimeDisplay);
            startText = zummediatypes::TimeToTimecode(start, sequence->GetFrameRate(), display, kProgressTimecodeFlags);
            endText = zummediatypes::TimeToTimecode(end, sequence->GetFrameRate(), display, kProgressTimecodeFlags);
        }
    }
    if (!inCategory)
        return nullptr;
    const std::u16string name = zumcore::config::Localizer::Get(
        kProgressItemNameKey, {View(sequenceName), View(clipName), View(startText), View(endText)});
    return inCategory->CreateProgressItem(WideString(name.begin(), name.end()));
}

void TrackItemTracker::OnComponentChainStructureChanged(
    const InterfaceRef<BE::IComponentChain>&,
    const std::vector<BE::ComponentChainStructureChangedMessage::Change>& inChanges)
{
    for (const auto& change : inChanges)
    {
        if (change.mKind != BE::kComponentChainChange_Removed || !change.mComponent)
            continue;
        // The same effect can sit in a chain more than once under one match name, so the object
        // itself is compared as well.
        if (change.mComponent->GetMatchName() != mMatchName || change.mComponent.GetObject() != mComponent.GetObject())
            continue;
        StopAnalysis();
        RemoveFromTrackerManager();
        // The tracked component is gone, so the remaining changes no longer matter.
        return;
    }
}

void TrackItemTracker::OnComponentParamsChanged(const InterfaceRef<BE::IComponent>& inComponent,
                                                const BE::ComponentParamList& inParams)
{
    if (!inComponent || inComponent->GetMatchName() != mMatchName)
        return;
    // UpdateStateFromComponentParams decides whether to restart and, through this flag, whether to
    // do so despite an equal hash. GenerateStateHash as written above feeds no parameter values,
    // so a change that leaves the timing alone needs the flag.
    bool force = false;
    if (UpdateStateFromComponentParams(inParams, force))
        RestartAnalysis(force);
}

void TrackItemTracker::OnComponentChanged(const InterfaceRef<BE::IComponent>& inComponent)
{
    if (!inComponent)
        return;
    zumcore::utility::ImmutableString matchName;
    bool off = false;
    {
        // The component is read under the backend lock alone and the flag changed under the
        // tracker lock alone. The stop or restart follows after both are released, as each takes
        // the two locks together itself.
        BE::ScopedReadLock readLock("ML::BackgroundAnalysis::TrackItemTracker::OnComponentChanged");
        matchName = inComponent->GetMatchName();
        off = IsSwitchedOff(inComponent);
    }
    if (matchName != mMatchName)
        return;
    // Set only on a change from off to on. Other changes to a component that was already on
    // restart nothing.
    bool switchedOnAgain = false;
    {
        zumcore::threads::ScopedLock lock(mTrackerMutex,
                                          "ML::BackgroundAnalysis::TrackItemTracker::OnComponentChanged");
        if (off)
            mComponentSwitchedOff = true;
        else if (mComponentSwitchedOff)
        {
            mComponentSwitchedOff = false;
            switchedOnAgain = true;
        }
    }
    if (off)
        StopAnalysis();
    else if (switchedOnAgain)
        RestartAnalysis(false);
}

void TrackItemTracker::OnTrackItemRemoved(const InterfaceRef<BE::ITrack>&,
                                          const InterfaceRef<BE::ITrackItem>& inTrackItem)
{
    // The track's station also announces the removal of its other items.
    if (inTrackItem.GetObject() != mTrackItem.GetObject())
        return;
    StopAnalysis();
    RemoveFromTrackerManager();
}

bool TrackItemTracker::IsMediaOnline(const ReadLockHolder&)
{
    return BE::TrackItemUtils::IsMediaOnline(mTrackItem, true);
}

// The component must answer INotification, as the result is used untested; StartTracking calls
// this only after checking that.
void TrackItemTracker::RegisterListeners()
{
    InterfaceRef<BE::INotification> notification{mComponent};
    const std::weak_ptr<zumcore::messaging::Listener> self = std::shared_ptr<TrackItemTracker>(shared_from_this());
    zumcore::messaging::AddListener(notification->GetStationName().ToString(), self);
}

// Empty for an index past the end: with 3 parameters, index 2 gives the last one and index 3 gives
// nothing. The component itself must not be null.
InterfaceRef<BE::IComponentParam>
TrackItemTracker::GetComponentParamAtIndex(const InterfaceRef<BE::IComponent>& inComponent, size_t inIndex)
{
    if (inComponent->GetParamCount() > inIndex)
        return inComponent->GetParam(inIndex);
    return nullptr;
}

} // namespace ML::BackgroundAnalysis
