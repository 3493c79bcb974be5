/* A transition whose parameters hold what a legacy transition keeps in its settings: three points, a width, a
   colour, a flag, a direction and the map of directions, then the two parameters that follow the transition's
   start and end. Its render fills the output with its colour, so that a test sees which values reached the render.
   Four entry points make four effects of one library: "SettingsMain" registers the incoming layer and both the
   start and the end parameter, "PlainMain" the incoming layer alone, "FilterMain" nothing, which makes a filter,
   and "BeyondMain" start and end parameters that it does not have.
   It counts the user-changed-parameter commands and keeps the index of the last. With VANTREL_TEST_FAIL_SETUP set
   in the environment its global set-up fails, as a plug-in does that the host already knows from its caches. */
#include "EffectExtras.h"
#include "EffectInData.h"
#include "EffectParams.h"
#include "EffectPixelSuites.h"
#include "EffectProtocol.h"
#include "EffectSuites.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

enum
{
    kIncoming = 1,
    kFirstPoint,
    kSecondPoint,
    kThirdPoint,
    kWidth,
    kColour,
    kFlag,
    kDirection,
    kDirectionMap,
    kStart,
    kEnd,
    kParamCount,
    kTransitionSuiteVersion = 2,
    kOwnLayer = -1,
    kLargestSlider = 0x7FFFFFFF,
    kBeyondParams = 40
};

/* The direction map packs eight nibbles, so its slider takes every 32-bit value. */
static const int32_t kSmallestSlider = (int32_t)0x80000000u;

static const float kLargestFloat = 1.0e9f;

static int32_t sChangedCount;
static int32_t sLastChanged = -1;

int32_t TestChangedCount(void)
{
    return __atomic_load_n(&sChangedCount, __ATOMIC_SEQ_CST);
}
int32_t TestLastChanged(void)
{
    return __atomic_load_n(&sLastChanged, __ATOMIC_SEQ_CST);
}
void TestReset(void)
{
    __atomic_store_n(&sChangedCount, 0, __ATOMIC_SEQ_CST);
    __atomic_store_n(&sLastChanged, -1, __ATOMIC_SEQ_CST);
}

static KX_Err Register(const KX_InData* in_data, int32_t with_start_and_end, int32_t offset)
{
    const KX_TransitionSuite2* suite = 0;
    if (in_data->basic_suite->AcquireSuite(kKXTransitionSuite, kTransitionSuiteVersion, (const void**)&suite) != 0)
        return KX_Err_GENERIC;
    KX_Err result = suite->register_transition_input_param(in_data->effect_ref, kIncoming);
    if (result == KX_Err_NONE && with_start_and_end)
        result = suite->register_transition_start_param(in_data->effect_ref, kStart + offset);
    if (result == KX_Err_NONE && with_start_and_end)
        result = suite->register_transition_end_param(in_data->effect_ref, kEnd + offset);
    in_data->basic_suite->ReleaseSuite(kKXTransitionSuite, kTransitionSuiteVersion);
    return result;
}

static KX_Err Add(KX_InData* in_data, KX_ParamDef* def, int32_t type, int32_t id, const char* name)
{
    def->param_type = type;
    def->id = id;
    def->flags |= KX_ParamFlag_SUPERVISE;
    strncpy(def->name, name, sizeof def->name - 1);
    return in_data->interact.add_param(in_data->effect_ref, -1, def);
}

