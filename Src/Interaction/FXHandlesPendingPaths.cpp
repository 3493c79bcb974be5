// Stand-ins until motion paths, the Text and Shape anchors and the drawing are built; that work deletes this
// file.

#include "Src/Interaction/FXHandles.h"

namespace ML {

using zummediatypes::TickTime;

// A miss for every value, found without placing the point on the screen.
bool FXHandles::IsMouseAtPathPoint(const FXEffectReference&, zumcore::geom::PointT<int32_t>,
                                   zumcore::geom::PointT<double>) const
{
    return false;
}
// Gives the same default point whatever the value and the matrix are.
zumcore::geom::PointT<float> FXHandles::PathPointToScreen(const FXEffectReference&, zumcore::geom::PointT<double>,
                                                          const KX_FloatMatrix3&) const
{
    return {};
}
// Both ends are set because PathKeyframes passes in two fresh times and reads the keyframes
// between them. An event at 5 s gives a window from 5 s to 5 s.
void FXHandles::GetMotionPathRange(const TickTime& inTime, const zumcore::classref::InterfaceRef<BE::IComponentParam>&,
                                   TickTime& outStart, TickTime& outEnd) const
{
    outStart = inTime;
    outEnd = inTime;
}
// The path clicks from here on answer false and leave mState alone, so no copy of a keyframe is
// kept for a later drag to rewrite.
bool FXHandles::ClickMotionPathTangent(const TickTime&, const FXHostMouseEvent&)
{
    return false;
}
bool FXHandles::ClickPathTangentOfParam(const TickTime&, const FXHostMouseEvent&,
                                        const zumcore::classref::InterfaceRef<BE::IComponentParam>&, uint32_t)
{
    return false;
}
bool FXHandles::ClickMotionPathKeyframe(const TickTime&, const FXHostMouseEvent&)
{
    return false;
}
bool FXHandles::ClickPathKeyframeOfParam(const TickTime&, const FXHostMouseEvent&,
                                         const zumcore::classref::InterfaceRef<BE::IComponentParam>&, uint32_t)
{
    return false;
}
void FXHandles::DragPathKeyframe(const TickTime&, const FXHostMouseEvent&, MultiCompoundAction&) {}
void FXHandles::DragPathTangent(const TickTime&, const FXHostMouseEvent&, MultiCompoundAction&) {}
// Refuses whatever the parameter index is, and records no last point for the anchor drag.
bool FXHandles::ClickTextAnchor(const TickTime&, const FXHostMouseEvent&, int32_t)
{
    return false;
}
bool FXHandles::ClickShapeAnchor(const TickTime&, const FXHostMouseEvent&, int32_t)
{
    return false;
}
// The skip flag makes no difference here: neither the last mouse point nor a parameter changes.
void FXHandles::DragTextAnchor(const TickTime&, const FXHostMouseEvent&, MultiCompoundAction&, bool) {}
void FXHandles::DragShapeAnchor(const TickTime&, const FXHostMouseEvent&, MultiCompoundAction&, bool) {}
void FXHandles::DrawTransformBox(const TickTime&, PK_DrawingRef) {}
void FXHandles::DrawMotionPath(const TickTime&, const zumcore::classref::InterfaceRef<BE::IComponentParam>&,
                               PK_DrawingRef)
{}

} // namespace ML
