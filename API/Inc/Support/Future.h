#pragma once
// Futures and promises: a producer holds a Promise<T>, consumers hold Future<T> handles on the same state and
// chain continuations that run on executors. A promise never keeps its state alive; the futures, the queued
// continuation tasks and the states derived from a state do. Dropping every future of a chain cancels it.

#include "API/Inc/Support/UntypedFuture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace zumcore::async {

template <class T>
class Future;
template <class T>
class Promise;
template <class T>
struct FuturePromisePair;

/// A pending state on inExecutor, or on the default executor when that is empty. [any thread]
template <class T>
FuturePromisePair<T> MakeFuturePromisePair(std::shared_ptr<threads::AsyncExecutor> inExecutor = {});

namespace detail {

/// The result slot of a state: a value once fulfilled; for void only whether it was set.
template <class T>
class ValueSlot
{
public:
    void Store(T inValue) { mValue.emplace(std::move(inValue)); }
    T Copy() const { return *mValue; }

private:
    std::optional<T> mValue;
};

template <>
class ValueSlot<void>
{
public:
    void Store() { mSet = true; }
    void Copy() const {}

private:
    bool mSet = false;
};

/// The typed state: the result slot and the count of live promises, both under the state's mutex.
template <class T>
class FutureState final : public UntypedFutureState
{
public:
    using UntypedFutureState::UntypedFutureState;

    /// Fulfils a pending state; a state complete already keeps its result and the value is dropped. [any thread]
    template <class U = T>
    requires(!std::is_void_v<U>) void SetValue(std::type_identity_t<U> inValue)
    {
        std::unique_lock lock(mMutex);
        if (IsReadyLocked())
            return;
        mSlot.Store(std::move(inValue));
        CompleteLocked(lock);
    }

    void SetValue() requires std::is_void_v<T>
    {
        std::unique_lock lock(mMutex);
        if (IsReadyLocked())
            return;
        mSlot.Store();
        CompleteLocked(lock);
    }

    /// A copy of the value, made under the mutex; throws as CheckFulfilled does. Never waits. [any thread]
    T Get() const
    {
        std::lock_guard lock(mMutex);
        CheckFulfilledLocked();
        return mSlot.Copy();
    }

    void AddPromise()
    {
        std::lock_guard lock(mMutex);
        ++mPromiseCount;
    }

    /// Counts one promise gone; true when that was the last one and the state is still pending.
    bool ReleasePromise()
    {
        std::lock_guard lock(mMutex);
        --mPromiseCount;
        return mPromiseCount == 0 && !IsReadyLocked();
    }

private:
    ValueSlot<T> mSlot;
    uint32_t mPromiseCount = 0;
};

template <class Function, class T>
struct ResultOfImpl
{
    using Type = std::remove_cvref_t<std::invoke_result_t<Function&, T>>;
};

template <class Function>
struct ResultOfImpl<Function, void>
{
    using Type = std::remove_cvref_t<std::invoke_result_t<Function&>>;
};

/// What a continuation given the value of a Future<T> returns.
template <class Function, class T>
using ResultOf = typename ResultOfImpl<Function, T>::Type;

} // namespace detail

/// The consumer's handle. An empty future (default-constructed) counts as cancelled.
template <class T>
class Future
{
public:
    Future() = default;

    bool IsEmpty() const { return !mState; }
    /// False while pending, and for an empty future. [any thread]
    bool IsReady() const { return mState && mState->IsReady(); }
    /// Cancelled when empty, not ready while pending, else the stored exception (empty when fulfilled). [any thread]
    std::exception_ptr GetException() const { return detail::ExceptionOf(mState.get()); }

    /// A copy of the value. Throws FutureIsCancelledException when empty and FutureNotReadyException while
    /// pending, and rethrows the stored exception of a failed future. Never waits. [any thread]
    T Get() const
    {
        if (!mState)
            throw FutureIsCancelledException();
        return mState->Get();
    }

    /// A future of inFunction's result. inFunction receives the value, as a task on inExecutor, once this future
    /// is fulfilled; a failed or vanished source passes its exception on without calling it, and an exception
    /// from inFunction fails the result. The result is made on this future's executor and holds this future's
    /// state until it completes. Throws FutureIsCancelledException at once when this future is empty. [any thread]
    template <class Executor, class Function>
    Future<detail::ResultOf<Function, T>> OnSuccessWithExecutor(const std::shared_ptr<Executor>& inExecutor,
                                                                Function inFunction) const;

