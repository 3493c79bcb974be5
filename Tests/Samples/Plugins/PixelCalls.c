/* An effect that does all its pixel work through the host's callback block, on the worlds the render hands it:
   it clears its output, copies the input into it at a margin, blends the input with a flat colour and transfers
   the blend over the output, then draws the input twice more by whole-pixel and half-pixel translations. With a
   margin set by the test it asks for an output that much larger on every side. It keeps a copy of the input of
   each render, by field, for the test's model. */
#include "EffectInData.h"
#include "EffectProtocol.h"
#include "EffectTransfer.h"

#include <stdint.h>
#include <string.h>

/* What the test's model repeats; keep the two in step. */
enum
{
    kBlendRatio = 24576,
    kTransferX = 1, /* the blend lands one pixel right of the copy */
    kTransferOpacity = 200,
    kShiftX = -3, /* the whole-pixel translation */
    kShiftY = 2,
    kShiftOpacity = 128,
    kHalfShiftField = 1 /* the half-pixel translation draws even rows only */
};
static const KX_Pixel kFlat = {160, 40, 200, 90};
static const double kHalfShiftX = 2.5;
static const double kHalfShiftY = 1.0;

enum
{
    kKeptPixels = 64 * 64,
    kKeptSlots = 3 /* by the in-data's field: frame, upper, lower */
};

static int32_t sMargin;
static KX_Pixel sKept[kKeptSlots][kKeptPixels];
static int32_t sKeptWidth[kKeptSlots];
static int32_t sKeptHeight[kKeptSlots];

/* Also forgets the inputs kept so far. */
void PixelCallsSetMargin(int32_t inMargin)
{
    sMargin = inMargin;
    memset(sKeptWidth, 0, sizeof sKeptWidth);
}

/* The input the last render of a field got, top row first; null when none fitted. */
const KX_Pixel* PixelCallsInput(int32_t inField, int32_t* outWidth, int32_t* outHeight)
{
    if (inField < 0 || inField >= kKeptSlots || sKeptWidth[inField] == 0)
        return 0;
    *outWidth = sKeptWidth[inField];
    *outHeight = sKeptHeight[inField];
    return sKept[inField];
}

static void Keep(int32_t inField, const KX_LayerDef* inInput)
{
    if (inField < 0 || inField >= kKeptSlots)
        return;
    sKeptWidth[inField] = 0;
    if (inInput->width <= 0 || inInput->height <= 0 || inInput->width * inInput->height > kKeptPixels)
        return;
    for (int32_t y = 0; y < inInput->height; ++y)
        memcpy(&sKept[inField][(intptr_t)y * inInput->width],
               (const char*)inInput->data + (intptr_t)y * inInput->rowbytes, sizeof(KX_Pixel) * (size_t)inInput->width);
    sKeptWidth[inField] = inInput->width;
    sKeptHeight[inField] = inInput->height;
}

static void Translation(double inX, double inY, KX_FloatMatrix3* outMatrix)
{
    memset(outMatrix, 0, sizeof *outMatrix);
    outMatrix->mat[0][0] = 1.0;
    outMatrix->mat[1][1] = 1.0;
    outMatrix->mat[2][2] = 1.0;
    outMatrix->mat[2][0] = inX;
    outMatrix->mat[2][1] = inY;
}

static KX_Err Draw(const KX_InData* in, KX_LayerDef* input, KX_LayerDef* output, KX_LayerDef* flat, KX_LayerDef* mixed)
{
    const KX_UtilCallbacks* utils = in->utils;
    KX_ProgressInfo ref = in->effect_ref;
    const KX_Rect inside = {sMargin, sMargin, sMargin + input->width, sMargin + input->height};
    const KX_Rect whole = {0, 0, input->width, input->height};
    const KX_Rect all = {0, 0, output->width, output->height};
    KX_TransferSettings settings;
    KX_FloatMatrix3 matrix;
    KX_Err err = utils->fill(ref, 0, 0, output);
    if (err == KX_Err_NONE)
        err = utils->copy(ref, input, output, 0, &inside);
    if (err == KX_Err_NONE)
        err = utils->fill(ref, &kFlat, 0, flat);
    if (err == KX_Err_NONE)
        err = utils->blend(ref, input, flat, kBlendRatio, mixed);
    if (err != KX_Err_NONE)
        return err;

    memset(&settings, 0, sizeof settings);
    settings.xfer = KX_Xfer_MULTIPLY;
    settings.opacity = kTransferOpacity;
    err = utils->transfer_rect(ref, in->quality, KX_CallbackMode_STRAIGHT_ALPHA, KX_Field_FRAME, &whole, mixed,
                               &settings, 0, sMargin + kTransferX, sMargin, output);
    if (err != KX_Err_NONE)
        return err;

    settings.xfer = KX_Xfer_OVER;
    settings.opacity = kShiftOpacity;
    Translation(kShiftX, kShiftY, &matrix);
    err = utils->transform_world(ref, KX_Quality_BEST, KX_CallbackMode_STRAIGHT_ALPHA, KX_Field_FRAME, input, &settings,
                                 0, &matrix, 1, 1, &all, output);
    if (err != KX_Err_NONE)
        return err;
    settings.xfer = KX_Xfer_SCREEN;
    Translation(kHalfShiftX, kHalfShiftY, &matrix);
    return utils->transform_world(ref, KX_Quality_DRAFT, KX_CallbackMode_STRAIGHT_ALPHA, kHalfShiftField, input,
                                  &settings, 0, &matrix, 1, 1, &all, output);
}

static KX_Err Render(const KX_InData* in, KX_ParamDef** params, KX_LayerDef* output)
{
    const KX_UtilCallbacks* utils = in->utils;
    KX_LayerDef* input = &params[0]->u.layer;
    KX_LayerDef flat;
    Keep(in->field, input);
    KX_LayerDef mixed;
    memset(&flat, 0, sizeof flat);
    memset(&mixed, 0, sizeof mixed);
    KX_Err err = utils->new_world(in->effect_ref, input->width, input->height, 0, &flat);
    if (err == KX_Err_NONE)
        err = utils->new_world(in->effect_ref, input->width, input->height, 0, &mixed);
    if (err == KX_Err_NONE)
        err = Draw(in, input, output, &flat, &mixed);
    if (flat.data)
        utils->dispose_world(in->effect_ref, &flat);
    if (mixed.data)
        utils->dispose_world(in->effect_ref, &mixed);
    return err;
}

KX_Err EffectMain(int32_t command, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params, KX_LayerDef* output,
                  void* extra)
{
    (void)extra;
    switch (command)
    {
    case KX_Cmd_GLOBAL_SETUP:
        if (sMargin > 0)
            out_data->out_flags |= KX_OutFlag_OUTPUT_MAY_EXPAND;
        return KX_Err_NONE;
    case KX_Cmd_FRAME_SETUP:
        out_data->width += 2 * sMargin;
        out_data->height += 2 * sMargin;
        out_data->origin.h = sMargin;
        out_data->origin.v = sMargin;
        return KX_Err_NONE;
    case KX_Cmd_RENDER: return Render(in_data, params, output);
    default: return KX_Err_NONE;
    }
}
