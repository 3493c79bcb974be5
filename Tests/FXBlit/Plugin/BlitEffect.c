/* A plug-in that blends, premultiplies, copies, convolves, composites and converts colours through the host's
 * callback block and its lookup, as real plug-ins do, and reports what it got. It links nothing of the host. */
#include "BlitProbe.h"

#include "EffectInData.h"
#include "EffectProtocol.h"

#include <string.h>

/* Half of 65536, the ratio at which a blend gives the second world entirely. */
#define HALF_RATIO 32768
#define FULL_OPACITY 255

/* The lookup returns an untyped KX_AnyFunction, so this type must match the callback's real
   signature exactly; a call through a different one is undefined. */
typedef KX_Err (*Blend)(KX_ProgressInfo, const KX_LayerDef*, const KX_LayerDef*, KX_Fixed, KX_LayerDef*);
typedef KX_Err (*Measure)(KX_ProgressInfo, const KX_Pixel*, uint32_t*);

/* Copies the first row only, which is the whole world here because the worlds are one pixel high;
   row strides therefore play no part. */
static void Snapshot(const KX_LayerDef* world, KX_Pixel* out)
{
    memcpy(out, world->data, sizeof(KX_Pixel) * BLIT_PROBE_WIDTH);
}

static void Set(KX_LayerDef* world, const KX_Pixel* pixels)
{
    memcpy(world->data, pixels, sizeof(KX_Pixel) * BLIT_PROBE_WIDTH);
}

/* The order of steps matters. The blends and the copy read a before premultiply changes it in
   place, and the convolution reads b before the composite writes into it. */
static void UseWorlds(KX_InData* inData, BlitProbe* probe, KX_LayerDef* a, KX_LayerDef* b, KX_LayerDef* out)
{
    const KX_UtilCallbacks* utils = inData->utils;
    KX_ProgressInfo ref = inData->effect_ref;
    /* The pixels pair clear with opaque, opaque with opaque, and half covered with clear. */
    const KX_Pixel first[BLIT_PROBE_WIDTH] = {{0, 10, 20, 30}, {255, 200, 100, 0}, {128, 64, 32, 16}};
    const KX_Pixel second[BLIT_PROBE_WIDTH] = {{255, 90, 80, 70}, {255, 0, 100, 200}, {0, 0, 0, 0}};
    Set(a, first);
    Set(b, second);

    /* By the model's rules the first pixel becomes {128, 90, 80, 70}: the clear pixel halves the
       alpha but lends no colour. */
    probe->straight_blend_result = utils->blend(ref, a, b, HALF_RATIO, out);
    Snapshot(out, probe->straight_blend);

    KX_AnyFunction premultipliedBlend = NULL;
    utils->get_callback_addr(ref, KX_Quality_BEST, 0, KX_CallbackSelector_BLEND, &premultipliedBlend);
    /* The premultiplied form averages the bytes as they stand, so the same first pixel becomes
       {128, 50, 50, 50}. */
    probe->premultiplied_blend_result = ((Blend)premultipliedBlend)(ref, a, b, HALF_RATIO, out);
    Snapshot(out, probe->premultiplied_blend);

    probe->copy_result = utils->copy(ref, a, out, NULL, NULL);
    Snapshot(out, probe->copied);

    probe->premultiply_result = utils->premultiply(ref, 1, a);
    Snapshot(a, probe->premultiplied);

    /* A row kernel that takes each pixel's right-hand neighbour. */
    const int32_t shift[3] = {0, 0, 1};
    /* Flags 1 and 2 ask for a row divided by its sum, here 1, so the neighbour arrives unscaled.
       The last pixel has no neighbour and becomes zero. */
    probe->convolve_result = utils->convolve(ref, b, NULL, 1 | 2, 3, shift, shift, shift, shift, out);
    Snapshot(out, probe->convolved);

    /* The first world, premultiplied, goes behind the second. */
    probe->composite_result = utils->composite_rect(ref, NULL, FULL_OPACITY, a, 0, 0, 0, 0, b);
    /* b is the destination. Its two opaque pixels stay as they are, and only the clear third one
       takes the source. */
    Snapshot(b, probe->composited);
}

static void ConvertColours(KX_InData* inData, BlitProbe* probe)
{
    const KX_UtilCallbacks* utils = inData->utils;
    KX_ProgressInfo ref = inData->effect_ref;
    const KX_Pixel orange = {255, 255, 128, 0};
    probe->hls_result = utils->RGBtoHLS(ref, &orange, probe->hls);
    /* Set before the conversion because HLStoRGB keeps the caller's alpha; the 9 should still be
       there afterwards. */
    probe->from_hls.alpha = 9;
    probe->hls_result |= utils->HLStoRGB(ref, probe->hls, &probe->from_hls);
    probe->luminance_result = utils->Luminance(ref, &orange, &probe->luminance);

    KX_AnyFunction hue = NULL;
    utils->get_callback_addr(ref, KX_Quality_DRAFT, 0, KX_CallbackSelector_HUE, &hue);
    /* Premultiplied blue at half coverage, which comes back as full blue once the alpha is divided
       out. */
    const KX_Pixel halfBlue = {128, 0, 0, 128};
    probe->premultiplied_hue_result = ((Measure)hue)(ref, &halfBlue, &probe->premultiplied_hue);
}

KX_Err EffectMain(int32_t inCommand, KX_InData* inData, KX_OutData* outData, KX_ParamDef** params, KX_LayerDef* output,
                  void* extra)
{
    (void)outData;
    (void)params;
    (void)output;
    if (inCommand != KX_Cmd_RENDER || !inData || !extra)
        return KX_Err_BAD_ARGUMENT;
    BlitProbe* probe = (BlitProbe*)extra;
    const KX_UtilCallbacks* utils = inData->utils;
    KX_ProgressInfo ref = inData->effect_ref;
    KX_LayerDef a;
    KX_LayerDef b;
    KX_LayerDef out;
    /* The worlds are zeroed first because all three are disposed of below, even when creating one
       has failed. */
    memset(&a, 0, sizeof(a));
    memset(&b, 0, sizeof(b));
    memset(&out, 0, sizeof(out));
    /* The bitwise or evaluates all three calls, unlike a logical or, and leaves zero only if each
       returned zero. */
    probe->worlds_result = utils->new_world(ref, BLIT_PROBE_WIDTH, 1, KX_NewWorldFlag_CLEAR_PIXELS, &a) |
                           utils->new_world(ref, BLIT_PROBE_WIDTH, 1, KX_NewWorldFlag_CLEAR_PIXELS, &b) |
                           utils->new_world(ref, BLIT_PROBE_WIDTH, 1, KX_NewWorldFlag_CLEAR_PIXELS, &out);
    if (probe->worlds_result == KX_Err_NONE)
        UseWorlds(inData, probe, &a, &b, &out);
    /* Runs even without worlds, as it works on single pixels. */
    ConvertColours(inData, probe);
    probe->dispose_result =
        utils->dispose_world(ref, &a) | utils->dispose_world(ref, &b) | utils->dispose_world(ref, &out);
    /* Success here only means the probe was filled in; the outcome of each step is in its own
       result field. */
    return KX_Err_NONE;
}
