#pragma once
// Plain models of the copies that resample, one destination pixel at a time from their rules: by sampling, with
// the bilinear or the area sampler of the copy's alpha mode, and by replication of whole pixels.

#include "Support/PixelWorlds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace CopyModel {

using TestWorlds::PixelWorld;

constexpr int64_t kOne = 65536;
constexpr int64_t kHalf = kOne / 2;

struct Span
{
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = 0;
    int64_t bottom = 0;

    int64_t Width() const { return right - left; }
    int64_t Height() const { return bottom - top; }
    bool IsProper() const { return left < right && top < bottom; }
};

inline Span WholeOf(const PixelWorld& inWorld)
{
    return {0, 0, inWorld.Width(), inWorld.Height()};
}

inline bool Same(const Span& inA, const Span& inB)
{
    return inA.left == inB.left && inA.top == inB.top && inA.right == inB.right && inA.bottom == inB.bottom;
}

// Proper and reaching into the world: a copy with any other rectangle does nothing.
inline bool Usable(const Span& inSpan, const PixelWorld& inWorld)
{
    return inSpan.IsProper() && inSpan.left < inWorld.Width() && inSpan.top < inWorld.Height() && inSpan.right > 0 &&
           inSpan.bottom > 0;
}

inline uint8_t Channel(const KX_Pixel& inPixel, int inIndex)
{
    return (&inPixel.alpha)[inIndex];
}

inline KX_Pixel PixelOf(const PixelWorld& inWorld, int64_t inX, int64_t inY)
{
    if (inX < 0 || inY < 0 || inX >= inWorld.Width() || inY >= inWorld.Height())
        return KX_Pixel{};
    return inWorld.At(int32_t(inX), int32_t(inY));
}

/// The four neighbours of a position as the bilinear samplers read them (those past the edge read as clear), and
/// the fractions; false when the position is too far out for any.
inline bool Neighbours(const PixelWorld& inWorld, int64_t inX, int64_t inY, KX_Pixel outCorners[4], double& outU,
                       double& outV)
{
    // Bit 0: the lower neighbour along the axis is read, bit 1: the upper.
    const auto pair = [](int64_t inPosition, int64_t inSize) -> unsigned {
        const int64_t last = (inSize - 1) * kOne;
        if (inPosition > 0)
            return inPosition < last ? 3u : (inPosition - kOne >= last ? 0u : 1u);
        if (inPosition <= -kOne)
            return 0u;
        return (inPosition & 0xFFFF) ? 2u : 1u;
    };
    const unsigned columns = pair(inX, inWorld.Width());
    const unsigned rows = pair(inY, inWorld.Height());
    if (!columns || !rows)
        return false;
    const int64_t xi = inX >> 16;
    const int64_t yi = inY >> 16;
    const auto read = [&](unsigned inColumn, unsigned inRow, int inDx, int inDy) {
        return (columns & inColumn) && (rows & inRow) ? PixelOf(inWorld, xi + inDx, yi + inDy) : KX_Pixel{};
    };
    outCorners[0] = read(1, 1, 0, 0);
    outCorners[1] = read(2, 1, 1, 0);
    outCorners[2] = read(1, 2, 0, 1);
    outCorners[3] = read(2, 2, 1, 1);
    outU = double(inX & 0xFFFF);
    outV = double(inY & 0xFFFF);
    return true;
}

