#include "Platform/System/FaultGuard.h"
#include "Platform/System/Thread.h"

#include "PluginFaults.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using zumcore::system::GuardOutcome;
using zumcore::system::RunGuarded;
using zumcore::system::StartThread;

namespace {

// A page mapped from an empty file: reading it raises SIGBUS.
class UnbackedPage
{
public:
    UnbackedPage()
    {
        mFile = memfd_create("unbacked", 0);
        mBytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        mMapped = mmap(nullptr, mBytes, PROT_READ, MAP_SHARED, mFile, 0);
    }
    ~UnbackedPage()
    {
        munmap(mMapped, mBytes);
        close(mFile);
    }
    UnbackedPage(const UnbackedPage&) = delete;
    UnbackedPage& operator=(const UnbackedPage&) = delete;

    bool IsValid() const { return mFile >= 0 && mMapped != MAP_FAILED; }
    const volatile char* Bytes() const { return static_cast<const volatile char*>(mMapped); }

private:
    int mFile = -1;
    std::size_t mBytes = 0;
    void* mMapped = MAP_FAILED;
};

struct FaultCase
{
    const char* mName;
    std::function<void()> mFault;
    int mSignal;
    int mSignalCode;
};

std::vector<FaultCase> MachineFaults(const UnbackedPage& inPage)
{
    return {
        {"null write", faults::WriteThroughNull, SIGSEGV, SEGV_MAPERR},
        {"integer division by zero", [] { faults::DivideByZero(1); }, SIGFPE, FPE_INTDIV},
        {"illegal instruction", faults::ExecuteIllegalInstruction, SIGILL, ILL_ILLOPN},
        {"read beyond the end of a mapped file", [&] { faults::ReadBeyondEndOfFile(inPage.Bytes()); }, SIGBUS,
         BUS_ADRERR},
    };
}

// The plug-in's objects that a fault abandons stay allocated; that is the price of surviving it, not a leak
// of ours.
template <class Call>
GuardOutcome RunGuardedAbandoningAllocations(Call&& inCall)
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler abandoned;
#endif
    return RunGuarded(std::forward<Call>(inCall));
}

void ExpectFault(const GuardOutcome& inOutcome, int inSignal, int inSignalCode)
{
    ASSERT_TRUE(inOutcome.Faulted());
    EXPECT_EQ(inOutcome.mSignal, inSignal);
    EXPECT_EQ(inOutcome.mSignalCode, inSignalCode);
    EXPECT_FALSE(inOutcome.mException);
}

} // namespace

TEST(FaultGuard, CompletedCallHandsBackItsResult)
{
    int result = 0;
    const GuardOutcome outcome = RunGuarded([&] { result = 42; });
    EXPECT_TRUE(outcome.Completed());
    EXPECT_EQ(result, 42);
}

TEST(FaultGuard, EachMachineFaultIsCaughtEveryTime)
{
    const UnbackedPage page;
    ASSERT_TRUE(page.IsValid());
    for (const FaultCase& fault : MachineFaults(page))
    {
        SCOPED_TRACE(fault.mName);
        // Twice: the signal must not stay blocked after the first jump out of its handler.
        for (int round = 0; round < 2; ++round)
            ExpectFault(RunGuarded(fault.mFault), fault.mSignal, fault.mSignalCode);
        EXPECT_TRUE(RunGuarded([] {}).Completed());
    }
    EXPECT_EQ(RunGuarded(faults::WriteThroughNull).mFaultAddress, nullptr);
    EXPECT_EQ(RunGuarded([&] { faults::ReadBeyondEndOfFile(page.Bytes()); }).mFaultAddress,
              static_cast<const volatile void*>(page.Bytes()));
}

TEST(FaultGuard, ThrownExceptionsAreHandedBack)
{
    const GuardOutcome standard = RunGuarded([] { throw std::runtime_error("render failed"); });
    ASSERT_TRUE(standard.Threw());
    try
    {
        std::rethrow_exception(standard.mException);
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "render failed");
    }

    const GuardOutcome integer = RunGuarded([] { throw 7; });
    ASSERT_TRUE(integer.Threw());
    try
    {
        std::rethrow_exception(integer.mException);
    }
    catch (int value)
    {
        EXPECT_EQ(value, 7);
    }
}

TEST(FaultGuard, NestedGuardsCatchAtTheInnermost)
{
    std::vector<GuardOutcome::Kind> inner;
    const GuardOutcome outer = RunGuarded([&] {
        inner.push_back(RunGuarded(faults::WriteThroughNull).mKind);
        inner.push_back(RunGuarded([] { RunGuarded([] { faults::DivideByZero(3); }); }).mKind);
        inner.push_back(RunGuarded([] { throw 1; }).mKind);
        inner.push_back(RunGuarded([] {}).mKind);
        // Every inner guard has been left, so this one belongs to the outer guard.
        faults::ExecuteIllegalInstruction();
    });
    ExpectFault(outer, SIGILL, ILL_ILLOPN);
    EXPECT_EQ(inner, (std::vector{GuardOutcome::Kind::kFaulted, GuardOutcome::Kind::kCompleted,
                                  GuardOutcome::Kind::kThrew, GuardOutcome::Kind::kCompleted}));
}

