/*
 * Coalesces requests through a small state machine guarded by mMutex. Request moves idle to queued
 * and has Schedule post a delayed task. That task calls Run, which executes the function outside
 * the lock, then goes idle or, if a request arrived meanwhile, queues itself again.
 */
#include "Platform/Core/QueueOnlyOnce.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/TaskRunning.h"

namespace zumcore::threads {

namespace {

constexpr const char* kRunPlace = "zumcore::threads::QueueOnlyOnce::Run";

} // namespace

std::shared_ptr<QueueOnlyOnce> QueueOnlyOnce::Create(std::function<void()> inFunction,
                                                     std::shared_ptr<AsyncExecutor> inExecutor,
                                                     uint32_t inDelayMilliseconds, uint32_t inPriority)
{
    return std::make_shared<QueueOnlyOnce>(std::move(inFunction), std::move(inExecutor),
                                           std::chrono::milliseconds(inDelayMilliseconds), int(inPriority));
}

QueueOnlyOnce::QueueOnlyOnce(std::function<void()> inFunction, std::shared_ptr<AsyncExecutor> inExecutor,
                             std::chrono::milliseconds inDelay, int inPriority)
    : mFunction(std::move(inFunction)), mExecutor(std::move(inExecutor)), mDelay(inDelay), mPriority(inPriority)
{}

void QueueOnlyOnce::Request()
{
    {
        std::lock_guard lock(mMutex);
        switch (mState)
        {
        case State::kIdle: mState = State::kQueued; break;
        // Run finds this state once the function returns, so ten requests during one run still
        // cause a single extra run.
        case State::kRunning: mState = State::kRunningAndRequested; return;
        case State::kQueued:
        case State::kRunningAndRequested: return;
        }
    }
    // Called after the lock is released, because Schedule locks the non-recursive mMutex itself
    // when posting fails.
    Schedule();
}

void QueueOnlyOnce::Schedule()
{
    // The queued run holds only a weak reference: the queue's owner decides how long it lives.
    std::weak_ptr<QueueOnlyOnce> weakSelf = weak_from_this();
    auto run = [weakSelf] {
        if (const std::shared_ptr<QueueOnlyOnce> self = weakSelf.lock())
            self->Run();
    };
    if (!CallAsyncAfter(mExecutor, std::move(run), mDelay, mPriority))
    {
        // Left at kQueued, the state would make every later Request return early without posting
        // anything.
        std::lock_guard lock(mMutex);
        mState = State::kIdle;
    }
}

void QueueOnlyOnce::Run()
{
    {
        std::lock_guard lock(mMutex);
        mState = State::kRunning;
    }
    // RunTaskLogged empties the function it is given, so it gets a copy and mFunction stays usable
    // for the next run.
    std::function<void()> function = mFunction;
    detail::RunTaskLogged(function, kRunPlace);
    bool again = false;
    {
        std::lock_guard lock(mMutex);
        again = mState == State::kRunningAndRequested;
        mState = again ? State::kQueued : State::kIdle;
    }
    if (again)
        Schedule();
}

} // namespace zumcore::threads
