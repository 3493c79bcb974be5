/*
 * Checks two small value types: aspect ratios, which are held and compared in lowest terms, and
 * pixel formats, which are equal only if both of their words are.
 */
#include "Platform/Base/VideoFormat.h"

#include <gtest/gtest.h>

using namespace zummediatypes;

TEST(PixelAspectRatio, KeepsLowestTermsAndMarksTheNonRatios)
{
    const PixelAspectRatio dv(20, 22);
    EXPECT_EQ(dv, PixelAspectRatio(10, 11));
    EXPECT_EQ(dv.GetNumerator(), 10);
    EXPECT_EQ(dv.GetDenominator(), 11);
    EXPECT_EQ(PixelAspectRatio(4, -3).GetNumerator(), -4) << "the sign goes to the numerator";
    EXPECT_DOUBLE_EQ(dv.ToDouble(), 10.0 / 11.0);
    EXPECT_EQ(PixelAspectRatio(), kPixelAspectRatio_Square);
    EXPECT_THROW(PixelAspectRatio(1, 0), boost::bad_rational);

    // Callers accept a ratio only with a positive numerator and denominator.
    for (const PixelAspectRatio& notARatio : {kPixelAspectRatio_Unknown, kPixelAspectRatio_Any})
    {
        // Zero or less in the numerator is enough to fail the callers' test, so the denominator
        // needs no check here.
        EXPECT_LE(notARatio.GetNumerator(), 0);
        EXPECT_NE(notARatio, kPixelAspectRatio_Square);
    }
    EXPECT_NE(kPixelAspectRatio_Unknown, kPixelAspectRatio_Any);
}

TEST(PixelFormat, EqualOnlyWhenBothWordsAre)
{
    EXPECT_EQ(kPixelFormat_BGRA_4444_8u.GetCode(), 4);
    EXPECT_EQ(kPixelFormat_ARGB_4444_8u.GetCode(), 4100);
    EXPECT_NE(kPixelFormat_BGRA_4444_8u, kPixelFormat_ARGB_4444_8u);
    // Code 4 is BGRA's own code, so the difference must come from the second word.
    EXPECT_NE(kPixelFormat_BGRA_4444_8u, PixelFormat(4, 0));
    EXPECT_EQ(PixelFormat(), kPixelFormat_Invalid);
}
