#include "Src/FXSupport/Pixels/SamplingCallbacks.h"

#include "Platform/Base/FloatToInt.h"
#include "Src/FXSupport/Pixels/LookupTables.h"
#include "Src/FXSupport/Suites/HostCall.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ML {

namespace {

using zumcore::utility::FloatToInt;

constexpr int64_t kOne = 65536;  // one pixel in 16.16
constexpr int64_t kHalf = 32768; // half a pixel
constexpr int32_t kFractionMask = 0xFFFF;
constexpr int kFixedShift = 16;
constexpr KX_Pixel kClear{};

// One pixel's four channels side by side, in the processor's 128-bit registers.
typedef float FloatLanes __attribute__((vector_size(16)));
typedef int32_t IntLanes __attribute__((vector_size(16)));

bool Usable(const KX_LayerDef& inWorld)
{
    return inWorld.data && inWorld.width > 0 && inWorld.height > 0;
}

const KX_Pixel& PixelAt(const KX_LayerDef& inWorld, int64_t inX, int64_t inY)
{
    return reinterpret_cast<const KX_Pixel*>(reinterpret_cast<const uint8_t*>(inWorld.data) +
                                             inY * inWorld.rowbytes)[inX];
}

uint32_t Bits(const KX_Pixel& inPixel);

bool SamePixel(const KX_Pixel& inA, const KX_Pixel& inB)
{
    return Bits(inA) == Bits(inB);
}

// The four neighbours of a bilinear sample, those outside the world read as clear; false when the position is
// so far outside that nothing of the world is near it.
struct Neighbours
{
    KX_Pixel mTopLeft, mTopRight, mBottomLeft, mBottomRight;
    int32_t mFractionX, mFractionY;
};

// Which of a pair of neighbours along one axis lie inside [0, inSize): bit 0 the lower, bit 1 the upper; 0 when
// neither does.
unsigned CoveredPair(int64_t inPosition, int64_t inSize)
{
    constexpr unsigned kLower = 1, kUpper = 2;
    const int64_t last = (inSize - 1) * kOne;
    if (inPosition > 0)
    {
        if (inPosition < last)
            return kLower | kUpper;
        return inPosition - kOne >= last ? 0 : kLower;
    }
    if (inPosition <= -kOne)
        return 0;
    return (inPosition & kFractionMask) ? kUpper : kLower;
}

// Fills outNeighbours; false when the sample is clear. An exact position gives the one pixel in mTopLeft with
// zero fractions.
bool GatherNeighbours(const KX_LayerDef& inSource, int32_t inX, int32_t inY, Neighbours& outNeighbours)
{
    if (!Usable(inSource))
        return false;
    const int64_t xi = inX >> kFixedShift;
    const int64_t yi = inY >> kFixedShift;
    outNeighbours.mFractionX = inX & kFractionMask;
    outNeighbours.mFractionY = inY & kFractionMask;
    if (outNeighbours.mFractionX == 0 && outNeighbours.mFractionY == 0)
    {
        if (xi < 0 || yi < 0 || xi >= inSource.width || yi >= inSource.height)
            return false;
        outNeighbours.mTopLeft = PixelAt(inSource, xi, yi);
        outNeighbours.mTopRight = outNeighbours.mBottomLeft = outNeighbours.mBottomRight = outNeighbours.mTopLeft;
        return true;
    }
    const unsigned columns = CoveredPair(inX, inSource.width);
    const unsigned rows = CoveredPair(inY, inSource.height);
    if (!columns || !rows)
        return false;
    auto read = [&](unsigned inColumn, unsigned inRow, int64_t inDx, int64_t inDy) {
        return (columns & inColumn) && (rows & inRow) ? PixelAt(inSource, xi + inDx, yi + inDy) : kClear;
    };
    outNeighbours.mTopLeft = read(1, 1, 0, 0);
    outNeighbours.mTopRight = read(2, 1, 1, 0);
    outNeighbours.mBottomLeft = read(1, 2, 0, 1);
    outNeighbours.mBottomRight = read(2, 2, 1, 1);
    return true;
}

bool AllEqual(const Neighbours& inN)
{
    return SamePixel(inN.mTopLeft, inN.mTopRight) && SamePixel(inN.mTopLeft, inN.mBottomLeft) &&
           SamePixel(inN.mTopLeft, inN.mBottomRight);
}

inline uint32_t Bits(const KX_Pixel& inPixel)
{
    uint32_t bits;
    std::memcpy(&bits, &inPixel, sizeof(bits));
    return bits;
}

// The straight mix of four neighbours (top left, top right, bottom left, bottom right) at fractions inFx, inFy:
// each colour weighted by its pixel's alpha, so that a transparent neighbour lends none. Single precision, and
// the colours are scaled by one reciprocal of the alpha sum.
inline KX_Pixel MixStraight(const KX_Pixel& inTL, const KX_Pixel& inTR, const KX_Pixel& inBL, const KX_Pixel& inBR,
                            int32_t inFx, int32_t inFy)
{
    const float* asFloat = GetFX40FloatTable();
    constexpr float kPerFraction = 1.0f / float(kOne); // a power of two: exact
    const float u = float(inFx) * kPerFraction;
    const float v = float(inFy) * kPerFraction;
    const float wBR = u * v;
    const float wTR = (1.0f - v) * u;
    const float wBL = (1.0f - u) * v;
    const float wTL = 1.0f - wTR - wBL - wBR;
    const float aTL = wTL * asFloat[inTL.alpha];
    const float aTR = wTR * asFloat[inTR.alpha];
    const float aBL = wBL * asFloat[inBL.alpha];
    const float aBR = wBR * asFloat[inBR.alpha];
    const float sum = aTL + aTR + aBL + aBR;
    const int32_t alpha = FloatToInt<int32_t>(sum + 0.5f);
    if (alpha <= 0)
        return kClear;
    // The three colours at once, four lanes a pixel; lane 0 (alpha) is computed alongside and then replaced.
    // Each lane adds its four products in the same order as a plain loop would, and nothing is fused.
    auto lanes = [&](const KX_Pixel& inPixel) {
        return FloatLanes{asFloat[inPixel.alpha], asFloat[inPixel.red], asFloat[inPixel.green], asFloat[inPixel.blue]};
    };
    FloatLanes total = aTL * lanes(inTL);
    total = total + aTR * lanes(inTR);
    total = total + aBL * lanes(inBL);
    total = total + aBR * lanes(inBR);
    FloatLanes scaled = total * (1.0f / sum) + 0.5f;
    const FloatLanes highest = {255.0f, 255.0f, 255.0f, 255.0f};
    scaled = scaled < highest ? scaled : highest;
    // Every lane lies in 0 .. 255 here, where the truncating conversion is exact.
    const IntLanes channels = __builtin_convertvector(scaled, IntLanes);
    return KX_Pixel{uint8_t(std::min(alpha, 255)), uint8_t(channels[1]), uint8_t(channels[2]), uint8_t(channels[3])};
}

inline KX_Pixel MixStraight(const Neighbours& inN)
{
    return MixStraight(inN.mTopLeft, inN.mTopRight, inN.mBottomLeft, inN.mBottomRight, inN.mFractionX, inN.mFractionY);
}

inline KX_Pixel BilinearStraight(const KX_LayerDef& inSource, int32_t inX, int32_t inY)
{
    Neighbours n;
    if (!GatherNeighbours(inSource, inX, inY, n))
        return kClear;
    if (AllEqual(n))
        return n.mTopLeft;
    return MixStraight(n);
}

// The box of an area sample in 16.16, clipped to the world; empty when right <= left or bottom <= top.
struct Box
{
    int64_t mLeft, mTop, mRight, mBottom;
};

Box BoxOf(const KX_SampleRecord& inRecord, int32_t inX, int32_t inY)
{
    const KX_LayerDef& source = *inRecord.src;
    const int64_t width = int64_t(source.width) * kOne;
    const int64_t height = int64_t(source.height) * kOne;
    // The half-pixel offset moves from the pixel-centre convention of positions to the pixel edges of the box.
    return Box{std::clamp(int64_t(inX) - inRecord.x_radius + kHalf, int64_t{0}, width),
               std::clamp(int64_t(inY) - inRecord.y_radius + kHalf, int64_t{0}, height),
               std::clamp(int64_t(inX) + inRecord.x_radius + kHalf, int64_t{0}, width),
               std::clamp(int64_t(inY) + inRecord.y_radius + kHalf, int64_t{0}, height)};
}

// How much of pixel column (or row) inIndex lies between inStart and inEnd, in 1/65536 of a pixel.
int64_t Coverage(int64_t inIndex, int64_t inStart, int64_t inEnd)
{
    return std::min(inEnd, (inIndex + 1) * kOne) - std::max(inStart, inIndex * kOne);
}

int64_t FirstIndex(int64_t inStart)
{
    return inStart >> kFixedShift;
}

int64_t EndIndex(int64_t inEnd)
{
    return (inEnd >> kFixedShift) + ((inEnd & kFractionMask) ? 1 : 0);
}

// Visits the weighted contributions of a box: (pixel, weight in 1/65536 of a square pixel). Small radii take
// bilinear samples with inBilinear, large ones read pixels.
template <class Bilinear, class Visit>
void VisitBox(const KX_SampleRecord& inRecord, int32_t inX, int32_t inY, Bilinear inBilinear, Visit inVisit)
{
    const KX_LayerDef& source = *inRecord.src;
    const Box box = BoxOf(inRecord, inX, inY);
    if (box.mRight <= box.mLeft || box.mBottom <= box.mTop)
        return;
    const bool wide = inRecord.x_radius > kHalf;
    const bool tall = inRecord.y_radius > kHalf;
    const int64_t width = box.mRight - box.mLeft;
    const int64_t height = box.mBottom - box.mTop;
    if (!wide && !tall)
    {
        inVisit(inBilinear(source, inX, inY), (width * height) >> kFixedShift);
        return;
    }
    if (!wide)
    {
        const int32_t x = int32_t(box.mLeft + width / 2 - kHalf);
        for (int64_t row = FirstIndex(box.mTop); row < EndIndex(box.mBottom); ++row)
            inVisit(inBilinear(source, x, int32_t(row * kOne)),
                    (width * Coverage(row, box.mTop, box.mBottom)) >> kFixedShift);
        return;
    }
    if (!tall)
    {
        const int32_t y = int32_t(box.mTop + height / 2 - kHalf);
        for (int64_t column = FirstIndex(box.mLeft); column < EndIndex(box.mRight); ++column)
            inVisit(inBilinear(source, int32_t(column * kOne), y),
                    (height * Coverage(column, box.mLeft, box.mRight)) >> kFixedShift);
        return;
    }
    for (int64_t row = FirstIndex(box.mTop); row < EndIndex(box.mBottom); ++row)
    {
        const int64_t vertical = Coverage(row, box.mTop, box.mBottom);
        const KX_Pixel* pixels = &PixelAt(source, 0, row);
        for (int64_t column = FirstIndex(box.mLeft); column < EndIndex(box.mRight); ++column)
            inVisit(pixels[column], (Coverage(column, box.mLeft, box.mRight) * vertical) >> kFixedShift);
    }
}

bool UsableRecord(const KX_SampleRecord& inRecord)
{
    return Usable(*inRecord.src);
}

} // namespace

