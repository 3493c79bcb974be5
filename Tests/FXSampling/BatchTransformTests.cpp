// Batch samplers and the world transform, against plain models of compositing behind and of stepping.

#include "SamplingWorlds.h"

#include "Src/FXSupport/Pixels/BatchSamplers.h"
#include "Src/FXSupport/Pixels/LookupTables.h"
#include "Src/FXSupport/Pixels/SamplingCallbacks.h"
#include "Src/FXSupport/Pixels/WorldTransform.h"
#include "Src/FXSupport/Suites/UtilityCallbacks.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SamplingTest;

namespace {

// Multiplies two 8-bit fractions and divides by 255, rounding to nearest: 90 and 200 give (18000 +
// 127) / 255 = 71. If one argument is 255 the other comes back unchanged, so full opacity or full
// coverage loses nothing.
uint8_t Mul(uint32_t inA, uint32_t inB)
{
    return uint8_t((inA * inB + 127) / 255);
}

// Straight alpha: the destination stays in front and the sample fills only what the destination
// leaves uncovered. The resulting colour is a mean weighted by how much alpha each side
// contributes, since colours here are stored without their alpha.
KX_Pixel ModelBehindStraight(KX_Pixel inD, KX_Pixel inS, uint32_t inOpacity)
{
    // Nothing can show behind an opaque pixel, and a clear sample adds nothing. Both return the
    // destination with its colour untouched, even where a division could have rounded it.
    if (inD.alpha == 255 || inS.alpha == 0)
        return inD;
    // A clear destination has no colour worth mixing, so the sample is taken whole. Only its alpha
    // is scaled by opacity: alpha 200 at opacity 90 becomes 71 and the colour stays.
    if (inD.alpha == 0)
    {
        if (inOpacity < 255)
            inS.alpha = Mul(inOpacity, inS.alpha);
        return inS;
    }
    // Both weights carry a factor of 255 * 255, so their sum divided by 65025 is the resulting
    // alpha. Destination alpha 100, sample alpha 200 and opacity 90 give 6502500 + 2790000 =
    // 9292500, so alpha 142; channels 10 and 250 mix to 82. Both divisions truncate. The sum can't
    // be zero, because a destination alpha of 0 has already returned.
    const uint64_t wd = uint64_t(inD.alpha) * 65025, ws = uint64_t(255 - inD.alpha) * inOpacity * inS.alpha;
    const uint64_t t = wd + ws;
    auto mix = [&](uint8_t d, uint8_t s) { return uint8_t((d * wd + s * ws) / t); };
    return KX_Pixel{uint8_t(t / 65025), mix(inD.red, inS.red), mix(inD.green, inS.green), mix(inD.blue, inS.blue)};
}

// Premultiplied colours already contain their alpha, so there is no weighted mean to divide: the
// sample is scaled by the uncovered part of the destination and added, with alpha treated like any
// other channel.
KX_Pixel ModelBehindPremul(KX_Pixel inD, KX_Pixel inS, uint32_t inOpacity)
{
    if (inD.alpha == 255 || inS.alpha == 0)
        return inD;
    // Opacity must scale all four channels, or the colour would no longer match its alpha. It
    // comes before the clear-destination return so that a faded sample is also faded there, and it
    // is rounded once here and again when the uncovered part is applied.
    if (inOpacity < 255)
        inS = KX_Pixel{Mul(inOpacity, inS.alpha), Mul(inOpacity, inS.red), Mul(inOpacity, inS.green),
                       Mul(inOpacity, inS.blue)};
    if (inD.alpha == 0)
        return inS;
    const uint32_t u = 255 - inD.alpha;
    // The clamp matters when a colour exceeds its alpha. With destination alpha 100, channels of
    // 250 on both sides give 250 + Mul(155, 250) = 250 + 152 = 402, which would wrap in 8 bits; it
    // is held at 255.
    auto add = [&](uint8_t d, uint8_t s) { return uint8_t(std::min<uint32_t>(255, d + Mul(u, s))); };
    return KX_Pixel{add(inD.alpha, inS.alpha), add(inD.red, inS.red), add(inD.green, inS.green),
                    add(inD.blue, inS.blue)};
}

// Asks the host's selector for a sampler. The choice depends on fields of the record, so motion,
// radius and transfer mode have to be set before this call. EXPECT is used because ASSERT can't
// return from a function with a result; on failure the caller may receive null.
KX_BatchSampleFunction Choose(int32_t inQuality, uint32_t inMode, KX_SampleRecord inRecord)
{
    KX_BatchSampleFunction sampler = nullptr;
    EXPECT_EQ(ML::FX40CB_get_batch_func(nullptr, inQuality, inMode, &inRecord, &sampler), KX_Err_NONE);
    return sampler;
}

// The destination is a single row as wide as the source, so a run of Width() pixels with a step of
// one column covers it exactly. The record points into mSource and is only good while the fixture
// lives. Fixed seeds keep the pixels the same from run to run.
class BatchTest : public ::testing::Test
{
protected:
    // Runs once before the first SetUp, which fetches the multiplication table's pointer and
    // therefore needs the tables to have been initialised.
    static void SetUpTestSuite() { ML::InitFX40Tables(); }

