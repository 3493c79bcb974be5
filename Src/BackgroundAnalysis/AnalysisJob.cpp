/*
 * Holds what one analysis run works on, under a fresh ID, and the future that carries its
 * delivery. Cancelling raises a flag that running work can poll, then drops that future.
 */
#include "Src/BackgroundAnalysis/AnalysisJob.h"

namespace ML::BackgroundAnalysis {

AnalysisJob::AnalysisJob(zumcore::classref::InterfaceRef<BE::ISequence> inSequence,
                         zumcore::classref::InterfaceRef<BE::ITrackItem> inTrackItem,
                         std::shared_ptr<zumcore::threads::AsyncThreadedExecutor> inExecutor)
    : mJobID(zumcore::utility::Guid::CreateUnique()), mSequence(std::move(inSequence)),
      mTrackItem(std::move(inTrackItem)), mExecutor(std::move(inExecutor))
{}

AnalysisJob::~AnalysisJob() = default;

void AnalysisJob::KeepContinuation(zumcore::async::Future<void> inContinuation, const char* inLockName)
{
    zumcore::threads::ScopedLock lock(mContinuationMutex, inLockName);
    mContinuation = std::move(inContinuation);
}

void AnalysisJob::CancelContinuation(const char* inLockName)
{
    // Raised before the mutex is taken, so that work polling IsCancelled sees the cancel while
    // this thread still waits for the lock.
    mCancelled.exchange(true);
    zumcore::threads::ScopedLock lock(mContinuationMutex, inLockName);
    mContinuation = {};
}

} // namespace ML::BackgroundAnalysis
