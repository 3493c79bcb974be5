/* The effect API's in-data record with its two callback blocks. Plain C, also valid C++. */
#ifndef VANTREL_PLUGIN_EFFECTINDATA_H
#define VANTREL_PLUGIN_EFFECTINDATA_H

#include "EffectParams.h"
#include "EffectWorld.h"
#include "PluginBase.h"

/* Fixes the memory layout of the record an effect receives from the host, together with the two
   tables of function pointers through which it calls back. Control starts at KX_InData: the
   interact table lies inside the record, the utility table hangs off a pointer, and effect_ref
   from the same record goes back as the first argument of many of the calls. Plug-in and host are
   built apart and meet by byte offset alone, so the order and width of members are the contract.
   The reserved members hold offsets in place, and the checks stop the build when a member they
   cover moves. */
KX_EXTERN_C_BEGIN

struct KX_InData;
/* An incomplete type is enough here because KX_InData holds just a pointer to it. Code that calls
   through basic_suite needs the full definition in scope. */
struct LDBasicSuite;
/* Records of the pixel services, defined with those services. */
struct KX_SampleRecord;
/* These tags must be declared at file scope before the callback tables use them. In C, a struct
   tag first seen inside a parameter list belongs to that prototype alone, so the caller's own
   struct of that name would count as a different type. */
struct KX_TransferSettings;
struct KX_MaskLayer;

/* Any function; cast to its real type before calling. */
typedef void (*KX_AnyFunction)(void);

/* ---- Interact callbacks ---------------------------------------------------------------------------------------- */

/* The record handed to register_ui; the host keeps a copy. */
typedef struct KX_CustomUIInfo
{
    uint32_t reserved0;
    uint32_t ui_flags; /* KX_CustomUIFlag_* */
    uint32_t reserved[9];
} KX_CustomUIInfo;
/* 4 + 4 + 9 * 4 = 44 bytes, all 32-bit words, so there is no padding. */
KX_CHECK_SIZE(KX_CustomUIInfo, 44);
KX_CHECK_OFFSET(KX_CustomUIInfo, ui_flags, 4);

enum
{
    KX_CustomUIFlag_DIRECT_MANIPULATION = 1u << 0
};

/* A plug-in's table of localised strings as str_lookup reads it. */
typedef struct KX_StringTableEntry
{
    /* The remaining 24 bytes are part of the stride: entry i starts at entries + 32 * i, so index
       2 is read at byte 64. A shorter entry would shift every one after the first. */
    const char* key;
    uint8_t reserved[24];
} KX_StringTableEntry;
KX_CHECK_SIZE(KX_StringTableEntry, 32);

typedef struct KX_StringTable
{
    uint64_t reserved;
    int32_t count;
    const KX_StringTableEntry* entries;
} KX_StringTable;
KX_CHECK_OFFSET(KX_StringTable, count, 8);
/* count ends at byte 12, and a pointer aligned to 8 bytes moves on to 16. The check pins that
   four-byte gap, which the struct does not spell out. */
KX_CHECK_OFFSET(KX_StringTable, entries, 16);

/* Slots whose arguments the host does not read take the effect reference alone. */
typedef struct KX_InteractCallbacks
{
    /* Fills the caller's param for the given time, which is a count of time_scale units. The same
       record is what checkin_param takes afterwards. */
    KX_Err (*checkout_param)(KX_ProgressInfo effect_ref, int32_t index, int32_t time, int32_t time_step,
                             uint32_t time_scale, KX_ParamDef* param);
    KX_Err (*checkin_param)(KX_ProgressInfo effect_ref, KX_ParamDef* param);
    KX_Err (*add_param)(KX_ProgressInfo effect_ref, int32_t index, KX_ParamDef* def);
    KX_Err (*abort)(KX_ProgressInfo effect_ref);
    /* current of total steps done; 517 (KX_Err_INTERRUPT) asks the plug-in to stop */
    KX_Err (*progress)(KX_ProgressInfo effect_ref, int32_t current, int32_t total);
    /* Since the host copies the record, info may be a local variable of the caller. */
    KX_Err (*register_ui)(KX_ProgressInfo effect_ref, KX_CustomUIInfo* info);
    KX_Err (*checkout_layer_audio)(KX_ProgressInfo effect_ref);
    KX_Err (*checkin_layer_audio)(KX_ProgressInfo effect_ref);
    KX_Err (*get_audio_data)(KX_ProgressInfo effect_ref);
    /* Three unused slots, 72 to 95, which put str_register at 96. */
    KX_AnyFunction reserved_72[3];
    /* Unlike the slots above, the string functions take no effect reference, so nothing in such a
       call tells which effect instance made it. */
    KX_Err (*str_register)(void);
    /* The text stays valid as long as the host runs; null when there is none. */
    const char* (*str_lookup)(const KX_StringTable* table, int32_t index);
    KX_Err (*str_unregister)(void);
    KX_Err (*str_get_length)(void);
    KX_AnyFunction reserved_128[6];
} KX_InteractCallbacks;
/* 9 + 3 + 4 + 6 = 22 pointers of 8 bytes give 176, which holds on 64-bit targets only. KX_InData
   embeds this table, so its utils member at 176 depends on this size too. */
