/* One library with two effects: "EveryType" declares one parameter of every type the host supports, "OneSlider"
   a single integer slider. Both come from the same file's property lists. */
#include "EffectInData.h"
#include "EffectProtocol.h"

#include <string.h>

enum
{
    /* One in 16.16 fixed point, so 1.0 is 65536 and 0.5 is 32768. */
    kFixedOne = 1 << 16
};

/* Completes def and hands it to the host's add_param callback. The copy leaves the last byte of
   the name untouched, so def must be zeroed beforehand, or a long name would have no terminator. */
static KX_Err Add(KX_InData* in_data, KX_ParamDef* def, int32_t type, const char* name)
{
    def->param_type = type;
    strncpy(def->name, name, sizeof def->name - 1);
    return in_data->interact.add_param(in_data->effect_ref, -1, def);
}

/* Registers the parameters in the order of the calls below. The results are combined with OR, so
   one failing call makes the whole result non-zero, yet the calls after it still run. */
static KX_Err AddEveryType(KX_InData* in_data)
{
    /* One element for each Add call below, so a further parameter needs a larger array. */
    KX_ParamDef defs[14];
    memset(defs, 0, sizeof defs);
    KX_Err err = KX_Err_NONE;
    int i = 0;

    defs[i].u.layer.default_value = -1;
    /* The index moves on inside the call, so an element's fields have to be filled in before it. */
    err |= Add(in_data, &defs[i++], KX_Param_LAYER, "Other Layer");

    /* The valid range is wider than the slider's on both sides, so a host that mixes up the two
       reports different numbers. */
    defs[i].u.slider.valid_min = -10;
    defs[i].u.slider.valid_max = 90;
    defs[i].u.slider.slider_min = 0;
    defs[i].u.slider.slider_max = 50;
    defs[i].u.slider.default_value = 25;
    err |= Add(in_data, &defs[i++], KX_Param_SLIDER, "Amount");

    defs[i].u.fixed_slider.valid_min = -2 * kFixedOne;
    defs[i].u.fixed_slider.valid_max = 2 * kFixedOne;
    defs[i].u.fixed_slider.slider_min = -kFixedOne;
    defs[i].u.fixed_slider.slider_max = kFixedOne;
    defs[i].u.fixed_slider.default_value = kFixedOne / 2;
    err |= Add(in_data, &defs[i++], KX_Param_FIXED_SLIDER, "Mix");

    defs[i].u.angle.default_value = 45 * kFixedOne;
    err |= Add(in_data, &defs[i++], KX_Param_ANGLE, "Direction");

    defs[i].u.checkbox.default_value = 1;
    defs[i].u.checkbox.label = "On";
    err |= Add(in_data, &defs[i++], KX_Param_CHECKBOX, "Enabled");

    /* Green and blue stay at the zero of the memset, which makes the default an opaque red. */
    defs[i].u.color.default_value.alpha = 255;
    defs[i].u.color.default_value.red = 255;
    err |= Add(in_data, &defs[i++], KX_Param_COLOR, "Tint");

    defs[i].u.point.x_default = 50 * kFixedOne;
    defs[i].u.point.y_default = 25 * kFixedOne;
    err |= Add(in_data, &defs[i++], KX_Param_POINT, "Centre");

    /* The count has to match the number of names between the bars. */
    defs[i].u.popup.num_choices = 3;
    defs[i].u.popup.default_value = 2;
    defs[i].u.popup.choices = "Low|Medium|High";
    err |= Add(in_data, &defs[i++], KX_Param_POPUP, "Quality");

    /* Softness and Note lie between this start and the group's end below. */
    err |= Add(in_data, &defs[i++], KX_Param_GROUP_START, "Advanced");

    defs[i].u.float_slider.valid_min = 0.0f;
    defs[i].u.float_slider.valid_max = 1.0f;
    defs[i].u.float_slider.slider_min = 0.0f;
    defs[i].u.float_slider.slider_max = 1.0f;
    defs[i].u.float_slider.default_value = 0.25f;
    err |= Add(in_data, &defs[i++], KX_Param_FLOAT_SLIDER, "Softness");

    err |= Add(in_data, &defs[i++], KX_Param_NO_DATA, "Note");

    err |= Add(in_data, &defs[i++], KX_Param_GROUP_END, "Advanced End");

    defs[i].u.button.label = "Reset";
    err |= Add(in_data, &defs[i++], KX_Param_BUTTON, "Reset All");

    defs[i].u.timecode.display_kind = 1;
    defs[i].u.timecode.default_value = 12;
    err |= Add(in_data, &defs[i++], KX_Param_TIMECODE, "Offset");
    return err;
}

KX_Err EveryType(int32_t command, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params, KX_LayerDef* output,
                 void* extra)
{
    (void)out_data;
    (void)params;
    (void)output;
    (void)extra;
    /* Commands other than the parameter set-up succeed without doing anything. */
    return command == KX_Cmd_PARAMS_SETUP ? AddEveryType(in_data) : KX_Err_NONE;
}

KX_Err OneSlider(int32_t command, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params, KX_LayerDef* output,
                 void* extra)
{
    (void)out_data;
    (void)params;
    (void)output;
    (void)extra;
    if (command != KX_Cmd_PARAMS_SETUP)
        return KX_Err_NONE;
    KX_ParamDef def;
    /* Clears the fields not set here and gives the name its terminator, as Add requires. */
    memset(&def, 0, sizeof def);
    def.u.slider.valid_min = 1;
    def.u.slider.valid_max = 8;
    def.u.slider.default_value = 3;
    return Add(in_data, &def, KX_Param_SLIDER, "Steps");
}
