/*
 * Checks the colour conversions and measures against values worked out by hand, mostly by calling
 * a callback on one pixel and comparing exact fixed-point or byte results. Hue, lightness and
 * saturation travel as 16.16 numbers, with hue in degrees, so 0x780000 is 120 and 0x10000 is 1.0.
 * ToHLS feeds both the table of known colours and the round trip back to RGB. The last two tests
 * exercise the helpers FixDiv and HLSValue directly and need no lookup tables, so they do without
 * the fixture.
 */
#include "BlitFixture.h"

#include "Src/FXSupport/Pixels/ColorCallbacks.h"

namespace BlitTest {
namespace {

class Colour : public WithTables
{};

struct HLS
{
    // The order matches the three-element arrays the callbacks read and write: hue, lightness,
    // saturation.
    KX_Fixed h, l, s;
};

HLS ToHLS(KX_Pixel inPixel, bool inPremultiplied = false)
{
    // No expected value is -1, so an element the callback leaves unwritten shows up in the
    // comparison.
    KX_Fixed out[3] = {-1, -1, -1};
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one.
    EXPECT_EQ((inPremultiplied ? ML::FX40CB_RGBtoHLS_premul : ML::FX40CB_RGBtoHLS_straight)(nullptr, &inPixel, out),
              KX_Err_NONE);
    return {out[0], out[1], out[2]};
}

TEST_F(Colour, RGBToHLSOfPrimariesAndGrey)
{
    struct Case
    {
        KX_Pixel pixel;
        HLS hls;
    };
    // A pure primary has lightness (255 + 0) / 2 of 255, hence 0x8000. Grey 128 gives 128 * 65536
    // / 255 = 32896 with the fraction dropped, which is 0x8080. The last pixel has alpha 0 yet
    // full lightness, since the straight form does not scale by alpha.
    const Case cases[] = {
        {{255, 255, 0, 0}, {0, 0x8000, 0x10000}},        {{255, 0, 0, 255}, {0xF00000, 0x8000, 0x10000}},
        {{255, 0, 255, 0}, {0x780000, 0x8000, 0x10000}}, {{255, 128, 128, 128}, {0, 0x8080, 0}},
        {{0, 255, 255, 255}, {0, 0x10000, 0}},
    };
    for (const Case& c : cases)
    {
        const HLS hls = ToHLS(c.pixel);
        EXPECT_EQ(hls.h, c.hls.h) << c.pixel;
        EXPECT_EQ(hls.l, c.hls.l) << c.pixel;
        EXPECT_EQ(hls.s, c.hls.s) << c.pixel;
    }
}

TEST_F(Colour, HLSToRGBWritesTheColoursAndKeepsTheCallersAlpha)
{
    // With saturation 0 the hue of 80 degrees must have no effect, and half lightness, 127.5,
    // rounds up to 128.
    const KX_Fixed grey[3] = {0x500000, 0x8000, 0};
    KX_Pixel pixel{33, 1, 2, 3};
    ASSERT_EQ(ML::FX40CB_HLStoRGB_straight(nullptr, grey, &pixel), KX_Err_NONE);
    EXPECT_EQ(pixel, (KX_Pixel{33, 128, 128, 128}));
    // Every primary and secondary goes round the model and back.
    for (const KX_Pixel colour : {KX_Pixel{7, 255, 0, 0}, KX_Pixel{7, 0, 255, 0}, KX_Pixel{7, 0, 0, 255},
                                  KX_Pixel{7, 255, 255, 0}, KX_Pixel{7, 0, 255, 255}, KX_Pixel{7, 255, 0, 255}})
    {
        const HLS hls = ToHLS(colour);
        const KX_Fixed value[3] = {hls.h, hls.l, hls.s};
        // The colour bytes start at 9, which none of the expected colours contains, while alpha
        // already holds the 7 that must survive.
        KX_Pixel back{7, 9, 9, 9};
        ASSERT_EQ(ML::FX40CB_HLStoRGB_straight(nullptr, value, &back), KX_Err_NONE);
        EXPECT_EQ(back, colour);
    }
    // The premultiplied form scales what it wrote by the pixel's alpha.
    const KX_Fixed white[3] = {0, 0x10000, 0};
    // Alpha has to be set before the call because it is an input here: white's 255 scaled by 128 /
    // 255 is 128.
    KX_Pixel half{128, 0, 0, 0};
    ASSERT_EQ(ML::FX40CB_HLStoRGB_premul(nullptr, white, &half), KX_Err_NONE);
    EXPECT_EQ(half, (KX_Pixel{128, 128, 128, 128}));

    // Levels far outside 0..1 wrap in 32 bits: l = -2 and s just under 32768 make l (s + 1) exactly -2^32, so the
    // upper level is 0 and the lower -4; at 60 degrees red climbs from -4 back to 0, green is the upper level
    // and blue the lower, whose byte keeps its low 8 bits: (-4 * 65536 * 255 + 0x8000) >> 16 = -1020, that is 4.
    const KX_Fixed wild[3] = {0x3C0000, -0x20000, 0x7FFF0000};
    KX_Pixel wrapped{9, 1, 1, 1};
    ASSERT_EQ(ML::FX40CB_HLStoRGB_straight(nullptr, wild, &wrapped), KX_Err_NONE);
    EXPECT_EQ(wrapped, (KX_Pixel{9, 0, 0, 4}));
}

TEST_F(Colour, YIQBothWays)
{
    const KX_Pixel white{255, 255, 255, 255};
    KX_Fixed yiq[3] = {};
    ASSERT_EQ(ML::FX40CB_RGBtoYIQ_straight(nullptr, &white, yiq), KX_Err_NONE);
    // The luma weights add up to 65529, slightly under 1.0, and the other two rows leave small
    // remainders of 1 and -7 for white, so the exact sums are compared.
    EXPECT_EQ(yiq[0], 19589 + 38443 + 7497);
    EXPECT_EQ(yiq[1], 39053 - 17963 - 21089);
    EXPECT_EQ(yiq[2], 13848 - 34256 + 20401);
    // The way back scales 1.0 to 256 and clamps; a negative level clamps to 0.
    KX_Pixel pixel{5, 0, 0, 0};
    // 65529 scaled by 256 / 65536 is 255.97, so white still returns as 255 in spite of the short
    // sum.
    ASSERT_EQ(ML::FX40CB_YIQtoRGB_straight(nullptr, yiq, &pixel), KX_Err_NONE);
    EXPECT_EQ(pixel, (KX_Pixel{5, 255, 255, 255}));
    const KX_Fixed dark[3] = {-0x8000, 0, 0};
    ASSERT_EQ(ML::FX40CB_YIQtoRGB_straight(nullptr, dark, &pixel), KX_Err_NONE);
    EXPECT_EQ(pixel, (KX_Pixel{5, 0, 0, 0}));
    const KX_Fixed mid[3] = {0x8000, 0, 0};
    ASSERT_EQ(ML::FX40CB_YIQtoRGB_straight(nullptr, mid, &pixel), KX_Err_NONE);
    EXPECT_EQ(pixel, (KX_Pixel{5, 128, 128, 128}));
}

TEST_F(Colour, Measures)
{
    using Measure = decltype(&ML::FX40CB_Hue_straight);
    struct Case
    {
        const char* name;
        Measure measure;
        KX_Pixel pixel;
        uint32_t expected;
    };
    // Luminance is 30, 59 and 11 times the channels, so white is 100 * 255. Hue maps a full turn
    // to 256: blue at 240 degrees is 170.67, which rounds to 171. Lightness is (200 + 10) / 2 =
    // 105. Saturation multiplies the channel range by the sum of largest and smallest, or by 510
    // minus that sum in the upper half, over 255. Premultiplied 64 over alpha 128 is first undone
    // to 128, giving 12800.
    const Case cases[] = {
        {"luminance of white", &ML::FX40CB_Luminance_straight, {0, 255, 255, 255}, 25500},
        {"luminance", &ML::FX40CB_Luminance_straight, {0, 10, 20, 30}, 300 + 1180 + 330},
        {"hue of grey", &ML::FX40CB_Hue_straight, {255, 90, 90, 90}, 0},
        {"hue of blue", &ML::FX40CB_Hue_straight, {255, 0, 0, 255}, 171},
        {"hue of green", &ML::FX40CB_Hue_straight, {255, 0, 255, 0}, 85},
        {"lightness", &ML::FX40CB_Lightness_straight, {255, 200, 10, 51}, 105},
        {"saturation, product form", &ML::FX40CB_Saturation_straight, {255, 128, 0, 0}, 64},
        {"saturation, upper half", &ML::FX40CB_Saturation_straight, {255, 255, 200, 100}, (510 - 355) * 155 / 255},
        {"saturation of grey", &ML::FX40CB_Saturation_straight, {255, 7, 7, 7}, 0},
        {"premultiplied lightness of a clear pixel", &ML::FX40CB_Lightness_premul, {0, 1, 2, 3}, 255},
        {"premultiplied luminance", &ML::FX40CB_Luminance_premul, {128, 64, 64, 64}, 12800},
    };
    for (const Case& c : cases)
    {
        // A nonzero start makes a measure that returns success without writing fail, even where 0
        // is expected.
        uint32_t value = 12345;
        ASSERT_EQ(c.measure(nullptr, &c.pixel, &value), KX_Err_NONE) << c.name;
        EXPECT_EQ(value, c.expected) << c.name;
    }
    uint32_t value = 0;
    EXPECT_EQ(ML::FX40CB_Hue_straight(nullptr, nullptr, &value), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FX40CB_Hue_premul(nullptr, &cases[0].pixel, nullptr), KX_Err_BAD_ARGUMENT);
}

TEST(FixDiv, DividesAndReportsOverflow)
{
    struct Case
    {
        KX_Fixed a, b, expected;
    };
    // The quotient is 16.16 too, and 0x80000000 reports both division by zero and overflow. In the
    // last row 16384.0 / 0.5 is 32768.0, one step beyond the largest value, 0x7FFFFFFF.
    const Case cases[] = {
        {65536, 0, KX_Fixed(0x80000000)},
        {0x7FFF0000, 1, KX_Fixed(0x80000000)},
        {65536, 65536, 65536},
        {65536, 131072, 32768},
        {-65536, 131072, -32768},
        {-65536, -65536, 65536},
        {3 * 65536, 2 * 65536, 98304},
        {0, 5, 0},
        {0x40000000, 0x8000, KX_Fixed(0x80000000)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ML::FixDiv(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(HLSValue, FollowsTheHueSectors)
{
    const KX_Fixed lo = 0x2000;
    const KX_Fixed hi = 0xE000;
    EXPECT_EQ(ML::HLSValue(lo, hi, 0), lo);
    // At 30 degrees the level is halfway up the first 60-degree climb: 0x2000 + 0xC000 / 2 =
    // 0x8000.
    EXPECT_EQ(ML::HLSValue(lo, hi, 0x1E0000), lo + (((hi - lo) * int64_t{0x1E0000} / 65536) / 60));
    EXPECT_EQ(ML::HLSValue(lo, hi, 0x780000), hi);
    EXPECT_EQ(ML::HLSValue(lo, hi, 0xF00000), lo);
    // Hues outside one turn wrap round: -120 degrees equals 240, and 360 + 120 equals 120.
    EXPECT_EQ(ML::HLSValue(lo, hi, -0x780000), ML::HLSValue(lo, hi, 0xF00000));
    EXPECT_EQ(ML::HLSValue(lo, hi, 0x1680000 + 0x780000), hi);
}

} // namespace
} // namespace BlitTest
