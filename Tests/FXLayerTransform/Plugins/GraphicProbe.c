/* An effect on a graphic's layer that converts points the two ways a plug-in can: through the transform
 * callbacks of an event, and through the graphic animation suite; and asks for relative transforms. It links
 * nothing of the host. */
#include "GraphicProbe.h"

#include "EffectExtras.h"
#include "EffectGraphicSuites.h"
#include "EffectInData.h"
#include "EffectProtocol.h"
#include "EffectSuites.h"

#define SUITE_VERSION 1

/* The single record the test and the plug-in share. Nothing here resets it between events, so a
   result that a later event does not reach still shows the earlier one. */
static GraphicProbe sProbe;

GraphicProbe* graphic_probe(void)
{
    return &sProbe;
}

/* Each pair of calls is a round trip: the callbacks convert the point in place, so the result is
   copied out before the same variable goes into the inverse call. */
static void ThroughCallbacks(const KX_EventCallbacks* inCallbacks)
{
    KX_FixedPoint point = sProbe.layer_point;
    KX_FloatMatrix3 matrix;
    sProbe.layer_to_comp_result = inCallbacks->layer_to_comp(inCallbacks->refcon, 0, 1, 25, &point);
    sProbe.comp_point = point;
    sProbe.comp_to_layer_result = inCallbacks->comp_to_layer(inCallbacks->refcon, 0, 1, 25, &point);
    sProbe.layer_point_back = point;

    point = sProbe.source_point;
    sProbe.source_to_frame_result = inCallbacks->source_to_frame(inCallbacks->refcon, 0, &point);
    sProbe.frame_point = point;
    sProbe.frame_to_source_result = inCallbacks->frame_to_source(inCallbacks->refcon, 0, &point);
    sProbe.source_point_back = point;

    /* A starting value that is neither 0 nor 1, so a callback that leaves it alone can be told
       from one that answers. */
    sProbe.exists = -1;
    inCallbacks->get_comp2layer_xform(inCallbacks->refcon, 0, 1, 25, &sProbe.exists, &matrix);
    sProbe.info_result = inCallbacks->info_draw_text(inCallbacks->refcon);
}

static void ThroughSuites(const KX_InData* inData)
{
    const void* table = 0;
    sProbe.acquire_result =
        inData->basic_suite->AcquireSuite(kTalvioPrivateGraphicAnimationSuite, SUITE_VERSION, &table);
    /* Nothing was acquired, so there is nothing to release; the relative suite is not tried
       either. */
    if (sProbe.acquire_result != 0)
        return;
    const KX_GraphicAnimationSuite1* animation = (const KX_GraphicAnimationSuite1*)table;
    KX_FixedPoint point = sProbe.sequence_point;
    sProbe.to_track_result = animation->GetSequenceToTrack(inData->effect_ref, &point);
    sProbe.track_point = point;
    sProbe.to_sequence_result = animation->GetTrackToSequence(inData->effect_ref, &point);
    sProbe.sequence_point_back = point;
    sProbe.params_result = animation->GetTransformedParams(inData->effect_ref, &sProbe.params_time, 1, sProbe.position,
                                                           sProbe.anchor, sProbe.scale, &sProbe.rotation);
    animation->GetReferenceID(inData->effect_ref, &sProbe.reference_id);
    /* From here on the animation table must not be used; the same pointer variable then receives
       the second suite. */
    inData->basic_suite->ReleaseSuite(kTalvioPrivateGraphicAnimationSuite, SUITE_VERSION);

    if (inData->basic_suite->AcquireSuite(kTalvioPrivateRelativeTransformSuite, SUITE_VERSION, &table) != 0)
        return;
    const KX_RelativeTransformSuite1* relative = (const KX_RelativeTransformSuite1*)table;
    /* The calls work on the same two floats in turn, so a value one of them changes is what the
       next one receives. */
    sProbe.translate_result = relative->RelativeTranslate(inData->effect_ref, &sProbe.relative[0], &sProbe.relative[1]);
    sProbe.scale_result = relative->RelativeScale(inData->effect_ref, &sProbe.relative[0], &sProbe.relative[1],
                                                  GRAPHIC_PROBE_SCALE_FLAGS);
    sProbe.rotate_result = relative->RelativeRotate(inData->effect_ref, &sProbe.relative[0]);
    inData->basic_suite->ReleaseSuite(kTalvioPrivateRelativeTransformSuite, SUITE_VERSION);
}

KX_Err EffectMain(int32_t inCommand, KX_InData* inData, KX_OutData* outData, KX_ParamDef** params, KX_LayerDef* output,
                  void* extra)
{
    (void)outData;
    (void)params;
    (void)output;
    /* What extra points at depends on the command, so it is read as an event only after this
       check. */
    if (inCommand != KX_Cmd_EVENT)
        return KX_Err_NONE;
    ThroughCallbacks(&((const KX_EventExtra*)extra)->callbacks);
    ThroughSuites(inData);
    return KX_Err_NONE;
}
