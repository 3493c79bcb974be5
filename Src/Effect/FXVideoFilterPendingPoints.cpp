// Stand-ins until the point handles and view transforms are built; that work deletes this file.

#include "Src/Effect/FXVideoFilter.h"
#include "Src/FXSupport/Parameters/FXParameterList.h"

namespace ML {

using zummediatypes::TickTime;

// The parameter and time outputs are not written; on false a caller must not rely on them.
bool FXVideoFilter::IsMouseAtPointKeyframe(zumcore::geom::PointT<int32_t>,
                                           zumcore::classref::InterfaceRef<BE::IComponentParam>&, TickTime&)
{
    return false;
}
// The point is edited in place elsewhere, so doing nothing makes this an identity: (10, 20) comes
// back as (10, 20).
void FXVideoFilter::TrackToScreen(const FXRect&, const FXRect&, const TickTime&, zumcore::geom::PointT<int32_t>&) {}
void FXVideoFilter::TrackToScreen(const FXRect&, const FXRect&, const TickTime&, zumcore::geom::PointT<float>&) {}
void FXVideoFilter::TrackToScreenSource(const FXRect&, const FXRect&, const TickTime&, zumcore::geom::PointT<float>&) {}
// Also an identity, so a trip to the screen and back still ends at the starting point.
void FXVideoFilter::ScreenToTrack(const FXRect&, const FXRect&, const TickTime&, zumcore::geom::PointT<int32_t>&, bool)
{}
bool FXVideoFilter::SelectLayer(zumcore::geom::PointT<int32_t>, const FXRect&, const FXRect&, const TickTime&, bool)
{
    return false;
}

} // namespace ML

namespace ML {

// Leaves the handle state alone, so no drag is recorded as active.
bool FXVideoFilter::ClickInPoint(const zummediatypes::TickTime&, const FXHostMouseEvent&)
{
    return false;
}
void FXVideoFilter::DragPoint(const zummediatypes::TickTime&, const FXHostMouseEvent&, MultiCompoundAction*) {}
void FXVideoFilter::DrawPoints(const zummediatypes::TickTime&, KX_Handle) {}

// ClickInPoint stores this result in mPointParamDragActive, so false also ends a drag that was
// marked active.
bool FXParameterList::ClickPointParam(const zummediatypes::TickTime&, ComponentParams, const KX_MouseEventInfo&,
                                      FXEffectReference&, bool, bool, bool)
{
    return false;
}
// No edit reaches the sink, and the last click point, passed by reference, does not move.
void FXParameterList::DragPointParam(const zummediatypes::TickTime&, ComponentParams, const KX_MouseEventInfo&,
                                     FXEffectReference&, zumcore::geom::PointT<int32_t>&, FXParamEditSink&, bool)
{}
// False with both outputs untouched, which IsMouseAtPointKeyframe returns to its own caller as
// they are.
bool FXParameterList::HitTestPointParam(ComponentParams, const KX_MouseEventInfo&, FXEffectReference&, bool,
                                        BE::Ref<BE::IComponentParam>&, zummediatypes::TickTime&)
{
    return false;
}
void FXParameterList::DrawPointParams(const zummediatypes::TickTime&, ComponentParams, FXEffectReference&,
                                      PK_DrawingRef, bool, bool, bool, bool)
{}

} // namespace ML