    /// The executor the state was made with; empty for an empty future. [any thread]
    std::shared_ptr<threads::AsyncExecutor> GetExecutor() const
    {
        return mState ? mState->GetExecutor() : std::shared_ptr<threads::AsyncExecutor>();
    }

    /// Holds inReference until this future completes; nothing for an empty future. [any thread]
    void KeepAlive(std::shared_ptr<const void> inReference) const
    {
        if (mState)
            mState->KeepAlive(std::move(inReference));
    }

    const std::shared_ptr<detail::FutureState<T>>& GetState() const { return mState; }

    operator UntypedFuture() const { return UntypedFuture(mState); }

private:
    template <class>
    friend class Future;
    template <class U>
    friend FuturePromisePair<U> MakeFuturePromisePair(std::shared_ptr<threads::AsyncExecutor>);

    explicit Future(std::shared_ptr<detail::FutureState<T>> inState) : mState(std::move(inState)) {}

    /// The continuation that OnSuccessWithExecutor registers: it owns inFunction and inPromise and only a weak
    /// reference to this future's state.
    template <class R, class Function>
    std::function<void()> MakeContinuation(Function inFunction, Promise<R> inPromise) const;

    std::shared_ptr<detail::FutureState<T>> mState;
};

/// The producer's handle. It does not keep the state alive; when the last promise of a pending state goes, the
/// state fails with BrokenPromiseException.
template <class T>
class Promise
{
public:
    Promise() = default;
    Promise(const Promise& inOther) : mState(inOther.mState)
    {
        if (auto state = mState.lock())
            state->AddPromise();
    }
    Promise(Promise&& inOther) noexcept = default;
    Promise& operator=(Promise inOther) noexcept
    {
        std::swap(mState, inOther.mState);
        return *this;
    }
    ~Promise()
    {
        std::shared_ptr<detail::FutureState<T>> state = mState.lock();
        mState.reset();
        if (state && state->ReleasePromise())
            state->SetException(std::make_exception_ptr(BrokenPromiseException()));
    }

    /// Fulfils the state, unless it is complete already or gone. [any thread]
    template <class U = T>
    requires(!std::is_void_v<U>) void SetValue(std::type_identity_t<U> inValue) const
    {
        if (auto state = mState.lock())
            state->SetValue(std::move(inValue));
    }

    void SetValue() const requires std::is_void_v<T>
    {
        if (auto state = mState.lock())
            state->SetValue();
    }

    /// Fails the state, unless it is complete already or gone; an empty pointer is ignored. [any thread]
    void SetException(const std::exception_ptr& inException) const
    {
        if (auto state = mState.lock())
            state->SetException(inException);
    }

private:
    template <class U>
    friend FuturePromisePair<U> MakeFuturePromisePair(std::shared_ptr<threads::AsyncExecutor>);

    /// Counts itself once on the state.
    explicit Promise(const std::shared_ptr<detail::FutureState<T>>& inState) : mState(inState)
    {
        inState->AddPromise();
    }

    std::weak_ptr<detail::FutureState<T>> mState;
};

/// A new state's future and promise. The promise is destroyed first, so a pending pair dies broken.
template <class T>
struct FuturePromisePair
{
    Future<T> mFuture;
    Promise<T> mPromise;
};

template <class T>
FuturePromisePair<T> MakeFuturePromisePair(std::shared_ptr<threads::AsyncExecutor> inExecutor)
{
    if (!inExecutor)
        inExecutor = GetDefaultExecutor();
    auto state = std::allocate_shared<detail::FutureState<T>>(allocator::STLAllocator<detail::FutureState<T>>(),
                                                              std::move(inExecutor));
    return FuturePromisePair<T>{Future<T>(state), Promise<T>(state)};
}

/// A future fulfilled with inValue, on inExecutor or the default executor. [any thread]
template <class T>
Future<T> MakeReadyFuture(T inValue, std::shared_ptr<threads::AsyncExecutor> inExecutor = {})
{
    FuturePromisePair<T> pair = MakeFuturePromisePair<T>(std::move(inExecutor));
    pair.mFuture.GetState()->SetValue(std::move(inValue));
    return std::move(pair.mFuture);
}

