/*
 * Walks a run of destination pixels and puts a source sample behind each one, or hands a whole
 * sampled run to a transfer mode. FX40CB_get_batch_func picks the function from the record,
 * quality and mode flags. The plain samplers are twelve instances of RunPlain, which goes pixel by
 * pixel through TakeSample or a motion average and then BehindStraight or BehindPremul. The
 * transfer samplers go through RunTransfer, which sets up the mode, fills a scratch row with
 * SampleRun and then calls TransferScanline. Positions are 16.16 values held unsigned, so long
 * runs wrap instead of overflowing.
 */
#include "Src/FXSupport/Pixels/BatchSamplers.h"

#include "Src/FXSupport/Pixels/LookupTables.h"
#include "Src/FXSupport/Pixels/SamplingCallbacks.h"
#include "Src/FXSupport/Pixels/SamplingKernels.h"
#include "Src/FXSupport/Suites/HostCall.h"

#include <algorithm>

namespace ML {

namespace {

// Half a pixel in 16.16, the radius limit that SmallFootprint tests.
constexpr int32_t kHalfPixel = 32768;
constexpr uint32_t kCountMask = 0xFFFF;     // runs are counted in 16 bits
constexpr uint32_t kMotionFieldMask = 0xFF; // the motion-blur field is read in its low byte
constexpr int kMotionSamples = 16;
constexpr int kMotionShift = 4; // log2 of kMotionSamples
constexpr uint8_t kOpaque = 255;
// Scale of the weights in BehindStraight: one 255 stands for full opacity and the other for full
// sample alpha.
constexpr uint32_t kSquare255 = 255u * 255u;

// Chooses the kernel at compile time, so the pixel loops carry no branch on it.
enum class Sampling
{
    Nearest,
    Subpixel,
    Area
};

// mul of the multiply table: the record's own table when it has one, else the host's, else the same values
// computed.
class Multiplier
{
public:
    // The table is looked up once per run; mTable can still be null afterwards, which operator()
    // handles.
    explicit Multiplier(const uint8_t* inTable) : mTable(inTable ? inTable : GetFX40MultTable()) {}

    uint8_t operator()(uint32_t inA, uint32_t inB) const
    {
        if (mTable)
            return mTable[inA * kFX40TableSide + inB];
        // Division by 255 with rounding, done in shifts. For 128 and 255, t is 32640 + 128 =
        // 32768, and (32768 + 128) >> 8 gives 128 again, so 255 acts as one.
        const uint32_t t = inA * inB + 128;
        return uint8_t((t + (t >> 8)) >> 8);
    }

private:
    const uint8_t* mTable;
};

// A 16.16 position that steps with defined wrap-around.
struct Position
{
    // Unsigned because signed overflow is undefined; TakeSample turns the bits back into signed
    // coordinates.
    uint32_t mX, mY;

