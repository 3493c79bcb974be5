/*
 * Runs the library's transfer code beside the model and demands equal results, first for blend
 * functions and matte converters row by row, then for whole transfers through the callback block.
 * Other tests pin table values and properties of the modes without the model, or check which code
 * a refused call returns and that it writes nothing. Comparisons go by bytes, so alpha counts as
 * much as colour. Random input comes from the fixture's generator, so the order of draws inside a
 * test decides its data.
 */
#include "TransferModel.h"
#include "TransferWorlds.h"

#include "API/Inc/Plugin/EffectInData.h"
#include "Src/FXSupport/Pixels/LookupTables.h"
#include "Src/FXSupport/Pixels/MatteScanlines.h"
#include "Src/FXSupport/Pixels/TransferModes.h"
#include "Src/FXSupport/Suites/UtilityCallbacks.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

namespace TransferTest {
namespace {

// Compares alpha along with the colours, so a colour change under alpha 0 counts as a difference.
bool Same(const KX_Pixel& inA, const KX_Pixel& inB)
{
    return std::memcmp(&inA, &inB, sizeof(KX_Pixel)) == 0;
}

std::string Text(const KX_Pixel& inPixel)
{
    return "(" + std::to_string(inPixel.alpha) + "," + std::to_string(inPixel.red) + "," +
           std::to_string(inPixel.green) + "," + std::to_string(inPixel.blue) + ")";
}

std::vector<KX_Pixel> RandomRow(std::mt19937& ioRandom, size_t inCount)
{
    std::vector<KX_Pixel> row(inCount);
    for (KX_Pixel& pixel : row)
        pixel = RandomPixel(ioRandom);
    return row;
}

::testing::AssertionResult RowsEqual(const std::vector<KX_Pixel>& inExpected, const std::vector<KX_Pixel>& inActual,
                                     const std::vector<KX_Pixel>& inSource, const std::vector<KX_Pixel>& inBefore)
{
    // Stops at the first mismatch and names the inputs that led to it. Lengths aren't compared:
    // the other three rows have to be at least as long as inExpected.
    for (size_t i = 0; i < inExpected.size(); ++i)
        if (!Same(inExpected[i], inActual[i]))
            return ::testing::AssertionFailure()
                   << "pixel " << i << ": source " << Text(inSource[i]) << " over " << Text(inBefore[i]) << " gives "
                   << Text(inActual[i]) << ", expected " << Text(inExpected[i]);
    return ::testing::AssertionSuccess();
}

class Transfer : public ::testing::Test
{
protected:
    // mModel is constructed before this runs and has already built the tables, so the call here
    // also shows that a repeated build reports 0.
    void SetUp() override
    {
        ASSERT_EQ(ML::InitFX40Tables(), 0);
        ML::InstallUtilCallbacks(mCallbacks);
    }

