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
    kGainParamID = 1
};

/* Where alpha lies in an 8-bit pixel of each order. */
enum
{
    kARGBAlphaOffset = 0,
    kBGRAAlphaOffset = 3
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

/* The format of a world the host hands us; 8-bit ARGB from a host without the suite. */
static uint32_t WorldPixelFormat(const KX_InData* in_data, const KX_LayerDef* world)
{
    uint32_t format = (uint32_t)kTlPixelFormat_ARGB_4444_8u;
    const KX_PixelFormatSuite1* formats = 0;
    if (in_data->basic_suite->AcquireSuite(kKXPixelFormatSuite, 1, (const void**)&formats) != 0)
        return format;
    if (formats->get_pixel_format(world, &format) != KX_Err_NONE)
        format = (uint32_t)kTlPixelFormat_ARGB_4444_8u;
    in_data->basic_suite->ReleaseSuite(kKXPixelFormatSuite, 1);
    return format;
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

/* 8-bit pixels come in two orders: alpha, red, green, blue from a host that renders 8-bit only, and blue, green,
   red, alpha when the host honours the declared BGRA format. Only the alpha's place differs in what we do. */
static void Render8(const KX_LayerDef* input, KX_LayerDef* output, float gain, int32_t alpha_offset)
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
            out[x] = x % kChannels == alpha_offset ? in[x] : Scale8(in[x], gain);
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
        const uint32_t format = WorldPixelFormat(in_data, output);
        if (format == (uint32_t)kTlPixelFormat_BGRA_4444_32f)
            Render32f(&params[0]->u.layer, output, gain);
        else if (format == (uint32_t)kTlPixelFormat_BGRA_4444_8u)
            Render8(&params[0]->u.layer, output, gain, kBGRAAlphaOffset);
        else
            Render8(&params[0]->u.layer, output, gain, kARGBAlphaOffset);
        return KX_Err_NONE;
    }
    default: return KX_Err_NONE;
    }
}