    Position Plus(uint32_t inDx, uint32_t inDy) const { return {mX + inDx, mY + inDy}; }
};

// One sample at a position, from the kernel the template arguments name. Nearest ignores
// kStraight, since it mixes no pixels and so needs no alpha weighting.
template <Sampling kSampling, bool kStraight>
KX_Pixel TakeSample(const KX_SampleRecord& inRecord, Position inAt)
{
    const int32_t x = int32_t(inAt.mX);
    const int32_t y = int32_t(inAt.mY);
    if constexpr (kSampling == Sampling::Nearest)
        return SampleNearest(*inRecord.src, x, y);
    else if constexpr (kSampling == Sampling::Subpixel)
        return kStraight ? SampleBilinearStraight(*inRecord.src, x, y) : SampleBilinearPremul(*inRecord.src, x, y);
    else
        return kStraight ? SampleAreaStraight(inRecord, x, y) : SampleAreaPremul(inRecord, x, y);
}

// The step between the 16 sub-samples of a motion segment from inP to inQ.
Position MotionStep(Position inP, Position inQ)
{
    // The difference is taken in 64 bits because two 32-bit ends can lie further apart than 32
    // signed bits hold. The shift divides by 16: from 0 to 65536 the step is 4096, so the samples
    // sit at 0 to 61440 and the end point itself is not sampled.
    auto part = [](uint32_t inFrom, uint32_t inTo) {
        return uint32_t((int64_t(int32_t(inTo)) - int32_t(inFrom)) >> kMotionShift);
    };
    return {part(inP.mX, inQ.mX), part(inP.mY, inQ.mY)};
}

// The mean of 16 samples along a segment, colours weighted by alpha.
template <Sampling kSampling>
KX_Pixel MotionStraight(const KX_SampleRecord& inRecord, Position inP, Position inQ)
{
    // The sums fit easily: alpha reaches at most 16 * 255 = 4080 and a colour at most 16 * 255 *
    // 255 = 1040400.
    const Position step = MotionStep(inP, inQ);
    uint32_t alpha = 0, red = 0, green = 0, blue = 0;
    Position at = inP;
    for (int i = 0; i < kMotionSamples; ++i, at = at.Plus(step.mX, step.mY))
    {
        const KX_Pixel s = TakeSample<kSampling, true>(inRecord, at);
        alpha += s.alpha;
        red += uint32_t(s.alpha) * s.red;
        green += uint32_t(s.alpha) * s.green;
        blue += uint32_t(s.alpha) * s.blue;
    }
    // Guards the divisions below, for a segment that met nothing but transparent pixels.
    if (alpha == 0)
        return KX_Pixel{};
    // Alpha is divided by the sample count, but colours by the alpha sum, so transparent samples
    // thin the result without darkening it. With eight opaque samples of red 200 and eight
    // transparent ones, alpha is 2040 >> 4 = 127 and red is 408000 / 2040 = 200.
    return KX_Pixel{uint8_t(alpha >> kMotionShift), uint8_t(red / alpha), uint8_t(green / alpha),
                    uint8_t(blue / alpha)};
}

// The mean of 16 premultiplied samples along a segment.
template <Sampling kSampling>
KX_Pixel MotionPremul(const KX_SampleRecord& inRecord, Position inP, Position inQ)
{
    const Position step = MotionStep(inP, inQ);
    uint32_t sums[4] = {};
    Position at = inP;
    for (int i = 0; i < kMotionSamples; ++i, at = at.Plus(step.mX, step.mY))
    {
        const KX_Pixel s = TakeSample<kSampling, false>(inRecord, at);
        // Colour left in a fully transparent sample must not leak into the sums. The sample still
        // counts in the division by 16, so eight opaque samples out of sixteen give alpha 127.
        if (s.alpha == 0)
            continue;
        sums[0] += s.alpha;
        sums[1] += s.red;
        sums[2] += s.green;
        sums[3] += s.blue;
    }
    return KX_Pixel{uint8_t(sums[0] >> kMotionShift), uint8_t(sums[1] >> kMotionShift),
                    uint8_t(sums[2] >> kMotionShift), uint8_t(sums[3] >> kMotionShift)};
}

// The sample S goes behind the straight destination pixel d.
void BehindStraight(KX_Pixel inSample, uint8_t inOpacity, const Multiplier& inMul, KX_Pixel& ioDestination)
{
    const uint32_t dA = ioDestination.alpha;
    // With nothing in front, the sample replaces the pixel outright, and any colour stored under
    // the zero alpha is dropped. Opacity touches alpha alone, because straight colours are
    // independent of coverage.
    if (dA == 0)
    {
        if (inOpacity < kOpaque)
            inSample.alpha = inMul(inOpacity, inSample.alpha);
        ioDestination = inSample;
        return;
    }
    // Unsigned 32-bit products: the largest sum is 255 * 255 * 65025, just inside.
    const uint32_t wd = dA * kSquare255;
    // The sample gets the share the destination leaves uncovered, cut down by opacity and its own
    // alpha. Both weights carry the same factor of 255 * 255, so they can be added.
    const uint32_t ws = (kOpaque - dA) * inOpacity * inSample.alpha;
    const uint32_t total = wd + ws;
    // The total cannot be zero here, because dA is at least 1. For dA 128 in front of an opaque
    // sample at full opacity the weights stand as 128 to 127, so red 100 over red 200 gives 38200
    // / 255, cut to 149, and the alpha comes to 255.
    auto mix = [&](uint8_t inD, uint8_t inS) { return uint8_t((inD * wd + inS * ws) / total); };
    ioDestination = KX_Pixel{uint8_t(total / kSquare255), mix(ioDestination.red, inSample.red),
                             mix(ioDestination.green, inSample.green), mix(ioDestination.blue, inSample.blue)};
}

// The sample S goes behind the premultiplied destination pixel d.
void BehindPremul(KX_Pixel inSample, uint8_t inOpacity, const Multiplier& inMul, KX_Pixel& ioDestination)
{
    // Premultiplied colours hold their coverage, so opacity has to scale the four channels
    // together.
    if (inOpacity < kOpaque)
        inSample = KX_Pixel{inMul(inOpacity, inSample.alpha), inMul(inOpacity, inSample.red),
                            inMul(inOpacity, inSample.green), inMul(inOpacity, inSample.blue)};
    const uint32_t dA = ioDestination.alpha;
    if (dA == 0)
    {
        ioDestination = inSample;
        return;
    }
    // For a destination alpha of 155 the uncovered part is 100; an opaque sample then adds 100 and
    // the alpha reaches 255.
    const uint32_t uncovered = kOpaque - dA;
    // A colour above its alpha is not a premultiplied pixel; it saturates rather than wrapping.
    auto add = [&](uint8_t inD, uint8_t inS) {
        return uint8_t(std::min<uint32_t>(kOpaque, inD + inMul(uncovered, inS)));
    };
    ioDestination = KX_Pixel{add(ioDestination.alpha, inSample.alpha), add(ioDestination.red, inSample.red),
                             add(ioDestination.green, inSample.green), add(ioDestination.blue, inSample.blue)};
}

// The loop behind the plain samplers. The caller must have refused null pointers and a null src,
// as nothing here tests them. With kMotion, inStart and inStep must hold four values, the second
// pair for the far end of the segment; without it just the first two are read.
template <Sampling kSampling, bool kMotion, bool kStraight>
KX_Err RunPlain(int32_t inCount, const KX_Fixed* inStart, const KX_Fixed* inStep, const KX_SampleRecord& inRecord,
                KX_Pixel* ioDestination)
{
    // A count of 65536 becomes 0 and does nothing, while -1 becomes 65535.
    const uint32_t count = uint32_t(inCount) & kCountMask;
    const Multiplier mul(inRecord.mult_table);
    const uint8_t opacity = inRecord.xfer_settings.opacity;
    Position p{uint32_t(inStart[0]), uint32_t(inStart[1])};
    Position q = kMotion ? Position{uint32_t(inStart[2]), uint32_t(inStart[3])} : p;
    for (uint32_t i = 0; i < count; ++i)
    {
        KX_Pixel& d = ioDestination[i];
        // An opaque pixel hides whatever goes behind it, so the costly sampling is saved.
        if (d.alpha < kOpaque)
        {
            KX_Pixel s;
            if constexpr (kMotion)
                s = kStraight ? MotionStraight<kSampling>(inRecord, p, q) : MotionPremul<kSampling>(inRecord, p, q);
            else
                s = TakeSample<kSampling, kStraight>(inRecord, p);
            // A sample with zero alpha leaves the destination as it was, whatever its colours
            // hold.
            if (s.alpha != 0)
            {
                if constexpr (kStraight)
                    BehindStraight(s, opacity, mul, d);
                else
                    BehindPremul(s, opacity, mul, d);
            }
        }
        // The step is outside the test above, so skipped pixels still move the path on and later
        // pixels keep their places.
        p = p.Plus(uint32_t(inStep[0]), uint32_t(inStep[1]));
        if constexpr (kMotion)
            q = q.Plus(uint32_t(inStep[2]), uint32_t(inStep[3]));
    }
    return KX_Err_NONE;
}

// True when neither radius passes half a pixel; exactly 32768 still counts as small. Such samples
// can use the bilinear kernel in place of the area one. Both the table index and SampleRun rely on
// this one test, so the plain and transfer paths switch kernels at the same radius.
bool SmallFootprint(const KX_SampleRecord& inRecord)
{
    return inRecord.x_radius <= kHalfPixel && inRecord.y_radius <= kHalfPixel;
}

// Fills outRow with one straight sample per pixel of the run.
template <bool kBest>
void SampleRun(const KX_SampleRecord& inRecord, uint32_t inCount, const KX_Fixed* inStart, const KX_Fixed* inStep,
               KX_Pixel* outRow)
{
    // Any non-zero low byte turns motion on here, whereas FX40CB_get_batch_func finds a plain
    // sampler just for 0 and 1.
    const bool motion = (uint32_t(inRecord.motion_blur) & kMotionFieldMask) != 0;
    const bool small = SmallFootprint(inRecord);
    if (!motion)
    {
        // The bilinear case without motion goes to a row kernel that does the whole run in one
        // call.
        if (kBest && small)
        {
            SampleBilinearStraightRow(*inRecord.src, int32_t(inCount), inStart[0], inStart[1], inStep[0], inStep[1],
                                      outRow);
            return;
        }
        // What is left is draft, which ignores the radii, or best with a large footprint. Samples
        // are straight in either case, whatever alpha mode the caller works in.
        Position p{uint32_t(inStart[0]), uint32_t(inStart[1])};
        for (uint32_t i = 0; i < inCount; ++i, p = p.Plus(uint32_t(inStep[0]), uint32_t(inStep[1])))
            outRow[i] = !kBest ? TakeSample<Sampling::Nearest, true>(inRecord, p)
                               : TakeSample<Sampling::Area, true>(inRecord, p);
        return;
    }
    // The nearest-pixel rule already adds the half pixel that moves draft sub-samples onto pixel centres; a
    // second one would shift a blurred run half a pixel from an unblurred one.
    Position p{uint32_t(inStart[0]), uint32_t(inStart[1])};
    // The far end is read after the return above, so a run without motion needs just two start and
    // two step values.
    Position q{uint32_t(inStart[2]), uint32_t(inStart[3])};
    for (uint32_t i = 0; i < inCount; ++i)
    {
        if (!kBest)
            outRow[i] = MotionStraight<Sampling::Nearest>(inRecord, p, q);
        else if (small)
            outRow[i] = MotionStraight<Sampling::Subpixel>(inRecord, p, q);
        else
            outRow[i] = MotionStraight<Sampling::Area>(inRecord, p, q);
        p = p.Plus(uint32_t(inStep[0]), uint32_t(inStep[1]));
        q = q.Plus(uint32_t(inStep[2]), uint32_t(inStep[3]));
    }
}

// Order matters here: pointers are tested before the record is read, and the mode is resolved
// before any sampling, so a refused mode costs no work and leaves the destination alone.
template <bool kBest>
KX_Err RunTransfer(KX_ProgressInfo inEffectRef, int32_t inCount, TransferScratchRows& ioScratch,
                   const KX_Fixed* inStart, const KX_Fixed* inStep, const KX_SampleRecord* inRecord,
                   KX_Pixel* ioDestination)
{
    if (!inStart || !inStep || !inRecord || !ioDestination)
        return kTransferErr_RowsRefused;
    TransferModeSetup setup;
    if (const KX_Err err = SetupTransferMode(&inRecord->xfer_settings.xfer, &setup))
        return err;
    const uint32_t count = uint32_t(inCount) & kCountMask;
    // An empty run succeeds even when the record has no source, because src is tested after this.
    if (count == 0)
        return KX_Err_NONE;
    if (!inRecord->src)
        return KX_Err_BAD_ARGUMENT;
    // The rows must be fitted to the masked count before Sample and AlphaSave are called, since
    // SampleRun writes count pixels without a bound check.
    ioScratch.FitRow(count);
    SampleRun<kBest>(*inRecord, count, inStart, inStep, ioScratch.Sample());
    return TransferScanline(setup, inEffectRef, int32_t(count), ioScratch.AlphaSave(), inRecord->xfer_settings,
                            ioScratch.Sample(), inRecord->mask_row, ioDestination);
}

// Builds scratch rows for one call and drops them on return. A caller with many runs can keep one
// TransferScratchRows and use the XPlus forms instead.
template <bool kBest>
KX_Err RunTransferWithOwnRows(KX_ProgressInfo inEffectRef, int32_t inCount, const KX_Fixed* inStart,
                              const KX_Fixed* inStep, const KX_SampleRecord* inRecord, KX_Pixel* ioDestination)
{
    TransferScratchRows rows;
    // Masked the same way as in RunTransfer, so that its own FitRow asks for the same size.
    rows.FitRow(uint32_t(inCount) & kCountMask);
    return RunTransfer<kBest>(inEffectRef, inCount, rows, inStart, inStep, inRecord, ioDestination);
}

} // namespace

// Defines one plain sampler around a RunPlain instance, with its name as the HostCall site. The
// lambda reads inRecord->src, so the pointers listed in Required have to be checked before it
// runs.
#define VANTREL_BATCH_SAMPLER(inName, inSampling, inMotion, inStraight)                                                \
    KX_Err inName(KX_ProgressInfo, int32_t inCount, const KX_Fixed* inStart, const KX_Fixed* inStep,                   \
                  const KX_SampleRecord* inRecord, KX_Pixel* ioDestination)                                            \
    {                                                                                                                  \
        return HostCall("ML::" #inName, Required(inStart, inStep, inRecord, ioDestination), [&]() -> KX_Err {          \
            if (!inRecord->src)                                                                                        \
                return KX_Err_BAD_ARGUMENT;                                                                            \
            return RunPlain<Sampling::inSampling, inMotion, inStraight>(inCount, inStart, inStep, *inRecord,           \
                                                                        ioDestination);                                \
        });                                                                                                            \
    }

