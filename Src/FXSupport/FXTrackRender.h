#pragma once
// Renders another track of the effect's sequence, or a clip, into a new frame for a layer checkout. Outside the
// GPU pre-render it renders through a render-frame object; during it, it only registers the request with the
// render state's frame-request callback and hands back no frame. Whatever cannot be rendered (no sequence, no
// such track, no item at the time, a failed render) gives a blank frame of the layer's size.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Base/VideoFormat.h"
#include "Platform/Frames/VideoFrame.h"

#include <cstdint>

namespace BE {
struct ISequence;
struct IClip;
struct ITrack;
struct IVideoSegments;
} // namespace BE

namespace ML {

class FXRenderState;

/// A size in pixels, x, y, width and height; all zero asks for the render state's size.
struct FXTrackRenderSize
{
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;

    bool IsEmpty() const { return mX == 0 && mY == 0 && mWidth == 0 && mHeight == 0; }
};

/// Lives for one checkout, on the stack of the thread that checks out the layer.
class FXTrackRender
{
public:
    using FrameRef = zumcore::classref::InterfaceRef<MF::IVideoFrame>;
    template <class T>
    using Ref = zumcore::classref::InterfaceRef<T>;

    virtual ~FXTrackRender() = default;

    /// The item of the video track inTrackID at sequence time inTime. inWholeClip leaves the clip's own fitting
    /// and in point aside; inRelatedItem is for items that reach over others. [render thread]
    void RenderTrackItem(FrameRef& outFrame, const Ref<BE::ISequence>& inSequence,
                         const zummediatypes::TickTime& inTime, int32_t inTrackID, bool inWholeClip,
                         const FXRenderState& inState, bool inRelatedItem);
    /// A clip at clip time inTime. [render thread]
    void RenderSource(FrameRef& outFrame, const zummediatypes::TickTime& inTime, const Ref<BE::IClip>& inClip,
                      const zummediatypes::FrameRate& inFrameDuration, const FXRenderState& inState,
                      const zumcore::geom::RectT<int32_t>& inSourceRect,
                      const zummediatypes::PixelAspectRatio& inSourcePixelAspectRatio, const FXTrackRenderSize& inSize,
                      int32_t inTrackIndex);
    /// The render step both share: times on the field grid, then the render or the GPU request. [render thread]
    void RenderSourceFrame(FrameRef& outFrame, const zummediatypes::TickTime& inTime,
                           const Ref<zumcore::classref::UnknownBase>& inSource,
                           const zummediatypes::FrameRate& inFrameDuration, const FXRenderState& inState,
                           int32_t inSourceKind, const zumcore::geom::RectT<int32_t>& inSourceRect,
                           const zummediatypes::PixelAspectRatio& inSourcePixelAspectRatio,
                           const FXTrackRenderSize& inSize, int32_t inTrackIndex);
    /// A new blank frame of the layer's size, or of inSegments' frame at the render scale. [render thread]
    void CreateLayerFrame(FrameRef& outFrame, const FXRenderState& inState, const Ref<BE::IVideoSegments>& inSegments);

    /// Which importer made the clip's media; 0 for an empty clip and for one that plays no media. [any thread]
    int32_t GetSourceKind(const Ref<BE::IClip>& inClip);
    /// The same for the clip of the track's item at time 0; 0 when it has none. [any thread]
    int32_t GetTrackSourceKind(const Ref<BE::ITrack>& inTrack);
};

} // namespace ML
