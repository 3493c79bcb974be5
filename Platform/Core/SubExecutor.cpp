#include "Platform/Core/Executors.h"
#include "Platform/Core/TaskRunning.h"

#include "Platform/Base/Allocator.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace zumcore::threads {

namespace {

constexpr const char* kSubExecutorTaskPlace = "zumcore::threads::AsyncThreadedSubExecutor::RunTask";

} // namespace

/// The queue of a sub-executor. Each task it hands to the parent runs one queued task and then hands over the
/// next, so the parent sees at most the concurrency's worth of our tasks, and can interleave others with them.
/// Those tasks hold the queue, so it drains after the sub-executor itself is gone.
class SubExecutorQueue : public std::enable_shared_from_this<SubExecutorQueue>
{
public:
    SubExecutorQueue(std::shared_ptr<AsyncExecutor> inParent, uint32_t inConcurrency)
        : mParent(std::move(inParent)), mConcurrency(inConcurrency)
    {}

    bool Post(std::function<void()> inTask, int inPriority)
    {
        {
            std::lock_guard lock(mMutex);
            mTasks.push_back(std::move(inTask));
            if (mRunners >= mConcurrency)
                return true;
            ++mRunners;
        }
        return StartRunner(inPriority);
    }

private:
    bool StartRunner(int inPriority)
    {
        if (CallAsync(
                mParent, [self = shared_from_this(), inPriority] { self->RunOne(inPriority); }, inPriority))
            return true;
        // The parent takes no more work, so nothing queued here can run any more: drop it, which breaks the
        // promises it holds instead of leaving them pending for ever.
        std::deque<std::function<void()>, allocator::STLAllocator<std::function<void()>>> dropped;
        {
            std::lock_guard lock(mMutex);
            --mRunners;
            if (mRunners == 0)
                dropped.swap(mTasks);
        }
        return false;
    }

    void RunOne(int inPriority)
    {
        std::function<void()> task;
        {
            std::lock_guard lock(mMutex);
            if (mTasks.empty())
            {
                --mRunners;
                return;
            }
            task = std::move(mTasks.front());
            mTasks.pop_front();
        }
        detail::RunTaskLogged(task, kSubExecutorTaskPlace);
        {
            std::lock_guard lock(mMutex);
            if (mTasks.empty())
            {
                --mRunners;
                return;
            }
        }
        StartRunner(inPriority);
    }

    const std::shared_ptr<AsyncExecutor> mParent;
    const uint32_t mConcurrency;
    std::mutex mMutex;
    std::deque<std::function<void()>, allocator::STLAllocator<std::function<void()>>> mTasks;
    uint32_t mRunners = 0;
};

AsyncThreadedSubExecutor::AsyncThreadedSubExecutor(std::shared_ptr<SubExecutorQueue> inQueue)
    : mQueue(std::move(inQueue))
{}

AsyncThreadedSubExecutor::~AsyncThreadedSubExecutor() = default;

bool AsyncThreadedSubExecutor::Post(std::function<void()> inTask, int inPriority)
{
    return mQueue->Post(std::move(inTask), inPriority);
}

std::shared_ptr<AsyncThreadedSubExecutor> CreateSubExecutor(std::shared_ptr<AsyncExecutor> inParent,
                                                            uint32_t inConcurrency)
{
    if (!inParent)
        inParent = GetCPUBoundExecutor();
    return std::make_shared<AsyncThreadedSubExecutor>(
        std::make_shared<SubExecutorQueue>(std::move(inParent), std::max<uint32_t>(inConcurrency, 1)));
}

} // namespace zumcore::threads
