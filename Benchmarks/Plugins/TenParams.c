/* An effect that does nothing with ten parameters of the common kinds: what a render costs the host when the
   plug-in costs nothing. It renders 8-bit BGRA natively, so the host converts no pixels for it. */
#include "EffectInData.h"
#include "EffectPixelSuites.h"
#include "EffectProtocol.h"
#include "EffectSuites.h"
#include "LegacySDK.h"

#include <string.h>

/* A plug-in entry point that dispatches on the host's command. Global setup hands out a static's
   address and declares the pixel format, and parameter setup registers ten zero-initialised
   definitions in order. Every other command, rendering included, returns success without touching
   the output. */
enum
{
    kFixedOne = 1 << 16,
    kHalfLayerPercent = 50 * kFixedOne
};

static int sGlobalData; /* what the effect hands out as its global data */

/* A host that lacks the suite is not an error: the effect still starts, just without a declared
   format. A suite that was acquired is released before returning. */
static KX_Err DeclarePixelFormats(const KX_InData* in_data)
{
    const KX_PixelFormatSuite1* formats = 0;
    if (in_data->basic_suite->AcquireSuite(kKXPixelFormatSuite, 1, (const void**)&formats) != 0)
        return KX_Err_NONE;
    /* Clearing first leaves BGRA as the only format declared here. */
    formats->clear_supported_pixel_formats(in_data->effect_ref);
    formats->add_supported_pixel_format(in_data->effect_ref, kTlPixelFormat_BGRA_4444_8u);
    in_data->basic_suite->ReleaseSuite(kKXPixelFormatSuite, 1);
    return KX_Err_NONE;
}

/* Expects a zeroed definition: the copy stops one byte short of the buffer, so a name that fills
   it is terminated only by the zero already there. */
static KX_Err AddParam(KX_InData* in_data, KX_ParamDef* def, int32_t id, const char* name)
{
    def->id = id;
    strncpy(def->name, name, sizeof def->name - 1);
    return in_data->interact.add_param(in_data->effect_ref, -1, def);
}

static KX_Err AddParams(KX_InData* in_data)
{
    KX_ParamDef defs[10];
    /* Fields not set below, such as the lower limits and several defaults, rely on this being
       zero. */
    memset(defs, 0, sizeof defs);
    defs[0].param_type = KX_Param_FLOAT_SLIDER;
    defs[0].u.float_slider.valid_max = defs[0].u.float_slider.slider_max = 1.0f;
    defs[0].u.float_slider.default_value = 0.5f;
    /* Copied only once the first slider is complete, so both run up to 1.0 and start at 0.5. */
    defs[1] = defs[0];
    defs[2].param_type = KX_Param_SLIDER;
    defs[2].u.slider.valid_max = defs[2].u.slider.slider_max = 100;
    defs[2].u.slider.default_value = 50;
    defs[3].param_type = KX_Param_FIXED_SLIDER;
    defs[3].u.fixed_slider.valid_max = defs[3].u.fixed_slider.slider_max = kFixedOne;
    defs[4].param_type = KX_Param_ANGLE;
    defs[5].param_type = KX_Param_CHECKBOX;
    defs[5].u.checkbox.label = "On";
    defs[6].param_type = KX_Param_CHECKBOX;
    defs[6].u.checkbox.label = "Also";
    defs[7].param_type = KX_Param_COLOR;
    defs[7].u.color.default_value.alpha = 255;
    defs[8].param_type = KX_Param_POINT;
    /* Sixteen fractional bits: 50 * 65536 = 3276800 stands for 50 percent. */
    defs[8].u.point.x_default = defs[8].u.point.y_default = kHalfLayerPercent;
    defs[9].param_type = KX_Param_POPUP;
    defs[9].u.popup.num_choices = 3;
    defs[9].u.popup.default_value = 1;
    defs[9].u.popup.choices = "One|Two|Three";
    static const char* const kNames[10] = {"Amount", "Mix",    "Steps", "Softness", "Angle",
                                           "Enable", "Invert", "Tint",  "Centre",   "Mode"};
    /* Names pair with definitions by index and ids start at 1, so "Amount" gets 1 and "Mode" 10.
       The first failure ends the loop and goes back to the host. */
    for (int32_t i = 0; i < 10; ++i)
    {
        const KX_Err err = AddParam(in_data, &defs[i], i + 1, kNames[i]);
        if (err != KX_Err_NONE)
            return err;
    }
    return KX_Err_NONE;
}

KX_Err EffectMain(int32_t command, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params, KX_LayerDef* output,
                  void* extra)
{
    (void)params;
    (void)output;
    (void)extra;
    switch (command)
    {
    case KX_Cmd_GLOBAL_SETUP: out_data->global_data = (KX_Handle)&sGlobalData; return DeclarePixelFormats(in_data);
    case KX_Cmd_PARAMS_SETUP: return AddParams(in_data);
    default: return KX_Err_NONE;
    }
}