KX_CHECK_SIZE(KX_InteractCallbacks, 176);
KX_CHECK_OFFSET(KX_InteractCallbacks, checkout_param, 0);
KX_CHECK_OFFSET(KX_InteractCallbacks, checkin_param, 8);
KX_CHECK_OFFSET(KX_InteractCallbacks, add_param, 16);
KX_CHECK_OFFSET(KX_InteractCallbacks, abort, 24);
KX_CHECK_OFFSET(KX_InteractCallbacks, progress, 32);
KX_CHECK_OFFSET(KX_InteractCallbacks, register_ui, 40);
KX_CHECK_OFFSET(KX_InteractCallbacks, checkout_layer_audio, 48);
KX_CHECK_OFFSET(KX_InteractCallbacks, checkin_layer_audio, 56);
KX_CHECK_OFFSET(KX_InteractCallbacks, get_audio_data, 64);
KX_CHECK_OFFSET(KX_InteractCallbacks, str_register, 96);
KX_CHECK_OFFSET(KX_InteractCallbacks, str_lookup, 104);
KX_CHECK_OFFSET(KX_InteractCallbacks, str_unregister, 112);
KX_CHECK_OFFSET(KX_InteractCallbacks, str_get_length, 120);

/* ---- Utility callbacks ----------------------------------------------------------------------------------------- */

/* Bits of the mode flags of get_callback_addr and the pixel callbacks. */
enum
{
    KX_CallbackMode_STRAIGHT_ALPHA = 1u << 0 /* clear: premultiplied */
};

/* Callback qualities: draft is 0, anything else best. */
enum
{
    KX_Quality_DRAFT = 0,
    KX_Quality_BEST = 1
};

