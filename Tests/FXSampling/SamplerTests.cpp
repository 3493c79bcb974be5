// The sampling callbacks against plain per-pixel models, on random worlds of odd sizes and every row layout.

#include "SamplingWorlds.h"

#include "Src/FXSupport/Pixels/BlendCallbacks.h"
#include "Src/FXSupport/Pixels/CopyCallbacks.h"
#include "Src/FXSupport/Pixels/LookupTables.h"
#include "Src/FXSupport/Pixels/SamplingCallbacks.h"
#include "Src/FXSupport/Pixels/SamplingKernels.h"
#include "Src/FXSupport/Suites/UtilityCallbacks.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace SamplingTest;

namespace {

// Outside the world every pixel is clear.
KX_Pixel ModelPixel(const GuardedWorld& inWorld, int64_t inX, int64_t inY)
{
    // Indices are 64 bits wide so that a neighbour of the farthest position can be asked for
    // without overflow; they are narrowed only once known to lie inside.
    if (inX < 0 || inY < 0 || inX >= inWorld.Width() || inY >= inWorld.Height())
        return KX_Pixel{};
    return inWorld.At(int32_t(inX), int32_t(inY));
}

KX_Pixel ModelNearest(const GuardedWorld& inWorld, int32_t inX, int32_t inY)
{
    // Adding half a pixel and shifting rounds halves up: -32768 reads column 0, -32769 gives -1.
    // The sum is made in 64 bits because INT32_MAX + 32768 must come out as column 32768, outside,
    // and not wrap to a negative position.
    return ModelPixel(inWorld, (int64_t(inX) + 32768) >> 16, (int64_t(inY) + 32768) >> 16);
}

// The pixels around a position with the fractions between them. The fractions stay in units of
// 1/65536, from 0 to 65535; the premultiplied model uses them as they are and the straight one
// divides them first.
struct Corners
{
    KX_Pixel p[4]; // top left, top right, bottom left, bottom right
    double u, v;
};

// Which of the pair of neighbours along one axis are read: bit 0 the lower, bit 1 the upper; 0 when the position
// is too far out for any.
unsigned ModelPair(int64_t inPosition, int64_t inSize)
{
    // The position of the last pixel. For a size of 13 it is 786432: positions between 0 and there
    // read both neighbours, from there to just under one pixel further only the lower one, and
    // beyond that none.
    const int64_t last = (inSize - 1) * kOne;
    if (inPosition > 0)
        return inPosition < last ? 3 : (inPosition - kOne >= last ? 0 : 1);
    if (inPosition <= -kOne)
        return 0;
    // Between -1 and 0 only the upper neighbour, pixel 0, lies inside. At exactly 0 the upper one
    // would have no weight, and it counts as unread, which matters to the test for four equal
    // corners.
    return (inPosition & 0xFFFF) ? 2 : 1;
}

// The four neighbours with those not read as clear; all equal gives that pixel, whatever its alpha.
Corners ModelCorners(const GuardedWorld& inWorld, int32_t inX, int32_t inY)
{
    // The shift rounds down, also for negative positions, and the masked fraction is never
    // negative: position -1 gives index -1 with fraction 65535, almost wholly pixel 0.
    const int64_t xi = inX >> 16, yi = inY >> 16;
    const unsigned columns = ModelPair(inX, inWorld.Width()), rows = ModelPair(inY, inWorld.Height());
    // A corner is read only if both its column and its row were chosen; ModelPixel then still
    // turns anything outside into a clear pixel.
    auto read = [&](unsigned inColumn, unsigned inRow, int inDx, int inDy) {
        return (columns & inColumn) && (rows & inRow) ? ModelPixel(inWorld, xi + inDx, yi + inDy) : KX_Pixel{};
    };
    return Corners{{read(1, 1, 0, 0), read(2, 1, 1, 0), read(1, 2, 0, 1), read(2, 2, 1, 1)},
                   double(inX & 0xFFFF),
                   double(inY & 0xFFFF)};
}

bool AllEqual(const Corners& inC)
{
    // Compares colours as well as alpha, so clear pixels with different hidden colours don't count
    // as equal.
    return inC.p[0] == inC.p[1] && inC.p[0] == inC.p[2] && inC.p[0] == inC.p[3];
}

uint8_t Channel(const KX_Pixel& inPixel, int inIndex)
{
    // Relies on the four channels lying next to each other with alpha first, so 0 is alpha and 1
    // to 3 are the colours. The models write their results the same way.
    return (&inPixel.alpha)[inIndex];
}

KX_Pixel ModelBilinearPremul(const GuardedWorld& inWorld, int32_t inX, int32_t inY)
{
    // At a whole pixel no weighting takes place, so the pixel comes back byte for byte, including
    // the colour of a clear one.
    if ((inX & 0xFFFF) == 0 && (inY & 0xFFFF) == 0)
        return ModelPixel(inWorld, inX >> 16, inY >> 16);
    const Corners c = ModelCorners(inWorld, inX, inY);
    if (AllEqual(c))
        return c.p[0];
    // Three weights are truncated to whole units and the top left takes whatever remains, so the
    // four add up to exactly 65536. With both fractions at 1, the three truncate to 0 and the top
    // left keeps the full weight; truncating all four would darken the result.
    const int64_t wBR = int64_t(c.u * c.v / 65536.0);
    const int64_t wTR = int64_t((65536.0 - c.v) * c.u / 65536.0);
    const int64_t wBL = int64_t((65536.0 - c.u) * c.v / 65536.0);
    const int64_t w[4] = {65536 - wTR - wBL - wBR, wTR, wBL, wBR};
    KX_Pixel out;
    for (int ch = 0; ch < 4; ++ch)
    {
        int64_t sum = 0;
        for (int i = 0; i < 4; ++i)
            sum += w[i] * Channel(c.p[i], ch);
        (&out.alpha)[ch] = uint8_t((sum + 32768) >> 16);
    }
    return out;
}

KX_Pixel ModelBilinearStraight(const GuardedWorld& inWorld, int32_t inX, int32_t inY)
{
    if ((inX & 0xFFFF) == 0 && (inY & 0xFFFF) == 0)
        return ModelPixel(inWorld, inX >> 16, inY >> 16);
    const Corners c = ModelCorners(inWorld, inX, inY);
    if (AllEqual(c))
        return c.p[0];
    const double u = c.u / 65536.0, v = c.v / 65536.0;
    const double w[4] = {1 - (1 - v) * u - (1 - u) * v - u * v, (1 - v) * u, (1 - u) * v, u * v};
    double a[4], total = 0;
    // Each corner counts by its coverage times its alpha. The sum of these products is the alpha
    // of the result and also the divisor for the colours, so a clear neighbour lowers the alpha
    // but lends no colour.
    for (int i = 0; i < 4; ++i)
        total += a[i] = w[i] * c.p[i].alpha;
    const int alpha = int(total + 0.5); // NOLINT(bugprone-incorrect-roundings): the sampler rounds so
    // An alpha under one half rounds to 0 and gives a wholly clear pixel. This also keeps a total
    // of zero away from the division below.
    if (alpha == 0)
        return KX_Pixel{};
    KX_Pixel out{uint8_t(alpha), 0, 0, 0};
    // Colours are divided by the unrounded total, not by the 8-bit alpha, so the rounding of the
    // alpha doesn't leak into them.
    for (int ch = 1; ch < 4; ++ch)
    {
        double sum = 0;
        for (int i = 0; i < 4; ++i)
            sum += a[i] * Channel(c.p[i], ch);
        (&out.alpha)[ch] = uint8_t(std::min(255.0, sum / total + 0.5));
    }
    return out;
}

// Every channel within one step: the straight sampler works in single precision.
bool Near(const KX_Pixel& inA, const KX_Pixel& inB)
{
    for (int ch = 0; ch < 4; ++ch)
        if (std::abs(int(Channel(inA, ch)) - int(Channel(inB, ch))) > 1)
            return false;
    return true;
}

// Positions that cover the inside, the edges and well beyond them, with fractions of every kind.
std::vector<int32_t> Positions(int32_t inSize, std::mt19937& ioRandom)
{
    // Fixed positions on both sides of each change of behaviour: the half pixel where nearest
    // sampling leaves the world, the whole pixel where bilinear does, the last column, and the
    // ends of the 32-bit range.
    std::vector<int32_t> positions = {0,
                                      -32768,
                                      -32769,
                                      -65536,
                                      -65535,
                                      (inSize - 1) * kOne,
                                      (inSize - 1) * kOne + 32768,
                                      inSize * kOne,
                                      inSize * kOne - 1,
                                      INT32_MIN,
                                      INT32_MAX};
    std::uniform_int_distribution<int32_t> spread(-3 * kOne, (inSize + 3) * kOne);
    // With the 11 fixed values this makes 71 positions per axis. The point sampler test crosses
    // both axes, so it tries 5041 pairs for each layout.
    for (int i = 0; i < 60; ++i)
        positions.push_back(spread(ioRandom));
    return positions;
}

class SamplerTest : public ::testing::TestWithParam<Layout>
{
protected:
    static void SetUpTestSuite() { ML::InitFX40Tables(); }

