/*
 * Finds what a layer checkout should show and gets it rendered, or requested during the GPU
 * pre-render. A track request is narrowed step by step from sequence to track, item and clip,
 * while a clip request skips that search; both then meet in one render step, which puts the time
 * on the field grid. Any step that finds nothing to show leaves through the blank-frame path,
 * which also makes the choice between frame and GPU request. No state is kept between calls: all
 * settings come from the render state passed in.
 */
#include "Src/FXSupport/FXTrackRender.h"

#include "Platform/Base/FloatToInt.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/Project/Project.h"
#include "Platform/Project/ProjectUtils.h"
#include "Platform/VideoRenderer/RenderFrame.h"
#include "Src/Effect/FXRenderState.h"

#include <cmath>

namespace ML {

namespace {

using zumcore::classref::UnknownBase;
using zummediatypes::FrameRate;
using zummediatypes::TickTime;

/// Settings of the render-frame object for a layer: the renderer's own vocabulary.
constexpr int32_t kLayerRenderMode = 2;
constexpr int32_t kLayerRenderSubMode = 0;
constexpr int32_t kLayerRenderOption = 1;
constexpr int32_t kLayerRenderCallOption = 1000;

/// A frame's n-th part, through frames per second in double precision, as the renderer computes it.
FrameRate FrameFraction(FrameRate inDuration, int inParts)
{
    // A zero duration would be a division by zero two lines on, so it is handed back as it is.
    if (inDuration == zummediatypes::kFrameRate_Zero)
        return inDuration;
    const double ticks = double(zummediatypes::kTicksPerSecond);
    const double fractionsPerSecond = inParts * ticks / double(inDuration.GetTicksPerFrame());
    // The cast cuts the fraction off: a frame of 1001 ticks in 2 parts gives 500.5 and so 500
    // ticks.
    return FrameRate(static_cast<int64_t>(ticks / fractionsPerSecond));
}

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, where a plain cast would
// cut both toward zero.
int32_t RoundHalfUp(double inValue)
{
    return static_cast<int32_t>(std::floor(inValue + 0.5));
}

} // namespace

void FXTrackRender::RenderTrackItem(FrameRef& outFrame, const Ref<BE::ISequence>& inSequence, const TickTime& inTime,
                                    int32_t inTrackID, bool inWholeClip, const FXRenderState& inState, bool)
{
    // Without a sequence there is no frame rectangle to measure, so the blank takes the render
    // state's own width and height.
    if (!inSequence)
        return CreateLayerFrame(outFrame, inState, nullptr);
    Ref<BE::ITrackGroup> group = inSequence->GetTrackGroup(BE::kMediaType_Video);
    Ref<BE::IVideoSegments> groupSegments(group);
    const FrameRate duration = Ref<BE::IVideoTrackGroup>(group)->GetFrameRate();

    Ref<BE::ITrack> track;
    size_t trackIndex = 0;
    int32_t sourceKind = 0;
    // The track is matched by its ID, but its position is kept as well, because an adjustment
    // layer needs to know which tracks lie below it.
    for (size_t index = 0, count = group->GetTrackCount(); index < count; ++index)
    {
        Ref<BE::ITrack> candidate = group->GetTrack(index);
        if (candidate->GetID() == inTrackID)
        {
            track = std::move(candidate);
            trackIndex = index;
            sourceKind = GetTrackSourceKind(track);
            break;
        }
    }
    // From here on a blank is measured from the track group's frame at the render scale, not from
    // the render state's size.
    if (!track || inTime < TickTime())
        return CreateLayerFrame(outFrame, inState, groupSegments);

    Ref<BE::IClipTrack> clipTrack(track);
    // The model's tracks hold clips only, so no item at the time reaches over another: the item of every kind
    // is the clip item, and the related-item lookups that items over others need do not arise.
    Ref<BE::ITrackItem> item = clipTrack->GetTrackItem(BE::kTrackItemLookup_All, inTime);
    // The conversion gives an empty reference when the item is missing or is no clip item; only
    // then is the lookup repeated for clips alone.
    if (!Ref<BE::IClipTrackItem>(item))
        item = clipTrack->GetTrackItem(BE::kTrackItemLookup_Clips, inTime);
    if (!item)
        return CreateLayerFrame(outFrame, inState, groupSegments);
    // Time is now counted from the item's start. With an item starting at tick 100 and a clip in
    // point of 40, sequence tick 130 becomes 30 here and clip tick 70 once the in point is added
    // below.
    TickTime itemTime = inTime - item->GetStart();
    if (item->GetType() != BE::kTrackItemType_Clip)
        return CreateLayerFrame(outFrame, inState, groupSegments);

    Ref<BE::IVideoSegments> trackSegments(track);
    // These are the defaults for a whole clip and for a clip that is fitted to the frame: the
    // track's rectangle and ratio, with an empty size that makes the render step use the render
    // state's width and height.
    zumcore::geom::RectT<int32_t> sourceRect = trackSegments->GetFrameRect();
    zummediatypes::PixelAspectRatio sourceRatio = trackSegments->GetPixelAspectRatio();
    FXTrackRenderSize size;
    int32_t renderTrackIndex = kRenderFrameNoTrack;
    Ref<BE::IClip> clip = Ref<BE::IClipTrackItem>(item)->GetChildClip()->GetClip();
    Ref<UnknownBase> source(clip);

    bool showsTracksBelow = false;
    if (!inWholeClip)
    {
        BE::IVideoClip& video = *Ref<BE::IVideoClip>(clip);
        if (video.GetFrameFittingMode() == BE::kFrameFitting_None)
        {
            // Shown at its own size: the renderer makes the clip's frame, at the layer's ratio and scale.
            const zumcore::geom::RectT<int32_t> bounds = video.GetFrameBounds();
            const double scale = inState.GetRenderScale();
            // Converts the width from the clip's pixel shape to the layer's, so the picture keeps
            // its proportions. A clip 1440 wide at ratio 1.5 on a layer of ratio 1 becomes 2160,
            // and at a render scale of 0.5 the size below asks for 1080.
            const int32_t width = RoundHalfUp(bounds.Width() * video.GetPixelAspectRatio().ToDouble() /
                                              inState.GetPixelAspectRatio().ToDouble());
            sourceRect = {};
            sourceRatio = {};
            size = {bounds.left, bounds.top, RoundHalfUp(width * scale), RoundHalfUp(bounds.Height() * scale)};
        }
        // Asked only when the clip's own settings count, so an adjustment layer requested as a
        // whole clip is rendered from its clip like any other.
        showsTracksBelow = video.IsAdjustmentLayer();
    }
    if (showsTracksBelow)
    {
        // An adjustment layer stands for the picture beneath it, so the sequence becomes the
        // source and the track index stops one below the item's own track: an item at index 3
        // passes 2.
        source = Ref<UnknownBase>(inSequence);
        renderTrackIndex = static_cast<int32_t>(trackIndex) - 1;
    }
    else
    {
        // Clip time counts from the in point, also for a whole clip: without it the layer would show media
        // from before the clip's in point.
        itemTime += clip->GetInPoint();
    }
    RenderSourceFrame(outFrame, itemTime, source, duration, inState, sourceKind, sourceRect, sourceRatio, size,
                      renderTrackIndex);
}

// The time is already clip time and goes on unchanged, with no in point added. A null clip gets
// source kind 0 rather than failing in the lookup.
void FXTrackRender::RenderSource(FrameRef& outFrame, const TickTime& inTime, const Ref<BE::IClip>& inClip,
                                 const FrameRate& inFrameDuration, const FXRenderState& inState,
                                 const zumcore::geom::RectT<int32_t>& inSourceRect,
                                 const zummediatypes::PixelAspectRatio& inSourcePixelAspectRatio,
                                 const FXTrackRenderSize& inSize, int32_t inTrackIndex)
{
    RenderSourceFrame(outFrame, inTime, Ref<UnknownBase>(inClip), inFrameDuration, inState, GetSourceKind(inClip),
                      inSourceRect, inSourcePixelAspectRatio, inSize, inTrackIndex);
}

void FXTrackRender::RenderSourceFrame(FrameRef& outFrame, const TickTime& inTime, const Ref<UnknownBase>& inSource,
                                      const FrameRate& inFrameDuration, const FXRenderState& inState,
                                      int32_t inSourceKind, const zumcore::geom::RectT<int32_t>& inSourceRect,
                                      const zummediatypes::PixelAspectRatio& inSourcePixelAspectRatio,
                                      const FXTrackRenderSize& inSize, int32_t inTrackIndex)
{
    // A quarter frame on, then onto the half-frame grid, so a time just before a frame boundary still finds its
    // frame; the second field lies half a frame on.
    const FrameRate halfFrame = FrameFraction(inFrameDuration, 2);
    // With a frame of 1000 ticks, tick 990 becomes 1240 and lands on 1000, the start of the frame
    // it nearly reached.
    TickTime time = (inTime + TickTime(FrameFraction(inFrameDuration, 4).GetTicksPerFrame())).AlignToFrame(halfFrame);
    // Only a time on a frame start is moved, so 1000 becomes 1500 for the second field while 1500
    // stays; moving that one too would land it in the next frame. The first field goes back to the
    // frame grid, and any other mode keeps the half-frame time.
    if (inState.GetFieldMode() == kFXFieldMode_SecondField && time.AlignToFrame(inFrameDuration) == time)
        time += TickTime(halfFrame.GetTicksPerFrame());
    else if (inState.GetFieldMode() == kFXFieldMode_FirstField)
        time = time.AlignToFrame(inFrameDuration);

    // One non-zero member is enough to count as a size, so a caller that wants the render state's
    // size must leave all four at zero.
    const bool sized = !inSize.IsEmpty();
    const int32_t width = sized ? inSize.mWidth : inState.GetWidth();
    const int32_t height = sized ? inSize.mHeight : inState.GetHeight();
    if (inState.IsInPreRenderGPU())
    {
        // Nothing is rendered in this phase, so the caller must expect an empty frame here and not
        // take it for a failure.
        outFrame.Reset();
        inState.GetGPUFrameRequestCallback()(inState.GetLayerCheckoutID(), inState.IsInputLayerCheckout(), time,
                                             Ref<BE::IVideoSegments>(inSource), static_cast<uint32_t>(inSourceKind),
                                             inState.GetPixelFormat(), static_cast<uint32_t>(width),
                                             static_cast<uint32_t>(height), inState.GetPixelAspectRatio());
        return;
    }

    Ref<IRenderFrame> render(zumcore::classref::CreateClassInstanceRef(kRenderFrameClassID));
    IRenderFrame& renderFrame = *render;
    renderFrame.SetMode(kLayerRenderMode);
    renderFrame.SetSubMode(kLayerRenderSubMode);
    // The rectangle wants edges, not a size: x 10, y 20, width 300 and height 200 become 10, 20,
    // 310, 220. Without a size of its own the output starts at the origin.
    const zumcore::geom::RectT<int32_t> output =
        sized
            ? zumcore::geom::RectT<int32_t>{inSize.mX, inSize.mY, inSize.mX + inSize.mWidth, inSize.mY + inSize.mHeight}
            : zumcore::geom::RectT<int32_t>{0, 0, width, height};
    renderFrame.SetOutputRect(output, inState.GetPixelAspectRatio());
    renderFrame.SetSourceRect(inSourceRect, inSourcePixelAspectRatio);
    renderFrame.SetQuality(inState.GetQuality());
    renderFrame.SetFieldType(inState.GetFieldType());
    renderFrame.SetOption(kLayerRenderOption);
    renderFrame.SetTrackIndex(inTrackIndex);
    renderFrame.SetColorInfoID(inState.GetColorInfo().GetID());
    const int32_t result =
        renderFrame.Render(time, inFrameDuration, inSource, {inState.GetPixelFormat()}, true, kLayerRenderCallOption,
                           {}, outFrame, nullptr, false, zummediatypes::kPixelFormat_Invalid, {}, {});
    // Any other result is replaced by a blank, and whatever the renderer left in the frame is
    // dropped first. The blank is measured from the source when it offers video segments, and
    // otherwise from the render state.
    if (result != kRenderFrameResult_Rendered)
        CreateLayerFrame(outFrame, inState, Ref<BE::IVideoSegments>(inSource));
}

void FXTrackRender::CreateLayerFrame(FrameRef& outFrame, const FXRenderState& inState,
                                     const Ref<BE::IVideoSegments>& inSegments)
{
    outFrame.Reset();
    const zummediatypes::PixelAspectRatio ratio = inState.GetPixelAspectRatio();
    int32_t width = inState.GetWidth();
    int32_t height = inState.GetHeight();
    if (inSegments)
    {
        const zumcore::geom::RectT<int32_t> frame = inSegments->GetFrameRect();
        const float scale = inState.GetRenderScale();
        // Adding a half before the conversion rounds to the nearest pixel: a height of 1001 at
        // scale 0.5 gives 500.5 and becomes 501.
        height = zumcore::utility::FloatToInt<int32_t>(scale * float(frame.Height()) + 0.5f);
        const auto scaledWidth = zumcore::utility::FloatToInt<int32_t>(scale * float(frame.Width()) + 0.5f);
        // Brings the scaled width into the layer's pixel shape, so the blank covers the same
        // displayed width as the source. A scaled width of 720 at ratio 1.5 on a layer of ratio 1
        // gives 1080; here a fraction is cut off, so 721 gives 1081.
        width = static_cast<int32_t>(inSegments->GetPixelAspectRatio().ToDouble() * scaledWidth / ratio.ToDouble());
    }
    if (inState.IsInPreRenderGPU())
    {
        // A blank is requested as a frame without a source: null segments, kind 0 and time zero,
        // with only format, size and ratio filled in.
        inState.GetGPUFrameRequestCallback()(inState.GetLayerCheckoutID(), false, TickTime(), nullptr, 0,
                                             inState.GetPixelFormat(), static_cast<uint32_t>(width),
                                             static_cast<uint32_t>(height), ratio);
        return;
    }
    // A negative result is a failure, and the frame is then left empty, so even a blank is not
    // guaranteed to the caller.
    if (VF::CreateVideoFrame(outFrame, inState.GetPixelFormat(), width, height, ratio, true, false) < 0)
        outFrame.Reset();
}

int32_t FXTrackRender::GetSourceKind(const Ref<BE::IClip>& inClip)
{
    if (!inClip)
        return 0;
    // A clip of a nested sequence plays no media: it has no importer, and counts as an ordinary source rather
    // than failing the checkout.
    Ref<BE::IMediaContent> content(inClip->GetContent());
    if (!content)
        return 0;
    // The kind belongs to whatever supplies the media, so it is reached through the media's video
    // stream and that stream's source.
    Ref<BE::IMediaStream> stream = content->GetMedia()->GetMediaStream(BE::kMediaType_Video);
    return Ref<BE::IVideoSource>(stream->GetSource())->GetSourceKind();
}

int32_t FXTrackRender::GetTrackSourceKind(const Ref<BE::ITrack>& inTrack)
{
    Ref<BE::IClipTrack> clipTrack(inTrack);
    // The lookup uses time zero whatever time is being rendered, so the kind does not vary with
    // the frame asked for.
    Ref<BE::ITrackItem> item = clipTrack->GetTrackItem(BE::kTrackItemLookup_Clips, TickTime());
    return item ? GetSourceKind(BE::TrackItemUtils::GetClip(item)) : 0;
}

} // namespace ML
