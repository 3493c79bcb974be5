#pragma once
// The executor interface that futures, stations and timers post work to. The executors themselves (pool,
// serial sub-executors, the pumped main-thread executor) live in Platform/Core.

#include <functional>
#include <memory>

namespace zumcore::threads {

/// The priority every caller passes; the platform's executors run tasks in the order they were queued.
inline constexpr int kDefaultPriority = 0;

/// Runs posted tasks, later, on threads of its own choosing.
class AsyncExecutor
{
public:
    virtual ~AsyncExecutor();

    /// Queues a task; false when the executor no longer takes work. An exception that escapes the task is
    /// logged and does not stop the executor. [any thread]
    virtual bool Post(std::function<void()> inTask, int inPriority) = 0;
};

/// Queues inTask on inExecutor; false for an empty executor or one that refused the task. [any thread]
bool CallAsync(const std::shared_ptr<AsyncExecutor>& inExecutor, std::function<void()> inTask, int inPriority);

} // namespace zumcore::threads
