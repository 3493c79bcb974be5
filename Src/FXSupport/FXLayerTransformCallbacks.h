#pragma once
// The transform callbacks of an event record, with which a plug-in converts 16.16 points between its layer, the
// composition (sequence) and the on-screen frame, and the plain point conversions between source and frame of
// the on-screen handles. Each callback validates the effect reference first, answers KX_Err_BAD_ARGUMENT for a
// null pointer, and logs anything it catches under its own name, answering KX_Err_GENERIC.
// [the thread that delivers the event]

#include "API/Inc/Plugin/EffectExtras.h"
#include "Platform/Base/Geometry.h"

namespace ML {

class FXEffectReference;

/// The point through the layer-to-composition matrix (Motion, at the effect's current time).
KX_Err CB_layer_to_comp(KX_ProgressInfo inEffectRef, int32_t inTime, int32_t inTimeStep, uint32_t inTimeScale,
                        KX_FixedPoint* ioPoint);
/// The point through the composition-to-layer matrix; unchanged when that matrix does not exist.
KX_Err CB_comp_to_layer(KX_ProgressInfo inEffectRef, int32_t inTime, int32_t inTimeStep, uint32_t inTimeScale,
                        KX_FixedPoint* ioPoint);
/// The composition-to-layer matrix; the flag says whether it exists (not for a zero scale or aspect ratio).
KX_Err CB_get_comp2layer_xform(KX_ProgressInfo inEffectRef, int32_t inTime, int32_t inTimeStep, uint32_t inTimeScale,
                               int32_t* outExists, KX_FloatMatrix3* outMatrix);
KX_Err CB_get_layer2comp_xform(KX_ProgressInfo inEffectRef, int32_t inTime, int32_t inTimeStep, uint32_t inTimeScale,
                               KX_FloatMatrix3* outMatrix);
/// Between the layer's source pixels and the frame, rounded half away from zero into 16.16; a frame or layer
/// rectangle without width or height leaves the point where it is.
KX_Err CB_source_to_frame(KX_ProgressInfo inEffectRef, int32_t inTime, KX_FixedPoint* ioPoint);
KX_Err CB_frame_to_source(KX_ProgressInfo inEffectRef, int32_t inTime, KX_FixedPoint* ioPoint);
/// Drawing information is not offered: KX_Err_NOT_IMPLEMENTED.
KX_Err CB_info_draw_color(KX_ProgressInfo inEffectRef);
KX_Err CB_info_draw_text(KX_ProgressInfo inEffectRef);
KX_Err CB_info_get_port(KX_ProgressInfo inEffectRef);

/// Fills an event record's callback block for the effect reference the event carries.
void InstallEventCallbacks(KX_ProgressInfo inEffectRef, KX_EventCallbacks& outCallbacks);

/// Source pixels to frame pixels and back, on doubles, without rounding; unchanged for a rectangle without width
/// or height.
void SourceToFramePoint(const FXEffectReference& inEffect, zumcore::geom::PointT<double>& ioPoint);
void FrameToSourcePoint(const FXEffectReference& inEffect, zumcore::geom::PointT<double>& ioPoint);

} // namespace ML
