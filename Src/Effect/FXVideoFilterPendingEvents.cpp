// Stand-ins until the on-screen event path is built; that work deletes this file.

#include "Src/Effect/FXVideoFilter.h"

namespace ML {

using zummediatypes::TickTime;

// The zoom is dropped, so no later call can read it back from the instance.
void FXVideoFilter::SetViewZoom(float) {}
// The int32_t reference is not written, so a caller that reads it afterwards finds the value it
// passed in.
int32_t FXVideoFilter::EventNewContext(PK_DrawingRef, int32_t, int32_t&, const TickTime&, MultiCompoundAction*)
{
    return 0;
}
int32_t FXVideoFilter::EventCloseContext(int32_t, const TickTime&, MultiCompoundAction*)
{
    return 0;
}
int32_t FXVideoFilter::EventActivate(int32_t, const TickTime&, MultiCompoundAction*)
{
    return 0;
}
int32_t FXVideoFilter::EventDeactivate(int32_t, const TickTime&, MultiCompoundAction*)
{
    return 0;
}
int32_t FXVideoFilter::EventDraw(int32_t, const FXRect&, int32_t, const TickTime&, int32_t, MultiCompoundAction*, bool)
{
    return 0;
}
// The mouse-down answers with a bool, and false here; the other events of this group answer 0. The
// event record is passed by reference but stays as the caller filled it.
bool FXVideoFilter::EventMouseDown(int32_t, const FXRect&, int32_t, FXHostMouseEvent&, const TickTime&, int32_t,
                                   MultiCompoundAction*)
{
    return false;
}
int32_t FXVideoFilter::EventMouseUp(int32_t, const FXRect&, int32_t, FXHostMouseEvent&, const TickTime&, int32_t,
                                    MultiCompoundAction*)
{
    return 0;
}
int32_t FXVideoFilter::EventRotate(int32_t, const FXRect&, int32_t, const FXGestureValues&, const TickTime&, int32_t,
                                   MultiCompoundAction*)
{
    return 0;
}
int32_t FXVideoFilter::EventMagnify(int32_t, const FXRect&, int32_t, const FXGestureValues&, const TickTime&, int32_t,
                                    MultiCompoundAction*)
{
    return 0;
}
int32_t FXVideoFilter::EventDrag(int32_t, const FXRect&, int32_t, FXHostMouseEvent&, const TickTime&, int32_t,
                                 MultiCompoundAction*, bool)
{
    return 0;
}
// Nothing is added to the caller's action collector, here or in the other events.
int32_t FXVideoFilter::EventIdle(int32_t, const TickTime&, MultiCompoundAction*)
{
    return 0;
}
int32_t FXVideoFilter::EventKeyDown(int32_t, const FXHostKeyEvent&, const TickTime&, MultiCompoundAction*)
{
    return 0;
}
int32_t FXVideoFilter::EventSetCursor(int32_t, const FXRect&, int32_t, FXHostCursorEvent&, const TickTime&, int32_t,
                                      MultiCompoundAction*)
{
    return 0;
}
// DoUserChangedParam ignores this result and goes on to read the parameter values back, so an
// answer of 0 does not cut that path short.
KX_Err FXVideoFilter::CallUserChangedParam(int32_t, KX_ParamDef**, const TickTime&)
{
    return 0;
}

} // namespace ML

namespace ML {

// The event record is not changed, so any reply fields in it keep what the caller stored.
KX_Err FXVideoFilter::DoEvent(KX_EventExtra&, const zummediatypes::TickTime&, MultiCompoundAction*, bool)
{
    return 0;
}
bool FXVideoFilter::DoClickOrDragEvent(int32_t, KX_Handle, const FXRect&, int32_t, FXHostMouseEvent&,
                                       const zummediatypes::TickTime&, int32_t, MultiCompoundAction*, bool)
{
    return false;
}
// The output is cleared although the result is 0, so callers must test the handle itself and not
// the return value.
int32_t FXVideoFilter::GetContextHandle(int32_t, KX_Handle& outContext)
{
    outContext = nullptr;
    return 0;
}
// Null for every context. DrawPoints passes this result straight to DrawPointParams.
PK_DrawingRef FXVideoFilter::GetContextDrawingRef(KX_Handle)
{
    return nullptr;
}
// Changes no member: mGraphicsTransform, which DrawPoints copies, keeps whatever it held.
void FXVideoFilter::ComputeGraphicsTransform() {}

} // namespace ML
