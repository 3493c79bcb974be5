/*
 * Compares the pixel lookup tables with formulas worked out here and checks how they are built and
 * released. The fixture builds the tables before each test and disposes of them afterwards, so the
 * getters return usable pointers in the test body. Both byte tables are indexed as first operand *
 * 256 + second operand, and in the divide table the first operand is the divisor.
 */
#include "Platform/Memory/Memory.h"
#include "Src/FXSupport/Pixels/LookupTables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The tables as their definitions state them, worked out here independently of the product.
int ExpectedProduct(int inA, int inB)
{
    // Adding 127 rounds to nearest: 1 * 127 gives 254 / 255 = 0, while 1 * 128 gives 255 / 255 =
    // 1.
    return (inA * inB + 127) / 255;
}

int ExpectedQuotient(int inA, int inB)
{
    // Must come before the next test, which would answer 255 for a zero divisor.
    if (inA == 0 && inB == 0)
        return 0;
    if (inA == 0 || inB > inA)
        return 255;
    // Half the divisor is added to round to nearest: for 128 and 64, (16320 + 64) / 128 = 128,
    // where plain truncation would give 127.
    return (inB * 255 + inA / 2) / inA;
}

class LookupTables : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(ML::InitFX40Tables(), 0); }
    void TearDown() override { ML::DisposeFX40Tables(); }
};

TEST_F(LookupTables, MultiplyAndDivideHoldEveryEntryOfTheirFormulas)
{
    const uint8_t* mult = ML::GetFX40MultTable();
    const uint8_t* div = ML::GetFX40DivTable();
    ASSERT_NE(mult, nullptr);
    // The divide table follows the 256 * 256 bytes of the multiply table directly.
    EXPECT_EQ(div, mult + 65536);
    int wrong = 0;
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
        {
            // Mismatches are summed so that a broken table gives one failure instead of thousands.
            wrong += mult[a * 256 + b] != ExpectedProduct(a, b);
            wrong += div[a * 256 + b] != ExpectedQuotient(a, b);
        }
    EXPECT_EQ(wrong, 0);

    // Spot values a reader relies on.
    EXPECT_EQ(div[0], 0);
    EXPECT_EQ(div[0 * 256 + 9], 255);
    EXPECT_EQ(div[77 * 256 + 77], 255);
    EXPECT_EQ(div[77 * 256 + 78], 255);
    EXPECT_EQ(div[128 * 256 + 64], 128);
    EXPECT_EQ(mult[255 * 256 + 200], 200);
    EXPECT_EQ(mult[0 * 256 + 200], 0);
    EXPECT_EQ(mult[128 * 256 + 255], 128);
}

TEST_F(LookupTables, FloatAndSineTables)
{
    const float* floats = ML::GetFX40FloatTable();
    const float* sine = ML::GetFX40SineTable();
    ASSERT_NE(sine, nullptr);
    const double quarterTurn = 3.14159265358979323846 / 2;
    for (int i = 0; i < 256; ++i)
    {
        EXPECT_EQ(floats[i], static_cast<float>(i));
        EXPECT_FLOAT_EQ(sine[i], static_cast<float>(std::sin(i / 255.0 * quarterTurn))) << i;
    }
    EXPECT_EQ(sine[0], 0.0f);
    EXPECT_EQ(sine[255], 1.0f);
}

TEST_F(LookupTables, BuildOnceReleaseAndRebuildWithoutLeaking)
{
    const uint8_t* mult = ML::GetFX40MultTable();
    // Builds are not counted: after this second one, the first dispose in the loop below already
    // empties the getters.
    EXPECT_EQ(ML::InitFX40Tables(), 0);
    EXPECT_EQ(ML::GetFX40MultTable(), mult) << "a second build must keep the tables";

    const size_t handles = ML::Memory::GetLiveHandleCount();
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        EXPECT_EQ(ML::DisposeFX40Tables(), 0);
        EXPECT_EQ(ML::GetFX40MultTable(), nullptr);
        EXPECT_EQ(ML::GetFX40DivTable(), nullptr);
        EXPECT_EQ(ML::GetFX40SineTable(), nullptr);
        // The baseline was taken with the tables built, and all of them together account for two
        // memory handles.
        EXPECT_EQ(ML::Memory::GetLiveHandleCount(), handles - 2);
        EXPECT_EQ(ML::DisposeFX40Tables(), 0) << "releasing twice is harmless";
        ASSERT_EQ(ML::InitFX40Tables(), 0);
        EXPECT_EQ(ML::Memory::GetLiveHandleCount(), handles);
        EXPECT_EQ(ML::GetFX40DivTable()[128 * 256 + 64], 128);
    }
}

} // namespace
