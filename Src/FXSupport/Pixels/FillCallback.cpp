#include "Src/FXSupport/Pixels/FillCallback.h"

#include "Platform/Frames/EffectWorld.h"
#include "Platform/ImageRenderer/ImageRenderer.h"
#include "Src/FXSupport/Pixels/FXBitmapServices.h"
#include "Src/FXSupport/Suites/HostCall.h"

#include <algorithm>
#include <array>
#include <utility>

namespace ML {

namespace {

// Room for one pixel of any format the renderer knows.
constexpr size_t kLargestPixelBytes = 16;

// The world's pixel format: that of the frame behind it, else the worlds' own 8-bit pixels.
IRPixelFormat FormatOf(const KX_LayerDef& inWorld)
{
    const zummediatypes::PixelFormat format = VF::GetKXWorldVideoFramePixelType(&inWorld);
    return format == zummediatypes::kPixelFormat_Invalid ? kFX40LayerIRFormat
                                                         : IR_ZUMPixelFormatToIRPixelFormat(format);
}

KX_Rect Normalised(const KX_Rect& inRect)
{
    KX_Rect rect = inRect;
    if (rect.right < rect.left)
        std::swap(rect.left, rect.right);
    if (rect.bottom < rect.top)
        std::swap(rect.top, rect.bottom);
    return rect;
}

} // namespace

KX_Err FX40CB_fill(KX_ProgressInfo, const KX_Pixel* inColor, const KX_Rect* inRect, KX_LayerDef* ioWorld)
{
    return HostCall("ML::FX40CB_fill", Required(ioWorld), [&]() -> KX_Err {
        if (!ioWorld->data)
            return KX_Err_BAD_ARGUMENT;
        const KX_Pixel colour = inColor ? *inColor : KX_Pixel{};
        KX_Rect rect = inRect ? Normalised(*inRect) : KX_Rect{0, 0, ioWorld->width, ioWorld->height};
        rect = {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, ioWorld->width),
                std::min(rect.bottom, ioWorld->height)};
        if (rect.right <= rect.left || rect.bottom <= rect.top)
            return KX_Err_NONE;

        // The colour is laid out as one pixel of the world's format first: a deep format reads a whole deep
        // pixel, more than the plug-in's four bytes.
        const IRPixelFormat format = FormatOf(*ioWorld);
        std::array<uint8_t, kLargestPixelBytes> pixel{};
        if (IR_Convert(&colour, 0, kFX40LayerIRFormat, pixel.data(), 0, format, 1, 1,
                       zummediatypes::kRenderQuality_High) != kIRResult_Ok)
            return KX_Err_BAD_ARGUMENT;
        void* corner = IR_ClipBufferToRect(ioWorld->data, ioWorld->rowbytes, format, rect.left, rect.top);
        if (IR_FillWithColor(corner, ioWorld->rowbytes, rect.right - rect.left, rect.bottom - rect.top, format,
                             pixel.data(), format) != kIRResult_Ok)
            return KX_Err_BAD_ARGUMENT;
        return KX_Err_NONE;
    });
}

} // namespace ML
