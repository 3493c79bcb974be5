// The recycler's counts are process-wide, so these tests live in a binary that starts no executors: a pool
// thread of another test would otherwise allocate while they count.

#include "API/Inc/Support/StringValue.h"
#include "Platform/Base/Allocator.h"

#include <gtest/gtest.h>

using namespace zumcore;

TEST(StringValue, LiteralUpToFifteenCharactersAllocatesNothing)
{
    using allocator::MemoryRecycler;
    uint64_t before = MemoryRecycler::GetTotalAllocationCount();
    const utility::StringValue inlineText("ML::FXKOTA_Abcd"); // 15 characters
    EXPECT_EQ(MemoryRecycler::GetTotalAllocationCount(), before);
    EXPECT_EQ(inlineText.View(), "ML::FXKOTA_Abcd");
    EXPECT_TRUE(inlineText.GetSecondText().empty());

    before = MemoryRecycler::GetTotalAllocationCount();
    const utility::StringValue allocated("ML::FXKOTA_Abcde"); // 16 characters
    EXPECT_EQ(MemoryRecycler::GetTotalAllocationCount(), before + 1);
    EXPECT_EQ(allocated.View().size(), 16u);
}