/* Selectors of get_callback_addr. */
typedef enum KX_CallbackSelector
{
    KX_CallbackSelector_APP = -999,
    /* The selectors from -5 to -1 have no slot of their own in KX_UtilCallbacks; get_callback_addr
       is the way to them in this interface. */
    KX_CallbackSelector_GAUSSIAN_VALUE = -5,
    KX_CallbackSelector_INSERT_PLANES = -4,
    KX_CallbackSelector_EXTRACT_PLANES = -3,
    /* The address comes back as KX_AnyFunction and has to be cast to KX_FastBlurFunction from
       EffectBlur.h before the call. */
    KX_CallbackSelector_FAST_BLUR = -2,
    KX_CallbackSelector_PAINT_SPOT = -1,
    /* Selectors 1 to 14 follow the slot order of KX_UtilCallbacks: the offset is (selector - 1) *
       8, so COPY, 9, matches the slot at 64. Value 4 is left out, where the table has reserved_24. */
    KX_CallbackSelector_BEGIN_SAMPLING = 1,
    KX_CallbackSelector_SUBPIXEL_SAMPLE = 2,
    KX_CallbackSelector_AREA_SAMPLE = 3,
    KX_CallbackSelector_END_SAMPLING = 5,
    KX_CallbackSelector_COMPOSITE_RECT = 6,
    KX_CallbackSelector_BLEND = 7,
    KX_CallbackSelector_CONVOLVE = 8,
    KX_CallbackSelector_COPY = 9,
    KX_CallbackSelector_FILL = 10,
    KX_CallbackSelector_GAUSSIAN_KERNEL = 11,
    KX_CallbackSelector_ITERATE = 12,
    KX_CallbackSelector_PREMULTIPLY = 13,
    KX_CallbackSelector_PREMULTIPLY_COLOR = 14,
    /* Selectors 15 to 22 follow the colour slots further down the table, at 368 + (selector - 15)
       * 8: HUE, 20, matches offset 408. */
    KX_CallbackSelector_RGB_TO_HLS = 15,
    KX_CallbackSelector_HLS_TO_RGB = 16,
    KX_CallbackSelector_RGB_TO_YIQ = 17,
    KX_CallbackSelector_YIQ_TO_RGB = 18,
    KX_CallbackSelector_LUMINANCE = 19,
    KX_CallbackSelector_HUE = 20,
    KX_CallbackSelector_LIGHTNESS = 21,
    KX_CallbackSelector_SATURATION = 22,
    /* Selectors 23 to 28 return to the earlier run of slots, at (selector - 9) * 8: NEW_WORLD
       gives 112 and TRANSFORM_WORLD 152. */
    KX_CallbackSelector_NEW_WORLD = 23,
    KX_CallbackSelector_DISPOSE_WORLD = 24,
    KX_CallbackSelector_ITERATE_ORIGIN = 25,
    KX_CallbackSelector_ITERATE_LUT = 26,
    KX_CallbackSelector_TRANSFER_RECT = 27,
    KX_CallbackSelector_TRANSFORM_WORLD = 28,
    /* The rule for 23 to 28 ends before this one: it would give 160, which is host_new_handle,
       while the matching slot is at 448. Look slots up by name rather than by arithmetic. */
    KX_CallbackSelector_ITERATE_ORIGIN_NON_CLIP_SRC = 29
} KX_CallbackSelector;

/* Selectors of the app callback; each writes through the one pointer that follows. */
typedef enum KX_AppSelector
{
    KX_AppSelector_HOST_ID = 1,        /* uint32_t */
    /* Adding 127 before the division rounds to the nearest value: 200 and 200 give 40127 / 255 =
       157, where the exact quotient is 156.86. A factor of 255 leaves the other one unchanged. */
    KX_AppSelector_MULTIPLY_TABLE = 2, /* const uint8_t*: [a][b] = (a * b + 127) / 255 */
    KX_AppSelector_DIVIDE_TABLE = 3,   /* const uint8_t*: the inverse of the multiply table */
    KX_AppSelector_SINE_TABLE = 4,     /* const float*: 256 entries over a quarter turn */
    KX_AppSelector_SINE_TABLE_ALT = 5
} KX_AppSelector;

/* Selectors of get_platform_data. */
typedef enum KX_PlatformDataSelector
{
    KX_PlatformData_MAIN_WINDOW = 0,
    KX_PlatformData_PLUGIN_PATH = 1, /* the caller's buffer must hold the longest path and its terminator */
    KX_PlatformData_PLUGIN_PATH_ALT = 2,
    KX_PlatformData_LIBRARY_HANDLE = 4
} KX_PlatformDataSelector;

/* Bits of the flags of gaussian_kernel. */
enum
{
    KX_KernelFlag_ONE_DIMENSIONAL = 1u << 0,
    KX_KernelFlag_NORMALIZE = 1u << 1
};

/* A plug-in's per-pixel function: 0 continues, anything else stops the iteration with that result. */
typedef KX_Err (*KX_PixelFunction)(void* refcon, int32_t x, int32_t y, KX_Pixel* in, KX_Pixel* out);
/* There is no effect reference or in-data among the arguments, so whatever the function needs has
   to travel in refcon. */
typedef KX_Err (*KX_IterationFunction)(void* refcon, int32_t thread_index, int32_t index, int32_t count);

/* A plug-in reaches these functions by slot position, so a slot can't be inserted, dropped or
   reordered. A new function has to take over a reserved slot, which leaves the offsets after it
   alone. */