    GuardedWorld mSource{17, 5};
    GuardedWorld mDestination{17, 1};
    KX_SampleRecord mRecord{};

    void SetUp() override
    {
        mSource.Randomise(std::mt19937(21));
        // Guarantees one clear sample in row 3, the row the transfer test copies from, so that its
        // handling of clear samples is exercised whatever the random pixels are.
        mSource.At(2, 3).alpha = 0;
        mDestination.Randomise(std::mt19937(22));
        mRecord.src = &mSource.World();
        mRecord.xfer_settings.xfer = KX_Xfer_BEHIND;
        mRecord.xfer_settings.opacity = 255;
        mRecord.mult_table = ML::GetFX40MultTable();
    }
};

} // namespace

TEST_F(BatchTest, SelectorChoosesByQualityAlphaRadiusAndMotion)
{
    // One call of the selector: the inputs that steer it and the sampler it should hand out. A
    // null expected value stands for a combination that has no sampler.
    struct Case
    {
        int32_t quality;
        uint32_t mode;
        int32_t radius;
        int32_t motion;
        int32_t kind;
        int32_t xfer;
        KX_BatchSampleFunction expected;
    };
    const uint32_t straight = KX_CallbackMode_STRAIGHT_ALPHA;
    // The rows with xfer 1 expect the specialised samplers; those with 0 or 2 expect the general
    // transfer samplers, even with a motion or kind refused elsewhere. Draft ignores the radius
    // (40000 changes nothing), while best turns from subpixel to area between 32768 and 32769,
    // half a pixel in 16.16. Motion 0x101 counts like 1, but 2 is refused. Quality 2 gets the
    // draft transfer sampler, so only 1 means best there.
    const Case cases[] = {
        {0, straight, 0, 0, 0, 1, &ML::KX_BatchSample_Draft_Straight},
        {0, 0, 40000, 0, 0, 1, &ML::KX_BatchSample_Draft_Premul},
        {1, straight, 0, 0, 0, 1, &ML::KX_BatchSample_Best_Subpixel_Straight},
        {1, 0, 32768, 0, 0, 1, &ML::KX_BatchSample_Best_Subpixel_Premul},
        {1, straight, 32769, 0, 0, 1, &ML::KX_BatchSample_Best_Area_Straight},
        {1, 0, 65536, 0, 0, 1, &ML::KX_BatchSample_Best_Area_Premul},
        {0, straight, 0, 1, 0, 1, &ML::KX_BatchSampleMB_Draft_Straight},
        {0, 0, 0, 0x101, 0, 1, &ML::KX_BatchSampleMB_Draft_Premul},
        {1, straight, 0, 1, 0, 1, &ML::KX_BatchSampleMB_Best_Subpixel_Straight},
        {1, 0, 0, 1, 0, 1, &ML::KX_BatchSampleMB_Best_Subpixel_Premul},
        {1, straight, 40000, 1, 0, 1, &ML::KX_BatchSampleMB_Best_Area_Straight},
        {1, 0, 40000, 1, 0, 1, &ML::KX_BatchSampleMB_Best_Area_Premul},
        {0, straight, 0, 2, 0, 1, nullptr},
        {1, straight, 0, 0, 1, 1, nullptr},
        {0, straight, 0, 2, 1, 2, &ML::KX_BatchSample_Xfer_Draft},
        {1, 0, 0, 0, 0, 0, &ML::KX_BatchSample_Xfer_Best},
        {2, 0, 0, 0, 0, 0, &ML::KX_BatchSample_Xfer_Draft},
    };
    for (const Case& c : cases)
    {
        mRecord.x_radius = c.radius;
        mRecord.motion_blur = c.motion;
        mRecord.sampler_kind = c.kind;
        mRecord.xfer_settings.xfer = c.xfer;
        // Starts as a real function, not null, so the refused rows prove that the selector clears
        // its output instead of leaving the caller's old pointer behind.
        KX_BatchSampleFunction sampler = &ML::KX_BatchSample_Draft_Straight;
        EXPECT_EQ(ML::FX40CB_get_batch_func(nullptr, c.quality, c.mode, &mRecord, &sampler),
                  c.expected ? KX_Err_NONE : KX_Err_NOT_IMPLEMENTED);
        EXPECT_EQ(sampler, c.expected) << c.quality << " " << c.mode << " " << c.radius << " " << c.motion;
    }
    EXPECT_EQ(ML::FX40CB_get_batch_func(nullptr, 1, 0, &mRecord, nullptr), KX_Err_BAD_ARGUMENT);
}

