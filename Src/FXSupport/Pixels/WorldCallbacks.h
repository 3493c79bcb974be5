#pragma once
// Scratch worlds for plug-ins, backed by the host's video frames, and the small services on worlds: packed
// channel planes, painting through a weight mask, the pixel address and the depth. Any thread; no locks.

#include "API/Inc/Plugin/EffectWorld.h"
#include "API/Inc/Plugin/PluginBase.h"

#include <cstdint>

namespace ML {

/// Binds outWorld to a new zeroed 8-bit frame with square pixels; with flags set its pixels are certainly clear.
/// KX_Err_BAD_ARGUMENT for a missing reference or world or a size below 1; KX_Err_OUT_OF_MEMORY when no frame
/// can be made.
KX_Err FX40CB_new_world(KX_ProgressInfo inEffectRef, int32_t inWidth, int32_t inHeight, uint32_t inFlags,
                        KX_LayerDef* outWorld);
/// Releases a world that new_world made.
KX_Err FX40CB_dispose_world(KX_ProgressInfo inEffectRef, KX_LayerDef* ioWorld);

// The world suite: new_world and dispose_world; the pixel format is not read, worlds are always 8-bit.
KX_Err FX70CB_world_NewWorld(KX_ProgressInfo inEffectRef, int32_t inWidth, int32_t inHeight, KX_Boolean inClearPixels,
                             uint32_t inPixelFormat, KX_LayerDef* outWorld);
KX_Err FX70CB_world_DisposeWorld(KX_ProgressInfo inEffectRef, KX_LayerDef* ioWorld);
/// KX_WORLD_PIXEL_FORMAT_8BIT for any world.
KX_Err FX70CB_world_GetPixelFormat(const KX_LayerDef* inWorld, uint32_t* outFormat);

/// Bits of a planes mask: which channels a plane buffer holds, in this order within each pixel.
enum : uint32_t
{
    kPlaneMask_Alpha = 1,
    kPlaneMask_Red = 2,
    kPlaneMask_Green = 4,
    kPlaneMask_Blue = 8,
    kPlaneMask_Limit = 16,
};

/// The row stride of a plane buffer of inWidth pixels holding the channels of inMask. [any thread]
int32_t PlaneRowBytes(uint32_t inMask, int32_t inWidth);

/// The channels of inMask of every pixel, packed row by row into a new handle of stride times height bytes.
/// KX_Err_BAD_ARGUMENT for a missing world, pixels or output, or a bad mask; KX_Err_OUT_OF_MEMORY without a
/// handle.
KX_Err FX40CB_extract_planes(KX_ProgressInfo inEffectRef, const KX_LayerDef* inWorld, uint32_t inMask,
                             KX_Handle* outPlanes, int32_t* outRowBytes);
/// The reverse: the handle's bytes back into the channels of inMask; the others keep their values.
/// KX_Err_BAD_ARGUMENT also for a stride or handle too small for the world.
KX_Err FX40CB_insert_planes(KX_ProgressInfo inEffectRef, KX_Handle inPlanes, int32_t inRowBytes, uint32_t inMask,
                            KX_LayerDef* ioWorld);

/// Bits of the flags of paint_spot.
enum : uint8_t
{
    kPaintSpot_OneDimensional = 1,
    kPaintSpot_Vertical = 32,
};

/// Paints inColor (a packed pixel, alpha in the low byte) through a mask of 0..255 weights centred on (x, y): a
/// square of inSize pixels, or one row or one column of them; what lies outside the world is clipped.
/// KX_Err_BAD_ARGUMENT for a missing world, pixels or mask, or a size that is negative or even.
KX_Err FX40CB_paint_spot(KX_ProgressInfo inEffectRef, int32_t inX, int32_t inY, uint8_t inFlags, int32_t inSize,
                         const uint32_t* inMask, uint32_t inColor, KX_LayerDef* ioWorld);

/// For an 8-bit world, inPixels or else its pixels; null for other depths. KX_Err_BAD_ARGUMENT for a missing
/// world or output.
KX_Err FX90_CB_GetPixelData8(KX_LayerDef* inWorld, KX_Pixel* inPixels, KX_Pixel** outPixels);
/// Deep pixels are not handed out this way: KX_Err_NOT_IMPLEMENTED.
KX_Err FX90_CB_GetPixelData16(KX_LayerDef* inWorld, void* inPixels, void** outPixels);
/// Bits per channel of a world by its depth code: 8, 16 or 32; 8 for an unknown code. 512 for a null world.
int32_t FX90_KXp_WorldDepth(const KX_LayerDef* inWorld);

} // namespace ML