    // The record only points at the world, which has to outlive it. Radii and area are left at
    // zero: point sampling goes by the position alone, and the area tests fill them in.
    KX_SampleRecord Record(const GuardedWorld& inWorld) const
    {
        KX_SampleRecord record{};
        record.src = &inWorld.World();
        return record;
    }
};

using SampleCallback = KX_Err (*)(KX_ProgressInfo, KX_Fixed, KX_Fixed, const KX_SampleRecord*, KX_Pixel*);

// Fetches a sampler as a plug-in would and casts it back to a callable type. One signature serves
// the subpixel and the area selector, so both kinds go through here.
SampleCallback Lookup(int32_t inQuality, uint32_t inMode, int32_t inSelector)
{
    KX_AnyFunction function = nullptr;
    EXPECT_EQ(ML::FX40CB_get_callback_addr(nullptr, inQuality, inMode, inSelector, &function), KX_Err_NONE);
    return reinterpret_cast<SampleCallback>(function);
}

} // namespace

TEST_P(SamplerTest, PointSamplersMatchTheirModelsEverywhere)
{
    GuardedWorld world(13, 7, GetParam());
    world.Randomise(std::mt19937(7));
    // Runs of equal neighbours, transparent ones included, take the short cut.
    for (int32_t x = 0; x < 4; ++x)
        world.At(x, 2) = world.At(x, 3) = KX_Pixel{0, 9, 9, 9};
    const KX_SampleRecord record = Record(world);
    const SampleCallback nearest =
        Lookup(KX_Quality_DRAFT, KX_CallbackMode_STRAIGHT_ALPHA, KX_CallbackSelector_SUBPIXEL_SAMPLE);
    const SampleCallback premul = Lookup(KX_Quality_BEST, 0, KX_CallbackSelector_SUBPIXEL_SAMPLE);
    const SampleCallback straight =
        Lookup(KX_Quality_BEST, KX_CallbackMode_STRAIGHT_ALPHA, KX_CallbackSelector_SUBPIXEL_SAMPLE);
    std::mt19937 random(3);
    const std::vector<int32_t> xs = Positions(world.Width(), random);
    const std::vector<int32_t> ys = Positions(world.Height(), random);
    for (int32_t x : xs)
        for (int32_t y : ys)
        {
            // The output starts with four distinct values, so a first sampler that reports success
            // without writing is noticed.
            KX_Pixel out{1, 2, 3, 4};
            ASSERT_EQ(nearest(nullptr, x, y, &record, &out), KX_Err_NONE);
            ASSERT_EQ(out, ModelNearest(world, x, y)) << x << "," << y;
            ASSERT_EQ(premul(nullptr, x, y, &record, &out), KX_Err_NONE);
            ASSERT_EQ(out, ModelBilinearPremul(world, x, y)) << x << "," << y;
            ASSERT_EQ(straight(nullptr, x, y, &record, &out), KX_Err_NONE);
            ASSERT_TRUE(Near(out, ModelBilinearStraight(world, x, y))) << x << "," << y << " " << out;
        }
    EXPECT_TRUE(world.MarkersIntact());
}

