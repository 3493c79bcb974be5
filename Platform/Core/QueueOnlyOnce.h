#pragma once
// A run of a function on an executor that any number of requests share: requests made before the run coalesce
// into it, a request made while it runs leads to one more run after it, and runs never overlap.

#include "Platform/Base/Executor.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace zumcore::threads {

class QueueOnlyOnce : public std::enable_shared_from_this<QueueOnlyOnce>
{
public:
    /// A queue that runs inFunction on inExecutor, inDelayMilliseconds after a request, with inPriority. [any thread]
    static std::shared_ptr<QueueOnlyOnce> Create(std::function<void()> inFunction,
                                                 std::shared_ptr<AsyncExecutor> inExecutor,
                                                 uint32_t inDelayMilliseconds, uint32_t inPriority);

    QueueOnlyOnce(std::function<void()> inFunction, std::shared_ptr<AsyncExecutor> inExecutor,
                  std::chrono::milliseconds inDelay, int inPriority);

    /// Asks for a run; nothing more when one is queued already. A queue that goes away drops its queued run.
    /// [any thread]
    void Request();

private:
    enum class State
    {
        kIdle,
        kQueued,
        kRunning,
        kRunningAndRequested,
    };

    void Schedule();
    void Run();

    const std::function<void()> mFunction;
    const std::shared_ptr<AsyncExecutor> mExecutor;
    const std::chrono::milliseconds mDelay;
    const int mPriority;
    std::mutex mMutex;
    State mState = State::kIdle;
};

} // namespace zumcore::threads