static KX_Err AddParams(KX_InData* in_data)
{
    static const char* const kPointNames[] = {"First", "Second", "Third"};
    KX_ParamDef def;
    KX_Err result = KX_Err_NONE;

    memset(&def, 0, sizeof def);
    def.u.layer.default_value = kOwnLayer;
    result = Add(in_data, &def, KX_Param_LAYER, kIncoming, "Incoming");
    for (int32_t point = 0; point < 3 && result == KX_Err_NONE; ++point)
    {
        memset(&def, 0, sizeof def);
        result = Add(in_data, &def, KX_Param_POINT, kFirstPoint + point, kPointNames[point]);
    }
    if (result == KX_Err_NONE)
    {
        memset(&def, 0, sizeof def);
        def.u.float_slider.valid_max = kLargestFloat;
        def.u.float_slider.slider_max = kLargestFloat;
        result = Add(in_data, &def, KX_Param_FLOAT_SLIDER, kWidth, "Width");
    }
    if (result == KX_Err_NONE)
    {
        memset(&def, 0, sizeof def);
        def.u.color.default_value.alpha = 255;
        def.u.color.value.alpha = 255;
        result = Add(in_data, &def, KX_Param_COLOR, kColour, "Colour");
    }
    if (result == KX_Err_NONE)
    {
        memset(&def, 0, sizeof def);
        result = Add(in_data, &def, KX_Param_CHECKBOX, kFlag, "Flag");
    }
    for (int32_t slider = kDirection; slider <= kDirectionMap && result == KX_Err_NONE; ++slider)
    {
        memset(&def, 0, sizeof def);
        def.u.slider.valid_min = kSmallestSlider;
        def.u.slider.slider_min = kSmallestSlider;
        def.u.slider.valid_max = kLargestSlider;
        def.u.slider.slider_max = kLargestSlider;
        result = Add(in_data, &def, KX_Param_SLIDER, slider, slider == kDirection ? "Direction" : "Directions");
    }
    for (int32_t slider = kStart; slider <= kEnd && result == KX_Err_NONE; ++slider)
    {
        memset(&def, 0, sizeof def);
        def.u.float_slider.valid_max = kLargestFloat;
        def.u.float_slider.slider_max = kLargestFloat;
        result = Add(in_data, &def, KX_Param_FLOAT_SLIDER, slider, slider == kStart ? "Start" : "End");
    }
    return result;
}

static KX_Err Fill(const KX_ParamDef* colour, KX_LayerDef* output)
{
    for (int32_t y = 0; y < output->height; ++y)
    {
        KX_Pixel* row = (KX_Pixel*)((char*)output->data + (intptr_t)y * output->rowbytes);
        for (int32_t x = 0; x < output->width; ++x)
            row[x] = colour->u.color.value;
    }
    return KX_Err_NONE;
}

static KX_Err Run(int32_t command, KX_InData* in_data, KX_ParamDef** params, KX_LayerDef* output, void* extra,
                  int32_t registered)
{
    switch (command)
    {
    case KX_Cmd_GLOBAL_SETUP:
        if (getenv("VANTREL_TEST_FAIL_SETUP"))
            return KX_Err_GENERIC;
        return registered ? Register(in_data, registered > 1, registered > 2 ? kBeyondParams : 0) : KX_Err_NONE;
    case KX_Cmd_PARAMS_SETUP: return AddParams(in_data);
    case KX_Cmd_RENDER: return Fill(params[kColour], output);
    case KX_Cmd_USER_CHANGED_PARAM:
        __atomic_store_n(&sLastChanged, ((const KX_UserChangedParamExtra*)extra)->param_index, __ATOMIC_SEQ_CST);
        __atomic_fetch_add(&sChangedCount, 1, __ATOMIC_SEQ_CST);
        return KX_Err_NONE;
    default: return KX_Err_NONE;
    }
}

KX_Err SettingsMain(int32_t command, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params,
                    KX_LayerDef* output, void* extra)
{
    (void)out_data;
    return Run(command, in_data, params, output, extra, 2);
}

KX_Err PlainMain(int32_t command, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params, KX_LayerDef* output,
                 void* extra)
{
    (void)out_data;
    return Run(command, in_data, params, output, extra, 1);
}

KX_Err FilterMain(int32_t command, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params, KX_LayerDef* output,
                  void* extra)
{
    (void)out_data;
    return Run(command, in_data, params, output, extra, 0);
}

KX_Err BeyondMain(int32_t command, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params, KX_LayerDef* output,
                  void* extra)
{
    (void)out_data;
    return Run(command, in_data, params, output, extra, 3);
}
