/*
 * Replaces each destination pixel with a weighted sum of the source pixels around it, using one
 * kernel for each of the four channels. The entry point checks its arguments, Prepare turns flags
 * and kernels into a Convolution, and ConvolveWorld applies it row by row. Where the window lies
 * wholly inside the destination and floats can hold the numbers exactly, a span goes through the
 * vector kernel; everything else goes pixel by pixel in 64-bit integers. If the worlds share
 * memory the source is copied first, since later rows still need the old values of earlier ones.
 */
#include "Src/FXSupport/Pixels/ConvolveCallback.h"

#include "Src/FXSupport/Pixels/BlitKernels.h"
#include "Src/FXSupport/Pixels/BlitRows.h"
#include "Src/FXSupport/Suites/HostCall.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace ML {

namespace {

using namespace blit;

constexpr int32_t kChannels = kPixelBytes;
// The vector sums are exact while they stay below this, and its division while quotients stay below
// kVectorQuotientLimit.
constexpr int64_t kVectorSumLimit = int64_t{1} << 24;
constexpr int64_t kVectorQuotientLimit = int64_t{1} << 22;
// Wider windows are left to the plain path, whose memory does not grow with the window.
constexpr int32_t kMaxVectorRadius = 64;
// Kernels larger than any world could use are refused before their weights are counted.
constexpr int32_t kMaxKernelSize = 1 << 15;

// One window position with its weight for each channel.
struct Tap
{
    // Counted from the top of the window, 0 to 2 * mRadiusY, to match the row pointers
    // ConvolveWorld gathers; ConvolvePixel takes the radius off again. The column is counted from
    // the centre instead.
    int32_t mRow = 0;
    int32_t mColumn = 0;
    std::array<int32_t, kChannels> mWeights{};
};

// The window and its arithmetic for one call.
struct Convolution
{
    int32_t mRadiusX = 0;
    int32_t mRadiusY = 0;
    std::vector<Tap> mTaps;
    // Never 0 after Prepare, but negative when a kernel's weights sum below 0.
    std::array<int64_t, kChannels> mDivisors{};
    bool mKeepLowByte = false;
    bool mVectorExact = false;
};

Convolution Prepare(uint32_t inFlags, int32_t inKernelSize, const std::array<const int32_t*, kChannels>& inKernels)
{
    Convolution convolution;
    const int32_t radius = inKernelSize / 2;
    const bool oneDimensional = (inFlags & kKXConvolve_OneDimensional) != 0;
    const bool vertical = oneDimensional && (inFlags & kKXConvolve_Vertical) != 0;
    convolution.mRadiusX = vertical ? 0 : radius;
    convolution.mRadiusY = oneDimensional && !vertical ? 0 : radius;
    // The largest odd size allowed is 32767, whose square, 1073676289, still fits in 32 bits.
    const int32_t entries = oneDimensional ? inKernelSize : inKernelSize * inKernelSize;

    std::array<int64_t, kChannels> sums{};
    std::array<int64_t, kChannels> magnitudes{};
    convolution.mTaps.reserve(size_t(entries));
    for (int32_t i = 0; i < entries; ++i)
    {
        Tap tap;
        tap.mColumn = oneDimensional ? (vertical ? 0 : i - radius) : i % inKernelSize - radius;
        tap.mRow = oneDimensional ? (vertical ? i : 0) : i / inKernelSize;
        for (int32_t c = 0; c < kChannels; ++c)
        {
            const int32_t weight = inKernels[size_t(c)][i];
            tap.mWeights[size_t(c)] = weight;
            sums[size_t(c)] += weight;
            magnitudes[size_t(c)] += std::abs(int64_t{weight});
        }
        convolution.mTaps.push_back(tap);
    }

    convolution.mVectorExact = true;
    for (size_t c = 0; c < kChannels; ++c)
    {
        // Weights that cancel out divide by 1 rather than by 0. Without the flag, weights count as
        // parts of 255: nine weights of 255 over a flat area of 200 sum to 9 * 255 * 200, and
        // dividing by 9 * 255 gives 200 again.
        if (inFlags & kKXConvolve_NormaliseBySum)
            convolution.mDivisors[c] = sums[c] == 0 ? 1 : sums[c];
        else
            convolution.mDivisors[c] = int64_t{entries} * kChannelMax;
        // The largest possible magnitude, with each pixel byte at 255. A 3 x 3 kernel of ones
        // gives 2295, far inside the limit; beyond 2^24 a float no longer holds each whole number,
        // so low bits could be lost.
        const int64_t largestSum = magnitudes[c] * kChannelMax;
        const int64_t divisor = std::abs(convolution.mDivisors[c]);
        convolution.mVectorExact = convolution.mVectorExact && radius <= kMaxVectorRadius &&
                                   largestSum < kVectorSumLimit && divisor < kVectorSumLimit &&
                                   largestSum / divisor < kVectorQuotientLimit;
    }
    convolution.mKeepLowByte = (inFlags & kKXConvolve_KeepLowByte) != 0;
    return convolution;
}

// Division drops the fraction towards zero, so -7 / 2 gives -3. Clamped, a quotient of 300 becomes
// 255 and -3 becomes 0; with the low byte kept, 300 becomes 44 and -1 becomes 255.
uint8_t Finish(int64_t inSum, int64_t inDivisor, bool inKeepLowByte)
{
    const int64_t quotient = inSum / inDivisor;
    if (inKeepLowByte)
        return uint8_t(uint64_t(quotient) & uint64_t{kChannelMax});
    return uint8_t(std::clamp<int64_t>(quotient, 0, kChannelMax));
}

// One pixel, leaving out the window positions outside the destination's extent.
void ConvolvePixel(const Convolution& inConvolution, const KX_LayerDef& inSource, const KX_LayerDef& inDestination,
                   int32_t inX, int32_t inY, uint8_t* outPixel)
{
    std::array<int64_t, kChannels> sums{};
    for (const Tap& tap : inConvolution.mTaps)
    {
        const int32_t x = inX + tap.mColumn;
        const int32_t y = inY + tap.mRow - inConvolution.mRadiusY;
        // The divisor is not adjusted for positions left out, so borders fade: under a normalised
        // 3 x 3 kernel of ones, the corner of a world filled with 255 keeps four positions and
        // gets 1020 / 9 = 113. The test also keeps reads inside SourceCopy, which holds only the
        // destination's extent.
        if (x < 0 || y < 0 || x >= inDestination.width || y >= inDestination.height)
            continue;
        const uint8_t* pixel = PixelAt(inSource, x, y);
        for (size_t c = 0; c < kChannels; ++c)
            sums[c] += int64_t{pixel[c]} * tap.mWeights[c];
    }
    for (size_t c = 0; c < kChannels; ++c)
        outPixel[c] = Finish(sums[c], inConvolution.mDivisors[c], inConvolution.mKeepLowByte);
}

// The vector plan: each channel's numbers repeated across the lanes, divisors made positive by moving their sign
// into the weights.
ConvolvePlan VectorPlan(const Convolution& inConvolution, std::vector<ConvolveTap>& outTaps)
{
    ConvolvePlan plan;
    outTaps.resize(inConvolution.mTaps.size());
    for (size_t lane = 0; lane < kConvolveWeightLanes; ++lane)
    {
        const size_t c = lane % kChannels;
        const int64_t divisor = inConvolution.mDivisors[c];
        plan.mDivisors[lane] = float(std::abs(divisor));
        plan.mInverses[lane] = 1.0f / plan.mDivisors[lane];
        for (size_t t = 0; t < outTaps.size(); ++t)
        {
            const Tap& tap = inConvolution.mTaps[t];
            outTaps[t].mRow = tap.mRow;
            outTaps[t].mColumn = tap.mColumn;
            // Sum and divisor change sign together, so the quotient stays the same. The weights
            // convert exactly, since mVectorExact bounds their magnitudes.
            outTaps[t].mWeights[lane] = float(divisor < 0 ? -tap.mWeights[c] : tap.mWeights[c]);
        }
    }
    // The plan keeps a pointer into outTaps, so the caller must keep that vector alive and
    // unchanged while it uses the plan.
    plan.mTaps = outTaps.data();
    plan.mTapCount = outTaps.size();
    plan.mKeepLowByte = inConvolution.mKeepLowByte;
    return plan;
}

// The source rows of the vector windows, widened once each: a ring holds the rows of the current window.
class WidenedRows
{
public:
    WidenedRows(const KX_LayerDef& inSource, int32_t inWindowRows, int32_t inWidth)
        : mSource(inSource), mWindowRows(inWindowRows), mRowFloats(size_t(inWidth) * kChannels),
          mFloats(size_t(inWindowRows) * mRowFloats), mHeld(size_t(inWindowRows), -1)
    {}

