#pragma once
// Worlds over plain memory and over frames, for the pixel tests.

#include "API/Inc/Plugin/EffectProtocol.h"
#include "API/Inc/Plugin/EffectWorld.h"
#include "Platform/Frames/EffectWorld.h"
#include "Platform/Frames/TopDownView.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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

namespace PixelTest {

/// A world over its own zeroed pixels, top row first.
class MemoryWorld
{
public:
    MemoryWorld(int32_t inWidth, int32_t inHeight) : mPixels(size_t(inWidth) * size_t(inHeight))
    {
        mWorld.data = mPixels.data();
        mWorld.rowbytes = inWidth * int32_t(sizeof(KX_Pixel));
        mWorld.width = inWidth;
        mWorld.height = inHeight;
    }
    MemoryWorld(const MemoryWorld&) = delete;
    MemoryWorld& operator=(const MemoryWorld&) = delete;

    KX_LayerDef& World() { return mWorld; }
    KX_Pixel& At(int32_t inX, int32_t inY) { return mPixels[size_t(inY) * size_t(mWorld.width) + size_t(inX)]; }

    /// Each pixel gets a value of its own: red x, green y, blue x + y, alpha 255.
    void FillDistinct()
    {
        for (int32_t y = 0; y < mWorld.height; ++y)
            for (int32_t x = 0; x < mWorld.width; ++x)
                At(x, y) = KX_Pixel{255, uint8_t(x), uint8_t(y), uint8_t(x + y)};
    }

private:
    std::vector<KX_Pixel> mPixels;
    KX_LayerDef mWorld{};
};

/// A new frame with the field type, zeroed.
inline VF::FrameRef MakeFrame(int32_t inWidth, int32_t inHeight, zummediatypes::FieldType inFieldType,
                              zummediatypes::PixelFormat inFormat = zummediatypes::kPixelFormat_ARGB_4444_8u)
{
    VF::FrameRef frame;
    EXPECT_EQ(VF::CreateVideoFrame(frame, inFormat, inWidth, inHeight, zummediatypes::PixelAspectRatio(), true, true),
              VF::kVFResult_Success);
    if (frame)
        frame->SetFieldType(inFieldType);
    return frame;
}

/// The first byte of picture row inRow (0 at the top) of an 8-bit frame.
inline uint8_t* PictureRow(const VF::FrameRef& inFrame, int32_t inRow)
{
    const VF::TopDownView view = VF::ViewTopDown(inFrame, false, inFrame->GetFieldType(), 0);
    return view.pixels + ptrdiff_t(inRow) * view.rowBytes;
}

} // namespace PixelTest
