/* "Glow": a soft halo of the picture's own light. It blurs a copy of the input and screens the copy over the
   input, and shows how an effect borrows the host's pixel work: a scratch world, a copy, the fast blur found by
   selector, and a transfer with a mode and an opacity. */
#include "EffectBlur.h"
#include "EffectInData.h"
#include "EffectParams.h"
#include "EffectProtocol.h"
#include "EffectTransfer.h"

#include <string.h>

enum
{
    kRadiusParam = 1, /* parameter 0 is the input layer */
    kStrengthParam = 2,
    kRadiusParamID = 1,
    kStrengthParamID = 2
};

static const float kMaxOpacity = 255.0f;

static KX_Err AddSlider(KX_InData* in_data, int32_t id, const char* name, float slider_max, float value)
{
    KX_ParamDef def;
    memset(&def, 0, sizeof def);
    def.param_type = KX_Param_FLOAT_SLIDER;
    def.id = id;
    strcpy(def.name, name);
    def.u.float_slider.valid_min = 0.0f;
    def.u.float_slider.valid_max = slider_max;
    def.u.float_slider.slider_min = 0.0f;
    def.u.float_slider.slider_max = slider_max;
    def.u.float_slider.default_value = value;
    def.u.float_slider.value = value;
    def.u.float_slider.precision = 1;
    return in_data->interact.add_param(in_data->effect_ref, -1, &def);
}

static KX_Err AddParams(KX_InData* in_data)
{
    const KX_Err err = AddSlider(in_data, kRadiusParamID, "Radius", 50.0f, 8.0f);
    return err != KX_Err_NONE ? err : AddSlider(in_data, kStrengthParamID, "Strength", 1.0f, 0.6f);
}

/* Screens the blurred glow over the output, which already holds the input; rgb_only keeps the output's alpha. */
static KX_Err ScreenOver(const KX_InData* in_data, KX_LayerDef* glow, double strength, KX_LayerDef* output)
{
    const KX_Rect all = {0, 0, glow->width, glow->height};
    KX_TransferSettings settings;
    memset(&settings, 0, sizeof settings);
    settings.xfer = KX_Xfer_SCREEN;
    settings.opacity = (uint8_t)(strength * kMaxOpacity + 0.5);
    settings.rgb_only = 1;
    return in_data->utils->transfer_rect(in_data->effect_ref, in_data->quality, KX_CallbackMode_STRAIGHT_ALPHA,
                                         KX_Field_FRAME, &all, glow, &settings, 0, 0, 0, output);
}

static KX_Err Render(KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params, KX_LayerDef* output)
{
    const KX_UtilCallbacks* utils = in_data->utils;
    KX_LayerDef* input = &params[0]->u.layer;
    const double radius = params[kRadiusParam]->u.float_slider.value;
    const double strength = params[kStrengthParam]->u.float_slider.value;
    const uint32_t flags = KX_FastBlur_ALL_CHANNELS | KX_FastBlur_HORIZONTAL | KX_FastBlur_VERTICAL;
    KX_AnyFunction found = 0;
    KX_LayerDef glow;
    KX_Err err;

    /* The host's worlds hold straight alpha: ask for the blur that expects it. */
    err = utils->get_callback_addr(in_data->effect_ref, in_data->quality, KX_CallbackMode_STRAIGHT_ALPHA,
                                   KX_CallbackSelector_FAST_BLUR, &found);
    if (err == KX_Err_NONE)
        err = utils->copy(in_data->effect_ref, input, output, 0, 0);
    if (err != KX_Err_NONE)
        return err;

    memset(&glow, 0, sizeof glow);
    err = utils->new_world(in_data->effect_ref, output->width, output->height, 0, &glow);
    if (err != KX_Err_NONE)
        return err;
    err = utils->copy(in_data->effect_ref, input, &glow, 0, 0);
    if (err == KX_Err_NONE)
        err = ((KX_FastBlurFunction)found)(in_data, out_data, radius, 0, flags, &glow);
    if (err == KX_Err_NONE)
        err = ScreenOver(in_data, &glow, strength, output);
    utils->dispose_world(in_data->effect_ref, &glow);
    return err;
}

KX_Err EffectMain(int32_t command, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params, KX_LayerDef* output,
                  void* extra)
{
    (void)extra;
    switch (command)
    {
    case KX_Cmd_PARAMS_SETUP: return AddParams(in_data);
    case KX_Cmd_RENDER: return Render(in_data, out_data, params, output);
    default: return KX_Err_NONE;
    }
}
