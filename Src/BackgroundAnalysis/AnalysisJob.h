#pragma once
// One analysis run of a track-item tracker. The tracker makes it under its locks, starts it after releasing
// them and cancels it when a newer job replaces it or tracking stops; the job reports back through callbacks
// that its subclass binds, posted on the tracker's analysis executor.

#include "API/Inc/Support/Future.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Guid.h"
#include "Platform/Core/Executors.h"
#include "Platform/Core/RecursiveMutex.h"
#include "Platform/Project/Project.h"

#include <atomic>
#include <memory>

namespace ML::BackgroundAnalysis {

class AnalysisJob : public std::enable_shared_from_this<AnalysisJob>
{
public:
    AnalysisJob(zumcore::classref::InterfaceRef<BE::ISequence> inSequence,
                zumcore::classref::InterfaceRef<BE::ITrackItem> inTrackItem,
                std::shared_ptr<zumcore::threads::AsyncThreadedExecutor> inExecutor);
    virtual ~AnalysisJob();

    AnalysisJob(const AnalysisJob&) = delete;
    AnalysisJob& operator=(const AnalysisJob&) = delete;

    /// Begins the analysis; called once, without tracker or project locks held. [the tracker's thread]
    virtual void Start() = 0;
    /// Stops delivery of further results; may come before, during or after Start's work. [any thread]
    virtual void Cancel() = 0;

    const zumcore::utility::Guid& GetJobID() const { return mJobID; }

protected:
    /// Whether Cancel has come. [any thread]
    bool IsCancelled() const { return mCancelled.load(); }
    /// Keeps the delivery of the result alive until the job is cancelled; inLockName names the wait. [any thread]
    void KeepContinuation(zumcore::async::Future<void> inContinuation, const char* inLockName);
    /// Marks the job cancelled and lets its delivery go; inLockName names the wait. [any thread]
    void CancelContinuation(const char* inLockName);

    const zumcore::utility::Guid mJobID;
    const zumcore::classref::InterfaceRef<BE::ISequence> mSequence;
    const zumcore::classref::InterfaceRef<BE::ITrackItem> mTrackItem;
    /// Where the subclass posts its progress and result callbacks.
    const std::shared_ptr<zumcore::threads::AsyncThreadedExecutor> mExecutor;

private:
    /// Guards mContinuation.
    zumcore::threads::RecursiveMutex mContinuationMutex;
    std::atomic<bool> mCancelled{false};
    zumcore::async::Future<void> mContinuation;
};

} // namespace ML::BackgroundAnalysis