INSTANTIATE_TEST_SUITE_P(Layouts, SamplerTest, ::testing::Values(Layout::kPacked, Layout::kBottomUp, Layout::kPadded));

TEST(Samplers, EdgesAndAlphaWeighting)
{
    GuardedWorld world(2, 1);
    // The left pixel is opaque red. The right one has alpha 0 but green at 255, so a sampler that
    // mixes colours without regard to alpha shows green.
    world.At(0, 0) = KX_Pixel{255, 255, 0, 0};
    world.At(1, 0) = KX_Pixel{0, 0, 255, 0};
    const KX_LayerDef& w = world.World();
    // Straight: the transparent neighbour lends no colour.
    EXPECT_EQ(ML::SampleBilinearStraight(w, 32768, 0), (KX_Pixel{128, 255, 0, 0}));
    // Premultiplied: past the last column half the pixel is missing.
    EXPECT_EQ(ML::SampleBilinearPremul(w, kOne + 32768, 0), (KX_Pixel{0, 0, 128, 0}));
    // Half of 255 in 16.16 is 8355840; adding the rounding half of 32768 gives exactly 128 *
    // 65536, so the tie goes up to 128.
    EXPECT_EQ(ML::SampleBilinearPremul(w, 32768, 0).alpha, 128);
    EXPECT_EQ(ML::SampleBilinearPremul(w, 2 * kOne, 0), KX_Pixel{});
    EXPECT_EQ(ML::SampleNearest(w, -32768, 0), world.At(0, 0));
    EXPECT_EQ(ML::SampleNearest(w, -32769, 0), KX_Pixel{});
    // Far positions are outside, not wrapped back into the world.
    EXPECT_EQ(ML::SampleNearest(w, INT32_MAX, 0), KX_Pixel{});
    // The last half pixel of the 16.16 range rounds past it and reads nothing, even where the world is wide enough
    // to have a column 32768; the position just below it reads column 32767.
    GuardedWorld wide(32770, 2);
    wide.At(32767, 1) = KX_Pixel{255, 1, 2, 3};
    wide.At(32768, 1) = KX_Pixel{255, 4, 5, 6};
    KX_SampleRecord wideRecord{};
    wideRecord.src = &wide.World();
    KX_Pixel sample{};
    // INT32_MAX - 32767 plus half a pixel is 2147483648, one more than a signed 32-bit number
    // holds, with integer part 32768. One unit lower the sum is INT32_MAX and the integer part
    // 32767.
    ASSERT_EQ(ML::FX40CB_subpixel_sample_nnsample(nullptr, INT32_MAX - 32767, kOne, &wideRecord, &sample), KX_Err_NONE);
    EXPECT_EQ(sample, KX_Pixel{});
    ASSERT_EQ(ML::FX40CB_subpixel_sample_nnsample(nullptr, INT32_MAX - 32768, kOne, &wideRecord, &sample), KX_Err_NONE);
    EXPECT_EQ(sample, (KX_Pixel{255, 1, 2, 3}));

    // A zeroed layer has no width or height, so every position is outside and there are no pixels
    // to touch.
    KX_LayerDef empty{};
    EXPECT_EQ(ML::SampleBilinearStraight(empty, 0, 0), KX_Pixel{});
    KX_SampleRecord record{};
    KX_Pixel out;
    // Three calls, each lacking one pointer: the record's source, the record itself, and, once the
    // source has been set, the output. None may go on to sample.
    EXPECT_EQ(ML::FX40CB_subpixel_sample_straight(nullptr, 0, 0, &record, &out), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FX40CB_area_sample_premul(nullptr, 0, 0, nullptr, &out), KX_Err_BAD_ARGUMENT);
    record.src = &w;
    EXPECT_EQ(ML::FX40CB_area_sample_straight(nullptr, 0, 0, &record, nullptr), KX_Err_BAD_ARGUMENT);
}