typedef struct KX_UtilCallbacks
{
    /* begin_sampling and end_sampling take the same arguments and may write to the sample record;
       the two sample calls between them get it as const and just read it. */
    KX_Err (*begin_sampling)(KX_ProgressInfo effect_ref, int32_t quality, uint32_t mode_flags,
                             struct KX_SampleRecord* params);
    /* Coordinates are 16.16 fixed point, so x = 2.5 is passed as 163840. */
    KX_Err (*subpixel_sample)(KX_ProgressInfo effect_ref, KX_Fixed x, KX_Fixed y, const struct KX_SampleRecord* params,
                              KX_Pixel* out);
    KX_Err (*area_sample)(KX_ProgressInfo effect_ref, KX_Fixed x, KX_Fixed y, const struct KX_SampleRecord* params,
                          KX_Pixel* out);
    /* Holds offset 24 so that end_sampling stays at 32. */
    KX_AnyFunction reserved_24;
    KX_Err (*end_sampling)(KX_ProgressInfo effect_ref, int32_t quality, uint32_t mode_flags,
                           struct KX_SampleRecord* params);
    KX_Err (*composite_rect)(KX_ProgressInfo effect_ref, const KX_Rect* src_rect, int32_t opacity, KX_LayerDef* src,
                             int32_t dest_x, int32_t dest_y, int32_t field, int32_t transfer_mode, KX_LayerDef* dst);
    /* ratio is 16.16 as well: an even mix is 32768, not 0.5 or 128. */
    KX_Err (*blend)(KX_ProgressInfo effect_ref, const KX_LayerDef* src1, const KX_LayerDef* src2, KX_Fixed ratio,
                    KX_LayerDef* dst);
    /* Takes a separate kernel for each of the four channels, all of the one kernel_size. The
       weights are int32_t, the type gaussian_kernel writes. */
    KX_Err (*convolve)(KX_ProgressInfo effect_ref, KX_LayerDef* src, const KX_Rect* area, uint32_t flags,
                       int32_t kernel_size, const int32_t* a_kernel, const int32_t* r_kernel, const int32_t* g_kernel,
                       const int32_t* b_kernel, KX_LayerDef* dst);
    KX_Err (*copy)(KX_ProgressInfo effect_ref, KX_LayerDef* src, KX_LayerDef* dst, const KX_Rect* src_rect,
                   const KX_Rect* dst_rect);
    KX_Err (*fill)(KX_ProgressInfo effect_ref, const KX_Pixel* color, const KX_Rect* rect, KX_LayerDef* world);
    /* Writes the weights into the caller's kernel and their extent into diameter. No capacity is
       passed, so the buffer has to be large enough for the radius before the call. */
    KX_Err (*gaussian_kernel)(KX_ProgressInfo effect_ref, double radius, uint32_t flags, double multiplier,
                              int32_t* diameter, int32_t* kernel);
    /* Takes the in-data record instead of effect_ref. The struct keyword is needed in C because
       the plain name KX_InData becomes a typedef further down, after this table. */
    KX_Err (*iterate)(struct KX_InData* in_data, int32_t progress_base, int32_t progress_final, KX_LayerDef* src,
                      const KX_Rect* area, void* refcon, KX_PixelFunction function, KX_LayerDef* dst);
    KX_Err (*premultiply)(KX_ProgressInfo effect_ref, int32_t forward, KX_LayerDef* world);
    KX_Err (*premultiply_color)(KX_ProgressInfo effect_ref, KX_LayerDef* src, const KX_Pixel* color, int32_t forward,
                                KX_LayerDef* dst);
    /* Describes the new image in the caller's own KX_LayerDef; the same record goes to
       dispose_world when the image is no longer needed. */
    KX_Err (*new_world)(KX_ProgressInfo effect_ref, int32_t width, int32_t height, uint32_t flags, KX_LayerDef* world);
    KX_Err (*dispose_world)(KX_ProgressInfo effect_ref, KX_LayerDef* world);
    KX_Err (*iterate_origin)(struct KX_InData* in_data, int32_t progress_base, int32_t progress_final, KX_LayerDef* src,
                             const KX_Rect* area, const KX_Point* origin, void* refcon, KX_PixelFunction function,
                             KX_LayerDef* dst);
    /* Needs no pixel function: each channel has its own byte table. An 8-bit channel can hold 0 to
       255, so a table needs 256 entries to cover it. */
    KX_Err (*iterate_lut)(struct KX_InData* in_data, int32_t progress_base, int32_t progress_final, KX_LayerDef* src,
                          const KX_Rect* area, const uint8_t* a_lut, const uint8_t* r_lut, const uint8_t* g_lut,
                          const uint8_t* b_lut, KX_LayerDef* dst);
    /* Places the source by dest_x and dest_y, whereas transform_world places it by matrices. Both
       share the settings and mask records, whose definitions a caller must include to fill them
       in. */
    KX_Err (*transfer_rect)(KX_ProgressInfo effect_ref, int32_t quality, uint32_t mode_flags, int32_t field,
                            const KX_Rect* src_rect, KX_LayerDef* src, const struct KX_TransferSettings* settings,
                            const struct KX_MaskLayer* mask, int32_t dest_x, int32_t dest_y, KX_LayerDef* dst);
    /* matrices points to matrix_count consecutive entries, and src_to_dst tells which way they
       map. */
    KX_Err (*transform_world)(KX_ProgressInfo effect_ref, int32_t quality, uint32_t mode_flags, int32_t field,
                              KX_LayerDef* src, const struct KX_TransferSettings* settings,
                              const struct KX_MaskLayer* mask, const KX_FloatMatrix3* matrices, int32_t matrix_count,
                              KX_Boolean src_to_dst, const KX_Rect* dst_rect, KX_LayerDef* dst);
    /* A handle is not the data itself: host_lock_handle gives the address to read and write
       through, and host_unlock_handle takes the handle again, not that address. */
    KX_Handle (*host_new_handle)(uint64_t size);
    void* (*host_lock_handle)(KX_Handle handle);
    void (*host_unlock_handle)(KX_Handle handle);
    void (*host_dispose_handle)(KX_Handle handle);
    /* quality and mode_flags are part of the request, so the function returned may suit that mode
       alone, as with the fast blur's straight-alpha form. Ask again when the mode changes. */
    KX_Err (*get_callback_addr)(KX_ProgressInfo effect_ref, int32_t quality, uint32_t mode_flags, int32_t selector,
                                KX_AnyFunction* function);
    /* The compiler can't check the argument after selector. It must be the address of a variable
       of the type listed at KX_AppSelector: a uint32_t* for HOST_ID, a const uint8_t** for
       MULTIPLY_TABLE. */
    KX_Err (*app)(KX_ProgressInfo effect_ref, int32_t selector, ...);
    /* C library functions */
    double (*ansi_atan)(double);
    /* The checks pin a few of the C library slots, and many share one signature. Swapping two such
       as ansi_sin and ansi_cos would still compile, so their order has to be kept by hand. */
    double (*ansi_atan2)(double y, double x);
    double (*ansi_ceil)(double);
    double (*ansi_cos)(double);
    double (*ansi_exp)(double);
    double (*ansi_fabs)(double);
    double (*ansi_floor)(double);
    double (*ansi_fmod)(double x, double y);
    double (*ansi_hypot)(double x, double y);
    double (*ansi_log)(double);
    double (*ansi_log10)(double);
    double (*ansi_pow)(double x, double y);
    double (*ansi_sin)(double);
    double (*ansi_sqrt)(double);
    double (*ansi_tan)(double);
    int32_t (*ansi_sprintf)(char* buffer, const char* format, ...); /* no length limit */
    /* As with strcpy itself, dst must have room for the whole of src and its terminator, and the
       two must not overlap. */
    char* (*ansi_strcpy)(char* dst, const char* src);
    double (*ansi_asin)(double);
    double (*ansi_acos)(double);
    KX_AnyFunction reserved_360;
    /* Colour conversions; HLS and YIQ values are three 16.16 numbers, hue in degrees */
    KX_Err (*RGBtoHLS)(KX_ProgressInfo effect_ref, const KX_Pixel* rgb, KX_Fixed* hls);
    /* In 16.16 a hue of 120 degrees is 120 * 65536 = 7864320. hls must point to three such
       numbers, since all are read. */
    KX_Err (*HLStoRGB)(KX_ProgressInfo effect_ref, const KX_Fixed* hls, KX_Pixel* rgb);
    KX_Err (*RGBtoYIQ)(KX_ProgressInfo effect_ref, const KX_Pixel* rgb, KX_Fixed* yiq);
    KX_Err (*YIQtoRGB)(KX_ProgressInfo effect_ref, const KX_Fixed* yiq, KX_Pixel* rgb);
    /* This and the next three write a single unsigned integer, not a 16.16 triple. */
    KX_Err (*Luminance)(KX_ProgressInfo effect_ref, const KX_Pixel* rgb, uint32_t* luminance);
    KX_Err (*Hue)(KX_ProgressInfo effect_ref, const KX_Pixel* rgb, uint32_t* hue);
    KX_Err (*Lightness)(KX_ProgressInfo effect_ref, const KX_Pixel* rgb, uint32_t* lightness);
    KX_Err (*Saturation)(KX_ProgressInfo effect_ref, const KX_Pixel* rgb, uint32_t* saturation);
    /* What data must point to depends on the selector: for the plug-in path it is the character
       buffer itself, with no length passed along. */
    KX_Err (*get_platform_data)(KX_ProgressInfo effect_ref, uint32_t selector, void* data);
    int32_t (*host_get_handle_size)(KX_Handle handle);
    /* Has the same signature as iterate_origin, so one function pointer type serves for both. */
    KX_Err (*iterate_origin_non_clip_src)(struct KX_InData* in_data, int32_t progress_base, int32_t progress_final,
                                          KX_LayerDef* src, const KX_Rect* area, const KX_Point* origin, void* refcon,
                                          KX_PixelFunction function, KX_LayerDef* dst);
    /* Works on a bare count, with no world, area or progress range. KX_ITERATE_ONCE_PER_PROCESSOR
       may stand in for count. */
    KX_Err (*iterate_generic)(int32_t count, void* refcon, KX_IterationFunction function);
    /* The handle is passed by address so that the call can replace it; go on with the value found
       there afterwards, not with an earlier copy. The size comes first and is 32 bits wide,
       against 64 in host_new_handle. */
    KX_Err (*host_resize_handle)(uint32_t new_size, KX_Handle* handle);
    /* Seven slots, 472 to 527, which put get_pixel_data8 at 528. */
    KX_AnyFunction reserved_472[7];
    KX_Err (*get_pixel_data8)(KX_LayerDef* world, KX_Pixel* pixels, KX_Pixel** out);
    /* Passes pixels as void* because KX_Pixel is the 8-bit layout; the caller casts the result to
       its own 16-bit pixel type. */
    KX_Err (*get_pixel_data16)(KX_LayerDef* world, void* pixels, void** out);
    KX_AnyFunction reserved_544;
} KX_UtilCallbacks;

