/*
 * Makes and releases video-frame-backed 8-bit worlds for plug-ins, copies chosen channels between
 * a world and a packed handle, paints weighted spots, and reports depth and pixel address. The
 * FX70 make and dispose entries forward to the FX40 ones, so the argument checks and the frame
 * work sit in one place. Extraction and insertion walk pixels and channels in the same order, so a
 * buffer from the first goes back through the second when mask, stride and world size are
 * unchanged. Nothing is remembered between calls except in the worlds and handles themselves.
 */
#include "Src/FXSupport/Pixels/WorldCallbacks.h"

#include "API/Inc/Plugin/EffectPixelSuites.h"
#include "Platform/Base/Errors.h"
#include "Platform/Frames/EffectWorld.h"
#include "Platform/Memory/Memory.h"
#include "Platform/PluginSupport/SDKPixelFormat.h"
#include "Src/FXSupport/Suites/HostCall.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>

namespace ML {

namespace {

constexpr int32_t kChannelMax = 255;
constexpr size_t kChannels = 4;

// The channels of a pixel in plane order, by mask bit.
constexpr std::array<uint32_t, kChannels> kPlaneBits = {kPlaneMask_Alpha, kPlaneMask_Red, kPlaneMask_Green,
                                                        kPlaneMask_Blue};

// Planes and spots count pixels in 16 bits, as plug-ins of this API do.
int32_t As16Bit(int32_t inValue)
{
    // Keeps the low 16 bits and reads them as signed: 65537 becomes 1 and 40000 becomes -25536.
    // Callers must therefore expect a negative size from a large world.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(inValue) & 0xFFFFu));
}

uint8_t* RowOf(const KX_LayerDef& inWorld, int32_t inRow)
{
    // The product is formed in ptrdiff_t, so on a 64-bit platform the offset of a far row is not
    // limited to 32 bits.
    return reinterpret_cast<uint8_t*>(inWorld.data) + static_cast<ptrdiff_t>(inRow) * inWorld.rowbytes;
}

TlHandle AsTl(KX_Handle inHandle)
{
    return reinterpret_cast<TlHandle>(inHandle);
}

// Clears only when the frame offers the clearable interface and reports a negative clear state; a
// frame with a state of 0 or above is left alone, which saves a second pass over its pixels.
void ClearIfUnknown(const KX_LayerDef& inWorld)
{
    const VF::FrameRef frame = VF::GetKXWorldFrameMapping(&inWorld);
    const zumcore::classref::InterfaceRef<MF::IVideoFrameClearable> clearable(frame);
    if (clearable && clearable->GetClearState() < 0)
        clearable->Clear();
}

} // namespace

KX_Err FX40CB_new_world(KX_ProgressInfo inEffectRef, int32_t inWidth, int32_t inHeight, uint32_t inFlags,
                        KX_LayerDef* outWorld)
{
    return HostCall("ML::FX40CB_new_world", Required(inEffectRef, outWorld), [&]() -> KX_Err {
        if (inWidth < 1 || inHeight < 1)
            return KX_Err_BAD_ARGUMENT;
        // The frame and its binding to outWorld come first, because the format and flag written
        // below belong to a world that is already bound.
        if (!VF::NewKX_WorldWithNewVideoFrame(inWidth, inHeight, zummediatypes::kPixelFormat_ARGB_4444_8u,
                                              zummediatypes::PixelAspectRatio(), outWorld))
            return KX_Err_OUT_OF_MEMORY;
        outWorld->pixel_format = static_cast<int32_t>(MF::BEToSDKPixelFormat(zummediatypes::kPixelFormat_ARGB_4444_8u));
        // Added with OR, so flags already in the world after binding survive.
        outWorld->world_flags |= KX_WorldFlag_HOST_MADE;
        if (inFlags != 0)
            ClearIfUnknown(*outWorld);
        return KX_Err_NONE;
    });
}

KX_Err FX40CB_dispose_world(KX_ProgressInfo inEffectRef, KX_LayerDef* ioWorld)
{
    return HostCall("ML::FX40CB_dispose_world", Required(inEffectRef, ioWorld),
                    [&] { VF::DisposeKX_WorldFromVideoFrame(ioWorld); });
}

KX_Err FX70CB_world_NewWorld(KX_ProgressInfo inEffectRef, int32_t inWidth, int32_t inHeight, KX_Boolean inClearPixels,
                             uint32_t, KX_LayerDef* outWorld)
{
    // The outer call requires nothing itself; a missing reference or world is found by the inner
    // function, whose code is passed on.
    return HostCall("ML::FX70CB_world_NewWorld", RequiredArgs(true), [&] {
        return FX40CB_new_world(inEffectRef, inWidth, inHeight, inClearPixels ? KX_NewWorldFlag_CLEAR_PIXELS : 0,
                                outWorld);
    });
}

KX_Err FX70CB_world_DisposeWorld(KX_ProgressInfo inEffectRef, KX_LayerDef* ioWorld)
{
    return HostCall("ML::FX70CB_world_DisposeWorld", RequiredArgs(true),
                    [&] { return FX40CB_dispose_world(inEffectRef, ioWorld); });
}

KX_Err FX70CB_world_GetPixelFormat(const KX_LayerDef*, uint32_t* outFormat)
{
    return HostCall("ML::FX70CB_world_GetPixelFormat", Required(outFormat),
                    [&] { *outFormat = KX_WORLD_PIXEL_FORMAT_8BIT; });
}

int32_t PlaneRowBytes(uint32_t inMask, int32_t inWidth)
{
    // Bits above the four channels are dropped before counting. Each channel gets room for eight
    // pixels more than the width, so the stride always covers the packed row: three channels of 10
    // pixels give 3 * 18 + 3 = 57, rounded down to 56, where 30 bytes are used. An empty mask
    // still gives a stride of 2.
    const int32_t channels = std::popcount(inMask & (kPlaneMask_Limit - 1));
    // Rounded down to even, as plug-ins expect.
    return (channels * (inWidth + 8) + 3) & ~1;
}

KX_Err FX40CB_extract_planes(KX_ProgressInfo, const KX_LayerDef* inWorld, uint32_t inMask, KX_Handle* outPlanes,
                             int32_t* outRowBytes)
{
    return HostCall("ML::FX40CB_extract_planes", Required(inWorld, outPlanes, outRowBytes), [&]() -> KX_Err {
        // A refusal here leaves both outputs as they were; past this check they are reset first,
        // so a failed allocation hands back null and 0.
        if (!inWorld->data || inMask >= kPlaneMask_Limit)
            return KX_Err_BAD_ARGUMENT;
        *outPlanes = nullptr;
        *outRowBytes = 0;
        // A size that turns negative in 16 bits counts as 0, which gives empty loops instead of a
        // huge unsigned size.
        const int32_t width = std::max(As16Bit(inWorld->width), 0);
        const int32_t height = std::max(As16Bit(inWorld->height), 0);
        const int32_t stride = PlaneRowBytes(inMask, width);
        // The handle functions count in 32 bits: a block that would wrap is one the host cannot give.
        const uint64_t bytes = uint64_t{static_cast<uint32_t>(stride)} * static_cast<uint32_t>(height);
        // Reachable even with 16-bit sizes: four channels at 32767 by 32767 have a stride of
        // 131102 and need 4295819234 bytes, just over the 32-bit limit, while three channels at
        // that size still fit.
        if (bytes > std::numeric_limits<uint32_t>::max())
            return KX_Err_OUT_OF_MEMORY;
        // From the successful return on, the handle belongs to the caller. A world of height 0
        // asks for a block of 0 bytes.
        TlHandle handle = TlNewHandle(static_cast<uint32_t>(bytes));
        if (!handle)
            return KX_Err_OUT_OF_MEMORY;
        auto* planes = reinterpret_cast<uint8_t*>(*handle);
        for (int32_t y = 0; y < height; ++y)
        {
            const uint8_t* pixel = RowOf(*inWorld, y);
            uint8_t* out = planes + static_cast<size_t>(y) * static_cast<size_t>(stride);
            // Channels are interleaved per pixel, not stored as separate planes: a mask of 5
            // (alpha and green) writes A0 G0 A1 G1 and so on. Each row starts at a multiple of the
            // stride, so the padding at its end is stepped over.
            for (int32_t x = 0; x < width; ++x, pixel += kChannels)
                for (size_t c = 0; c < kChannels; ++c)
                    if (inMask & kPlaneBits[c])
                        *out++ = pixel[c];
        }
        *outPlanes = reinterpret_cast<KX_Handle>(handle);
        *outRowBytes = stride;
        return KX_Err_NONE;
    });
}

KX_Err FX40CB_insert_planes(KX_ProgressInfo, KX_Handle inPlanes, int32_t inRowBytes, uint32_t inMask,
                            KX_LayerDef* ioWorld)
{
    return HostCall("ML::FX40CB_insert_planes", Required(inPlanes, ioWorld), [&]() -> KX_Err {
        // The mask must be below the limit before its bits are counted, since the count here,
        // unlike that in PlaneRowBytes, does not strip higher bits.
        if (!ioWorld->data || !*inPlanes || inRowBytes <= 0 || inMask >= kPlaneMask_Limit)
            return KX_Err_BAD_ARGUMENT;
        const int32_t width = std::max(As16Bit(ioWorld->width), 0);
        const int32_t height = std::max(As16Bit(ioWorld->height), 0);
        // Held in 64 bits so that the size sums below cannot wrap. The last row needs only its
        // packed bytes, not a full stride: three channels, width 10, height 3 and stride 56 need
        // 56 * 2 + 30 = 142 bytes.
        const int64_t channels = std::popcount(inMask);
        // A stride or a block too small for the world would have the copy read past the plug-in's handle.
        const int64_t needed = height == 0 ? 0 : int64_t{inRowBytes} * (height - 1) + channels * width;
        if (int64_t{inRowBytes} < channels * width || TlGetHandleSize(AsTl(inPlanes)) < needed)
            return KX_Err_BAD_ARGUMENT;
        const auto* planes = static_cast<const uint8_t*>(*inPlanes);
        for (int32_t y = 0; y < height; ++y)
        {
            uint8_t* pixel = RowOf(*ioWorld, y);
            const uint8_t* in = planes + static_cast<size_t>(y) * static_cast<size_t>(inRowBytes);
            // Must visit pixels and channels in the same order as extraction. A channel outside
            // the mask neither consumes an input byte nor changes.
            for (int32_t x = 0; x < width; ++x, pixel += kChannels)
                for (size_t c = 0; c < kChannels; ++c)
                    if (inMask & kPlaneBits[c])
                        pixel[c] = *in++;
        }
        return KX_Err_NONE;
    });
}

KX_Err FX40CB_paint_spot(KX_ProgressInfo, int32_t inX, int32_t inY, uint8_t inFlags, int32_t inSize,
                         const uint32_t* inMask, uint32_t inColor, KX_LayerDef* ioWorld)
{
    return HostCall("ML::FX40CB_paint_spot", Required(inMask, ioWorld), [&]() -> KX_Err {
        // An odd size guarantees a centre pixel. Zero fails the remainder test, while a negative
        // odd size gives -1 there and needs the sign test.
        if (!ioWorld->data || inSize < 0 || inSize % 2 == 0)
            return KX_Err_BAD_ARGUMENT;
        const int32_t radius = inSize / 2;
        const bool line = (inFlags & kPaintSpot_OneDimensional) != 0;
        // The vertical bit counts only together with the one-dimensional one. Size 5 gives radii 2
        // and 2 for a square, 2 and 0 for a row, 0 and 2 for a column.
        const int32_t radiusX = line && (inFlags & kPaintSpot_Vertical) ? 0 : radius;
        const int32_t radiusY = line && !(inFlags & kPaintSpot_Vertical) ? 0 : radius;
        // Also the length of one mask row: a column spot has one weight per row, so its mask is a
        // plain run of inSize entries.
        const int32_t spotWidth = 2 * radiusX + 1;
        const int32_t width = As16Bit(ioWorld->width);
        const int32_t height = As16Bit(ioWorld->height);
        // Unpacked from the low byte up, so that index c means the same channel as pixel[c], alpha
        // first.
        const std::array<int32_t, kChannels> colour = {
            static_cast<int32_t>(inColor & 0xFFu), static_cast<int32_t>((inColor >> 8) & 0xFFu),
            static_cast<int32_t>((inColor >> 16) & 0xFFu), static_cast<int32_t>((inColor >> 24) & 0xFFu)};

        // In 64 bits: a spot centred far outside the world must not wrap back into it.
        const int64_t top = int64_t{inY} - radiusY;
        const int64_t left = int64_t{inX} - radiusX;
        const int64_t firstRow = std::max<int64_t>(top, 0);
        // A height or width that is negative in 16 bits puts the last index below the first, so
        // nothing is drawn without a separate test.
        const int64_t lastRow = std::min<int64_t>(int64_t{inY} + radiusY, height - 1);
        const int64_t firstColumn = std::max<int64_t>(left, 0);
        const int64_t lastColumn = std::min<int64_t>(int64_t{inX} + radiusX, width - 1);
        for (int64_t y = firstRow; y <= lastRow; ++y)
        {
            // The mask stays aligned with the pixels: clipped rows and columns skip their entries.
            const uint32_t* weights = inMask + (y - top) * spotWidth + (firstColumn - left);
            uint8_t* pixel = RowOf(*ioWorld, static_cast<int32_t>(y)) + firstColumn * int64_t{kChannels};
            for (int64_t x = firstColumn; x <= lastColumn; ++x, ++weights, pixel += kChannels)
            {
                // Widened to 64 bits because the mask entries are full 32-bit values and the mix
                // below needs a signed 255 - weight.
                const int64_t weight = *weights;
                for (size_t c = 0; c < kChannels; ++c)
                {
                    // A linear mix, truncated: pixel 100, colour 200 and weight 128 give (12700 +
                    // 25600) / 255 = 150. Weight 0 keeps the pixel and 255 gives the colour
                    // exactly.
                    const int64_t mixed = (pixel[c] * (kChannelMax - weight) + colour[c] * weight) / kChannelMax;
                    // Matters for weights above 255: pixel 100, colour 0 and weight 510 mix to
                    // -100, which becomes 0 instead of wrapping.
                    pixel[c] = static_cast<uint8_t>(std::clamp<int64_t>(mixed, 0, kChannelMax));
                }
            }
        }
        return KX_Err_NONE;
    });
}

KX_Err FX90_CB_GetPixelData8(KX_LayerDef* inWorld, KX_Pixel* inPixels, KX_Pixel** outPixels)
{
    return HostCall("ML::FX90_CB_GetPixelData8", Required(inWorld, outPixels), [&] {
        *outPixels = nullptr;
        // Another depth is not an error: the call succeeds and the output stays null, so callers
        // have to test the pointer as well as the code.
        if (FX90_KXp_WorldDepth(inWorld) == 8)
            *outPixels = inPixels ? inPixels : inWorld->data;
    });
}

KX_Err FX90_CB_GetPixelData16(KX_LayerDef*, void*, void**)
{
    return KX_Err_NOT_IMPLEMENTED;
}

int32_t FX90_KXp_WorldDepth(const KX_LayerDef* inWorld)
{
    // The fallback is an error code returned through the depth value, so a caller must compare
    // with 8, 16 or 32 and not merely test for non-zero.
    return GuardedCall("ML::FX90_KXp_WorldDepth", int32_t{KX_Err_GENERIC}, [&]() -> int32_t {
        ZUM_CONTRACT(inWorld != nullptr);
        // The depth code occupies the bits from the shift upward; the shift discards the flags
        // below it.
        switch (inWorld->world_flags >> KX_WorldFlag_DEPTH_SHIFT)
        {
        case KX_WorldDepth_16: return 16;
        case KX_WorldDepth_32: return 32;
        default: return 8;
        }
    });
}

} // namespace ML
