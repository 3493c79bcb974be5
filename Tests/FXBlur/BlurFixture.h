#pragma once
// An in-data record over the host's own callback block, and plain models of the blurs' arithmetic, beside the
// shared pixel worlds.

#include "API/Inc/Plugin/EffectBlur.h"
#include "Src/FXSupport/Suites/UtilityCallbacks.h"
#include "Support/PixelWorlds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace BlurTest {

using namespace TestWorlds;
using TestWorld = PixelWorld;

/// An in-data record whose callbacks are the host's own block, at a chosen quality, with a progress callback
/// that counts.
class BlurInData
{
public:
    explicit BlurInData(int32_t inQuality = KX_Quality_BEST)
    {
        ML::InstallUtilCallbacks(mCallbacks);
        mRecord.utils = &mCallbacks;
        mRecord.quality = inQuality;
        mRecord.effect_ref = reinterpret_cast<KX_ProgressInfo>(this);
        mRecord.interact.progress = &Progress;
    }
    BlurInData(const BlurInData&) = delete;
    BlurInData& operator=(const BlurInData&) = delete;

    KX_InData* Record() { return &mRecord; }
    KX_UtilCallbacks& Callbacks() { return mCallbacks; }

    struct Report
    {
        int32_t current;
        int32_t total;
    };
    std::vector<Report> mReports;
    /// Answered once the reports reach this count.
    size_t mStopAfter = SIZE_MAX;
    KX_Err mStopCode = KX_Err_INTERRUPT;

private:
    static KX_Err Progress(KX_ProgressInfo inEffectRef, int32_t inCurrent, int32_t inTotal)
    {
        auto* self = reinterpret_cast<BlurInData*>(inEffectRef);
        self->mReports.push_back({inCurrent, inTotal});
        return self->mReports.size() >= self->mStopAfter ? self->mStopCode : KX_Err_NONE;
    }

    KX_UtilCallbacks mCallbacks{};
    KX_InData mRecord{};
};

/// The Gaussian profile the host's kernels come from.
inline double GaussianValue(double inX)
{
    return inX > 1.0 ? 0.0 : 1.0 - (1.0 - std::exp(-2.378 * inX * inX)) * 1.102;
}

/// The small-radius blur, pixel by pixel as its rules put it: weights of the profile scaled to 255, the
/// neighbours the line has, and at the edges a divisor of the weights taken.
inline void ModelBlurLine(std::vector<KX_Pixel>& ioLine, double inRadius, uint32_t inFlags)
{
    const int reach = std::max(0, int(std::ceil(inRadius)));
    std::vector<int> weight(size_t(reach) + 1);
    int kernelSum = 255;
    weight[0] = 255;
    for (int k = 1; k <= reach; ++k)
    {
        weight[size_t(k)] = int(GaussianValue(k / (inRadius + 1.0)) * 255.0);
        kernelSum += 2 * weight[size_t(k)];
    }
    const std::vector<KX_Pixel> source = ioLine;
    const int count = int(source.size());
    for (int x = 0; x < count; ++x)
    {
        int sums[4] = {};
        int taken = 0;
        for (int k = -reach; k <= reach; ++k)
        {
            if (x + k < 0 || x + k >= count)
                continue;
            const uint8_t* p = &source[size_t(x + k)].alpha;
            for (int c = 0; c < 4; ++c)
                sums[c] += p[c] * weight[size_t(std::abs(k))];
            taken += weight[size_t(std::abs(k))];
        }
        const int divisor = (inFlags & KX_FastBlur_EDGE_NORMALIZE) ? taken : kernelSum;
        uint8_t* out = &ioLine[size_t(x)].alpha;
        for (int c = 0; c < 4; ++c)
            if (inFlags & (1u << c))
                out[c] = uint8_t(sums[c] / divisor);
    }
}

/// The small-radius blur of a whole picture (row-major pixels): rows first, then columns, as the flags ask.
inline void ModelGaussianBlur(std::vector<KX_Pixel>& ioPixels, int32_t inWidth, int32_t inHeight, double inRadius,
                              uint32_t inFlags)
{
    if (inFlags & KX_FastBlur_HORIZONTAL)
        for (int32_t y = 0; y < inHeight; ++y)
        {
            std::vector<KX_Pixel> line(ioPixels.begin() + ptrdiff_t(y) * inWidth,
                                       ioPixels.begin() + ptrdiff_t(y + 1) * inWidth);
            ModelBlurLine(line, inRadius, inFlags);
            std::copy(line.begin(), line.end(), ioPixels.begin() + ptrdiff_t(y) * inWidth);
        }
    if (inFlags & KX_FastBlur_VERTICAL)
        for (int32_t x = 0; x < inWidth; ++x)
        {
            std::vector<KX_Pixel> line;
            for (int32_t y = 0; y < inHeight; ++y)
                line.push_back(ioPixels[size_t(y) * size_t(inWidth) + size_t(x)]);
            ModelBlurLine(line, inRadius, inFlags);
            for (int32_t y = 0; y < inHeight; ++y)
                ioPixels[size_t(y) * size_t(inWidth) + size_t(x)] = line[size_t(y)];
        }
}

} // namespace BlurTest
