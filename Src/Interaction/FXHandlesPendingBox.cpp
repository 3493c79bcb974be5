// Stand-ins until the transform box and the shared handle geometry are built; that work deletes this file.

#include "Src/Interaction/FXHandles.h"

namespace ML {

using zummediatypes::TickTime;

// The zoom is dropped, so nothing in the handle state depends on it.
void FXHandles::SetViewZoom(float) {}
void FXHandles::EndDrags() {}
// Answers a miss for every pair of points. ClickTextAnchor and ClickShapeAnchor rest on this test
// through IsMouseAtGraphicAnchor, so with this answer they take no click and start no anchor drag.
bool FXHandles::IsWithinHitRadius(zumcore::geom::PointT<double>, zumcore::geom::PointT<double>) const
{
    return false;
}
bool FXHandles::IsAnchorHandleVisible(const TickTime&)
{
    return false;
}
int32_t FXHandles::AdjustTransformCursor(const TickTime&, const FXHostCursorEvent&)
{
    return 0;
}
// The event comes in by reference, but it stays as the caller filled it.
bool FXHandles::AdjustGraphicAnchorCursor(const TickTime&, FXHostCursorEvent&, uint32_t)
{
    return false;
}
bool FXHandles::IsTextDocumentParam(int32_t) const
{
    return false;
}
bool FXHandles::IsTextGroupEndParam(int32_t) const
{
    return false;
}
bool FXHandles::IsShapePathOrGroupEndParam(int32_t) const
{
    return false;
}
// This click and the three after it answer false without touching mState, so they set no drag flag
// and no start point.
bool FXHandles::ClickAnchorHandle(const TickTime&, const FXHostMouseEvent&)
{
    return false;
}
bool FXHandles::ClickRotationRing(const TickTime&, const FXHostMouseEvent&)
{
    return false;
}
bool FXHandles::ClickScaleHandle(const TickTime&, const FXHostMouseEvent&)
{
    return false;
}
bool FXHandles::ClickLayerBody(const TickTime&, const FXHostMouseEvent&)
{
    return false;
}
// The drags append nothing to the collector, so an event that reaches them adds no edit.
void FXHandles::DragAnchorHandle(const TickTime&, const FXHostMouseEvent&, MultiCompoundAction&) {}
void FXHandles::DragScaleHandle(const TickTime&, const FXHostMouseEvent&, MultiCompoundAction&) {}
void FXHandles::DragLayerPosition(const TickTime&, zumcore::geom::PointT<int32_t>, uint32_t, MultiCompoundAction&,
                                  uint32_t)
{}
void FXHandles::DragRotationRing(const TickTime&, const FXHostMouseEvent&, MultiCompoundAction&) {}
// The keyframe keeps the value the caller gave it.
void FXHandles::SetRotationKeyframe(float, uint32_t, MF::Keyframe<float>&, MultiCompoundAction&) {}
void FXHandles::SetScaleKeyframe(float, const TickTime&, uint32_t, MultiCompoundAction&) {}
int32_t FXHandles::NudgePosition(const TickTime&, const FXHostKeyEvent&, MultiCompoundAction&)
{
    return 0;
}

} // namespace ML
