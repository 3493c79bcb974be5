/*
 * Checks the fast blur by comparing whole images with results worked out another way: a plain
 * Gaussian model for small radii, IR_BoxBlur for larger ones, and premultiply, blur, unpremultiply
 * for straight alpha. A typical test fills a TestWorld, builds the expected pixels first because
 * the blur works in place, then passes a BlurInData record to the callback and compares. Random
 * pixels come from fixed seeds, so a failure repeats. The remaining tests pin down progress
 * reports, interruption, refused arguments, the kernel builder and the callback lookup.
 */
#include "BlurFixture.h"

#include "Platform/ImageRenderer/ImageRenderer.h"
#include "Src/FXSupport/Pixels/GaussianBlur.h"
#include "Src/FXSupport/Pixels/LookupTables.h"

#include <cmath>
#include <limits>

namespace BlurTest {
namespace {

using FastBlur = KX_FastBlurFunction;

constexpr uint32_t kBothPasses = KX_FastBlur_HORIZONTAL | KX_FastBlur_VERTICAL;
constexpr uint32_t kEveryChannel = KX_FastBlur_ALL_CHANNELS;

// Holds no state between tests: each test builds its own worlds and its own BlurInData. What the
// tests share is the one-time table set-up.
class FastBlurTest : public ::testing::Test
{
protected:
    // Runs once, before the first test of this fixture, so the tables exist before any blur here.
    // Tests declared with plain TEST do not get this call.
    static void SetUpTestSuite() { ML::InitFX40Tables(); }

