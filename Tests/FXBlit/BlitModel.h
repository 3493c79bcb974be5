/*
 * Works out, one pixel at a time, what blending, premultiplying, compositing behind and convolving
 * should give, so that a test can compare a callback's output with it. Mult and Div hold the byte
 * rounding that the premultiply functions and the premultiplied composite share, while the blends,
 * the straight composite and the convolution do their own wider sums. No state is kept, and the
 * results come back by value.
 */
#pragma once
// Plain per-pixel models of the callbacks, written from their rules in 64-bit arithmetic, one pixel at a time.

#include "BlitFixture.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace BlitTest::Model {

// Adding 127 rounds to the nearest byte, and 255 being odd there are no ties: 128 * 200 is 25600,
// and 25727 / 255 gives 100.
inline uint8_t Mult(uint32_t inA, uint32_t inB)
{
    return uint8_t((inA * inB + 127) / 255);
}

// Undoes Mult for alpha inA and channel inB, rounding halves up: Div(128, 64) is (16320 + 64) /
// 128 = 128.
inline uint8_t Div(uint32_t inA, uint32_t inB)
{
    if (inA == 0 && inB == 0)
        return 0;
    // A channel above its alpha saturates, which also keeps a zero inA away from the division
    // below.
    if (inA == 0 || inB > inA)
        return 255;
    return uint8_t((inB * 255 + inA / 2) / inA);
}

inline uint8_t BlendPremultipliedByte(uint8_t inFirst, uint8_t inSecond, int64_t inRatio)
{
    if (inRatio >= 65536)
        return inSecond;
    if (inRatio <= 0)
        return inFirst;
    // The 32768 rounds to nearest: bytes 10 and 21 at ratio 32768 average 15.5 and give 16.
    return uint8_t((int64_t{inSecond} * inRatio + int64_t{inFirst} * (65536 - inRatio) + 32768) >> 16);
}

// Weights each colour by its alpha times its share of the ratio, so a clear pixel does not tint a
// visible one.
inline KX_Pixel BlendStraight(KX_Pixel inFirst, KX_Pixel inSecond, int64_t inRatio)
{
    const int64_t r = std::clamp<int64_t>(inRatio, 0, 65536);
    if (r == 0)
        return inFirst;
    if (r == 65536)
        return inSecond;
    const int64_t w1 = inFirst.alpha * (65536 - r);
    const int64_t w2 = inSecond.alpha * r;
    KX_Pixel out{uint8_t((w1 + w2 + 32768) >> 16), 0, 0, 0};
    // With one weight zero the other pixel's colour passes unchanged. With both zero, inSecond's
    // colour is taken, and mix, which would divide by zero, is not reached.
    if (w1 == 0 || w2 == 0)
    {
        const KX_Pixel& from = w1 == 0 ? inSecond : inFirst;
        out.red = from.red;
        out.green = from.green;
        out.blue = from.blue;
        return out;
    }
    const auto mix = [&](int64_t c1, int64_t c2) { return uint8_t((c1 * w1 + c2 * w2 + (w1 + w2) / 2) / (w1 + w2)); };
    out.red = mix(inFirst.red, inSecond.red);
    out.green = mix(inFirst.green, inSecond.green);
    out.blue = mix(inFirst.blue, inSecond.blue);
    return out;
}

inline KX_Pixel Premultiply(KX_Pixel inPixel)
{
    return {inPixel.alpha, Mult(inPixel.alpha, inPixel.red), Mult(inPixel.alpha, inPixel.green),
            Mult(inPixel.alpha, inPixel.blue)};
}

inline KX_Pixel UnpremultiplyInPlace(KX_Pixel inPixel)
{
    // Clears the colour bytes as well; Div alone would turn a nonzero colour over zero alpha into
    // 255.
    if (inPixel.alpha == 0)
        return {};
    return {inPixel.alpha, Div(inPixel.alpha, inPixel.red), Div(inPixel.alpha, inPixel.green),
            Div(inPixel.alpha, inPixel.blue)};
}