inline KX_Pixel Bilinear(const PixelWorld& inWorld, int64_t inX, int64_t inY, bool inStraight)
{
    if ((inX & 0xFFFF) == 0 && (inY & 0xFFFF) == 0)
        return PixelOf(inWorld, inX >> 16, inY >> 16);
    KX_Pixel c[4];
    double u = 0;
    double v = 0;
    if (!Neighbours(inWorld, inX, inY, c, u, v))
        return KX_Pixel{};
    if (c[0] == c[1] && c[0] == c[2] && c[0] == c[3])
        return c[0];
    KX_Pixel out{};
    if (!inStraight)
    {
        const int64_t wBR = int64_t(u * v / 65536.0);
        const int64_t wTR = int64_t((65536.0 - v) * u / 65536.0);
        const int64_t wBL = int64_t((65536.0 - u) * v / 65536.0);
        const int64_t w[4] = {65536 - wTR - wBL - wBR, wTR, wBL, wBR};
        for (int ch = 0; ch < 4; ++ch)
        {
            int64_t sum = 0;
            for (int i = 0; i < 4; ++i)
                sum += w[i] * Channel(c[i], ch);
            (&out.alpha)[ch] = uint8_t((sum + 32768) >> 16);
        }
        return out;
    }
    u /= 65536.0;
    v /= 65536.0;
    const double w[4] = {1 - (1 - v) * u - (1 - u) * v - u * v, (1 - v) * u, (1 - u) * v, u * v};
    double a[4];
    double total = 0;
    for (int i = 0; i < 4; ++i)
        total += a[i] = w[i] * c[i].alpha;
    const int alpha = int(total + 0.5);
    if (alpha == 0)
        return KX_Pixel{};
    out.alpha = uint8_t(alpha);
    for (int ch = 1; ch < 4; ++ch)
    {
        double sum = 0;
        for (int i = 0; i < 4; ++i)
            sum += a[i] * Channel(c[i], ch);
        (&out.alpha)[ch] = uint8_t(std::min(255.0, sum / total + 0.5));
    }
    return out;
}

/// The area sampler for a box wider and taller than a pixel, which reads every pixel it covers.
inline KX_Pixel Area(const PixelWorld& inWorld, int64_t inX, int64_t inY, int64_t inRadiusX, int64_t inRadiusY,
                     int64_t inArea, bool inStraight)
{
    const int64_t width = int64_t(inWorld.Width()) * kOne;
    const int64_t height = int64_t(inWorld.Height()) * kOne;
    const int64_t l = std::clamp<int64_t>(inX - inRadiusX + kHalf, 0, width);
    const int64_t r = std::clamp<int64_t>(inX + inRadiusX + kHalf, 0, width);
    const int64_t t = std::clamp<int64_t>(inY - inRadiusY + kHalf, 0, height);
    const int64_t b = std::clamp<int64_t>(inY + inRadiusY + kHalf, 0, height);
    uint64_t weights = 0;
    uint64_t sums[4] = {};
    double alphaSum = 0;
    double colourSums[3] = {};
    for (int32_t py = 0; py < inWorld.Height(); ++py)
        for (int32_t px = 0; px < inWorld.Width(); ++px)
        {
            const int64_t h = std::min<int64_t>(r, (px + 1) * kOne) - std::max<int64_t>(l, px * kOne);
            const int64_t v = std::min<int64_t>(b, (py + 1) * kOne) - std::max<int64_t>(t, py * kOne);
            if (h <= 0 || v <= 0)
                continue;
            const KX_Pixel p = inWorld.At(px, py);
            const uint64_t w = uint64_t(h * v) >> 16;
            weights += w;
            for (int ch = 0; ch < 4; ++ch)
                sums[ch] += w * Channel(p, ch);
            const double fraction = double(w) / 65536.0;
            alphaSum += fraction * p.alpha;
            for (int ch = 1; ch < 4; ++ch)
                colourSums[ch - 1] += fraction * p.alpha * Channel(p, ch);
        }
    KX_Pixel out{};
    if (!inStraight)
    {
        // The premultiplied box is the coverage-weighted mean of all four channels.
        if (weights && sums[0])
            for (int ch = 0; ch < 4; ++ch)
                (&out.alpha)[ch] = uint8_t((sums[ch] + weights / 2) / weights);
        return out;
    }
    if (alphaSum == 0)
        return out;
    const int alpha = int(std::min(255.0, 65536.0 / double(inArea) * alphaSum + 0.5));
    if (alpha <= 0)
        return out;
    out.alpha = uint8_t(alpha);
    for (int ch = 1; ch < 4; ++ch)
        (&out.alpha)[ch] = uint8_t(std::min(255.0, colourSums[ch - 1] / alphaSum + 0.5));
    return out;
}