// At whole-pixel positions every sampler reads the source pixel, which the model composites behind.
TEST_F(BatchTest, PlainSamplersCompositeBehindLikeTheModel)
{
    const std::pair<uint32_t, int32_t> variants[] = {
        {KX_CallbackMode_STRAIGHT_ALPHA, 0}, {0, 0}, {KX_CallbackMode_STRAIGHT_ALPHA, 1}, {0, 1}};
    for (const auto& [mode, quality] : variants)
        for (int32_t motion : {0, 1})
            for (uint8_t opacity : {uint8_t(255), uint8_t(90)})
            {
                // The samplers write over their destination, so each pass needs fresh pixels. The
                // seed leaves out mode and quality, which gives the four variants the same
                // starting row.
                mDestination.Randomise(std::mt19937(30 + opacity + motion));
                // An opaque and a clear pixel are forced in, because these take the early returns
                // of both models and random alphas might miss them.
                mDestination.At(3, 0).alpha = 255;
                mDestination.At(4, 0).alpha = 0;
                // The expected value depends on the pixel that was there before the draw, so it
                // has to be saved before the sampler replaces it. With one row, the index into the
                // copy is simply the column.
                const std::vector<KX_Pixel> before = mDestination.Pixels();
                mRecord.motion_blur = motion;
                mRecord.xfer_settings.opacity = opacity;
                const KX_BatchSampleFunction sampler = Choose(quality, mode, mRecord);
                // A motion segment of length 0: the 16 sub-samples agree.
                const KX_Fixed start[4] = {0, 2 * kOne, 0, 2 * kOne};
                // Positions and steps are x, y pairs: the first pair is one end of the motion
                // segment, the second pair the other. Each step moves both ends one column right
                // along row 2, so pixel x reads source pixel (x, 2).
                const KX_Fixed step[4] = {kOne, 0, kOne, 0};
                ASSERT_EQ(sampler(nullptr, mDestination.Width(), start, step, &mRecord, &mDestination.At(0, 0)),
                          KX_Err_NONE);
                for (int32_t x = 0; x < mDestination.Width(); ++x)
                {
                    const KX_Pixel s = mSource.At(x, 2);
                    // The mode is either the straight-alpha flag or zero, so it picks the
                    // compositing model directly. Quality has no part in the choice, since at
                    // whole pixels nearest and bilinear sampling read the same value.
                    const KX_Pixel expected =
                        mode ? ModelBehindStraight(before[x], s, opacity) : ModelBehindPremul(before[x], s, opacity);
                    // The straight motion mean divides back what it weighted, to within a step.
                    if (motion && mode)
                        EXPECT_LE(std::abs(int(mDestination.At(x, 0).red) - int(expected.red)), 1) << x;
                    else
                        EXPECT_EQ(mDestination.At(x, 0), expected) << x << " mode " << mode << " q " << quality;
                }
            }
    EXPECT_TRUE(mDestination.MarkersIntact());
}

TEST_F(BatchTest, OpaqueRunsAndZeroCountsAreLeftAlone)
{
    // Behind an opaque destination nothing may change, so any altered byte shows that a sampler
    // wrote where it should have skipped.
    mDestination.Fill(KX_Pixel{255, 1, 2, 3});
    // This motion segment has a real length, from column 0 to column 5, so the blurred sampler has
    // differing samples to average and still must leave the row alone. The other two samplers run
    // with motion off in the record.
    const KX_Fixed start[4] = {0, 0, 5 * kOne, 0};
    const KX_Fixed step[4] = {kOne, 0, kOne, 0};
    for (KX_BatchSampleFunction sampler : {&ML::KX_BatchSample_Draft_Straight, &ML::KX_BatchSample_Best_Area_Premul,
                                           &ML::KX_BatchSampleMB_Best_Subpixel_Straight})
    {
        ASSERT_EQ(sampler(nullptr, mDestination.Width(), start, step, &mRecord, &mDestination.At(0, 0)), KX_Err_NONE);
        EXPECT_EQ(mDestination.At(5, 0), (KX_Pixel{255, 1, 2, 3}));
    }
    mDestination.Fill(KX_Pixel{});
    // The count is read in 16 bits.
    ASSERT_EQ(ML::KX_BatchSample_Draft_Straight(nullptr, 65536, start, step, &mRecord, &mDestination.At(0, 0)),
              KX_Err_NONE);
    // The low 16 bits of 65536 are zero, so the run is empty and the cleared pixel has to stay
    // clear. Taken in full, that count would run far past the 17-pixel row.
    EXPECT_EQ(mDestination.At(0, 0), KX_Pixel{});
    // A missing step array is an error even for a single pixel, which has nothing to step to.
    EXPECT_EQ(ML::KX_BatchSample_Draft_Straight(nullptr, 1, start, nullptr, &mRecord, &mDestination.At(0, 0)),
              KX_Err_BAD_ARGUMENT);
}

