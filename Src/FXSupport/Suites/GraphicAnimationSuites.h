#pragma once
// The "Talvio Private Graphic Animation Suite" and the "Talvio Private Relative Transform Suite": effects on a
// graphic's layers ask where their layer sits through the graphic's pinning and groups, and ask the host to move,
// scale or turn it. Neither keeps state; both read what the host set on the effect reference. Null addresses
// answer KX_Err_BAD_ARGUMENT. [the thread of the plug-in call]

#include "API/Inc/Plugin/EffectGraphicSuites.h"

namespace ML {

/// The layer's parameters through its graphics transform at the clip time of *inTime (clamped to 0 to 100
/// hours); unchanged when the effect has no graphics transform. KX_Err_BAD_ARGUMENT for an effect on neither a
/// master clip nor a clip track item.
KX_Err FXKOTA_GetTransformedParams(KX_ProgressInfo inEffectRef, const int64_t* inTime, uint8_t inFlag,
                                   float* ioPosition, float* ioAnchor, float* ioScale, float* ioRotation);
KX_Err FXKOTA_GetReferenceID(KX_ProgressInfo inEffectRef, uint32_t* outReferenceID);
/// Sequence to track and back; the two are each other's inverse. A step whose inverse does not exist (a zero
/// scale or pixel aspect ratio) leaves the point unchanged.
KX_Err FXKOTA_GetSequenceToTrack(KX_ProgressInfo inEffectRef, KX_FixedPoint* ioPoint);
KX_Err FXKOTA_GetTrackToSequence(KX_ProgressInfo inEffectRef, KX_FixedPoint* ioPoint);

/// Hand one relative transform to the handler the host set on the effect; nothing when it set none.
KX_Err FXKOTA_RelativeTranslate(KX_ProgressInfo inEffectRef, const float* inX, const float* inY);
KX_Err FXKOTA_RelativeScale(KX_ProgressInfo inEffectRef, const float* inX, const float* inY, uint32_t inFlags);
KX_Err FXKOTA_RelativeRotate(KX_ProgressInfo inEffectRef, const float* inAngle);

extern const KX_GraphicAnimationSuite1 kGraphicAnimationSuite1;
extern const KX_RelativeTransformSuite1 kRelativeTransformSuite1;

} // namespace ML
