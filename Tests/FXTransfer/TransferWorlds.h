#pragma once
// Worlds for the transfer tests, laid out the ways plug-ins hand them in, with guard bytes around every row
// that a transfer must never touch.

#include "API/Inc/Plugin/EffectWorld.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace TransferTest {

enum class Layout
{
    kPacked,   // rows follow each other
    kPadded,   // rows with unused bytes after them
    kBottomUp, // negative row stride
    kField     // every other row of a taller buffer
};

inline constexpr uint8_t kGuard = 0xA5;

class World
{
public:
    World(int32_t inWidth, int32_t inHeight, Layout inLayout) : mWidth(inWidth), mHeight(inHeight)
    {
        const int64_t pitch = int64_t(inWidth) * 4 + (inLayout == Layout::kPadded ? 12 : 0);
        const int64_t rows = inLayout == Layout::kField ? 2 * int64_t(inHeight) : inHeight;
        mBytes.assign(size_t(pitch * rows + 2 * kMargin), kGuard);
        uint8_t* first = mBytes.data() + kMargin;
        mWorld.width = inWidth;
        mWorld.height = inHeight;
        if (inLayout == Layout::kBottomUp)
        {
            mWorld.data = reinterpret_cast<KX_Pixel*>(first + pitch * (rows - 1));
            mWorld.rowbytes = int32_t(-pitch);
        }
        else
        {
            mWorld.data = reinterpret_cast<KX_Pixel*>(first);
            mWorld.rowbytes = int32_t(inLayout == Layout::kField ? 2 * pitch : pitch);
        }
    }
    World(const World& inOther)
        : mBytes(inOther.mBytes), mWorld(inOther.mWorld), mWidth(inOther.mWidth), mHeight(inOther.mHeight)
    {
        mWorld.data = reinterpret_cast<KX_Pixel*>(
            mBytes.data() + (reinterpret_cast<const uint8_t*>(inOther.mWorld.data) - inOther.mBytes.data()));
    }
    World& operator=(const World&) = delete;

    KX_LayerDef& Def() { return mWorld; }
    const KX_LayerDef& Def() const { return mWorld; }
    KX_Pixel& At(int32_t inX, int32_t inY)
    {
        return reinterpret_cast<KX_Pixel*>(reinterpret_cast<uint8_t*>(mWorld.data) +
                                           int64_t(inY) * mWorld.rowbytes)[inX];
    }

    template <class Random>
    void Randomise(Random& ioRandom)
    {
        for (int32_t y = 0; y < mHeight; ++y)
            for (int32_t x = 0; x < mWidth; ++x)
                At(x, y) = RandomPixel(ioRandom);
    }

    /// Every byte, pixels and guards alike.
    const std::vector<uint8_t>& Bytes() const { return mBytes; }

    template <class Random>
    static KX_Pixel RandomPixel(Random& ioRandom)
    {
        // Half the values are the edges the formulas treat apart.
        static constexpr uint8_t kEdges[] = {0, 255, 128, 127, 1, 254};
        auto value = [&] {
            const uint32_t r = ioRandom();
            return (r & 1) ? kEdges[(r >> 1) % std::size(kEdges)] : uint8_t(r >> 8);
        };
        return KX_Pixel{value(), value(), value(), value()};
    }

private:
    static constexpr size_t kMargin = 64;
    std::vector<uint8_t> mBytes;
    KX_LayerDef mWorld{};
    int32_t mWidth;
    int32_t mHeight;
};

} // namespace TransferTest
