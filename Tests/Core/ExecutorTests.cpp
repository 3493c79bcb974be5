/*
 * Tests the task executors: thread pools, sub-executors that limit concurrency, the main-thread
 * loop that runs tasks only when pumped, coalesced requests and blocking parallel runs. Tasks
 * signal completion through promises, and the tests wait on the matching futures instead of
 * sleeping. Delay tests freeze the process-wide clock and advance it by hand, so what is due at a
 * given moment is exact. Tests that apply to several kinds of executor walk a table that knows how
 * to make each kind and how to let its queued tasks finish.
 */
#include "Platform/Core/Clock.h"
#include "Platform/Core/Executors.h"
#include "Platform/Core/MainThread.h"
#include "Platform/Core/QueueOnlyOnce.h"

#include "API/Inc/Support/Future.h"
#include "Support/CapturedLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace zumcore;
using namespace std::chrono_literals;
using threads::AsyncEventLoopAdaptor;
using threads::AsyncExecutor;
using utility::HighPrecisionTime;

namespace {

bool WaitReady(const async::UntypedFuture& inFuture)
{
    // The deadline is so distant that a slow machine does not fail the test. It is taken from the
    // steady clock, which freezing HighPrecisionTime does not touch.
    return async::WaitForUntypedUntil(inFuture, std::chrono::steady_clock::now() + std::chrono::hours(24), true);
}

/// A future that is fulfilled by a task that runs on inExecutor after everything queued there before it.
/// That holds only for an executor that runs one task at a time.
async::Future<void> Marker(const std::shared_ptr<AsyncExecutor>& inExecutor)
{
    auto pair = async::MakeFuturePromisePair<void>();
    // The task holds its own copy of the promise, because the local pair is gone once this
    // function returns.
    threads::CallAsync(
        inExecutor, [promise = pair.mPromise] { promise.SetValue(); }, threads::kDefaultPriority);
    return pair.mFuture;
}

/// Delays are measured on a clock that only the test moves.
class FrozenClockTest : public ::testing::Test
{
protected:
    // Freezing affects the whole process, so the destructor has to undo it or later tests would
    // find the clock standing still.
    FrozenClockTest() { HighPrecisionTime::Freeze(); }
    ~FrozenClockTest() override { HighPrecisionTime::Unfreeze(); }

    // Created on the thread that runs the test, which is therefore the thread that owns the loop
    // and pumps it.
    std::shared_ptr<AsyncEventLoopAdaptor> mLoop = AsyncEventLoopAdaptor::Create();
};

/// The kinds of executor, each with a way to let everything queued so far run. The threaded kinds run one
/// task at a time, so that a marker task really comes last.
struct ExecutorKind
{
    const char* mName;
    std::function<std::shared_ptr<AsyncExecutor>()> mMake;
    std::function<void(const std::shared_ptr<AsyncExecutor>&)> mDrain;
};

void DrainThreaded(const std::shared_ptr<AsyncExecutor>& inExecutor)
{
    // A failed ASSERT leaves only this function, so the calling test carries on with its own
    // checks.
    ASSERT_TRUE(WaitReady(Marker(inExecutor)));
}

// The sub-executor's parent has two threads but its own limit is 1, so it still runs one task at a
// time, as the marker requires.
const ExecutorKind kExecutorKinds[] = {
    {"pool", [] { return threads::CreateThreadPool(1); }, DrainThreaded},
    {"sub-executor", [] { return threads::CreateSubExecutor(threads::CreateThreadPool(2), 1); }, DrainThreaded},
    {"main thread", [] { return AsyncEventLoopAdaptor::Create(); },
     [](const std::shared_ptr<AsyncExecutor>& inExecutor) {
         // The cast is valid because a row's drain function receives only executors made by the
         // same row. One pump is enough for tasks queued beforehand.
         std::static_pointer_cast<AsyncEventLoopAdaptor>(inExecutor)->RunPending();
     }},
};

} // namespace