// The premultiplied box filter is the coverage-weighted mean of the pixels under the box.
TEST_P(SamplerTest, PremultipliedAreaIsTheCoverageWeightedMean)
{
    GuardedWorld world(11, 9, GetParam());
    world.Randomise(std::mt19937(11));
    KX_SampleRecord record = Record(world);
    std::mt19937 random(5);
    std::uniform_int_distribution<int32_t> position(-2 * kOne, 12 * kOne);
    // Both radii are always above half a pixel, so only the regime that visits every covered pixel
    // is tested here. The record's area stays zero, because the expected mean is divided by the
    // gathered weights instead.
    std::uniform_int_distribution<int32_t> radius(32769, 4 * kOne);
    for (int i = 0; i < 400; ++i)
    {
        const int32_t x = position(random), y = position(random);
        record.x_radius = radius(random);
        record.y_radius = radius(random);
        auto clampTo = [](int64_t inV, int64_t inHi) { return std::clamp<int64_t>(inV, 0, inHi); };
        // Positions count from pixel centres, box edges from pixel borders, hence the added half
        // pixel. Position 3 with a radius of 1 covers 2.5 to 4.5: half of column 2, all of column
        // 3 and half of column 4. Clamping cuts off what lies outside, so it adds no weight.
        const int64_t l = clampTo(int64_t(x) - record.x_radius + 32768, int64_t(world.Width()) * kOne);
        const int64_t r = clampTo(int64_t(x) + record.x_radius + 32768, int64_t(world.Width()) * kOne);
        const int64_t t = clampTo(int64_t(y) - record.y_radius + 32768, int64_t(world.Height()) * kOne);
        const int64_t b = clampTo(int64_t(y) + record.y_radius + 32768, int64_t(world.Height()) * kOne);
        uint64_t weights = 0, sums[4] = {};
        for (int32_t py = 0; py < world.Height(); ++py)
            for (int32_t px = 0; px < world.Width(); ++px)
            {
                // The overlap of pixel px with the box along x. It is zero or negative for pixels
                // the box doesn't reach, and those are skipped.
                const int64_t h =
                    std::min<int64_t>(r, (px + 1) * int64_t(kOne)) - std::max<int64_t>(l, px * int64_t(kOne));
                const int64_t v =
                    std::min<int64_t>(b, (py + 1) * int64_t(kOne)) - std::max<int64_t>(t, py * int64_t(kOne));
                if (h <= 0 || v <= 0)
                    continue;
                // A fully covered pixel weighs 65536, one covered by half in both directions
                // 16384. The shift truncates for each pixel, and the sampler has to do likewise
                // for the results to match exactly.
                const uint64_t w = uint64_t(h * v) >> 16;
                weights += w;
                for (int ch = 0; ch < 4; ++ch)
                    sums[ch] += w * Channel(world.At(px, py), ch);
            }
        KX_Pixel expected{};
        // No weight means that the box missed the world, and dividing would fail. If all the alpha
        // under the box is zero the result is wholly clear, whatever colours lie there.
        if (weights && sums[0])
            for (int ch = 0; ch < 4; ++ch)
                (&expected.alpha)[ch] = uint8_t((sums[ch] + weights / 2) / weights);
        KX_Pixel out;
        ASSERT_EQ(ML::FX40CB_area_sample_premul(nullptr, x, y, &record, &out), KX_Err_NONE);
        ASSERT_EQ(out, expected) << x << "," << y << " radii " << record.x_radius << "," << record.y_radius;
    }
}