/// Composite behind, premultiplied or straight, for one pixel that takes part.
inline KX_Pixel CompositeBehind(KX_Pixel inSource, KX_Pixel inDest, uint32_t inOpacity, bool inStraight)
{
    if (inDest.alpha == 255)
        return inDest;
    if (!inStraight)
    {
        const KX_Pixel s = inOpacity == 255 ? inSource
                                            : KX_Pixel{Mult(inOpacity, inSource.alpha), Mult(inOpacity, inSource.red),
                                                       Mult(inOpacity, inSource.green), Mult(inOpacity, inSource.blue)};
        if (inDest.alpha == 0)
            return s;
        // The source only fills what the destination leaves uncovered: behind alpha 128 an opaque
        // source adds Mult(127, 255) = 127, reaching 255.
        const uint32_t rest = 255u - inDest.alpha;
        return {uint8_t(inDest.alpha + Mult(rest, s.alpha)), uint8_t(inDest.red + Mult(rest, s.red)),
                uint8_t(inDest.green + Mult(rest, s.green)), uint8_t(inDest.blue + Mult(rest, s.blue))};
    }
    if (inDest.alpha == 0)
        return {Mult(inOpacity, inSource.alpha), inSource.red, inSource.green, inSource.blue};
    // Both weights carry a factor of 255 * 255 = 65025, so their sum over 65025 is the new alpha.
    // These divisions truncate, whereas the premultiplied branch rounds through Mult.
    const int64_t ws = int64_t{inSource.alpha} * (255 - inDest.alpha) * inOpacity;
    const int64_t wd = int64_t{inDest.alpha} * 65025;
    const auto mix = [&](int64_t s, int64_t d) { return uint8_t((s * ws + d * wd) / (ws + wd)); };
    return {uint8_t((ws + wd) / 65025), mix(inSource.red, inDest.red), mix(inSource.green, inDest.green),
            mix(inSource.blue, inDest.blue)};
}

/// Kernels for one convolution, channel by channel.
struct Kernels
{
    int32_t size = 1;
    // Bit 1 makes the kernel a line and 32 turns that line vertical; 2 divides by the kernel's sum
    // instead of entries * 255; 4 wraps the result instead of clamping it.
    uint32_t flags = 0;
    std::array<std::vector<int32_t>, 4> weights; // alpha, red, green, blue
};

/// The convolution of the source over the destination's extent, one pixel.
inline KX_Pixel Convolve(TestWorld& inSource, int32_t inWidth, int32_t inHeight, const Kernels& inKernels, int32_t inX,
                         int32_t inY)
{
    const int32_t r = inKernels.size / 2;
    const bool line = inKernels.flags & 1;
    const bool vertical = line && (inKernels.flags & 32);
    const int64_t entries = line ? inKernels.size : int64_t{inKernels.size} * inKernels.size;
    std::array<int64_t, 4> sums{};
    std::array<int64_t, 4> divisors{};
    for (int c = 0; c < 4; ++c)
    {
        int64_t kernelSum = 0;
        for (int64_t i = 0; i < entries; ++i)
        {
            const int32_t dx = line ? (vertical ? 0 : int32_t(i) - r) : int32_t(i % inKernels.size) - r;
            const int32_t dy = line ? (vertical ? int32_t(i) - r : 0) : int32_t(i / inKernels.size) - r;
            const int32_t weight = inKernels.weights[size_t(c)][size_t(i)];
            // Counted before the bounds check, so a pixel at the edge is still divided by the
            // whole kernel's sum.
            kernelSum += weight;
            const int32_t x = inX + dx;
            const int32_t y = inY + dy;
            if (x < 0 || y < 0 || x >= inWidth || y >= inHeight)
                continue;
            const KX_Pixel p = inSource.At(x, y);
            const uint8_t channels[4] = {p.alpha, p.red, p.green, p.blue};
            sums[size_t(c)] += int64_t{channels[c]} * weight;
        }
        divisors[size_t(c)] = (inKernels.flags & 2) ? (kernelSum == 0 ? 1 : kernelSum) : entries * 255;
    }
    uint8_t out[4];
    for (int c = 0; c < 4; ++c)
    {
        const int64_t q = sums[size_t(c)] / divisors[size_t(c)];
        // A quotient of 300 clamps to 255 but wraps to 44; -1 clamps to 0 but wraps to 255.
        out[c] = (inKernels.flags & 4) ? uint8_t(q & 0xFF) : uint8_t(std::clamp<int64_t>(q, 0, 255));
    }
    return {out[0], out[1], out[2], out[3]};
}

} // namespace BlitTest::Model
