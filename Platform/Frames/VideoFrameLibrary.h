#pragma once
// Making, copying and colouring video frames.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Frames/VideoFrame.h"

#include <cstdint>
#include <memory>

namespace VF {

using FrameRef = zumcore::classref::InterfaceRef<MF::IVideoFrame>;

/// Results of the frame library: 0 or negative.
enum : int32_t
{
    kVFResult_Success = 0,
    kVFResult_InvalidArgument = -1,
    kVFResult_OutOfMemory = -2,
    kVFResult_UnsupportedFormat = -3,
    /// The frame has no pixel memory (a size-only frame).
    kVFResult_NoPixels = -4,
    /// A rectangle reaches outside its frame where only a copy of equal size may be clipped.
    kVFResult_OutOfBounds = -5,
};

/// Copy modes of CopyRect.
enum : int32_t
{
    kCopyMode_UpperField = 0,
    kCopyMode_LowerField = 1,
    kCopyMode_WholeFrame = 3,
};

/// A new progressive frame with zeroed pixels at origin (0, 0), into outFrame. Every new frame is zeroed and
/// owns its pixels, so inClearPixels and inPrivatePixels, the caller's needs, always hold. [any thread]
int32_t CreateVideoFrame(FrameRef& outFrame, zummediatypes::PixelFormat inFormat, int32_t inWidth, int32_t inHeight,
                         zummediatypes::PixelAspectRatio inPixelAspectRatio,
                         const zummediatypes::color::ColorSpace& inColorSpace, bool inClearPixels,
                         bool inPrivatePixels);
int32_t CreateVideoFrame(FrameRef& outFrame, zummediatypes::PixelFormat inFormat, int32_t inWidth, int32_t inHeight,
                         zummediatypes::PixelAspectRatio inPixelAspectRatio, bool inClearPixels, bool inPrivatePixels);

/// A size-only frame: a description without pixel memory, which tells a size. inReserved must be 0.
/// [any thread]
int32_t CreateCustomVideoFrame(FrameRef& outFrame, zummediatypes::PixelFormat inFormat, int32_t inWidth,
                               int32_t inHeight, int32_t inReserved, zummediatypes::PixelAspectRatio inPixelAspectRatio,
                               const zummediatypes::color::ColorSpace& inColorSpace);

/// A zeroed frame on a GPU device, backed by memory, so that it also answers the memory views. The reserved
/// values must be 0 and the memory and template frame empty; anything else is refused. [any thread]
int32_t CreateGPUVideoFrame(FrameRef& outFrame, GPUDevice inDevice, zummediatypes::PixelFormat inFormat,
                            int32_t inWidth, int32_t inHeight, zummediatypes::PixelAspectRatio inPixelAspectRatio,
                            zummediatypes::FieldType inFieldType, const MF::FramePoint& inOrigin,
                            const zummediatypes::color::ColorSpace& inColorSpace, int32_t inReserved0,
                            int32_t inReserved1, int32_t inReserved2, const std::shared_ptr<uint8_t>& inMemory,
                            const FrameRef& inTemplate, bool inReserved3);

/// Copies between frames with pixels, converting the format and scaling to the destination's size. A copy of
/// equal size is exact (see IR_Convert). [any thread]
struct VideoFrameManipulators
{
    /// The whole source into the whole destination.
    static int32_t CopyFrame(const FrameRef& inSource, const FrameRef& inDestination,
                             zummediatypes::RenderQuality inQuality,
                             const zummediatypes::color::ColorManagementSettings& inSettings = {});

    /// A rectangle of the source into one of the destination, of the whole frame or of one field
    /// (kCopyMode_*). Rectangles count rows in stored order, row 0 at the bottom. A copy of equal size is
    /// clipped to both frames; a scaling copy must lie inside them.
    static int32_t CopyRect(const FrameRef& inSource, const MF::FrameRect& inSourceRect, const FrameRef& inDestination,
                            const MF::FrameRect& inDestinationRect, zummediatypes::RenderQuality inQuality,
                            int32_t inCopyMode, const zummediatypes::color::ColorManagementSettings& inSettings = {});

    /// Field inFieldIndex (0 first, 1 second, by the source's field type) of the source into the same rows of
    /// the destination, scaled when the sizes differ.
    static int32_t CopyField(const FrameRef& inSource, const FrameRef& inDestination, int32_t inFieldIndex,
                             zummediatypes::RenderQuality inQuality);
};

/// Copies between GPU frames, which are in memory here. [any thread]
struct GPUFrameManipulators
{
    static int32_t CopyFrameRect(const FrameRef& inSource, const MF::FrameRect& inSourceRect,
                                 const FrameRef& inDestination, const MF::FrameRect& inDestinationRect,
                                 zummediatypes::RenderQuality inQuality);
};

/// One pixel of inFormat from straight colour channels 0 to 1, into outPixel (16 bytes are always enough).
/// [any thread]
int32_t ConvertColorToPixelFormattedData(zummediatypes::PixelFormat inFormat, float inAlpha, float inRed, float inGreen,
                                         float inBlue, void* outPixel);
/// Opaque black and opaque white in inFormat. [any thread]
int32_t GetBlackForPixelFormat(zummediatypes::PixelFormat inFormat, void* outPixel);
int32_t GetWhiteForPixelFormat(zummediatypes::PixelFormat inFormat, void* outPixel);

/// Bytes of one pixel of inFormat, 0 for a format frames cannot hold. [any thread]
int32_t GetBytesPerPixel(zummediatypes::PixelFormat inFormat);

} // namespace VF