namespace {

// One weighted contribution of a box: a pixel or a bilinear sample, its weight in 1/65536 of a square pixel.
struct Contribution
{
    KX_Pixel pixel;
    int64_t weight;
};

// The contributions of the box around (x, y): one bilinear sample for a small box, a column or a row of them for
// a box large in one direction only, every covered pixel for one large in both.
template <class Bilinear>
std::vector<Contribution> ModelBox(const GuardedWorld& inWorld, const KX_SampleRecord& inRecord, int32_t inX,
                                   int32_t inY, Bilinear inBilinear)
{
    auto clampTo = [](int64_t inV, int64_t inHi) { return std::clamp<int64_t>(inV, 0, inHi); };
    const int64_t l = clampTo(int64_t(inX) - inRecord.x_radius + 32768, int64_t(inWorld.Width()) * kOne);
    const int64_t r = clampTo(int64_t(inX) + inRecord.x_radius + 32768, int64_t(inWorld.Width()) * kOne);
    const int64_t t = clampTo(int64_t(inY) - inRecord.y_radius + 32768, int64_t(inWorld.Height()) * kOne);
    const int64_t b = clampTo(int64_t(inY) + inRecord.y_radius + 32768, int64_t(inWorld.Height()) * kOne);
    std::vector<Contribution> out;
    // An empty list for a box clipped to nothing. Both area models then gather no weight and no
    // alpha, and return a clear pixel.
    if (r <= l || b <= t)
        return out;
    auto cover = [](int64_t inIndex, int64_t inFrom, int64_t inTo) {
        return std::min<int64_t>(inTo, (inIndex + 1) * kOne) - std::max<int64_t>(inFrom, inIndex * kOne);
    };
    // One past the last pixel touched: an edge at 4.5 gives 5, an edge at exactly 4 gives 4. A box
    // clipped at the bottom thus ends at the height and no row beyond it is read.
    auto end = [](int64_t inEdge) { return inEdge / kOne + (inEdge % kOne ? 1 : 0); };
    // An axis of up to half a pixel in radius is narrow and is read by interpolation at the middle
    // of the clipped box. Taking 32768 off that middle returns from borders to centres: a box
    // clipped to 0 to 32768 is sampled at -16384. Along a large axis the positions are whole
    // pixels, each weighted by its overlap.
    const bool wide = inRecord.x_radius > 32768, tall = inRecord.y_radius > 32768;
    if (!wide && !tall)
        out.push_back({inBilinear(inWorld, inX, inY), (r - l) * (b - t) / kOne});
    else if (!wide)
        for (int64_t row = t / kOne; row < end(b); ++row)
            out.push_back({inBilinear(inWorld, int32_t(l + (r - l) / 2 - 32768), int32_t(row * kOne)),
                           (r - l) * cover(row, t, b) / kOne});
    else if (!tall)
        for (int64_t column = l / kOne; column < end(r); ++column)
            out.push_back({inBilinear(inWorld, int32_t(column * kOne), int32_t(t + (b - t) / 2 - 32768)),
                           (b - t) * cover(column, l, r) / kOne});
    else
        for (int64_t row = t / kOne; row < end(b); ++row)
            for (int64_t column = l / kOne; column < end(r); ++column)
                out.push_back(
                    {inWorld.At(int32_t(column), int32_t(row)), cover(column, l, r) * cover(row, t, b) / kOne});
    return out;
}

KX_Pixel ModelAreaPremul(const GuardedWorld& inWorld, const KX_SampleRecord& inRecord, int32_t inX, int32_t inY)
{
    // Divides by the weight actually gathered, so a box hanging over the edge averages only its
    // inside part and doesn't fade. The record's area plays no part.
    uint64_t weights = 0, sums[4] = {};
    for (const Contribution& c : ModelBox(inWorld, inRecord, inX, inY, &ModelBilinearPremul))
    {
        weights += uint64_t(c.weight);
        for (int ch = 0; ch < 4; ++ch)
            sums[ch] += uint64_t(c.weight) * Channel(c.pixel, ch);
    }
    KX_Pixel out{};
    if (weights && sums[0])
        for (int ch = 0; ch < 4; ++ch)
            (&out.alpha)[ch] = uint8_t(std::min<uint64_t>(255, (sums[ch] + weights / 2) / weights));
    return out;
}

KX_Pixel ModelAreaStraight(const GuardedWorld& inWorld, const KX_SampleRecord& inRecord, int32_t inX, int32_t inY)
{
    double alpha = 0, sums[4] = {};
    for (const Contribution& c : ModelBox(inWorld, inRecord, inX, inY, &ModelBilinearStraight))
    {
        // Coverage in whole pixels times alpha. It weights the colours too, so clear contributions
        // leave them unchanged.
        const double covered = double(c.weight) / kOne * c.pixel.alpha;
        alpha += covered;
        for (int ch = 1; ch < 4; ++ch)
            sums[ch] += covered * Channel(c.pixel, ch);
    }
    if (alpha <= 0)
        return KX_Pixel{};
    // Alpha is divided by the area the record states, not by what was gathered, so a box partly
    // outside fades. One covered pixel of alpha 200 in an area of four pixels gives 50. An area
    // stated too small would push the alpha past 255, so it is capped; the colours don't depend on
    // the area.
    const int resultAlpha = int(std::min(255.0, double(kOne) / inRecord.area * alpha + 0.5));
    if (resultAlpha <= 0)
        return KX_Pixel{};
    KX_Pixel out{uint8_t(resultAlpha), 0, 0, 0};
    for (int ch = 1; ch < 4; ++ch)
        (&out.alpha)[ch] = uint8_t(std::min(255.0, sums[ch] / alpha + 0.5));
    return out;
}

} // namespace

