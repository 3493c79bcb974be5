/* An effect that asks the host's callback lookup for its copy at each quality and alpha mode, and copies its input
   with each into scratch worlds under a handful of rectangle pairs: enlarging, shrinking, reaching out of the
   destination, one to one and mirrored. It keeps what each copy gave, and its input, for the test's model. */
#include "EffectInData.h"
#include "EffectProtocol.h"

#include <stdint.h>
#include <string.h>

#define COPY_CASES 5
#define COPY_VARIANTS 3
#define KEPT_PIXELS (32 * 32)

typedef struct CopyCase
{
    KX_Rect source;
    KX_Rect destination;
    int32_t width; /* the destination world's */
    int32_t height;
    int32_t whole; /* both rectangles null */
} CopyCase;

/* Keep in step with the test's table. */
static const CopyCase kCases[COPY_CASES] = {
    {{3, 2, 11, 8}, {0, 0, 20, 15}, 20, 15, 0},    {{0, 0, 0, 0}, {0, 0, 0, 0}, 12, 7, 1},
    {{4, 4, 20, 12}, {-5, -3, 19, 13}, 16, 12, 0}, {{5, 3, 15, 9}, {2, 2, 12, 8}, 14, 10, 0},
    {{20, 2, 8, 10}, {0, 0, 12, 8}, 12, 8, 0},
};
static const int32_t kQualities[COPY_VARIANTS] = {KX_Quality_BEST, KX_Quality_BEST, KX_Quality_DRAFT};
static const uint32_t kModes[COPY_VARIANTS] = {0, KX_CallbackMode_STRAIGHT_ALPHA, KX_CallbackMode_STRAIGHT_ALPHA};

typedef KX_Err (*Copy)(KX_ProgressInfo, KX_LayerDef*, KX_LayerDef*, const KX_Rect*, const KX_Rect*);

typedef struct Kept
{
    KX_Err result;
    KX_AnyFunction copy;
    int32_t width;
    int32_t height;
    KX_Pixel pixels[KEPT_PIXELS];
} Kept;

static Kept sKept[COPY_VARIANTS][COPY_CASES];
static Kept sInput;

static void Keep(const KX_LayerDef* inWorld, Kept* outKept)
{
    outKept->width = 0;
    if (inWorld->width <= 0 || inWorld->height <= 0 || inWorld->width * inWorld->height > KEPT_PIXELS)
        return;
    for (int32_t y = 0; y < inWorld->height; ++y)
        memcpy(&outKept->pixels[(intptr_t)y * inWorld->width],
               (const char*)inWorld->data + (intptr_t)y * inWorld->rowbytes, sizeof(KX_Pixel) * (size_t)inWorld->width);
    outKept->width = inWorld->width;
    outKept->height = inWorld->height;
}

/* What copy inCase of variant inVariant gave (its code and the function the lookup handed out), or the input for a
   variant of -1; null before a render. */
const KX_Pixel* CopyCallsKept(int32_t inVariant, int32_t inCase, KX_Err* outResult, KX_AnyFunction* outCopy,
                              int32_t* outWidth, int32_t* outHeight)
{
    const Kept* kept = inVariant < 0                                                     ? &sInput
                       : inVariant < COPY_VARIANTS && inCase >= 0 && inCase < COPY_CASES ? &sKept[inVariant][inCase]
                                                                                         : 0;
    if (!kept || kept->width == 0)
        return 0;
    *outResult = kept->result;
    *outCopy = kept->copy;
    *outWidth = kept->width;
    *outHeight = kept->height;
    return kept->pixels;
}

void CopyCallsForget(void)
{
    memset(&sInput, 0, sizeof sInput);
    memset(sKept, 0, sizeof sKept);
}

static KX_Err CopyOnce(const KX_InData* in, KX_LayerDef* input, int32_t inVariant, int32_t inCase)
{
    const KX_UtilCallbacks* utils = in->utils;
    const CopyCase* c = &kCases[inCase];
    Kept* kept = &sKept[inVariant][inCase];
    KX_LayerDef out;
    memset(&out, 0, sizeof out);
    KX_Err err = utils->get_callback_addr(in->effect_ref, kQualities[inVariant], kModes[inVariant],
                                          KX_CallbackSelector_COPY, &kept->copy);
    if (err == KX_Err_NONE)
        err = utils->new_world(in->effect_ref, c->width, c->height, KX_NewWorldFlag_CLEAR_PIXELS, &out);
    if (err != KX_Err_NONE)
        return err;
    kept->result =
        ((Copy)kept->copy)(in->effect_ref, input, &out, c->whole ? 0 : &c->source, c->whole ? 0 : &c->destination);
    Keep(&out, kept);
    return utils->dispose_world(in->effect_ref, &out);
}

static KX_Err Render(const KX_InData* in, KX_ParamDef** params, KX_LayerDef* output)
{
    KX_LayerDef* input = &params[0]->u.layer;
    Keep(input, &sInput);
    for (int32_t v = 0; v < COPY_VARIANTS; ++v)
        for (int32_t c = 0; c < COPY_CASES; ++c)
        {
            const KX_Err err = CopyOnce(in, input, v, c);
            if (err != KX_Err_NONE)
                return err;
        }
    return in->utils->copy(in->effect_ref, input, output, 0, 0);
}

KX_Err EffectMain(int32_t command, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params, KX_LayerDef* output,
                  void* extra)
{
    (void)out_data;
    (void)extra;
    return command == KX_Cmd_RENDER ? Render(in_data, params, output) : KX_Err_NONE;
}
