/*
 * Keeps the encoder and decoder results of one track item in step with a private copy of its
 * sequence. Starting finds the component that hosts the effect, then builds the copy; requests
 * read the copy together with its cached encodings and hand back results with the item they were
 * made from, which are refused once that item has been replaced. Component and chain notifications
 * lead to OnEncoderInputChanged, which rebuilds the copy and empties the encoder cache. The
 * tracker mutex guards the copy, the tracked component and the listened set, and is taken after
 * the project lock where both are held.
 */
#include "Src/BackgroundAnalysis/PersonSelection/PersonSelectionTrackItemTracker.h"

#include "Platform/Core/Localizer.h"
#include "Platform/Core/Messaging.h"
#include "Platform/Project/Notification.h"
#include "Platform/Project/ProjectEditing.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Src/BackgroundAnalysis/TrackerManager.h"
#include "Src/Effect/FXVideoFilter.h"

namespace ML::PersonSelection {

namespace {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;
using zummediatypes::TickTime;

// The name the tracker's progress row would carry; it shows none, since it runs no analysis.

// The tracker lock's sites.
constexpr const char* kStoreCopySite = "ML::PersonSelection::PersonSelectionTrackItemTracker::StorePrivateCopy";
constexpr const char* kReadCopySite = "ML::PersonSelection::PersonSelectionTrackItemTracker::GetPrivateClipTrackItem";
constexpr const char* kFindStampsSite = "ML::PersonSelection::PersonSelectionTrackItemTracker::FindEncoderStamps";
constexpr const char* kInsertStampsSite =
    "ML::PersonSelection::PersonSelectionTrackItemTracker::InsertEncoderStampsFrom";
constexpr const char* kInsertDecoderSite =
    "ML::PersonSelection::PersonSelectionTrackItemTracker::InsertDecoderStampFrom";
// Shared by GetTrackedComponent and FindPersonSelectionComponent, the reader and the writer of the
// tracked component.
constexpr const char* kTrackedSite = "ML::PersonSelection::PersonSelectionTrackItemTracker::GetTrackedComponent";
constexpr const char* kRestartSite = "ML::PersonSelection::PersonSelectionTrackItemTracker::RestartAnalysis";
constexpr const char* kListenedSite = "ML::PersonSelection::PersonSelectionTrackItemTracker::ListenedComponents";

InterfaceRef<UnknownBase> AsUnknown(const InterfaceRef<FXVideoFilter>& inInstance)
{
    return InterfaceRef<UnknownBase>(inInstance);
}

/// The station of a component; empty when it has none.
std::string StationOf(const InterfaceRef<BE::IComponent>& inComponent)
{
    InterfaceRef<BE::INotification> notification(inComponent);
    return notification ? notification->GetStationName().ToString() : std::string();
}

/// The position of inComponent in inChain; -1 when it is not in it.
int64_t IndexInChain(const InterfaceRef<BE::IComponentChain>& inChain, const InterfaceRef<BE::IComponent>& inComponent)
{
    // Components are compared by object address. The result is signed so that -1 can mean "not
    // found", and callers build on that: RegisterListeners adds 1 to it to get its starting
    // position.
    if (!inChain || !inComponent)
        return -1;
    for (size_t i = 0, count = inChain->GetComponentCount(); i < count; ++i)
    {
        if (inChain->GetComponent(i).GetObject() == inComponent.GetObject())
            return int64_t(i);
    }
    return -1;
}

} // namespace

// Nothing is looked up or copied here. mTrackedComponent and the private copy stay empty until
// StartTracking, and listening has to wait as well, because shared_from_this needs a tracker
// already owned by a shared_ptr.
PersonSelectionTrackItemTracker::PersonSelectionTrackItemTracker(InterfaceRef<BE::ITrackItem> inTrackItem,
                                                                 const InterfaceRef<FXVideoFilter>& inEffectInstance,
                                                                 InterfaceRef<BE::IComponent> inComponent)
    : TrackItemTracker(std::move(inTrackItem), AsUnknown(inEffectInstance), std::move(inComponent),
                       kMatchnameSubjectSelectMask, zumcore::config::Localizer::GetWide(kSubjectSelectMaskLocID)),
      mEncoderCache(EncoderStampCache::Create(kStampMaxAgeSeconds, kStampCheckIntervalSeconds, kStampMinimumKept, {})),
      mDecoderCache(DecoderStampCache::Create(kStampMaxAgeSeconds, kStampCheckIntervalSeconds, kStampMinimumKept, {}))
{}

PersonSelectionTrackItemTracker::~PersonSelectionTrackItemTracker()
{
    // Empties the cache itself instead of just letting go of it, so another holder of the shared
    // cache does not keep the encodings alive.
    mEncoderCache->Clear();
}

bool PersonSelectionTrackItemTracker::StartTracking()
{
    // The component has to be known before the copy is built, since UpdatePrivateSequence trims
    // the chain at its position. When the base class does not start, no copy is made. An exception
    // from the rebuild passes on to the caller.
    FindPersonSelectionComponent();
    const bool started = TrackItemTracker::StartTracking();
    if (started)
        UpdatePrivateSequence();
    return started;
}

void PersonSelectionTrackItemTracker::Refresh() {}

std::shared_ptr<BackgroundAnalysis::AnalysisJob>
PersonSelectionTrackItemTracker::CreateAnalysisJob(zumcore::utility::Guid& ioJobID, const ReadLockHolder& inReadLock)
{
    (void)ioJobID;
    (void)inReadLock;
    // The empty job matches a tracker that analyses nothing itself; its results come in through
    // the insert methods.
    return {};
}

bool PersonSelectionTrackItemTracker::UpdateStateFromComponentParams(const BE::ComponentParamList& inParams,
                                                                     bool& ioForce)
{
    (void)inParams;
    (void)ioForce;
    // Parameters never alter a stored analysis state here. Their effect on the encodings is
    // handled by OnComponentParamsChanged.
    return false;
}

void PersonSelectionTrackItemTracker::RestartAnalysis(bool inForce)
{
    (void)inForce;
    // InsertEncoderStampsFrom checks and inserts under the same lock, so this clear falls before
    // or after a whole batch, never in the middle of one.
    zumcore::threads::ScopedLock lock(mTrackerMutex, kRestartSite);
    mEncoderCache->Clear();
}

void PersonSelectionTrackItemTracker::SaveStateHash(const BE::UpgradeValidator& inValidator,
                                                    const zumcore::utility::Guid& inHash)
{
    (void)inValidator;
    (void)inHash;
}

bool PersonSelectionTrackItemTracker::FindEncoderStamp(TickTime inTime, EncoderStampRef& outStamp)
{
    return mEncoderCache->Find(inTime, outStamp);
}

bool PersonSelectionTrackItemTracker::InsertEncoderStamp(TickTime inTime, EncoderStampRef inStamp)
{
    return mEncoderCache->Insert(inTime, std::move(inStamp));
}

bool PersonSelectionTrackItemTracker::FindDecoderStamp(TickTime inTime, DecoderStampRef& outStamp)
{
    return mDecoderCache->Find(inTime, outStamp);
}

void PersonSelectionTrackItemTracker::InsertDecoderStamp(TickTime inTime, DecoderStampRef inStamp)
{
    // Unlike InsertEncoderStamp, which keeps the entry already there, a newer selection for the
    // same time wins.
    mDecoderCache->InsertOrOverwrite(inTime, std::move(inStamp));
}

InterfaceRef<BE::IClipTrackItem> PersonSelectionTrackItemTracker::GetPrivateClipTrackItem()
{
    zumcore::threads::ScopedLock lock(mTrackerMutex, kReadCopySite);
    return mPrivateClipTrackItem;
}

PersonSelectionTrackItemTracker::PrivateFootage
PersonSelectionTrackItemTracker::FindEncoderStamps(const std::vector<TickTime>& inTimes,
                                                   std::vector<EncoderStampRef>& outStamps)
{
    zumcore::threads::ScopedLock lock(mTrackerMutex, kFindStampsSite);
    // outStamps ends up as long as inTimes and in the same order, whatever it held before. A time
    // without an encoding stays null at its index: with three times and only the second cached,
    // the result is null, stamp, null.
    outStamps.assign(inTimes.size(), nullptr);
    for (size_t i = 0; i < inTimes.size(); ++i)
        mEncoderCache->Find(inTimes[i], outStamps[i]);
    PrivateFootage footage{mPrivateClipTrackItem, InterfaceRef<BE::IVideoSegments>(mPrivateClipTrackItem)};
    // The sequence stands in for an item that does not offer video segments itself. Without an
    // item the footage stays empty, even if a sequence is stored, so a caller never gets pictures
    // without the item they belong to.
    if (!footage.mFootage && mPrivateClipTrackItem)
        footage.mFootage = InterfaceRef<BE::IVideoSegments>(mPrivateSequence);
    return footage;
}

bool PersonSelectionTrackItemTracker::InsertEncoderStampsFrom(const InterfaceRef<BE::IClipTrackItem>& inSource,
                                                              const EncoderResults& inStamps)
{
    zumcore::threads::ScopedLock lock(mTrackerMutex, kInsertStampsSite);
    // The item's address tells which copy the encodings came from. A rebuild that stored another
    // item in the meantime makes the whole batch stale, and it is refused before anything is
    // inserted.
    if (inSource.GetObject() != mPrivateClipTrackItem.GetObject())
        return false;
    // A time that was cached meanwhile keeps its first stamp; the batch still counts as accepted
    // and the result is true.
    for (const auto& [time, stamp] : inStamps)
        mEncoderCache->Insert(time, stamp);
    return true;
}

bool PersonSelectionTrackItemTracker::InsertDecoderStampFrom(const InterfaceRef<BE::IClipTrackItem>& inSource,
                                                             TickTime inTime, DecoderStampRef inStamp)
{
    // Check and insert share one hold of the lock, otherwise a rebuild could slip in between and a
    // selection made from the old copy would be cached after it.
    zumcore::threads::ScopedLock lock(mTrackerMutex, kInsertDecoderSite);
    if (inSource.GetObject() != mPrivateClipTrackItem.GetObject())
        return false;
    mDecoderCache->InsertOrOverwrite(inTime, std::move(inStamp));
    return true;
}

void PersonSelectionTrackItemTracker::StorePrivateCopy(InterfaceRef<BE::ISequence> inSequence,
                                                       const InterfaceRef<BE::IClipTrackItem>* inItem)
{
    zumcore::threads::ScopedLock lock(mTrackerMutex, kStoreCopySite);
    mPrivateSequence = std::move(inSequence);
    // A null inItem, passed when the rebuild found no item, replaces only the sequence. A
    // different item replaces the old one and clears the encodings in the same hold, so
    // FindEncoderStamps cannot return the new item with encodings of the old.
    if (inItem && inItem->GetObject() != mPrivateClipTrackItem.GetObject())
    {
        mPrivateClipTrackItem = *inItem;
        mEncoderCache->Clear();
    }
}

void PersonSelectionTrackItemTracker::OnEncoderInputChanged()
{
    try
    {
        UpdatePrivateSequence();
    }
    catch (...)
    {
        // The input changed even when the copy could not follow: what was encoded before must go all the same.
        RestartAnalysis(false);
        throw;
    }
    // StorePrivateCopy clears only when it gets a new item. This second clear also covers a
    // rebuild that returned early because nothing was cloned.
    RestartAnalysis(false);
}

InterfaceRef<BE::IComponent> PersonSelectionTrackItemTracker::GetTrackedComponent()
{
    zumcore::threads::ScopedLock lock(mTrackerMutex, kTrackedSite);
    return mTrackedComponent;
}

bool PersonSelectionTrackItemTracker::IsOwnComponent(const InterfaceRef<BE::IComponent>& inComponent)
{
    // Without this check an empty reference would match a tracked component that has not been
    // found yet.
    if (!inComponent)
        return false;
    // The two can differ: mComponent is the one handed to the constructor, while the tracked one
    // is looked up in the chain again by FindPersonSelectionComponent.
    return inComponent.GetObject() == mComponent.GetObject() ||
           inComponent.GetObject() == GetTrackedComponent().GetObject();
}

bool PersonSelectionTrackItemTracker::ComponentHostsEffect(const InterfaceRef<BE::IComponent>& inComponent)
{
    BE::ScopedReadLock readLock("ML::PersonSelection::PersonSelectionTrackItemTracker::ComponentHostsEffect");
    // Locking gives an empty pointer once the effect instance is gone, and then no component
    // counts as its host.
    const std::shared_ptr<UnknownBase> instance = mEffectInstance.lock();
    // A component has one filter; the reference throws the null-reference error for an empty component.
    const InterfaceRef<BE::IVideoFilter> filter = inComponent->GetVideoFilter();
    return instance && filter && filter.GetObject() == instance.get();
}

// The walk runs under the read lock, which ComponentHostsEffect takes again inside it. The result
// is stored only after that lock is released.
void PersonSelectionTrackItemTracker::FindPersonSelectionComponent()
{
    InterfaceRef<BE::IComponent> found;
    {
        BE::ScopedReadLock readLock(
            "ML::PersonSelection::PersonSelectionTrackItemTracker::FindPersonSelectionComponent");
        const InterfaceRef<BE::IComponentOwner> owner(mTrackItem);
        const InterfaceRef<BE::IComponentChain> chain = owner ? owner->GetComponentChain() : nullptr;
        for (size_t i = 0, count = chain ? chain->GetComponentCount() : 0; i < count && !found; ++i)
        {
            InterfaceRef<BE::IComponent> component = chain->GetComponent(i);
            if (component && ComponentHostsEffect(component))
                found = std::move(component);
        }
    }
    if (found)
    {
        zumcore::threads::ScopedLock lock(mTrackerMutex, kTrackedSite);
        mTrackedComponent = std::move(found);
    }
}

bool PersonSelectionTrackItemTracker::ListenTo(const InterfaceRef<BE::IComponent>& inComponent)
{
    // A component without a station cannot send notifications, so it is never put in the listened
    // set and does not count as a change.
    const std::string station = StationOf(inComponent);
    if (station.empty())
        return false;
    {
        // The start on a render thread and the chain handler on the message thread both change the set.
        zumcore::threads::ScopedLock lock(mTrackerMutex, kListenedSite);
        // The set admits a component once, so it is registered at its station once even when the
        // start and a chain change both report it. The lock is released before the messaging call
        // below.
        if (!mListenedComponents.insert(inComponent).second)
            return false;
    }
    // The listener is held weakly, so being registered does not keep the tracker alive.
    zumcore::messaging::AddListener(station,
                                    std::weak_ptr<zumcore::messaging::Listener>(
                                        std::static_pointer_cast<PersonSelectionTrackItemTracker>(shared_from_this())));
    return true;
}

bool PersonSelectionTrackItemTracker::StopListeningTo(const InterfaceRef<BE::IComponent>& inComponent)
{
    {
        zumcore::threads::ScopedLock lock(mTrackerMutex, kListenedSite);
        // Only a component that ListenTo accepted gets past this point, so there is one removal
        // for each registration.
        if (mListenedComponents.erase(inComponent) == 0)
            return false;
    }
    zumcore::messaging::RemoveListener(
        StationOf(inComponent), std::weak_ptr<zumcore::messaging::Listener>(
                                    std::static_pointer_cast<PersonSelectionTrackItemTracker>(shared_from_this())));
    return true;
}

void PersonSelectionTrackItemTracker::RegisterListeners()
{
    std::vector<InterfaceRef<BE::IComponent>> after;
    {
        BE::ScopedReadLock readLock("ML::PersonSelection::PersonSelectionTrackItemTracker::RegisterListeners");
        const InterfaceRef<BE::IComponentChain> chain = BE::TrackItemUtils::GetComponentChain(mTrackItem);
        const int64_t tracked = IndexInChain(chain, GetTrackedComponent());
        // With the tracked component at 2 in a chain of 5, those at 3 and 4 are listened to. If it
        // is not in the chain, its index is -1 and the loop starts at 0, taking the whole chain.
        // The components are collected first and registered after the read lock is released.
        for (size_t i = size_t(tracked + 1), count = chain ? chain->GetComponentCount() : 0; i < count; ++i)
            after.push_back(chain->GetComponent(i));
    }
    for (const InterfaceRef<BE::IComponent>& component : after)
        ListenTo(component);
}

// Removals are handled first, then additions, and the copy is rebuilt at most once for the whole
// message. The base class is told on both ways out.
void PersonSelectionTrackItemTracker::OnComponentChainStructureChanged(
    const InterfaceRef<BE::IComponentChain>& inChain,
    const std::vector<BE::ComponentChainStructureChangedMessage::Change>& inChanges)
{
    bool changed = false;
    for (const BE::ComponentChainStructureChangedMessage::Change& change : inChanges)
    {
        if (!change.mComponent)
            continue;
        // The effect's own component gone, or no longer holding the effect, ends the tracker whatever the
        // effect is called.
        if (IsOwnComponent(change.mComponent) &&
            (change.mKind == BE::kComponentChainChange_Removed || !ComponentHostsEffect(change.mComponent)))
        {
            // The manager is given mComponent, the component this tracker was made for, even when
            // the change concerns the tracked one. The remaining changes are not examined here,
            // since the tracker is on its way out.
            if (const std::shared_ptr<BackgroundAnalysis::TrackerManager> manager =
                    BackgroundAnalysis::GetTrackerManager())
                manager->RemoveAnalyzerForTrackItem(mTrackItem, mComponent);
            TrackItemTracker::OnComponentChainStructureChanged(inChain, inChanges);
            return;
        }
        if (change.mComponent->GetMatchName() == mMatchName || IsOwnComponent(change.mComponent))
            continue;
        // StopListeningTo answers false for a component that was not listened to, so removing an
        // effect outside the listened part causes no rebuild.
        if (change.mKind == BE::kComponentChainChange_Removed && StopListeningTo(change.mComponent))
            changed = true;
    }

    std::vector<InterfaceRef<BE::IComponent>> added;
    {
        BE::ScopedReadLock readLock(
            "ML::PersonSelection::PersonSelectionTrackItemTracker::OnComponentChainStructureChanged");
        const InterfaceRef<BE::IComponentChain> chain = BE::TrackItemUtils::GetComponentChain(mTrackItem);
        const int64_t tracked = IndexInChain(chain, GetTrackedComponent());
        for (const BE::ComponentChainStructureChangedMessage::Change& change : inChanges)
        {
            // Positions are read from the chain as it is now. An addition counts only behind the
            // tracked component: with that at 2, one at 3 is taken and one at 1 is not. A change
            // without a component has index -1 and drops out as well.
            if (change.mKind == BE::kComponentChainChange_Added && IndexInChain(chain, change.mComponent) > tracked &&
                tracked >= 0)
                added.push_back(change.mComponent);
        }
    }
    // ListenTo stands first in the expression so that it runs for every added component; the other
    // way round, the first success would skip the rest.
    for (const InterfaceRef<BE::IComponent>& component : added)
        changed = ListenTo(component) || changed;

    if (changed)
    {
        // The component is looked up again before the rebuild, because the trim depends on which
        // component is tracked and where it now sits.
        FindPersonSelectionComponent();
        OnEncoderInputChanged();
    }
    TrackItemTracker::OnComponentChainStructureChanged(inChain, inChanges);
}

void PersonSelectionTrackItemTracker::OnComponentParamsChanged(const InterfaceRef<BE::IComponent>& inComponent,
                                                               const BE::ComponentParamList& inParams)
{
    (void)inComponent;
    (void)inParams;
    // Which component or parameter changed does not matter: any notification that arrives here
    // costs a full rebuild of the copy and all cached encodings.
    OnEncoderInputChanged();
}

void PersonSelectionTrackItemTracker::OnComponentChanged(const InterfaceRef<BE::IComponent>& inComponent)
{
    (void)inComponent;
    OnEncoderInputChanged();
}

} // namespace ML::PersonSelection