// Both area samplers in each of their four regimes, boxes reaching past the edges, areas that match the box and
// areas that do not.
TEST_P(SamplerTest, AreaSamplersMatchTheirModelsInEveryRegime)
{
    GuardedWorld world(13, 7, GetParam());
    world.Randomise(std::mt19937(23));
    KX_SampleRecord record = Record(world);
    std::mt19937 random(29);
    std::uniform_int_distribution<int32_t> position(-2 * kOne, 15 * kOne);
    std::uniform_int_distribution<int32_t> small(1, 32768);
    std::uniform_int_distribution<int32_t> large(32769, 3 * kOne);
    for (int i = 0; i < 1600; ++i)
    {
        // Bit 0 of the regime makes the box large in x and bit 1 large in y, so each of the four
        // combinations gets 400 boxes.
        const int regime = i % 4;
        record.x_radius = regime & 1 ? large(random) : small(random);
        record.y_radius = regime & 2 ? large(random) : small(random);
        const int64_t box = 4 * int64_t(record.x_radius) * record.y_radius >> 16;
        // Half the boxes in each regime state their true area and half about a third of it, which
        // drives the straight sampler's alpha into its cap. The added 1 keeps the reduced area
        // above zero.
        record.area = i % 8 < 4 ? int32_t(box) : int32_t(box / 3 + 1);
        const int32_t x = position(random), y = position(random);
        KX_Pixel out;
        ASSERT_EQ(ML::FX40CB_area_sample_premul(nullptr, x, y, &record, &out), KX_Err_NONE);
        ASSERT_EQ(out, ModelAreaPremul(world, record, x, y))
            << x << "," << y << " radii " << record.x_radius << "," << record.y_radius;
        ASSERT_EQ(ML::FX40CB_area_sample_straight(nullptr, x, y, &record, &out), KX_Err_NONE);
        const KX_Pixel expected = ModelAreaStraight(world, record, x, y);
        ASSERT_TRUE(Near(out, expected)) << x << "," << y << " radii " << record.x_radius << "," << record.y_radius
                                         << " area " << record.area << ": " << out << " for " << expected;
    }
    EXPECT_TRUE(world.MarkersIntact());
}

