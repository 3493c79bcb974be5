#include "Src/FXSupport/Pixels/ConvolveCallback.h"

#include "Src/FXSupport/Pixels/BlitKernels.h"
#include "Src/FXSupport/Pixels/BlitRows.h"
#include "Src/FXSupport/Suites/HostCall.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace ML {

namespace {

using namespace blit;

constexpr int32_t kChannels = kPixelBytes;
// The vector division is exact while sums stay below this and quotients below kVectorQuotientLimit.
constexpr int64_t kVectorSumLimit = int64_t{1} << 30;
constexpr int64_t kVectorQuotientLimit = int64_t{1} << 22;
// Kernels larger than any world could use are refused before their weights are counted.
constexpr int32_t kMaxKernelSize = 1 << 15;

// The window and its arithmetic for one call.
struct Convolution
{
    int32_t mRadiusX = 0;
    int32_t mRadiusY = 0;
    std::vector<ConvolveTap> mTaps;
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
    const int32_t entries = oneDimensional ? inKernelSize : inKernelSize * inKernelSize;

    std::array<int64_t, kChannels> sums{};
    std::array<int64_t, kChannels> magnitudes{};
    convolution.mTaps.reserve(size_t(entries));
    for (int32_t i = 0; i < entries; ++i)
    {
        ConvolveTap tap;
        tap.mColumn = oneDimensional ? (vertical ? 0 : i - radius) : i % inKernelSize - radius;
        tap.mRow = oneDimensional ? (vertical ? i : 0) : i / inKernelSize;
        for (int32_t c = 0; c < kChannels; ++c)
        {
            tap.mWeights[c] = inKernels[size_t(c)][i];
            sums[size_t(c)] += tap.mWeights[c];
            magnitudes[size_t(c)] += std::abs(int64_t{tap.mWeights[c]});
        }
        convolution.mTaps.push_back(tap);
    }

    convolution.mVectorExact = true;
    for (size_t c = 0; c < kChannels; ++c)
    {
        if (inFlags & kKXConvolve_NormaliseBySum)
            convolution.mDivisors[c] = sums[c] == 0 ? 1 : sums[c];
        else
            convolution.mDivisors[c] = int64_t{entries} * kChannelMax;
        const int64_t largestSum = magnitudes[c] * kChannelMax;
        const int64_t divisor = std::abs(convolution.mDivisors[c]);
        convolution.mVectorExact = convolution.mVectorExact && largestSum < kVectorSumLimit &&
                                   divisor < kVectorSumLimit && largestSum / divisor < kVectorQuotientLimit;
    }
    convolution.mKeepLowByte = (inFlags & kKXConvolve_KeepLowByte) != 0;
    return convolution;
}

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
    for (const ConvolveTap& tap : inConvolution.mTaps)
    {
        const int32_t x = inX + tap.mColumn;
        const int32_t y = inY + tap.mRow - inConvolution.mRadiusY;
        if (x < 0 || y < 0 || x >= inDestination.width || y >= inDestination.height)
            continue;
        const uint8_t* pixel = PixelAt(inSource, x, y);
        for (size_t c = 0; c < kChannels; ++c)
            sums[c] += int64_t{pixel[c]} * tap.mWeights[c];
    }
    for (size_t c = 0; c < kChannels; ++c)
        outPixel[c] = Finish(sums[c], inConvolution.mDivisors[c], inConvolution.mKeepLowByte);
}

// The vector plan: divisors made positive by moving their sign into the weights.
ConvolvePlan VectorPlan(const Convolution& inConvolution, std::vector<ConvolveTap>& outTaps)
{
    ConvolvePlan plan;
    outTaps = inConvolution.mTaps;
    for (size_t c = 0; c < kChannels; ++c)
    {
        const bool negative = inConvolution.mDivisors[c] < 0;
        plan.mDivisors[c] = int32_t(negative ? -inConvolution.mDivisors[c] : inConvolution.mDivisors[c]);
        if (negative)
            for (ConvolveTap& tap : outTaps)
                tap.mWeights[c] = -tap.mWeights[c];
    }
    plan.mTaps = outTaps.data();
    plan.mTapCount = outTaps.size();
    plan.mKeepLowByte = inConvolution.mKeepLowByte;
    return plan;
}

void ConvolveWorld(const Convolution& inConvolution, const KX_LayerDef& inSource, const KX_LayerDef& outDestination)
{
    const int32_t width = outDestination.width;
    const int32_t height = outDestination.height;
    const int32_t rx = inConvolution.mRadiusX;
    const int32_t ry = inConvolution.mRadiusY;
    std::vector<ConvolveTap> vectorTaps;
    const ConvolvePlan plan = inConvolution.mVectorExact ? VectorPlan(inConvolution, vectorTaps) : ConvolvePlan{};
    std::vector<const uint8_t*> window(size_t(2 * ry + 1));

    for (int32_t y = 0; y < height; ++y)
    {
        uint8_t* dest = Row(outDestination, y);
        const bool innerRow = y >= ry && y < height - ry;
        int32_t x = 0;
        if (innerRow && inConvolution.mVectorExact && width > 2 * rx)
        {
            for (int32_t row = 0; row <= 2 * ry; ++row)
                window[size_t(row)] = Row(inSource, y + row - ry);
            for (; x < rx; ++x)
                ConvolvePixel(inConvolution, inSource, outDestination, x, y, dest + ptrdiff_t(x) * kPixelBytes);
            x = ConvolveRowSpan(plan, window.data(), dest, rx, width - rx);
        }
        for (; x < width; ++x)
            ConvolvePixel(inConvolution, inSource, outDestination, x, y, dest + ptrdiff_t(x) * kPixelBytes);
    }
}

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
                        if (inSource->width < outDestination->width || inSource->height < outDestination->height)
                            return KX_Err_BAD_ARGUMENT;
                        const Convolution convolution =
                            Prepare(inFlags, inKernelSize, {inAlphaKernel, inRedKernel, inGreenKernel, inBlueKernel});
                        ConvolveWorld(convolution, *inSource, *outDestination);
                        return KX_Err_NONE;
                    });
}

} // namespace ML