TEST_F(BatchTest, DraftReadsTheNearestColumn)
{
    // The nearest column is (x + 32768) >> 16. One and a half pixels gives 131072 >> 16 = 2, so
    // halves go up; -32769 gives -1 and lies outside. At the right edge 16 * kOne + 32767 still
    // gives 16, while one unit more gives 17, past the last of the 17 columns.
    struct Case
    {
        KX_Fixed x;
        int32_t column; // -1: nothing
    } cases[] = {{kOne + 32768, 2}, {-32768, 0}, {-32769, -1}, {16 * kOne + 32767, 16}, {16 * kOne + 32768, -1}};
    for (const Case& c : cases)
    {
        mDestination.Fill(KX_Pixel{});
        const KX_Fixed start[2] = {c.x, 0};
        const KX_Fixed step[2] = {0, 0};
        ASSERT_EQ(ML::KX_BatchSample_Draft_Straight(nullptr, 1, start, step, &mRecord, &mDestination.At(0, 0)),
                  KX_Err_NONE);
        // A clear source pixel composites to nothing, so the destination stays all zero instead of
        // taking on that pixel's hidden colour. Otherwise, behind a clear destination at full
        // opacity, the sample arrives unchanged.
        const KX_Pixel expected =
            c.column < 0 || mSource.At(c.column, 0).alpha == 0 ? KX_Pixel{} : mSource.At(c.column, 0);
        EXPECT_EQ(mDestination.At(0, 0), expected) << c.x;
    }
}

TEST_F(BatchTest, TransferSamplersCopyAndRefuseBadModes)
{
    mRecord.xfer_settings.xfer = KX_Xfer_COPY;
    // Motion is off here, so one x, y pair each for start and step is enough.
    const KX_Fixed start[2] = {0, 3 * kOne};
    const KX_Fixed step[2] = {kOne, 0};
    for (KX_BatchSampleFunction sampler : {&ML::KX_BatchSample_Xfer_Best, &ML::KX_BatchSample_Xfer_Draft})
    {
        mDestination.Randomise(std::mt19937(40));
        ASSERT_EQ(sampler(nullptr, mDestination.Width(), start, step, &mRecord, &mDestination.At(0, 0)), KX_Err_NONE);
        for (int32_t x = 0; x < mDestination.Width(); ++x)
        {
            // Copy writes what was sampled: at whole pixels, the pixel itself.
            EXPECT_EQ(mDestination.At(x, 0), mSource.At(x, 3)) << x;
        }
    }
    // A motion segment of length 0 samples what the unblurred run samples, in draft too.
    for (KX_BatchSampleFunction sampler : {&ML::KX_BatchSample_Xfer_Best, &ML::KX_BatchSample_Xfer_Draft})
    {
        // The fractions make the samplers differ: best blends rows 2 and 3 and neighbouring
        // columns, while draft rounds to row 3 and column x. Each blurred run is therefore
        // compared with the still run of the same sampler, not with the source.
        const KX_Fixed from[2] = {kOne / 3, 2 * kOne + 40000};
        mRecord.motion_blur = 0;
        ASSERT_EQ(sampler(nullptr, mDestination.Width(), from, step, &mRecord, &mDestination.At(0, 0)), KX_Err_NONE);
        const std::vector<KX_Pixel> still = mDestination.Pixels();
        // With motion on, a sampler takes two pairs from each array, so the two-entry arrays of
        // the still run can't be reused. Repeating the same pair makes both ends of the segment
        // coincide.
        const KX_Fixed segment[4] = {from[0], from[1], from[0], from[1]};
        const KX_Fixed steps[4] = {step[0], step[1], step[0], step[1]};
        mRecord.motion_blur = 1;
        ASSERT_EQ(sampler(nullptr, mDestination.Width(), segment, steps, &mRecord, &mDestination.At(0, 0)),
                  KX_Err_NONE);
        for (int32_t x = 0; x < mDestination.Width(); ++x)
        {
            EXPECT_EQ(mDestination.At(x, 0).alpha, still[x].alpha) << x;
            // A clear sample's colour is nobody's: the blurred mean leaves it out.
            if (still[x].alpha)
            {
                EXPECT_LE(std::abs(int(mDestination.At(x, 0).green) - int(still[x].green)), 1) << x;
            }
        }
        // Motion has to be off again before the next calls, which pass arrays of two entries only.
        mRecord.motion_blur = 0;
    }

    mDestination.Randomise(std::mt19937(41));
    const std::vector<KX_Pixel> before = mDestination.Pixels();
    // The mode count is one past the valid modes. The call must report it before writing anything,
    // which the comparison with the saved row confirms.
    mRecord.xfer_settings.xfer = KX_Xfer_NUM_MODES;
    EXPECT_EQ(ML::KX_BatchSample_Xfer_Best(nullptr, 5, start, step, &mRecord, &mDestination.At(0, 0)),
              ML::kTransferErr_UnknownMode);
    EXPECT_EQ(mDestination.Pixels(), before);
    // Each of the two calls leaves out one pointer, first the step and then the record. The
    // expected code is the one for refused rows, although the first call's record still holds the
    // unknown mode.
    ML::TransferScratchRows rows;
    EXPECT_EQ(ML::KX_BatchSample_XPlus_Draft(nullptr, 5, rows, start, nullptr, &mRecord, &mDestination.At(0, 0)),
              ML::kTransferErr_RowsRefused);
    EXPECT_EQ(ML::KX_BatchSample_XPlus_Best(nullptr, 5, rows, start, step, nullptr, &mDestination.At(0, 0)),
              ML::kTransferErr_RowsRefused);
}