// In every regime a box over one colour gives that colour back, and its alpha when the area is the box's.
TEST(Samplers, AreaOfAUniformRegionIsItsPixel)
{
    GuardedWorld world(24, 24);
    const KX_Pixel colour{200, 10, 120, 250};
    world.Fill(colour);
    KX_SampleRecord record{};
    record.src = &world.World();
    // One pair of radii for each regime. The largest reaches just over three pixels from a centre
    // near the middle of the 24 by 24 world, so no box is clipped and edges can't affect the
    // result.
    const int32_t radii[][2] = {{20000, 30000}, {20000, 3 * kOne + 123}, {2 * kOne + 7, 30000}, {3 * kOne, 2 * kOne}};
    for (const auto& r : radii)
    {
        record.x_radius = r[0];
        record.y_radius = r[1];
        record.area = int32_t(int64_t(4) * r[0] * r[1] >> 16);
        const int32_t x = 12 * kOne + 1234, y = 11 * kOne + 40000;
        EXPECT_EQ(ML::SampleAreaPremul(record, x, y), colour) << r[0] << "," << r[1];
        EXPECT_TRUE(Near(ML::SampleAreaStraight(record, x, y), colour)) << r[0] << "," << r[1];
        // A box outside the world covers nothing: transparent, not a division by zero.
        EXPECT_EQ(ML::SampleAreaPremul(record, -10 * kOne, y), KX_Pixel{});
        EXPECT_EQ(ML::SampleAreaStraight(record, -10 * kOne, y), KX_Pixel{});
    }
    world.Fill(KX_Pixel{0, 50, 60, 70});
    // An area of 1 multiplies the gathered alpha by 65536, so the slightest alpha wrongly taken
    // from these clear pixels would show.
    record.area = 1;
    EXPECT_EQ(ML::SampleAreaStraight(record, 5 * kOne, 5 * kOne), KX_Pixel{});
}

