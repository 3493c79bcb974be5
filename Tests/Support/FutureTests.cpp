/*
 * Exercises futures and promises first on an event loop the test pumps by hand, then on the CPU
 * pool from many threads. With the fixture, a function given to OnSuccessWithExecutor waits in its
 * executor's queue until that loop is pumped, while a plain continuation runs inside the call that
 * completes the state. The tests therefore check the state between completing a promise and
 * pumping, and the order of those steps is part of what they prove. Exceptions are compared by
 * code, message or type through the two small helpers, and failures that reach no caller are read
 * from a captured log.
 */
#include "API/Inc/Support/Future.h"

#include "Platform/Core/Executors.h"
#include "Platform/Core/MainThread.h"
#include "Support/CapturedLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

using namespace zumcore;
using async::Future;
using async::MakeFuturePromisePair;
using async::Promise;

namespace {

// Far beyond any test run, so a wait that returns false was refused and did not time out.
constexpr auto kLongWait = std::chrono::hours(24);

// Returns false at once for an empty future, which can never complete; a pending one blocks until
// another thread completes it.
bool WaitReady(const async::UntypedFuture& inFuture)
{
    return async::WaitForUntypedUntil(inFuture, std::chrono::steady_clock::now() + kLongWait, true);
}

int32_t CodeOf(const std::exception_ptr& inException)
{
    return config::ExtractResultFromException(inException);
}

// The text of an exception can only be reached by throwing it again. inException must not be null,
// and one that does not derive from std::exception passes through to the test.
std::string MessageOf(const std::exception_ptr& inException)
{
    try
    {
        std::rethrow_exception(inException);
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
}

/// Futures on an executor that runs nothing until the test pumps it, so that the test decides when anything runs.
class FutureTest : public ::testing::Test
{
protected:
    // Returns how many tasks ran, so a test can prove that nothing was queued (0) as well as that
    // one task was (1).
    size_t Pump() { return mLoop->RunPending(); }

    // Each test gets a loop of its own, because the framework builds a new fixture for each, so no
    // queued task carries over.
    std::shared_ptr<threads::AsyncEventLoopAdaptor> mLoop = threads::AsyncEventLoopAdaptor::Create();
};

} // namespace

TEST_F(FutureTest, ReadingReportsEachCondition)
{
    // A future without a state reads as cancelled, not as pending: nothing could ever complete it.
    Future<int> empty;
    EXPECT_FALSE(empty.IsReady());
    EXPECT_EQ(CodeOf(empty.GetException()), async::kResult_FutureIsCancelled);
    EXPECT_EQ(MessageOf(empty.GetException()), "Future Is Cancelled");
    EXPECT_THROW(empty.Get(), async::FutureIsCancelledException);

    auto pending = MakeFuturePromisePair<int>(mLoop);
    EXPECT_FALSE(pending.mFuture.IsReady());
    // A pending future answers with a not-ready exception instead of null, so a null exception
    // means a value is there.
    EXPECT_EQ(CodeOf(pending.mFuture.GetException()), async::kResult_FutureNotReady);
    EXPECT_EQ(MessageOf(pending.mFuture.GetException()), "Future: Not Ready");
    EXPECT_THROW(pending.mFuture.Get(), async::FutureNotReadyException);

    pending.mPromise.SetValue(7);
    EXPECT_TRUE(pending.mFuture.IsReady());
    EXPECT_FALSE(pending.mFuture.GetException());
    EXPECT_EQ(pending.mFuture.Get(), 7);

    auto failed = MakeFuturePromisePair<int>(mLoop);
    failed.mPromise.SetException(std::make_exception_ptr(std::out_of_range("gone")));
    EXPECT_TRUE(failed.mFuture.IsReady());
    EXPECT_EQ(MessageOf(failed.mFuture.GetException()), "gone");
    // The exception keeps its own type on the way through; it is not wrapped in one of the async
    // types.
    EXPECT_THROW(failed.mFuture.Get(), std::out_of_range);
}

TEST_F(FutureTest, ExceptionsAreCaughtAsTheirBasesWithFixedCodes)
{
    // The codes are written out as numbers, so a changed constant fails here. They exceed the
    // int32_t range and turn negative in the cast: 0xF3610001 becomes -211746815.
    const struct
    {
        std::exception_ptr mException;
        int32_t mCode;
        const char* mText;
    } cases[] = {
        {std::make_exception_ptr(async::BrokenPromiseException()), int32_t(0xF3610001), "Future: Broken Promise"},
        {std::make_exception_ptr(async::FutureNotReadyException()), int32_t(0xF3610002), "Future: Not Ready"},
        {std::make_exception_ptr(async::FutureIsCancelledException()), int32_t(0xF3610004), "Future Is Cancelled"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CodeOf(c.mException), c.mCode) << c.mText;
        try
        {
            // Caught by reference below, so the object keeps its full type and the casts can look
            // for the other bases.
            std::rethrow_exception(c.mException);
        }
        catch (const async::Exception& e)
        {
            EXPECT_STREQ(e.what(), c.mText);
            EXPECT_NE(dynamic_cast<const config::zum_exception*>(&e), nullptr);
            EXPECT_NE(dynamic_cast<const std::runtime_error*>(&e), nullptr);
        }
    }
}

TEST_F(FutureTest, FirstCompletionWinsAndLaterOnesAreIgnored)
{
    auto valueFirst = MakeFuturePromisePair<int>(mLoop);
    valueFirst.mPromise.SetValue(1);
    // Unlike std::promise, which throws on a second completion, these calls return quietly and
    // change nothing.
    valueFirst.mPromise.SetValue(2);
    valueFirst.mPromise.SetException(std::make_exception_ptr(std::runtime_error("late")));
    EXPECT_EQ(valueFirst.mFuture.Get(), 1);

    auto exceptionFirst = MakeFuturePromisePair<int>(mLoop);
    exceptionFirst.mPromise.SetException(nullptr); // ignored: the state stays pending
    EXPECT_FALSE(exceptionFirst.mFuture.IsReady());
    // The null exception did not use up the one completion, so this one still counts and the value
    // after it does not.
    exceptionFirst.mPromise.SetException(std::make_exception_ptr(std::runtime_error("first")));
    exceptionFirst.mPromise.SetValue(3);
    EXPECT_EQ(MessageOf(exceptionFirst.mFuture.GetException()), "first");
}

TEST_F(FutureTest, OnlyTheLastPromiseOfAPendingStateBreaksIt)
{
    auto pair = MakeFuturePromisePair<int>(mLoop);
    {
        // Both promises die at the closing brace while pair.mPromise lives. The moved-from copy
        // must not give up a share it no longer has, or the state would break too early.
        Promise<int> copy = pair.mPromise;
        Promise<int> moved = std::move(copy);
    }
    EXPECT_FALSE(pair.mFuture.IsReady());

    Promise<int> assigned;
    // The state now has two promises; replacing the pair's own leaves this one, so the future
    // stays pending.
    assigned = pair.mPromise;
    pair.mPromise = Promise<int>();
    EXPECT_FALSE(pair.mFuture.IsReady());
    // Overwriting the last promise completes the state on the spot, with no pump needed.
    assigned = Promise<int>();
    ASSERT_TRUE(pair.mFuture.IsReady());
    EXPECT_EQ(CodeOf(pair.mFuture.GetException()), async::kResult_BrokenPromise);

    auto fulfilled = MakeFuturePromisePair<int>(mLoop);
    fulfilled.mPromise.SetValue(5);
    // Losing the last promise breaks a pending state only; a value already set stays.
    fulfilled.mPromise = Promise<int>();
    EXPECT_EQ(fulfilled.mFuture.Get(), 5);
}

TEST_F(FutureTest, ContinuationsRunInOrderOnCompletionAndAThrowingOneIsLogged)
{
    // Has to exist before SetValue, which is where the throwing continuation is reported.
    CapturedLog log;
    auto pair = MakeFuturePromisePair<int>(mLoop);
    std::vector<int> order;
    // A plain reference, valid because pair.mFuture holds the state to the end of the test.
    auto& state = *pair.mFuture.GetState();
    state.AddContinuation([&] { order.push_back(1); });
    state.AddContinuation([] { throw std::runtime_error("continuation failed"); });
    state.AddContinuation([&] { order.push_back(3); });
    EXPECT_TRUE(order.empty());

    // Runs all three continuations before it returns. The second one's exception is caught and
    // logged, so it neither stops the third nor reaches the code that sets the value.
    pair.mPromise.SetValue(0);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    const auto reports = log.Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].mPlace, "zumcore::async::detail::ContinuationCaller::CallFutureContinuation");
    EXPECT_EQ(reports[0].mWhat, "continuation failed");

    // On a complete state a continuation runs before AddContinuation returns, and its exception reaches the caller.
    state.AddContinuation([&] { order.push_back(4); });
    EXPECT_EQ(order.back(), 4);
    EXPECT_THROW(state.AddContinuation([] { throw std::logic_error("direct"); }), std::logic_error);
}