namespace {

// Builds an affine matrix for row vectors: x' = x * M0 + y * M3 + M6 and y' = x * M1 + y * M4 +
// M7. The translation sits in the last row. Matrix(0, 2, -4, 0, 3, 5) takes (2, 3) to (-9, 9).
KX_FloatMatrix3 Matrix(double inM0, double inM1, double inM3, double inM4, double inM6, double inM7)
{
    return KX_FloatMatrix3{{{inM0, inM1, 0}, {inM3, inM4, 0}, {inM6, inM7, 1}}};
}

const KX_FloatMatrix3 kIdentity = Matrix(1, 0, 0, 1, 0, 0);

// The destination is larger than the source in both directions, so even an unshifted draw has
// pixels with nothing to read, and its rows use another layout than the source's. The settings are
// a plain copy at full opacity; tests that change them affect only their own fixture.
class TransformTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ML::InitFX40Tables(); }

    GuardedWorld mSource{29, 19};
    GuardedWorld mDestination{31, 23, Layout::kBottomUp};
    KX_TransferSettings mSettings{KX_Xfer_COPY, 0, 255, 0, {}};

    void SetUp() override { mSource.Randomise(std::mt19937(50)); }

    KX_Err Transform(int32_t inQuality, const KX_FloatMatrix3* inMatrices, int32_t inCount, bool inSourceToDest,
                     KX_Rect inRect, int32_t inField = 0, const KX_MaskLayer* inMask = nullptr)
    {
        return ML::FX40CB_transform_world(nullptr, inQuality, KX_CallbackMode_STRAIGHT_ALPHA, inField, &mSource.World(),
                                          &mSettings, inMask, inMatrices, inCount, inSourceToDest, &inRect,
                                          &mDestination.World());
    }

    KX_Rect Whole() const { return {0, 0, mDestination.Width(), mDestination.Height()}; }

    // What a sampled copy gives at each destination pixel, for a destination-to-source matrix whose entries are
    // exact in 16.16, so that stepping and mapping agree.
    KX_Pixel ModelSampled(const KX_FloatMatrix3& inToSource, int32_t inX, int32_t inY) const
    {
        // Matrices map pixel centres, samplers take positions where whole numbers are pixels.
        // Hence half a pixel is added before mapping and taken off after. For the matrix (0.5,
        // 0.25, -0.25, 0.5, 9.75, -2.5), destination pixel (0, 0) reads the source at (9.375,
        // -2.625).
        const double x = inX + 0.5, y = inY + 0.5;
        const double sx = x * inToSource.mat[0][0] + y * inToSource.mat[1][0] + inToSource.mat[2][0] - 0.5;
        const double sy = x * inToSource.mat[0][1] + y * inToSource.mat[1][1] + inToSource.mat[2][1] - 0.5;
        return ML::SampleBilinearStraight(mSource.World(), int32_t(std::lround(sx * kOne)),
                                          int32_t(std::lround(sy * kOne)));
    }
};

} // namespace