KX_Pixel SampleNearest(const KX_LayerDef& inSource, int32_t inX, int32_t inY) noexcept
{
    if (!Usable(inSource))
        return kClear;
    // Rounding is 32-bit arithmetic: the top half pixel of the 16.16 range wraps to the far left and reads
    // nothing, also in worlds wide enough to hold column 32768.
    const int32_t column = int32_t(uint32_t(inX) + uint32_t(kHalf)) >> kFixedShift;
    const int32_t row = int32_t(uint32_t(inY) + uint32_t(kHalf)) >> kFixedShift;
    if (column < 0 || row < 0 || column >= inSource.width || row >= inSource.height)
        return kClear;
    return PixelAt(inSource, column, row);
}

KX_Pixel SampleBilinearPremul(const KX_LayerDef& inSource, int32_t inX, int32_t inY) noexcept
{
    Neighbours n;
    if (!GatherNeighbours(inSource, inX, inY, n))
        return kClear;
    if (AllEqual(n))
        return n.mTopLeft;
    const uint32_t fx = uint32_t(n.mFractionX);
    const uint32_t fy = uint32_t(n.mFractionY);
    const uint32_t wBR = (fx * fy) >> kFixedShift;
    const uint32_t wTR = (uint32_t(kOne - fy) * fx) >> kFixedShift;
    const uint32_t wBL = (uint32_t(kOne - fx) * fy) >> kFixedShift;
    const uint32_t wTL = uint32_t(kOne) - wTR - wBL - wBR;
    auto channel = [&](uint8_t KX_Pixel::*inChannel) {
        const uint32_t sum = wTL * n.mTopLeft.*inChannel + wTR * n.mTopRight.*inChannel +
                             wBL * n.mBottomLeft.*inChannel + wBR * n.mBottomRight.*inChannel;
        return uint8_t((sum + uint32_t(kHalf)) >> kFixedShift);
    };
    return KX_Pixel{channel(&KX_Pixel::alpha), channel(&KX_Pixel::red), channel(&KX_Pixel::green),
                    channel(&KX_Pixel::blue)};
}