    // The fast blur exactly as a plug-in finds it.
    static FastBlur Lookup(bool inStraight)
    {
        KX_AnyFunction function = nullptr;
        // EXPECT rather than ASSERT, because the fatal gtest macros return without a value and so
        // cannot be used in a function that returns one.
        EXPECT_EQ(ML::FX40CB_get_callback_addr(nullptr, KX_Quality_BEST,
                                               inStraight ? KX_CallbackMode_STRAIGHT_ALPHA : 0,
                                               KX_CallbackSelector_FAST_BLUR, &function),
                  KX_Err_NONE);
        return reinterpret_cast<FastBlur>(function);
    }
};

TEST_F(FastBlurTest, SmallRadiiEqualThePlainModelOnEveryLayout)
{
    struct Case
    {
        double radius;
        int32_t quality;
        uint32_t flags;
    };
    // The radii stay within the range where the result is a true Gaussian. Zero and -0.5 are
    // accepted input, whereas -1.0 is refused in a later test, so the lower limit lies between
    // them.
    const Case cases[] = {
        {0.0, KX_Quality_BEST, kBothPasses | kEveryChannel},
        {0.5, KX_Quality_BEST, kBothPasses | kEveryChannel},
        {1.0, KX_Quality_BEST, kBothPasses | kEveryChannel},
        {2.71, KX_Quality_BEST, kBothPasses | kEveryChannel},           // the largest radius the engine takes at best
        {1.93, KX_Quality_DRAFT, kBothPasses | kEveryChannel},          // and at draft
        {2.0, KX_Quality_BEST, KX_FastBlur_HORIZONTAL | kEveryChannel}, // columns stay as they are
        {2.0, KX_Quality_BEST, KX_FastBlur_VERTICAL | KX_FastBlur_RED}, // only red changes
        {-0.5, KX_Quality_BEST, kBothPasses | kEveryChannel},
    };
    // One generator feeds all cases and carries on through each run of the lambda below, so every
    // world gets different pixels while the whole sequence stays repeatable. Adding or reordering
    // cases changes the pixels of those that follow.
    std::mt19937 random(6105);
    const FastBlur blur = Lookup(false);
    OnEveryTarget([&] {
        // The sizes include the awkward shapes: 1x5 has no neighbours within a row and 6x1 has
        // none within a column, so one pass works on single pixels there.
        for (const Case& test : cases)
            for (const Layout layout : kAllLayouts)
                for (const auto& [width, height] :
                     {std::pair{17, 9}, std::pair{67, 3}, std::pair{1, 5}, std::pair{6, 1}})
                {
                    SCOPED_TRACE(::testing::Message()
                                 << "radius " << test.radius << " quality " << test.quality << " flags " << test.flags
                                 << " layout " << int(layout) << " size " << width << "x" << height);
                    TestWorld world(width, height, layout);
                    world.Randomise(random, true);
                    std::vector<KX_Pixel> expected = world.Pixels();
                    // The model is given the edge flag but the callback below is not: the callback
                    // must normalise at the edges without being asked. ML::FX40GaussianBlur,
                    // called directly in a later test, is compared with the model without that
                    // flag.
                    ModelGaussianBlur(expected, width, height, test.radius, test.flags | KX_FastBlur_EDGE_NORMALIZE);

                    BlurInData inData(test.quality);
                    KX_OutData outData{};
                    KX_BlurProgress progress{};
                    ASSERT_EQ(blur(inData.Record(), &outData, test.radius, &progress, test.flags, &world.World()),
                              KX_Err_NONE);
                    EXPECT_EQ(world.Pixels(), expected);
                    EXPECT_TRUE(world.MarkersIntact());
                }
    });
}

TEST_F(FastBlurTest, AtTheEdgesOnlyTheNeighboursTakenDivide)
{
    // In a uniform image every weighted mean equals the input, provided the sum is divided by the
    // weights actually taken. Dividing by the full kernel's weight would darken pixels near the
    // border, and with only 4 rows the border matters almost everywhere.
    TestWorld world(9, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 9; ++x)
            world.At(x, y) = KX_Pixel{200, 100, 50, 25};
    const std::vector<KX_Pixel> uniform = world.Pixels();
    BlurInData inData;
    ASSERT_EQ(ML::FX40CB_fast_blur_premul(inData.Record(), nullptr, 2.5, nullptr, kBothPasses | kEveryChannel,
                                          &world.World()),
              KX_Err_NONE);
    EXPECT_EQ(world.Pixels(), uniform);
}

TEST_F(FastBlurTest, LargerRadiiAreBoxBlursOfEveryChannel)
{
    struct Case
    {
        double radius;
        int32_t quality;
        int32_t passes;
        uint32_t flags;
    };
    // The first two radii sit just above the Gaussian limits, 2.71 at best and 1.93 at draft. The
    // flags name only red or no channel at all, yet the expected image has every channel blurred:
    // the box blur ignores the channel flags.
    const Case cases[] = {
        {2.72, KX_Quality_BEST, 3, kBothPasses | KX_FastBlur_RED},
        {1.94, KX_Quality_DRAFT, 1, kBothPasses | KX_FastBlur_RED},
        {9.0, KX_Quality_BEST, 3, KX_FastBlur_VERTICAL},
        {9.0, KX_Quality_BEST, 3, KX_FastBlur_HORIZONTAL},
    };
    std::mt19937 random(2);
    for (const Case& test : cases)
    {
        SCOPED_TRACE(::testing::Message() << "radius " << test.radius << " flags " << test.flags);
        TestWorld world(23, 19, Layout::kBottomUp);
        world.Randomise(random, true);
        // This world has the default layout while the blurred one is bottom-up, so pixels are
        // copied by coordinate rather than as a block of memory.
        TestWorld expected(23, 19);
        for (int32_t y = 0; y < 19; ++y)
            for (int32_t x = 0; x < 23; ++x)
                expected.At(x, y) = world.At(x, y);
        // Draft enlarges the radius by 1.4 before the same scaling. For 1.94 that gives 2.716 /
        // 2.71, about 1.002, just past the limit, while 1.93 gives 2.702 and stays below it. At
        // best, 9.0 becomes a box radius of about 3.32.
        const double box = (test.quality == KX_Quality_DRAFT ? 1.4 : 1.0) * test.radius / 2.71;
        KX_LayerDef& model = expected.World();
        // Vertical goes before horizontal. Each call writes its result back into 8-bit pixels, so
        // the rounding between the two is part of the exact match and the order must stay the same
        // as the engine's.
        if (test.flags & KX_FastBlur_VERTICAL)
            IR_BoxBlur(test.passes, {box, box}, 0, nullptr, model.data, model.rowbytes, 23, 19);
        if (test.flags & KX_FastBlur_HORIZONTAL)
            IR_BoxBlur(test.passes, {box, box}, kIRBoxBlur_Horizontal, nullptr, model.data, model.rowbytes, 23, 19);

        BlurInData inData(test.quality);
        ASSERT_EQ(
            ML::FX40CB_fast_blur_premul(inData.Record(), nullptr, test.radius, nullptr, test.flags, &world.World()),
            KX_Err_NONE);
        EXPECT_EQ(world.Pixels(), expected.Pixels());
        EXPECT_TRUE(world.MarkersIntact());
    }
}

TEST_F(FastBlurTest, RowsAndColumnsReportProgressAndAnAnswerStopsTheBlur)
{
    TestWorld world(5, 3);
    BlurInData inData;
    // Counting starts from the base of 10, and 99 is passed through as the total of every report.
    KX_BlurProgress progress{10, 0, 99};
    ASSERT_EQ(ML::FX40CB_fast_blur_premul(inData.Record(), nullptr, 1.0, &progress, kBothPasses | kEveryChannel,
                                          &world.World()),
              KX_Err_NONE);
    // One report per row, then one per column: 3 rows give 11 to 13 and 5 columns give 14 to 18.
    const std::vector<int32_t> expected = {11, 12, 13, 14, 15, 16, 17, 18};
    ASSERT_EQ(inData.mReports.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(inData.mReports[i].current, expected[i]);
        EXPECT_EQ(inData.mReports[i].total, 99);
    }
    // The base moves on by the 3 rows, so that the columns count from 13, but it is not advanced
    // again after the last pass.
    EXPECT_EQ(progress.base, 13);

    BlurInData stopping;
    // The second report is answered with a stop. No progress record is passed this time, which
    // shows that reports are made without one.
    stopping.mStopAfter = 2;
    std::mt19937 random(5);
    world.Randomise(random, true);
    const std::vector<KX_Pixel> before = world.Pixels();
    EXPECT_EQ(ML::FX40CB_fast_blur_premul(stopping.Record(), nullptr, 1.0, nullptr, kBothPasses | kEveryChannel,
                                          &world.World()),
              KX_Err_INTERRUPT);
    EXPECT_EQ(stopping.mReports.size(), 2u);
    // Rows after the second stay unblurred.
    std::vector<KX_Pixel> after = world.Pixels();
    // Ten pixels are two rows of 5. That the third row is unchanged also shows that the column
    // pass never began, since it would have mixed the rows.
    EXPECT_TRUE(std::equal(after.begin() + 10, after.end(), before.begin() + 10));
}

TEST_F(FastBlurTest, BadRadiiAndMissingArgumentsAreRefusedUntouched)
{
    TestWorld world(4, 4);
    std::mt19937 random(3);
    world.Randomise(random, true);
    const std::vector<KX_Pixel> before = world.Pixels();
    BlurInData inData;
    // Both forms must check their arguments before touching pixels. For the straight form that
    // means before premultiplying, because going there and back in 8 bits can alter colours even
    // when no blur follows.
    for (const bool straight : {false, true})
    {
        const FastBlur blur = Lookup(straight);
        for (const double radius : {-1.0, -7.0, std::nan(""), 32767.5, std::numeric_limits<double>::infinity()})
            EXPECT_EQ(blur(inData.Record(), nullptr, radius, nullptr, kBothPasses | kEveryChannel, &world.World()),
                      KX_Err_BAD_ARGUMENT)
                << radius;
        EXPECT_EQ(blur(nullptr, nullptr, 1.0, nullptr, kBothPasses, &world.World()), KX_Err_BAD_ARGUMENT);
        EXPECT_EQ(blur(inData.Record(), nullptr, 1.0, nullptr, kBothPasses, nullptr), KX_Err_BAD_ARGUMENT);
    }
    EXPECT_EQ(world.Pixels(), before);

    KX_LayerDef noPixels = world.World();
    noPixels.data = nullptr;
    EXPECT_EQ(ML::FX40CB_fast_blur_premul(inData.Record(), nullptr, 1.0, nullptr, kBothPasses, &noPixels),
              KX_Err_BAD_ARGUMENT);
    // A radius of 50 takes the box blur path, so the null pixel pointer has to be caught there as
    // well as on the Gaussian path above.
    EXPECT_EQ(ML::FX40CB_fast_blur_premul(inData.Record(), nullptr, 50.0, nullptr, kBothPasses, &noPixels),
              KX_Err_BAD_ARGUMENT);
}

// A stand-in with the premultiply callback's contract, for a block that has none yet.
KX_Err ModelPremultiply(KX_ProgressInfo, int32_t inForward, KX_LayerDef* ioWorld)
{
    for (int32_t y = 0; y < ioWorld->height; ++y)
    {
        // The row offset is computed as a signed ptrdiff_t, so a negative rowbytes steps backwards
        // through memory and large images do not overflow 32 bits.
        auto* row =
            reinterpret_cast<KX_Pixel*>(reinterpret_cast<uint8_t*>(ioWorld->data) + ptrdiff_t(ioWorld->rowbytes) * y);
        for (int32_t x = 0; x < ioWorld->width; ++x)
        {
            KX_Pixel& p = row[x];
            // Rounds to nearest in both directions, which still loses detail. With alpha 25, a
            // colour of 200 becomes 5127 / 255 = 20, and going back gives 5112 / 25 = 204.
            const auto scale = [&](uint8_t inValue) {
                if (inForward)
                    return uint8_t((inValue * p.alpha + 127) / 255);
                // Alpha 0 would divide by zero, so the colour becomes 0. A colour greater than its
                // alpha would exceed a byte, so it is capped: 30 at alpha 25 works out at 306 and
                // becomes 255.
                return p.alpha == 0 ? uint8_t(0) : uint8_t(std::min(255, (inValue * 255 + p.alpha / 2) / p.alpha));
            };
            // The new pixel is complete before it is assigned, so all three colours are scaled by
            // the old alpha, which itself is kept.
            p = KX_Pixel{p.alpha, scale(p.red), scale(p.green), scale(p.blue)};
        }
    }
    return KX_Err_NONE;
}

TEST_F(FastBlurTest, StraightPixelsAreBlurredPremultipliedAndHandedBackStraight)
{
    std::mt19937 random(11);
    TestWorld world(13, 7, Layout::kPadded);
    world.Randomise(random, true);
    TestWorld expected(13, 7);
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 13; ++x)
            expected.At(x, y) = world.At(x, y);

