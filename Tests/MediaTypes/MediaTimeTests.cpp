/*
 * Pins down tick arithmetic where plain integer code would go wrong: negative times, results
 * beyond 64 or 32 bits, frame rates of zero and fractions of a tick. Conversions round down and
 * overflow stops at the limits. A frame rate is held as ticks per frame, which explains both the
 * huge value behind the zero rate and the reversed comparison.
 */
#include "Platform/Base/Errors.h"
#include "Platform/Base/Logging.h"
#include "Platform/Base/MediaTime.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zummediatypes;

namespace {

// Both frame lengths are whole numbers of ticks, so counting frames at these rates builds up no
// rounding error.
constexpr FrameRate kNTSC{8475667200}; // 1001/30000 s
constexpr FrameRate kPAL{10160640000}; // 1/25 s
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

} // namespace

TEST(TickTime, TimeToFramesRoundsDownAt2997)
{
    struct Case
    {
        int64_t mTicks;
        int64_t mFrames;
    };
    const Case cases[] = {
        {0, 0},
        {1, 0},
        {8475667199, 0},
        {8475667200, 1},
        {kTicksPerSecond, 29},           // 29.97 frames into the first second
        {1001 * kTicksPerSecond, 30000}, // exactly
        {1001 * kTicksPerSecond - 1, 29999},
        {-1, -1}, // down, not toward zero
        {-8475667200, -1},
        {-8475667201, -2},
    };
    for (const Case& c : cases)
    {
        const TickTime time(c.mTicks);
        EXPECT_EQ(time.ToFrame64(kNTSC), c.mFrames) << c.mTicks;
        EXPECT_EQ(time.ToFrame32(kNTSC), c.mFrames) << c.mTicks;
        const TickTime start = time.AlignToFrame(kNTSC);
        // Together these checks say that the aligned start is at or before the time and the next
        // frame begins after it, for negative times as well.
        EXPECT_EQ(start, TickTime(c.mFrames, kNTSC)) << c.mTicks;
        EXPECT_LE(start, time);
        EXPECT_GT(start.AddFrames(1, kNTSC), time);
    }
}

TEST(TickTime, ArithmeticSaturatesInsteadOfWrapping)
{
    const TickTime second(kTicksPerSecond);
    EXPECT_EQ(second + second - TickTime(kTicksPerSecond / 2), TickTime(3 * kTicksPerSecond / 2));
    EXPECT_EQ(-second, TickTime(-kTicksPerSecond));
    EXPECT_DOUBLE_EQ(TickTime(kTicksPerSecond / 4) / second, 0.25);
    EXPECT_EQ(TickTime(100, kPAL), TickTime(4 * kTicksPerSecond));
    EXPECT_EQ(TickTime(4 * kTicksPerSecond).AddFrames(-100, kPAL), kTime_Zero);

    EXPECT_EQ(TickTime(kMax) + TickTime(1), TickTime(kMax));
    EXPECT_EQ(TickTime(kMin) - TickTime(1), TickTime(kMin));
    // The result is exactly the largest value, with nothing cut off. Negating the smallest value
    // first and then adding would lose one tick.
    EXPECT_EQ(TickTime(-1) - TickTime(kMin), TickTime(kMax));
    EXPECT_EQ(-TickTime(kMin), TickTime(kMax));

    // A frame of no rate lasts for ever.
    EXPECT_EQ(second.AddFrames(1, kFrameRate_Zero), TickTime(kMax));
    // No saturation here: one second minus the largest value still fits.
    EXPECT_EQ(second.AddFrames(-1, kFrameRate_Zero), TickTime(kTicksPerSecond - kMax));
    EXPECT_EQ(TickTime(3, kFrameRate_Zero), TickTime(kMax));
    // The zero rate has the largest value as its frame length, so only a time that long completes
    // a frame.
    EXPECT_EQ(TickTime(kMax).ToFrame64(kFrameRate_Zero), 1);
    EXPECT_EQ(second.ToFrame64(kFrameRate_Zero), 0);

    EXPECT_EQ(TickTime(kMax).ToFrame32(FrameRate(1)), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(TickTime(kMin).ToFrame32(FrameRate(1)), std::numeric_limits<int32_t>::min());
}

TEST(TickTime, AFrameOfNoTicksBreaksTheContract)
{
    // An empty sink keeps the expected failures quiet. It is global, so the previous one is put
    // back at the end.
    auto previous = zumcore::logging::SetAssertionSink([](const zumcore::logging::AssertionReport&) {});
    EXPECT_THROW(TickTime(5).ToFrame64(FrameRate(0)), zumcore::config::InputContractException);
    EXPECT_THROW(TickTime(5).ToFrame32(FrameRate(-1)), zumcore::config::InputContractException);
    zumcore::logging::SetAssertionSink(previous);
}

TEST(FrameRate, ComparesAsRatesSoEveryRealRateIsAboveZero)
{
    EXPECT_GT(kNTSC, kFrameRate_Zero);
    // Fewer ticks per frame mean a higher rate, so the smaller stored number compares as greater.
    EXPECT_GT(kNTSC, kPAL);
    EXPECT_LT(kPAL, kNTSC);
    EXPECT_FALSE(kFrameRate_Zero > kFrameRate_Zero);
    EXPECT_EQ(FrameRate(), kFrameRate_Zero);
    EXPECT_EQ(kFrameRate_Zero.GetTicksPerFrame(), kMax);
}

TEST(TickTime, RatioTimeRoundsDownAndSaturates)
{
    using Ratio = boost::rational<int64_t>;
    struct Case
    {
        Ratio mSeconds;
        int64_t mTicks;
    };
    const Case cases[] = {
        {Ratio(1, 2), kTicksPerSecond / 2},   {Ratio(1001, 30000), 8475667200},
        {Ratio(-2, 6), -kTicksPerSecond / 3}, {Ratio(1, 11), 23092363636}, // 23092363636.36...
        {Ratio(-1, 11), -23092363637},                                     // down, not toward zero
        {Ratio(int64_t(1) << 40, 1), kMax},   {Ratio(-(int64_t(1) << 40), 1), kMin},
    };
    // The last two cases need about 2.8e23 ticks, far beyond 64 bits, so the product has to be
    // limited and not wrapped.
    for (const Case& c : cases)
        EXPECT_EQ(RatioTimeToTime(c.mSeconds), TickTime(c.mTicks)) << c.mSeconds;
}