KX_Pixel SampleBilinearStraight(const KX_LayerDef& inSource, int32_t inX, int32_t inY) noexcept
{
    return BilinearStraight(inSource, inX, inY);
}

KX_Pixel SampleAreaPremul(const KX_SampleRecord& inRecord, int32_t inX, int32_t inY) noexcept
{
    if (!UsableRecord(inRecord))
        return kClear;
    uint64_t weights = 0, alpha = 0, red = 0, green = 0, blue = 0;
    VisitBox(inRecord, inX, inY, &SampleBilinearPremul, [&](const KX_Pixel& inPixel, int64_t inWeight) {
        const uint64_t w = uint64_t(inWeight);
        weights += w;
        alpha += w * inPixel.alpha;
        red += w * inPixel.red;
        green += w * inPixel.green;
        blue += w * inPixel.blue;
    });
    // No coverage, as for a box outside the world or one too small to hold a pixel: nothing to average.
    if (weights == 0 || alpha == 0)
        return kClear;
    auto mean = [&](uint64_t inSum) { return uint8_t(std::min<uint64_t>(255, (inSum + weights / 2) / weights)); };
    return KX_Pixel{mean(alpha), mean(red), mean(green), mean(blue)};
}

KX_Pixel SampleAreaStraight(const KX_SampleRecord& inRecord, int32_t inX, int32_t inY) noexcept
{
    if (!UsableRecord(inRecord))
        return kClear;
    const float* asFloat = GetFX40FloatTable();
    float alpha = 0, red = 0, green = 0, blue = 0;
    VisitBox(inRecord, inX, inY, &BilinearStraight, [&](const KX_Pixel& inPixel, int64_t inWeight) {
        const float covered = float(inWeight) / float(kOne) * asFloat[inPixel.alpha];
        alpha += covered;
        red += covered * asFloat[inPixel.red];
        green += covered * asFloat[inPixel.green];
        blue += covered * asFloat[inPixel.blue];
    });
    if (alpha <= 0 || inRecord.area < 0)
        return kClear;
    // An area of 0 divides into everything: the covered alpha saturates.
    const float scaled =
        inRecord.area == 0 ? 255.0f : std::min(255.0f, float(kOne) / float(inRecord.area) * alpha + 0.5f);
    const int32_t resultAlpha = FloatToInt<int32_t>(scaled);
    if (resultAlpha <= 0)
        return kClear;
    auto colour = [&](float inSum) { return uint8_t(FloatToInt<int32_t>(std::min(255.0f, inSum / alpha + 0.5f))); };
    return KX_Pixel{uint8_t(resultAlpha), colour(red), colour(green), colour(blue)};
}

