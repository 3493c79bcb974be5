/* Suites of the pixel services: iteration, scratch worlds, pixel formats, the background frame and transitions.
 * Plain C, also valid C++. */
#ifndef VANTREL_PLUGIN_EFFECTPIXELSUITES_H
#define VANTREL_PLUGIN_EFFECTPIXELSUITES_H

#include "EffectInData.h"
#include "EffectWorld.h"
#include "PluginBase.h"

KX_EXTERN_C_BEGIN

/* "KX Iterate8 Suite" 1 and 2: the iterate functions of the utility callbacks. */
typedef struct KX_Iterate8Suite
{
    KX_Err (*iterate)(KX_InData* in_data, int32_t progress_base, int32_t progress_final, KX_LayerDef* src,
                      const KX_Rect* area, void* refcon, KX_PixelFunction function, KX_LayerDef* dst);
    KX_Err (*iterate_origin)(KX_InData* in_data, int32_t progress_base, int32_t progress_final, KX_LayerDef* src,
                             const KX_Rect* area, const KX_Point* origin, void* refcon, KX_PixelFunction function,
                             KX_LayerDef* dst);
    KX_Err (*iterate_lut)(KX_InData* in_data, int32_t progress_base, int32_t progress_final, KX_LayerDef* src,
                          const KX_Rect* area, const uint8_t* a_lut, const uint8_t* r_lut, const uint8_t* g_lut,
                          const uint8_t* b_lut, KX_LayerDef* dst);
    KX_Err (*iterate_origin_non_clip_src)(KX_InData* in_data, int32_t progress_base, int32_t progress_final,
                                          KX_LayerDef* src, const KX_Rect* area, const KX_Point* origin, void* refcon,
                                          KX_PixelFunction function, KX_LayerDef* dst);
    KX_Err (*iterate_generic)(int32_t count, void* refcon, KX_IterationFunction function);
} KX_Iterate8Suite;
KX_CHECK_SIZE(KX_Iterate8Suite, 40);
KX_CHECK_OFFSET(KX_Iterate8Suite, iterate_generic, 32);

/* "KX World Suite" 2: scratch worlds; they are always 8-bit, whatever format is asked for. */
typedef struct KX_WorldSuite2
{
    KX_Err (*new_world)(KX_ProgressInfo effect_ref, int32_t width, int32_t height, KX_Boolean clear_pixels,
                        uint32_t pixel_format, KX_LayerDef* world);
    KX_Err (*dispose_world)(KX_ProgressInfo effect_ref, KX_LayerDef* world);
    KX_Err (*get_pixel_format)(const KX_LayerDef* world, uint32_t* pixel_format);
} KX_WorldSuite2;
KX_CHECK_SIZE(KX_WorldSuite2, 24);
KX_CHECK_OFFSET(KX_WorldSuite2, get_pixel_format, 16);

/* What get_pixel_format of the world suite answers: the characters b, g, r, a as a big-endian code. */
#define KX_WORLD_PIXEL_FORMAT_8BIT 0x62677261u

/* "KX Pixel Format Suite" 1. Formats are the editing SDK's pixel format codes. The declarations hold for every
 * instance of the effect. Slots 2 and 3 are not implemented. */
typedef struct KX_PixelFormatSuite1
{
    KX_Err (*add_supported_pixel_format)(KX_ProgressInfo effect_ref, uint32_t pixel_format);
    KX_Err (*clear_supported_pixel_formats)(KX_ProgressInfo effect_ref);
    KX_Err (*new_world_of_pixel_format)(KX_ProgressInfo effect_ref, uint32_t width, uint32_t height, uint32_t flags,
                                        uint32_t pixel_format, KX_LayerDef* world);
    KX_Err (*dispose_world)(KX_ProgressInfo effect_ref, KX_LayerDef* world);
    KX_Err (*get_pixel_format)(const KX_LayerDef* world, uint32_t* pixel_format);
    KX_Err (*get_black_for_pixel_format)(uint32_t pixel_format, void* pixel);
    KX_Err (*get_white_for_pixel_format)(uint32_t pixel_format, void* pixel);
    /* The four floats are passed on in the order given: alpha, red, green, blue, each 0 to 1. */
    KX_Err (*convert_color_to_pixel_formatted_data)(uint32_t pixel_format, float alpha, float red, float green,
                                                    float blue, void* pixel);
} KX_PixelFormatSuite1;
KX_CHECK_SIZE(KX_PixelFormatSuite1, 64);
KX_CHECK_OFFSET(KX_PixelFormatSuite1, get_pixel_format, 32);
KX_CHECK_OFFSET(KX_PixelFormatSuite1, convert_color_to_pixel_formatted_data, 56);

/* The highest background transfer mode a plug-in may declare. */
#define KX_XFER_NUM_MODES 41

/* "KX Background Frame Suite" 1. */
typedef struct KX_BackgroundFrameSuite1
{
    KX_Err (*add_supported_background_transfer_mode)(KX_ProgressInfo effect_ref, int32_t transfer_mode,
                                                     uint32_t pixel_format);
    /* During a render: the background frame the host prepared and its mode; a null world and -1 otherwise. */
    KX_Err (*get_background_frame)(KX_ProgressInfo effect_ref, KX_LayerDef** world, int32_t* transfer_mode);
} KX_BackgroundFrameSuite1;
KX_CHECK_SIZE(KX_BackgroundFrameSuite1, 16);

/* "KX Transition Suite" 1 and 2; version 1 carries only the first slot, the others are null. Index 0 means none. */
typedef struct KX_TransitionSuite2
{
    KX_Err (*register_transition_input_param)(KX_ProgressInfo effect_ref, int32_t param_index);
    KX_Err (*register_transition_start_param)(KX_ProgressInfo effect_ref, int32_t param_index);
    KX_Err (*register_transition_end_param)(KX_ProgressInfo effect_ref, int32_t param_index);
} KX_TransitionSuite2;
KX_CHECK_SIZE(KX_TransitionSuite2, 24);

KX_EXTERN_C_END

#endif
