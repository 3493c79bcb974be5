/*
 * Starts real threads through StartThread and checks the wrapper from both sides: the running body
 * reads its own stack guard size, and the test checks that threads are joined by Join, by move
 * assignment and by destruction.
 */
#include "Platform/System/Thread.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <utility>

using zumcore::system::StartThread;
using zumcore::system::Thread;

TEST(Thread, RunsItsBodyBehindTheLargeStackGuard)
{
    // Both are plain variables written by the thread; reading them is sound only after Join.
    std::size_t guardBytes = 0;
    bool ran = false;
    Thread thread = StartThread([&] {
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) == 0)
        {
            pthread_attr_getguardsize(&attributes, &guardBytes);
            pthread_attr_destroy(&attributes);
        }
        ran = true;
    });
    EXPECT_TRUE(thread.Joinable());
    thread.Join();
    EXPECT_FALSE(thread.Joinable());
    EXPECT_TRUE(ran);
    EXPECT_GE(guardBytes, zumcore::system::kThreadStackGuardBytes);
}

TEST(Thread, MovedAndDestroyedThreadsAreJoined)
{
    // Atomic because both bodies may run at once; leaving the inner scope joins the last one, so
    // the count is final when checked.
    std::atomic<int> finished = 0;
    {
        Thread first = StartThread([&] { ++finished; });
        Thread second = std::move(first);
        EXPECT_FALSE(first.Joinable()); // NOLINT(bugprone-use-after-move): the moved-from state is the test
        first = StartThread([&] { ++finished; });
        // Assigning over a running thread joins it before taking the other.
        first = std::move(second);
    }
    EXPECT_EQ(finished, 2);
}
