#include "Platform/System/Debugger.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(Debugger, TracerOfStatusText)
{
    struct Case
    {
        const char* mStatus;
        long mTracer;
    };
    const Case cases[] = {
        {"Name:\ttest\nTracerPid:\t0\nUid:\t0\n", 0},
        {"Name:\ttest\nTracerPid:\t4321\nUid:\t0\n", 4321},
        {"TracerPid:\t17", 17},
        {"Name:\ttest\nUid:\t0\n", 0},
        {"TracerPid:\tnone\n", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zumcore::debug::TracerOfStatus(c.mStatus), c.mTracer) << c.mStatus;
}

TEST(Debugger, AProcessKnowsWhenItIsTraced)
{
    constexpr int kTraced = 1;
    constexpr int kUntraced = 2;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        const bool before = zumcore::debug::IsDebuggerAttached();
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::raise(SIGSTOP);
        const bool after = zumcore::debug::IsDebuggerAttached();
        ::_exit(before ? 0 : (after ? kTraced : kUntraced));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    ASSERT_EQ(::ptrace(PTRACE_CONT, child, nullptr, nullptr), 0);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kTraced) << "untraced before, traced after";
}

} // namespace
