/*
 * Gives the process one clock that can be frozen and moved by hand, and a queue that posts tasks
 * to executors when their due stamp comes. CallAsyncAfter turns a delay into a stamp for the
 * queue, whose thread, started when first needed, sleeps until the earliest one. Advance and
 * Unfreeze change the clock first and then tell the queue, which posts what has fallen due on the
 * caller's thread. Clock readings take no lock, so the queue can make them while holding its own
 * mutex.
 */
#include "Platform/Core/Clock.h"
#include "Platform/Core/TaskRunning.h"

#include "Platform/System/Thread.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

namespace zumcore {

namespace {

uint64_t SteadyNanos()
{
    return uint64_t(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

/// The reading is the steady clock plus an offset, or a fixed value while frozen. The offset lets the clock go
/// on from where a frozen clock stood, so that it never goes back.
class ClockState
{
public:
    uint64_t Now() const
    {
        if (mFrozen.load())
            return mFrozenAt.load();
        return SteadyNanos() + mOffset.load();
    }

    bool IsFrozen() const { return mFrozen.load(); }

    /// The steady-clock time at which the running clock will read inStamp.
    std::chrono::steady_clock::time_point SteadyTimeOf(uint64_t inStamp) const
    {
        const uint64_t offset = mOffset.load();
        // A stamp below the offset would wrap round in unsigned arithmetic, so it becomes 0
        // instead. With offset 30, stamp 150 gives 120 and stamp 20 gives 0.
        const uint64_t steady = inStamp > offset ? inStamp - offset : 0;
        return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(steady));
    }

    void Freeze()
    {
        std::lock_guard lock(mMutex);
        if (mFrozen.load())
            return;
        // Stored before the flag, so a reader that finds the clock frozen also finds the value it
        // stands at.
        mFrozenAt.store(Now());
        mFrozen.store(true);
    }

    void Advance(uint64_t inNanos)
    {
        std::lock_guard lock(mMutex);
        if (mFrozen.load())
            mFrozenAt.fetch_add(inNanos);
        else
            mOffset.fetch_add(inNanos);
    }

    void Unfreeze()
    {
        std::lock_guard lock(mMutex);
        if (!mFrozen.load())
            return;
        const uint64_t steady = SteadyNanos();
        const uint64_t stoodAt = mFrozenAt.load();
        // Raises the offset only if the clock would otherwise step back. Frozen at 100 and
        // advanced by 50, it stands at 150; with the steady clock at 120 and offset 0, the offset
        // becomes 30 and the reading stays 150. This comes before the flag is cleared, so a reader
        // that finds the clock running again uses the new offset.
        if (stoodAt > steady + mOffset.load())
            mOffset.store(stoodAt - steady);
        mFrozen.store(false);
    }

private:
    std::mutex mMutex; // orders the changes; readers go without it
    std::atomic<bool> mFrozen{false};
    std::atomic<uint64_t> mFrozenAt{0};
    std::atomic<uint64_t> mOffset{0};
};

ClockState& TheClock()
{
    static ClockState sClock;
    return sClock;
}

struct DelayedTask
{
    std::shared_ptr<threads::AsyncExecutor> mExecutor;
    std::function<void()> mTask;
    int mPriority;
};

/// Delayed tasks by due time; equal times keep the order of posting. A thread hands them over while the clock
/// runs; while it is frozen, Advance does, on the caller's thread.
class DelayedTaskQueue
{
public:
    static DelayedTaskQueue& Instance()
    {
        static DelayedTaskQueue sQueue;
        return sQueue;
    }

    ~DelayedTaskQueue()
    {
        {
            // Set under the mutex, so the thread cannot test the flag, miss the change and then
            // sleep through the notification.
            std::lock_guard lock(mMutex);
            mStopping = true;
        }
        mChanged.notify_all();
        if (mThread.Joinable())
            mThread.Join();
        std::multimap<uint64_t, DelayedTask> dropped;
        {
            std::lock_guard lock(mMutex);
            dropped.swap(mTasks);
        }
    }

    void Add(uint64_t inDue, DelayedTask inTask)
    {
        {
            std::lock_guard lock(mMutex);
            mTasks.emplace(inDue, std::move(inTask));
            if (!TheClock().IsFrozen())
                StartThreadLocked();
        }
        // The new task may be due before the one the thread sleeps for, so the thread must work
        // out its wake-up time again.
        mChanged.notify_all();
    }

    /// The clock moved or changed mode.
    void ClockChanged()
    {
        {
            std::lock_guard lock(mMutex);
            if (!TheClock().IsFrozen() && !mTasks.empty())
                StartThreadLocked();
        }
        mChanged.notify_all();
        HandOverDue();
    }

private:
    DelayedTaskQueue() { TheClock(); } // the clock must outlive the queue's thread

    void StartThreadLocked()
    {
        if (!mThread.Joinable() && !mStopping)
            mThread = system::StartThread([this] { RunThread(); });
    }

    std::vector<DelayedTask> TakeDueLocked(uint64_t inNow)
    {
        std::vector<DelayedTask> due;
        // A task due exactly now is included: with stamps 100, 200 and 300 and the clock at 200,
        // the first two are taken.
        auto end = mTasks.upper_bound(inNow);
        for (auto it = mTasks.begin(); it != end; ++it)
            due.push_back(std::move(it->second));
        mTasks.erase(mTasks.begin(), end);
        return due;
    }

    static void Post(std::vector<DelayedTask>& inDue)
    {
        for (DelayedTask& task : inDue)
            task.mExecutor->Post(std::move(task.mTask), task.mPriority);
        // A refused task, and the executor references, go here, outside the lock.
        inDue.clear();
    }

    void HandOverDue()
    {
        std::vector<DelayedTask> due;
        {
            std::lock_guard lock(mMutex);
            due = TakeDueLocked(TheClock().Now());
        }
        Post(due);
    }

    void RunThread()
    {
        std::unique_lock lock(mMutex);
        while (!mStopping)
        {
            if (mTasks.empty() || TheClock().IsFrozen())
            {
                mChanged.wait(lock);
                continue;
            }
            std::vector<DelayedTask> due = TakeDueLocked(TheClock().Now());
            if (due.empty())
            {
                // At least one task is queued here and none is due, so the first entry sets the
                // wake-up time. Waking early only runs the loop again.
                mChanged.wait_until(lock, TheClock().SteadyTimeOf(mTasks.begin()->first));
                continue;
            }
            // Posting without the mutex lets an executor that runs the task at once reach
            // CallAsyncAfter from it without deadlock.
            lock.unlock();
            Post(due);
            lock.lock();
        }
    }

    std::mutex mMutex;
    std::condition_variable mChanged;
    std::multimap<uint64_t, DelayedTask> mTasks;
    bool mStopping = false;
    system::Thread mThread;
};

} // namespace

namespace utility {

uint64_t HighPrecisionTime::GetCurrentTimeStamp() noexcept
{
    return TheClock().Now();
}

void HighPrecisionTime::Freeze()
{
    TheClock().Freeze();
}

void HighPrecisionTime::Advance(std::chrono::nanoseconds inStep)
{
    // A negative step would become a huge unsigned one in the cast below.
    if (inStep.count() <= 0)
        return;
    TheClock().Advance(uint64_t(inStep.count()));
    DelayedTaskQueue::Instance().ClockChanged();
}

void HighPrecisionTime::Unfreeze()
{
    TheClock().Unfreeze();
    DelayedTaskQueue::Instance().ClockChanged();
}

} // namespace utility

namespace threads {

namespace detail {

// Builds the queue at a moment the caller picks. Function-local statics are destroyed in reverse
// order of construction, so that moment decides which of them outlive the queue.
void MakeDelayedTaskQueue()
{
    DelayedTaskQueue::Instance();
}

} // namespace detail

bool CallAsyncAfter(std::shared_ptr<AsyncExecutor> inExecutor, std::function<void()> inTask,
                    std::chrono::milliseconds inDelay, int inPriority)
{
    if (!inExecutor)
        return false;
    if (inDelay.count() <= 0)
        return inExecutor->Post(std::move(inTask), inPriority);
    const uint64_t due = TheClock().Now() + uint64_t(std::chrono::nanoseconds(inDelay).count());
    DelayedTaskQueue::Instance().Add(due, DelayedTask{std::move(inExecutor), std::move(inTask), inPriority});
    // True means queued; a refusal by the executor when the time comes is not reported.
    return true;
}

} // namespace threads

} // namespace zumcore
