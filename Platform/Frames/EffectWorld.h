#pragma once
// Worlds (the effect API's pixel buffers) over video frames. A world presents its frame, or one field of it, top
// row first with a negative row distance. Its binding to the frame lies in the record's own binding fields, so a
// byte copy of the record reaches the same frame; the layer-parameter bytes (0 to 15, 116 to 119) and the SDK
// pixel-format code are never touched.

#include "API/Inc/Plugin/EffectWorld.h"
#include "Platform/Frames/VideoFrameLibrary.h"

namespace VF {

/// Binds outWorld to a new zeroed frame of the given size and format; false when none can be made. [any thread]
bool NewKX_WorldWithNewVideoFrame(int32_t inWidth, int32_t inHeight, zummediatypes::PixelFormat inFormat,
                                  zummediatypes::PixelAspectRatio inPixelAspectRatio, KX_LayerDef* outWorld);
/// Binds outWorld to inFrame's pixels: the whole frame, or with inOneField field inFieldIndex (0 first, 1 second)
/// as inFieldType orders them; false for a missing frame or one without pixels. [any thread]
bool NewKX_WorldFromExistingVideoFrame(const FrameRef& inFrame, KX_LayerDef* outWorld, bool inOneField,
                                       zummediatypes::FieldType inFieldType, int32_t inFieldIndex);
/// Releases the binding and clears the record's pixels and binding; a copy of a released world, or a world
/// that was never bound, is left as it is. [any thread]
void DisposeKX_WorldFromVideoFrame(KX_LayerDef* ioWorld);

/// The frame behind a CPU or GPU world, or empty. [any thread]
FrameRef GetKXWorldFrameMapping(const KX_LayerDef* inWorld);
/// The pixel format of the frame behind a world; kPixelFormat_Invalid without one. [any thread]
zummediatypes::PixelFormat GetKXWorldVideoFramePixelType(const KX_LayerDef* inWorld);

/// Binds outWorld to a GPU frame: no pixel address, the frame in gpu_frame; kVFResult_Success or negative.
/// [any thread]
int32_t InitEffectWorldGPU(const FrameRef& inFrame, KX_LayerDef* outWorld);
void DispposeEffectWorldGPU(KX_LayerDef* ioWorld);

} // namespace VF
