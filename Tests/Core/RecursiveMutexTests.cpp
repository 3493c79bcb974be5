/*
 * Checks that the holder of a mutex may take it again, that other threads are shut out until its
 * last release, and that a wait past its limit ends in an exception. Latches fix the order in
 * which a second thread takes and gives up the lock, so the outcome does not depend on timing. A
 * short-lived task probes from outside whether the mutex is free.
 */
#include "Platform/Base/Errors.h"
#include "Platform/Core/RecursiveMutex.h"

#include <gtest/gtest.h>

#include <future>
#include <latch>
#include <thread>

using namespace zumcore;
using namespace std::chrono_literals;
using threads::RecursiveMutex;
using threads::ScopedLock;

namespace {

// Has to ask from a second thread: the holder's own TryLock succeeds on a recursive mutex and
// would prove nothing.
bool TryLockOnOtherThread(RecursiveMutex& inMutex)
{
    return std::async(std::launch::async,
                      [&] {
                          const bool locked = inMutex.TryLock();
                          // The probe gives back what it got, on the thread that got it, so asking
                          // leaves the mutex as it was.
                          if (locked)
                              inMutex.Unlock();
                          return locked;
                      })
        .get();
}

} // namespace

TEST(RecursiveMutex, WaitPastTheLimitThrowsTimeoutNamingMutexAndSite)
{
    RecursiveMutex mutex("instance");
    std::latch held(1);
    std::latch release(1);
    std::thread holder([&] {
        ScopedLock lock(mutex, "Holder::Run");
        held.count_down();
        release.wait();
    });
    held.wait();

    EXPECT_FALSE(mutex.TryLock());
    try
    {
        // The holder cannot let go before the release latch is counted down below, so this wait is
        // sure to run out.
        ScopedLock lock(mutex, "FXVideoFilter::SequenceSetup", 1ms);
        ADD_FAILURE() << "the lock was had although another thread holds it";
    }
    catch (const config::TimeoutException& e)
    {
        EXPECT_EQ(e.GetCode(), config::kResult_Timeout);
        EXPECT_NE(std::string(e.what()).find("\"instance\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("FXVideoFilter::SequenceSetup"), std::string::npos) << e.what();
    }

    // Must come before the join, or both threads would wait for each other.
    release.count_down();
    holder.join();
    ScopedLock lock(mutex, "After", 1ms);
    EXPECT_TRUE(lock.IsLocked());
}

TEST(RecursiveMutex, HolderMayLockAgainAndOthersWaitUntilTheLastRelease)
{
    RecursiveMutex mutex;
    {
        ScopedLock outer(mutex, "Outer");
        ScopedLock inner(mutex, "Inner", 1ms);
        ASSERT_TRUE(mutex.TryLock());
        mutex.Unlock();
        EXPECT_FALSE(TryLockOnOtherThread(mutex));

        // Two holds remain after the TryLock pair; this gives back one of them.
        inner.Unlock();
        EXPECT_FALSE(TryLockOnOtherThread(mutex)) << "the outer hold is still there";
        outer.Unlock();
        EXPECT_TRUE(TryLockOnOtherThread(mutex));

        outer.Lock();
        EXPECT_FALSE(TryLockOnOtherThread(mutex)) << "the scope locks again with its own site and limit";
    }
    EXPECT_TRUE(TryLockOnOtherThread(mutex));
}

TEST(RecursiveMutex, TryLockScopeHoldsOnlyWhatItGot)
{
    RecursiveMutex mutex;
    std::latch held(1);
    std::latch release(1);
    std::thread holder([&] {
        ScopedLock lock(mutex);
        held.count_down();
        release.wait();
    });
    held.wait();
    {
        ScopedLock attempt(mutex, std::try_to_lock);
        EXPECT_FALSE(attempt.IsLocked());
    } // must not unlock what it never had
    release.count_down();
    holder.join();

    ScopedLock attempt(mutex, std::try_to_lock);
    EXPECT_TRUE(attempt.IsLocked());
    EXPECT_FALSE(TryLockOnOtherThread(mutex));
}
