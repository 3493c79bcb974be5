/*
 * Exercises the handle and pointer allocator through its C-style calls and its live and lock
 * counters. A handle points to a block pointer, so a resize may move the block while the handle
 * itself stays the same, and a lock forbids such a move. The live counters are shared between
 * threads and take no argument, so tests note a value first and compare against it afterwards.
 * Handles and pointers that the allocator does not know must be refused without being followed.
 */
#include "Platform/Memory/Memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

using ML::Memory::GetHandleLockCount;
using ML::Memory::GetLiveHandleCount;
using ML::Memory::GetLivePtrCount;

namespace {

// A count of zero is true without reading a byte, so a null block is acceptable then.
bool IsZero(const char* inBytes, size_t inCount)
{
    return std::all_of(inBytes, inBytes + inCount, [](char c) { return c == 0; });
}

} // namespace

TEST(MemoryHandles, LiveHandleHoldsZeroedBlockAndNestsLocks)
{
    const size_t liveBefore = GetLiveHandleCount();
    // Both makers run through the same checks: the plain one must hand out zeroed bytes too.
    for (TlHandle (*make)(uint32_t) : {&TlNewHandle, &TlNewHandleClear})
    {
        TlHandle handle = make(64);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(GetLiveHandleCount(), liveBefore + 1);
        EXPECT_EQ(TlGetHandleSize(handle), 64);
        EXPECT_TRUE(IsZero(*handle, 64));

        TlHLock(handle);
        TlHLock(handle);
        EXPECT_EQ(GetHandleLockCount(handle), 2);
        TlHUnlock(handle);
        TlHUnlock(handle);
        // The count has run 1, 2, 1, 0 and has to stay at 0 here.
        TlHUnlock(handle);
        EXPECT_EQ(GetHandleLockCount(handle), 0) << "an extra unlock must not leave a negative count";

        TlDisposeHandle(handle);
        EXPECT_EQ(GetLiveHandleCount(), liveBefore);
    }
}

TEST(MemoryHandles, EmptyHandleHasNoBlockUntilItGrows)
{
    TlHandle handle = TlNewHandle(0);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(*handle, nullptr);
    EXPECT_EQ(TlGetHandleSize(handle), 0);
    ASSERT_EQ(TlSetHandleSize(handle, 8), kTlMemErr_None);
    ASSERT_NE(*handle, nullptr);
    EXPECT_TRUE(IsZero(*handle, 8));
    TlDisposeHandle(handle);
}

TEST(MemoryHandles, DeadForeignAndNullHandlesAreIgnored)
{
    TlHandle dead = TlNewHandle(16);
    // The variable keeps the old address after the release, so the calls below must recognise a
    // dead handle from its value alone.
    TlDisposeHandle(dead);
    char* block = nullptr;
    TlHandle foreign = &block;
    const size_t liveBefore = GetLiveHandleCount();

    for (TlHandle handle : {dead, foreign, TlHandle(nullptr)})
    {
        TlHLock(handle);
        TlHUnlock(handle);
        EXPECT_EQ(GetHandleLockCount(handle), 0);
        EXPECT_EQ(TlGetHandleSize(handle), 0);
        EXPECT_EQ(TlSetHandleSize(handle, 32), kTlMemErr_InvalidHandle);
        // TlHandToHand writes to its argument, and sets it to null on failure, so the loop passes
        // a copy and keeps its own value for the release below.
        TlHandle copy = handle;
        EXPECT_EQ(TlHandToHand(&copy), kTlMemErr_InvalidHandle);
        EXPECT_EQ(copy, nullptr);
        TlDisposeHandle(handle); // a second release must not reach the system's allocator
    }
    EXPECT_EQ(GetLiveHandleCount(), liveBefore);
    EXPECT_EQ(TlHandToHand(nullptr), kTlMemErr_InvalidHandle);
}

