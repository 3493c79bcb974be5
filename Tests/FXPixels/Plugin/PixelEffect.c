/* A plug-in that does its pixel work through the host's callback block and iterate suite, as real plug-ins do,
 * and reports what it saw. It links nothing of the host. */
#include "PixelProbe.h"

#include "EffectInData.h"
#include "EffectPixelSuites.h"
#include "EffectProtocol.h"
#include "EffectSuites.h"

#include <string.h>

#define ITERATE_SUITE_VERSION 2
#define CHANNEL_MAX 255
#define STOP_FROM_INDEX 5
#define STOP_RESULT 7

/* The host hands out these two functions as generic pointers. They must be cast to these exact
   signatures before the call, since calling through a mismatched type is undefined. */
typedef KX_Err (*PlanesOut)(KX_ProgressInfo, const KX_LayerDef*, uint32_t, KX_Handle*, int32_t*);
typedef KX_Err (*PlanesIn)(KX_ProgressInfo, KX_Handle, int32_t, uint32_t, KX_LayerDef*);

/* Follows one iteration to tell whether pixels arrive left to right and top to bottom. in_order
   starts at 1 and, once cleared, is never set again. */
typedef struct InvertState
{
    int32_t calls;
    int32_t next_x;
    int32_t next_y;
    int32_t width;
    int32_t in_order;
} InvertState;

/* Inverts the colours, keeps alpha, and compares each position with the predicted one. It reads
   the input unconditionally, so it must run with a source. */
static KX_Err Invert(void* refcon, int32_t x, int32_t y, KX_Pixel* in, KX_Pixel* out)
{
    InvertState* state = (InvertState*)refcon;
    if (x != state->next_x || y != state->next_y)
        state->in_order = 0;
    /* The prediction is made from the current position: with width 4, (2, 0) is followed by (3,
       0), and (3, 0) by (0, 1). */
    state->next_x = x + 1 == state->width ? 0 : x + 1;
    state->next_y = x + 1 == state->width ? y + 1 : y;
    ++state->calls;
    out->alpha = in->alpha;
    out->red = (uint8_t)(CHANNEL_MAX - in->red);
    out->green = (uint8_t)(CHANNEL_MAX - in->green);
    out->blue = (uint8_t)(CHANNEL_MAX - in->blue);
    return KX_Err_NONE;
}

static KX_Err CopyPixel(void* refcon, int32_t x, int32_t y, KX_Pixel* in, KX_Pixel* out)
{
    (void)refcon;
    (void)x;
    (void)y;
    *out = *in;
    return KX_Err_NONE;
}

/* Counts calls instead of setting a flag, so an index called twice can be told from one called
   once. The range test keeps an unexpected index from writing outside the array. */
static KX_Err CountCall(void* refcon, int32_t thread_index, int32_t index, int32_t count)
{
    PixelProbe* probe = (PixelProbe*)refcon;
    (void)thread_index;
    /* Each index is called once, so each slot has one writer. */
    if (index >= 0 && index < PIXEL_PROBE_GENERIC_COUNT)
        ++probe->generic_calls[index];
    if (count != PIXEL_PROBE_GENERIC_COUNT)
        probe->generic_totals_right = 0;
    return KX_Err_NONE;
}

/* Each failing index gives the same code, so the answer does not depend on which thread fails
   first. */
static KX_Err StopLate(void* refcon, int32_t thread_index, int32_t index, int32_t count)
{
    (void)refcon;
    (void)thread_index;
    (void)count;
    return index >= STOP_FROM_INDEX ? STOP_RESULT : KX_Err_NONE;
}

/* Copies the scratch area into a packed array, row by row because the world's rows may be padded.
   The world must be at least the scratch size, and out must hold width * height pixels. */
static void Snapshot(const KX_LayerDef* world, KX_Pixel* out)
{
    for (int32_t y = 0; y < PIXEL_PROBE_SCRATCH_HEIGHT; ++y)
    {
        const char* row = (const char*)world->data + (ptrdiff_t)y * world->rowbytes;
        memcpy(out + (ptrdiff_t)y * PIXEL_PROBE_SCRATCH_WIDTH, row, sizeof(KX_Pixel) * PIXEL_PROBE_SCRATCH_WIDTH);
    }
}

static void InvertGivenWorld(KX_InData* inData, PixelProbe* probe)
{
    /* The expected row width is the destination's, so the order check holds only if the iteration
       covers full destination rows. */
    InvertState state = {0, 0, 0, probe->destination->width, 1};
    probe->invert_result = inData->utils->iterate(inData, 0, probe->destination->height, probe->source, NULL, &state,
                                                  Invert, probe->destination);
    probe->invert_calls = state.calls;
    probe->invert_in_order = state.in_order;
}

