#pragma once
// Watches one analysis effect (a component) on one track item: decides from a state hash whether its results
// are up to date, runs one analysis job at a time, shows the progress in the progress panel, pushes a progress
// state to the effect instance and stores the new hash when the job completes. Subclasses supply the job, the
// stored hash and the reaction to parameter changes.
//
// Lock order: the project lock (read or upgrade) and the tracker lock are taken together by the deadlock-free
// two-lock acquisition where both are needed; a job's Start and Cancel of a replaced job run with no lock held.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Guid.h"
#include "Platform/Base/HashValueMixer.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/WideString.h"
#include "Platform/Core/Executors.h"
#include "Platform/Core/Message.h"
#include "Platform/Core/RecursiveMutex.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/BackendLock.h"
#include "Platform/Project/ProjectMessages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zumappsupport::utility {
class ProgressCategory;
class ProgressItem;
} // namespace zumappsupport::utility

namespace ML::BackgroundAnalysis {

class AnalysisJob;

/// The progress state pushed to the effect instance, one byte.
enum ProgressState : uint8_t
{
    kProgressStateNone = 0,
    kProgressStatePending = 1,
    kProgressStateAnalyzing = 2,
    kProgressStateAnalyzed = 3,
};

/// The one sub-executor, of concurrency 1, that every tracker's jobs post to; made anew once every tracker has
/// let it go. [any thread]
std::shared_ptr<zumcore::threads::AsyncThreadedSubExecutor> GetSharedAnalysisExecutor();

class TrackItemTracker : public std::enable_shared_from_this<TrackItemTracker>, public zumcore::messaging::Listener
{
public:
    using ReadLockHolder = BE::ScopedReadLock;
    using TrackerLockHolder = zumcore::threads::ScopedLock;

    TrackItemTracker(zumcore::classref::InterfaceRef<BE::ITrackItem> inTrackItem,
                     const zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase>& inEffectInstance,
                     zumcore::classref::InterfaceRef<BE::IComponent> inComponent,
                     zumcore::utility::ImmutableString inMatchName, zumcore::utility::WideString inDisplayName);
    ~TrackItemTracker() override;

    /// Dispatches the project model's messages about the track item and component. [messaging thread]
    void Listen(const zumcore::messaging::Message& inMessage) override;

    /// Subscribes, takes the progress row and starts the first analysis; false when the track item cannot be
    /// tracked. Called by the tracker manager under its locks. [host thread]
    virtual bool StartTracking();
    /// Restarts the analysis without force.
    virtual void Refresh();
    /// The fraction shown in the progress panel. [any thread]
    virtual float GetCompletionAmount();
    /// Whether a track item whose sequence is in no project is tracked.
    virtual bool ShouldTrackWithoutProxyProject() = 0;
    /// A new, unstarted job; writes its identifier into ioJobID. Empty when there is nothing to run.
    virtual std::shared_ptr<AnalysisJob> CreateAnalysisJob(zumcore::utility::Guid& ioJobID,
                                                           const ReadLockHolder& inReadLock) = 0;
    /// Whether the changed parameters ask for a new analysis; may set ioForce, never clears it.
    virtual bool UpdateStateFromComponentParams(const BE::ComponentParamList& inParams, bool& ioForce) = 0;
    /// A report of the job inJobID; only the current job's count. [analysis executor]
    virtual void ReportAnalysisProgress(const zumcore::utility::Guid& inJobID, float inAmount);
    /// The job inJobID completed; false when it is no longer the current job, and its results are dropped.
    /// [analysis executor]
    virtual bool ReportAnalysisComplete(const zumcore::utility::Guid& inJobID);
    /// Compares the state hash and starts a new job when the results are out of date, or always with inForce.
    virtual void RestartAnalysis(bool inForce);
    /// Whether analysis is wanted: the component is on and the sequence is no scratch copy.
    virtual bool ShouldAnalyze(const ReadLockHolder& inReadLock, const TrackerLockHolder& inTrackerLock);
    /// Feeds the base inputs of the state hash; subclasses add theirs after calling it.
    virtual void GenerateStateHash(zumcore::utility::Murmur3MixerState& ioState, const ReadLockHolder& inReadLock);
    /// The hash stored with the effect; the null Guid when there is none.
    virtual zumcore::utility::Guid LoadStateHash() = 0;
    /// Stores the hash with the effect, without undo. [under the upgrade lock]
    virtual void SaveStateHash(const BE::UpgradeValidator& inValidator, const zumcore::utility::Guid& inHash) = 0;
    virtual void
    OnComponentChainStructureChanged(const zumcore::classref::InterfaceRef<BE::IComponentChain>& inChain,
                                     const std::vector<BE::ComponentChainStructureChangedMessage::Change>& inChanges);
    virtual void OnComponentParamsChanged(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
                                          const BE::ComponentParamList& inParams);
    virtual void OnComponentChanged(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent);
    virtual void OnTrackItemRemoved(const zumcore::classref::InterfaceRef<BE::ITrack>& inTrack,
                                    const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem);
    /// Whether the item's media can be read.
    virtual bool IsMediaOnline(const ReadLockHolder& inReadLock);
    /// Subscribes at the component's station.
    virtual void RegisterListeners();