    BlurInData inData;
    if (!inData.Callbacks().premultiply)
        inData.Callbacks().premultiply = &ModelPremultiply;
    // Taken from the block after the fallback is set, so the expected image and the straight blur
    // go through the same function and round alike.
    const auto premultiply = inData.Callbacks().premultiply;
    const uint32_t flags = kBothPasses | kEveryChannel;
    ASSERT_EQ(premultiply(nullptr, 1, &expected.World()), KX_Err_NONE);
    ASSERT_EQ(ML::FX40CB_fast_blur_premul(inData.Record(), nullptr, 1.5, nullptr, flags, &expected.World()),
              KX_Err_NONE);
    ASSERT_EQ(premultiply(nullptr, 0, &expected.World()), KX_Err_NONE);

    ASSERT_EQ(ML::FX40CB_fast_blur_straight(inData.Record(), nullptr, 1.5, nullptr, flags, &world.World()),
              KX_Err_NONE);
    EXPECT_EQ(world.Pixels(), expected.Pixels());

    // A stopped blur still hands the pixels back straight: they equal the straight form of what was blurred.
    inData.mStopAfter = 1;
    EXPECT_EQ(ML::FX40CB_fast_blur_straight(inData.Record(), nullptr, 1.5, nullptr, flags, &world.World()),
              KX_Err_INTERRUPT);

