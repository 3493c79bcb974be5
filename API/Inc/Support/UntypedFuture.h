#pragma once
// The untyped half of the futures: the shared state every typed state builds on, the untyped handle that waiting
// works with, and the compound future that combinators wait on. The typed templates are in Future.h; the code
// here is compiled into the platform library.

#include "API/Inc/Support/FutureExceptions.h"
#include "Platform/Base/Allocator.h"
#include "Platform/Base/Executor.h"

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace zumcore::async {

/// The executor of futures made without one: the process's thread pool. [any thread]
std::shared_ptr<threads::AsyncExecutor> GetDefaultExecutor();

namespace detail {

/// Runs continuations taken from a completing or dying state.
struct ContinuationCaller
{
    /// Runs inContinuation; what it throws is logged and goes no further, so that the next one still runs.
    static void CallFutureContinuation(std::function<void()> inContinuation) noexcept;
};

/// The state behind a future: whether it is complete, the exception it failed with, and the continuations that
/// wait for it. It is made only by make_shared-style creation and is never copied. No continuation, executor call
/// or other state's operation ever runs under its mutex, so a continuation may use the state that runs it.
class UntypedFutureState : public std::enable_shared_from_this<UntypedFutureState>
{
public:
    using Continuation = std::function<void()>;
    using ContinuationList = std::vector<Continuation, allocator::STLAllocator<Continuation>>;

    explicit UntypedFutureState(std::shared_ptr<threads::AsyncExecutor> inExecutor) : mExecutor(std::move(inExecutor))
    {}
    /// Runs the continuations still registered, as on completion; a chained one then finds its source gone.
    virtual ~UntypedFutureState();

    UntypedFutureState(const UntypedFutureState&) = delete;
    UntypedFutureState& operator=(const UntypedFutureState&) = delete;

    /// Registers inContinuation for completion or destruction. On a complete state it runs at once on the calling
    /// thread, and what it throws reaches the caller. [any thread]
    void AddContinuation(Continuation inContinuation);

    /// Like AddContinuation, but the continuation always runs as a task on inExecutor, also when the state is
    /// complete already; the task keeps the state alive until it has run. Throws std::bad_weak_ptr on a state
    /// that no shared pointer owns. [any thread]
    template <class Executor>
    void AddContinuationWithExecutor(const std::shared_ptr<Executor>& inExecutor, Continuation inContinuation);

    /// Holds inReference until this state completes or dies. [any thread]
    void KeepAlive(std::shared_ptr<const void> inReference);

    /// Fails a pending state; an empty pointer, or a state complete already, is ignored. [any thread]
    void SetException(std::exception_ptr inException);

    bool IsReady() const;
    /// The stored exception; empty while pending or when fulfilled. [any thread]
    std::exception_ptr GetException() const;
    /// Throws FutureNotReadyException while pending, rethrows the stored exception when failed. [any thread]
    void CheckFulfilled() const;

    /// The executor the state was made with; futures derived from it are made on it. Never changes. [any thread]
    const std::shared_ptr<threads::AsyncExecutor>& GetExecutor() const { return mExecutor; }

protected:
    /// Call under mMutex.
    bool IsReadyLocked() const { return mReady; }
    void CheckFulfilledLocked() const;
    /// Marks the state ready and runs the continuations in order. Call with ioLock holding mMutex; returns with
    /// it released, before the first continuation runs.
    void CompleteLocked(std::unique_lock<std::mutex>& ioLock);

    mutable std::mutex mMutex;

private:
    const std::shared_ptr<threads::AsyncExecutor> mExecutor;
    bool mReady = false;
    std::exception_ptr mException;
    ContinuationList mContinuations;
};

/// The exception a future reports: cancelled for no state, not ready while pending, else the stored one.
std::exception_ptr ExceptionOf(const UntypedFutureState* inState);

template <class Executor>
void UntypedFutureState::AddContinuationWithExecutor(const std::shared_ptr<Executor>& inExecutor,
                                                     Continuation inContinuation)
{
    // The list of this state holds only a weak reference to it, so no ownership cycle arises; the queued task
    // holds a strong one until the continuation has run.
    std::weak_ptr<UntypedFutureState> weakSelf = shared_from_this();
    AddContinuation([executor = inExecutor, continuation = std::move(inContinuation), weakSelf = std::move(weakSelf)] {
        threads::CallAsync(
            executor, [continuation, self = weakSelf.lock()] { continuation(); }, threads::kDefaultPriority);
    });
}

} // namespace detail

/// A handle on any future's state, for waiting and for combinators. An empty one counts as cancelled.
class UntypedFuture
{
public:
    UntypedFuture() = default;
    explicit UntypedFuture(std::shared_ptr<detail::UntypedFutureState> inState) : mState(std::move(inState)) {}

    bool IsEmpty() const { return !mState; }
    /// False while pending, and for an empty future. [any thread]
    bool IsReady() const { return mState && mState->IsReady(); }
    /// Cancelled when empty, not ready while pending, else the stored exception (empty when fulfilled).
    std::exception_ptr GetException() const { return detail::ExceptionOf(mState.get()); }
    /// Returns when fulfilled; throws the cancelled or not-ready exception, or rethrows the stored one. Never
    /// waits. [any thread]
    void Get() const;
    /// Empty for an empty future.
    std::shared_ptr<threads::AsyncExecutor> GetExecutor() const
    {
        return mState ? mState->GetExecutor() : std::shared_ptr<threads::AsyncExecutor>();
    }
    const std::shared_ptr<detail::UntypedFutureState>& GetState() const { return mState; }

private:
    std::shared_ptr<detail::UntypedFutureState> mState;
};

/// An untyped future that is fulfilled once every future added to it is ready, whatever their outcome. It holds
/// no reference to the futures it waits for, so dropping it and them cancels the wait.
class CompoundFuture
{
public:
    /// A compound on inExecutor, or on the default executor when that is empty. [any thread]
    static CompoundFuture Create(std::shared_ptr<threads::AsyncExecutor> inExecutor);

    /// Adds one future to wait for; an empty one counts as ready. [the creator, before EndAdding]
    void Add(const UntypedFuture& inFuture);
    /// Ends the adding; call once, after the last Add. [the creator]
    void EndAdding();

    const UntypedFuture& GetFuture() const { return mFuture; }

private:
    explicit CompoundFuture(UntypedFuture inFuture) : mFuture(std::move(inFuture)) {}

    UntypedFuture mFuture;
};

/// Blocks until inFuture is ready or inDeadline has passed; true when ready. An empty future is never ready, so
/// the call returns false at once. With inReportTimeout, a wait that ends at the deadline is logged. [any thread]
bool WaitForUntypedUntil(const UntypedFuture& inFuture, std::chrono::steady_clock::time_point inDeadline,
                         bool inReportTimeout);

} // namespace zumcore::async
