// The host's border and soft edge of a legacy transition over a 1080p 8-bit wipe (border 8, so four border
// passes; softness 4), against a plain model of the same rules: every pass copies the matte (and, for the soft
// edge, the picture) and tests each pixel's cross of five matte values.

#include "Src/Legacy/TransitionEdges.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Builds a synthetic wipe and times painting a border and then softening the edge, once through
// PaintBorder and SoftenEdge and once through PlainEdges. Both sides work on the copies held in
// Wipe, which Reset must refill before each run because the passes overwrite pixels and matte. The
// border comes first, since in PlainEdges the soft passes start from the matte that the border
// passes leave.
constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr uint32_t kBorderPasses = 4; // border 8 at full width: 8 x 0.5 + 0.99
constexpr uint32_t kSoftPasses = 4;
constexpr uint8_t kBorder[4] = {50, 100, 200, 255};

/// A wipe half way across, its matte, and the working copies each iteration starts from.
struct Wipe
{
    // The working copies take their size from the two vectors above them, so the order of these
    // members matters. They hold only zeros until the first Reset.
    std::vector<uint8_t> mPixels = std::vector<uint8_t>(size_t(kWidth) * kHeight * 4);
    std::vector<uint8_t> mMatte = std::vector<uint8_t>(size_t(kWidth) * kHeight);
    std::vector<uint8_t> mWorkPixels = mPixels;
    std::vector<uint8_t> mWorkMatte = mMatte;

    Wipe()
    {
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
            {
                const size_t at = size_t(y) * kWidth + size_t(x);
                const bool first = x >= kWidth / 2;
                mMatte[at] = first ? 255 : 0;
                // Values run from 40 to 73 on the right half and from 165 to 190 on the left, so
                // nothing wraps in a byte and the two sides stay clearly apart.
                for (int c = 0; c < 4; ++c)
                    mPixels[at * 4 + c] = uint8_t(first ? 40 + 7 * c + x % 13 : 180 - 5 * c + y % 11);
            }
    }
    void Reset()
    {
        std::memcpy(mWorkPixels.data(), mPixels.data(), mPixels.size());
        std::memcpy(mWorkMatte.data(), mMatte.data(), mMatte.size());
    }
};

// Coordinates outside the frame are clamped to the nearest pixel: x = -1 reads column 0. The
// frame's own rim therefore never counts as an edge.
uint8_t& MatteAt(std::vector<uint8_t>& inMatte, int32_t inX, int32_t inY)
{
    return inMatte[size_t(std::clamp(inY, 0, kHeight - 1)) * kWidth + size_t(std::clamp(inX, 0, kWidth - 1))];
}

// True when the cross holds both a 0 and a 255; values in between count as neither. In the fresh
// wipe this picks columns 959 and 960, one on each side of the step.
bool IsEdge(std::vector<uint8_t>& inMatte, int32_t inX, int32_t inY)
{
    const uint8_t cross[] = {MatteAt(inMatte, inX - 1, inY), MatteAt(inMatte, inX, inY), MatteAt(inMatte, inX + 1, inY),
                             MatteAt(inMatte, inX, inY - 1), MatteAt(inMatte, inX, inY + 1)};
    bool clear = false, opaque = false;
    for (uint8_t value : cross)
    {
        clear |= value == 0;
        opaque |= value == 255;
    }
    return clear && opaque;
}

void PlainEdges(Wipe& ioWipe)
{
    std::vector<uint8_t>& matte = ioWipe.mWorkMatte;
    std::vector<uint8_t>& pixels = ioWipe.mWorkPixels;
    for (uint32_t pass = 0; pass < kBorderPasses; ++pass)
    {
        // Edges are tested on a snapshot. Testing the matte being written would let a new 255
        // spread across the row within one pass.
        std::vector<uint8_t> before = matte;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                if (IsEdge(before, x, y))
                {
                    // Pass 0 keeps only the edge as 255 and clears the rest, and later passes
                    // widen that band by a column on each side: 959-960, 958-961, 957-962, then
                    // 956-963, which makes the border 8 wide.
                    MatteAt(matte, x, y) = 255;
                    std::memcpy(&pixels[(size_t(y) * kWidth + size_t(x)) * 4], kBorder, 4);
                }
                else if (pass == 0)
                    MatteAt(matte, x, y) = 0;
    }
    for (uint32_t pass = 0; pass < kSoftPasses; ++pass)
    {
        std::vector<uint8_t> before = matte;
        const std::vector<uint8_t> old = pixels;
        const auto at = [&](int32_t inX, int32_t inY, int inChannel) {
            return uint32_t(
                old[(size_t(std::clamp(inY, 0, kHeight - 1)) * kWidth + size_t(std::clamp(inX, 0, kWidth - 1))) * 4 +
                    size_t(inChannel)]);
        };
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
            {
                if (!IsEdge(before, x, y))
                {
                    MatteAt(matte, x, y) = 0;
                    continue;
                }
                // The matte now marks just the pixels softened in this pass, and the next pass
                // looks for its edges around them.
                MatteAt(matte, x, y) = 255;
                // The weights 4+1+1+1+1 add up to 8, so the shift by 3 keeps flat areas unchanged
                // and cannot exceed 255. In the first pass, channel 0 of column 956 holds 50
                // beside a 180 on its left: (200 + 180 + 150) >> 3 = 66.
                for (int c = 0; c < 4; ++c)
                    pixels[(size_t(y) * kWidth + size_t(x)) * 4 + size_t(c)] = uint8_t(
                        (4 * at(x, y, c) + at(x - 1, y, c) + at(x + 1, y, c) + at(x, y - 1, c) + at(x, y + 1, c)) >> 3);
            }
    }
}

void BorderOurs(benchmark::State& state)
{
    Wipe wipe;
    for (auto _ : state)
    {
        // The reset is inside the timed loop on both sides, so each figure includes copying about
        // 10 MB.
        wipe.Reset();
        const ML::PixelRows rows{wipe.mWorkPixels.data(), kWidth * 4, kWidth, kHeight};
        benchmark::DoNotOptimize(
            ML::PaintBorder(ML::EdgeLayout::k8uAlphaLast, rows, wipe.mWorkMatte.data(), kBorder, kBorderPasses));
        benchmark::DoNotOptimize(
            ML::SoftenEdge(ML::EdgeLayout::k8uAlphaLast, rows, wipe.mWorkMatte.data(), kSoftPasses));
        benchmark::ClobberMemory();
    }
}

void BorderBaseline(benchmark::State& state)
{
    Wipe wipe;
    for (auto _ : state)
    {
        wipe.Reset();
        PlainEdges(wipe);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BorderOurs)->Name("legacy.border/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BorderBaseline)->Name("legacy.border/baseline")->Unit(benchmark::kMillisecond);