TEST_F(FutureTest, AContinuationWithAnExecutorRunsThereEvenOnACompleteState)
{
    auto pair = MakeFuturePromisePair<int>(mLoop);
    pair.mPromise.SetValue(1);
    bool ran = false;
    pair.mFuture.GetState()->AddContinuationWithExecutor(mLoop, [&] { ran = true; });
    // A complete state still queues the function instead of running it inline, so the caller can
    // rely on where it runs.
    EXPECT_FALSE(ran);
    EXPECT_EQ(Pump(), 1u);
    EXPECT_TRUE(ran);

    // This state lives on the stack with no shared_ptr owning it. Queuing a continuation needs a
    // shared reference to the state, and asking for one throws.
    async::detail::FutureState<int> unowned(mLoop);
    EXPECT_THROW(unowned.AddContinuationWithExecutor(mLoop, [] {}), std::bad_weak_ptr);
}

TEST_F(FutureTest, OnSuccessPassesTheValueOnTheGivenExecutor)
{
    auto source = MakeFuturePromisePair<int>(mLoop);
    auto other = threads::AsyncEventLoopAdaptor::Create();
    Future<std::string> text =
        source.mFuture.OnSuccessWithExecutor(other, [](int inValue) { return std::to_string(inValue * 2); });
    // The function returns nothing, so the result is a Future<void>; a wrong text would surface as
    // an exception from done.Get().
    Future<void> done = text.OnSuccessWithExecutor(mLoop, [](const std::string& inText) {
        if (inText != "42")
            throw std::runtime_error("unexpected " + inText);
    });
    // A derived future lives on its source's executor, whichever executor runs the function.
    EXPECT_EQ(text.GetExecutor(), source.mFuture.GetExecutor());

    // Only the first function is queued now, and on the other loop, so pumping mLoop finds 0
    // tasks. Running it turns 21 into "42" and completes text, which in turn queues the second
    // function on mLoop.
    source.mPromise.SetValue(21);
    EXPECT_FALSE(text.IsReady());
    EXPECT_EQ(Pump(), 0u);
    EXPECT_EQ(other->RunPending(), 1u);
    EXPECT_EQ(text.Get(), "42");
    EXPECT_EQ(Pump(), 1u);
    EXPECT_TRUE(done.IsReady());
    EXPECT_NO_THROW(done.Get());
}