    Model mModel;
    KX_UtilCallbacks mCallbacks{};
    // GoogleTest makes a new fixture for each test, so every test starts the same sequence
    // whichever tests ran before it.
    std::mt19937 mRandom{20261229};
};

TEST_F(Transfer, TablesKeepTheirRowsAndShape)
{
    const ML::LumaWeightTables& luma = ML::GetLumaWeightTables();
    // The soft-light rows reuse this type: red holds the lift, green the darkening, and blue is
    // unused.
    struct Row
    {
        int index, red, green, blue;
    };
    for (const Row& row : {Row{1, 0, 1, 0}, Row{2, 1, 1, 0}, Row{16, 5, 9, 2}, Row{64, 19, 38, 7}, Row{128, 38, 76, 14},
                           Row{192, 58, 113, 21}, Row{255, 77, 150, 28}})
    {
        EXPECT_EQ(luma.mRed[row.index], row.red) << row.index;
        EXPECT_EQ(luma.mGreen[row.index], row.green) << row.index;
        EXPECT_EQ(luma.mBlue[row.index], row.blue) << row.index;
    }
    const ML::SoftLightTables& soft = ML::GetSoftLightTables();
    for (const Row& row : {Row{1, 3, 1, 0}, Row{16, 39, 15, 0}, Row{32, 58, 28, 0}, Row{64, 63, 48, 0},
                           Row{128, 52, 64, 0}, Row{192, 29, 48, 0}, Row{255, 0, 0, 0}})
    {
        EXPECT_EQ(soft.mLift[row.index], row.red) << row.index;
        EXPECT_EQ(soft.mDarken[row.index], row.green) << row.index;
    }
    for (int i = 0; i < 256; ++i)
    {
        // Grey i has to weigh exactly i, as 128 does with 38 + 76 + 14; 216 alone has to weigh one
        // more.
        EXPECT_EQ(luma.mRed[i] + luma.mGreen[i] + luma.mBlue[i], i + (i == 216)) << i;
        EXPECT_EQ(luma.mRed[i], mModel.LumaRed()[i]);
        EXPECT_EQ(luma.mGreen[i], mModel.LumaGreen()[i]);
        // The model's soft light adds the lift to the destination without a clamp, so the sum has
        // to fit a byte.
        EXPECT_LE(i + soft.mLift[i], 255) << i;
        EXPECT_LE(std::abs(soft.mDarken[i] - i * (255.0 - i) / 255.0), 1.0) << i;
        const double x = i / 255.0;
        // The exact lift is a cubic up to 0.25 and a square root above it, less x itself. At i =
        // 16 it comes to about 37 against a table entry of 39, and at i = 64 to 63.75 against 63,
        // both inside the allowed -1 to 4.
        const double lift = (x <= 0.25 ? ((16 * x - 12) * x + 4) * x : std::sqrt(x)) - x;
        EXPECT_GE(soft.mLift[i] - lift * 255, -1.0) << i;
        EXPECT_LE(soft.mLift[i] - lift * 255, 4.0) << i;
    }
}

TEST_F(Transfer, EveryBlendFunctionMatchesTheModel)
{
    // An ASSERT in this lambda leaves only the lambda, not the whole test.
    OnEveryTarget([&] {
        for (int32_t mode = 0; mode < KX_Xfer_NUM_MODES; ++mode)
        {
            ML::TransferModeBlendFunction blend = nullptr;
            ASSERT_EQ(ML::GetTransferModeBlendFunction(&mode, &blend), 0);
            // None of the counts is a multiple of four, so a kernel working on whole vectors has
            // pixels left over in each of these rows.
            for (const size_t count : {1, 7, 33, 250})
                for (const int opacity : {255, 0, 77, 254})
                    for (const bool masked : {false, true})
                        for (const bool rgbOnly : {false, true})
                        {
                            SCOPED_TRACE(::testing::Message()
                                         << "mode " << mode << " count " << count << " opacity " << opacity
                                         << " masked " << masked << " rgb-only " << rgbOnly);
                            const auto source = RandomRow(mRandom, count);
                            const auto mask = RandomRow(mRandom, count);
                            const auto before = RandomRow(mRandom, count);
                            const KX_TransferSettings settings{
                                mode, int32_t(mRandom()), uint8_t(opacity), KX_Boolean(rgbOnly), {}};
                            // Both rows start as copies of before, which stays unchanged to show
                            // up in a failure message.
                            auto expected = before;
                            auto actual = before;
                            ASSERT_EQ(mModel.Blend(mode, int(count), settings, source.data(),
                                                   masked ? mask.data() : nullptr, expected.data()),
                                      0);
                            ASSERT_EQ(blend(nullptr, int32_t(count), &settings, source.data(),
                                            masked ? mask.data() : nullptr, actual.data()),
                                      0);
                            ASSERT_TRUE(RowsEqual(expected, actual, source, before));
                        }
        }
    });
}

TEST_F(Transfer, MatteConversionsMatchTheModel)
{
    using Converter = KX_Err (*)(KX_ProgressInfo, int32_t, const KX_Pixel*, KX_Pixel*);
    struct Case
    {
        Converter convert;
        Model::Matte matte;
        bool forward;
    };
    const Case cases[] = {{&ML::PremultiplyScanline, Model::Matte::kBlack, true},
                          {&ML::UnpremultiplyScanline, Model::Matte::kBlack, false},
                          {&ML::PremultiplyScanlineWhite, Model::Matte::kWhite, true},
                          {&ML::UnpremultiplyScanlineWhite, Model::Matte::kWhite, false},
                          {&ML::PremultiplyScanlineGrey, Model::Matte::kGrey, true},
                          {&ML::UnpremultiplyScanlineGrey, Model::Matte::kGrey, false}};
    OnEveryTarget([&] {
        for (const Case& c : cases)
            for (const bool inPlace : {true, false})
            {
                // The converters take a null source to mean in place. Out of place, actual starts
                // as random pixels, so a byte the converter fails to write shows up. The model is
                // told which it is because alpha 0 on black is cleared only in place.
                const auto source = RandomRow(mRandom, 301);
                auto expected = source;
                for (KX_Pixel& pixel : expected)
                    c.forward ? mModel.Premultiply(c.matte, pixel) : mModel.Unpremultiply(c.matte, inPlace, pixel);
                auto actual = inPlace ? source : RandomRow(mRandom, source.size());
                ASSERT_EQ(c.convert(nullptr, int32_t(source.size()), inPlace ? nullptr : source.data(), actual.data()),
                          0);
                ASSERT_TRUE(RowsEqual(expected, actual, source, source)) << int(c.matte) << c.forward << inPlace;
            }
    });
    EXPECT_EQ(ML::PremultiplyScanline(nullptr, 4, nullptr, nullptr), 1);
}

// The kernels compute the multiply and divide tables' entries; every pair of the tables, on every target.
TEST_F(Transfer, KernelsComputeEveryEntryOfTheTables)
{
    std::vector<KX_Pixel> pairs(65536);
    // The high byte of i is the alpha and the low byte the red, so red meets every pair. Green
    // runs backwards, and blue steps by 7, which is odd and so also visits all 256 values for each
    // alpha. i = 4660 gives alpha 18, red 52, green 203 and blue 108. Each colour channel
    // therefore covers the whole table, in an order of its own.
    for (size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = KX_Pixel{uint8_t(i >> 8), uint8_t(i), uint8_t(255 - (i & 0xFF)), uint8_t(i * 7)};
    OnEveryTarget([&] {
        std::vector<KX_Pixel> products(pairs.size());
        std::vector<KX_Pixel> quotients(pairs.size());
        ASSERT_EQ(ML::PremultiplyScanline(nullptr, int32_t(pairs.size()), pairs.data(), products.data()), 0);
        // Kept out of place so that alpha 0 goes through the divide table; in place the model
        // clears such pixels instead.
        ASSERT_EQ(ML::UnpremultiplyScanline(nullptr, int32_t(pairs.size()), pairs.data(), quotients.data()), 0);
        for (size_t i = 0; i < pairs.size(); ++i)
            for (int c = 0; c < 3; ++c)
            {
                // Indexing from red reaches green and blue only while the three lie side by side
                // in KX_Pixel.
                const uint8_t* in = &pairs[i].red;
                const int a = pairs[i].alpha;
                ASSERT_EQ((&products[i].red)[c], mModel.Mul(a, in[c])) << a << " " << int(in[c]);
                ASSERT_EQ((&quotients[i].red)[c], mModel.Div(a, in[c])) << a << " " << int(in[c]);
            }
    });
}

// Whole transfers through the callback block, on worlds of every layout, against the model.
TEST_F(Transfer, TransferRectMatchesTheModelOnRandomWorlds)
{
    OnEveryTarget([&] {
        for (int trial = 0; trial < 400; ++trial)
        {
            const int32_t mode = int32_t(mRandom() % KX_Xfer_NUM_MODES);
            const int32_t sw = 1 + int32_t(mRandom() % 37), sh = 1 + int32_t(mRandom() % 9);
            const int32_t dw = 1 + int32_t(mRandom() % 37), dh = 1 + int32_t(mRandom() % 9);
            World source(sw, sh, kAllLayouts[mRandom() % 4]);
            World dest(dw, dh, kAllLayouts[mRandom() % 4]);
            World maskWorld(dw, dh, kAllLayouts[mRandom() % 4]);
            Randomise(source, mRandom);
            Randomise(dest, mRandom);
            Randomise(maskWorld, mRandom);
            KX_MaskLayer mask{};
            mask.mask = maskWorld.World();
            mask.what = int32_t(mRandom() % 4);
            const bool masked = mRandom() % 3 == 0;
            // Yields -5 to inSpan + 4, so rectangles and destinations can hang over any edge or
            // miss the world altogether.
            auto coordinate = [&](int32_t inSpan) { return int32_t(mRandom() % uint32_t(inSpan + 10)) - 5; };
            KX_Rect rect{coordinate(sw), coordinate(sh), 0, 0};
            // The size can be zero, which must count as nothing to do, or up to 4 columns and 2
            // rows larger than the source.
            rect.right = rect.left + int32_t(mRandom() % uint32_t(sw + 5));
            rect.bottom = rect.top + int32_t(mRandom() % uint32_t(sh + 3));
            const int32_t field = int32_t(mRandom() % 3);
            const int32_t destX = coordinate(dw), destY = coordinate(dh);
            // A braced list is evaluated left to right, so the draws keep a fixed order; with
            // ordinary function arguments it would be up to the compiler. About one trial in four
            // gets opacity 255 outright, since the model has separate paths for it.
            const KX_TransferSettings settings{
                mode, int32_t(mRandom()), uint8_t(mRandom() % 4 ? mRandom() : 255), KX_Boolean(mRandom() % 3 == 0), {}};
            SCOPED_TRACE(::testing::Message()
                         << "trial " << trial << " mode " << mode << " rect " << rect.left << "," << rect.top << ","
                         << rect.right << "," << rect.bottom << " at " << destX << "," << destY << " field " << field
                         << " mask " << (masked ? mask.what : -1));

            World expected(dest);
            const KX_MaskLayer* maskArg = masked ? &mask : nullptr;
            const int expectedErr =
                mModel.TransferRect(field, rect, source.World(), settings, maskArg, destX, destY, expected.World());
            const auto sourceBytes = source.Bytes();
            ASSERT_EQ(mCallbacks.transfer_rect(nullptr, 1, 0, field, &rect, &source.World(), &settings, maskArg, destX,
                                               destY, &dest.World()),
                      expectedErr);
            ASSERT_EQ(source.Bytes(), sourceBytes);
            // Pixels come first because they give a readable failure; the byte comparison after
            // them reaches what lies outside the pixels as well.
            for (int32_t y = 0; y < dh; ++y)
                for (int32_t x = 0; x < dw; ++x)
                    ASSERT_TRUE(Same(dest.At(x, y), expected.At(x, y)))
                        << x << "," << y << ": " << Text(dest.At(x, y)) << " expected " << Text(expected.At(x, y));
            ASSERT_EQ(dest.Bytes(), expected.Bytes()) << "bytes outside the world changed";
        }
    });
}

TEST_F(Transfer, RefusalsChangeNothing)
{
    World source(8, 4, Layout::kPacked);
    World dest(8, 4, Layout::kPacked);
    World narrowMask(7, 4, Layout::kPacked);
    Randomise(source, mRandom);
    Randomise(dest, mRandom);
    const auto destBytes = dest.Bytes();
    KX_Rect rect{0, 0, 8, 4};
    KX_TransferSettings settings{KX_Xfer_OVER, 0, 255, 0, {}};
    KX_MaskLayer mask{};
    mask.mask = narrowMask.World();
    auto call = [&](const KX_Rect* inRect, KX_LayerDef* inSource, const KX_TransferSettings* inSettings,
                    const KX_MaskLayer* inMask, KX_LayerDef* inDest) {
        return mCallbacks.transfer_rect(nullptr, 1, 0, 0, inRect, inSource, inSettings, inMask, 0, 0, inDest);
    };

    EXPECT_EQ(call(&rect, &source.World(), &settings, &mask, &dest.World()), 1) << "mask one pixel narrower";
    // Now the mask has the right size, so the refusals that follow come from the offset and then
    // the kind alone.
    mask.mask = dest.World();
    mask.offset_x = 1;
    EXPECT_EQ(call(&rect, &source.World(), &settings, &mask, &dest.World()), 1) << "mask moved";
    mask.offset_x = 0;
    mask.what = 4;
    EXPECT_EQ(call(&rect, &source.World(), &settings, &mask, &dest.World()), KX_Err_BAD_ARGUMENT)
        << "unknown mask kind";
    for (const int32_t mode : {29, -1, INT_MIN})
    {
        settings.xfer = mode;
        EXPECT_EQ(call(&rect, &source.World(), &settings, nullptr, &dest.World()), 5) << mode;
    }
    settings.xfer = KX_Xfer_OVER;
    EXPECT_EQ(call(nullptr, &source.World(), &settings, nullptr, &dest.World()), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(call(&rect, nullptr, &settings, nullptr, &dest.World()), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(call(&rect, &source.World(), nullptr, nullptr, &dest.World()), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(call(&rect, &source.World(), &settings, nullptr, nullptr), KX_Err_BAD_ARGUMENT);
    // A copy of the record only: dest keeps its pixels, so its bytes can still be checked below.
    KX_LayerDef empty = dest.World();
    empty.data = nullptr;
    EXPECT_EQ(call(&rect, &source.World(), &settings, nullptr, &empty), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(dest.Bytes(), destBytes);

    // One row as both source and destination: refused before the destination is converted; behind blends it.
    ML::TransferModeSetup setup;
    uint8_t saved[8];
    // Behind comes last since it may write to dest, after which destBytes is no longer a valid
    // reference.
    for (const int32_t mode : {KX_Xfer_MULTIPLY, KX_Xfer_OVER, KX_Xfer_HUE, KX_Xfer_BEHIND})
    {
        ASSERT_EQ(ML::SetupTransferMode(&mode, &setup), 0);
        settings.xfer = mode;
        const KX_Err expected = mode == KX_Xfer_BEHIND ? 0 : 1;
        EXPECT_EQ(ML::TransferScanline(setup, nullptr, 8, saved, settings, &dest.At(0, 0), nullptr, &dest.At(0, 0)),
                  expected)
            << mode;
        if (mode != KX_Xfer_BEHIND)
        {
            EXPECT_EQ(dest.Bytes(), destBytes) << mode;
        }
    }
}

// A world without pixels is refused only where rows would be read: clipping, the mode and the mask come first.
TEST_F(Transfer, WorldsWithoutPixelsAreRefusedOnlyWhenRowsRemain)
{
    World source(4, 3, Layout::kPacked);
    World dest(4, 3, Layout::kPacked);
    World narrowMask(3, 3, Layout::kPacked);
    Randomise(source, mRandom);
    Randomise(dest, mRandom);
    const auto destBytes = dest.Bytes();
    auto without = [](const KX_LayerDef& inWorld) {
        KX_LayerDef world = inWorld;
        world.data = nullptr;
        return world;
    };
    auto sized = [](const KX_LayerDef& inWorld, int32_t inWidth, int32_t inHeight) {
        KX_LayerDef world = inWorld;
        world.width = inWidth;
        world.height = inHeight;
        return world;
    };
    KX_MaskLayer narrow{};
    narrow.mask = narrowMask.World();
    // Matches the destination's size, so it passes the mask check and fails only for its missing
    // pixels.
    KX_MaskLayer fitting{};
    fitting.mask = without(dest.World());
    const KX_Rect whole{0, 0, 4, 3};
    const KX_Rect outside{10, 0, 14, 3};
    struct Case
    {
        const char* what;
        KX_Rect rect;
        KX_LayerDef source, dest;
        int32_t mode;
        const KX_MaskLayer* mask;
        KX_Err expected;
    };
    // Cases that break two rules at once fix the order: with mode 29 and no source pixels the
    // mode's 5 wins, and with a narrow mask and no destination pixels the mask's 1 wins. The four
    // that expect 0 have an empty rectangle after clipping, so no row is read.
    const Case cases[] = {
        {"empty source without pixels", whole, without(sized(source.World(), 0, 0)), dest.World(), 2, nullptr, 0},
        {"source without pixels, rectangle outside it", outside, without(source.World()), dest.World(), 2, nullptr, 0},
        {"destination of negative width", whole, source.World(), sized(dest.World(), -4, 3), 17, nullptr, 0},
        {"source of negative height", whole, sized(source.World(), 4, -3), dest.World(), 2, nullptr, 0},
        {"unknown mode before the pixels", whole, without(source.World()), dest.World(), 29, nullptr, 5},
        {"narrow mask before the pixels", whole, source.World(), without(dest.World()), 17, &narrow, 1},
        {"source without pixels", whole, without(source.World()), dest.World(), 2, nullptr, KX_Err_BAD_ARGUMENT},
        {"multiply alpha without destination pixels", whole, source.World(), without(dest.World()), 17, nullptr,
         KX_Err_BAD_ARGUMENT},
        {"mask without pixels", whole, source.World(), dest.World(), 2, &fitting, KX_Err_BAD_ARGUMENT},
    };
    for (const Case& c : cases)
    {
        KX_LayerDef sourceWorld = c.source;
        KX_LayerDef destWorld = c.dest;
        const KX_TransferSettings settings{c.mode, 0, 200, 0, {}};
        EXPECT_EQ(
            mCallbacks.transfer_rect(nullptr, 1, 0, 0, &c.rect, &sourceWorld, &settings, c.mask, 0, 0, &destWorld),
            c.expected)
            << c.what;
        EXPECT_EQ(dest.Bytes(), destBytes) << c.what;
    }
}

TEST_F(Transfer, HostilePlacementsTouchNothingOutside)
{
    World source(5, 3, Layout::kPadded);
    World dest(6, 4, Layout::kField);
    Randomise(source, mRandom);
    Randomise(dest, mRandom);
    // Multiply alpha also zeroes the alpha outside the placed rectangle, so a wrongly clipped
    // placement shows across the whole destination.
    const KX_TransferSettings settings{KX_Xfer_MULTIPLY_ALPHA, 1, 200, 0, {}};
    // The first rectangle is too wide for an int, the third is inverted and the last misses the
    // source. With both destination coordinates at INT_MIN the first shifts by 0 and the source
    // lands at the origin; INT_MAX would shift it by 4294967295 and leave nothing.
    const KX_Rect rects[] = {
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX - 1, 0, INT_MAX, 3}, {3, 2, 1, 0}, {-100, -100, -90, -90}};
    const int32_t places[] = {INT_MIN, -7, 0, 3, INT_MAX};
    for (const KX_Rect& rect : rects)
        for (const int32_t x : places)
            for (const int32_t y : places)
            {
                // dest isn't reset between placements, so the model starts from what the previous
                // one left.
                World expected(dest);
                ASSERT_EQ(mModel.TransferRect(0, rect, source.World(), settings, nullptr, x, y, expected.World()), 0);
                ASSERT_EQ(mCallbacks.transfer_rect(nullptr, 0, 0, 0, &rect, &source.World(), &settings, nullptr, x, y,
                                                   &dest.World()),
                          0);
                ASSERT_EQ(dest.Bytes(), expected.Bytes()) << rect.left << "," << rect.top << " at " << x << "," << y;
            }
}

// Properties that plug-ins see, stated apart from the model so that a fault shared by both shows.
TEST_F(Transfer, ModesKeepTheirPromises)
{
    const auto source = RandomRow(mRandom, 64);
    const auto before = RandomRow(mRandom, 64);
    // Blends the source row over a copy of inDest, with a fixed seed and no mask, so any two runs
    // differ only by their arguments.
    auto run = [&](int32_t inMode, uint8_t inOpacity, bool inRgbOnly, const std::vector<KX_Pixel>& inDest) {
        ML::TransferModeSetup setup;
        EXPECT_EQ(ML::SetupTransferMode(&inMode, &setup), 0);
        const KX_TransferSettings settings{inMode, 9, inOpacity, KX_Boolean(inRgbOnly), {}};
        auto out = inDest;
        uint8_t saved[64];
        EXPECT_EQ(ML::TransferScanline(setup, nullptr, 64, saved, settings, source.data(), nullptr, out.data()), 0);
        return out;
    };
    for (int32_t mode = 0; mode < KX_Xfer_NUM_MODES; ++mode)
    {
        // These modes exist to change alpha, so rgb-only doesn't hold them back.
        const bool changesAlpha = mode >= KX_Xfer_MULTIPLY_ALPHA && mode <= KX_Xfer_MULTIPLY_NOT_ALPHA_LUMA;
        const auto rgbOnly = run(mode, 200, true, before);
        const auto transparent = run(mode, 0, false, before);
        for (size_t i = 0; i < before.size(); ++i)
        {
            if (!changesAlpha)
            {
                EXPECT_EQ(rgbOnly[i].alpha, before[i].alpha) << "mode " << mode << " rgb-only, pixel " << i;
            }
            // At opacity 0 these multiply alpha by 0 or replace it with 0; the others have to
            // leave it alone.
            const bool clears =
                mode == KX_Xfer_COPY || mode == KX_Xfer_MULTIPLY_ALPHA || mode == KX_Xfer_MULTIPLY_ALPHA_LUMA;
            EXPECT_EQ(transparent[i].alpha, clears ? 0 : before[i].alpha) << "mode " << mode << " at opacity 0";
        }
    }
    // The later mode numbers must blend exactly like the earlier ones they're paired with; opacity
    // 150 avoids the special cases at 0 and 255.
    for (const auto& [later, earlier] : {std::pair{26, 12}, std::pair{27, 23}, std::pair{28, 24}})
        EXPECT_EQ(0, std::memcmp(run(later, 150, false, before).data(), run(earlier, 150, false, before).data(),
                                 before.size() * sizeof(KX_Pixel)));

    // Over a transparent destination at full opacity the source arrives bit for bit; over an opaque one the
    // alpha stays 255.
    auto clear = before;
    auto opaque = before;
    for (size_t i = 0; i < before.size(); ++i)
    {
        clear[i].alpha = 0;
        opaque[i].alpha = 255;
    }
    const auto overClear = run(KX_Xfer_OVER, 255, false, clear);
    const auto overOpaque = run(KX_Xfer_OVER, 255, false, opaque);
    for (size_t i = 0; i < before.size(); ++i)
    {
        // A source pixel of alpha 0 leaves the destination as it was, colour included, so the
        // result is no copy of the source.
        if (source[i].alpha != 0)
        {
            EXPECT_TRUE(Same(overClear[i], source[i])) << i;
        }
        EXPECT_EQ(overOpaque[i].alpha, 255) << i;
        EXPECT_TRUE(Same(run(KX_Xfer_BEHIND, 200, false, opaque)[i], opaque[i])) << i;
    }
}

TEST_F(Transfer, FieldsAndSeedsPlaceTheDissolvePattern)
{
    World source(40, 6, Layout::kPacked);
    Randomise(source, mRandom);
    // Half alpha makes dissolve draw for each pixel, where 0 or 255 would decide without the seed.
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 40; ++x)
            source.At(x, y).alpha = 128;
    const KX_Rect rect{0, 0, 40, 6};
    const KX_TransferSettings settings{KX_Xfer_DISSOLVE, 777, 255, 0, {}};
    auto transfer = [&](int32_t inField) {
        World dest(40, 6, Layout::kPacked);
        EXPECT_EQ(mCallbacks.transfer_rect(nullptr, 1, 0, inField, &rect, &source.World(), &settings, nullptr, 0, 0,
                                           &dest.World()),
                  0);
        return dest;
    };
    // What a new world holds before anything is written. The count of taken pixels below relies on
    // its alpha not being 255.
    const KX_Pixel unwritten = World(1, 1, Layout::kPacked).At(0, 0);
    World all = transfer(0);
    // Field 1 writes the even rows and field 2 the odd ones. Both must make the picks of the full
    // transfer, which holds only if the seed also advances over skipped rows.
    World even = transfer(1);
    World odd = transfer(2);
    int taken = 0;
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 40; ++x)
        {
            const KX_Pixel& fromField = (y % 2 == 0 ? even : odd).At(x, y);
            const KX_Pixel& untouched = (y % 2 == 0 ? odd : even).At(x, y);
            EXPECT_TRUE(Same(fromField, all.At(x, y))) << x << "," << y;
            EXPECT_TRUE(Same(untouched, unwritten)) << x << "," << y;
            taken += all.At(x, y).alpha == 255;
        }
    // A draw of 0 to 255 is accepted up to 128, so about 121 of the 240 pixels are expected; the
    // wide bounds catch a stuck generator without tying the test to one sequence.
    EXPECT_GT(taken, 40);
    EXPECT_LT(taken, 200);
}

} // namespace
} // namespace TransferTest
