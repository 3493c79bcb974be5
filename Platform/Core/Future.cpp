/*
 * Completes shared future states and runs what waits on them. A state gathers continuations under
 * its mutex; completion marks it ready, takes the list, unlocks and runs the list on the
 * completing thread. A compound state counts its members through such continuations and completes
 * once adding has ended and the count is back at zero. Blocking waits use the same path, with a
 * continuation that wakes the waiting thread.
 */
#include "API/Inc/Support/Future.h"

#include "Platform/Base/Logging.h"
#include "Platform/Core/Executors.h"

#include <condition_variable>

namespace zumcore::async {

Exception::~Exception() = default;
BrokenPromiseException::~BrokenPromiseException() = default;
FutureNotReadyException::~FutureNotReadyException() = default;
FutureIsCancelledException::~FutureIsCancelledException() = default;

std::shared_ptr<threads::AsyncExecutor> GetDefaultExecutor()
{
    return threads::GetCPUBoundExecutor();
}

namespace detail {

// An exception from a continuation is logged and goes no further, so the callers' loops still
// reach the remaining continuations.
void ContinuationCaller::CallFutureContinuation(std::function<void()> inContinuation) noexcept
{
    try
    {
        inContinuation();
    }
    catch (...)
    {
        logging::LogException(std::current_exception(),
                              "zumcore::async::detail::ContinuationCaller::CallFutureContinuation");
    }
    try
    {
        inContinuation = nullptr;
    }
    catch (...)
    {}
}

// Continuations of a state that dies unfulfilled still run, so a compound counts it as done rather
// than waiting for it forever.
UntypedFutureState::~UntypedFutureState()
{
    ContinuationList continuations;
    {
        std::lock_guard lock(mMutex);
        continuations.swap(mContinuations);
    }
    for (Continuation& continuation : continuations)
        ContinuationCaller::CallFutureContinuation(std::move(continuation));
}

void UntypedFutureState::AddContinuation(Continuation inContinuation)
{
    {
        std::lock_guard lock(mMutex);
        if (!mReady)
        {
            mContinuations.push_back(std::move(inContinuation));
            return;
        }
    }
    // The state was ready already: the continuation runs at once on the calling thread, without
    // the lock, and its exception reaches the caller.
    inContinuation();
}

void UntypedFutureState::KeepAlive(std::shared_ptr<const void> inReference)
{
    // The lambda does nothing but own the reference, which is let go when the state completes or
    // dies, or at once when it is already ready.
    if (inReference)
        AddContinuation([reference = std::move(inReference)] {});
}

void UntypedFutureState::SetException(std::exception_ptr inException)
{
    if (!inException)
        return;
    std::unique_lock lock(mMutex);
    // The first completion wins; a later exception is dropped.
    if (mReady)
        return;
    mException = std::move(inException);
    CompleteLocked(lock);
}

bool UntypedFutureState::IsReady() const
{
    std::lock_guard lock(mMutex);
    return mReady;
}

std::exception_ptr UntypedFutureState::GetException() const
{
    std::lock_guard lock(mMutex);
    return mException;
}

void UntypedFutureState::CheckFulfilled() const
{
    std::lock_guard lock(mMutex);
    CheckFulfilledLocked();
}

void UntypedFutureState::CheckFulfilledLocked() const
{
    if (!mReady)
        throw FutureNotReadyException();
    if (mException)
        std::rethrow_exception(mException);
}

// Call with the lock held; it comes back released. The list is taken in the same locked section
// that sets mReady, so a racing AddContinuation either gets into the list or sees the state ready,
// and no continuation is lost or run twice.
void UntypedFutureState::CompleteLocked(std::unique_lock<std::mutex>& ioLock)
{
    mReady = true;
    ContinuationList continuations;
    continuations.swap(mContinuations);
    ioLock.unlock();
    for (Continuation& continuation : continuations)
        ContinuationCaller::CallFutureContinuation(std::move(continuation));
}

std::exception_ptr ExceptionOf(const UntypedFutureState* inState)
{
    if (!inState)
        return std::make_exception_ptr(FutureIsCancelledException());
    if (!inState->IsReady())
        return std::make_exception_ptr(FutureNotReadyException());
    return inState->GetException();
}

/// Counts the futures a compound still waits for, under the state's mutex.
class CompoundFutureState final : public UntypedFutureState
{
public:
    using UntypedFutureState::UntypedFutureState;