/* Count -1 for iterate_generic: once per processor. */
#define KX_ITERATE_ONCE_PER_PROCESSOR (-1)

/* 69 pointers of 8 bytes. KX_InData merely points to this table, so its size does not affect the
   layout of that record. */
KX_CHECK_SIZE(KX_UtilCallbacks, 552);
KX_CHECK_OFFSET(KX_UtilCallbacks, begin_sampling, 0);
KX_CHECK_OFFSET(KX_UtilCallbacks, subpixel_sample, 8);
KX_CHECK_OFFSET(KX_UtilCallbacks, area_sample, 16);
KX_CHECK_OFFSET(KX_UtilCallbacks, end_sampling, 32);
KX_CHECK_OFFSET(KX_UtilCallbacks, composite_rect, 40);
KX_CHECK_OFFSET(KX_UtilCallbacks, blend, 48);
KX_CHECK_OFFSET(KX_UtilCallbacks, convolve, 56);
KX_CHECK_OFFSET(KX_UtilCallbacks, copy, 64);
KX_CHECK_OFFSET(KX_UtilCallbacks, fill, 72);
KX_CHECK_OFFSET(KX_UtilCallbacks, gaussian_kernel, 80);
KX_CHECK_OFFSET(KX_UtilCallbacks, iterate, 88);
KX_CHECK_OFFSET(KX_UtilCallbacks, premultiply, 96);
KX_CHECK_OFFSET(KX_UtilCallbacks, premultiply_color, 104);
KX_CHECK_OFFSET(KX_UtilCallbacks, new_world, 112);
KX_CHECK_OFFSET(KX_UtilCallbacks, dispose_world, 120);
KX_CHECK_OFFSET(KX_UtilCallbacks, iterate_origin, 128);
KX_CHECK_OFFSET(KX_UtilCallbacks, iterate_lut, 136);
KX_CHECK_OFFSET(KX_UtilCallbacks, transfer_rect, 144);
KX_CHECK_OFFSET(KX_UtilCallbacks, transform_world, 152);
KX_CHECK_OFFSET(KX_UtilCallbacks, host_new_handle, 160);
KX_CHECK_OFFSET(KX_UtilCallbacks, host_lock_handle, 168);
KX_CHECK_OFFSET(KX_UtilCallbacks, host_unlock_handle, 176);
KX_CHECK_OFFSET(KX_UtilCallbacks, host_dispose_handle, 184);
KX_CHECK_OFFSET(KX_UtilCallbacks, get_callback_addr, 192);
KX_CHECK_OFFSET(KX_UtilCallbacks, app, 200);
KX_CHECK_OFFSET(KX_UtilCallbacks, ansi_atan, 208);
KX_CHECK_OFFSET(KX_UtilCallbacks, ansi_sprintf, 328);
KX_CHECK_OFFSET(KX_UtilCallbacks, ansi_strcpy, 336);
KX_CHECK_OFFSET(KX_UtilCallbacks, ansi_acos, 352);
KX_CHECK_OFFSET(KX_UtilCallbacks, reserved_360, 360);
KX_CHECK_OFFSET(KX_UtilCallbacks, RGBtoHLS, 368);
KX_CHECK_OFFSET(KX_UtilCallbacks, Saturation, 424);
KX_CHECK_OFFSET(KX_UtilCallbacks, get_platform_data, 432);
KX_CHECK_OFFSET(KX_UtilCallbacks, host_get_handle_size, 440);
KX_CHECK_OFFSET(KX_UtilCallbacks, iterate_origin_non_clip_src, 448);
KX_CHECK_OFFSET(KX_UtilCallbacks, iterate_generic, 456);
KX_CHECK_OFFSET(KX_UtilCallbacks, host_resize_handle, 464);
KX_CHECK_OFFSET(KX_UtilCallbacks, get_pixel_data8, 528);
KX_CHECK_OFFSET(KX_UtilCallbacks, get_pixel_data16, 536);

