/* "Gain": multiplies red, green and blue by the "Gain" slider and keeps the alpha. It shows how an effect
   declares a parameter and the pixel formats it renders: 8-bit and 32-bit float BGRA. */
#include "EffectInData.h"
#include "EffectPixelSuites.h"
#include "EffectProtocol.h"
#include "EffectSuites.h"
#include "LegacySDK.h"

#include <string.h>

enum
{
    kGainParam = 1, /* parameter 0 is the input layer */
    kGainParamID = 1,
    kAlphaOfBGRA = 3, /* where alpha sits among a pixel's four channels */
    kAlphaOfARGB = 0
};

static const float kMaxChannel8 = 255.0f;

static KX_Err DeclarePixelFormats(const KX_InData* in_data)
{
    const KX_PixelFormatSuite1* formats = 0;
    if (in_data->basic_suite->AcquireSuite(kKXPixelFormatSuite, 1, (const void**)&formats) != 0)
        return KX_Err_NONE; /* a host without the suite renders 8-bit only */
    formats->clear_supported_pixel_formats(in_data->effect_ref);
    formats->add_supported_pixel_format(in_data->effect_ref, kTlPixelFormat_BGRA_4444_8u);
    formats->add_supported_pixel_format(in_data->effect_ref, kTlPixelFormat_BGRA_4444_32f);
    in_data->basic_suite->ReleaseSuite(kKXPixelFormatSuite, 1);
    return KX_Err_NONE;
}

static KX_Err AddGainSlider(KX_InData* in_data)
{
    KX_ParamDef def;
    memset(&def, 0, sizeof def);
    def.param_type = KX_Param_FLOAT_SLIDER;
    def.id = kGainParamID;
    strcpy(def.name, "Gain");
    def.u.float_slider.valid_min = 0.0f;
    def.u.float_slider.valid_max = 10.0f;
    def.u.float_slider.slider_min = 0.0f;
    def.u.float_slider.slider_max = 4.0f;
    def.u.float_slider.default_value = 1.0f;
    def.u.float_slider.value = 1.0;
    def.u.float_slider.precision = 2;
    return in_data->interact.add_param(in_data->effect_ref, -1, &def);
}

static uint8_t Scale8(uint8_t value, float gain)
{
    const float scaled = (float)value * gain + 0.5f;
    return scaled >= kMaxChannel8 ? (uint8_t)kMaxChannel8 : (uint8_t)scaled;
}

/* 8-bit pixels are blue, green, red, alpha in memory when the host took the declared format, and alpha, red,
   green, blue in its own 8-bit worlds. */
static void Render8(const KX_LayerDef* input, KX_LayerDef* output, float gain, int32_t alpha)
{
    enum
    {
        kChannels = 4
    };
    for (int32_t y = 0; y < output->height; ++y)
    {
        const uint8_t* in = (const uint8_t*)input->data + (intptr_t)y * input->rowbytes;
        uint8_t* out = (uint8_t*)output->data + (intptr_t)y * output->rowbytes;
        for (int32_t x = 0; x < output->width * kChannels; ++x)
            out[x] = x % kChannels == alpha ? in[x] : Scale8(in[x], gain);
    }
}

/* Float pixels are blue, green, red, alpha; values above 1 are kept. */
static void Render32f(const KX_LayerDef* input, KX_LayerDef* output, float gain)
{
    enum
    {
        kAlpha = 3,
        kChannels = 4
    };
    for (int32_t y = 0; y < output->height; ++y)
    {
        const float* in = (const float*)((const char*)input->data + (intptr_t)y * input->rowbytes);
        float* out = (float*)((char*)output->data + (intptr_t)y * output->rowbytes);
        for (int32_t x = 0; x < output->width * kChannels; ++x)
            out[x] = x % kChannels == kAlpha ? in[x] : in[x] * gain;
    }
}

/* The host says which of the declared formats a world is in; a host without the suite has 8-bit ARGB worlds. */
static KX_Err OutputPixelFormat(const KX_InData* in_data, const KX_LayerDef* world, uint32_t* format)
{
    const KX_PixelFormatSuite1* formats = 0;
    *format = (uint32_t)kTlPixelFormat_ARGB_4444_8u;
    if (in_data->basic_suite->AcquireSuite(kKXPixelFormatSuite, 1, (const void**)&formats) != 0)
        return KX_Err_NONE;
    const KX_Err result = formats->get_pixel_format(world, format);
    in_data->basic_suite->ReleaseSuite(kKXPixelFormatSuite, 1);
    return result;
}

KX_Err EffectMain(int32_t command, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params, KX_LayerDef* output,
                  void* extra)
{
    (void)out_data;
    (void)extra;
    switch (command)
    {
    case KX_Cmd_GLOBAL_SETUP: return DeclarePixelFormats(in_data);
    case KX_Cmd_PARAMS_SETUP: return AddGainSlider(in_data);
    case KX_Cmd_RENDER:
    {
        const float gain = (float)params[kGainParam]->u.float_slider.value;
        uint32_t format = 0;
        const KX_Err asked = OutputPixelFormat(in_data, output, &format);
        if (asked != KX_Err_NONE)
            return asked;
        if (format == (uint32_t)kTlPixelFormat_BGRA_4444_32f)
            Render32f(&params[0]->u.layer, output, gain);
        else
            Render8(&params[0]->u.layer, output, gain,
                    format == (uint32_t)kTlPixelFormat_BGRA_4444_8u ? kAlphaOfBGRA : kAlphaOfARGB);
        return KX_Err_NONE;
    }
    default: return KX_Err_NONE;
    }
}
