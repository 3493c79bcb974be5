/*
 * Converts 16.16 points for a plug-in along two routes. Layer and composition are joined by a
 * Motion matrix rebuilt from the effect on each request: the point callbacks fetch it through the
 * matrix callbacks and apply it with TransformPoints, which truncates. Source and frame are joined
 * by a plain scale and offset from the effect's two rectangles, computed in doubles and rounded on
 * the way back to fixed point. InstallEventCallbacks stores the effect reference beside the
 * function pointers, and the conversion callbacks need that reference to find their effect. No
 * state is kept here between calls.
 */
#include "Src/FXSupport/FXLayerTransformCallbacks.h"

#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/FXLayerTransform.h"
#include "Src/FXSupport/FXMatrix3.h"
#include "Src/FXSupport/Parameters/FixedPoint.h"
#include "Src/FXSupport/Suites/HostCall.h"

namespace ML {

namespace {

using zumcore::geom::PointT;

// The frame pixels one source pixel covers on each axis; false when a rectangle has no extent, for which no
// conversion is defined.
bool SourceScale(const FXEffectReference& inEffect, PointT<double>& outScale, PointT<double>& outOrigin)
{
    const FXRect frame = inEffect.GetFrameRect();
    const FXRect layer = inEffect.GetLayerRect();
    // A zero layer side would be a division by zero below, and a zero frame side would give a
    // scale of 0 that FrameToSourcePoint then divides by.
    if (frame.width == 0 || frame.height == 0 || layer.width == 0 || layer.height == 0)
        return false;
    // A frame 960 wide at x 100 showing a layer 1920 wide gives scale 0.5 and origin 100, so
    // source x 400 lands on frame x 300, and FrameToSourcePoint takes 300 back to 400.
    outScale = {static_cast<double>(frame.width) / layer.width, static_cast<double>(frame.height) / layer.height};
    outOrigin = {static_cast<double>(frame.x), static_cast<double>(frame.y)};
    return true;
}

PointT<double> FromFixed(const KX_FixedPoint& inPoint)
{
    return {inPoint.x / FixedPoint::kOne, inPoint.y / FixedPoint::kOne};
}

KX_FixedPoint ToFixed(const PointT<double>& inPoint)
{
    return {FixedPoint::FromReal(inPoint.x), FixedPoint::FromReal(inPoint.y)};
}

} // namespace

void SourceToFramePoint(const FXEffectReference& inEffect, PointT<double>& ioPoint)
{
    PointT<double> scale, origin;
    if (!SourceScale(inEffect, scale, origin))
        return;
    ioPoint.x = scale.x * ioPoint.x + origin.x;
    ioPoint.y = scale.y * ioPoint.y + origin.y;
}

void FrameToSourcePoint(const FXEffectReference& inEffect, PointT<double>& ioPoint)
{
    PointT<double> scale, origin;
    if (!SourceScale(inEffect, scale, origin))
        return;
    ioPoint.x = (ioPoint.x - origin.x) / scale.x;
    ioPoint.y = (ioPoint.y - origin.y) / scale.y;
}

KX_Err CB_get_comp2layer_xform(KX_ProgressInfo inEffectRef, int32_t, int32_t, uint32_t, int32_t* outExists,
                               KX_FloatMatrix3* outMatrix)
{
    // The time arguments have no influence. The fixed arguments select Motion without graphics and
    // widen the layer by the pixel aspect ratio; CB_get_layer2comp_xform must pass the same ones,
    // or a point would not survive the round trip.
    return HostCall("ML::CB_get_comp2layer_xform", inEffectRef, Required(outExists, outMatrix),
                    [&](FXEffectReference& effect) {
                        *outMatrix = IdentityMatrix3();
                        *outExists = GetCompToLayerMatrix(effect, *outMatrix, true, false, 0) ? 1 : 0;
                    });
}

KX_Err CB_get_layer2comp_xform(KX_ProgressInfo inEffectRef, int32_t, int32_t, uint32_t, KX_FloatMatrix3* outMatrix)
{
    return HostCall("ML::CB_get_layer2comp_xform", inEffectRef, Required(outMatrix), [&](FXEffectReference& effect) {
        *outMatrix = IdentityMatrix3();
        // The result is dropped because this callback has no flag to carry it: a zero pixel aspect
        // ratio reaches the plug-in as the identity.
        GetLayerToCompMatrix(effect, *outMatrix, true, false, 0);
    });
}

KX_Err CB_comp_to_layer(KX_ProgressInfo inEffectRef, int32_t, int32_t, uint32_t, KX_FixedPoint* ioPoint)
{
    return HostCall("ML::CB_comp_to_layer", inEffectRef, Required(ioPoint), [&](FXEffectReference&) -> KX_Err {
        int32_t exists = 0;
        KX_FloatMatrix3 matrix;
        // Going through the callback checks the effect reference a second time, and a failure
        // inside it becomes this call's result.
        const KX_Err result = CB_get_comp2layer_xform(inEffectRef, 0, 0, 0, &exists, &matrix);
        // When only the flag is 0, the result is KX_Err_NONE, so the plug-in sees success and an
        // unmoved point.
        if (result != KX_Err_NONE || exists == 0)
            return result;
        return TransformPoints(matrix, 1, ioPoint);
    });
}

KX_Err CB_layer_to_comp(KX_ProgressInfo inEffectRef, int32_t, int32_t, uint32_t, KX_FixedPoint* ioPoint)
{
    return HostCall("ML::CB_layer_to_comp", inEffectRef, Required(ioPoint), [&](FXEffectReference&) -> KX_Err {
        // A matrix that does not exist comes back as the identity, which leaves the point where it is.
        KX_FloatMatrix3 matrix;
        const KX_Err result = CB_get_layer2comp_xform(inEffectRef, 0, 0, 0, &matrix);
        if (result != KX_Err_NONE)
            return result;
        return TransformPoints(matrix, 1, ioPoint);
    });
}

KX_Err CB_source_to_frame(KX_ProgressInfo inEffectRef, int32_t, KX_FixedPoint* ioPoint)
{
    return HostCall("ML::CB_source_to_frame", inEffectRef, Required(ioPoint), [&](FXEffectReference& effect) {
        // Whole 16.16 values pass through doubles exactly, so a point that cannot be converted comes back as it was.
        PointT<double> point = FromFixed(*ioPoint);
        SourceToFramePoint(effect, point);
        *ioPoint = ToFixed(point);
    });
}

KX_Err CB_frame_to_source(KX_ProgressInfo inEffectRef, int32_t, KX_FixedPoint* ioPoint)
{
    return HostCall("ML::CB_frame_to_source", inEffectRef, Required(ioPoint), [&](FXEffectReference& effect) {
        PointT<double> point = FromFixed(*ioPoint);
        // Rounding to 16.16 in each direction means a round trip need not be exact. With a layer
        // three times as wide as a frame at x 0, the raw source value 1 becomes 1/3, is stored as
        // 0 and comes back as 0.
        FrameToSourcePoint(effect, point);
        *ioPoint = ToFixed(point);
    });
}

KX_Err CB_info_draw_color(KX_ProgressInfo)
{
    // The effect reference is not looked at, so the answer does not depend on it.
    return GuardedCall("ML::CB_info_draw_color", KX_Err(KX_Err_GENERIC), [] { return KX_Err(KX_Err_NOT_IMPLEMENTED); });
}

KX_Err CB_info_draw_text(KX_ProgressInfo)
{
    return GuardedCall("ML::CB_info_draw_text", KX_Err(KX_Err_GENERIC), [] { return KX_Err(KX_Err_NOT_IMPLEMENTED); });
}

KX_Err CB_info_get_port(KX_ProgressInfo)
{
    return GuardedCall("ML::CB_info_get_port", KX_Err(KX_Err_GENERIC), [] { return KX_Err(KX_Err_NOT_IMPLEMENTED); });
}

void InstallEventCallbacks(KX_ProgressInfo inEffectRef, KX_EventCallbacks& outCallbacks)
{
    outCallbacks.refcon = inEffectRef;
    outCallbacks.layer_to_comp = &CB_layer_to_comp;
    outCallbacks.comp_to_layer = &CB_comp_to_layer;
    outCallbacks.get_comp2layer_xform = &CB_get_comp2layer_xform;
    outCallbacks.get_layer2comp_xform = &CB_get_layer2comp_xform;
    outCallbacks.source_to_frame = &CB_source_to_frame;
    outCallbacks.frame_to_source = &CB_frame_to_source;
    outCallbacks.info_draw_color = &CB_info_draw_color;
    outCallbacks.info_draw_text = &CB_info_draw_text;
}

} // namespace ML