template <class T>
template <class Executor, class Function>
Future<detail::ResultOf<Function, T>> Future<T>::OnSuccessWithExecutor(const std::shared_ptr<Executor>& inExecutor,
                                                                       Function inFunction) const
{
    using R = detail::ResultOf<Function, T>;
    if (!mState)
        throw FutureIsCancelledException();
    FuturePromisePair<R> pair = MakeFuturePromisePair<R>(mState->GetExecutor());
    pair.mFuture.mState->KeepAlive(mState);
    mState->AddContinuationWithExecutor(inExecutor,
                                        MakeContinuation<R>(std::move(inFunction), std::move(pair.mPromise)));
    return std::move(pair.mFuture);
}

template <class T>
template <class R, class Function>
std::function<void()> Future<T>::MakeContinuation(Function inFunction, Promise<R> inPromise) const
{
    return [function = std::move(inFunction), promise = std::move(inPromise),
            weakSource = std::weak_ptr<detail::FutureState<T>>(mState)]() mutable {
        const Future<T> source(weakSource.lock());
        const std::exception_ptr sourceException = source.GetException();
        try
        {
            // Get rethrows a failed source's exception, so the function runs only on a value.
            if constexpr (std::is_void_v<T>)
            {
                source.Get();
                if constexpr (std::is_void_v<R>)
                {
                    std::invoke(function);
                    if (!sourceException)
                        promise.SetValue();
                }
                else
                {
                    R result = std::invoke(function);
                    if (!sourceException)
                        promise.SetValue(std::move(result));
                }
            }
            else if constexpr (std::is_void_v<R>)
            {
                std::invoke(function, source.Get());
                if (!sourceException)
                    promise.SetValue();
            }
            else
            {
                R result = std::invoke(function, source.Get());
                if (!sourceException)
                    promise.SetValue(std::move(result));
            }
        }
        catch (...)
        {
            if (!sourceException)
                promise.SetException(std::current_exception());
        }
        if (sourceException)
            promise.SetException(sourceException);
    };
}

/// A future of every input's value, in list order, once all inputs are ready; made on the first input's
/// executor. The first input in list order that is empty or failed decides the exception. No inputs give a
/// future fulfilled at once with an empty vector. [any thread]
template <class T>
Future<std::vector<T>> AllOf(std::vector<Future<T>> inFutures)
{
    static_assert(!std::is_void_v<T>, "AllOf collects values");
    using Result = std::vector<T>;
    if (inFutures.empty())
    {
        FuturePromisePair<Result> pair = MakeFuturePromisePair<Result>(GetDefaultExecutor());
        pair.mPromise.SetValue(Result());
        return std::move(pair.mFuture);
    }

    CompoundFuture compound = CompoundFuture::Create(inFutures.front().GetExecutor());
    for (const Future<T>& future : inFutures)
        compound.Add(future);
    compound.EndAdding();

    const std::shared_ptr<detail::UntypedFutureState>& compoundState = compound.GetFuture().GetState();
    FuturePromisePair<Result> pair = MakeFuturePromisePair<Result>(compoundState->GetExecutor());
    pair.mFuture.GetState()->KeepAlive(compoundState);
    compoundState->AddContinuationWithExecutor(
        compoundState->GetExecutor(), [promise = std::move(pair.mPromise), futures = std::move(inFutures),
                                       weakCompound = std::weak_ptr<detail::UntypedFutureState>(compoundState)] {
            const UntypedFuture compoundFuture(weakCompound.lock());
            const std::exception_ptr compoundException = compoundFuture.GetException();
            try
            {
                compoundFuture.Get();
                Result values;
                values.reserve(futures.size());
                for (const Future<T>& future : futures)
                    values.push_back(future.Get());
                if (!compoundException)
                    promise.SetValue(std::move(values));
            }
            catch (...)
            {
                if (!compoundException)
                    promise.SetException(std::current_exception());
            }
            if (compoundException)
                promise.SetException(compoundException);
        });
    return std::move(pair.mFuture);
}

} // namespace zumcore::async