TEST(FaultGuard, FaultDuringExceptionHandlingLeavesNoExceptionBehind)
{
    struct FaultsWhenUnwound
    {
        ~FaultsWhenUnwound() { faults::WriteThroughNull(); }
    };
    const GuardOutcome inCatch = RunGuardedAbandoningAllocations([] {
        try
        {
            throw std::runtime_error("handled");
        }
        catch (...)
        {
            faults::WriteThroughNull();
        }
    });
    ExpectFault(inCatch, SIGSEGV, SEGV_MAPERR);
    EXPECT_FALSE(std::current_exception());

    const GuardOutcome inUnwinding = RunGuardedAbandoningAllocations([] {
        FaultsWhenUnwound faultsWhenUnwound;
        throw 1;
    });
    ExpectFault(inUnwinding, SIGSEGV, SEGV_MAPERR);
    EXPECT_EQ(std::uncaught_exceptions(), 0);

    // The thread's own exception handling still works.
    EXPECT_THROW(throw std::logic_error("after"), std::logic_error);
}

TEST(FaultGuard, StackOverflowIsSurvivedAndTheThreadStaysUsable)
{
    struct OverflowCase
    {
        const char* mName;
        int (*mRecurse)(int);
    };
    const OverflowCase cases[] = {
        {"64 KiB frames", faults::RecurseWithLargeFrames},
        {"256 KiB frames without stack probes", faults::RecurseWithoutStackProbes},
    };
    for (const OverflowCase& overflow : cases)
    {
        SCOPED_TRACE(overflow.mName);
        std::vector<GuardOutcome> outcomes;
        StartThread([&] {
            for (int round = 0; round < 2; ++round)
            {
                outcomes.push_back(RunGuarded([&] { overflow.mRecurse(0); }));
                outcomes.push_back(RunGuarded(faults::WriteThroughNull));
                outcomes.push_back(RunGuarded([] {}));
            }
        }).Join();
        ASSERT_EQ(outcomes.size(), 6u);
        for (size_t round = 0; round < 2; ++round)
        {
            ExpectFault(outcomes[3 * round], SIGSEGV, SEGV_ACCERR);
            ExpectFault(outcomes[3 * round + 1], SIGSEGV, SEGV_MAPERR);
            EXPECT_TRUE(outcomes[3 * round + 2].Completed());
        }
    }
}

TEST(FaultGuard, ThreadsFaultingAtOnceEachCatchTheirOwn)
{
    constexpr int kThreads = 8;
    constexpr int kFaultsPerThread = 125;
    const UnbackedPage page;
    ASSERT_TRUE(page.IsValid());
    std::vector<FaultCase> cases = MachineFaults(page);
    // Each thread's overflow is handled on that thread's own signal stack.
    cases.push_back({"stack overflow", [] { faults::RecurseWithLargeFrames(0); }, SIGSEGV, SEGV_ACCERR});
    constexpr int kNoSignal = 0;
    cases.push_back({"throw", [] { throw std::runtime_error("render failed"); }, kNoSignal, 0});

    std::atomic<int> caught = 0;
    std::atomic<int> wrong = 0;
    std::vector<zumcore::system::Thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t)
        threads.push_back(StartThread([&, t] {
            for (int i = 0; i < kFaultsPerThread; ++i)
            {
                const FaultCase& fault = cases[(t + i) % cases.size()];
                const GuardOutcome outcome = RunGuarded(fault.mFault);
                const bool expected = fault.mSignal == kNoSignal
                                          ? outcome.Threw()
                                          : outcome.Faulted() && outcome.mSignal == fault.mSignal;
                (expected ? caught : wrong)++;
            }
        }));
    for (zumcore::system::Thread& thread : threads)
        thread.Join();
    EXPECT_EQ(caught, kThreads * kFaultsPerThread);
    EXPECT_EQ(wrong, 0);
}

TEST(FaultGuard, CancellationPassesThroughTheGuard)
{
    std::array<int, 2> pipe{};
    ASSERT_EQ(::pipe(pipe.data()), 0);
    std::atomic<pthread_t> cancellable{};
    std::atomic<bool> blocked = false;
    std::atomic<bool> leftGuard = false;

    zumcore::system::Thread thread = StartThread([&] {
        RunGuarded([&] {
            cancellable = pthread_self();
            blocked = true;
            blocked.notify_one();
            char byte;
            // A cancellation point; nothing is ever written to the pipe.
            static_cast<void>(::read(pipe[0], &byte, 1));
        });
        leftGuard = true;
    });
    blocked.wait(false);
    ASSERT_EQ(pthread_cancel(cancellable), 0);
    thread.Join();
    EXPECT_FALSE(leftGuard);
    close(pipe[0]);
    close(pipe[1]);
}

TEST(FaultGuardDeathTest, FaultOutsideAnyGuardStillKillsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each starts by entering a guard once, so that the handlers are in place.
    EXPECT_EXIT(
        {
            RunGuarded([] {});
            faults::WriteThroughNull();
        },
        testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EXIT(
        {
            RunGuarded([] {});
            StartThread([] { faults::DivideByZero(1); }).Join();
        },
        testing::KilledBySignal(SIGFPE), "");
    // Sent rather than raised by the guarded code, so it is no fault of the call.
    EXPECT_EXIT(RunGuarded([] { raise(SIGILL); }), testing::KilledBySignal(SIGILL), "");
}

namespace {

constexpr int kPreviousHandlerExitCode = 42;

void PreviousHandler(int, siginfo_t*, void*)
{
    _exit(kPreviousHandlerExitCode);
}

} // namespace

TEST(FaultGuardDeathTest, FaultOutsideAnyGuardGoesToThePreviousHandler)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            struct sigaction previous = {};
            previous.sa_sigaction = PreviousHandler;
            previous.sa_flags = SA_SIGINFO;
            sigemptyset(&previous.sa_mask);
            sigaction(SIGSEGV, &previous, nullptr);
            if (!RunGuarded(faults::WriteThroughNull).Faulted())
                _exit(1);
            faults::WriteThroughNull();
        },
        testing::ExitedWithCode(kPreviousHandlerExitCode), "");
}