TEST(Executors, AThrowingTaskIsLoggedAndTheExecutorGoesOn)
{
    for (const ExecutorKind& kind : kExecutorKinds)
    {
        SCOPED_TRACE(kind.mName);
        // A new log for each kind, so the count of one below covers just this kind's failure.
        CapturedLog log;
        const auto executor = kind.mMake();
        std::atomic<bool> ranAfter{false};
        threads::CallAsync(
            executor, [] { throw std::runtime_error("task failed"); }, threads::kDefaultPriority);
        threads::CallAsync(
            executor, [&] { ranAfter = true; }, threads::kDefaultPriority);
        // Draining also guarantees that the tasks holding references to ranAfter are done before
        // it goes out of scope.
        kind.mDrain(executor);
        EXPECT_TRUE(ranAfter);
        const auto reports = log.Reports();
        // Must stop the test on a mismatch, because the next line reads the first element.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].mWhat, "task failed");
    }
}

TEST(Executors, AnExecutorSurvivesItsReleaseFromItsOwnTask)
{
    for (const ExecutorKind& kind : kExecutorKinds)
    {
        SCOPED_TRACE(kind.mName);
        auto executor = kind.mMake();
        const std::weak_ptr<AsyncExecutor> weak = executor;
        auto released = async::MakeFuturePromisePair<void>();
        auto done = async::MakeFuturePromisePair<void>();
        // Once the test lets go, the holder is the last reference. The first task drops it; the second was queued
        // before that and still runs.
        auto* holder = new std::shared_ptr<AsyncExecutor>(executor);
        // The first task waits until the test has dropped its own reference, so that deleting the
        // holder really releases the last one while the executor is running a task.
        threads::CallAsync(
            executor,
            [holder, released = released.mFuture] {
                WaitReady(released);
                delete holder;
            },
            threads::kDefaultPriority);
        threads::CallAsync(
            executor, [promise = done.mPromise] { promise.SetValue(); }, threads::kDefaultPriority);
        // Leaves the queued task as the only owner of the promise, so if the task were discarded,
        // no copy kept by the test could hide it.
        done.mPromise = {};
        // The raw pointer is taken before the reset. It stays valid up to the pump because the
        // holder still owns the loop, and it must not be dereferenced afterwards.
        auto* loop = dynamic_cast<AsyncEventLoopAdaptor*>(executor.get());
        executor.reset();
        // Has to come before the pump: on the loop, the waiting task runs on this very thread and
        // would otherwise block it.
        released.mPromise.SetValue();
        if (loop)
            loop->RunPending();
        ASSERT_TRUE(WaitReady(done.mFuture));
        EXPECT_NO_THROW(done.mFuture.Get());
        if (loop)
        {
            // Checked for the loop only, whose tasks ran on this thread. On a pool the promise is
            // fulfilled from inside a task, so a worker may not have let go of the executor yet.
            EXPECT_TRUE(weak.expired());
        }
    }
}

TEST(Executors, ASerialSubExecutorRunsItsTasksOneAtATimeInOrder)
{
    constexpr int kTasks = 2000;
    const auto serial = threads::CreateSubExecutor(threads::CreateThreadPool(4), 1);
    std::vector<int> order; // written without a lock: the sub-executor must serialise the tasks
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < kTasks; ++i)
        serial->CallAsync(
            [&, i] {
                // fetch_add returns the previous value, so anything but 0 means that another task
                // is still between the add and the subtract.
                if (running.fetch_add(1) != 0)
                    overlapped = true;
                order.push_back(i);
                running.fetch_sub(1);
            },
            0);
    // With a concurrency of 1 the marker runs after all the tasks, so order can then be read
    // without a lock.
    DrainThreaded(serial);
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), size_t(kTasks));
    for (int i = 0; i < kTasks; ++i)
        ASSERT_EQ(order[size_t(i)], i);
}

TEST(Executors, ASubExecutorKeepsToItsConcurrency)
{
    constexpr int kTasks = 500;
    constexpr uint32_t kConcurrency = 3;
    // Over a sub-executor, to show that one is a parent like any other.
    const auto sub =
        threads::CreateSubExecutor(threads::CreateSubExecutor(threads::CreateThreadPool(8), 8), kConcurrency);
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    std::atomic<int> finished{0};
    auto allDone = async::MakeFuturePromisePair<void>();
    for (int i = 0; i < kTasks; ++i)
        threads::CallAsync(
            sub,
            [&, promise = allDone.mPromise] {
                const int now = running.fetch_add(1) + 1;
                // Raises the maximum without a lock. With now = 3 and seen = 2 it tries to store
                // 3; if another task stored 3 first, the failed exchange reloads seen as 3 and the
                // loop ends.
                for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);)
                {}
                running.fetch_sub(1);
                // A marker would not do here, since three tasks may run at once and the last one
                // queued need not finish last. The task that brings the count to 500 reports
                // instead.
                if (finished.fetch_add(1) + 1 == kTasks)
                    promise.SetValue();
            },
            threads::kDefaultPriority);
    allDone.mPromise = {};
    ASSERT_TRUE(WaitReady(allDone.mFuture));
    EXPECT_NO_THROW(allDone.mFuture.Get());
    // Only the upper limit is checked, because how many tasks really overlap depends on
    // scheduling.
    EXPECT_LE(most.load(), int(kConcurrency));
}

