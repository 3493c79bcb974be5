/*
 * Checks the host's premultiply callbacks in both directions: whole worlds against black, single
 * scanlines against black, white and grey, and whole worlds against a chosen matte colour.
 * Expected values come from the blit model or from formulas written out in the test, and they must
 * match to the byte. The random generators have fixed seeds, so a failure comes back on the next
 * run.
 */
#include "BlitModel.h"

#include "Src/FXSupport/Pixels/PremultiplyCallbacks.h"

namespace BlitTest {
namespace {

class Premultiply : public WithTables
{};

// The way back runs on the output of the way forward in the same world. Its expected values
// therefore start from the premultiplied pixels, not the straight ones, because rounding and
// cleared transparent pixels lose information for good.
TEST_F(Premultiply, BothDirectionsMatchTheModelOnEveryTargetAndLayout)
{
    std::mt19937 random(3);
    OnEveryTarget([&] {
        // The widths are all odd, so a loop that handles an even number of pixels at a time is
        // left with a remainder to finish.
        for (const Layout layout : kAllLayouts)
            for (const int32_t width : {1, 5, 15, 37, 101})
            {
                SCOPED_TRACE(testing::Message() << NameOf(layout) << " width " << width);
                TestWorld world(width, 3, layout);
                world.Randomise(random);
                const std::vector<KX_Pixel> straight = world.Pixels();
                ASSERT_EQ(ML::FX40CB_premultiply(nullptr, 1, &world.World()), KX_Err_NONE);
                const std::vector<KX_Pixel> premultiplied = world.Pixels();
                for (size_t i = 0; i < straight.size(); ++i)
                    ASSERT_EQ(premultiplied[i], Model::Premultiply(straight[i])) << i;
                ASSERT_EQ(ML::FX40CB_premultiply(nullptr, 0, &world.World()), KX_Err_NONE);
                const std::vector<KX_Pixel> back = world.Pixels();
                for (size_t i = 0; i < straight.size(); ++i)
                    ASSERT_EQ(back[i], Model::UnpremultiplyInPlace(premultiplied[i])) << i;
                EXPECT_TRUE(world.MarkersIntact());
            }
    });
}

TEST_F(Premultiply, ClearsTransparentPixelsAndScalesBackUp)
{
    TestWorld world(2, 1);
    world.At(0, 0) = {0, 90, 80, 70};
    ASSERT_EQ(ML::FX40CB_premultiply(nullptr, 1, &world.World()), KX_Err_NONE);
    EXPECT_EQ(world.At(0, 0), (KX_Pixel{}));
    // Scaling up rounds to nearest: 64 * 255 / 128 is 127.5 and gives 128, while 128 * 255 / 128
    // reaches exactly 255.
    world.At(1, 0) = {128, 64, 0, 128};
    ASSERT_EQ(ML::FX40CB_premultiply(nullptr, 0, &world.World()), KX_Err_NONE);
    EXPECT_EQ(world.At(1, 0), (KX_Pixel{128, 128, 0, 255}));
    EXPECT_EQ(ML::FX40CB_premultiply(nullptr, 1, nullptr), KX_Err_BAD_ARGUMENT);
}

// The matte converters, in the copy form and in place, against their formulas.
TEST_F(Premultiply, ScanlineConvertersMatchTheirFormulas)
{
    using Converter = decltype(&ML::PremultiplyScanline);
    // Scales the distance from white instead of the value, so alpha 0 gives 255, the matte itself.
    const auto white = [](uint8_t a, uint8_t c) { return uint8_t(255 - Model::Mult(a, 255 - c)); };
    const auto whiteBack = [](uint8_t a, uint8_t c) { return uint8_t(255 - Model::Div(a, 255 - c)); };
    // Split at 128 so that the model's byte arithmetic never gets a negative distance. Both halves
    // pull the value towards 128: with alpha 51, a value of 28 becomes 28 + 204 * 100 / 255 = 108.
    const auto grey = [](uint8_t a, uint8_t c) {
        return c >= 128 ? uint8_t(128 + Model::Mult(a, c - 128)) : uint8_t(c + Model::Mult(255 - a, 128 - c));
    };
    // Stretches the distance from 128 back and stops at the ends of the byte range. With alpha 51,
    // the value 108 has distance 20, which grows to 100 and gives 28 again.
    const auto greyBack = [](uint8_t a, uint8_t c) {
        const int t = c >= 128 ? Model::Div(a, c - 128) : Model::Div(a, 128 - c);
        return c >= 128 ? uint8_t(t < 127 ? 128 + t : 255) : uint8_t(t < 128 ? 128 - t : 0);
    };
    const auto black = [](uint8_t a, uint8_t c) { return Model::Mult(a, c); };
    const auto blackBack = [](uint8_t a, uint8_t c) { return Model::Div(a, c); };
    struct Case
    {
        const char* name;
        Converter converter;
        // A plain function pointer, so the lambdas above must stay without captures.
        uint8_t (*formula)(uint8_t, uint8_t);
        // True where the in-place form zeroes a pixel of alpha 0, while the copy form still gives
        // what the formula says.
        bool clearsTransparentInPlace;
    };
    const Case cases[] = {
        {"black", &ML::PremultiplyScanline, black, false},
        {"black back", &ML::UnpremultiplyScanline, blackBack, true},
        {"white", &ML::PremultiplyScanlineWhite, white, false},
        {"white back", &ML::UnpremultiplyScanlineWhite, whiteBack, false},
        {"grey", &ML::PremultiplyScanlineGrey, grey, false},
        {"grey back", &ML::UnpremultiplyScanlineGrey, greyBack, false},
    };
    std::mt19937 random(5);
    TestWorld pixels(203, 1);
    pixels.Randomise(random);
    std::vector<KX_Pixel> source = pixels.Pixels();
    // Makes sure that a transparent pixel with leftover colour is present, whatever the random
    // fill produced; the in-place and copy forms can differ on it.
    source[0] = {0, 17, 0, 200};
    OnEveryTarget([&] {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            std::vector<KX_Pixel> copied(source.size());
            ASSERT_EQ(c.converter(nullptr, int32_t(source.size()), source.data(), copied.data()), KX_Err_NONE);
            std::vector<KX_Pixel> inPlace = source;
            // A null source means in place: the destination is both read and written.
            ASSERT_EQ(c.converter(nullptr, int32_t(source.size()), nullptr, inPlace.data()), KX_Err_NONE);
            for (size_t i = 0; i < source.size(); ++i)
            {
                const KX_Pixel s = source[i];
                const KX_Pixel expected{s.alpha, c.formula(s.alpha, s.red), c.formula(s.alpha, s.green),
                                        c.formula(s.alpha, s.blue)};
                ASSERT_EQ(copied[i], expected) << i;
                ASSERT_EQ(inPlace[i], c.clearsTransparentInPlace && s.alpha == 0 ? KX_Pixel{} : expected) << i;
            }
            EXPECT_EQ(c.converter(nullptr, 1, source.data(), nullptr), 1);
        }
    });
}

// The three worlds have different layouts, so each one has to be walked by its own row step. The
// reverse pass reads the forward result, and its expected values are derived from that.
TEST_F(Premultiply, AgainstAColourMatte)
{
    std::mt19937 random(9);
    TestWorld source(9, 4, Layout::kPadded);
    source.Randomise(random);
    const KX_Pixel matte{77, 200, 30, 128};

    TestWorld forward(9, 4, Layout::kBottomUp);
    ASSERT_EQ(ML::FX40CB_premultiply_color(nullptr, &source.World(), &matte, 1, &forward.World()), KX_Err_NONE);
    TestWorld reverse(9, 4, Layout::kField);
    ASSERT_EQ(ML::FX40CB_premultiply_color(nullptr, &forward.World(), &matte, 0, &reverse.World()), KX_Err_NONE);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 9; ++x)
        {
            const KX_Pixel s = source.At(x, y);
            const int a = s.alpha;
            // With alpha 51, a matte of 200 and a value of 100 give (200 * 204 + 100 * 51) / 255 =
            // 180.
            const auto mix = [a](int m, int c) { return uint8_t((m * (255 - a) + c * a) / 255); };
            // A transparent pixel takes the matte's colour but keeps alpha 0; the matte's own
            // alpha of 77 is not used.
            const KX_Pixel f = a == 0     ? KX_Pixel{0, matte.red, matte.green, matte.blue}
                               : a == 255 ? s
                                          : KX_Pixel{s.alpha, mix(matte.red, s.red), mix(matte.green, s.green),
                                                     mix(matte.blue, s.blue)};
            ASSERT_EQ(forward.At(x, y), f) << x << "," << y;
            // The forward division cuts off the fraction, so the difference can fall below zero.
            // With alpha 1, matte 200 and value 0 the forward result is 199, and 199 * 255 - 200 *
            // 254 is -55, which is clamped to 0. Alpha 0 must not get here, as it is the divisor;
            // the choice below keeps it out.
            const auto unmix = [a](int m, int c) { return uint8_t(std::clamp((c * 255 - m * (255 - a)) / a, 0, 255)); };
            const KX_Pixel r = a == 0 || a == 255 ? f
                                                  : KX_Pixel{f.alpha, unmix(matte.red, f.red),
                                                             unmix(matte.green, f.green), unmix(matte.blue, f.blue)};
            ASSERT_EQ(reverse.At(x, y), r) << x << "," << y;
        }
    EXPECT_TRUE(reverse.MarkersIntact());

    // In place against black it is the plain premultiply; a missing world answers 1.
    TestWorld a(5, 2);
    // Gets the same pixels as the first world, so that both calls start from equal input.
    TestWorld b(5, 2);
    a.Randomise(random);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 5; ++x)
            b.At(x, y) = a.At(x, y);
    ASSERT_EQ(ML::FX40CB_premultiply_color(nullptr, &a.World(), nullptr, 1, &a.World()), KX_Err_NONE);
    ASSERT_EQ(ML::FX40CB_premultiply(nullptr, 1, &b.World()), KX_Err_NONE);
    EXPECT_EQ(a.Pixels(), b.Pixels());
    EXPECT_EQ(ML::FX40CB_premultiply_color(nullptr, &a.World(), nullptr, 1, nullptr), 1);
    EXPECT_EQ(ML::FX40CB_premultiply_color(nullptr, nullptr, nullptr, 1, &a.World()), 1);
}

} // namespace
} // namespace BlitTest