TEST(MemoryHandles, ResizeKeepsContentsZeroesGrowthAndNeverMovesALockedBlock)
{
    TlHandle handle = TlNewHandle(4);
    std::memcpy(*handle, "abcd", 4);

    // Shrinking to 2 and growing back to 4 must not bring "cd" back, even if the block stayed
    // where it was.
    ASSERT_EQ(TlSetHandleSize(handle, 2), kTlMemErr_None);
    EXPECT_EQ(TlGetHandleSize(handle), 2);
    ASSERT_EQ(TlSetHandleSize(handle, 4), kTlMemErr_None);
    EXPECT_EQ(std::memcmp(*handle, "ab\0\0", 4), 0) << "bytes regained after a shrink must read as zero";

    TlHLock(handle);
    char* const lockedBlock = *handle;
    EXPECT_EQ(TlSetHandleSize(handle, 3), kTlMemErr_None) << "shrinking never moves the block";
    EXPECT_EQ(TlSetHandleSize(handle, 4096), kTlMemErr_HandleLocked);
    EXPECT_EQ(*handle, lockedBlock);
    EXPECT_EQ(TlGetHandleSize(handle), 3);
    // Three bytes are compared, so the literal's closing zero checks the third byte as well.
    EXPECT_EQ(std::memcmp(*handle, "ab", 3), 0);

    TlHUnlock(handle);
    ASSERT_EQ(TlSetHandleSize(handle, 4096), kTlMemErr_None);
    EXPECT_EQ(TlGetHandleSize(handle), 4096);
    EXPECT_EQ(std::memcmp(*handle, "ab", 3), 0);
    EXPECT_TRUE(IsZero(*handle + 3, 4096 - 3));
    TlDisposeHandle(handle);
}

TEST(MemoryHandles, HandToHandMakesAnIndependentUnlockedCopy)
{
    TlHandle original = TlNewHandle(3);
    std::memcpy(*original, "xyz", 3);
    TlHLock(original);

    TlHandle copy = original;
    ASSERT_EQ(TlHandToHand(&copy), kTlMemErr_None);
    ASSERT_NE(copy, original);
    EXPECT_EQ(GetHandleLockCount(copy), 0);
    EXPECT_EQ(TlGetHandleSize(copy), 3);
    EXPECT_EQ(std::memcmp(*copy, "xyz", 3), 0);
    (*copy)[0] = 'X';
    EXPECT_EQ((*original)[0], 'x');

    TlDisposeHandle(original);
    EXPECT_EQ(TlGetHandleSize(copy), 3);
    TlDisposeHandle(copy);
}

TEST(MemoryPointers, BlocksAreZeroedCountedAndOnlyOwnBlocksReleased)
{
    const size_t liveBefore = GetLivePtrCount();
    // Unlike a handle of size zero, an empty pointer block is null and not counted, which is why
    // the count below rises by two, not three.
    EXPECT_EQ(TlNewPtr(0), nullptr);
    TlPtr plain = TlNewPtr(32);
    TlPtr cleared = TlNewPtrClear(32);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(cleared, nullptr);
    EXPECT_TRUE(IsZero(plain, 32));
    EXPECT_TRUE(IsZero(cleared, 32));
    EXPECT_EQ(GetLivePtrCount(), liveBefore + 2);

    char onStack[8] = {};
    TlDisposePtr(onStack);
    TlDisposePtr(nullptr);
    TlDisposePtr(plain);
    // Nothing is allocated between the two releases, so the address cannot belong to a newer block
    // by then.
    TlDisposePtr(plain);
    TlDisposePtr(cleared);
    EXPECT_EQ(GetLivePtrCount(), liveBefore);
}

TEST(MemoryPointers, BlockMoveCopiesOverlappingRanges)
{
    char bytes[] = "0123456789";
    TlBlockMove(bytes, bytes + 2, 6);
    // The source comes first: "012345" lands at offset 2 over its own tail, and a plain forward
    // byte copy would spread "01" through it instead.
    EXPECT_STREQ(bytes, "0101234589");
    TlBlockMove(bytes + 2, bytes, 6);
    EXPECT_STREQ(bytes, "0123454589");
    TlBlockMove(nullptr, bytes, 0);
}

TEST(MemoryHandles, ConcurrentLocksAndAllocationsBalance)
{
    TlHandle shared = TlNewHandle(16);
    // The shared handle exists before the count is taken, so it is part of the baseline and is
    // released only after the comparison.
    const size_t handlesBefore = GetLiveHandleCount();
    const size_t ptrsBefore = GetLivePtrCount();
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;

    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([shared] {
            for (int i = 0; i < kRounds; ++i)
            {
                TlHLock(shared);
                TlHandle own = TlNewHandle(8);
                TlSetHandleSize(own, 64);
                TlHandle copy = own;
                TlHandToHand(&copy);
                TlPtr ptr = TlNewPtr(8);
                TlDisposePtr(ptr);
                TlDisposeHandle(copy);
                TlDisposeHandle(own);
                TlHUnlock(shared);
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(GetHandleLockCount(shared), 0);
    EXPECT_EQ(GetLiveHandleCount(), handlesBefore);
    EXPECT_EQ(GetLivePtrCount(), ptrsBefore);
    TlDisposeHandle(shared);
}
