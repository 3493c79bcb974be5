#pragma once
// Reading the video of a media file on disk without a project: its size, pixel aspect ratio and duration, and
// the frame shown at a time. Each call opens the file through the importer on its own and keeps nothing.
// Rectangles are edges (left, top, right, bottom); a frame rectangle from the file starts at (0, 0).

#include "API/Inc/Filter/Export.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Base/VideoFormat.h"
#include "Platform/Base/WideString.h"

#include <cstdint>
#include <vector>

namespace MF {
struct IVideoFrame;
} // namespace MF

namespace ML {

/// The result of a file without a video source.
inline constexpr int32_t kRenderFileResult_NoVideoSource = int32_t(0xA00D0000);

struct FileVideoAttributes
{
    /// The video's frame rectangle; its width and height are the frame size.
    zumcore::geom::RectT<int> bounds;
    zummediatypes::PixelAspectRatio pixelAspectRatio;
    /// Of the media source.
    zummediatypes::TickTime duration;
    /// Whether the media source answers any source flag (MF::ISource::GetSourceFlags).
    bool sourceFlag = false;
};

/// Describes the file's video into outAttributes; kRenderFileResult_NoVideoSource with outAttributes untouched
/// for a file without video, the importer's negative result for a file it cannot open. [any thread]
VANTREL_EXPORT int32_t GetFileVideoAttributes(const zumcore::utility::WideString& inPath,
                                              FileVideoAttributes& outAttributes);

/// The file's frame width and height and pixel aspect ratio; the outputs are set only on success. [any thread]
VANTREL_EXPORT int32_t GetFileVideoBounds(const zumcore::utility::WideString& inPath, int& outWidth, int& outHeight,
                                          zummediatypes::PixelAspectRatio& outPixelAspectRatio);

/// Renders the file's frame at inTime, scaled to inFrameRect's size, in the first format of inPixelFormats (or
/// of those the file's video delivers when it is empty) into outFrame; the renderer's result, or a negative
/// result of the importer. A negative time or a pixel aspect ratio without a positive numerator and denominator
/// breaks the input contract; a file without any video throws the null-pointer exception. [any thread]
VANTREL_EXPORT int32_t RenderFrameFromFileWithPixelFormats(
    const zumcore::utility::WideString& inPath, const zummediatypes::TickTime& inTime,
    const zumcore::geom::RectT<int>& inFrameRect, const zummediatypes::PixelAspectRatio& inPixelAspectRatio,
    const std::vector<zummediatypes::PixelFormat>& inPixelFormats,
    zumcore::classref::InterfaceRef<MF::IVideoFrame>& outFrame);

/// The same in 8-bit BGRA. [any thread]
VANTREL_EXPORT int32_t RenderFrameFromFile(const zumcore::utility::WideString& inPath,
                                           const zummediatypes::TickTime& inTime,
                                           const zumcore::geom::RectT<int>& inFrameRect,
                                           const zummediatypes::PixelAspectRatio& inPixelAspectRatio,
                                           zumcore::classref::InterfaceRef<MF::IVideoFrame>& outFrame);

} // namespace ML
