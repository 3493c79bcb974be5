/* "Invert": turns every colour into its opposite and keeps the alpha. The smallest useful effect: one command to
   set up, none to describe parameters, and a render that hands each pixel to the host's iterate callback, which
   runs it on every core. 8-bit only, so it registers no pixel formats. */
#include "EffectInData.h"
#include "EffectProtocol.h"

enum
{
    kMaxChannel = 255
};

static KX_Err InvertPixel(void* refcon, int32_t x, int32_t y, KX_Pixel* in, KX_Pixel* out)
{
    (void)refcon;
    (void)x;
    (void)y;
    out->alpha = in->alpha;
    out->red = (uint8_t)(kMaxChannel - in->red);
    out->green = (uint8_t)(kMaxChannel - in->green);
    out->blue = (uint8_t)(kMaxChannel - in->blue);
    return KX_Err_NONE;
}

KX_Err EffectMain(int32_t command, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params, KX_LayerDef* output,
                  void* extra)
{
    (void)out_data;
    (void)extra;
    switch (command)
    {
    case KX_Cmd_RENDER:
    {
        KX_LayerDef* input = &params[0]->u.layer;
        /* A null area means the whole output. */
        return in_data->utils->iterate(in_data, 0, output->height, input, 0, 0, InvertPixel, output);
    }
    default: return KX_Err_NONE;
    }
}
