#pragma once
// The core library's threaded executors: thread pools, sub-executors that run a parent's threads at a limited
// concurrency, and blocking runs of a number of pieces of work over all processors.
//
// Every executor here logs what a task throws (LogException) and goes on with the next task, and survives
// having its last reference released inside one of its own tasks.

#include "Platform/Base/Executor.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace zumcore::utility {

/// The number of processors the process may use; at least 1. [any thread]
size_t CPUCount();

} // namespace zumcore::utility

namespace zumcore::threads {

/// An executor whose tasks run on threads of the platform.
class AsyncThreadedExecutor : public AsyncExecutor, public std::enable_shared_from_this<AsyncThreadedExecutor>
{
public:
    ~AsyncThreadedExecutor() override;

    /// Queues inTask once inDelayMilliseconds have passed on the platform clock (at once for 0 or less); false
    /// when the executor refused it. [any thread]
    bool CallAsync(std::function<void()> inTask, int32_t inDelayMilliseconds);
};

class SubExecutorQueue;

/// Runs its tasks on a parent executor, at most a given number at a time, starting them in the order queued;
/// with a concurrency of 1 they run one after another. Tasks queued before the last reference goes still run.
class AsyncThreadedSubExecutor final : public AsyncThreadedExecutor
{
public:
    explicit AsyncThreadedSubExecutor(std::shared_ptr<SubExecutorQueue> inQueue);
    ~AsyncThreadedSubExecutor() override;

    /// Tasks run in the order queued; the priority is passed on to the parent. [any thread]
    bool Post(std::function<void()> inTask, int inPriority) override;

private:
    std::shared_ptr<SubExecutorQueue> mQueue;
};

/// A pool of inThreadCount threads (at least one). Tasks start in the order queued. When the last reference
/// goes, the pool takes no more tasks, runs those already queued, and its threads end; it waits for them unless
/// the release happened on one of them. [any thread]
std::shared_ptr<AsyncThreadedExecutor> CreateThreadPool(size_t inThreadCount);

/// The process's pool, one thread per processor; also the default executor of futures. [any thread]
std::shared_ptr<AsyncThreadedExecutor> GetCPUBoundExecutor();

/// The executor for work that must still run while the process shuts down: the process's pool, which lives
/// until the process ends. [any thread]
std::shared_ptr<AsyncThreadedExecutor> CreatePreTerminationExecutor();

/// A sub-executor over inParent (the process's pool when empty) that runs at most inConcurrency tasks at a
/// time (at least one). [any thread]
std::shared_ptr<AsyncThreadedSubExecutor> CreateSubExecutor(std::shared_ptr<AsyncExecutor> inParent,
                                                            uint32_t inConcurrency);

/// Calls inTask(i) for every i below inCount, spread over the threads of inExecutor and the calling thread, and
/// returns when all calls have returned. The caller works too, and waits only for pieces other threads have
/// begun, so nested and concurrent runs, also from threads of inExecutor itself, cannot deadlock. The first
/// exception a piece throws is rethrown here once every piece is done. [any thread]
void ExecuteCPUBoundTask(const std::shared_ptr<AsyncExecutor>& inExecutor, size_t inCount,
                         const std::function<void(size_t)>& inTask);

/// ExecuteCPUBoundTask on the process's pool. [any thread]
void ExecuteCPUBoundTaskOnAllProcessors(size_t inCount, const std::function<void(size_t)>& inTask);

} // namespace zumcore::threads
