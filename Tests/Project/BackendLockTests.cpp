/*
 * Checks the three modes of the backend lock: which modes different threads can hold together, how
 * one thread can nest them, and whether reads stay consistent while edits run. The lock is
 * reentrant, so a thread cannot test its own exclusion; TryFromAnotherThread asks from a fresh
 * thread instead. The last test runs reader threads against a main thread that executes and undoes
 * actions on the same parameter.
 */
#include "ProjectFixture.h"

#include "Platform/Project/BackendLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace ProjectTests;
using BE::Ref;

namespace {

/// What another thread gets from TryLock in each mode while this thread holds what it holds.
struct OtherThread
{
    bool mRead = false;
    bool mUpgrade = false;
    bool mWrite = false;
};

// Tries the modes one after another and gives each back before the next, so the three answers
// don't influence each other. The thread is joined before the return, which makes it safe to fill
// the local result by reference.
OtherThread TryFromAnotherThread()
{
    OtherThread result;
    std::thread([&] {
        // The assignment inside the condition is intended: it stores the answer and unlocks only
        // what was really gained.
        if ((result.mRead = BE::GetBackendReadLock().TryLock()))
            BE::GetBackendReadLock().Unlock();
        if ((result.mUpgrade = BE::GetBackendUpgradeLock().TryLock()))
            BE::GetBackendUpgradeLock().Unlock();
        if ((result.mWrite = BE::GetBackendWriteLock().TryLock()))
            BE::GetBackendWriteLock().Unlock();
    }).join();
    return result;
}

TEST(BackendLock, ModesShareAndExcludeAsTheyShould)
{
    {
        BE::ScopedReadLock read;
        const OtherThread other = TryFromAnotherThread();
        EXPECT_TRUE(other.mRead);
        EXPECT_TRUE(other.mUpgrade);
        EXPECT_FALSE(other.mWrite);
    }
    {
        BE::ScopedUpgradeLock upgrade;
        const OtherThread other = TryFromAnotherThread();
        EXPECT_TRUE(other.mRead);
        // Upgrade excludes a second upgrade holder, while plain readers may still come in.
        EXPECT_FALSE(other.mUpgrade);
        EXPECT_FALSE(other.mWrite);
    }
    {
        BE::ScopedWriteLock write;
        const OtherThread other = TryFromAnotherThread();
        EXPECT_FALSE(other.mRead);
        EXPECT_FALSE(other.mUpgrade);
        EXPECT_FALSE(other.mWrite);
        // Lock is called on another thread because this one holds the write lock and would get in.
        // With a timeout of zero it throws at once instead of waiting.
        std::thread([] {
            EXPECT_THROW(BE::GetBackendReadLock().Lock("test", std::chrono::milliseconds(0)),
                         zumcore::config::TimeoutException);
        }).join();
    }
    // Each scope above has ended, so all modes must be free again.
    const OtherThread free = TryFromAnotherThread();
    EXPECT_TRUE(free.mRead && free.mUpgrade && free.mWrite);
}

TEST(BackendLock, IsReentrantAndStrongerHoldersTakeWeakerModes)
{
    {
        BE::ScopedWriteLock write;
        EXPECT_TRUE(BE::GetBackendWriteLock().TryLock());
        EXPECT_TRUE(BE::GetBackendUpgradeLock().TryLock());
        EXPECT_TRUE(BE::GetBackendReadLock().TryLock());
        EXPECT_TRUE(BE::GetBackendReadLock().IsHeld());
        BE::GetBackendReadLock().Unlock();
        BE::GetBackendUpgradeLock().Unlock();
        BE::GetBackendWriteLock().Unlock();
        // Holds are counted: the three unlocks match the three TryLock calls, and the scoped write
        // lock is still held.
        EXPECT_TRUE(BE::GetBackendWriteLock().IsHeld());
    }
    {
        BE::ScopedUpgradeLock upgrade;
        BE::ScopedUpgradeLock again;
        BE::ScopedReadLock read;
        // Holding upgrade does not yet count as holding write; that takes the write lock below.
        EXPECT_FALSE(BE::GetBackendWriteLock().IsHeld());
        // The upgrade holder may go on to write once no other thread reads.
        BE::ScopedWriteLock write;
        EXPECT_FALSE(TryFromAnotherThread().mRead);
    }
    EXPECT_FALSE(BE::GetBackendReadLock().IsHeld());
    // Unlocking a mode that this thread does not hold is a contract error, not a silent no-op.
    EXPECT_THROW(BE::GetBackendReadLock().Unlock(), zumcore::config::InputContractException);
}

// Render threads read a parameter while the main thread edits and undoes it: every value read is one that
// the parameter really had.
TEST(BackendLock, GettersStaySafeWhileEditsRun)
{
    SmallProject small;
    BE::SequenceBuilder edit(small.mProject, u"Edit", BE::SequenceFormat{});
    edit.AddVideoTracks(1);
    auto item = edit.AddClip(0, small.mBeach, {.mDuration = Seconds(4)});
    auto param = BE::AddComponent(item, "FX.Test", u"Test", {BE::ParamSpec::Of(u"Amount", 0.0)})->GetParam(0);
    Ref<BE::IComponentParamEditor> editor(param);

    constexpr int kEdits = 200;
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    constexpr int kReaders = 4;
    std::vector<std::thread> readers;
    readers.reserve(kReaders);
    for (int reader = 0; reader < kReaders; ++reader)
        readers.emplace_back([&] {
            while (!done)
            {
                const double value = ValueAt<double>(param, Seconds(1));
                // The parameter starts at 0 and is only set to whole steps up to kEdits, so a
                // fraction or a value out of range means a torn or half-applied edit was read.
                if (value < 0.0 || value > kEdits || value != std::floor(value))
                    ++bad;
                if (item->GetSequence()->GetTrackGroup(BE::kMediaType_Video)->GetTrackCount() != 1)
                    ++bad;
            }
        });
    // Each third step is undone: step 3 writes 3 and the undo brings back 2. Readers therefore
    // meet undo as well as new edits.
    for (int step = 1; step <= kEdits; ++step)
    {
        BE::ExecuteAction(Ref<BE::IExecutor>(param),
                          editor->CreateSetKeyframeAction(Key(Seconds(0), double(step)), false), u"Test.Step", u"Step");
        if (step % 3 == 0)
            small.mProject->Undo();
    }
    // Must come before the joins, since the readers loop until they see it. Bad reads are counted
    // on the reader threads and checked once here, after all have ended.
    done = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(bad, 0);
}

} // namespace
