/* Effects with point parameters for the handle tests. "PointsMain" declares an enabled point, a disabled one, an
   invisible one and a slider; "MotionMain" declares the transform layout of Motion, "TextMain" and "ShapeMain"
   those of graphic layers, whose positions and anchors are points. All only declare: the host draws, hits and
   drags the handles itself. */
#include "EffectInData.h"
#include "EffectProtocol.h"

#include <string.h>

/* Keeps the entry points visible in a library built with hidden symbols, so that they can be
   looked up by name. The helpers are static and stay private. */
#define POINTS_EXPORT __attribute__((visibility("default")))

/* Declares one parameter to the host. The definition lives on this function's stack, so it is gone
   once add_param has returned and Add is left. */
static KX_Err Add(KX_InData* in_data, int32_t type, const char* name, uint32_t ui_flags)
{
    KX_ParamDef def;
    /* Fields not set below reach the host as zero. */
    memset(&def, 0, sizeof def);
    def.param_type = type;
    def.ui_flags = ui_flags;
    /* Copies at most one byte less than the field holds. The last byte stays zero from the memset,
       so a longer name is cut but still terminated. */
    strncpy(def.name, name, sizeof def.name - 1);
    return in_data->interact.add_param(in_data->effect_ref, -1, &def);
}

/* A failed call does not stop the ones after it. Their codes are merged bit by bit, so a result
   other than KX_Err_NONE tells that something failed, but not reliably what. */
static KX_Err AddPoints(KX_InData* in_data)
{
    KX_Err err = KX_Err_NONE;
    err |= Add(in_data, KX_Param_POINT, "Centre", 0);
    /* This point and the next differ from the first in their flag and name only, so a difference
       in their handles comes from the flag. */
    err |= Add(in_data, KX_Param_POINT, "Disabled", KX_ParamUIFlag_DISABLED);
    err |= Add(in_data, KX_Param_POINT, "Invisible", KX_ParamUIFlag_INVISIBLE);
    err |= Add(in_data, KX_Param_SLIDER, "Amount", 0);
    return err;
}

/* Declares fourteen parameters, with the position first and the anchor point sixth. Code that
   finds a parameter by its place depends on this order, in which scale height comes before scale
   width. */
static KX_Err AddMotion(KX_InData* in_data)
{
    KX_Err err = KX_Err_NONE;
    err |= Add(in_data, KX_Param_POINT, "Position", 0);
    err |= Add(in_data, KX_Param_FIXED_SLIDER, "Scale Height", 0);
    err |= Add(in_data, KX_Param_FIXED_SLIDER, "Scale Width", 0);
    err |= Add(in_data, KX_Param_CHECKBOX, "Uniform Scale", 0);
    err |= Add(in_data, KX_Param_ANGLE, "Rotation", 0);
    err |= Add(in_data, KX_Param_POINT, "Anchor Point", 0);
    err |= Add(in_data, KX_Param_FLOAT_SLIDER, "Anti-flicker Filter", 0);
    err |= Add(in_data, KX_Param_CHECKBOX, "Pin Left", 0);
    err |= Add(in_data, KX_Param_CHECKBOX, "Pin Top", 0);
    err |= Add(in_data, KX_Param_CHECKBOX, "Pin Right", 0);
    err |= Add(in_data, KX_Param_CHECKBOX, "Pin Bottom", 0);
    err |= Add(in_data, KX_Param_FIXED_SLIDER, "Pin Parent Width", 0);
    err |= Add(in_data, KX_Param_FIXED_SLIDER, "Pin Parent Height", 0);
    err |= Add(in_data, KX_Param_FIXED_SLIDER, "Pin Parent Rotation", 0);
    return err;
}

/* A graphic layer: its content, then position, scales, lock, rotation, opacity, anchor and pins in a group. */
static KX_Err AddLayer(KX_InData* in_data, int32_t content_count)
{
    KX_Err err = KX_Err_NONE;
    /* The content comes first and shifts what follows. Counted from one, Position is the third
       parameter with one content entry and the fourth with two. A count of zero or less adds no
       content. */
    for (int32_t i = 0; i < content_count; ++i)
        err |= Add(in_data, KX_Param_NO_DATA, "Content", 0);
    err |= Add(in_data, KX_Param_GROUP_START, "Transform", 0);
    err |= Add(in_data, KX_Param_POINT, "Position", 0);
    err |= Add(in_data, KX_Param_FIXED_SLIDER, "Scale Height", 0);
    err |= Add(in_data, KX_Param_FIXED_SLIDER, "Scale Width", 0);
    err |= Add(in_data, KX_Param_CHECKBOX, "Uniform Scale", 0);
    err |= Add(in_data, KX_Param_ANGLE, "Rotation", 0);
    err |= Add(in_data, KX_Param_FIXED_SLIDER, "Opacity", 0);
    /* Opacity sits before the anchor here, so the anchor is the seventh parameter from Position
       on, one later than in AddMotion. */
    err |= Add(in_data, KX_Param_POINT, "Anchor Point", 0);
    err |= Add(in_data, KX_Param_CHECKBOX, "Pin Left", 0);
    err |= Add(in_data, KX_Param_CHECKBOX, "Pin Top", 0);
    err |= Add(in_data, KX_Param_CHECKBOX, "Pin Right", 0);
    err |= Add(in_data, KX_Param_CHECKBOX, "Pin Bottom", 0);
    err |= Add(in_data, KX_Param_FIXED_SLIDER, "Pin Parent Width", 0);
    err |= Add(in_data, KX_Param_FIXED_SLIDER, "Pin Parent Height", 0);
    err |= Add(in_data, KX_Param_FIXED_SLIDER, "Pin Parent Rotation", 0);
    /* Closes the group opened before Position. The content entries stay outside it. */
    err |= Add(in_data, KX_Param_GROUP_END, "Transform End", 0);
    return err;
}

/* Only the setup command does anything. Other commands report success without reading in_data or
   touching the output. */
POINTS_EXPORT KX_Err PointsMain(int32_t command, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params,
                                KX_LayerDef* output, void* extra)
{
    (void)out_data;
    (void)params;
    (void)output;
    (void)extra;
    return command == KX_Cmd_PARAMS_SETUP ? AddPoints(in_data) : KX_Err_NONE;
}

POINTS_EXPORT KX_Err MotionMain(int32_t command, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params,
                                KX_LayerDef* output, void* extra)
{
    (void)out_data;
    (void)params;
    (void)output;
    (void)extra;
    return command == KX_Cmd_PARAMS_SETUP ? AddMotion(in_data) : KX_Err_NONE;
}

/* One content entry makes 17 parameters, counting the group's start and end. */
POINTS_EXPORT KX_Err TextMain(int32_t command, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params,
                              KX_LayerDef* output, void* extra)
{
    (void)out_data;
    (void)params;
    (void)output;
    (void)extra;
    return command == KX_Cmd_PARAMS_SETUP ? AddLayer(in_data, 1) : KX_Err_NONE;
}

/* Two content entries make 18 parameters, so the same transform sits one place later than in
   TextMain. */
POINTS_EXPORT KX_Err ShapeMain(int32_t command, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params,
                               KX_LayerDef* output, void* extra)
{
    (void)out_data;
    (void)params;
    (void)output;
    (void)extra;
    return command == KX_Cmd_PARAMS_SETUP ? AddLayer(in_data, 2) : KX_Err_NONE;
}
