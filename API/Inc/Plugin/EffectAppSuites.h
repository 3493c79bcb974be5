/* Application and parameter suites: the application's theme, parameter definitions changed after set-up, group
 * types, the cache-on-load answer, the drawing of a custom user-interface event, VR attributes and the progress of
 * background work. Plain C, also valid C++. */
#ifndef VANTREL_PLUGIN_EFFECTAPPSUITES_H
#define VANTREL_PLUGIN_EFFECTAPPSUITES_H

#include "DrawingSuites.h"
#include "EffectParams.h"
#include "PluginBase.h"

KX_EXTERN_C_BEGIN

/* A slot the host does not implement: it answers KX_Err_NOT_IMPLEMENTED and reads none of its arguments, so a
 * plug-in may call it through its own prototype. */
typedef KX_Err (*KX_UnimplementedFunction)(void);

/* A colour of the application, each channel 0 to 65535. */
typedef struct KX_AppColor16
{
    uint16_t red;
    uint16_t green;
    uint16_t blue;
} KX_AppColor16;
KX_CHECK_SIZE(KX_AppColor16, 6);
KX_CHECK_OFFSET(KX_AppColor16, blue, 4);

/* Who uses the application; the host knows none of it and clears the three texts. */
#define KX_PERSONAL_INFO_TEXT_SIZE 64
typedef struct KX_PersonalInfo
{
    char name[KX_PERSONAL_INFO_TEXT_SIZE];
    char organization[KX_PERSONAL_INFO_TEXT_SIZE];
    char serial_number[KX_PERSONAL_INFO_TEXT_SIZE];
} KX_PersonalInfo;
KX_CHECK_SIZE(KX_PersonalInfo, 192);
KX_CHECK_OFFSET(KX_PersonalInfo, organization, 64);
KX_CHECK_OFFSET(KX_PersonalInfo, serial_number, 128);

/* "KX FX App Suite" 6. */
typedef struct KX_FXAppSuite6
{
    KX_Err (*get_background_color)(KX_AppColor16* color);     /* the colour behind the application's panels */
    KX_Err (*get_color)(int32_t which, KX_AppColor16* color); /* succeeds and writes nothing */
    KX_Err (*get_personal_info)(KX_PersonalInfo* info);       /* clears the texts, then not implemented */
    KX_UnimplementedFunction get_font_style_sheet;
    KX_Err (*set_cursor)(int32_t cursor); /* succeeds and does nothing */
    KX_UnimplementedFunction is_render_engine;
    KX_UnimplementedFunction color_picker_dialog;
    KX_UnimplementedFunction get_mouse;
    KX_UnimplementedFunction invalidate_rect;
    KX_UnimplementedFunction convert_local_to_global;
    KX_UnimplementedFunction get_color_at_global_point;
} KX_FXAppSuite6;
KX_CHECK_SIZE(KX_FXAppSuite6, 88);
KX_CHECK_OFFSET(KX_FXAppSuite6, set_cursor, 32);
KX_CHECK_OFFSET(KX_FXAppSuite6, get_color_at_global_point, 80);

/* "KX FX Private App Suite" 1. The buffer holds at least KX_THEME_FONT_BUFFER_SIZE bytes; the name comes in the
 * system code page, terminated; KX_Err_TEXT_TOO_LONG leaves the buffer as it was. */
#define KX_THEME_FONT_BUFFER_SIZE 256
typedef struct KX_FXPrivateAppSuite1
{
    KX_Err (*get_theme_font)(char* font_name);
} KX_FXPrivateAppSuite1;
KX_CHECK_SIZE(KX_FXPrivateAppSuite1, 8);

/* "KX Path Query Suite" 1 and "KX Path Data Suite" 1: mask paths, which the host does not serve. */
#define KX_PathQuerySuite1_SLOTS 4
#define KX_PathDataSuite1_SLOTS 11

/* "KX Param Utils Suite" 2 and 3. update_param_ui takes a definition of plug-in parameter index (1 for the first
 * parameter after the input layer) with changed ranges, name, flags or value; ui_flags bit
 * KX_ParamUIFlag_NO_TIME_VARY asks for the value to be written even when it did not change. Version 3 is no
 * extension of version 2: both have update_param_ui first, then slots the host does not implement. */
typedef KX_Err (*KX_UpdateParamUIFunction)(KX_ProgressInfo effect_ref, int32_t param_index,
                                           const KX_ParamDef* definition);
typedef struct KX_ParamUtilsSuite2
{
    KX_UpdateParamUIFunction update_param_ui;
    KX_UnimplementedFunction unimplemented[9];
} KX_ParamUtilsSuite2;
KX_CHECK_SIZE(KX_ParamUtilsSuite2, 80);

typedef struct KX_ParamUtilsSuite3
{
    KX_UpdateParamUIFunction update_param_ui;
    KX_UnimplementedFunction unimplemented[8];
} KX_ParamUtilsSuite3;
KX_CHECK_SIZE(KX_ParamUtilsSuite3, 72);

/* "KX Group Param Suite" 1, during parameter set-up: the type of the group that starts at plug-in index
 * param_index; -1 names the parameter added last. KX_Err_BAD_ARGUMENT when that is no group start. */
typedef struct KX_GroupParamSuite1
{
    KX_Err (*set_group_param_type)(KX_ProgressInfo effect_ref, int32_t param_index, uint32_t group_type);
} KX_GroupParamSuite1;
KX_CHECK_SIZE(KX_GroupParamSuite1, 8);

/* "KX Cache On Load Suite" 1, during global set-up: non-zero when the effect may be offered. */
typedef struct KX_CacheOnLoadSuite1
{
    KX_Err (*set_no_cache_on_load)(KX_ProgressInfo effect_ref, int32_t available);
} KX_CacheOnLoadSuite1;
KX_CHECK_SIZE(KX_CacheOnLoadSuite1, 8);

/* "KX Effect Custom UI Suite" 1: the drawing a custom user-interface event draws into, from the context handle of
 * the event's extra record. */
typedef struct KX_EffectCustomUISuite1
{
    KX_Err (*get_drawing_reference)(KX_Handle context, PK_DrawingRef* drawing);
} KX_EffectCustomUISuite1;
KX_CHECK_SIZE(KX_EffectCustomUISuite1, 8);

/* "FX VR Effects Video Attributes Suite" 1: how 360-degree video was captured, of the clip's media (source) or
 * of the sequence (output). Each pointer may be null; all values are 0 for ordinary video. */
typedef KX_Err (*KX_VRAttributesFunction)(KX_ProgressInfo effect_ref, uint32_t* projection_type,
                                          uint32_t* stereoscopic_type, uint32_t* horizontal_captured_view,
                                          uint32_t* vertical_captured_view);
typedef struct KX_VRVideoAttributesSuite1
{
    KX_VRAttributesFunction get_source_attributes;
    KX_VRAttributesFunction get_output_attributes;
} KX_VRVideoAttributesSuite1;
KX_CHECK_SIZE(KX_VRVideoAttributesSuite1, 16);

/* "Pellmark Background Progress Suite" 1: the state of the effect's background work, which the application
 * shows; the host stores the byte as it comes. */
typedef struct KX_BackgroundProgressSuite1
{
    KX_Err (*report_progress_state)(KX_ProgressInfo effect_ref, uint8_t state);
} KX_BackgroundProgressSuite1;
KX_CHECK_SIZE(KX_BackgroundProgressSuite1, 8);

KX_EXTERN_C_END

#endif
