#pragma once
// 8-bit worlds over their own memory for the pixel tests: every row layout the callbacks meet, marker bytes
// around the pixels that a callback must never touch, random pixels, and a run of a check on each vector target.

#include "API/Inc/Plugin/EffectWorld.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <vector>

// Pixels compare and print in the namespace of their record, where the tests find them.
inline bool operator==(const KX_Pixel& inA, const KX_Pixel& inB)
{
    return std::memcmp(&inA, &inB, sizeof(KX_Pixel)) == 0;
}

inline std::ostream& operator<<(std::ostream& ioStream, const KX_Pixel& inPixel)
{
    return ioStream << "(" << int(inPixel.alpha) << "," << int(inPixel.red) << "," << int(inPixel.green) << ","
                    << int(inPixel.blue) << ")";
}

namespace TestWorlds {

/// How a world's rows lie in memory.
enum class Layout
{
    kPacked,   // one row after the other
    kPadded,   // a gap after each row
    kBottomUp, // negative stride: the top row last in memory
    kField,    // every other row of a taller buffer: the rows between belong to the other field
};

inline const Layout kAllLayouts[] = {Layout::kPacked, Layout::kPadded, Layout::kBottomUp, Layout::kField};

inline const char* NameOf(Layout inLayout)
{
    switch (inLayout)
    {
    case Layout::kPacked: return "packed";
    case Layout::kPadded: return "padded";
    case Layout::kBottomUp: return "bottom-up";
    case Layout::kField: return "field";
    }
    return "?";
}

/// A world over its own memory, its pixels zeroed. Every byte that is not one of its pixels holds a marker
/// that must survive: a margin before the first and after the last row, the gaps and the other field's rows,
/// and with inFramePixels a frame that wide around the picture, on both sides of each row and above and below.
class PixelWorld
{
public:
    static constexpr uint8_t kMarker = 0xA5;

    PixelWorld(int32_t inWidth, int32_t inHeight, Layout inLayout = Layout::kPacked, int32_t inFramePixels = 0)
    {
        const int64_t pixelSize = int64_t(sizeof(KX_Pixel));
        const int64_t frame = int64_t(inFramePixels) * pixelSize;
        const int64_t pitch = int64_t(inWidth) * pixelSize + 2 * frame + (inLayout == Layout::kPadded ? kGap : 0);
        const int64_t rows = std::max<int64_t>(inLayout == Layout::kField ? 2 * int64_t(inHeight) : inHeight, 0);
        const int64_t frameRows = 2 * int64_t(inFramePixels);
        mMemory.assign(size_t(pitch * (rows + frameRows) + 2 * kMargin), kMarker);
        // The top row is the first in memory, or with a negative stride the last of the picture's rows.
        const int64_t topRow =
            int64_t(inFramePixels) + (inLayout == Layout::kBottomUp ? std::max<int64_t>(rows - 1, 0) : 0);
        mWorld.width = inWidth;
        mWorld.height = inHeight;
        mWorld.data = reinterpret_cast<KX_Pixel*>(mMemory.data() + kMargin + topRow * pitch + frame);
        mWorld.rowbytes = int32_t(inLayout == Layout::kBottomUp ? -pitch
                                  : inLayout == Layout::kField  ? 2 * pitch
                                                                : pitch);
        Fill(KX_Pixel{});
    }
    /// A copy over memory of its own, byte for byte: the model's answer to compare with.
    PixelWorld(const PixelWorld& inOther) : mMemory(inOther.mMemory), mWorld(inOther.mWorld)
    {
        mWorld.data = reinterpret_cast<KX_Pixel*>(
            mMemory.data() + (reinterpret_cast<const uint8_t*>(inOther.mWorld.data) - inOther.mMemory.data()));
    }
    PixelWorld& operator=(const PixelWorld&) = delete;

    KX_LayerDef& World() { return mWorld; }
    const KX_LayerDef& World() const { return mWorld; }
    int32_t Width() const { return mWorld.width; }
    int32_t Height() const { return mWorld.height; }

    KX_Pixel& At(int32_t inX, int32_t inY)
    {
        return reinterpret_cast<KX_Pixel*>(reinterpret_cast<uint8_t*>(mWorld.data) +
                                           ptrdiff_t(inY) * mWorld.rowbytes)[inX];
    }
    const KX_Pixel& At(int32_t inX, int32_t inY) const { return const_cast<PixelWorld*>(this)->At(inX, inY); }

    void Fill(KX_Pixel inPixel)
    {
        for (int32_t y = 0; y < Height(); ++y)
            for (int32_t x = 0; x < Width(); ++x)
                At(x, y) = inPixel;
    }

    /// Random pixels, alpha 0 and 255 often as real pictures have them; with inPremultiplied no colour exceeds
    /// its alpha.
    void Randomise(std::mt19937& ioRandom, bool inPremultiplied = false)
    {
        std::uniform_int_distribution<int> byte(0, 255);
        for (int32_t y = 0; y < Height(); ++y)
            for (int32_t x = 0; x < Width(); ++x)
            {
                KX_Pixel& p = At(x, y);
                const int pick = byte(ioRandom);
                p.alpha = uint8_t(pick < 40 ? 0 : pick > 215 ? 255 : byte(ioRandom));
                std::uniform_int_distribution<int> colour(0, inPremultiplied ? p.alpha : 255);
                p.red = uint8_t(colour(ioRandom));
                p.green = uint8_t(colour(ioRandom));
                p.blue = uint8_t(colour(ioRandom));
            }
    }
    /// The same from a generator of its own, for a world seeded on its own.
    void Randomise(std::mt19937&& inRandom, bool inPremultiplied = false) { Randomise(inRandom, inPremultiplied); }

    /// Whether every byte outside the pixels still holds the marker.
    bool MarkersIntact() const
    {
        std::vector<bool> pixel(mMemory.size(), false);
        for (int32_t y = 0; y < Height(); ++y)
        {
            const size_t offset = size_t(reinterpret_cast<const uint8_t*>(&At(0, y)) - mMemory.data());
            std::fill_n(pixel.begin() + ptrdiff_t(offset), size_t(Width()) * sizeof(KX_Pixel), true);
        }
        for (size_t i = 0; i < mMemory.size(); ++i)
            if (!pixel[i] && mMemory[i] != kMarker)
                return false;
        return true;
    }

    /// Every byte, pixels and markers alike.
    const std::vector<uint8_t>& Bytes() const { return mMemory; }

    /// The pixels row by row, top row first.
    std::vector<KX_Pixel> Pixels() const
    {
        std::vector<KX_Pixel> pixels;
        for (int32_t y = 0; y < Height(); ++y)
            for (int32_t x = 0; x < Width(); ++x)
                pixels.push_back(At(x, y));
        return pixels;
    }

private:
    static constexpr int64_t kGap = 12;    // bytes after each padded row
    static constexpr int64_t kMargin = 64; // bytes before the first and after the last row

    std::vector<uint8_t> mMemory;
    KX_LayerDef mWorld{};
};

/// Runs inCheck once for each vector target this processor has, with the kernels dispatched to it, then goes
/// back to the best.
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

} // namespace TestWorlds