TEST_F(FrozenClockTest, TheMainThreadExecutorRunsOnlyWhenPumped)
{
    std::vector<int> order;
    mLoop->Post([&] { order.push_back(1); }, threads::kDefaultPriority);
    mLoop->Post(
        [&] {
            order.push_back(2);
            mLoop->Post([&] { order.push_back(3); }, threads::kDefaultPriority);
        },
        threads::kDefaultPriority);
    EXPECT_TRUE(order.empty());
    // RunPending returns how many tasks it ran: the two queued before the pump, but not the one
    // that the second task added.
    EXPECT_EQ(mLoop->RunPending(), 2u);
    EXPECT_EQ(order, (std::vector<int>{1, 2})) << "a task queued during a pump waits for the next one";
    EXPECT_EQ(mLoop->RunPending(), 1u);
    EXPECT_EQ(order.back(), 3);
    // The deadline has already arrived, so with an empty queue the call returns false without
    // blocking.
    EXPECT_FALSE(mLoop->WaitForTask(std::chrono::steady_clock::now()));
}

TEST_F(FrozenClockTest, TheRegisteredMainThreadIsTheThreadThatOwnsIt)
{
    // Relies on no main thread being registered when the test starts, which is why the test clears
    // its own registration at the end.
    EXPECT_FALSE(threads::CurrentThreadIsMainThread());
    threads::RegisterMainThread(mLoop);
    EXPECT_EQ(threads::GetRegisteredMainThread(), mLoop);
    EXPECT_TRUE(threads::CurrentThreadIsMainThread());
    // Starts as true, so the check fails if the other thread does not write its answer.
    bool onPool = true;
    std::thread([&] { onPool = threads::CurrentThreadIsMainThread(); }).join();
    EXPECT_FALSE(onPool);
    threads::RegisterMainThread(nullptr);
    EXPECT_FALSE(threads::GetRegisteredMainThread());
    EXPECT_FALSE(threads::CurrentThreadIsMainThread());
}

TEST_F(FrozenClockTest, DelayedTasksRunWhenTheClockHasPassedTheirTimeAndTheExecutorIsPumped)
{
    // Each task records its own delay, except that 101 marks the second task of 100 ms, to show
    // that equal delays keep the order of the calls.
    std::vector<int> order;
    mLoop->CallAsync([&] { order.push_back(250); }, 250);
    mLoop->CallAsync([&] { order.push_back(100); }, 100);
    mLoop->CallAsync([&] { order.push_back(101); }, 100);
    mLoop->CallAsync([&] { order.push_back(0); }, 0);
    EXPECT_EQ(mLoop->RunPending(), 1u);
    EXPECT_EQ(order, (std::vector<int>{0}));

    // The clock goes to 99, 100, 249 and then 1249 ms. Nothing is due at 99, both 100 ms tasks are
    // at 100, nothing new at 249, and the 250 ms task is at the last step.
    HighPrecisionTime::Advance(99ms);
    EXPECT_EQ(mLoop->RunPending(), 0u);
    HighPrecisionTime::Advance(1ms);
    EXPECT_EQ(order.size(), 1u) << "due tasks wait for the pump";
    EXPECT_EQ(mLoop->RunPending(), 2u);
    HighPrecisionTime::Advance(149ms);
    EXPECT_EQ(mLoop->RunPending(), 0u);
    HighPrecisionTime::Advance(1s);
    EXPECT_EQ(mLoop->RunPending(), 1u);
    EXPECT_EQ(order, (std::vector<int>{0, 100, 101, 250}));

    // On a threaded executor the task is handed over while the clock is advanced.
    const auto pool = threads::CreateThreadPool(1);
    auto pair = async::MakeFuturePromisePair<void>();
    pool->CallAsync([promise = pair.mPromise] { promise.SetValue(); }, 20000);
    pair.mPromise = {};
    // The marker proves that the pool has worked through its queue, so a future that is not ready
    // means the delayed task is really being held back.
    ASSERT_TRUE(WaitReady(Marker(pool)));
    EXPECT_FALSE(pair.mFuture.IsReady());
    HighPrecisionTime::Advance(20s);
    ASSERT_TRUE(WaitReady(pair.mFuture));
    EXPECT_NO_THROW(pair.mFuture.Get());
}