TEST_F(TransformTest, TranslationsBecomeRectangleTransfers)
{
    ASSERT_EQ(Transform(1, &kIdentity, 1, true, Whole()), KX_Err_NONE);
    for (int32_t y = 0; y < mDestination.Height(); ++y)
        for (int32_t x = 0; x < mDestination.Width(); ++x)
        {
            const bool inside = x < mSource.Width() && y < mSource.Height();
            const KX_Pixel s = inside ? mSource.At(x, y) : KX_Pixel{};
            ASSERT_EQ(mDestination.At(x, y), s) << x << "," << y;
        }
    // Half pixels: draft rounds the shift, source to destination or back.
    const KX_FloatMatrix3 shift = Matrix(1, 0, 0, 1, 10.5, 0);
    // Both shifts follow floor(shift + 0.5): 10.5 goes to 11, and used the other way round -10.5
    // goes to -10. Rounding away from zero would give -11 and move the picture by a column.
    for (const auto& [toDest, dx] : {std::pair{true, 11}, std::pair{false, -10}})
    {
        mDestination.Fill(KX_Pixel{});
        ASSERT_EQ(Transform(0, &shift, 1, toDest, Whole()), KX_Err_NONE);
        for (int32_t x = 0; x < mDestination.Width(); ++x)
        {
            const int32_t sx = x - dx;
            const KX_Pixel s = sx >= 0 && sx < mSource.Width() ? mSource.At(sx, 4) : KX_Pixel{};
            ASSERT_EQ(mDestination.At(x, 4), s) << x << " shift " << dx;
        }
    }
    // Rectangles reaching past every edge are clipped before they are moved.
    mDestination.Fill(KX_Pixel{});
    ASSERT_EQ(Transform(0, &shift, 1, true, KX_Rect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}), KX_Err_NONE);
    EXPECT_EQ(mDestination.At(11, 4), mSource.At(0, 4));
    EXPECT_TRUE(mDestination.MarkersIntact());
    // Best quality samples between the pixels.
    mDestination.Fill(KX_Pixel{});
    ASSERT_EQ(Transform(1, &shift, 1, true, Whole()), KX_Err_NONE);
    // The model wants a destination-to-source matrix, so the shift is negated. Each position falls
    // halfway between two columns, which makes every output pixel a blend.
    const KX_FloatMatrix3 back = Matrix(1, 0, 0, 1, -10.5, 0);
    for (int32_t x = 0; x < mDestination.Width(); ++x)
        ASSERT_EQ(mDestination.At(x, 4), ModelSampled(back, x, 4)) << x;
    EXPECT_TRUE(mDestination.MarkersIntact());
}

TEST_F(TransformTest, GeneralMatricesSampleAlongTheirSteps)
{
    // Rotation with scale and a fractional offset, every entry exact in 16.16.
    const KX_FloatMatrix3 toSource = Matrix(0.5, 0.25, -0.25, 0.5, 9.75, -2.5);
    KX_FloatMatrix3 toDest;
    // The determinant is 0.3125, so the inverse has entries such as 1.6 and 0.8 that binary
    // fractions can't hold exactly. That is why the two directions are compared with different
    // strictness below.
    ASSERT_EQ(ML::InvertMatrix(toSource, toDest), KX_Err_NONE);
    // Besides the whole world and an inner part, two rectangles reach far past the edges. The last
    // one has a width that doesn't fit in 32 bits, so it has to be clipped before any size is
    // computed from it.
    const KX_Rect hostile[] = {
        Whole(), {3, 2, 20, 17}, {-100000, -7, 100000, 1000000}, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}};
    for (const KX_Rect& rect : hostile)
        for (const auto& [matrix, toDestFlag] : {std::pair<const KX_FloatMatrix3*, bool>{&toSource, false},
                                                 std::pair<const KX_FloatMatrix3*, bool>{&toDest, true}})
        {
            mDestination.Fill(KX_Pixel{});
            ASSERT_EQ(Transform(1, matrix, 1, toDestFlag, rect), KX_Err_NONE);
            for (int32_t y = 0; y < mDestination.Height(); ++y)
                for (int32_t x = 0; x < mDestination.Width(); ++x)
                {
                    // Right and bottom are exclusive: the rectangle {3, 2, 20, 17} draws columns 3
                    // to 19. Pixels beyond it must keep the clear fill.
                    const bool inRect = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
                    // Inverting is exact only to rounding: the flag-set matrix may land a step apart.
                    const KX_Pixel expected = inRect ? ModelSampled(toSource, x, y) : KX_Pixel{};
                    if (toDestFlag)
                        ASSERT_LE(std::abs(int(mDestination.At(x, y).alpha) - int(expected.alpha)), 2) << x << "," << y;
                    else
                        ASSERT_EQ(mDestination.At(x, y), expected) << x << "," << y;
                }
            ASSERT_TRUE(mDestination.MarkersIntact());
        }
}

