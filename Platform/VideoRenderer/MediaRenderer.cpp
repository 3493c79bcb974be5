/*
 * Renders one frame of whatever a request names: a sequence, track group, track, track item, clip,
 * media stream or source. RenderPicture chooses the route. For sequences, RenderTracks takes the
 * item on each track, fits its picture to the canvas, runs its effects and composites upwards from
 * track 0. RenderMediaFrame then cuts, scales and converts the picture. Two thread-local values
 * control re-entry, since sequences nest and effects may fetch pictures while they render: the
 * nesting depth and a flag that effects are running.
 */
#include "Platform/VideoRenderer/MediaRenderer.h"

#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/Importer/Importer.h"
#include "Platform/Project/FilterRenderParameters.h"
#include "Platform/Project/Project.h"
#include "Platform/Project/ProjectEditing.h"
#include "Platform/Project/ProjectUtils.h"
#include "Platform/Project/VideoFilter.h"
#include "Platform/VideoRenderer/VideoRenderer.h"

#include <algorithm>
#include <cmath>

namespace ML {

namespace {

using zumcore::classref::InterfaceRef;
using zummediatypes::PixelAspectRatio;
using zummediatypes::PixelFormat;
using zummediatypes::TickTime;
using Rect = zumcore::geom::RectT<int32_t>;

/// Pictures are made and composited in this format and converted once at the end.
constexpr PixelFormat kWorkFormat = zummediatypes::kPixelFormat_BGRA_4444_8u;
// Blue, green, red and alpha at one byte each, so alpha is byte 3 of a pixel.
constexpr int32_t kBytesPerWorkPixel = 4;
constexpr uint32_t kOpaque = 255;
/// Edits nest a few sequences deep; beyond this a sequence has come to show itself.
constexpr int kMaxNesting = 16;

// Kept per thread because it measures the recursion on one call stack; renders on other threads
// must not add to it.
thread_local int tNesting = 0;
thread_local bool tRenderingEffects = false;

/// Marks the thread as rendering effects while it lives: pictures an effect fetches meanwhile show media only.
class EffectsScope
{
public:
    // Remembers the earlier value instead of assuming false, so an inner scope that ends does not
    // clear the flag for the outer one still running.
    EffectsScope() : mOuter(std::exchange(tRenderingEffects, true)) {}
    ~EffectsScope() { tRenderingEffects = mOuter; }
    EffectsScope(const EffectsScope&) = delete;
    EffectsScope& operator=(const EffectsScope&) = delete;

private:
    const bool mOuter;
};

/// Counts one level of sequences inside sequences on this thread while it lives.
class NestingScope
{
public:
    NestingScope() { ++tNesting; }
    ~NestingScope() { --tNesting; }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;
    // The scope has already counted itself: the outermost sequence is level 1, level 16 still
    // renders and level 17 is refused.
    bool IsTooDeep() const { return tNesting > kMaxNesting; }
};

/// The frame a sequence's pictures are placed in.
struct Canvas
{
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    PixelAspectRatio mPixelAspectRatio;
};

// Taken from each sequence itself, so a nested sequence is rendered at its own size and only then
// fitted into the outer one.
Canvas CanvasOf(const BE::Ref<BE::ISequence>& inSequence)
{
    const Rect frame = inSequence->GetFrameRect();
    return {frame.Width(), frame.Height(), inSequence->GetPixelAspectRatio()};
}

// Also the ground that Place copies onto: what the picture leaves uncovered stays as it is created
// here. Any failure to create the frame becomes kMediaRenderResult_NoFrame.
int32_t BlankFrame(const Canvas& inCanvas, VF::FrameRef& outFrame)
{
    if (VF::CreateVideoFrame(outFrame, kWorkFormat, inCanvas.mWidth, inCanvas.mHeight, inCanvas.mPixelAspectRatio, true,
                             true) < 0)
        return kMediaRenderResult_NoFrame;
    return kRenderFrameResult_Rendered;
}

int32_t RenderSource(const BE::Ref<MF::ISource>& inSource, TickTime inTime, VF::FrameRef& outFrame)
{
    // The conversion asks whether the source can deliver video frames; one that cannot leaves the
    // reference empty.
    InterfaceRef<IVideoFrameSource> frames(inSource);
    if (!frames)
        return kMediaRenderResult_UnknownSource;
    const int32_t result = frames->GetFrame(inTime, kWorkFormat, outFrame);
    // Error codes pass through unchanged, while every other result becomes plain success.
    return result < 0 ? result : kRenderFrameResult_Rendered;
}

// Declared ahead because the calls form a ring: RenderTracks calls RenderItem, that calls
// RenderContent, and a nested sequence leads back to RenderTracks.
int32_t RenderTracks(const BE::Ref<BE::ISequence>& inSequence, TickTime inTime, int32_t inLastTrack, bool inEffects,
                     VF::FrameRef& outFrame);

/// What a clip plays, at a media time.
int32_t RenderContent(const BE::Ref<BE::IContent>& inContent, TickTime inTime, VF::FrameRef& outFrame)
{
    if (BE::Ref<BE::IMediaContent> media{inContent})
    {
        BE::Ref<BE::IMediaStream> stream = media->GetMedia()->GetMediaStream(BE::kMediaType_Video);
        return stream ? RenderSource(stream->GetSource(), inTime, outFrame) : kMediaRenderResult_UnknownSource;
    }
    if (BE::Ref<BE::ISequenceContent> nested{inContent})
    {
        // A nested sequence shows all its tracks, without the effects of its own items. Effects on
        // the outer item still work on the finished picture.
        if (BE::Ref<BE::ISequence> sequence = nested->GetSequence())
            return RenderTracks(sequence, inTime, kRenderFrameNoTrack, false, outFrame);
    }
    return kMediaRenderResult_UnknownSource;
}

/// A clip's time counts from its in point at the pace of the timeline; its media plays at its speed and in
/// its direction from there.
TickTime MediaTimeOfClipTime(const BE::IClip& inClip, TickTime inTime)
{
    const TickTime in = inClip.GetInPoint();
    // Only the distance from the in point is scaled, so the clip starts at the same media time at
    // any speed. With in point 100, speed 2 and time 110, played is 20 and the media time 120.
    const TickTime played(std::llround(double((inTime - in).GetTicks()) * inClip.GetSpeed()));
    // The out point is the first tick no longer played, so reversed playback starts one tick
    // before it. With in point 100, out point 200 and played 20, the result is 179.
    return inClip.IsReversed() ? inClip.GetOutPoint() - TickTime(1) - played : in + played;
}

/// The rectangle, from the top, that a picture of inWidth x inHeight covers in the canvas when fitted.
Rect FittedRect(int32_t inWidth, int32_t inHeight, const Canvas& inCanvas, BE::FrameFitting inFitting)
{
    // kFrameFitting_None keeps these factors and so the picture's own size. The picture's width
    // and height must be above zero, as they are divisors below.
    double scaleX = 1.0, scaleY = 1.0;
    const double fitX = double(inCanvas.mWidth) / inWidth, fitY = double(inCanvas.mHeight) / inHeight;
    switch (inFitting)
    {
    case BE::kFrameFitting_None: break;
    // The smaller factor keeps the whole picture visible. A 1000 x 1000 picture in a 1920 x 1080
    // canvas has factors 1.92 and 1.08, so it becomes 1080 x 1080 with left at 420.
    case BE::kFrameFitting_Fit: scaleX = scaleY = std::min(fitX, fitY); break;
    // The larger factor leaves no gap but lets the picture stick out: the same square becomes 1920
    // x 1920, with top at -420 and bottom at 1500.
    case BE::kFrameFitting_Fill: scaleX = scaleY = std::max(fitX, fitY); break;
    case BE::kFrameFitting_Stretch:
        scaleX = fitX;
        scaleY = fitY;
        break;
    }
    const auto width = static_cast<int32_t>(std::lround(inWidth * scaleX));
    const auto height = static_cast<int32_t>(std::lround(inHeight * scaleY));
    // Centres the picture, with negative offsets when it is larger than the canvas. Division drops
    // the half pixel: 1081 columns in 1920 leave 839, of which 419 lie left and 420 right.
    const int32_t left = (inCanvas.mWidth - width) / 2, top = (inCanvas.mHeight - height) / 2;
    return {left, top, left + width, top + height};
}

/// A rectangle counted from the top, in the stored row order of a frame inHeight rows high.
Rect Stored(const Rect& inFromTop, int32_t inHeight)
{
    // Rows are stored from the bottom up, so top and bottom swap roles: in a frame of 1080 rows,
    // rows 0 to 100 from the top become 980 to 1080. Applying it twice gives the first rectangle
    // back.
    return {inFromTop.left, inHeight - inFromTop.bottom, inFromTop.right, inHeight - inFromTop.top};
}

/// Puts a picture into the canvas as the fitting says; a picture that already fills it is used as it is.
int32_t Place(VF::FrameRef inPicture, const Canvas& inCanvas, BE::FrameFitting inFitting, VF::FrameRef& outFrame)
{
    const Rect bounds = inPicture->GetBounds();
    const Rect fitted = FittedRect(bounds.Width(), bounds.Height(), inCanvas, inFitting);
    // Both comparisons are needed: the first says that the canvas is covered exactly, the second
    // that no scaling was involved.
    if (fitted == Rect{0, 0, inCanvas.mWidth, inCanvas.mHeight} && fitted == bounds)
    {
        outFrame = std::move(inPicture);
        return kRenderFrameResult_Rendered;
    }
    const int32_t blank = BlankFrame(inCanvas, outFrame);
    if (blank < 0)
        return blank;
    // Only the part inside the canvas is copied, from the matching part of the picture.
    const Rect visible{std::max(fitted.left, 0), std::max(fitted.top, 0), std::min(fitted.right, inCanvas.mWidth),
                       std::min(fitted.bottom, inCanvas.mHeight)};
    // Rounding can leave a thin picture with no rows: 10000 x 1 fitted into 100 x 100 gets height
    // 0. Returning the blank canvas here also keeps the divisions below from dividing by zero.
    if (visible.IsEmpty())
        return kRenderFrameResult_Rendered;
    // Picture pixels per canvas pixel, the way back from the fitting. For the 1000 x 1000 picture
    // that fills 1920 x 1080, the factor is about 0.52, and canvas rows 0 to 1080 come from
    // picture rows 219 to 781.
    const double scaleX = double(bounds.Width()) / fitted.Width(), scaleY = double(bounds.Height()) / fitted.Height();
    const Rect from{static_cast<int32_t>(std::lround((visible.left - fitted.left) * scaleX)),
                    static_cast<int32_t>(std::lround((visible.top - fitted.top) * scaleY)),
                    static_cast<int32_t>(std::lround((visible.right - fitted.left) * scaleX)),
                    static_cast<int32_t>(std::lround((visible.bottom - fitted.top) * scaleY))};
    // Each rectangle is turned into stored order with the height of its own frame, since picture
    // and canvas can differ in height.
    const int32_t copied = VF::VideoFrameManipulators::CopyRect(
        inPicture, Stored(from, bounds.Height()), outFrame, Stored(visible, inCanvas.mHeight),
        zummediatypes::kRenderQuality_High, VF::kCopyMode_WholeFrame);
    return copied < 0 ? copied : kRenderFrameResult_Rendered;
}

/// One effect of a chain, with the parameters it renders with.
struct ChainedFilter
{
    BE::Ref<BE::IVideoFilter> mFilter;
    BE::ComponentParamVector mParams;
};

/// The effects of the item's chain that render: those with a filter, in chain order; outHasFilters tells
/// whether any component has a filter at all, switched off or not.
std::vector<ChainedFilter> GatherFilters(const BE::Ref<BE::ITrackItem>& inItem, bool& outHasFilters)
{
    std::vector<ChainedFilter> filters;
    outHasFilters = false;
    BE::Ref<BE::IComponentChain> chain = BE::TrackItemUtils::GetComponentChain(inItem);
    for (size_t index = 0, count = chain ? chain->GetComponentCount() : 0; index < count; ++index)
    {
        BE::Ref<BE::IComponent> component = chain->GetComponent(index);
        BE::Ref<BE::IVideoFilter> filter = component ? component->GetVideoFilter() : nullptr;
        if (!filter)
            continue;
        // Set before the switch is looked at, so that an item whose effects are all switched off
        // still reaches the analysis call in ApplyEffects.
        outHasFilters = true;
        // A component that has no switch counts as switched on.
        if (BE::Ref<BE::IComponentSwitch> switched{component}; switched && switched->IsSwitchedOff())
            continue;
        // Collects the parameters by index, so a filter finds parameter n of its component at
        // position n.
        ChainedFilter chained{std::move(filter), {}};
        for (size_t param = 0, params = component->GetParamCount(); param < params; ++param)
            chained.mParams.push_back(component->GetParam(param));
        filters.push_back(std::move(chained));
    }
    return filters;
}

/// Takes the item's picture through its effects. No project lock is held here: effects take it themselves
/// where they need it.
int32_t ApplyEffects(const BE::Ref<BE::ITrackItem>& inItem, TickTime inTime, const Canvas& inCanvas,
                     VF::FrameRef& ioFrame)
{
    bool hasFilters = false;
    const std::vector<ChainedFilter> filters = GatherFilters(inItem, hasFilters);
    if (!hasFilters)
        return kRenderFrameResult_Rendered;
    // Runs before any effect renders, and also when every effect of the item is switched off.
    if (const FilterAnalysisFxn analysis = GetFilterAnalysisFxn())
        analysis(inItem);
    if (filters.empty())
        return kRenderFrameResult_Rendered;
    BE::Ref<BE::ISequence> sequence = inItem->GetSequence();
    const zummediatypes::FrameRate frameRate = sequence ? sequence->GetFrameRate() : zummediatypes::FrameRate();
    // Without a usable frame rate a frame counts as one tick, which avoids a division by zero;
    // position and duration are then in ticks.
    const int64_t frameTicks = frameRate.GetTicksPerFrame() > 0 ? frameRate.GetTicksPerFrame() : 1;
    // Whole frames since the item's start: at 1000 ticks a frame, an item starting at 5000 and
    // asked for at 7500 is at position 2.
    const int64_t position = (inTime - inItem->GetStart()).GetTicks() / frameTicks;
    const int64_t duration = inItem->GetDuration().GetTicks() / frameTicks;
    BE::FilterRenderParameters parameters;
    parameters.SetWidth(inCanvas.mWidth);
    parameters.SetHeight(inCanvas.mHeight);
    parameters.SetPixelAspectRatio(inCanvas.mPixelAspectRatio);
    if (sequence)
        parameters.SetFieldType(sequence->GetFieldType());
    // Lets an effect fetch this item's picture at other times; one object serves the whole chain.
    const InterfaceRef<zumcore::classref::UnknownBase> input(CreateTrackItemInputRender(inItem));
    // Must be alive during the filter calls. A picture fetched through input comes back to
    // RenderItem on this thread, and without the flag it would run the same effects again, which
    // could fetch again without end.
    EffectsScope scope;
    for (const ChainedFilter& chained : filters)
    {
        VF::FrameRef output;
        const int32_t result = chained.mFilter->RenderFilter(inTime, inTime, frameRate, position, duration, ioFrame, {},
                                                             input, {}, parameters, chained.mParams, output);
        if (!BE::IsFilterSuccess(result))
            return result;
        // An effect may succeed without delivering a frame; the picture then goes unchanged to the
        // next effect.
        if (output)
            ioFrame = std::move(output);
    }
    return kRenderFrameResult_Rendered;
}

/// One track item's picture at a sequence time, placed in the canvas, through its effects when inEffects.
int32_t RenderItem(const BE::Ref<BE::ITrackItem>& inItem, TickTime inTime, const Canvas& inCanvas, bool inEffects,
                   VF::FrameRef& outFrame)
{
    BE::Ref<BE::IClip> clip = BE::TrackItemUtils::GetClip(inItem);
    if (!clip)
        return kMediaRenderResult_UnknownSource;
    // The clip's transform turns the sequence time into media time first, and the item's offset is
    // added afterwards, so the transform does not scale the offset.
    const TickTime mediaTime = clip->GetTimeTransform()->Forward(inTime) + inItem->GetTimeOffset();
    VF::FrameRef picture;
    const int32_t result = RenderContent(clip->GetContent(), mediaTime, picture);
    if (result < 0)
        return result;
    // A clip that is not a video clip has no fitting mode and keeps its picture's own size.
    BE::Ref<BE::IVideoClip> video(clip);
    const int32_t placed =
        Place(std::move(picture), inCanvas, video ? video->GetFrameFittingMode() : BE::kFrameFitting_None, outFrame);
    // While effects render on this thread, inEffects is overruled and the placed picture is
    // returned as it is.
    if (placed < 0 || !inEffects || tRenderingEffects)
        return placed;
    return ApplyEffects(inItem, inTime, inCanvas, outFrame);
}

/// Lays inTop over ioBottom, both canvas-sized in the work format with straight alpha.
void Composite(const VF::FrameRef& inTop, const VF::FrameRef& ioBottom)
{
    InterfaceRef<VF::IVideoFrameMemoryAccess> topMemory(inTop), bottomMemory(ioBottom);
    InterfaceRef<VF::IVideoFrame2DPixelMemoryAccess> topRows(inTop), bottomRows(ioBottom);
    const Rect bounds = ioBottom->GetBounds();
    // Both frames store their rows in the same order, so row n lies over row n without any
    // flipping. The bounds come from the bottom frame alone, and the top one must be no smaller.
    for (int32_t row = 0; row < bounds.Height(); ++row)
    {
        const uint8_t* top = topMemory->GetPixels() + static_cast<ptrdiff_t>(row) * topRows->GetRowBytes();
        uint8_t* bottom = bottomMemory->GetPixels() + static_cast<ptrdiff_t>(row) * bottomRows->GetRowBytes();
        for (int32_t column = 0; column < bounds.Width();
             ++column, top += kBytesPerWorkPixel, bottom += kBytesPerWorkPixel)
        {
            const uint32_t alpha = top[3];
            // The two ends need no arithmetic: an opaque pixel replaces the lower one with its
            // alpha, and a fully transparent one leaves it untouched.
            if (alpha == kOpaque)
                std::copy(top, top + kBytesPerWorkPixel, bottom);
            if (alpha == 0 || alpha == kOpaque)
                continue;
            // Alphas are multiplied, not divided by 255, until the end, so nothing is rounded on
            // the way. The lower pixel counts by its own alpha times what the upper one lets
            // through.
            const uint32_t below = bottom[3] * (kOpaque - alpha);
            const uint32_t total = alpha * kOpaque + below;
            // Straight alpha needs the weighted mean divided by the total weight, which is above
            // zero because alpha is. With 200 at alpha 128 over an opaque 100, the weights are
            // 32640 and 32385, the total is 65025 and the result 150. The sums stay far below the
            // limit of 32 bits.
            for (int channel = 0; channel < 3; ++channel)
                bottom[channel] = static_cast<uint8_t>(
                    (top[channel] * alpha * kOpaque + bottom[channel] * below + total / 2) / total);
            // Brings the total back to 0 to 255 with rounding: alpha 128 over alpha 128 gives
            // 48896 and so 192.
            bottom[3] = static_cast<uint8_t>((total + kOpaque / 2) / kOpaque);
        }
    }
}

/// The video tracks of a sequence from track 0 up to inLastTrack (all for kRenderFrameNoTrack), composited.
int32_t RenderTracks(const BE::Ref<BE::ISequence>& inSequence, TickTime inTime, int32_t inLastTrack, bool inEffects,
                     VF::FrameRef& outFrame)
{
    // Counted before anything is fetched, so a sequence that contains itself ends with an error
    // instead of exhausting the stack.
    NestingScope nesting;
    if (nesting.IsTooDeep())
        return kMediaRenderResult_NestedTooDeep;
    const Canvas canvas = CanvasOf(inSequence);
    BE::Ref<BE::ITrackGroup> group = inSequence->GetTrackGroup(BE::kMediaType_Video);
    size_t count = group ? group->GetTrackCount() : 0;
    // The last track is included: 2 renders tracks 0 to 2. A negative index other than
    // kRenderFrameNoTrack renders no track and gives a blank frame, and one past the end renders
    // all.
    if (inLastTrack != kRenderFrameNoTrack)
        count = std::min(count, static_cast<size_t>(std::max(inLastTrack + 1, 0)));
    VF::FrameRef result;
    for (size_t index = 0; index < count; ++index)
    {
        BE::Ref<BE::ITrack> track = group->GetTrack(index);
        BE::Ref<BE::ITrackItem> item = track ? track->GetTrackItemAt(inTime) : nullptr;
        // A gap on a track lets the tracks below show through.
        if (!item)
            continue;
        VF::FrameRef layer;
        const int32_t rendered = RenderItem(item, inTime, canvas, inEffects, layer);
        // One item that fails makes the whole frame fail; there is no picture with the layer left
        // out.
        if (rendered < 0)
            return rendered;
        // The lowest layer is taken over as the ground without blending, so a sequence with one
        // item at this time needs no compositing.
        if (result)
            Composite(layer, result);
        else
            result = std::move(layer);
    }
    if (!result)
        return BlankFrame(canvas, outFrame);
    outFrame = std::move(result);
    return kRenderFrameResult_Rendered;
}

/// The picture a request's source shows, before it is cut, scaled and converted.
int32_t RenderPicture(const RenderFrameRequest& inRequest, VF::FrameRef& outFrame)
{
    const auto& source = inRequest.source;
    // Effects are rendered in program mode only; in any other mode the same request shows the
    // placed media.
    const bool effects = inRequest.mode == kMediaRenderMode_Program;
    // The source is asked for one interface after another, and the first it answers to decides the
    // route.
    if (BE::Ref<BE::ISequence> sequence{source})
        return RenderTracks(sequence, inRequest.time, inRequest.trackIndex, effects, outFrame);
    if (BE::Ref<BE::ITrackGroup> group{source})
    {
        BE::Ref<BE::ISequence> sequence = group->GetSequence();
        return sequence ? RenderTracks(sequence, inRequest.time, inRequest.trackIndex, effects, outFrame)
                        : kMediaRenderResult_UnknownSource;
    }
    // A track renders alone, without those below it, and trackIndex plays no part. A gap gives a
    // blank frame of the sequence's size.
    if (BE::Ref<BE::ITrack> track{source})
    {
        BE::Ref<BE::ITrackGroup> owner = track->GetTrackGroup();
        BE::Ref<BE::ISequence> sequence = owner ? owner->GetSequence() : nullptr;
        if (!sequence)
            return kMediaRenderResult_UnknownSource;
        BE::Ref<BE::ITrackItem> item = track->GetTrackItemAt(inRequest.time);
        return item ? RenderItem(item, inRequest.time, CanvasOf(sequence), effects, outFrame)
                    : BlankFrame(CanvasOf(sequence), outFrame);
    }
    // The time is sequence time, and it is not checked here against the item's start and end.
    if (BE::Ref<BE::ITrackItem> item{source})
    {
        BE::Ref<BE::ISequence> sequence = item->GetSequence();
        return sequence ? RenderItem(item, inRequest.time, CanvasOf(sequence), effects, outFrame)
                        : kMediaRenderResult_UnknownSource;
    }
    // A clip stands outside any sequence: its picture keeps the media's size, and neither fitting
    // nor effects apply.
    if (BE::Ref<BE::IClip> clip{source})
        return RenderContent(clip->GetContent(), MediaTimeOfClipTime(*clip, inRequest.time), outFrame);
    if (BE::Ref<BE::IMediaStream> stream{source})
        return RenderSource(stream->GetSource(), inRequest.time, outFrame);
    if (BE::Ref<MF::ISource> video{source})
        return RenderSource(video, inRequest.time, outFrame);
    return kMediaRenderResult_UnknownSource;
}

PixelFormat OutputFormat(const std::vector<PixelFormat>& inFormats)
{
    // Takes the first format in the caller's order that has a positive size per pixel. An empty
    // list, or one without such a format, gives the work format.
    for (PixelFormat format : inFormats)
        if (VF::GetBytesPerPixel(format) > 0)
            return format;
    return kWorkFormat;
}

} // namespace

int32_t RenderMediaFrame(const RenderFrameRequest& inRequest, InterfaceRef<MF::IVideoFrame>& outFrame)
{
    // Emptied first, so a caller that gets an error does not find an earlier frame here.
    outFrame.Reset();
    VF::FrameRef picture;
    int32_t result = RenderPicture(inRequest, picture);
    if (result < 0)
        return result;

    Rect region = picture->GetBounds();
    // Cuts the wanted part to the picture: columns 1800 to 2000 of a picture 1920 wide become 1800
    // to 1920, which is 120 columns.
    if (!inRequest.sourceRect.IsEmpty() && inRequest.sourceRect != region)
        region = {std::max(inRequest.sourceRect.left, 0), std::max(inRequest.sourceRect.top, 0),
                  std::min(inRequest.sourceRect.right, region.right),
                  std::min(inRequest.sourceRect.bottom, region.bottom)};
    // When nothing of the wanted part lies inside the picture, the whole picture is used.
    if (region.IsEmpty())
        region = picture->GetBounds();
    // Only the size of the output rectangle matters below; its position is not used. Without one,
    // the cut part keeps its size.
    const Rect output =
        inRequest.outputRect.IsEmpty() ? Rect{0, 0, region.Width(), region.Height()} : inRequest.outputRect;
    const PixelFormat format = OutputFormat(inRequest.pixelFormats);
    // A ratio whose numerator is not positive counts as not given, and the picture's own is kept.
    const PixelAspectRatio ratio = inRequest.outputPixelAspectRatio.GetNumerator() > 0
                                       ? inRequest.outputPixelAspectRatio
                                       : picture->GetPixelAspectRatio();
    const zummediatypes::FieldType fieldType = inRequest.fieldType == zummediatypes::kFieldType_Invalid
                                                   ? zummediatypes::kFieldType_Progressive
                                                   : inRequest.fieldType;

    VF::FrameRef frame;
    // Takes over the rendered frame without a copy when size, format and pixel aspect ratio
    // already fit. Each condition stands for one change that the copy below would otherwise have
    // to make.
    if (region == picture->GetBounds() && output.Width() == region.Width() && output.Height() == region.Height() &&
        format == kWorkFormat && ratio == picture->GetPixelAspectRatio())
        frame = std::move(picture);
    else
    {
        if (VF::CreateVideoFrame(frame, format, output.Width(), output.Height(), ratio, true, true) < 0)
            return kMediaRenderResult_NoFrame;
        const Rect whole = picture->GetBounds();
        // The request carries a plain number, so it is brought into the range of the enumeration
        // before the cast.
        const auto quality = static_cast<zummediatypes::RenderQuality>(
            std::clamp(inRequest.quality, int32_t(zummediatypes::kRenderQuality_Lowest),
                       int32_t(zummediatypes::kRenderQuality_High)));
        // Only the source part needs turning into stored order, because it is counted from the
        // top; the target is the whole new frame, which is the same either way.
        result = region == whole
                     ? VF::VideoFrameManipulators::CopyFrame(picture, frame, quality)
                     : VF::VideoFrameManipulators::CopyRect(picture, Stored(region, whole.Height()), frame,
                                                            frame->GetBounds(), quality, VF::kCopyMode_WholeFrame);
        if (result < 0)
            return result;
    }
    frame->SetFieldType(fieldType);
    outFrame = std::move(frame);
    return kRenderFrameResult_Rendered;
}

namespace {

// Hands effects the picture of the item they sit on. It holds the item weakly, so an effect that
// keeps this object does not keep the item alive.
class TrackItemInputRender final : public SubTreeRender
{
public:
    explicit TrackItemInputRender(std::weak_ptr<zumcore::classref::UnknownBase> inItem) : mItem(std::move(inItem)) {}

    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<SubTreeRender>(this, inIID);
    }