TEST_F(FutureTest, OnSuccessPassesFailuresOnWithoutCallingTheFunction)
{
    // An empty source is reported by throwing at the call, not through a failed future.
    EXPECT_THROW(Future<int>().OnSuccessWithExecutor(mLoop, [](int) { return 0; }), async::FutureIsCancelledException);

    // Shared by the functions on the failed and the broken source; either one running would raise
    // it above 0.
    int calls = 0;
    auto failed = MakeFuturePromisePair<int>(mLoop);
    const auto original = std::make_exception_ptr(std::out_of_range("source failed"));
    Future<int> fromFailed = failed.mFuture.OnSuccessWithExecutor(mLoop, [&](int) { return ++calls; });
    failed.mPromise.SetException(original);

    auto broken = MakeFuturePromisePair<void>(mLoop);
    // The function for a Future<void> takes no argument.
    Future<int> fromBroken = broken.mFuture.OnSuccessWithExecutor(mLoop, [&] { return ++calls; });
    broken.mPromise = Promise<void>();

    auto throwing = MakeFuturePromisePair<int>(mLoop);
    // Here the source succeeds and the function itself throws; its exception becomes the result of
    // the derived future.
    Future<int> fromThrowing =
        throwing.mFuture.OnSuccessWithExecutor(mLoop, [](int) -> int { throw std::invalid_argument("bad value"); });
    throwing.mPromise.SetValue(1);

    Pump();
    EXPECT_EQ(calls, 0);
    // Exception pointers are equal when they refer to the same exception object, so this shows it
    // was handed on and not rebuilt.
    EXPECT_EQ(fromFailed.GetException(), original);
    EXPECT_EQ(CodeOf(fromBroken.GetException()), async::kResult_BrokenPromise);
    EXPECT_THROW(fromThrowing.Get(), std::invalid_argument);
}

TEST_F(FutureTest, AChainedFutureHoldsItsSourceUntilItCompletes)
{
    auto source = MakeFuturePromisePair<int>(mLoop);
    Future<int> derived = source.mFuture.OnSuccessWithExecutor(mLoop, [](int inValue) { return inValue + 1; });
    // From here the test holds no future of the source; only the derived one keeps that state
    // alive, since a promise does not.
    source.mFuture = Future<int>();

    source.mPromise.SetValue(1);
    Pump();
    EXPECT_EQ(derived.Get(), 2);
}