    /// The state hash of the track item as it stands.
    void MakeStateHash(zumcore::utility::Guid& outHash, const ReadLockHolder& inReadLock);
    void SetCompletionAmount(float inAmount);
    void UpdateProgressItem();
    /// Pushes the state to the effect instance, and asks it to refresh its controls when the state changed.
    void SetBackgroundProgressState(uint8_t inState);
    /// Cancels and drops the current job; false when there was none.
    bool ClearAnalysisJob();
    /// Cancels the current job and shows the state analysis settles at.
    void StopAnalysis();
    void RemoveFromTrackerManager();

    zumcore::classref::InterfaceRef<BE::IComponent> GetComponent() const { return mComponent; }
    const zumcore::classref::InterfaceRef<BE::ITrackItem>& GetTrackItem() const { return mTrackItem; }
    /// The component's parameter at inIndex; empty when it has fewer.
    static zumcore::classref::InterfaceRef<BE::IComponentParam>
    GetComponentParamAtIndex(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent, size_t inIndex);

protected:
    /// The row of inTrackItem in inCategory, named from its sequence, clip and times; null without a category.
    static std::shared_ptr<zumappsupport::utility::ProgressItem>
    CreateProgressItem(const std::shared_ptr<zumappsupport::utility::ProgressCategory>& inCategory,
                       const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem,
                       const ReadLockHolder& inReadLock);

    const zumcore::classref::InterfaceRef<BE::ITrackItem> mTrackItem;
    const std::weak_ptr<zumcore::classref::UnknownBase> mEffectInstance;
    const zumcore::classref::InterfaceRef<BE::IComponent> mComponent;
    const zumcore::utility::ImmutableString mMatchName;
    const zumcore::utility::WideString mDisplayName;
    const std::shared_ptr<zumcore::threads::AsyncThreadedSubExecutor> mAnalysisExecutor;

    /// Guards the fields below.
    zumcore::threads::RecursiveMutex mTrackerMutex;
    std::shared_ptr<AnalysisJob> mCurrentJob;
    zumcore::utility::Guid mCurrentJobID;
    float mCompletionAmount = 0.0f;
    bool mComponentSwitchedOff = false;
    zumcore::utility::Guid mStoredStateHash;
    std::shared_ptr<zumappsupport::utility::ProgressCategory> mProgressCategory;
    std::shared_ptr<zumappsupport::utility::ProgressItem> mProgressItem;
    using NotificationFxn = std::function<void(const std::shared_ptr<zumappsupport::utility::ProgressCategory>&,
                                               const std::shared_ptr<zumappsupport::utility::ProgressItem>&)>;
    std::shared_ptr<NotificationFxn> mItemAddedFxn;
    std::shared_ptr<NotificationFxn> mItemRemovedFxn;
};

} // namespace ML::BackgroundAnalysis
