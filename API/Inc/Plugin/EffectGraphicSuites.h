/* Suites for effects on the layers of a graphic (title): the "Talvio Private Graphic Animation Suite", which
 * answers where the layer sits through its graphic's pinning and groups, and the "Talvio Private Relative
 * Transform Suite", which asks the host to move, scale or turn the layer. Plain C, also valid C++. */
#ifndef VANTREL_PLUGIN_EFFECTGRAPHICSUITES_H
#define VANTREL_PLUGIN_EFFECTGRAPHICSUITES_H

#include "EffectProtocol.h"
#include "PluginBase.h"

KX_EXTERN_C_BEGIN

/* "Talvio Private Graphic Animation Suite" 1. */
typedef struct KX_GraphicAnimationSuite1
{
    /* The layer's position, anchor, scale (fractions, 1 for 100 %) and rotation (degrees) at a time (ticks),
     * passed through its graphic's pinning, in place; nothing changes for a layer of no graphic. */
    KX_Err (*GetTransformedParams)(KX_ProgressInfo effect_ref, const int64_t* time, uint8_t flag, float* position,
                                   float* anchor, float* scale, float* rotation);
    KX_Err (*GetReferenceID)(KX_ProgressInfo effect_ref, uint32_t* reference_id);
    /* A 16.16 point of the sequence into the layer's track, through Motion, the graphic's groups and the
     * sub-groups the layer sits in; and back. Products are truncated toward zero. */
    KX_Err (*GetSequenceToTrack)(KX_ProgressInfo effect_ref, KX_FixedPoint* point);
    KX_Err (*GetTrackToSequence)(KX_ProgressInfo effect_ref, KX_FixedPoint* point);
} KX_GraphicAnimationSuite1;
KX_CHECK_SIZE(KX_GraphicAnimationSuite1, 32);
KX_CHECK_OFFSET(KX_GraphicAnimationSuite1, GetTrackToSequence, 24);

/* "Talvio Private Relative Transform Suite" 1: the flags of a relative scale reach the host unchanged. */
typedef struct KX_RelativeTransformSuite1
{
    KX_Err (*RelativeTranslate)(KX_ProgressInfo effect_ref, const float* x, const float* y);
    KX_Err (*RelativeScale)(KX_ProgressInfo effect_ref, const float* x, const float* y, uint32_t flags);
    KX_Err (*RelativeRotate)(KX_ProgressInfo effect_ref, const float* angle);
} KX_RelativeTransformSuite1;
KX_CHECK_SIZE(KX_RelativeTransformSuite1, 24);
KX_CHECK_OFFSET(KX_RelativeTransformSuite1, RelativeRotate, 16);

KX_EXTERN_C_END

#endif