TEST(Samplers, CallbackBlockAndLookupHandOutTheSamplers)
{
    KX_UtilCallbacks block;
    // A freshly installed block holds the draft functions. Its area slot carries the nearest-pixel
    // sampler, which has the same signature and simply ignores the radii.
    ML::InstallUtilCallbacks(block);
    EXPECT_EQ(block.begin_sampling, &ML::FX40CB_begin_sampling);
    EXPECT_EQ(block.end_sampling, &ML::FX40CB_end_sampling);
    EXPECT_EQ(block.subpixel_sample, &ML::FX40CB_subpixel_sample_nnsample);
    EXPECT_EQ(block.area_sample, &ML::FX40CB_subpixel_sample_nnsample);
    EXPECT_EQ(block.composite_rect, &ML::FX40CB_composite_rect_draft_straight);
    EXPECT_EQ(block.copy, &ML::FX40CB_copy_draft);
    ML::SetQualityCallbacks(block, true, false);
    EXPECT_EQ(block.subpixel_sample, &ML::FX40CB_subpixel_sample_straight);
    EXPECT_EQ(block.area_sample, &ML::FX40CB_area_sample_straight);
    EXPECT_EQ(block.composite_rect, &ML::FX40CB_composite_rect_best_straight);
    EXPECT_EQ(block.copy, &ML::FX40CB_copy_best_straight);
    // With only the last flag set, the subpixel slot keeps the interpolating sampler and the rest
    // return to draft. The block is used again on purpose: the call has to undo the best-quality
    // functions installed just before.
    ML::SetQualityCallbacks(block, false, true);
    EXPECT_EQ(block.subpixel_sample, &ML::FX40CB_subpixel_sample_straight);
    EXPECT_EQ(block.area_sample, &ML::FX40CB_subpixel_sample_nnsample);
    EXPECT_EQ(block.composite_rect, &ML::FX40CB_composite_rect_draft_straight);
    EXPECT_EQ(block.copy, &ML::FX40CB_copy_draft);

    EXPECT_EQ(Lookup(KX_Quality_DRAFT, 0, KX_CallbackSelector_AREA_SAMPLE), &ML::FX40CB_subpixel_sample_nnsample);
    EXPECT_EQ(Lookup(KX_Quality_BEST, 0, KX_CallbackSelector_AREA_SAMPLE), &ML::FX40CB_area_sample_premul);
    EXPECT_EQ(Lookup(KX_Quality_BEST, KX_CallbackMode_STRAIGHT_ALPHA, KX_CallbackSelector_AREA_SAMPLE),
              &ML::FX40CB_area_sample_straight);
    KX_AnyFunction function = nullptr;
    EXPECT_EQ(ML::FX40CB_get_callback_addr(nullptr, 1, 0, KX_CallbackSelector_BEGIN_SAMPLING, &function), KX_Err_NONE);
    EXPECT_EQ(function, reinterpret_cast<KX_AnyFunction>(&ML::FX40CB_begin_sampling));
    EXPECT_EQ(ML::FX40CB_get_callback_addr(nullptr, 1, 0, KX_CallbackSelector_END_SAMPLING, &function), KX_Err_NONE);
    EXPECT_EQ(function, reinterpret_cast<KX_AnyFunction>(&ML::FX40CB_end_sampling));
}

// The row kernel on every vector target the machine has gives what the per-pixel sampler gives, edges and
// wrapping positions included.
TEST_P(SamplerTest, StraightRowsEqualThePerPixelSamplerOnEveryTarget)
{
    GuardedWorld world(37, 21, GetParam());
    world.Randomise(std::mt19937(17));
    // A patch of equal clear pixels with a hidden colour. The row kernel must return them as the
    // per-pixel sampler does, colour included, where all four neighbours agree.
    for (int32_t x = 5; x < 20; ++x)
        world.At(x, 6) = world.At(x, 7) = KX_Pixel{0, 40, 50, 60};
    std::mt19937 random(9);
    std::uniform_int_distribution<int32_t> start(-4 * kOne, 40 * kOne);
    std::uniform_int_distribution<int32_t> step(-kOne, kOne);
    struct Run
    {
        int32_t x, y, dx, dy;
    };
    // The first run moves 52 * 9000 units, about seven columns, and so enters the clear patch at
    // column 5. The second reaches INT32_MAX at pixel 5 and wraps to a negative position at pixel
    // 6.
    std::vector<Run> runs = {{0, 6 * kOne + 1000, 9000, 0}, {INT32_MAX - 5 * kOne, 3 * kOne, kOne, 77}};
    for (int i = 0; i < 40; ++i)
        runs.push_back({start(random), start(random) / 2, step(random), step(random) / 3});
    for (int64_t target : hwy::SupportedAndGeneratedTargets())
    {
        hwy::SetSupportedTargetsForTest(target);
        for (const Run& run : runs)
        {
            // An odd length leaves a remainder for every vector width above one, so the end of the
            // row is tested as well as the full vectors.
            std::vector<KX_Pixel> row(53);
            ML::SampleBilinearStraightRow(world.World(), int32_t(row.size()), run.x, run.y, run.dx, run.dy, row.data());
            // Positions advance in unsigned arithmetic because signed overflow is undefined in
            // C++. The cast back gives the wrapped position the row kernel is expected to use.
            uint32_t x = uint32_t(run.x), y = uint32_t(run.y);
            for (size_t i = 0; i < row.size(); ++i, x += uint32_t(run.dx), y += uint32_t(run.dy))
                ASSERT_EQ(row[i], ML::SampleBilinearStraight(world.World(), int32_t(x), int32_t(y)))
                    << hwy::TargetName(target) << " pixel " << i;
        }
    }
    // Lifts the restriction to a single target; otherwise later tests in this process would keep
    // running on the last one tried.
    hwy::SetSupportedTargetsForTest(0);
}