KX_Err FX40CB_begin_sampling(KX_ProgressInfo, int32_t, uint32_t, KX_SampleRecord*)
{
    return KX_Err_NONE;
}

KX_Err FX40CB_end_sampling(KX_ProgressInfo, int32_t, uint32_t, KX_SampleRecord*)
{
    return KX_Err_NONE;
}

#define VANTREL_SAMPLING_CALLBACK(inName, inBody)                                                                      \
    KX_Err inName(KX_ProgressInfo, KX_Fixed inX, KX_Fixed inY, const KX_SampleRecord* inRecord, KX_Pixel* outPixel)    \
    {                                                                                                                  \
        return HostCall("ML::" #inName, Required(inRecord, outPixel), [&]() -> KX_Err {                                \
            if (!inRecord->src)                                                                                        \
                return KX_Err_BAD_ARGUMENT;                                                                            \
            *outPixel = inBody;                                                                                        \
            return KX_Err_NONE;                                                                                        \
        });                                                                                                            \
    }

VANTREL_SAMPLING_CALLBACK(FX40CB_subpixel_sample_nnsample, SampleNearest(*inRecord->src, inX, inY))
VANTREL_SAMPLING_CALLBACK(FX40CB_area_sample_nnsample, SampleNearest(*inRecord->src, inX, inY))
VANTREL_SAMPLING_CALLBACK(FX40CB_subpixel_sample_premul, SampleBilinearPremul(*inRecord->src, inX, inY))
VANTREL_SAMPLING_CALLBACK(FX40CB_subpixel_sample_straight, SampleBilinearStraight(*inRecord->src, inX, inY))
VANTREL_SAMPLING_CALLBACK(FX40CB_area_sample_premul, SampleAreaPremul(*inRecord, inX, inY))
VANTREL_SAMPLING_CALLBACK(FX40CB_area_sample_straight, SampleAreaStraight(*inRecord, inX, inY))

#undef VANTREL_SAMPLING_CALLBACK

} // namespace ML
