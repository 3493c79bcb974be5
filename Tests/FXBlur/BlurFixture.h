#pragma once
// Worlds of every row layout, random pixels, an in-data record over the host's own callback block, and plain
// models of the blurs' arithmetic.

#include "API/Inc/Plugin/EffectBlur.h"
#include "Src/FXSupport/Suites/UtilityCallbacks.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <vector>

inline bool operator==(const KX_Pixel& inA, const KX_Pixel& inB)
{
    return std::memcmp(&inA, &inB, sizeof(KX_Pixel)) == 0;
}

inline std::ostream& operator<<(std::ostream& ioStream, const KX_Pixel& inPixel)
{
    return ioStream << "(" << int(inPixel.alpha) << "," << int(inPixel.red) << "," << int(inPixel.green) << ","
                    << int(inPixel.blue) << ")";
}

namespace BlurTest {

/// How a world's rows lie in memory.
enum class Layout
{
    kPacked,
    kPadded,   // a gap after each row
    kBottomUp, // negative stride
    kField,    // every other row of a larger buffer
};

inline const Layout kAllLayouts[] = {Layout::kPacked, Layout::kPadded, Layout::kBottomUp, Layout::kField};

/// A world over its own memory; every byte that is not one of its pixels holds a marker that must survive.
class TestWorld
{
public:
    static constexpr uint8_t kMarker = 0xA5;

    TestWorld(int32_t inWidth, int32_t inHeight, Layout inLayout = Layout::kPacked)
    {
        const int32_t row = inWidth * 4;
        const int32_t pitch = inLayout == Layout::kPadded ? row + 12 : inLayout == Layout::kField ? 2 * row : row;
        mMemory.assign(size_t(pitch) * size_t(inHeight) + 1, kMarker);
        mWorld.width = inWidth;
        mWorld.height = inHeight;
        mWorld.rowbytes = inLayout == Layout::kBottomUp ? -pitch : pitch;
        uint8_t* base = mMemory.data();
        mWorld.data = reinterpret_cast<KX_Pixel*>(
            inLayout == Layout::kBottomUp ? base + ptrdiff_t(pitch) * (inHeight - 1) : base);
        for (int32_t y = 0; y < inHeight; ++y)
            for (int32_t x = 0; x < inWidth; ++x)
                At(x, y) = KX_Pixel{};
    }
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    KX_LayerDef& World() { return mWorld; }
    int32_t Width() const { return mWorld.width; }
    int32_t Height() const { return mWorld.height; }

    KX_Pixel& At(int32_t inX, int32_t inY)
    {
        return reinterpret_cast<KX_Pixel*>(reinterpret_cast<uint8_t*>(mWorld.data) +
                                           ptrdiff_t(mWorld.rowbytes) * inY)[inX];
    }

    /// Random premultiplied pixels: no colour above its alpha.
    void FillRandom(std::mt19937& ioRandom)
    {
        std::uniform_int_distribution<int> value(0, 255);
        for (int32_t y = 0; y < Height(); ++y)
            for (int32_t x = 0; x < Width(); ++x)
            {
                const int alpha = value(ioRandom);
                const auto channel = [&] { return uint8_t(value(ioRandom) * alpha / 255); };
                At(x, y) = KX_Pixel{uint8_t(alpha), channel(), channel(), channel()};
            }
    }

    std::vector<KX_Pixel> Pixels()
    {
        std::vector<KX_Pixel> pixels;
        for (int32_t y = 0; y < Height(); ++y)
            for (int32_t x = 0; x < Width(); ++x)
                pixels.push_back(At(x, y));
        return pixels;
    }

    /// Whether every byte outside the pixels still holds the marker.
    bool MarkersIntact()
    {
        std::vector<bool> pixel(mMemory.size(), false);
        for (int32_t y = 0; y < Height(); ++y)
        {
            const auto* row = reinterpret_cast<const uint8_t*>(&At(0, y));
            for (size_t i = 0; i < size_t(Width()) * 4; ++i)
                pixel[size_t(row - mMemory.data()) + i] = true;
        }
        for (size_t i = 0; i < mMemory.size(); ++i)
            if (!pixel[i] && mMemory[i] != kMarker)
                return false;
        return true;
    }

private:
    std::vector<uint8_t> mMemory;
    KX_LayerDef mWorld{};
};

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

/// Runs inCheck once on each vector target the processor has, then goes back to the best.
template <class Check>
void OnEveryTarget(Check inCheck)
{
    for (const int64_t target : hwy::SupportedAndGeneratedTargets())
    {
        hwy::SetSupportedTargetsForTest(target);
        hwy::GetChosenTarget().Update(hwy::SupportedTargets());
        SCOPED_TRACE(hwy::TargetName(target));
        inCheck();
    }
    hwy::SetSupportedTargetsForTest(0);
    hwy::GetChosenTarget().Update(hwy::SupportedTargets());
}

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