TEST_F(FutureTest, DroppingEveryFutureOfAChainCancelsIt)
{
    auto source = MakeFuturePromisePair<int>(mLoop);
    bool called = false;
    int continuationsRun = 0;
    source.mFuture.GetState()->AddContinuation([&] { ++continuationsRun; });
    {
        Future<int> derived = source.mFuture.OnSuccessWithExecutor(mLoop, [&](int inValue) {
            called = true;
            return inValue;
        });
        // The source state survives this line because derived holds it. It dies at the closing
        // brace with derived, although the promise still exists.
        source.mFuture = Future<int>();
    }
    // The dying source ran its continuations: the plain one, and the chained one, which found its source gone.
    EXPECT_EQ(continuationsRun, 1);
    // Setting a value on a promise whose state is gone does nothing.
    source.mPromise.SetValue(1);
    Pump();
    EXPECT_FALSE(called);
}

TEST_F(FutureTest, AllOfKeepsListOrderWhateverTheCompletionOrder)
{
    std::vector<async::FuturePromisePair<int>> pairs(3);
    std::vector<Future<int>> inputs;
    for (auto& pair : pairs)
    {
        pair = MakeFuturePromisePair<int>(mLoop);
        // A copy, so the pair keeps its own future when the list is moved into AllOf.
        inputs.push_back(pair.mFuture);
    }
    Future<std::vector<int>> all = async::AllOf(std::move(inputs));
    EXPECT_EQ(all.GetExecutor(), std::shared_ptr<threads::AsyncExecutor>(mLoop));

    // Values arrive in the order 3, 1, 2 and come out as 1, 2, 3, because a result's place follows
    // its input's place in the list.
    pairs[2].mPromise.SetValue(3);
    pairs[0].mPromise.SetValue(1);
    Pump();
    EXPECT_FALSE(all.IsReady());
    pairs[1].mPromise.SetValue(2);
    Pump();
    EXPECT_EQ(all.Get(), (std::vector<int>{1, 2, 3}));

    // With no inputs there is no completion to wait for, so the result must be ready from the
    // start.
    Future<std::vector<int>> none = async::AllOf(std::vector<Future<int>>());
    ASSERT_TRUE(none.IsReady());
    EXPECT_TRUE(none.Get().empty());
}

TEST_F(FutureTest, AllOfFailsWithTheFirstFailedOrEmptyInputInListOrder)
{
    auto ok = MakeFuturePromisePair<int>(mLoop);
    auto failsLate = MakeFuturePromisePair<int>(mLoop);
    auto failsEarly = MakeFuturePromisePair<int>(mLoop);
    Future<std::vector<int>> all = async::AllOf(std::vector{ok.mFuture, failsLate.mFuture, failsEarly.mFuture});
    // The third input fails before the second does, yet the second's exception is reported, as it
    // stands earlier in the list.
    failsEarly.mPromise.SetException(std::make_exception_ptr(std::runtime_error("third")));
    ok.mPromise.SetValue(1);
    failsLate.mPromise.SetException(std::make_exception_ptr(std::runtime_error("second")));
    Pump();
    EXPECT_EQ(MessageOf(all.GetException()), "second");

    auto value = MakeFuturePromisePair<int>(mLoop);
    // An empty future in the list counts as a cancelled input and fails the whole, even though the
    // other input has a value.
    Future<std::vector<int>> withEmpty = async::AllOf(std::vector{value.mFuture, Future<int>()});
    value.mPromise.SetValue(1);
    Pump();
    EXPECT_EQ(CodeOf(withEmpty.GetException()), async::kResult_FutureIsCancelled);
}

TEST_F(FutureTest, ReadyFuturesAndKeepAlive)
{
    Future<std::vector<int>> ready = async::MakeReadyFuture(std::vector<int>{4, 5}, mLoop);
    ASSERT_TRUE(ready.IsReady());
    EXPECT_EQ(ready.Get(), (std::vector<int>{4, 5}));
    EXPECT_EQ(ready.GetExecutor(), std::shared_ptr<threads::AsyncExecutor>(mLoop));
    // Without an executor argument the future takes the default one.
    EXPECT_EQ(async::MakeReadyFuture(1).GetExecutor(), async::GetDefaultExecutor());

    auto held = std::make_shared<int>(0);
    ready.KeepAlive(held);
    EXPECT_EQ(held.use_count(), 1) << "a complete future holds nothing";

    auto pair = MakeFuturePromisePair<int>(mLoop);
    // A pending state shares ownership of held, raising its count from 1 to 2; completion lets go
    // of it and the count returns to 1.
    pair.mFuture.KeepAlive(held);
    EXPECT_EQ(held.use_count(), 2);
    pair.mPromise.SetValue(0);
    EXPECT_EQ(held.use_count(), 1);

    // A future that keeps itself alive completes even when nobody holds it.
    auto selfHeld = MakeFuturePromisePair<int>(mLoop);
    bool completed = false;
    selfHeld.mFuture.GetState()->AddContinuation([&] { completed = true; });
    // The state now owns itself. Completion ends that cycle by dropping what was kept alive; a
    // state never completed would stay in memory.
    selfHeld.mFuture.KeepAlive(selfHeld.mFuture.GetState());
    selfHeld.mFuture = Future<int>();
    selfHeld.mPromise.SetValue(1);
    EXPECT_TRUE(completed);
}

