#pragma once
// The private masking suite: edits of the path a mask or shape effect keeps in one of its binary parameters,
// made by the plug-in while it handles an event or another command. Each edit becomes a set-keyframe action in
// the compound action the instance opened for the command, and takes effect, as one step the user can undo,
// when the instance applies it afterwards. Outside such a command nothing changes.
//
// Results: 0, also when nothing could be edited (another kind of effect, a path that does not read, an index
// that names no point or path); KX_Err_BAD_ARGUMENT for an invalid reference, an instance that is gone, or a
// time that must be read and is null; KX_Err_GENERIC for what the guard caught.

#include "API/Inc/Plugin/EffectPrivateSuites.h"

namespace ML {

KX_Err FXKOTA_AddMaskPointAtPointIndex(KX_ProgressInfo inEffectRef, uint32_t inParamIndex, int32_t inPathIndex,
                                       uint32_t inPointIndex, float inPosition, KX_Boolean inSkipKeyframe,
                                       const int64_t* inTime);
KX_Err FXKOTA_DeleteMaskPointAtPointIndex(KX_ProgressInfo inEffectRef, uint32_t inParamIndex, int32_t inPathIndex,
                                          uint32_t inPointIndex, KX_Boolean inSkipKeyframe, const int64_t* inTime);
KX_Err FXKOTA_AddMaskPoint(KX_ProgressInfo inEffectRef, uint32_t inParamIndex, int32_t inPathIndex, float inX,
                           float inY, KX_Boolean inSkipKeyframe, const int64_t* inTime);
KX_Err FXKOTA_CloseMaskShape(KX_ProgressInfo inEffectRef, uint32_t inParamIndex, int32_t inPathIndex,
                             KX_Boolean inSkipKeyframe, const int64_t* inTime);
/// Works on any effect whose parameter holds a mask path.
KX_Err FXKOTA_ConvertEllipseToPolygon(KX_ProgressInfo inEffectRef, uint32_t inParamIndex, int32_t inPathIndex);
/// Tells the frame behind the world where its visible pixels lie; the reference is not looked at.
KX_Err FXKOTA_SetAlphaBounds(KX_ProgressInfo inEffectRef, const KX_LayerDef* inWorld, const KX_MaskBounds* inBounds);
/// Sets the mask's numeric parameter to the index, as a double.
KX_Err FXKOTA_UpdateMaskActivePathIndex(KX_ProgressInfo inEffectRef, uint32_t inParamIndex, uint32_t inPathIndex);

extern const KX_MaskingSuite1 kMaskingSuite1;

} // namespace ML