/// A copy by sampling into inDest; false when the model has no answer for the rectangles (a box the area
/// sampler would not read pixel by pixel).
inline bool BySampling(const PixelWorld& inSource, const Span& inFrom, const Span& inTo, bool inStraight,
                       PixelWorld& ioDest)
{
    const Span normal{std::min(inFrom.left, inFrom.right), std::min(inFrom.top, inFrom.bottom),
                      std::max(inFrom.left, inFrom.right), std::max(inFrom.top, inFrom.bottom)};
    if (!Usable(inTo, ioDest) || !Usable(normal, inSource))
        return true;
    const int64_t stepX = inFrom.Width() * kOne / inTo.Width();
    const int64_t stepY = inFrom.Height() * kOne / inTo.Height();
    const int64_t sizeX = std::abs(stepX);
    const int64_t sizeY = std::abs(stepY);
    const bool area = sizeX > kOne || sizeY > kOne;
    const int64_t radiusX = sizeX / 2;
    const int64_t radiusY = sizeY / 2;
    if (area && (radiusX <= kHalf || radiusY <= kHalf))
        return false;
    const int64_t boxArea = sizeX * sizeY / kOne;
    for (int64_t row = std::max<int64_t>(0, -inTo.top);
         row < std::min<int64_t>(inTo.bottom, ioDest.Height()) - inTo.top; ++row)
        for (int64_t column = std::max<int64_t>(0, -inTo.left);
             column < std::min<int64_t>(inTo.right, ioDest.Width()) - inTo.left; ++column)
        {
            const int64_t x = inFrom.left * kOne + stepX / 2 - kHalf + column * stepX;
            const int64_t y = inFrom.top * kOne + stepY / 2 - kHalf + row * stepY;
            ioDest.At(int32_t(inTo.left + column), int32_t(inTo.top + row)) =
                area ? Area(inSource, x, y, radiusX, radiusY, boxArea, inStraight)
                     : Bilinear(inSource, x, y, inStraight);
        }
    return true;
}

/// Cuts ioCut to the world; ioOther gives up the matching share of its own size.
inline void ClipWithShare(Span& ioCut, Span& ioOther, const PixelWorld& inWorld)
{
    const Span cut = ioCut;
    const Span other = ioOther;
    if (cut.left < 0)
        ioOther.left = other.left - other.Width() * cut.left / cut.Width();
    if (cut.right > inWorld.Width())
        ioOther.right = other.right - (cut.right - inWorld.Width()) * other.Width() / cut.Width();
    if (cut.top < 0)
        ioOther.top = other.top - other.Height() * cut.top / cut.Height();
    if (cut.bottom > inWorld.Height())
        ioOther.bottom = other.bottom - (cut.bottom - inWorld.Height()) * other.Height() / cut.Height();
    ioCut = {std::max<int64_t>(cut.left, 0), std::max<int64_t>(cut.top, 0),
             std::min<int64_t>(cut.right, inWorld.Width()), std::min<int64_t>(cut.bottom, inWorld.Height())};
}

/// A copy by replication of whole pixels into inDest.
inline void ByReplication(const PixelWorld& inSource, Span inFrom, Span inTo, PixelWorld& ioDest)
{
    if (!Usable(inTo, ioDest) || !Usable(inFrom, inSource))
        return;
    if (!Same(inFrom, WholeOf(inSource)))
        ClipWithShare(inFrom, inTo, inSource);
    if (!inTo.IsProper())
        return;
    if (!Same(inTo, WholeOf(ioDest)))
        ClipWithShare(inTo, inFrom, ioDest);
    if (!inFrom.IsProper() || !inTo.IsProper())
        return;
    // Rows: each source row is written as many times as its share of the height comes to; columns likewise.
    int64_t rows = 0;
    int64_t destRow = inTo.top;
    for (int64_t y = inFrom.top; y < inFrom.bottom; ++y)
        for (rows += inTo.Height(); rows >= inFrom.Height(); rows -= inFrom.Height(), ++destRow)
        {
            int64_t columns = 0;
            int64_t destColumn = inTo.left;
            for (int64_t x = inFrom.left; x < inFrom.right; ++x)
                for (columns += inTo.Width(); columns >= inFrom.Width(); columns -= inFrom.Width(), ++destColumn)
                    ioDest.At(int32_t(destColumn), int32_t(destRow)) = inSource.At(int32_t(x), int32_t(y));
        }
}

} // namespace CopyModel
