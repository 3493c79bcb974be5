/* "Dissolve": a transition that fades the outgoing clip into the incoming one. It registers its layer parameter
   as the transition's input, which makes it a transition; at each frame it checks the incoming picture out and
   mixes the two by the part of the transition that has passed: the current time of the total, so that the first
   frame shows the outgoing clip alone. Each channel, alpha too, is a + (b - a) * t / T, rounded half up.
   8-bit only, so it registers no pixel formats. */
#include "EffectInData.h"
#include "EffectParams.h"
#include "EffectPixelSuites.h"
#include "EffectProtocol.h"
#include "EffectSuites.h"

#include <string.h>

enum
{
    kIncomingParam = 1, /* parameter 0 is the outgoing clip */
    kIncomingParamID = 1,
    kOwnLayer = -1,
    kTransitionSuiteVersion = 1
};

static KX_Err RegisterIncomingLayer(const KX_InData* in_data)
{
    const KX_TransitionSuite2* suite = 0;
    if (in_data->basic_suite->AcquireSuite(kKXTransitionSuite, kTransitionSuiteVersion, (const void**)&suite) != 0)
        return KX_Err_GENERIC; /* without the suite the host cannot use it as a transition */
    const KX_Err result = suite->register_transition_input_param(in_data->effect_ref, kIncomingParam);
    in_data->basic_suite->ReleaseSuite(kKXTransitionSuite, kTransitionSuiteVersion);
    return result;
}

static KX_Err AddIncomingLayer(KX_InData* in_data)
{
    KX_ParamDef def;
    memset(&def, 0, sizeof def);
    def.param_type = KX_Param_LAYER;
    def.id = kIncomingParamID;
    strcpy(def.name, "Incoming");
    def.u.layer.default_value = kOwnLayer;
    return in_data->interact.add_param(in_data->effect_ref, -1, &def);
}

static uint8_t Mix(uint8_t outgoing, uint8_t incoming, int64_t passed, int64_t total)
{
    return (uint8_t)(((int64_t)outgoing * (total - passed) + (int64_t)incoming * passed + total / 2) / total);
}

static void Dissolve(const KX_LayerDef* outgoing, const KX_LayerDef* incoming, KX_LayerDef* output, int64_t passed,
                     int64_t total)
{
    for (int32_t y = 0; y < output->height; ++y)
    {
        const KX_Pixel* a = (const KX_Pixel*)((const char*)outgoing->data + (intptr_t)y * outgoing->rowbytes);
        const KX_Pixel* b = (const KX_Pixel*)((const char*)incoming->data + (intptr_t)y * incoming->rowbytes);
        KX_Pixel* out = (KX_Pixel*)((char*)output->data + (intptr_t)y * output->rowbytes);
        for (int32_t x = 0; x < output->width; ++x)
        {
            out[x].alpha = Mix(a[x].alpha, b[x].alpha, passed, total);
            out[x].red = Mix(a[x].red, b[x].red, passed, total);
            out[x].green = Mix(a[x].green, b[x].green, passed, total);
            out[x].blue = Mix(a[x].blue, b[x].blue, passed, total);
        }
    }
}

static KX_Err Render(KX_InData* in_data, KX_ParamDef** params, KX_LayerDef* output)
{
    KX_ParamDef incoming;
    memset(&incoming, 0, sizeof incoming);
    KX_Err result = in_data->interact.checkout_param(in_data->effect_ref, kIncomingParam, in_data->current_time,
                                                     in_data->time_step, in_data->time_scale, &incoming);
    if (result != KX_Err_NONE)
        return result;
    const KX_LayerDef* outgoing = &params[0]->u.layer;
    const KX_LayerDef* picture = &incoming.u.layer;
    if (!picture->data || picture->width < output->width || picture->height < output->height ||
        outgoing->width < output->width || outgoing->height < output->height)
        result = KX_Err_BAD_ARGUMENT;
    else
    {
        /* A transition of no length has nothing left to show of the outgoing clip. */
        const int64_t total = in_data->total_time > 0 ? in_data->total_time : 1;
        const int64_t passed = in_data->total_time > 0 ? in_data->current_time : 1;
        Dissolve(outgoing, picture, output, passed < 0 ? 0 : passed > total ? total : passed, total);
    }
    const KX_Err checkedIn = in_data->interact.checkin_param(in_data->effect_ref, &incoming);
    return result != KX_Err_NONE ? result : checkedIn;
}

KX_Err EffectMain(int32_t command, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params, KX_LayerDef* output,
                  void* extra)
{
    (void)out_data;
    (void)extra;
    switch (command)
    {
    case KX_Cmd_GLOBAL_SETUP: return RegisterIncomingLayer(in_data);
    case KX_Cmd_PARAMS_SETUP: return AddIncomingLayer(in_data);
    case KX_Cmd_RENDER: return Render(in_data, params, output);
    default: return KX_Err_NONE;
    }
}