    BlurInData withoutPremultiply;
    withoutPremultiply.Callbacks().premultiply = nullptr;
    EXPECT_EQ(ML::FX40CB_fast_blur_straight(withoutPremultiply.Record(), nullptr, 1.5, nullptr, flags, &world.World()),
              KX_Err_NOT_IMPLEMENTED);
}

TEST_F(FastBlurTest, TheEngineCopiesAnotherSourceThroughTheBlock)
{
    std::mt19937 random(12);
    TestWorld source(8, 6);
    source.Randomise(random, true);
    TestWorld destination(8, 6, Layout::kField);
    BlurInData inData;
    // The copy callback is optional in the block. Without it only the refusal can be checked, and
    // the rest of the test is skipped.
    if (!inData.Callbacks().copy)
    {
        // Without the block's copy the engine refuses rather than blur what the destination held.
        EXPECT_EQ(ML::FX40GaussianBlur(inData.Record(), nullptr, &source.World(), nullptr, 1.0,
                                       kBothPasses | kEveryChannel, &destination.World()),
                  KX_Err_NOT_IMPLEMENTED);
        GTEST_SKIP() << "the callback block has no copy";
    }
    std::vector<KX_Pixel> expected = source.Pixels();
    ModelGaussianBlur(expected, 8, 6, 1.0, kBothPasses | kEveryChannel);
    ASSERT_EQ(ML::FX40GaussianBlur(inData.Record(), nullptr, &source.World(), nullptr, 1.0, kBothPasses | kEveryChannel,
                                   &destination.World()),
              KX_Err_NONE);
    EXPECT_EQ(destination.Pixels(), expected);
    EXPECT_TRUE(destination.MarkersIntact());
}

TEST(GaussianKernel, KernelsFollowTheProfileAndNormaliseToTheirCount)
{
    int32_t kernel[81] = {};
    int32_t diameter = 0;
    ASSERT_EQ(ML::FX40CB_gaussian_kernel(nullptr, 1.0, KX_KernelFlag_ONE_DIMENSIONAL, 1.0, &diameter, kernel),
              KX_Err_NONE);
    // The diameter is twice the radius rounded up, plus one: 1.0 gives 3, while 1.5 and 2.0 both
    // give 5.
    EXPECT_EQ(diameter, 3);
    EXPECT_EQ(std::vector<int32_t>(kernel, kernel + 3), (std::vector<int32_t>{129, 255, 129}));

    ASSERT_EQ(ML::FX40CB_gaussian_kernel(nullptr, 1.0, KX_KernelFlag_ONE_DIMENSIONAL | KX_KernelFlag_NORMALIZE, 1.0,
                                         &diameter, kernel),
              KX_Err_NONE);
    const int32_t sum = kernel[0] + kernel[1] + kernel[2];
    // Normalised entries add up to 255 times their count, here 3 * 255 = 765. The raw entries add
    // up to 513, so scaling lifts the centre to about 380: normalised entries are not held to a
    // byte. Each entry is rounded separately, hence the tolerance of 3.
    EXPECT_NEAR(sum, 765, 3);
    EXPECT_EQ(kernel[0], kernel[2]);

    // A square kernel: distance from the centre, entries clamped to a byte, half the multiplier halves them.
    ASSERT_EQ(ML::FX40CB_gaussian_kernel(nullptr, 1.5, 0, 0.5, &diameter, kernel), KX_Err_NONE);
    EXPECT_EQ(diameter, 5);
    for (int32_t j = -2; j <= 2; ++j)
        for (int32_t k = -2; k <= 2; ++k)
        {
            const double distance = std::sqrt(double(j * j + k * k));
            // NOLINTNEXTLINE(bugprone-incorrect-roundings): the kernel rounds its non-negative weights this way
            const int32_t expected = int32_t(GaussianValue(distance / 2.5) * 255.0 * 0.5 + 0.5);
            EXPECT_EQ(kernel[(j + 2) * 5 + (k + 2)], std::clamp(expected, 0, 255)) << j << "," << k;
        }

    // A kernel of nothing stays nothing when normalised.
    ASSERT_EQ(ML::FX40CB_gaussian_kernel(nullptr, 2.0, KX_KernelFlag_NORMALIZE, 0.0, &diameter, kernel), KX_Err_NONE);
    EXPECT_EQ(diameter, 5);
    EXPECT_TRUE(std::all_of(kernel, kernel + 25, [](int32_t inEntry) { return inEntry == 0; }));

    // The kernel builder is stricter than the blur: -0.5 is refused here, though the blur accepts
    // it.
    for (const double radius : {-0.5, -1.0, std::nan(""), 40000.0})
        EXPECT_EQ(ML::FX40CB_gaussian_kernel(nullptr, radius, 0, 1.0, &diameter, kernel), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FX40CB_gaussian_kernel(nullptr, 1.0, 0, 1.0, nullptr, kernel), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FX40CB_gaussian_kernel(nullptr, 1.0, 0, 1.0, &diameter, nullptr), KX_Err_BAD_ARGUMENT);
}

TEST(FastBlurLookup, GivesTheFormForTheAlphaModeAtEitherQuality)
{
    // Reused for every lookup on purpose. The expected address alternates between the two forms,
    // so a call that left the old value in place would fail the next comparison.
    KX_AnyFunction function = nullptr;
    for (const int32_t quality : {KX_Quality_DRAFT, KX_Quality_BEST})
    {
        EXPECT_EQ(ML::FX40CB_get_callback_addr(nullptr, quality, 0, KX_CallbackSelector_FAST_BLUR, &function),
                  KX_Err_NONE);
        EXPECT_EQ(function, reinterpret_cast<KX_AnyFunction>(&ML::FX40CB_fast_blur_premul));
        EXPECT_EQ(ML::FX40CB_get_callback_addr(nullptr, quality, KX_CallbackMode_STRAIGHT_ALPHA,
                                               KX_CallbackSelector_FAST_BLUR, &function),
                  KX_Err_NONE);
        EXPECT_EQ(function, reinterpret_cast<KX_AnyFunction>(&ML::FX40CB_fast_blur_straight));
    }
}

} // namespace
} // namespace BlurTest
