/*
 * Keeps trackers in nested maps, from project or project-less sequence to track item to component,
 * and holds the single manager that owns those maps. AddTracker, GetTracker and
 * RemoveAnalyzerForTrackItem first work out where the track item belongs, then search under
 * mManagerMutex. Messages arrive in Listen, which drops trackers when a project closes or a track
 * item leaves it, while a delayed task sweeps out trackers whose sequence is gone. Bulk removals
 * move entries into a local first, so the maps' references are let go after the mutex is released.
 * Start needs a manager already owned by a shared_ptr, because it subscribes through
 * weak_from_this.
 */
#include "Src/BackgroundAnalysis/TrackerManager.h"

#include "Platform/Core/Executors.h"
#include "Platform/Core/Messaging.h"
#include "Platform/Core/QueueOnlyOnce.h"
#include "Platform/Project/Notification.h"
#include "Platform/Project/ProjectUtils.h"
#include "Src/BackgroundAnalysis/LockTogether.h"
#include "Src/BackgroundAnalysis/TrackItemTracker.h"

#include <vector>

namespace ML::BackgroundAnalysis {

using zumcore::classref::InterfaceRef;

namespace {

/// How long the clean-up of trackers without a project waits after a request, so that a burst of requests
/// makes one run.
constexpr uint32_t kProxyCleanUpDelayMilliseconds = 20000;

struct Singleton
{
    zumcore::threads::RecursiveMutex mMutex;
    std::shared_ptr<TrackerManager> mManager;
    // Never cleared once set: an empty mManager with mMade true means released, with mMade false
    // it means not made yet.
    bool mMade = false;
};

// The function-local static is built on the first call, and C++ makes that construction
// thread-safe, so the mutex exists before anyone locks it.
Singleton& TheSingleton()
{
    static Singleton sSingleton;
    return sSingleton;
}

/// Where a track item's trackers are kept: its sequence, and the project that holds the sequence.
struct Placement
{
    InterfaceRef<BE::ISequence> mSequence;
    InterfaceRef<BE::IProject> mProject;
};

// The read lock covers just the GetSequence call. Callers run this before they take mManagerMutex,
// so they do not wait for the project's read lock while holding that mutex. A null track item
// gives a null sequence.
Placement PlacementOf(const InterfaceRef<BE::ITrackItem>& inTrackItem)
{
    Placement placement;
    {
        BE::ScopedReadLock readLock("ML::BackgroundAnalysis::TrackerManager::PlacementOf");
        if (inTrackItem)
            placement.mSequence = inTrackItem->GetSequence();
    }
    placement.mProject = BE::GetContainingProxyProject(placement.mSequence);
    return placement;
}

// Unlike operator[], this does not insert, so a failed lookup leaves the map as it was. The
// pointer stays valid until that entry is erased, even when other entries are added.
template <class Map>
typename Map::mapped_type* Find(Map& inMap, const typename Map::key_type& inKey)
{
    auto found = inMap.find(inKey);
    return found == inMap.end() ? nullptr : &found->second;
}

} // namespace

// Creates a manager only while mMade is false. A late caller, such as the delayed clean-up,
// therefore gets null after a release instead of bringing a manager back, and callers must test
// the result.
std::shared_ptr<TrackerManager> GetTrackerManager()
{
    Singleton& singleton = TheSingleton();
    zumcore::threads::ScopedLock lock(singleton.mMutex, "ML::BackgroundAnalysis::GetTrackerManager");
    if (!singleton.mMade)
    {
        singleton.mMade = true;
        singleton.mManager = std::make_shared<TrackerManager>();
    }
    return singleton.mManager;
}

// Decides by the pointer alone, so it also works after a release. Setting mMade keeps
// GetTrackerManager from making another manager once this one is released.
std::shared_ptr<TrackerManager> GetOrCreateTrackerManager()
{
    Singleton& singleton = TheSingleton();
    zumcore::threads::ScopedLock lock(singleton.mMutex, "ML::BackgroundAnalysis::GetOrCreateTrackerManager");
    singleton.mMade = true;
    if (!singleton.mManager)
        singleton.mManager = std::make_shared<TrackerManager>();
    return singleton.mManager;
}

void ReleaseTrackerManager()
{
    std::shared_ptr<TrackerManager> released;
    Singleton& singleton = TheSingleton();
    {
        zumcore::threads::ScopedLock lock(singleton.mMutex, "ML::BackgroundAnalysis::Shutdown");
        released = std::move(singleton.mManager);
        singleton.mManager.reset();
    }
    // The manager and its remaining trackers go outside the singleton's lock.
}

TrackerManager::TrackerManager() = default;

TrackerManager::~TrackerManager() = default;

void TrackerManager::Listen(const zumcore::messaging::Message& inMessage)
{
    if (auto* closed = zumcore::messaging::MessageCast<BE::ProjectClosedMessage>(inMessage))
        OnProjectClosed(closed->GetProject());
    else if (auto* changed = zumcore::messaging::MessageCast<BE::ProjectStructureChangedMessage>(inMessage))
        OnProjectStructureChanged(*changed);
}

void TrackerManager::Start()
{
    // Weak, so that neither the station nor the delayed task keeps the manager alive; a task that
    // fires after the manager is gone does nothing.
    const std::weak_ptr<TrackerManager> self = weak_from_this();
    zumcore::messaging::AddListener(BE::kBackendProjectActivationStationID, self);
    auto cleanUp = zumcore::threads::QueueOnlyOnce::Create(
        [self] {
            if (self.lock())
                ClearProxySequenceTrackers();
        },
        zumcore::threads::CreatePreTerminationExecutor(), kProxyCleanUpDelayMilliseconds,
        zumcore::threads::kDefaultPriority);
    zumcore::threads::ScopedLock lock(mManagerMutex, "ML::BackgroundAnalysis::TrackerManager::Start");
    mProxyCleanUp = std::move(cleanUp);
}

// mStopped is set in the same locked section that empties mProjects, so no AddTracker can slip a
// tracker in between the two. The swapped-out trackers are let go when the local map leaves scope,
// after the lock.
void TrackerManager::Stop()
{
    ProjectMap released;
    {
        zumcore::threads::ScopedLock lock(mManagerMutex, "ML::BackgroundAnalysis::TrackerManager::Stop");
        mStopped = true;
        released.swap(mProjects);
    }
}

// For example, adding a tracker for a new pair starts it and returns true; adding a second one for
// the same pair refreshes the first, returns false and drops the second without starting it.
bool TrackerManager::AddTracker(const InterfaceRef<BE::ITrackItem>& inTrackItem,
                                const InterfaceRef<BE::IComponent>& inComponent,
                                std::shared_ptr<TrackItemTracker> inTracker)
{
    const Placement placement = PlacementOf(inTrackItem);
    if (!inComponent || !inTracker)
        return false;

    LockTogether<BE::BackendLockMode::kUpgrade> locks(mManagerMutex,
                                                      "ML::BackgroundAnalysis::TrackerManager::AddTracker");
    if (mStopped)
        return false;

    ComponentMap* components = nullptr;
    if (placement.mProject)
    {
        TrackItemMap* items = Find(mProjects, placement.mProject);
        if (!items)
        {
            // Subscribing is tied to creating the project's entry, so a second tracker in the same
            // project adds no second subscription. Code that erases the entry must unsubscribe as
            // well, or the next add would subscribe again.
            StartListeningToProject(placement.mProject);
            items = &mProjects[placement.mProject];
        }
        components = &(*items)[inTrackItem];
    }
    else
    {
        if (!inTracker->ShouldTrackWithoutProxyProject() || !placement.mSequence)
            return false;
        // The key is a weak reference, so the map does not keep the sequence alive and the
        // clean-up can notice its end. Ordering by owner stays stable after the sequence expires,
        // which keeps the map searchable.
        components = &mProxySequences[placement.mSequence.GetWeakReference()][inTrackItem];
    }

    if (std::shared_ptr<TrackItemTracker>* existing = Find(*components, inComponent))
    {
        // The copy keeps the tracker alive through Refresh even if its map entry is erased
        // meanwhile.
        const std::shared_ptr<TrackItemTracker> tracker = *existing;
        tracker->Refresh();
        return false;
    }
    // Started before it is registered, so a tracker that fails to start does not become findable.
    if (!inTracker->StartTracking())
        return false;
    // mProxyCleanUp is null until Start has run, hence the test.
    if (inTracker->ShouldTrackWithoutProxyProject() && mProxyCleanUp)
        mProxyCleanUp->Request();
    return components->emplace(inComponent, std::move(inTracker)).second;
}

std::shared_ptr<TrackItemTracker> TrackerManager::GetTracker(const InterfaceRef<BE::ITrackItem>& inTrackItem,
                                                             const InterfaceRef<BE::IComponent>& inComponent)
{
    const Placement placement = PlacementOf(inTrackItem);
    if (!inComponent)
        return nullptr;

    LockTogether<BE::BackendLockMode::kUpgrade> locks(mManagerMutex,
                                                      "ML::BackgroundAnalysis::TrackerManager::GetTracker");
    if (mStopped)
        return nullptr;
    TrackItemMap* items = nullptr;
    if (placement.mProject)
        items = Find(mProjects, placement.mProject);
    else if (placement.mSequence)
        items = Find(mProxySequences, placement.mSequence.GetWeakReference());
    if (!items)
        return nullptr;
    ComponentMap* components = Find(*items, inTrackItem);
    if (!components)
        return nullptr;
    std::shared_ptr<TrackItemTracker>* tracker = Find(*components, inComponent);
    // Returns a shared copy, so the tracker stays usable after the locks are released and its
    // entry is dropped.
    return tracker ? *tracker : nullptr;
}

bool TrackerManager::RemoveAnalyzerForTrackItem(const InterfaceRef<BE::ITrackItem>& inTrackItem,
                                                const InterfaceRef<BE::IComponent>& inComponent)
{
    const Placement placement = PlacementOf(inTrackItem);
    zumcore::threads::ScopedLock lock(mManagerMutex,
                                      "ML::BackgroundAnalysis::TrackerManager::RemoveAnalyzerForTrackItem");
    if (mStopped || !placement.mProject)
        return false;
    TrackItemMap* items = Find(mProjects, placement.mProject);
    ComponentMap* components = items ? Find(*items, inTrackItem) : nullptr;
    return components && components->erase(inComponent) > 0;
}

void TrackerManager::OnProjectClosed(const InterfaceRef<BE::IProject>& inProject)
{
    TrackItemMap released;
    {
        zumcore::threads::ScopedLock lock(mManagerMutex, "ML::BackgroundAnalysis::TrackerManager::OnProjectClosed");
        auto found = mProjects.find(inProject);
        if (found != mProjects.end())
        {
            // Moved out before the erase, so that the trackers outlive the locked section and are
            // let go by the clear below it.
            released = std::move(found->second);
            mProjects.erase(found);
        }
        StopListeningToProject(inProject);
    }
    released.clear();
    ClearProxySequenceTrackers();
}

void TrackerManager::OnProjectStructureChanged(const BE::ProjectStructureChangedMessage& inMessage)
{
    std::vector<ComponentMap> released;
    {
        zumcore::threads::ScopedLock lock(mManagerMutex,
                                          "ML::BackgroundAnalysis::TrackerManager::OnProjectStructureChanged");
        for (const auto& object : inMessage.GetObjects())
        {
            // An object that now lies in no project yields null and is skipped; the remaining
            // track items of a project are examined when a changed object still resolves to it.
            const InterfaceRef<BE::IProject> project = BE::GetContainingProxyProject(object);
            auto found = mProjects.find(project);
            if (!project || found == mProjects.end())
                continue;
            TrackItemMap& items = found->second;
            for (auto item = items.begin(); item != items.end();)
            {
                // Tests for membership in any project, not in this one: a track item that still
                // has a containing project keeps its trackers where they are.
                if (BE::GetContainingProxyProject(item->first))
                {
                    ++item;
                    continue;
                }
                released.push_back(std::move(item->second));
                item = items.erase(item);
            }
            // With the last track item gone the entry and the subscription go together, and
            // AddTracker sets up both again when needed. The items reference is dead after the
            // erase, and the next object searches mProjects afresh.
            if (items.empty())
            {
                mProjects.erase(found);
                StopListeningToProject(project);
            }
        }
    }
    released.clear();
}

void TrackerManager::ClearProxySequenceTrackers()
{
    // Static and working through the singleton, so the delayed task needs no instance; this strong
    // reference keeps the manager alive for the whole sweep.
    const std::shared_ptr<TrackerManager> manager = GetTrackerManager();
    if (!manager)
        return;
    std::vector<TrackItemMap> released;
    {
        zumcore::threads::ScopedLock lock(manager->mManagerMutex,
                                          "ML::BackgroundAnalysis::TrackerManager::ClearProxySequenceTrackers");
        for (auto entry = manager->mProxySequences.begin(); entry != manager->mProxySequences.end();)
        {
            // A strong reference made from the weak key is empty once the sequence is gone; only
            // then is the entry dropped.
            if (InterfaceRef<BE::ISequence>(entry->first))
            {
                ++entry;
                continue;
            }
            released.push_back(std::move(entry->second));
            entry = manager->mProxySequences.erase(entry);
        }
    }
    released.clear();
}

void TrackerManager::StartListeningToProject(const InterfaceRef<BE::IProject>& inProject)
{
    // The project's own station carries the structure changes of everything in it.
    if (InterfaceRef<BE::INotification> notification{inProject})
        zumcore::messaging::AddListener(notification->GetStationName().ToString(), weak_from_this());
}

void TrackerManager::StopListeningToProject(const InterfaceRef<BE::IProject>& inProject)
{
    if (InterfaceRef<BE::INotification> notification{inProject})
        zumcore::messaging::RemoveListener(notification->GetStationName().ToString(), weak_from_this());
}

} // namespace ML::BackgroundAnalysis