    void AddOne()
    {
        std::lock_guard lock(mMutex);
        ZUM_CONTRACT(!mEnded);
        ++mWaiting;
    }

    void OneReady()
    {
        std::unique_lock lock(mMutex);
        --mWaiting;
        CompleteIfDoneLocked(lock);
    }

    void EndAdding()
    {
        std::unique_lock lock(mMutex);
        ZUM_CONTRACT(!mEnded);
        mEnded = true;
        CompleteIfDoneLocked(lock);
    }

private:
    void CompleteIfDoneLocked(std::unique_lock<std::mutex>& ioLock)
    {
        // With two members both ready before EndAdding, the count goes 2, 1, 0 while mEnded is
        // still false, so EndAdding is what completes the state. A state that is ready already is
        // left alone.
        if (mEnded && mWaiting == 0 && !IsReadyLocked())
            CompleteLocked(ioLock);
    }

    size_t mWaiting = 0;
    bool mEnded = false;
};

} // namespace detail

void UntypedFuture::Get() const
{
    if (!mState)
        throw FutureIsCancelledException();
    mState->CheckFulfilled();
}

CompoundFuture CompoundFuture::Create(std::shared_ptr<threads::AsyncExecutor> inExecutor)
{
    if (!inExecutor)
        inExecutor = GetDefaultExecutor();
    return CompoundFuture(UntypedFuture(std::allocate_shared<detail::CompoundFutureState>(
        allocator::STLAllocator<detail::CompoundFutureState>(), std::move(inExecutor))));
}

void CompoundFuture::Add(const UntypedFuture& inFuture)
{
    if (inFuture.IsEmpty())
        return;
    auto compound = std::static_pointer_cast<detail::CompoundFutureState>(mFuture.GetState());
    // Counted before the continuation is attached: a future that is ready already runs it at once,
    // and OneReady would then take the unsigned count below zero.
    compound->AddOne();
    // A weak reference: the compound must not keep itself alive through the futures it waits for, or
    // dropping it could never cancel anything.
    inFuture.GetState()->AddContinuation([weakCompound = std::weak_ptr<detail::CompoundFutureState>(compound)] {
        if (const auto compound = weakCompound.lock())
            compound->OneReady();
    });
}

void CompoundFuture::EndAdding()
{
    std::static_pointer_cast<detail::CompoundFutureState>(mFuture.GetState())->EndAdding();
}

namespace {

/// What a blocked waiter waits on; shared with the continuation that wakes it, which may outlive the wait.
struct Waiter
{
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mReady = false;
};

} // namespace

// True means ready, even with an exception; false means an empty future or a passed deadline. A
// timeout is logged on request, not thrown.
bool WaitForUntypedUntil(const UntypedFuture& inFuture, std::chrono::steady_clock::time_point inDeadline,
                         bool inReportTimeout)
{
    const std::shared_ptr<detail::UntypedFutureState>& state = inFuture.GetState();
    if (!state)
        return false;
    if (state->IsReady())
        return true;
    auto waiter = std::make_shared<Waiter>();
    state->AddContinuation([waiter] {
        {
            std::lock_guard lock(waiter->mMutex);
            waiter->mReady = true;
        }
        waiter->mWake.notify_all();
    });
    bool ready = false;
    {
        std::unique_lock lock(waiter->mMutex);
        // The predicate covers spurious wake-ups and a notification sent before the wait began;
        // with a deadline already past, the current mReady is returned.
        ready = waiter->mWake.wait_until(lock, inDeadline, [&] { return waiter->mReady; });
    }
    if (!ready && inReportTimeout)
        logging::LogException(std::make_exception_ptr(config::TimeoutException("the future was not ready in time")),
                              "zumcore::async::WaitForUntypedUntil");
    return ready;
}

} // namespace zumcore::async
