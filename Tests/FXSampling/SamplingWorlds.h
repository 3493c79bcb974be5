#pragma once
// Worlds for the sampling tests: random pixels inside a guard frame of known bytes, top-down or bottom-up, so
// that a test can tell whether anything outside the world was written.

#include "API/Inc/Plugin/EffectSampling.h"

#include <gtest/gtest.h>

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

namespace SamplingTest {

enum class Layout
{
    TopDown,
    BottomUp, // negative stride
    Padded    // stride wider than the row
};

inline constexpr uint8_t kGuardByte = 0xA5;
inline constexpr int32_t kGuardPixels = 8;

class GuardedWorld
{
public:
    GuardedWorld(int32_t inWidth, int32_t inHeight, Layout inLayout = Layout::TopDown)
        : mStridePixels(inWidth + 2 * kGuardPixels + (inLayout == Layout::Padded ? 5 : 0)),
          mBytes(size_t(mStridePixels) * size_t(inHeight + 2 * kGuardPixels) * sizeof(KX_Pixel), kGuardByte)
    {
        mWorld.width = inWidth;
        mWorld.height = inHeight;
        const int32_t stride = mStridePixels * int32_t(sizeof(KX_Pixel));
        const int32_t firstRow = inLayout == Layout::BottomUp ? kGuardPixels + inHeight - 1 : kGuardPixels;
        mWorld.rowbytes = inLayout == Layout::BottomUp ? -stride : stride;
        mWorld.data = reinterpret_cast<KX_Pixel*>(mBytes.data() + size_t(firstRow) * size_t(stride) +
                                                  kGuardPixels * sizeof(KX_Pixel));
        Fill(KX_Pixel{});
    }
    GuardedWorld(const GuardedWorld&) = delete;
    GuardedWorld& operator=(const GuardedWorld&) = delete;

    KX_LayerDef& World() { return mWorld; }
    const KX_LayerDef& World() const { return mWorld; }
    int32_t Width() const { return mWorld.width; }
    int32_t Height() const { return mWorld.height; }

    KX_Pixel& At(int32_t inX, int32_t inY)
    {
        return reinterpret_cast<KX_Pixel*>(reinterpret_cast<uint8_t*>(mWorld.data) +
                                           int64_t(inY) * mWorld.rowbytes)[inX];
    }
    const KX_Pixel& At(int32_t inX, int32_t inY) const { return const_cast<GuardedWorld*>(this)->At(inX, inY); }

    void Fill(KX_Pixel inPixel)
    {
        for (int32_t y = 0; y < Height(); ++y)
            for (int32_t x = 0; x < Width(); ++x)
                At(x, y) = inPixel;
    }

    /// Random colours; alpha random, with some 0 and 255 among them.
    void Randomise(uint32_t inSeed)
    {
        std::mt19937 random(inSeed);
        for (int32_t y = 0; y < Height(); ++y)
            for (int32_t x = 0; x < Width(); ++x)
            {
                const uint32_t bits = random();
                uint8_t alpha = uint8_t(bits);
                if ((bits >> 28) == 0)
                    alpha = 0;
                else if ((bits >> 28) == 1)
                    alpha = 255;
                At(x, y) = KX_Pixel{alpha, uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
            }
    }

    /// Whether every byte outside the world's rows is still the guard byte.
    bool GuardIntact() const
    {
        std::vector<bool> inside(mBytes.size(), false);
        for (int32_t y = 0; y < Height(); ++y)
        {
            const auto* row = reinterpret_cast<const uint8_t*>(&At(0, y));
            const size_t offset = size_t(row - mBytes.data());
            for (size_t i = 0; i < size_t(Width()) * sizeof(KX_Pixel); ++i)
                inside[offset + i] = true;
        }
        for (size_t i = 0; i < mBytes.size(); ++i)
            if (!inside[i] && mBytes[i] != kGuardByte)
                return false;
        return true;
    }

    std::vector<KX_Pixel> Pixels() const
    {
        std::vector<KX_Pixel> pixels;
        for (int32_t y = 0; y < Height(); ++y)
            for (int32_t x = 0; x < Width(); ++x)
                pixels.push_back(At(x, y));
        return pixels;
    }

private:
    int32_t mStridePixels;
    std::vector<uint8_t> mBytes;
    KX_LayerDef mWorld{};
};

inline constexpr int32_t kOne = 65536;

} // namespace SamplingTest
