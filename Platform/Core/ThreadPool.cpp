#include "Platform/Core/Clock.h"
#include "Platform/Core/Executors.h"
#include "Platform/Core/TaskRunning.h"

#include "Platform/Base/Allocator.h"
#include "Platform/Base/Logging.h"
#include "Platform/System/Thread.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace zumcore::utility {

size_t CPUCount()
{
    static const size_t sCount = std::max(1u, std::thread::hardware_concurrency());
    return sCount;
}

} // namespace zumcore::utility

namespace zumcore::threads {

namespace detail {

void RunTaskLogged(std::function<void()>& inTask, const char* inPlace) noexcept
{
    try
    {
        inTask();
    }
    catch (...)
    {
        logging::LogException(std::current_exception(),
                              utility::StringValue(utility::NarrowString(inPlace), utility::NarrowString()));
    }
    // A task's captures may hold the last reference to anything, its own executor included; they go here,
    // before the executor looks at its queue again.
    try
    {
        inTask = nullptr;
    }
    catch (...)
    {}
}

} // namespace detail

AsyncThreadedExecutor::~AsyncThreadedExecutor() = default;

bool AsyncThreadedExecutor::CallAsync(std::function<void()> inTask, int32_t inDelayMilliseconds)
{
    return CallAsyncAfter(shared_from_this(), std::move(inTask), std::chrono::milliseconds(inDelayMilliseconds));
}

namespace {

constexpr const char* kPoolTaskPlace = "zumcore::threads::ThreadPool::RunTask";

/// What the pool's threads share with the pool; it outlives the pool object when that is released on one of
/// its own threads.
struct PoolQueue
{
    std::mutex mMutex;
    std::condition_variable mWork;
    std::deque<std::function<void()>, allocator::STLAllocator<std::function<void()>>> mTasks;
    bool mStopping = false;
};

thread_local const PoolQueue* tCurrentPool = nullptr;

void RunWorker(const std::shared_ptr<PoolQueue>& inQueue)
{
    tCurrentPool = inQueue.get();
    for (;;)
    {
        std::function<void()> task;
        {
            std::unique_lock lock(inQueue->mMutex);
            inQueue->mWork.wait(lock, [&] { return inQueue->mStopping || !inQueue->mTasks.empty(); });
            if (inQueue->mTasks.empty())
                break;
            task = std::move(inQueue->mTasks.front());
            inQueue->mTasks.pop_front();
        }
        detail::RunTaskLogged(task, kPoolTaskPlace);
    }
    tCurrentPool = nullptr;
}

class ThreadPool final : public AsyncThreadedExecutor
{
public:
    explicit ThreadPool(size_t inThreadCount) : mQueue(std::make_shared<PoolQueue>())
    {
        try
        {
            mThreads.reserve(inThreadCount);
            for (size_t i = 0; i < inThreadCount; ++i)
                mThreads.push_back(system::StartThread([queue = mQueue] { RunWorker(queue); }));
        }
        catch (...)
        {
            Stop();
            throw;
        }
    }

    ~ThreadPool() override { Stop(); }

    bool Post(std::function<void()> inTask, int /*inPriority*/) override
    {
        {
            std::lock_guard lock(mQueue->mMutex);
            if (mQueue->mStopping)
                return false;
            mQueue->mTasks.push_back(std::move(inTask));
        }
        mQueue->mWork.notify_one();
        return true;
    }

private:
    void Stop() noexcept
    {
        {
            std::lock_guard lock(mQueue->mMutex);
            mQueue->mStopping = true;
        }
        mQueue->mWork.notify_all();
        // Released inside one of our own tasks: that thread cannot wait for itself, and waiting for the others
        // could wait for work that only this thread would have done. The threads drain the queue on their own.
        const bool onOwnThread = tCurrentPool == mQueue.get();
        for (system::Thread& thread : mThreads)
            if (onOwnThread)
                thread.Detach();
            else
                thread.Join();
    }

    std::shared_ptr<PoolQueue> mQueue;
    std::vector<system::Thread> mThreads;
};

} // namespace

std::shared_ptr<AsyncThreadedExecutor> CreateThreadPool(size_t inThreadCount)
{
    return std::make_shared<ThreadPool>(std::max<size_t>(inThreadCount, 1));
}

std::shared_ptr<AsyncThreadedExecutor> GetCPUBoundExecutor()
{
    static const std::shared_ptr<AsyncThreadedExecutor> sPool = [] {
        detail::MakeDelayedTaskQueue();
        return CreateThreadPool(utility::CPUCount());
    }();
    return sPool;
}

std::shared_ptr<AsyncThreadedExecutor> CreatePreTerminationExecutor()
{
    return GetCPUBoundExecutor();
}

} // namespace zumcore::threads
