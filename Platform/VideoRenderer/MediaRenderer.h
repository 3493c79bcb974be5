#pragma once
// The renderer behind render-frame objects: it makes the picture of what a request names from the project
// model and the importer. A request's source may be a sequence or a video track group (every video track,
// composited from track 0 up, or only those up to the request's track index), a track or a track item (its
// clip at the time), a clip, or a media stream or video source (a picture of the media). Times are sequence
// times, except for streams and sources, whose times are media times, and clips, whose times are clip times:
// the in point plus the time since the clip began to play, from which speed and direction give the media time.
//
// Each track item shows its clip's media at media time = the clip's time transform of the sequence time plus
// the item's time offset, so in and out points, speed and reverse hold; clips of nested sequences show that
// sequence. The picture is fitted into the sequence frame as the clip's fitting mode says, cut to the request's
// source rectangle, then scaled to the output rectangle and converted to the first accepted pixel format.
// A request of mode kMediaRenderMode_Program shows the program: each track item's picture goes through the
// effects of its chain, in order, skipping those switched off (IComponentSwitch) and components without a
// filter; the installed analysis function (VideoRenderer.h) first sees each such item, without any lock held.
// Requests of other modes (an effect's fetch of a layer, a preview, a set-up frame) and every request made
// while effects are being rendered on the thread show media only, so an effect that fetches a picture never
// renders itself again.

#include "Platform/VideoRenderer/RenderFrame.h"
#include "Platform/VideoRenderer/SubTreeRender.h"

namespace BE {
struct ITrackItem;
} // namespace BE

namespace ML {

/// The request mode (RenderFrameRequest::mode) that applies the effects of track items.
inline constexpr int32_t kMediaRenderMode_Program = 1;

/// Results of the media renderer besides kRenderFrameResult_Rendered.
enum : int32_t
{
    /// The request names nothing this renderer can draw.
    kMediaRenderResult_UnknownSource = int32_t(0xA00D0011),
    /// Sequences nest deeper than any edit does: a sequence that comes to show itself.
    kMediaRenderResult_NestedTooDeep = int32_t(0xA00D0012),
    /// The output frame could not be made.
    kMediaRenderResult_NoFrame = int32_t(0xA00D0013),
};

/// Renders what inRequest asks for into outFrame: kRenderFrameResult_Rendered, or a negative result of its own
/// or of the importer. [any thread]
int32_t RenderMediaFrame(const RenderFrameRequest& inRequest,
                         zumcore::classref::InterfaceRef<MF::IVideoFrame>& outFrame);

/// The input of an effect on inItem, for a layer checkout of the effect's own layer at another time: the item's
/// picture at a sequence time, in the sequence's frame, converted to the size and format asked for. The item is
/// held weakly, since the effect keeps the reference; once it is gone a render answers
/// kMediaRenderResult_UnknownSource. Effects are not applied, so a checkout through it always ends. [any thread]
zumcore::classref::InterfaceRef<SubTreeRender>
CreateTrackItemInputRender(const zumcore::classref::InterfaceRef<BE::ITrackItem>& inItem);

} // namespace ML
