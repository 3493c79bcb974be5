#include "Platform/Core/Executors.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace zumcore::threads {

namespace {

/// One blocking run. Threads claim pieces by number until none is left; the caller claims too, so the run
/// always makes progress, whether or not the executor ever gets round to the helpers. A helper that starts
/// after the run is over claims nothing and never touches the caller's task.
class ParallelRun
{
public:
    ParallelRun(size_t inCount, const std::function<void(size_t)>& inTask) : mCount(inCount), mTask(&inTask) {}

    void Work()
    {
        for (size_t piece = mNext.fetch_add(1); piece < mCount; piece = mNext.fetch_add(1))
        {
            std::exception_ptr failure;
            try
            {
                (*mTask)(piece);
            }
            catch (...)
            {
                failure = std::current_exception();
            }
            std::lock_guard lock(mMutex);
            if (failure && !mFailure)
                mFailure = std::move(failure);
            if (++mDone == mCount)
                mAllDone.notify_all();
        }
    }

    /// Waits for the pieces other threads have claimed, then rethrows the first failure.
    void Finish()
    {
        std::unique_lock lock(mMutex);
        mAllDone.wait(lock, [&] { return mDone == mCount; });
        if (mFailure)
            std::rethrow_exception(mFailure);
    }

private:
    const size_t mCount;
    const std::function<void(size_t)>* const mTask;
    std::atomic<size_t> mNext{0};
    std::mutex mMutex;
    std::condition_variable mAllDone;
    size_t mDone = 0;
    std::exception_ptr mFailure;
};

} // namespace

void ExecuteCPUBoundTask(const std::shared_ptr<AsyncExecutor>& inExecutor, size_t inCount,
                         const std::function<void(size_t)>& inTask)
{
    if (inCount == 0)
        return;
    auto run = std::make_shared<ParallelRun>(inCount, inTask);
    const size_t helpers = std::min(inCount - 1, utility::CPUCount());
    for (size_t i = 0; i < helpers; ++i)
        if (!CallAsync(
                inExecutor, [run] { run->Work(); }, kDefaultPriority))
            break;
    run->Work();
    run->Finish();
}

void ExecuteCPUBoundTaskOnAllProcessors(size_t inCount, const std::function<void(size_t)>& inTask)
{
    ExecuteCPUBoundTask(GetCPUBoundExecutor(), inCount, inTask);
}

} // namespace zumcore::threads