    int32_t Render(const TickTime& inTime, InterfaceRef<MF::IVideoFrame>& outFrame, PixelFormat inPixelFormat,
                   int32_t inWidth, int32_t inHeight, float /*inRenderScale*/, bool /*inTransitionInput*/) override
    {
        outFrame.Reset();
        // Takes a strong reference for the length of the call; an item that has died in the
        // meantime gives an empty one and so an error.
        const BE::Ref<BE::ITrackItem> item(mItem);
        if (!item || inWidth < 1 || inHeight < 1)
            return kMediaRenderResult_UnknownSource;
        RenderFrameRequest request;
        request.source = InterfaceRef<zumcore::classref::UnknownBase>(item);
        request.time = inTime;
        request.pixelFormats = {inPixelFormat};
        // The item is rendered at its sequence's size first, and RenderMediaFrame then scales it
        // to the size asked for, without regard to proportions.
        request.outputRect = {0, 0, inWidth, inHeight};
        return RenderMediaFrame(request, outFrame);
    }

private:
    std::weak_ptr<zumcore::classref::UnknownBase> mItem;
};

} // namespace

InterfaceRef<SubTreeRender> CreateTrackItemInputRender(const InterfaceRef<BE::ITrackItem>& inItem)
{
    if (!inItem)
        return {};
    return InterfaceRef<SubTreeRender>(zumcore::classref::MakeShared<TrackItemInputRender>(inItem.GetWeakReference()));
}

} // namespace ML
