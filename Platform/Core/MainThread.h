#pragma once
// The executor of the application's main thread. Its tasks run only when the thread that owns it pumps it, so
// work posted to it runs later, outside the poster's stack, on that thread.

#include "Platform/Base/Executor.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace zumcore::threads {

class AsyncEventLoopAdaptor final : public AsyncExecutor, public std::enable_shared_from_this<AsyncEventLoopAdaptor>
{
public:
    /// An executor owned, and pumped, by the calling thread. [any thread]
    static std::shared_ptr<AsyncEventLoopAdaptor> Create();

    explicit AsyncEventLoopAdaptor(std::thread::id inOwner) : mOwner(inOwner) {}
    /// Tasks still queued are dropped without running.
    ~AsyncEventLoopAdaptor() override;

    /// Queues a task for the next pump; never refuses. The priority is not used. [any thread]
    bool Post(std::function<void()> inTask, int inPriority) override;
    /// Queues inTask for the first pump after inDelayMilliseconds have passed on the platform clock (at once for
    /// 0 or less). [any thread]
    bool CallAsync(std::function<void()> inTask, int32_t inDelayMilliseconds);

    /// Runs, in order, the tasks queued before the call; those they queue wait for the next pump. Returns how
    /// many ran. [owner thread]
    size_t RunPending();
    /// Blocks until a task is queued or inDeadline passes; true when one is queued. [owner thread]
    bool WaitForTask(std::chrono::steady_clock::time_point inDeadline);

    bool IsOwnerThread() const { return std::this_thread::get_id() == mOwner; }

private:
    const std::thread::id mOwner;
    std::mutex mMutex;
    std::condition_variable mTaskQueued;
    std::deque<std::function<void()>> mTasks;
};

/// Makes inExecutor the process's main-thread executor; an empty one ends the registration. [main thread]
void RegisterMainThread(std::shared_ptr<AsyncEventLoopAdaptor> inExecutor);

/// The registered main-thread executor; empty when none is registered. [any thread]
std::shared_ptr<AsyncEventLoopAdaptor> GetRegisteredMainThread();

/// True on the thread that owns the registered main-thread executor. [any thread]
bool CurrentThreadIsMainThread();

} // namespace zumcore::threads
