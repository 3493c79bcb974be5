#pragma once
// Worlds of every layout the callbacks meet, random pixels, and a run of a check on each vector target.

#include "API/Inc/Plugin/EffectProtocol.h"
#include "API/Inc/Plugin/EffectWorld.h"
#include "Src/FXSupport/Pixels/LookupTables.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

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

namespace BlitTest {

/// How a world's rows lie in memory.
enum class Layout
{
    kPacked,   // one row after the other
    kPadded,   // a gap after each row
    kBottomUp, // negative stride: the top row last in memory
    kField,    // every other row of a larger buffer: the rows between belong to the other field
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

/// A world over its own memory; the bytes that are not its pixels hold a marker that must survive.
class TestWorld
{
public:
    static constexpr uint8_t kMarker = 0xA5;

    TestWorld(int32_t inWidth, int32_t inHeight, Layout inLayout = Layout::kPacked) : mLayout(inLayout)
    {
        const int32_t row = inWidth * 4;
        const int32_t pitch = inLayout == Layout::kPadded ? row + 12 : inLayout == Layout::kField ? 2 * row : row;
        mMemory.assign(size_t(pitch) * size_t(inHeight > 0 ? inHeight : 0) + 1, kMarker);
        mWorld.width = inWidth;
        mWorld.height = inHeight;
        uint8_t* base = mMemory.data();
        if (inLayout == Layout::kBottomUp)
        {
            mWorld.rowbytes = -pitch;
            mWorld.data = reinterpret_cast<KX_Pixel*>(base + ptrdiff_t(pitch) * (inHeight - 1));
        }
        else
        {
            mWorld.rowbytes = pitch;
            mWorld.data = reinterpret_cast<KX_Pixel*>(base);
        }
        Fill(KX_Pixel{});
    }
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    KX_LayerDef& World() { return mWorld; }
    int32_t Width() const { return mWorld.width; }
    int32_t Height() const { return mWorld.height; }

    KX_Pixel& At(int32_t inX, int32_t inY)
    {
        return reinterpret_cast<KX_Pixel*>(reinterpret_cast<uint8_t*>(mWorld.data) +
                                           ptrdiff_t(inY) * mWorld.rowbytes)[inX];
    }

    void Fill(KX_Pixel inPixel)
    {
        for (int32_t y = 0; y < Height(); ++y)
            for (int32_t x = 0; x < Width(); ++x)
                At(x, y) = inPixel;
    }

    /// Random pixels; with inPremultiplied no colour exceeds its alpha.
    void Randomise(std::mt19937& ioRandom, bool inPremultiplied = false)
    {
        std::uniform_int_distribution<int> byte(0, 255);
        for (int32_t y = 0; y < Height(); ++y)
            for (int32_t x = 0; x < Width(); ++x)
            {
                KX_Pixel& p = At(x, y);
                // Alpha 0 and 255 often, as real pictures have them.
                const int pick = byte(ioRandom);
                p.alpha = uint8_t(pick < 40 ? 0 : pick > 215 ? 255 : byte(ioRandom));
                const int top = inPremultiplied ? p.alpha : 255;
                std::uniform_int_distribution<int> colour(0, top);
                p.red = uint8_t(colour(ioRandom));
                p.green = uint8_t(colour(ioRandom));
                p.blue = uint8_t(colour(ioRandom));
            }
    }

    /// Whether every byte outside the pixels still holds the marker.
    bool MarkersIntact() const
    {
        const int32_t row = mWorld.width * 4;
        const int32_t pitch = mWorld.rowbytes < 0 ? -mWorld.rowbytes : mWorld.rowbytes;
        for (size_t i = 0; i < mMemory.size(); ++i)
        {
            const bool inPixels = i < size_t(pitch) * size_t(mWorld.height) && int32_t(i % size_t(pitch)) < row;
            if (!inPixels && mMemory[i] != kMarker)
                return false;
        }
        return true;
    }

    std::vector<KX_Pixel> Pixels()
    {
        std::vector<KX_Pixel> pixels;
        for (int32_t y = 0; y < Height(); ++y)
            for (int32_t x = 0; x < Width(); ++x)
                pixels.push_back(At(x, y));
        return pixels;
    }

private:
    Layout mLayout;
    std::vector<uint8_t> mMemory;
    KX_LayerDef mWorld{};
};

/// Runs inCheck once for each vector target this processor has, with the kernels dispatched to it.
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

/// The tables the callbacks read, built once for the test program.
class WithTables : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(ML::InitFX40Tables(), 0); }
};

} // namespace BlitTest