TEST(Executors, WithTheClockRunningADelayedTaskArrivesByItself)
{
    const auto pool = threads::CreateThreadPool(1);
    auto pair = async::MakeFuturePromisePair<void>();
    // Uses a real delay of 1 ms, with the clock not frozen, and checks that the executor accepted
    // the task.
    ASSERT_TRUE(pool->CallAsync([promise = pair.mPromise] { promise.SetValue(); }, 1));
    pair.mPromise = {};
    ASSERT_TRUE(WaitReady(pair.mFuture));
    EXPECT_NO_THROW(pair.mFuture.Get());
}

TEST_F(FrozenClockTest, TheClockMovesOnlyForwardAndOnlyWhenAdvanced)
{
    const uint64_t start = HighPrecisionTime::GetCurrentTimeStamp();
    EXPECT_EQ(HighPrecisionTime::GetCurrentTimeStamp(), start);
    HighPrecisionTime::Advance(1h);
    const uint64_t advanced = HighPrecisionTime::GetCurrentTimeStamp();
    // Time stamps are in the clock's own unit, so the difference is converted before it is
    // compared with an hour in nanoseconds.
    EXPECT_EQ(HighPrecisionTime::ConvertToNanos(advanced - start), uint64_t(std::chrono::nanoseconds(1h).count()));
    // Running again, the clock must not fall behind the hour added by hand.
    HighPrecisionTime::Unfreeze();
    EXPECT_GE(HighPrecisionTime::GetCurrentTimeStamp(), advanced);
    // Restores the frozen state that the fixture's destructor expects to end.
    HighPrecisionTime::Freeze();
}

TEST_F(FrozenClockTest, QueueOnlyOnceCoalescesRequestsIntoOneRun)
{
    int runs = 0;
    // Declared before it is assigned because the callback captures it by reference; the callback
    // runs only in a pump, when the queue already exists.
    std::shared_ptr<threads::QueueOnlyOnce> queue;
    queue = threads::QueueOnlyOnce::Create(
        [&] {
            ++runs;
            if (runs == 1)
                queue->Request(); // asked again while running: one more run, after this one
        },
        mLoop, 10, 0);
    // Ten requests within the delay lead to one run. Nothing is due until the clock has moved by
    // 10 ms.
    for (int i = 0; i < 10; ++i)
        queue->Request();
    EXPECT_EQ(mLoop->RunPending(), 0u);
    HighPrecisionTime::Advance(10ms);
    EXPECT_EQ(mLoop->RunPending(), 1u);
    EXPECT_EQ(runs, 1);
    queue->Request(); // coalesces with the run asked for during the first one
    HighPrecisionTime::Advance(10ms);
    EXPECT_EQ(mLoop->RunPending(), 1u);
    EXPECT_EQ(runs, 2);

    // A queue that goes away drops its queued run.
    queue->Request();
    // The queued task stays in the loop and is still counted by the next pump, but it no longer
    // calls the callback, so runs stays at 2.
    queue.reset();
    HighPrecisionTime::Advance(10ms);
    EXPECT_EQ(mLoop->RunPending(), 1u);
    EXPECT_EQ(runs, 2);
}