// The last two arguments are motion and straight alpha. They must agree with the name, because
// kSamplers below picks the functions by name alone.
VANTREL_BATCH_SAMPLER(KX_BatchSample_Draft_Straight, Nearest, false, true)
VANTREL_BATCH_SAMPLER(KX_BatchSample_Draft_Premul, Nearest, false, false)
VANTREL_BATCH_SAMPLER(KX_BatchSample_Best_Subpixel_Straight, Subpixel, false, true)
VANTREL_BATCH_SAMPLER(KX_BatchSample_Best_Subpixel_Premul, Subpixel, false, false)
VANTREL_BATCH_SAMPLER(KX_BatchSample_Best_Area_Straight, Area, false, true)
VANTREL_BATCH_SAMPLER(KX_BatchSample_Best_Area_Premul, Area, false, false)
VANTREL_BATCH_SAMPLER(KX_BatchSampleMB_Draft_Straight, Nearest, true, true)
VANTREL_BATCH_SAMPLER(KX_BatchSampleMB_Draft_Premul, Nearest, true, false)
VANTREL_BATCH_SAMPLER(KX_BatchSampleMB_Best_Subpixel_Straight, Subpixel, true, true)
VANTREL_BATCH_SAMPLER(KX_BatchSampleMB_Best_Subpixel_Premul, Subpixel, true, false)
VANTREL_BATCH_SAMPLER(KX_BatchSampleMB_Best_Area_Straight, Area, true, true)
VANTREL_BATCH_SAMPLER(KX_BatchSampleMB_Best_Area_Premul, Area, true, false)