    // The rows of one window fall in different slots, so their pointers stay valid together. With
    // three rows, moving from rows 0 to 2 on to rows 1 to 3 widens row 3 alone, over row 0 in slot
    // 0. inRow must not be negative, and a ring built with no rows must not be asked.
    const float* Get(int32_t inRow)
    {
        const size_t slot = size_t(inRow % mWindowRows);
        float* floats = mFloats.data() + slot * mRowFloats;
        if (mHeld[slot] != inRow)
        {
            WidenToFloats(Row(mSource, inRow), floats, mRowFloats);
            mHeld[slot] = inRow;
        }
        return floats;
    }

private:
    const KX_LayerDef& mSource;
    int32_t mWindowRows;
    // Declared before mFloats, whose size is worked out from it during construction.
    size_t mRowFloats;
    std::vector<float> mFloats;
    // The source row in each slot; -1 matches no row, so the first request fills the slot.
    std::vector<int32_t> mHeld;
};

void ConvolveWorld(const Convolution& inConvolution, const KX_LayerDef& inSource, const KX_LayerDef& outDestination)
{
    const int32_t width = outDestination.width;
    const int32_t height = outDestination.height;
    const int32_t rx = inConvolution.mRadiusX;
    const int32_t ry = inConvolution.mRadiusY;
    // At least one column and one row must have the whole window inside. With width 10 and radius
    // 2, columns 2 to 7 qualify, while 0, 1, 8 and 9 take the plain path.
    const bool vector = inConvolution.mVectorExact && width > 2 * rx && height > 2 * ry;
    std::vector<ConvolveTap> vectorTaps;
    const ConvolvePlan plan = vector ? VectorPlan(inConvolution, vectorTaps) : ConvolvePlan{};
    WidenedRows widened(inSource, vector ? 2 * ry + 1 : 0, vector ? width : 0);
    std::vector<const float*> window(vector ? size_t(2 * ry + 1) : 0);

    for (int32_t y = 0; y < height; ++y)
    {
        uint8_t* dest = Row(outDestination, y);
        int32_t x = 0;
        if (vector && y >= ry && y < height - ry)
        {
            for (int32_t row = 0; row <= 2 * ry; ++row)
                window[size_t(row)] = widened.Get(y + row - ry);
            for (; x < rx; ++x)
                ConvolvePixel(inConvolution, inSource, outDestination, x, y, dest + ptrdiff_t(x) * kPixelBytes);
            x = ConvolveRowSpan(plan, window.data(), dest, rx, width - rx);
        }
        for (; x < width; ++x)
            ConvolvePixel(inConvolution, inSource, outDestination, x, y, dest + ptrdiff_t(x) * kPixelBytes);
    }
}

// The bytes a world's pixels span in memory, first and one past the last.
std::pair<uintptr_t, uintptr_t> SpanOf(const KX_LayerDef& inWorld)
{
    const auto first = reinterpret_cast<uintptr_t>(Row(inWorld, inWorld.rowbytes < 0 ? inWorld.height - 1 : 0));
    const auto last = reinterpret_cast<uintptr_t>(Row(inWorld, inWorld.rowbytes < 0 ? 0 : inWorld.height - 1));
    return {first, last + RowBytes(inWorld.width)};
}

bool Overlap(const KX_LayerDef& inA, const KX_LayerDef& inB)
{
    if (inA.width == 0 || inA.height == 0 || inB.width == 0 || inB.height == 0)
        return false;
    const auto [aFirst, aEnd] = SpanOf(inA);
    const auto [bFirst, bEnd] = SpanOf(inB);
    // Ends are exclusive, so worlds that only touch do not overlap. Interleaved fields of one
    // buffer count as overlapping though they share no pixel, which merely costs a copy.
    return aFirst < bEnd && bFirst < aEnd;
}

// A copy of the part of the source the destination reads, for a destination that would overwrite it.
struct SourceCopy
{
    std::vector<uint8_t> mPixels;
    KX_LayerDef mWorld{};