TEST(Executors, QueueOnlyOnceRunsNeverOverlapOnAPool)
{
    constexpr int kRequests = 200;
    struct Counters
    {
        std::atomic<int> mRequests{0};
        std::atomic<int> mRunning{0};
        std::atomic<int> mRuns{0};
        std::atomic<bool> mOverlapped{false};
        async::Promise<void> mAllSeen;
    };
    // Shared with the callback, because a run may still be going on the pool when the test
    // returns.
    auto counters = std::make_shared<Counters>();
    auto allSeen = async::MakeFuturePromisePair<void>();
    counters->mAllSeen = std::move(allSeen.mPromise);
    auto queue = threads::QueueOnlyOnce::Create(
        [counters] {
            if (counters->mRunning.fetch_add(1) != 0)
                counters->mOverlapped = true;
            // Read inside the run, so a run that sees all 200 requests proves that the last of
            // them was not lost.
            const bool sawAll = counters->mRequests.load() == kRequests;
            counters->mRuns.fetch_add(1);
            counters->mRunning.fetch_sub(1);
            if (sawAll)
                counters->mAllSeen.SetValue();
        },
        threads::CreateThreadPool(4), 0, 0);
    // Every request is counted before it is made, and some run starts after the last request began, so some
    // run sees them all.
    threads::ExecuteCPUBoundTask(threads::CreateThreadPool(4), kRequests, [&](size_t) {
        counters->mRequests.fetch_add(1);
        queue->Request();
    });
    ASSERT_TRUE(WaitReady(allSeen.mFuture));
    EXPECT_FALSE(counters->mOverlapped);
    // Coalescing can only lower the number of runs; how far depends on timing, so no exact count
    // is expected.
    EXPECT_LE(counters->mRuns.load(), kRequests);
}

TEST(Executors, BlockingRunsNestFromPoolThreadsWithoutDeadlock)
{
    constexpr size_t kOuter = 6;
    constexpr size_t kInner = 5;
    // With one thread, an outer piece may occupy the whole pool while it waits for its inner run,
    // which can finish only if the waiting thread does pieces itself.
    for (size_t threadCount : {size_t(1), size_t(3)})
    {
        SCOPED_TRACE(threadCount);
        const auto pool = threads::CreateThreadPool(threadCount);
        std::vector<std::atomic<int>> calls(kOuter * kInner);
        threads::ExecuteCPUBoundTask(pool, kOuter, [&](size_t inOuter) {
            // Gives each pair a slot of its own: outer 2 and inner 3 use slot 2 * 5 + 3 = 13 of
            // 30.
            threads::ExecuteCPUBoundTask(pool, kInner, [&](size_t inInner) { ++calls[inOuter * kInner + inInner]; });
        });
        for (const auto& count : calls)
            EXPECT_EQ(count.load(), 1);
    }
}

TEST(Executors, ConcurrentBlockingRunsOnAllProcessorsEachDoEveryPieceOnce)
{
    constexpr size_t kCallers = 4;
    constexpr size_t kPieces = 257;
    std::vector<std::vector<std::atomic<int>>> calls(kCallers);
    std::vector<std::thread> callers;
    for (size_t caller = 0; caller < kCallers; ++caller)
    {
        // Atomics cannot be copied or moved, so a finished vector is moved in rather than resized.
        // The outer vector already has its full size, so running callers do not see it reallocate.
        calls[caller] = std::vector<std::atomic<int>>(kPieces);
        callers.emplace_back([&, caller] {
            threads::ExecuteCPUBoundTaskOnAllProcessors(kPieces, [&](size_t inPiece) {
                // Nested inside a pool thread's piece, on the same pool.
                threads::ExecuteCPUBoundTaskOnAllProcessors(2, [&](size_t inHalf) {
                    // Of the two nested pieces only the first counts, so each outer piece should
                    // end at exactly 1.
                    if (inHalf == 0)
                        ++calls[caller][inPiece];
                });
            });
        });
    }
    for (std::thread& thread : callers)
        thread.join();
    for (const auto& perCaller : calls)
        for (const auto& count : perCaller)
            EXPECT_EQ(count.load(), 1);
}

TEST(Executors, ABlockingRunRethrowsTheFirstFailureAfterEveryPiece)
{
    std::atomic<int> done{0};
    EXPECT_THROW(threads::ExecuteCPUBoundTaskOnAllProcessors(50,
                                                             [&](size_t inPiece) {
                                                                 // Counted before the throw, so failing pieces are
                                                                 // included. Pieces 3, 13, 23, 33 and 43 fail, yet
                                                                 // all 50 run and a single exception comes out.
                                                                 ++done;
                                                                 if (inPiece % 10 == 3)
                                                                     throw std::runtime_error("piece failed");
                                                             }),
                 std::runtime_error);
    EXPECT_EQ(done.load(), 50);
    // A plain int is enough, because just one piece is run and the call blocks until it is done.
    // Zero pieces must not call the function, so the total is 1.
    int calls = 0;
    threads::ExecuteCPUBoundTaskOnAllProcessors(0, [&](size_t) { ++calls; });
    threads::ExecuteCPUBoundTaskOnAllProcessors(1, [&](size_t) { ++calls; });
    EXPECT_EQ(calls, 1);
}
