/*
 * Checks two calculations by table: the widening or narrowing of a rectangle to square pixels, and
 * the formatting of a tick count as timecode text. Each test declares its own row type, and a
 * failing row prints its ratio or its expected text.
 */
#include "Platform/Base/Timecode.h"
#include "Platform/Base/VideoFormat.h"

#include <gtest/gtest.h>

using namespace zummediatypes;
using zumcore::geom::RectT;

TEST(SquarePixelRect, WidthScalesByTheRatioAndRoundsToTheNearestPixel)
{
    struct Case
    {
        RectT<int32_t> mRect;
        PixelAspectRatio mRatio;
        RectT<int32_t> mExpected;
    };
    // Only the right edge moves; left, top and bottom stay. In the third row the width is 13 - 10
    // = 3, halved to 1.5 and rounded to 2, so the right edge becomes 10 + 2 = 12.
    const Case cases[] = {
        {{0, 0, 720, 480}, PixelAspectRatio(10, 11), {0, 0, 655, 480}},   // 654.54 rounds up
        {{0, 0, 720, 576}, PixelAspectRatio(59, 54), {0, 0, 787, 576}},   // 786.67
        {{10, 5, 13, 9}, PixelAspectRatio(1, 2), {10, 5, 12, 9}},         // 1.5 rounds away from zero
        {{0, 0, 1440, 1080}, PixelAspectRatio(4, 3), {0, 0, 1920, 1080}}, // exact
        {{3, 4, 100, 50}, kPixelAspectRatio_Unknown, {3, 4, 100, 50}},    // unknown counts as square
        {{3, 4, 100, 50}, kPixelAspectRatio_Any, {3, 4, 100, 50}},
        {{0, 0, 2000000000, 1}, PixelAspectRatio(2, 1), {0, 0, 2147483647, 1}}, // saturates
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdjustPixelAspectRectToSquarePixelRect(c.mRect, c.mRatio), c.mExpected)
            << c.mRatio.GetNumerator() << "/" << c.mRatio.GetDenominator();
}

TEST(Timecode, FieldsFollowTheNominalRateAndTheFlags)
{
    const FrameRate k25(kTicksPerSecond / 25);
    // One frame lasts 1001/30000 of a second, so 30 frames take 1.001 seconds and yet read as one
    // full second.
    const FrameRate kNtsc(kTicksPerSecond * 1001 / 30000);
    // With both flags the hours show even when zero. DropLeading alone cuts five seconds down to
    // "05:00", and with no flags 61 seconds keep their minutes: "01:01:00".
    const uint32_t kFull = kTimecodeFlag_ShowHours | kTimecodeFlag_DropLeading;
    struct Case
    {
        int64_t mTicks;
        FrameRate mRate;
        uint32_t mFlags;
        const char* mExpected;
    };
    const Case cases[] = {
        {0, k25, kFull, "00:00:00:00"},
        {(3600 + 2 * 60 + 3) * kTicksPerSecond + 4 * k25.GetTicksPerFrame(), k25, kFull, "01:02:03:04"},
        {k25.GetTicksPerFrame() - 1, k25, kFull, "00:00:00:00"}, // frames round down
        {-(61 * kTicksPerSecond), k25, kFull, "-00:01:01:00"},
        {30 * kNtsc.GetTicksPerFrame(), kNtsc, kFull, "00:00:01:00"}, // counted at 30, non-drop
        {61 * kTicksPerSecond, k25, 0, "01:01:00"},                   // hours only when asked for
        {5 * kTicksPerSecond, k25, kTimecodeFlag_DropLeading, "05:00"},
        {int64_t{100} * 3600 * kTicksPerSecond, k25, kFull, "100:00:00:00"},
        {kTicksPerSecond, kFrameRate_Zero, kFull, "00:00:00:00"},
    };
    // TimeDisplay is the same in each row, so the differences come from ticks, rate and flags
    // alone.
    for (const Case& c : cases)
        EXPECT_EQ(TimeToTimecode(TickTime(c.mTicks), c.mRate, TimeDisplay(999), c.mFlags),
                  zumcore::utility::WidenAscii(c.mExpected))
            << c.mExpected;
}
