/*
 * Checks the conversion between a frame rate, held as ticks per frame, and a time record that
 * holds the same rate as scale over sampleSize. Exact rates must come back unchanged, rates whose
 * terms are too large get a close fraction, and rates with no usable record become an empty one.
 */
#include "Platform/PluginSupport/TimeRecord.h"

#include <gtest/gtest.h>

#include <cmath>

using ML::ConvertFrameRateToTDB;
using ML::ConvertTDBToFrameRate;
using zummediatypes::FrameRate;
using zummediatypes::kTicksPerSecond;

TEST(TimeRecord, CommonRatesConvertInLowestTermsAndBack)
{
    struct Case
    {
        // The expected fraction is kTicksPerSecond / mTicksPerFrame in lowest terms. For
        // 8475667200 ticks that is 30000/1001, and for two seconds per frame it is 1/2.
        int64_t mTicksPerFrame;
        uint32_t mScale;
        uint32_t mSampleSize;
    };
    const Case cases[] = {
        {kTicksPerSecond / 24, 24, 1}, {kTicksPerSecond / 25, 25, 1}, {kTicksPerSecond / 30, 30, 1},
        {kTicksPerSecond / 60, 60, 1}, {8475667200, 30000, 1001},     {4237833600, 60000, 1001},
        {10594584000, 24000, 1001},    {kTicksPerSecond * 2, 1, 2},   {kTicksPerSecond / 48000, 48000, 1},
    };
    for (const Case& c : cases)
    {
        const TDB_TimeRecord record = ConvertFrameRateToTDB(FrameRate(c.mTicksPerFrame));
        EXPECT_EQ(record.value, 0u);
        EXPECT_EQ(record.scale, c.mScale) << c.mTicksPerFrame;
        EXPECT_EQ(record.sampleSize, c.mSampleSize) << c.mTicksPerFrame;
        EXPECT_EQ(ConvertTDBToFrameRate(record), FrameRate(c.mTicksPerFrame));
    }
}

TEST(TimeRecord, RatesBeyondThirtyTwoBitTermsGetTheNearestFraction)
{
    // Seven ticks more give 8467200007. The only factor shared with kTicksPerSecond is 7, which
    // leaves 36288000000 / 1209600001, and that numerator does not fit into 32 bits.
    const int64_t ticksPerFrame = kTicksPerSecond / 30 + 7; // no short fraction for this one
    const TDB_TimeRecord record = ConvertFrameRateToTDB(FrameRate(ticksPerFrame));
    ASSERT_NE(record.sampleSize, 0u);
    const double wanted = double(kTicksPerSecond) / double(ticksPerFrame);
    EXPECT_NEAR(double(record.scale) / double(record.sampleSize), wanted, wanted * 1e-12);
    // The nearest fraction may round to a neighbouring tick on the way back, so one tick of
    // difference is allowed.
    EXPECT_LE(std::llabs(ConvertTDBToFrameRate(record).GetTicksPerFrame() - ticksPerFrame), 1);
}

TEST(TimeRecord, NoRateAndEmptyRecordsStandForEachOther)
{
    // One tick per frame is a positive rate, but its scale would be kTicksPerSecond itself, beyond
    // 32 bits, so it gets the empty record just like zero and negative rates.
    for (FrameRate rate : {zummediatypes::kFrameRate_Zero, FrameRate(0), FrameRate(-5), FrameRate(1)})
    {
        const TDB_TimeRecord record = ConvertFrameRateToTDB(rate);
        EXPECT_EQ(record.scale, 0u);
        EXPECT_EQ(record.sampleSize, 0u);
    }
    // A zero in either term is enough to mean no rate, so a half-filled record never leads to a
    // division by zero.
    EXPECT_EQ(ConvertTDBToFrameRate(TDB_TimeRecord{0, 0, 1}), zummediatypes::kFrameRate_Zero);
    EXPECT_EQ(ConvertTDBToFrameRate(TDB_TimeRecord{0, 25, 0}), zummediatypes::kFrameRate_Zero);
}
