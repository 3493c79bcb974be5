#pragma once
// Worlds over plain memory and over frames, for the pixel tests.

#include "API/Inc/Plugin/EffectProtocol.h"
#include "API/Inc/Plugin/EffectWorld.h"
#include "Platform/Frames/EffectWorld.h"
#include "Platform/Frames/TopDownView.h"
#include "Support/PixelWorlds.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace PixelTest {

/// A packed world over its own zeroed pixels, top row first.
class MemoryWorld : public TestWorlds::PixelWorld
{
public:
    MemoryWorld(int32_t inWidth, int32_t inHeight) : PixelWorld(inWidth, inHeight) {}

    /// Each pixel gets a value of its own: red x, green y, blue x + y, alpha 255.
    void FillDistinct()
    {
        for (int32_t y = 0; y < Height(); ++y)
            for (int32_t x = 0; x < Width(); ++x)
                At(x, y) = KX_Pixel{255, uint8_t(x), uint8_t(y), uint8_t(x + y)};
    }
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