static void UseScratchWorlds(KX_InData* inData, PixelProbe* probe)
{
    const KX_UtilCallbacks* utils = inData->utils;
    KX_ProgressInfo ref = inData->effect_ref;
    KX_LayerDef scratch;
    KX_LayerDef other;
    memset(&scratch, 0, sizeof(scratch));
    memset(&other, 0, sizeof(other));

    /* A width of 0 must be refused. Only the answer is kept, and the same record is used again for
       the real allocation. */
    probe->new_world_bad_size_result = utils->new_world(ref, 0, PIXEL_PROBE_SCRATCH_HEIGHT, 0, &other);
    probe->new_world_result = utils->new_world(ref, PIXEL_PROBE_SCRATCH_WIDTH, PIXEL_PROBE_SCRATCH_HEIGHT,
                                               KX_NewWorldFlag_CLEAR_PIXELS, &scratch);
    if (probe->new_world_result != KX_Err_NONE ||
        utils->new_world(ref, PIXEL_PROBE_SCRATCH_WIDTH, PIXEL_PROBE_SCRATCH_HEIGHT, 0, &other) != KX_Err_NONE)
        return;
    probe->scratch_width = scratch.width;
    probe->scratch_height = scratch.height;
    probe->scratch_flags = scratch.world_flags;

    /* An inverted rectangle reaching past the right edge: (1, 1) to (5, 2) once put right and clipped. */
    const KX_Pixel colour = {CHANNEL_MAX, 10, 20, 30};
    const KX_Rect area = {9, 2, 1, 1};
    probe->fill_result = utils->fill(ref, &colour, &area, &scratch);
    Snapshot(&scratch, probe->filled);

    const KX_Point origin = {2, 0};
    /* Pixel x of the second world receives pixel x - 2 of the first, and columns 0 and 1 receive
       the zero pixel. That world was made without the clear flag, so the snapshot relies on the
       iteration writing every pixel. */
    probe->origin_result = utils->iterate_origin(inData, 0, 0, &scratch, NULL, &origin, NULL, CopyPixel, &other);
    Snapshot(&other, probe->shifted);

    uint8_t invert[256];
    for (int i = 0; i < 256; ++i)
        invert[i] = (uint8_t)(CHANNEL_MAX - i);
    /* Without a source the world is mapped in place, and only the red table is given. The filled
       red of 10 becomes 245 and the red of 0 around it becomes 255. */
    probe->lut_result = utils->iterate_lut(inData, 0, 0, NULL, NULL, NULL, invert, NULL, NULL, &scratch);
    Snapshot(&scratch, probe->mapped);

    KX_AnyFunction extract = NULL;
    KX_AnyFunction insert = NULL;
    utils->get_callback_addr(ref, KX_Quality_BEST, 0, KX_CallbackSelector_EXTRACT_PLANES, &extract);
    utils->get_callback_addr(ref, KX_Quality_BEST, 0, KX_CallbackSelector_INSERT_PLANES, &insert);
    KX_Handle planes = NULL;
    const uint32_t redAndGreen = 2 | 4;
    probe->extract_result = ((PlanesOut)extract)(ref, &scratch, redAndGreen, &planes, &probe->plane_row_bytes);
    if (probe->extract_result == KX_Err_NONE)
    {
        /* The handle must be locked to get at its bytes, and the pointer is not used after the
           unlock. */
        const uint8_t* bytes = (const uint8_t*)utils->host_lock_handle(planes);
        /* The copy starts one plane row in, at the second row, which is the first row the fill
           above touched. */
        memcpy(probe->first_plane_bytes, bytes + probe->plane_row_bytes, sizeof(probe->first_plane_bytes));
        utils->host_unlock_handle(planes);
        /* Clearing the second world first means that whatever the snapshot shows came from the
           inserted planes. */
        utils->fill(ref, NULL, NULL, &other);
        probe->insert_result = ((PlanesIn)insert)(ref, planes, probe->plane_row_bytes, redAndGreen, &other);
        Snapshot(&other, probe->inserted);
        /* The planes were allocated by the extraction but belong to the plug-in from then on, so
           it disposes of them. */
        utils->host_dispose_handle(planes);
    }

    /* The bitwise or evaluates both sides, so the second world is disposed of even if the first
       disposal fails. A logical or would skip it. The result is zero only if both succeed. */
    probe->dispose_result = utils->dispose_world(ref, &scratch) | utils->dispose_world(ref, &other);
}

static void IterateOverProcessors(KX_InData* inData, PixelProbe* probe)
{
    const void* table = NULL;
    probe->suite_acquire_result = inData->basic_suite->AcquireSuite(kKXIterate8Suite, ITERATE_SUITE_VERSION, &table);
    if (probe->suite_acquire_result != 0 || !table)
        return;
    const KX_Iterate8Suite* suite = (const KX_Iterate8Suite*)table;
    /* Must be set before the iteration, because the callback only ever clears it. */
    probe->generic_totals_right = 1;
    probe->generic_result = suite->iterate_generic(PIXEL_PROBE_GENERIC_COUNT, probe, CountCall);
    probe->generic_stop_result = suite->iterate_generic(PIXEL_PROBE_GENERIC_COUNT, NULL, StopLate);
    /* Balances the acquire with the same name and version. The table is not used after this. */
    inData->basic_suite->ReleaseSuite(kKXIterate8Suite, ITERATE_SUITE_VERSION);
}

/* Handles only the render command and expects the probe in extra. The three steps run in turn and
   leave their results in the probe, so success here means that they ran, not that each host call
   succeeded. */
KX_Err EffectMain(int32_t inCommand, KX_InData* inData, KX_OutData* outData, KX_ParamDef** params, KX_LayerDef* output,
                  void* extra)
{
    (void)outData;
    (void)params;
    (void)output;
    if (inCommand != KX_Cmd_RENDER || !inData || !extra)
        return KX_Err_BAD_ARGUMENT;
    PixelProbe* probe = (PixelProbe*)extra;
    InvertGivenWorld(inData, probe);
    UseScratchWorlds(inData, probe);
    IterateOverProcessors(inData, probe);
    return KX_Err_NONE;
}