/* ---- In-data --------------------------------------------------------------------------------------------------- */

/* What the host stamps into version: the effect API 13 in the low half, 4 in the high half. */
#define KX_IN_DATA_VERSION 0x0004000Du
/* The application code, the bytes "tzvQ" in memory. */
#define KX_IN_DATA_APP_CODE 0x51767A74u
#define KX_IN_DATA_WORD_216 3

/* Values of KX_InData.field. */
enum
{
    KX_Field_FRAME = 0,
    KX_Field_UPPER = 1,
    KX_Field_LOWER = 2
};

/* Members narrower than 8 bytes are grouped so that each pointer or handle falls on a multiple of
   8 without hidden padding. A new value can take the place of a reserved member of the same size;
   widening or inserting one shifts what follows. */
typedef struct KX_InData
{
    KX_InteractCallbacks interact;
    /* A pointer, unlike interact, so the two are called differently:
       in_data->utils->copy(in_data->effect_ref, ...) but
       in_data->interact.abort(in_data->effect_ref). */
    KX_UtilCallbacks* utils;
    KX_ProgressInfo effect_ref; /* pass it back to every callback and suite function */
    int32_t quality;            /* KX_Quality_* */
    uint32_t version;           /* KX_IN_DATA_VERSION */
    uint32_t reserved_200;
    uint32_t app_code;  /* KX_IN_DATA_APP_CODE */
    /* An effect with three parameters of its own sees 4: index 0 is the input layer and its own
       run from 1 to 3. */
    int32_t num_params; /* including the input layer */
    uint32_t reserved_212;
    int32_t word_216; /* always KX_IN_DATA_WORD_216 */
    uint32_t word_220;
    /* Divide by time_scale for seconds: 90 at a time_scale of 30 is second 3. time_scale is
       unsigned, so convert it to a signed or floating type first, or a negative time turns into a
       huge positive one. */
    int32_t current_time; /* in time_scale units */
    int32_t time_step;    /* one frame, or one field */
    int32_t total_time;
    /* With a time_step of 1001, a clip at double speed has 2002 here. */
    int32_t local_time_step; /* time_step times the clip speed */
    uint32_t time_scale;     /* units per second */
    int32_t field;           /* KX_Field_* */
    uint32_t word_248;
    int32_t width;
    int32_t height;
    KX_Rect extent_hint;
    int32_t output_origin_x;
    int32_t output_origin_y;
    KX_RationalScale downsample_x;
    KX_RationalScale downsample_y;
    KX_UnsignedRatio pixel_aspect_ratio;
    /* Fills bytes 308 to 311, so that the handles start at 312, a multiple of 8. */
    uint32_t word_308;
    /* These three are handles, so their contents are reached through the lock and unlock functions
       of utils. */
    KX_Handle global_data;
    KX_Handle sequence_data;
    KX_Handle frame_data;
    /* Six 8-byte words, 336 to 383, ahead of basic_suite at 384. */
    uint64_t reserved_336[6];
    const struct LDBasicSuite* basic_suite;
    int32_t pre_effect_source_origin_x;
    int32_t pre_effect_source_origin_y;
    uint64_t reserved_400;
} KX_InData;