#undef VANTREL_BATCH_SAMPLER

KX_Err KX_BatchSample_XPlus_Best(KX_ProgressInfo inEffectRef, int32_t inCount, TransferScratchRows& ioScratch,
                                 const KX_Fixed* inStart, const KX_Fixed* inStep, const KX_SampleRecord* inRecord,
                                 KX_Pixel* ioDestination)
{
    // No Required list here: RunTransfer tests the pointers itself and answers with
    // kTransferErr_RowsRefused.
    return GuardedCall("ML::KX_BatchSample_XPlus_Best", KX_Err(KX_Err_GENERIC), [&] {
        return RunTransfer<true>(inEffectRef, inCount, ioScratch, inStart, inStep, inRecord, ioDestination);
    });
}

KX_Err KX_BatchSample_XPlus_Draft(KX_ProgressInfo inEffectRef, int32_t inCount, TransferScratchRows& ioScratch,
                                  const KX_Fixed* inStart, const KX_Fixed* inStep, const KX_SampleRecord* inRecord,
                                  KX_Pixel* ioDestination)
{
    return GuardedCall("ML::KX_BatchSample_XPlus_Draft", KX_Err(KX_Err_GENERIC), [&] {
        return RunTransfer<false>(inEffectRef, inCount, ioScratch, inStart, inStep, inRecord, ioDestination);
    });
}

