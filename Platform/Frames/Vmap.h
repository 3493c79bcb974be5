#pragma once
// Vmaps: the legacy plug-ins' pixel buffers over a frame or one of its fields. A Vmap is a memory handle whose
// block is a record that starts with its bounds, left, top, right, bottom. Its rows run from the
// top of the picture down: the pixel address is the top row's and the row distance is negative.

#include "API/Inc/Plugin/LegacySDK.h"
#include "Platform/Frames/VideoFrameLibrary.h"

#include <cstdint>

namespace VF {

/// A Vmap over the whole frame; over an empty frame or one without pixels a Vmap with empty bounds and no
/// pixels. [any thread]
VmapHand NewVmapFromVideoFrame(const FrameRef& inFrame);
/// With inOneField, a Vmap over field inFieldIndex (0 first, 1 second) as inFieldType orders them; without,
/// over the whole frame. [any thread]
VmapHand NewVmapFromVideoFrame(const FrameRef& inFrame, bool inOneField, zummediatypes::FieldType inFieldType,
                               int32_t inFieldIndex);
/// Releases the Vmap, not its frame; null and unknown handles are ignored. [any thread]
void DisposeVmapFromVideoFrame(VmapHand inVmap);
/// The frame behind a Vmap of this library, or empty for any other handle. [any thread]
FrameRef GetVmapHandFrameMapping(VmapHand inVmap);

/// Bounds, row distance and top-left pixel of a Vmap; zeros and null for an unknown handle. [any thread]
void vmapGetBounds(VmapHand inVmap, TlRect* outBounds);
int32_t vmapGetRowbytes(VmapHand inVmap);
void* vmapGetPixels(VmapHand inVmap);
/// Brackets pixel access; an unlock without a lock does nothing. [any thread]
void vmapLockPixels(VmapHand inVmap);
void vmapUnlockPixels(VmapHand inVmap);
/// The lock count, for checks that every lock was undone. [any thread]
int32_t vmapGetLockCount(VmapHand inVmap);
/// Copies (converting and scaling) a rectangle of one Vmap into one of another; rectangles are in Vmap
/// coordinates, top row first, and a null one stands for the bounds. inMode must be 0. [any thread]
int32_t vmapCopy(VmapHand inSource, VmapHand inDestination, const TlRect* inSourceBounds,
                 const TlRect* inDestinationBounds, int32_t inMode);

} // namespace VF