KX_CHECK_SIZE(KX_InData, 408);
/* Offset 0 means the record and its interact table share one address. */
KX_CHECK_OFFSET(KX_InData, interact, 0);
KX_CHECK_OFFSET(KX_InData, utils, 176);
KX_CHECK_OFFSET(KX_InData, effect_ref, 184);
KX_CHECK_OFFSET(KX_InData, quality, 192);
KX_CHECK_OFFSET(KX_InData, version, 196);
KX_CHECK_OFFSET(KX_InData, reserved_200, 200);
KX_CHECK_OFFSET(KX_InData, app_code, 204);
KX_CHECK_OFFSET(KX_InData, num_params, 208);
KX_CHECK_OFFSET(KX_InData, word_216, 216);
KX_CHECK_OFFSET(KX_InData, word_220, 220);
KX_CHECK_OFFSET(KX_InData, current_time, 224);
KX_CHECK_OFFSET(KX_InData, time_step, 228);
KX_CHECK_OFFSET(KX_InData, total_time, 232);
KX_CHECK_OFFSET(KX_InData, local_time_step, 236);
KX_CHECK_OFFSET(KX_InData, time_scale, 240);
KX_CHECK_OFFSET(KX_InData, field, 244);
KX_CHECK_OFFSET(KX_InData, word_248, 248);
KX_CHECK_OFFSET(KX_InData, width, 252);
KX_CHECK_OFFSET(KX_InData, height, 256);
KX_CHECK_OFFSET(KX_InData, extent_hint, 260);
KX_CHECK_OFFSET(KX_InData, output_origin_x, 276);
KX_CHECK_OFFSET(KX_InData, output_origin_y, 280);
KX_CHECK_OFFSET(KX_InData, downsample_x, 284);
KX_CHECK_OFFSET(KX_InData, downsample_y, 292);
KX_CHECK_OFFSET(KX_InData, pixel_aspect_ratio, 300);
KX_CHECK_OFFSET(KX_InData, word_308, 308);
KX_CHECK_OFFSET(KX_InData, global_data, 312);
KX_CHECK_OFFSET(KX_InData, sequence_data, 320);
KX_CHECK_OFFSET(KX_InData, frame_data, 328);
KX_CHECK_OFFSET(KX_InData, reserved_336, 336);
KX_CHECK_OFFSET(KX_InData, basic_suite, 384);
KX_CHECK_OFFSET(KX_InData, pre_effect_source_origin_x, 392);
KX_CHECK_OFFSET(KX_InData, pre_effect_source_origin_y, 396);
KX_CHECK_OFFSET(KX_InData, reserved_400, 400);

KX_EXTERN_C_END

#endif