TEST_F(TransformTest, FieldsMotionAndRefusals)
{
    const KX_FloatMatrix3 rotation = Matrix(0.5, 0.25, -0.25, 0.5, 9.75, -2.5);
    // With field 1 the odd rows have to keep this fill. The loop looks at rows 1, 3, 5 and so on,
    // and says nothing about what the even rows receive.
    mDestination.Fill(KX_Pixel{7, 7, 7, 7});
    ASSERT_EQ(Transform(1, &rotation, 1, false, Whole(), 1), KX_Err_NONE);
    for (int32_t y = 1; y < mDestination.Height(); y += 2)
        for (int32_t x = 0; x < mDestination.Width(); ++x)
            ASSERT_EQ(mDestination.At(x, y), (KX_Pixel{7, 7, 7, 7}));

    // Two equal matrices draw as one.
    mDestination.Fill(KX_Pixel{});
    ASSERT_EQ(Transform(1, &rotation, 1, false, Whole()), KX_Err_NONE);
    const std::vector<KX_Pixel> single = mDestination.Pixels();
    mDestination.Fill(KX_Pixel{});
    const KX_FloatMatrix3 twice[2] = {rotation, rotation};
    ASSERT_EQ(Transform(1, twice, 2, false, Whole()), KX_Err_NONE);
    EXPECT_EQ(mDestination.Pixels(), single);
    // A moving matrix blurs, and stays inside the world.
    const KX_FloatMatrix3 moving[3] = {rotation, Matrix(0.5, 0.25, -0.25, 0.5, 12, -1), Matrix(1, 0, 0, 1, 4, 0)};
    ASSERT_EQ(Transform(1, moving, 3, false, Whole()), KX_Err_NONE);
    EXPECT_NE(mDestination.Pixels(), single);
    EXPECT_TRUE(mDestination.MarkersIntact());

    // Nothing is drawn for a singular matrix, a rectangle outside, or a mask that does not cover the destination.
    const std::vector<KX_Pixel> before = mDestination.Pixels();
    const KX_FloatMatrix3 zero{};
    // InvertMatrix reports a singular matrix as an error, but the draw treats it as a picture
    // squashed to nothing: success, with no pixel changed.
    EXPECT_EQ(Transform(1, &zero, 1, true, Whole()), KX_Err_NONE);
    // With the flag off the matrices already lead to the source and need no inverting to sample,
    // yet a singular first matrix still has to draw nothing.
    const KX_FloatMatrix3 firstSingular[2] = {zero, rotation};
    EXPECT_EQ(Transform(1, firstSingular, 2, false, Whole()), KX_Err_NONE);
    EXPECT_EQ(Transform(1, &rotation, 1, false, KX_Rect{40, 0, 60, 10}), KX_Err_NONE);
    // The mask is exactly as large as the destination, so an offset of 1 leaves an edge column
    // uncovered and the draw is refused. The offset goes back to 0 before the bad kind is tried,
    // so that each call has one thing wrong.
    GuardedWorld maskWorld(mDestination.Width(), mDestination.Height());
    KX_MaskLayer mask{};
    mask.mask = maskWorld.World();
    mask.offset_x = 1;
    EXPECT_EQ(Transform(1, &rotation, 1, false, Whole(), 0, &mask), ML::kTransferErr_RowsRefused);
    mask.offset_x = 0;
    mask.what = 9;
    EXPECT_EQ(Transform(1, &rotation, 1, false, Whole(), 0, &mask), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(Transform(1, &rotation, 0, false, Whole()), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(Transform(1, nullptr, 1, false, Whole()), KX_Err_BAD_ARGUMENT);
    mSettings.xfer = -1;
    EXPECT_EQ(Transform(1, &rotation, 1, false, Whole()), ML::kTransferErr_UnknownMode);
    // A single comparison at the end covers every call since the copy was taken, so none of them
    // may have written a pixel before giving up.
    EXPECT_EQ(mDestination.Pixels(), before);
}

// A sampled draw seeds its dissolve pattern as a rectangle transfer does: from the drawing area's left edge, the
// seed moving on row by row. A shear too small for 16.16 makes the draft samplers read the pixels themselves.
TEST_F(TransformTest, SampledDissolveFollowsTheRectangleTransfersPattern)
{
    mSettings = KX_TransferSettings{KX_Xfer_DISSOLVE, 977, 128, 0, {}};
    // A shear of 1e-9 adds up to 2.3e-8 pixels over 23 rows, while the smallest 16.16 step is
    // about 1.5e-5. The matrix is no pure translation, so it is sampled, but every position rounds
    // to a whole pixel.
    const KX_FloatMatrix3 sheared = Matrix(1, 0, 1e-9, 1, 0, 0);
    const KX_Rect rect{3, 2, 25, 17};
    GuardedWorld expected(mDestination.Width(), mDestination.Height(), Layout::kBottomUp);
    expected.Randomise(std::mt19937(61));
    const std::vector<KX_Pixel> before = expected.Pixels();
    // Dissolve leaves some destination pixels as they were, so both draws must begin from the same
    // background. The copy is indexed row by row from row 0 and written through At, which works
    // for any row layout.
    auto restore = [&] {
        for (int32_t y = 0; y < mDestination.Height(); ++y)
            for (int32_t x = 0; x < mDestination.Width(); ++x)
                mDestination.At(x, y) = before[size_t(y) * size_t(mDestination.Width()) + size_t(x)];
    };
    restore();
    // The reference draw places the rectangle's own corner at rect.left, rect.top, so each source
    // pixel lands on its own coordinates, just as the near-identity matrix puts it.
    ASSERT_EQ(ML::FX40CB_transfer_rect(nullptr, 0, KX_CallbackMode_STRAIGHT_ALPHA, 0, &rect, &mSource.World(),
                                       &mSettings, nullptr, rect.left, rect.top, &expected.World()),
              KX_Err_NONE);
    ASSERT_EQ(Transform(0, &sheared, 1, false, rect), KX_Err_NONE);
    EXPECT_EQ(mDestination.Pixels(), expected.Pixels());
    // The pattern does depend on the seed.
    mSettings.rand_seed += 1;
    restore();
    ASSERT_EQ(Transform(0, &sheared, 1, false, rect), KX_Err_NONE);
    EXPECT_NE(mDestination.Pixels(), expected.Pixels());
}

TEST_F(TransformTest, MaskRowsFollowTheDestination)
{
    GuardedWorld maskWorld(mDestination.Width(), mDestination.Height(), Layout::kPadded);
    maskWorld.Randomise(std::mt19937(60));
    KX_MaskLayer mask{};
    mask.mask = maskWorld.World();
    mask.what = KX_MaskKind_INVERTED_ALPHA;
    const KX_FloatMatrix3 rotation = Matrix(0.5, 0.25, -0.25, 0.5, 9.75, -2.5);
    ASSERT_EQ(Transform(1, &rotation, 1, false, Whole(), 0, &mask), KX_Err_NONE);
    for (int32_t y = 0; y < mDestination.Height(); ++y)
        for (int32_t x = 0; x < mDestination.Width(); ++x)
        {
            const KX_Pixel s = ModelSampled(rotation, x, y);
            // Opacity 255 changes nothing, so the alpha is the sample's times the inverted mask.
            // Sample alpha 200 under mask alpha 55 gives Mul(200, 200) = 157. The mask is read at
            // the destination's coordinates, not at the rotated source position.
            const uint8_t alpha = Mul(Mul(255, s.alpha), 255 - maskWorld.At(x, y).alpha);
            ASSERT_EQ(mDestination.At(x, y).alpha, s.alpha ? alpha : 0) << x << "," << y;
        }
}

TEST(Transform, InversionAndBounds)
{
    KX_FloatMatrix3 inverse;
    const KX_FloatMatrix3 m = Matrix(0, 2, -4, 0, 3, 5);
    ASSERT_EQ(ML::InvertMatrix(m, inverse), KX_Err_NONE);
    // The corners (0, 0), (2, 0), (0, 3) and (2, 3) go to (3, 5), (3, 9), (-9, 5) and (-9, 9). The
    // bounds are their least and greatest coordinates, so the quarter turn with its negative scale
    // must not yield left greater than right.
    const KX_Rect bounds = ML::TransformRectBounds(m, KX_Rect{0, 0, 2, 3});
    EXPECT_EQ(bounds.left, -9);
    EXPECT_EQ(bounds.top, 5);
    EXPECT_EQ(bounds.right, 3);
    EXPECT_EQ(bounds.bottom, 9);
    // The determinant is 8, so the inverse holds only 0.5, -0.25 and other exact fractions. The
    // corners return to whole numbers and the bounds need no slack.
    const KX_Rect back = ML::TransformRectBounds(inverse, bounds);
    EXPECT_EQ(back.left, 0);
    EXPECT_EQ(back.right, 2);
    EXPECT_EQ(back.bottom, 3);
    EXPECT_EQ(ML::InvertMatrix(KX_FloatMatrix3{}, inverse), ML::kTransformErr_Singular);
    // A singular projective column is refused too, not answered with half an inverse.
    EXPECT_EQ(ML::InvertMatrix(KX_FloatMatrix3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}}, inverse),
              ML::kTransformErr_Singular);
    // Corners at plus and minus 1e9 are held to -32767 and 32766, values that still fit in the
    // integer part of a 16.16 number.
    const KX_Rect huge = ML::TransformRectBounds(Matrix(1e9, 0, 0, 1e9, 0, 0), KX_Rect{-1, -1, 1, 1});
    EXPECT_EQ(huge.left, -32767);
    EXPECT_EQ(huge.right, 32766);

    KX_UtilCallbacks block;
    ML::InstallUtilCallbacks(block);
    EXPECT_EQ(block.transform_world, &ML::FX40CB_transform_world);
    KX_AnyFunction function = nullptr;
    EXPECT_EQ(ML::FX40CB_get_callback_addr(nullptr, 0, 0, KX_CallbackSelector_TRANSFORM_WORLD, &function), KX_Err_NONE);
    // The lookup returns a function pointer of a general type, so the comparison casts. A caller
    // has to cast back to the real signature before calling through it.
    EXPECT_EQ(function, reinterpret_cast<KX_AnyFunction>(&ML::FX40CB_transform_world));
}
