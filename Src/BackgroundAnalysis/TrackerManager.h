#pragma once
// The one registry of track-item trackers, keyed by project (or, for a sequence in no project, the sequence),
// track item and component. It drops the trackers of a project that closes and of track items that leave it.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Core/Message.h"
#include "Platform/Core/RecursiveMutex.h"
#include "Platform/Project/Project.h"
#include "Platform/Project/ProjectMessages.h"

#include <map>
#include <memory>
#include <unordered_map>

namespace zumcore::threads {
class QueueOnlyOnce;
}

namespace ML::BackgroundAnalysis {

class TrackItemTracker;
class TrackerManager;

/// The manager; made on first use, empty after Shutdown until the next start-up makes one. [any thread]
std::shared_ptr<TrackerManager> GetTrackerManager();
/// The manager, made anew when a shut-down let the last one go. [module start-up]
std::shared_ptr<TrackerManager> GetOrCreateTrackerManager();
/// Lets the manager go; GetTrackerManager is empty until the next start-up. [module shut-down]
void ReleaseTrackerManager();

class TrackerManager : public zumcore::messaging::Listener, public std::enable_shared_from_this<TrackerManager>
{
public:
    TrackerManager();
    ~TrackerManager() override;

    void Listen(const zumcore::messaging::Message& inMessage) override;

    /// Listens for projects closing and prepares the clean-up of trackers without a project. [host thread]
    void Start();
    /// Drops every tracker of a project; afterwards nothing can be added, found or removed. [host thread]
    void Stop();

    /// Starts and registers a tracker; false when one is registered for the pair already (that one is
    /// refreshed), the tracker cannot start, or the manager stopped. [host or plug-in thread]
    bool AddTracker(const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem,
                    const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
                    std::shared_ptr<TrackItemTracker> inTracker);
    /// The registered tracker, or null. [any thread]
    std::shared_ptr<TrackItemTracker> GetTracker(const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem,
                                                 const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent);
    /// Drops the tracker of the pair; false when there was none. [any thread]
    bool RemoveAnalyzerForTrackItem(const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem,
                                    const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent);

    void OnProjectClosed(const zumcore::classref::InterfaceRef<BE::IProject>& inProject);
    void OnProjectStructureChanged(const BE::ProjectStructureChangedMessage& inMessage);
    /// Drops the trackers whose sequence is gone; works on the singleton, nothing when there is none.
    static void ClearProxySequenceTrackers();

    void StartListeningToProject(const zumcore::classref::InterfaceRef<BE::IProject>& inProject);
    void StopListeningToProject(const zumcore::classref::InterfaceRef<BE::IProject>& inProject);

private:
    /// References hashed and compared by the object they name, whatever the interface.
    struct ObjectHash
    {
        template <class T>
        size_t operator()(const zumcore::classref::InterfaceRef<T>& inRef) const
        {
            return std::hash<const void*>()(inRef.GetObject());
        }
    };
    struct ObjectEqual
    {
        template <class T>
        bool operator()(const zumcore::classref::InterfaceRef<T>& inA,
                        const zumcore::classref::InterfaceRef<T>& inB) const
        {
            return inA.GetObject() == inB.GetObject();
        }
    };

    using ComponentMap = std::unordered_map<zumcore::classref::InterfaceRef<BE::IComponent>,
                                            std::shared_ptr<TrackItemTracker>, ObjectHash, ObjectEqual>;
    using TrackItemMap =
        std::unordered_map<zumcore::classref::InterfaceRef<BE::ITrackItem>, ComponentMap, ObjectHash, ObjectEqual>;
    using ProjectMap =
        std::unordered_map<zumcore::classref::InterfaceRef<BE::IProject>, TrackItemMap, ObjectHash, ObjectEqual>;
    using ProxySequenceMap = std::map<std::weak_ptr<zumcore::classref::UnknownBase>, TrackItemMap,
                                      std::owner_less<std::weak_ptr<zumcore::classref::UnknownBase>>>;

    zumcore::threads::RecursiveMutex mManagerMutex;
    ProjectMap mProjects;
    ProxySequenceMap mProxySequences;
    std::shared_ptr<zumcore::threads::QueueOnlyOnce> mProxyCleanUp;
    bool mStopped = false;
};

} // namespace ML::BackgroundAnalysis