TEST_F(FutureTest, WaitingReturnsWhenReadyOrAtTheDeadline)
{
    CapturedLog log;
    EXPECT_FALSE(WaitReady(Future<int>()));

    auto pending = MakeFuturePromisePair<int>(mLoop);
    // The deadline has already come, so this returns without blocking. The last argument decides
    // whether a timeout is logged: the call with false adds no second report.
    EXPECT_FALSE(async::WaitForUntypedUntil(pending.mFuture, std::chrono::steady_clock::now(), true));
    ASSERT_EQ(log.Reports().size(), 1u);
    EXPECT_EQ(log.Reports()[0].mCode, config::kResult_Timeout);
    EXPECT_FALSE(async::WaitForUntypedUntil(pending.mFuture, std::chrono::steady_clock::now(), false));
    EXPECT_EQ(log.Reports().size(), 1u);

    // The thread gets a copy of the promise, and the pair keeps its own, so the end of the thread
    // cannot break the state.
    std::thread producer([promise = pending.mPromise] { promise.SetValue(9); });
    EXPECT_TRUE(WaitReady(pending.mFuture));
    EXPECT_EQ(pending.mFuture.Get(), 9);
    producer.join();
}

// Chains and combinators on the pool, completed from many threads, some broken and some dropped; the
// sanitizers watch the states' locking and lifetimes.
TEST(FutureOnPool, ChainsCombinatorsBrokenPromisesAndDroppedFutures)
{
    constexpr int kInputs = 64;
    constexpr int kRounds = 20;
    const auto pool = threads::GetCPUBoundExecutor();
    for (int round = 0; round < kRounds; ++round)
    {
        std::vector<Promise<int>> promises;
        std::vector<Future<int>> doubled;
        for (int i = 0; i < kInputs; ++i)
        {
            auto pair = MakeFuturePromisePair<int>();
            promises.push_back(pair.mPromise);
            doubled.push_back(pair.mFuture.OnSuccessWithExecutor(pool, [](int inValue) { return inValue * 2; }));
            // A chain nobody holds: it must neither run its function into freed memory nor leak.
            pair.mFuture.OnSuccessWithExecutor(pool, [](int inValue) { return inValue; });
        }
        // Passes a copy of the list, because doubled.front() is used again below.
        Future<std::vector<int>> all = async::AllOf(doubled);
        Future<int> sum = all.OnSuccessWithExecutor(pool, [](const std::vector<int>& inValues) {
            int total = 0;
            for (int value : inValues)
                total += value;
            return total;
        });

        auto broken = MakeFuturePromisePair<int>();
        Future<std::vector<int>> withBroken = async::AllOf(std::vector{doubled.front(), broken.mFuture});

        // Gives each call an index of its own, so no two threads touch the same promise. The index
        // stays in range as long as the task runs at most kInputs times.
        std::atomic<int> next{0};
        threads::ExecuteCPUBoundTaskOnAllProcessors(kInputs, [&](size_t) {
            const int i = next.fetch_add(1);
            promises[size_t(i)].SetValue(i);
            // Drops the last promise right after its value is set, while the pool may already be
            // running the chained functions.
            promises[size_t(i)] = Promise<int>();
        });
        // The promise is moved into the thread, leaving none behind, so it breaks when the
        // thread's function object is destroyed; after join that has happened.
        std::thread([promise = std::move(broken.mPromise)] {}).join();

        ASSERT_TRUE(WaitReady(sum));
        // Input i contributes 2 * i, so the sum over 0 to 63 is 64 * 63 = 4032.
        EXPECT_EQ(sum.Get(), kInputs * (kInputs - 1));
        ASSERT_TRUE(WaitReady(withBroken));
        EXPECT_EQ(CodeOf(withBroken.GetException()), async::kResult_BrokenPromise);
    }
}