    SourceCopy(const KX_LayerDef& inSource, int32_t inWidth, int32_t inHeight)
        : mPixels(RowBytes(inWidth) * size_t(inHeight))
    {
        mWorld = inSource;
        // mWorld points into mPixels, so it is valid only as long as this object. Rows are packed
        // from top to bottom even if the source's stride is negative.
        mWorld.data = reinterpret_cast<KX_Pixel*>(mPixels.data());
        mWorld.rowbytes = int32_t(RowBytes(inWidth));
        mWorld.width = inWidth;
        mWorld.height = inHeight;
        for (int32_t y = 0; y < inHeight; ++y)
            std::memcpy(Row(mWorld, y), Row(inSource, y), RowBytes(inWidth));
    }
};

} // namespace

KX_Err FX40CB_convolve(KX_ProgressInfo, KX_LayerDef* inSource, const KX_Rect*, uint32_t inFlags, int32_t inKernelSize,
                       const int32_t* inAlphaKernel, const int32_t* inRedKernel, const int32_t* inGreenKernel,
                       const int32_t* inBlueKernel, KX_LayerDef* outDestination)
{
    return HostCall("ML::FX40CB_convolve", Required(inAlphaKernel, inRedKernel, inGreenKernel, inBlueKernel),
                    [&]() -> KX_Err {
                        if (!HasPixels(inSource) || !HasPixels(outDestination))
                            return KX_Err_BAD_ARGUMENT;
                        if (inKernelSize <= 0 || inKernelSize % 2 == 0 || inKernelSize > kMaxKernelSize)
                            return KX_Err_BAD_ARGUMENT;
                        // Window positions are tested against the destination's size alone, so a
                        // smaller source would be read past its end.
                        if (inSource->width < outDestination->width || inSource->height < outDestination->height)
                            return KX_Err_BAD_ARGUMENT;
                        const Convolution convolution =
                            Prepare(inFlags, inKernelSize, {inAlphaKernel, inRedKernel, inGreenKernel, inBlueKernel});
                        // Convolving in place must read the pixels as they were, not as the rows above became.
                        if (Overlap(*inSource, *outDestination))
                        {
                            const SourceCopy copy(*inSource, outDestination->width, outDestination->height);
                            ConvolveWorld(convolution, copy.mWorld, *outDestination);
                        }
                        else
                            ConvolveWorld(convolution, *inSource, *outDestination);
                        return KX_Err_NONE;
                    });
}

} // namespace ML
