// The instance's side of the point handles of its plug-in's parameters, and the view transforms between the
// monitor, the sequence and the effect's layer. The parameter list does the geometry and the keyframe edits;
// here the effect reference they work on is prepared. The instance lock is held only while the effect
// reference and the parameters are copied: everything after works on the copies.

#include "Src/Effect/EditCollector.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Effect/FXVideoFilterEvents.h"
#include "Src/FXSupport/FXLayerTransform.h"
#include "Src/FXSupport/FXLayerTransformCallbacks.h"
#include "Src/FXSupport/Parameters/FXParameterList.h"

#include "Platform/Base/FloatToInt.h"

#include <chrono>
#include <string_view>

namespace ML {

namespace {

using zumcore::geom::PointT;
using zumcore::threads::ScopedLock;
using zummediatypes::TickTime;

// One minute, the wait limit given to each instance lock taken for the point handles and view
// transforms.
constexpr std::chrono::milliseconds kPointLockWait{60000};

/// What the parameter list sees of a host click or drag: the same payload a custom-UI plug-in receives.
KX_MouseEventInfo MakeClickPayload(const FXHostMouseEvent& inMouse)
{
    // The braces zero the whole payload first, so a field that FillMousePayload does not set reads
    // as zero and not as stack garbage.
    KX_MouseEventInfo payload{};
    FXEventRecords::FillMousePayload(inMouse, payload);
    return payload;
}

/// Copies of what a handle operation reads of the instance.
struct PointHandleCopies
{
    FXEffectReference mEffect;
    BE::ComponentParamVector mParams;
};

// The one place where transformed points become whole numbers. The int32_t overloads of
// TrackToScreen and ScreenToTrack, and SelectLayer, share it and so treat fractions alike.
PointT<int32_t> Truncated(PointT<double> inPoint)
{
    return {zumcore::utility::FloatToInt<int32_t>(inPoint.x), zumcore::utility::FloatToInt<int32_t>(inPoint.y)};
}

/// The effect reference and the parameters, copied under the instance lock, at inTime.
PointHandleCopies CopyForPointHandles(zumcore::threads::RecursiveMutex& inMutex, const FXEffectReference& inEffect,
                                      const BE::ComponentParamVector& inParams, std::string_view inSite,
                                      const TickTime& inTime)
{
    ScopedLock lock(inMutex, inSite, kPointLockWait);
    PointHandleCopies copies{inEffect, inParams};
    // Released before the time is set, since from here on only the copy is written. The slow work
    // on the handles then does not hold up other users of the instance.
    lock.Unlock();
    copies.mEffect.SetCurrentTime(inTime, zummediatypes::kTime_Zero);
    return copies;
}

/// A copy of the effect reference for a view transform: at the effect's time of the sequence time, with the
/// monitor's rectangles and the source's rectangle as the layer.
FXEffectReference PrepareViewTransform(FXVideoFilter& inFilter, zumcore::threads::RecursiveMutex& inMutex,
                                       std::string_view inSite, const FXRect& inDisplayAreaRect,
                                       const FXRect& inFrameRect, const TickTime& inTime)
{
    // Held to the end of the function, unlike in CopyForPointHandles: the time conversion, the
    // source rectangle and the pixel aspect ratio are read from the live filter and have to match
    // the copied reference.
    ScopedLock lock(inMutex, inSite, kPointLockWait);
    FXEffectReference effect = inFilter.GetEffectReference();
    // inTime is a sequence time here and has to be converted. The handle methods set their time on
    // the copy without a conversion.
    effect.SetCurrentTime(inFilter.CalculateFilterTime(inTime), zummediatypes::kTime_Zero);
    effect.SetDisplayAreaRect(inDisplayAreaRect);
    effect.SetFrameRect(inFrameRect);
    effect.SetLayerRect(inFilter.GetSourceRect());
    effect.SetLayerPixelAspectRatio(inFilter.GetSourcePixelAspectRatio());
    return effect;
}

} // namespace

bool FXVideoFilter::ClickInPoint(const TickTime& inTime, const FXHostMouseEvent& inMouse)
{
    PointHandleCopies copies =
        CopyForPointHandles(mInstanceMutex, mEffectReference, mComponentParams, "FXVideoFilter::ClickInPoint", inTime);
    // The handle state is not part of the copies. It belongs to the instance, which is how a click
    // is remembered for the drags that follow.
    FXHandleState& state = mHandles.GetState();
    const boost::shared_ptr<FXParameterList> list = copies.mEffect.GetParameterList();
    // Without a list the state stays as it was, so the answer is that of the last click.
    if (!list)
        return state.mPointParamDragActive;
    const KX_MouseEventInfo payload = MakeClickPayload(inMouse);
    const FXEffectKinds kinds = GetEffectKinds();
    state.mPointParamDragActive = list->ClickPointParam(inTime, copies.mParams, payload, copies.mEffect,
                                                        kinds.mIsMotion, kinds.mIsText, kinds.mIsShape);
    // Recorded after the click was handled, and also when no handle was hit. It is the starting
    // point that DragPoint hands to the list, in the payload's coordinates.
    state.mLastClickPoint = {payload.x, payload.y};
    return state.mPointParamDragActive;
}

void FXVideoFilter::DragPoint(const TickTime& inTime, const FXHostMouseEvent& inMouse, MultiCompoundAction* ioActions)
{
    // The collector below dereferences ioActions, so a drag cannot be run without somewhere to put
    // its edits.
    ZUM_CONTRACT(ioActions != nullptr);
    PointHandleCopies copies =
        CopyForPointHandles(mInstanceMutex, mEffectReference, mComponentParams, "FXVideoFilter::DragPoint", inTime);
    const boost::shared_ptr<FXParameterList> list = copies.mEffect.GetParameterList();
    if (!list)
        return;
    const KX_MouseEventInfo payload = MakeClickPayload(inMouse);
    EditCollector collector(*ioActions);
    // mLastClickPoint is passed by a reference the list can write, so it may move with the drag
    // and the next call then starts from there. The edits go into the caller's collector and are
    // not run here.
    list->DragPointParam(inTime, copies.mParams, payload, copies.mEffect, mHandles.GetState().mLastClickPoint,
                         collector, GetEffectKinds().mIsMotion);
}

void FXVideoFilter::DrawPoints(const TickTime& inTime, KX_Handle inContext)
{
    // CopyForPointHandles is not used because the graphics transform is needed too, and all three
    // copies must come from one hold of the lock to belong together.
    ScopedLock lock(mInstanceMutex, "FXVideoFilter::DrawPoints", kPointLockWait);
    FXEffectReference effect = mEffectReference;
    const BE::ComponentParamVector params = mComponentParams;
    const zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> transform(mGraphicsTransform);
    lock.Unlock();
    effect.SetCurrentTime(inTime, zummediatypes::kTime_Zero);
    const boost::shared_ptr<FXParameterList> list = effect.GetParameterList();
    if (!list)
        return;
    // Set on the copy only; the instance's own effect reference is not changed by drawing.
    effect.SetGraphicsTransform(transform);
    const FXEffectKinds kinds = GetEffectKinds();
    list->DrawPointParams(inTime, params, effect, GetContextDrawingRef(inContext), kinds.mIsMotion, kinds.IsInGroup(),
                          kinds.mIsText, kinds.mIsShape);
}

bool FXVideoFilter::IsMouseAtPointKeyframe(PointT<int32_t> inPoint,
                                           zumcore::classref::InterfaceRef<BE::IComponentParam>& outParam,
                                           TickTime& outTime)
{
    // No time is set on this copy, so the test runs at whatever time the instance's reference
    // held. Without a list both outputs stay unwritten.
    ScopedLock lock(mInstanceMutex, "FXVideoFilter::IsMouseAtPointKeyframe", kPointLockWait);
    FXEffectReference effect = mEffectReference;
    const BE::ComponentParamVector params = mComponentParams;
    lock.Unlock();
    const boost::shared_ptr<FXParameterList> list = effect.GetParameterList();
    if (!list)
        return false;
    KX_MouseEventInfo payload{};
    payload.x = FXEventRecords::Narrow16(inPoint.x);
    payload.y = FXEventRecords::Narrow16(inPoint.y);
    return list->HitTestPointParam(params, payload, effect, GetEffectKinds().mIsMotion, outParam, outTime);
}

void FXVideoFilter::TrackToScreen(const FXRect& inDisplayAreaRect, const FXRect& inFrameRect, const TickTime& inTime,
                                  PointT<int32_t>& ioPoint)
{
    const FXEffectReference effect = PrepareViewTransform(*this, mInstanceMutex, "FXVideoFilter::TrackToScreen",
                                                          inDisplayAreaRect, inFrameRect, inTime);
    // Both steps work in double and the result is made whole only once, at the end. If the steps
    // scaled by 0.75 and then 2, a coordinate of 10 would go to 7.5 and then 15; cutting the
    // fraction in between would give 14.
    PointT<double> point{static_cast<double>(ioPoint.x), static_cast<double>(ioPoint.y)};
    // The order matters: the point first leaves the layer for the sequence, and only then goes
    // from there to the monitor's frame.
    LayerToSequencePoint(effect, point, false, false);
    SourceToFramePoint(effect, point);
    ioPoint = Truncated(point);
}

// Same path as the whole-number overload, but the fraction survives into ioPoint, within the
// precision of a float.
void FXVideoFilter::TrackToScreen(const FXRect& inDisplayAreaRect, const FXRect& inFrameRect, const TickTime& inTime,
                                  PointT<float>& ioPoint)
{
    const FXEffectReference effect = PrepareViewTransform(*this, mInstanceMutex, "FXVideoFilter::TrackToScreen",
                                                          inDisplayAreaRect, inFrameRect, inTime);
    PointT<double> point{ioPoint.x, ioPoint.y};
    LayerToSequencePoint(effect, point, false, false);
    SourceToFramePoint(effect, point);
    ioPoint = {static_cast<float>(point.x), static_cast<float>(point.y)};
}

void FXVideoFilter::TrackToScreenSource(const FXRect& inDisplayAreaRect, const FXRect& inFrameRect,
                                        const TickTime& inTime, PointT<float>& ioPoint)
{
    const FXEffectReference effect = PrepareViewTransform(*this, mInstanceMutex, "FXVideoFilter::TrackToScreen",
                                                          inDisplayAreaRect, inFrameRect, inTime);
    // There is no layer step here: the point is taken to be in the coordinates SourceToFramePoint
    // expects, so the effect's own placement is not applied to it.
    PointT<double> point{ioPoint.x, ioPoint.y};
    SourceToFramePoint(effect, point);
    ioPoint = {static_cast<float>(point.x), static_cast<float>(point.y)};
}

void FXVideoFilter::ScreenToTrack(const FXRect& inDisplayAreaRect, const FXRect& inFrameRect, const TickTime& inTime,
                                  PointT<int32_t>& ioPoint, bool inIncludeGraphics)
{
    const FXEffectReference effect = PrepareViewTransform(*this, mInstanceMutex, "FXVideoFilter::ScreenToTrack",
                                                          inDisplayAreaRect, inFrameRect, inTime);
    PointT<double> point{static_cast<double>(ioPoint.x), static_cast<double>(ioPoint.y)};
    // The two steps of TrackToScreen undone in reverse: the frame step came last there, so it is
    // removed first.
    FrameToSourcePoint(effect, point);
    SequenceToLayerPoint(effect, point, inIncludeGraphics, false);
    ioPoint = Truncated(point);
}

bool FXVideoFilter::SelectLayer(PointT<int32_t> inPoint, const FXRect& inDisplayAreaRect, const FXRect& inFrameRect,
                                const TickTime& inTime, bool inIncludeGraphics)
{
    const FXEffectReference effect = PrepareViewTransform(*this, mInstanceMutex, "FXVideoFilter::SelectLayer",
                                                          inDisplayAreaRect, inFrameRect, inTime);
    // The point was passed by value, so the caller's copy keeps its screen coordinates. The path
    // is that of ScreenToTrack.
    PointT<double> point{static_cast<double>(inPoint.x), static_cast<double>(inPoint.y)};
    FrameToSourcePoint(effect, point);
    SequenceToLayerPoint(effect, point, inIncludeGraphics, false);
    const PointT<int32_t> layer = Truncated(point);
    // Empty bounds need their own test because both edges count as inside: a width of 0 at x 5
    // would otherwise accept x 5. With x 0 and width 100, positions 0 to 100 are accepted and 101
    // is not.
    const FXRect bounds = effect.GetLayerBounds();
    // Both edges belong to the layer; the sums are widened so that no bound overflows.
    return bounds.width > 0 && bounds.height > 0 && bounds.x <= layer.x &&
           int64_t{layer.x} <= int64_t{bounds.x} + bounds.width && bounds.y <= layer.y &&
           int64_t{layer.y} <= int64_t{bounds.y} + bounds.height;
}

} // namespace ML