KX_Err KX_BatchSample_Xfer_Best(KX_ProgressInfo inEffectRef, int32_t inCount, const KX_Fixed* inStart,
                                const KX_Fixed* inStep, const KX_SampleRecord* inRecord, KX_Pixel* ioDestination)
{
    return GuardedCall("ML::KX_BatchSample_Xfer_Best", KX_Err(KX_Err_GENERIC), [&] {
        return RunTransferWithOwnRows<true>(inEffectRef, inCount, inStart, inStep, inRecord, ioDestination);
    });
}

KX_Err KX_BatchSample_Xfer_Draft(KX_ProgressInfo inEffectRef, int32_t inCount, const KX_Fixed* inStart,
                                 const KX_Fixed* inStep, const KX_SampleRecord* inRecord, KX_Pixel* ioDestination)
{
    return GuardedCall("ML::KX_BatchSample_Xfer_Draft", KX_Err(KX_Err_GENERIC), [&] {
        return RunTransferWithOwnRows<false>(inEffectRef, inCount, inStart, inStep, inRecord, ioDestination);
    });
}

KX_Err FX40CB_get_batch_func(KX_ProgressInfo, int32_t inQuality, uint32_t inModeFlags, const KX_SampleRecord* inRecord,
                             KX_BatchSampleFunction* outSampler)
{
    return HostCall("ML::FX40CB_get_batch_func", Required(inRecord, outSampler), [&]() -> KX_Err {
        constexpr int32_t kBestQuality = 1;
        // Any quality other than 1 counts as draft.
        const bool best = inQuality == kBestQuality;
        // Modes other than behind leave the table at once. The alpha flag, radii and motion blur
        // play no part in this choice; SampleRun reads the radii and motion from the record when
        // the run is sampled.
        if (inRecord->xfer_settings.xfer != KX_Xfer_BEHIND)
        {
            *outSampler = best ? &KX_BatchSample_Xfer_Best : &KX_BatchSample_Xfer_Draft;
            return KX_Err_NONE;
        }
        // The index's bits: premultiplied, area, best, then the motion-blur byte and the record kind above.
        constexpr uint32_t kPremulBit = 1, kAreaBit = 2, kBestBit = 4, kMotionUnit = 8, kKindBit = 16;
        // Example: best quality, straight alpha, small radii and motion blur 1 give 4 + 8 = 12,
        // the entry KX_BatchSampleMB_Best_Subpixel_Straight.
        uint32_t index = 0;
        if (!(inModeFlags & KX_CallbackMode_STRAIGHT_ALPHA))
            index += kPremulBit;
        if (!SmallFootprint(*inRecord))
            index += kAreaBit;
        if (best)
            index += kBestBit;
        // A motion byte of 2 or more adds at least 16 and so lands past the table, which yields
        // the null sampler.
        index += kMotionUnit * (uint32_t(inRecord->motion_blur) & kMotionFieldMask);
        // A non-zero kind also pushes the index past the sixteen entries, so no plain sampler is
        // offered for it.
        if (inRecord->sampler_kind != 0)
            index += kKindBit;
        // The order must follow the bits above. Draft entries appear twice in each half because
        // nearest sampling has no area form, so the area bit changes nothing for them.
        static constexpr KX_BatchSampleFunction kSamplers[] = {
            &KX_BatchSample_Draft_Straight,           &KX_BatchSample_Draft_Premul,
            &KX_BatchSample_Draft_Straight,           &KX_BatchSample_Draft_Premul,
            &KX_BatchSample_Best_Subpixel_Straight,   &KX_BatchSample_Best_Subpixel_Premul,
            &KX_BatchSample_Best_Area_Straight,       &KX_BatchSample_Best_Area_Premul,
            &KX_BatchSampleMB_Draft_Straight,         &KX_BatchSampleMB_Draft_Premul,
            &KX_BatchSampleMB_Draft_Straight,         &KX_BatchSampleMB_Draft_Premul,
            &KX_BatchSampleMB_Best_Subpixel_Straight, &KX_BatchSampleMB_Best_Subpixel_Premul,
            &KX_BatchSampleMB_Best_Area_Straight,     &KX_BatchSampleMB_Best_Area_Premul,
        };
        *outSampler = index < std::size(kSamplers) ? kSamplers[index] : nullptr;
        return *outSampler ? KX_Err_NONE : KX_Err_NOT_IMPLEMENTED;
    });
}

} // namespace ML
