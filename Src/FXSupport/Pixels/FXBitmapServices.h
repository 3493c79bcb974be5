#pragma once
// Moving pixels between the host's video frames and the 8-bit layers effect plug-ins read and write, and layer
// pixel memory of the module's own. Frames are stored bottom row first, layers present the top row first; the
// copies go through the frames' top-down views, so that the picture keeps its orientation and each field its
// rows both ways. No shared state: any thread, one call per layer and frame at a time.

#include "API/Inc/Plugin/EffectWorld.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/ImageRenderer/ImageRenderer.h"

#include <cstdint>

namespace ML {

class FXRenderState;

/// Field numbers of CopyFX40LayerToVideoFrame.
enum FXLayerField : int32_t
{
    kFXLayerField_First = 0,
    kFXLayerField_Second = 1,
    kFXLayerField_Frame = 2,
};

/// Gives the layer zeroed 8-bit pixels of the size and fills in its geometry and format. 0, or
/// KX_Err_OUT_OF_MEMORY (pixels null) when the memory cannot be had or its size does not fit 32 bits. A null
/// layer or a size below 1 breaks the contract and throws.
int32_t AllocFX40LayerPixels(KX_LayerDef* inLayer, uint32_t inWidth, int32_t inHeight);
/// Releases pixels AllocFX40LayerPixels gave and clears the whole record; a record without pixels is left as it
/// is. A null layer throws.
void FreeFX40LayerPixels(KX_LayerDef* inLayer);
/// Sets the alpha of every pixel, keeping the colours; KX_Err_GENERIC for a layer without pixels. A null layer
/// throws.
int32_t ReplaceFX40LayerAlpha(KX_LayerDef* inLayer, uint8_t inAlpha);

/// The frame into the layer as the render state asks: the whole frame, one field of it for a single-field
/// render, or the whole frame with the other field filled in for an interlaced frame. Copies the rows and
/// columns both have, bottom rows aligned. 0, or KX_Err_OUT_OF_MEMORY when nothing was copied (no layer or
/// pixels, no frame pixels, an invalid or unknown field type in the render state, a failed conversion).
int32_t CopyVideoFrameToFX40Layer(const VF::FrameRef& inFrame, KX_LayerDef* ioLayer,
                                  const FXRenderState& inRenderState);
/// The layer into the whole frame (kFXLayerField_Frame, or any field of a frame that is not interlaced), or the
/// layer's rows of one field into that field of an interlaced frame. 0, or KX_Err_OUT_OF_MEMORY for a missing
/// layer, pixels or frame, or a failed conversion.
int32_t CopyFX40LayerToVideoFrame(const KX_LayerDef* inLayer, const VF::FrameRef& ioFrame, int32_t inField);

/// Converts a block of frame rows in inFrameFormat into the layers' 8-bit format; the image renderer's result.
int32_t ConvertFrameRows(zummediatypes::PixelFormat inFrameFormat, const void* inSource, int32_t inSourceRowBytes,
                         void* outDestination, int32_t inDestinationRowBytes, int32_t inWidth, int32_t inHeight);

/// The image renderer's code of the layers' pixels.
inline constexpr IRPixelFormat kFX40LayerIRFormat = zummediatypes::kPixelFormat_ARGB_4444_8u.GetCode();

} // namespace ML
