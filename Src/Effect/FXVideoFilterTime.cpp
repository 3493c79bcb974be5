// Where the effect sits and what its source looks like: times the plug-in sees, clip speed and duration, the
// source's frame duration, pixel aspect ratio and rectangle, and the layer's place in the rendered frame.

#include "Platform/Base/FloatToInt.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/Core/RecursiveMutex.h"
#include "Platform/Project/Project.h"
#include "Platform/VideoRenderer/RenderFrame.h"
#include "Platform/VideoRenderer/SubTreeRender.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Effect/FXVideoFilterCommandSupport.h"
#include "Src/Effect/FXVideoFilterRenderSupport.h"

namespace ML {

using zumcore::classref::InterfaceRef;
using zummediatypes::TickTime;

namespace {

// GetSourceTimebase falls back on this when the effect has neither a master clip nor a sequence.
constexpr zummediatypes::FrameRate kDefaultSourceTimebase{8475667200};
// Used by GetSourceRect without a master clip or sequence, and also for a master clip whose video
// bounds are empty.
constexpr FXRect kDefaultSourceRect{0, 0, 2000, 2000};

// The clip of a master clip's video, or of a track item.
InterfaceRef<BE::IClip> ClipOf(const FXEffectReference& inEffectRef)
{
    // The master clip is asked first, so a track item counts only when there is none. The time
    // functions below test in the same order, which keeps speed, duration and times describing the
    // same source.
    if (InterfaceRef<BE::IMasterClip> masterClip = inEffectRef.GetMasterClip())
        return InterfaceRef<BE::IClip>(ML::GetVideoClip(masterClip));
    return ClipOfTrackItem(inEffectRef.GetTrackItem());
}

} // namespace

// A ratio whose numerator is zero or negative counts as 1.0, so an unset numerator does not become
// a zero divisor in ConvertWidth.
double RatioValue(const zummediatypes::PixelAspectRatio& inRatio)
{
    return inRatio.GetNumerator() > 0 ? inRatio.ToDouble() : 1.0;
}

// Keeps the displayed width while the shape of the pixels changes: 1440 pixels of ratio 4:3 become
// 1440 * 1.333 / 1.0 = 1920 square ones. The result is a whole number of pixels, so each
// conversion may round.
int32_t ConvertWidth(int32_t inWidth, const zummediatypes::PixelAspectRatio& inFrom,
                     const zummediatypes::PixelAspectRatio& inTo)
{
    if (SameRatio(inFrom, inTo))
        return inWidth;
    return RoundHalfUp(static_cast<double>(inWidth) * RatioValue(inFrom) / RatioValue(inTo));
}

// Adding one half before the conversion sends halves upwards: 2.5 becomes 3.0 and gives 3.
int32_t RoundHalfUp(double inValue)
{
    return zumcore::utility::FloatToInt<int32_t>(inValue + 0.5);
}

int32_t ScaleToPixels(float inScale, int32_t inSize)
{
    // Formed in single precision, as the renderer does, so both sides agree on the size of a scaled layer.
    const float product = static_cast<float>(inSize) * inScale;
    // For example, a size of 1081 at scale 0.5 forms 540.5 and gives 541.
    return RoundHalfUp(static_cast<double>(product));
}

// Compares the values and not the fractions, so 2:2 equals 1:1, and a ratio without a positive
// numerator equals a square one. The comparison is exact, with no tolerance.
bool SameRatio(const zummediatypes::PixelAspectRatio& inA, const zummediatypes::PixelAspectRatio& inB)
{
    return RatioValue(inA) == RatioValue(inB);
}

// Applies the clip's time transform first and adds the item's offset second. With a transform that
// doubles time and an offset of 10, 5 becomes 10 and then 20. A missing clip or item skips its own
// step, and under a master clip the time passes through unchanged.
TickTime FXVideoFilter::CalculateMediaTime(const FXEffectReference& inEffectRef, const TickTime& inTime)
{
    if (inEffectRef.GetMasterClip())
        return inTime;
    TickTime time = inTime;
    InterfaceRef<BE::ITrackItem> item = inEffectRef.GetTrackItem();
    if (InterfaceRef<BE::IClip> clip = ClipOfTrackItem(item))
        time = clip->GetTimeTransform()->Forward(time);
    if (item)
        time += item->GetTimeOffset();
    return time;
}

// The inverse of CalculateMediaTime for the instance's own effect reference, so the steps run in
// the opposite order: with the numbers used there, 20 loses the offset of 10 and the inverse
// transform takes 10 back to 5. Changing the order in one function requires the same change in the
// other.
TickTime FXVideoFilter::CalculateFilterTime(const TickTime& inTime)
{
    if (mEffectReference.GetMasterClip())
        return inTime;
    TickTime time = inTime;
    InterfaceRef<BE::ITrackItem> item = mEffectReference.GetTrackItem();
    if (item)
        time -= item->GetTimeOffset();
    if (InterfaceRef<BE::IClip> clip = ClipOfTrackItem(item))
        time = clip->GetTimeTransform()->Inverse(time);
    return time;
}

// Time counted from the item's offset. When inTime is not media time yet, the offset that
// CalculateMediaTime adds is taken off again below, which leaves the time as the clip's transform
// gives it.
TickTime FXVideoFilter::CalculateEffectTime(const TickTime& inTime, bool inIsMediaTime)
{
    const TickTime media = inIsMediaTime ? inTime : CalculateMediaTime(mEffectReference, inTime);
    // Under a master clip there is no offset to remove, and the clamp to zero below does not apply
    // either.
    if (mEffectReference.GetMasterClip())
        return media;
    TickTime time = media;
    if (InterfaceRef<BE::ITrackItem> item = mEffectReference.GetTrackItem())
        time -= item->GetTimeOffset();
    // A media time before the item's offset would come out negative; the plug-in gets zero
    // instead.
    return time < zummediatypes::kTime_Zero ? zummediatypes::kTime_Zero : time;
}

double FXVideoFilter::CalculateClipSpeed()
{
    InterfaceRef<BE::IClip> clip = ClipOf(mEffectReference);
    return clip ? clip->GetSpeed() : 1.0;
}

// Counts frames, so the rate matters as much as the length: a master clip is measured at its own
// frame rate, a track item at the rate GetSourceTimebase reports. Without a clip or an item to
// measure, the duration is 0.
int64_t FXVideoFilter::CalculateClipDuration()
{
    if (InterfaceRef<BE::IMasterClip> masterClip = mEffectReference.GetMasterClip())
    {
        InterfaceRef<BE::IClip> clip(ML::GetVideoClip(masterClip));
        return clip ? clip->GetDuration().ToFrame64(GetMasterClipFrameRate(masterClip)) : 0;
    }
    InterfaceRef<BE::ITrackItem> item = mEffectReference.GetTrackItem();
    if (!item)
        return 0;
    // The clip's own duration takes precedence; the item's length serves for an item that has no
    // clip.
    if (InterfaceRef<BE::IClip> clip = ClipOfTrackItem(item))
        return clip->GetDuration().ToFrame64(GetSourceTimebase());
    return item->GetDuration().ToFrame64(GetSourceTimebase());
}

// All sizes are brought to the render's pixel shape and scale before the layer is centred. With
// equal ratios and scale 0.5, a 1000 x 500 layer in a 1920 x 1080 frame becomes 500 x 250 in 960 x
// 540, placed at left 230 and top 145.
FXRect FXVideoFilter::CalculateLayerRect(const FXEffectReference& inEffectRef, const FXRenderState& inRenderState)
{
    FXRect bounds = inEffectRef.GetLayerBounds();
    FXRect frame = inEffectRef.GetLayerRect();
    const zummediatypes::PixelAspectRatio effectRatio = inEffectRef.GetPixelAspectRatio();
    const zummediatypes::PixelAspectRatio layerRatio = inEffectRef.GetLayerPixelAspectRatio();
    const zummediatypes::PixelAspectRatio renderRatio = inRenderState.GetPixelAspectRatio();
    // The bounds go through the layer's ratio on their way to the render's, rounding to whole
    // pixels at both steps; one direct conversion could differ by a pixel. The frame's width is
    // already in the layer's ratio and needs the second step alone.
    bounds.width = ConvertWidth(bounds.width, effectRatio, layerRatio);
    bounds.width = ConvertWidth(bounds.width, layerRatio, renderRatio);
    frame.width = ConvertWidth(frame.width, layerRatio, renderRatio);
    const float scale = inRenderState.GetRenderScale();
    const bool singleField = inRenderState.IsSingleFieldRender();
    const int32_t width = ScaleToPixels(scale, bounds.width);
    int32_t height = ScaleToPixels(scale, bounds.height);
    const int32_t frameWidth = ScaleToPixels(scale, frame.width);
    int32_t frameHeight = ScaleToPixels(scale, frame.height);
    // A single field holds half the lines. Layer and frame are halved together so that the
    // centring below stays in one unit; an odd height loses its half line, 541 giving 270.
    if (singleField)
    {
        height /= 2;
        frameHeight /= 2;
    }
    // Centred in the frame: a layer larger than the frame lies partly above or left of it.
    return FXRect{(frameWidth - width) / 2, (frameHeight - height) / 2, width, height};
}

// The overload above takes no lock of its own; this one holds the instance lock while it reads the
// effect reference and the render state.
FXRect FXVideoFilter::CalculateLayerRect()
{
    zumcore::threads::ScopedLock lock(mInstanceMutex);
    return CalculateLayerRect(mEffectReference, mRenderState);
}

zummediatypes::FrameRate FXVideoFilter::GetSourceTimebase()
{
    if (InterfaceRef<BE::IMasterClip> masterClip = mEffectReference.GetMasterClip())
        return GetMasterClipFrameRate(masterClip);
    if (InterfaceRef<BE::ISequence> sequence = mEffectReference.GetSequence())
        return sequence->GetFrameRate();
    return kDefaultSourceTimebase;
}

zummediatypes::PixelAspectRatio FXVideoFilter::GetSourcePixelAspectRatio()
{
    if (InterfaceRef<BE::IMasterClip> masterClip = mEffectReference.GetMasterClip())
        return GetMasterClipPixelAspectRatio(masterClip);
    if (InterfaceRef<BE::ISequence> sequence = mEffectReference.GetSequence())
        return sequence->GetPixelAspectRatio();
    return {};
}

FXRect FXVideoFilter::GetSourceRect()
{
    if (InterfaceRef<BE::IMasterClip> masterClip = mEffectReference.GetMasterClip())
    {
        const FXRect bounds = GetMasterClipVideoBounds(masterClip);
        // Bounds without a whole pixel in both directions are replaced, since
        // RenderTransitionFrame divides by this width and height.
        if (bounds.width >= 1 && bounds.height >= 1)
            return bounds;
        return kDefaultSourceRect;
    }
    if (InterfaceRef<BE::ISequence> sequence = mEffectReference.GetSequence())
    {
        const zumcore::geom::RectT<int32_t> rect = sequence->GetFrameRect();
        // The sequence reports edges while FXRect holds a size: edges 10, 20, 110, 70 become left
        // 10, top 20, width 100, height 50.
        return FXRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    }
    return kDefaultSourceRect;
}

InterfaceRef<BE::IClip> FXVideoFilter::GetVideoClip()
{
    return ClipOf(mEffectReference);
}

// The reference is copied out under the lock, so the caller works with its own reference after the
// lock is released. An unset member gives an empty reference.
InterfaceRef<SubTreeRender> FXVideoFilter::GetStreamRenderReference()
{
    zumcore::threads::ScopedLock lock(RenderReferenceMutex());
    return mStreamRenderReference ? *mStreamRenderReference : InterfaceRef<SubTreeRender>();
}

InterfaceRef<SubTreeRender> FXVideoFilter::GetOtherRenderReference()
{
    zumcore::threads::ScopedLock lock(RenderReferenceMutex());
    return mOtherRenderReference ? *mOtherRenderReference : InterfaceRef<SubTreeRender>();
}

bool FXVideoFilter::EffectHasOpaqueData()
{
    const boost::shared_ptr<OpaqueEffectData> data = mEffectReference.GetOpaqueEffectData();
    return data && data->IsSet();
}

// Does nothing without a clip or when the renderer's class cannot be created.
void FXVideoFilter::CreateRenderFrame(const TickTime& inTime, bool inFlag)
{
    InterfaceRef<BE::IClip> clip = GetVideoClip();
    InterfaceRef<IRenderFrame> request(zumcore::classref::CreateClassInstanceRef(kRenderFrameClassID));
    if (!clip || !request)
        return;
    // The picture is not wanted here: asking for it is what makes the renderer draw the clip again.
    InterfaceRef<MF::IVideoFrame> frame;
    // The renderer is given media time, so the caller's time is converted first.
    request->Render(CalculateMediaTime(mEffectReference, inTime), GetSourceTimebase(),
                    InterfaceRef<zumcore::classref::UnknownBase>(clip), {zummediatypes::kPixelFormat_BGRA_4444_8u},
                    inFlag, 0, {}, frame, nullptr, false, zummediatypes::kPixelFormat_Invalid, {}, {});
}

// One mutex shared by all instances, created on the first call; the language makes that creation
// thread-safe.
zumcore::threads::RecursiveMutex& RenderReferenceMutex()
{
    static zumcore::threads::RecursiveMutex sMutex;
    return sMutex;
}

} // namespace ML
