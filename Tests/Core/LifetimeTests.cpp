#include "Platform/Core/Lifetime.h"

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using zumcore::utility::Lifetime;
using namespace std::chrono_literals;

namespace {

/// An entry cell as plug-in modules keep one: calls read it under a keep-alive guard, a reset clears it under
/// the modify guard.
struct EntryCell
{
    Lifetime mLifetime;
    std::shared_ptr<int> mEntry = std::make_shared<int>(7);

    std::mutex mLogMutex;
    std::vector<std::string> mLog;
    void Note(const std::string& inWhat)
    {
        std::lock_guard lock(mLogMutex);
        mLog.push_back(inWhat);
    }
};

/// Gives a thread that is about to block a chance to get there. The tests pass whatever the scheduler does;
/// the pause only makes a broken guard show more often.
void LetOtherThreadBlock()
{
    std::this_thread::sleep_for(2ms);
}

} // namespace

TEST(Lifetime, ResetWaitsForTheRunningCall)
{
    EntryCell cell;
    std::latch callRunning(1);
    std::latch resetStarting(1);

    std::thread call([&] {
        Lifetime::KeepAliveSync keepAlive(cell.mLifetime);
        const int* entry = cell.mEntry.get();
        callRunning.count_down();
        resetStarting.wait();
        LetOtherThreadBlock();
        cell.Note(*entry == 7 ? "call ends" : "call saw a reset entry");
    });
    callRunning.wait();

    std::thread reset([&] {
        resetStarting.count_down();
        Lifetime::ModifySync modify(cell.mLifetime);
        cell.mEntry.reset();
        cell.Note("reset");
    });
    call.join();
    reset.join();

    EXPECT_EQ(cell.mLog, (std::vector<std::string>{"call ends", "reset"}));
}

TEST(Lifetime, NestedCallDoesNotWaitForAPendingReset)
{
    EntryCell cell;
    std::latch callRunning(1);
    std::latch resetStarting(1);

    std::thread call([&] {
        Lifetime::KeepAliveSync outer(cell.mLifetime);
        callRunning.count_down();
        resetStarting.wait();
        LetOtherThreadBlock();
        // A plug-in's callback into the host that calls the same plug-in again.
        Lifetime::KeepAliveSync inner(cell.mLifetime);
        cell.Note("nested call");
    });
    callRunning.wait();

    std::thread reset([&] {
        resetStarting.count_down();
        Lifetime::ModifySync modify(cell.mLifetime);
        cell.Note("reset");
    });
    call.join();
    reset.join();

    EXPECT_EQ(cell.mLog, (std::vector<std::string>{"nested call", "reset"}));
}

TEST(Lifetime, CallWaitsForARunningResetAndMovedGuardsReleaseOnce)
{
    EntryCell cell;
    std::latch callStarted(1);
    std::thread call;
    {
        Lifetime::ModifySync modify(cell.mLifetime);
        call = std::thread([&] {
            callStarted.count_down();
            Lifetime::KeepAliveSync first(cell.mLifetime);
            cell.Note("call");
            Lifetime::KeepAliveSync moved(std::move(first));
            EXPECT_FALSE(first.IsHeld()); // NOLINT(bugprone-use-after-move): the moved-from state is the test
            first = std::move(moved);
        });
        callStarted.wait();
        LetOtherThreadBlock();
        cell.Note("reset");
    }
    call.join();
    EXPECT_EQ(cell.mLog, (std::vector<std::string>{"reset", "call"}));

    // Had the moves released twice, the count would be off and this would wait for ever.
    Lifetime::ModifySync again(cell.mLifetime);
}
