/* Records the effect API hands over as a command's extra argument: two-phase rendering, arbitrary parameter data
 * and user-interface events with their transform callbacks. Plain C, also valid C++. */
#ifndef VANTREL_PLUGIN_EFFECTEXTRAS_H
#define VANTREL_PLUGIN_EFFECTEXTRAS_H

#include "EffectWorld.h"
#include "PluginBase.h"

KX_EXTERN_C_BEGIN

/* ---- Two-phase rendering (KX_Cmd_SMART_PRE_RENDER, KX_Cmd_SMART_RENDER_GPU) ------------------------------------ */

typedef struct KX_PreRenderInput
{
    KX_Rect request_rect;
    int32_t field;
    int32_t channel_mask; /* KX_ChannelMask_ALL from the host */
    KX_Boolean preserve_rgb_of_zero_alpha;
    uint8_t reserved_25[19];
    uint16_t bits_per_channel; /* 8, 10, 16, 24 or 32; 0 when unknown */
    uint8_t reserved_46[18];
} KX_PreRenderInput;
KX_CHECK_SIZE(KX_PreRenderInput, 64);
KX_CHECK_OFFSET(KX_PreRenderInput, field, 16);
KX_CHECK_OFFSET(KX_PreRenderInput, channel_mask, 20);
KX_CHECK_OFFSET(KX_PreRenderInput, preserve_rgb_of_zero_alpha, 24);
KX_CHECK_OFFSET(KX_PreRenderInput, bits_per_channel, 44);

enum
{
    KX_ChannelMask_ALL = 15
};

/* Bits of KX_PreRenderOutput.flags. */
enum
{
    KX_PreRenderFlag_GPU_RENDER_POSSIBLE = 1u << 2
};

typedef void (*KX_DeletePreRenderDataFunction)(void* pre_render_data);

/* Zeroed by the host before each pre-render. */
typedef struct KX_PreRenderOutput
{
    KX_Rect result_rect;
    KX_Rect max_result_rect;
    uint16_t reserved_32;
    uint16_t flags; /* KX_PreRenderFlag_* */
    uint32_t reserved_36;
    void* pre_render_data; /* the host hands it to delete_pre_render_data when done */
    KX_DeletePreRenderDataFunction delete_pre_render_data;
} KX_PreRenderOutput;
KX_CHECK_SIZE(KX_PreRenderOutput, 56);
KX_CHECK_OFFSET(KX_PreRenderOutput, max_result_rect, 16);
KX_CHECK_OFFSET(KX_PreRenderOutput, flags, 34);
KX_CHECK_OFFSET(KX_PreRenderOutput, pre_render_data, 40);
KX_CHECK_OFFSET(KX_PreRenderOutput, delete_pre_render_data, 48);

/* What checkout_layer writes, when asked for. */
typedef struct KX_CheckoutResult
{
    KX_Rect result_rect;
    KX_Rect max_result_rect;
    KX_RationalScale pixel_aspect_ratio;
    int32_t reserved_40;
    int32_t reference_width;
    int32_t reference_height;
    uint8_t reserved_52[24];
} KX_CheckoutResult;
KX_CHECK_SIZE(KX_CheckoutResult, 76);
KX_CHECK_OFFSET(KX_CheckoutResult, max_result_rect, 16);
KX_CHECK_OFFSET(KX_CheckoutResult, pixel_aspect_ratio, 32);
KX_CHECK_OFFSET(KX_CheckoutResult, reference_width, 44);
KX_CHECK_OFFSET(KX_CheckoutResult, reference_height, 48);

typedef struct KX_PreRenderCallbacks
{
    /* index 0 is the input layer; request and result may be null */
    KX_Err (*checkout_layer)(KX_ProgressInfo effect_ref, int32_t index, int32_t checkout_id, const KX_Rect* request,
                             int32_t time, int32_t time_step, uint32_t time_scale, KX_CheckoutResult* result);
    KX_Err (*GuidMixInPtr)(KX_ProgressInfo effect_ref);
} KX_PreRenderCallbacks;
KX_CHECK_SIZE(KX_PreRenderCallbacks, 16);

typedef struct KX_PreRenderExtra
{
    KX_PreRenderInput* input;
    KX_PreRenderOutput* output;
    KX_PreRenderCallbacks* callbacks;
} KX_PreRenderExtra;
KX_CHECK_SIZE(KX_PreRenderExtra, 24);
KX_CHECK_OFFSET(KX_PreRenderExtra, output, 8);
KX_CHECK_OFFSET(KX_PreRenderExtra, callbacks, 16);

/* The host writes nothing into it. */
typedef struct KX_SmartRenderInput
{
    uint64_t reserved[9];
} KX_SmartRenderInput;
KX_CHECK_SIZE(KX_SmartRenderInput, 72);

typedef struct KX_SmartRenderCallbacks
{
    KX_Err (*checkout_layer_pixels)(KX_ProgressInfo effect_ref, int32_t checkout_id, KX_LayerDef** pixels);
    KX_Err (*checkin_layer_pixels)(KX_ProgressInfo effect_ref, int32_t checkout_id);
    KX_Err (*checkout_output)(KX_ProgressInfo effect_ref, KX_LayerDef** output);
} KX_SmartRenderCallbacks;
KX_CHECK_SIZE(KX_SmartRenderCallbacks, 24);

typedef struct KX_SmartRenderExtra
{
    KX_SmartRenderInput* input;
    KX_SmartRenderCallbacks* callbacks;
} KX_SmartRenderExtra;
KX_CHECK_SIZE(KX_SmartRenderExtra, 16);
KX_CHECK_OFFSET(KX_SmartRenderExtra, callbacks, 8);

/* ---- Arbitrary parameter data (KX_Cmd_ARBITRARY_CALLBACK) ------------------------------------------------------ */

typedef enum KX_ArbSelector
{
    KX_ArbSelector_DISPOSE = 1,
    KX_ArbSelector_COPY = 2,
    KX_ArbSelector_FLAT_SIZE = 3,
    KX_ArbSelector_FLATTEN = 4,
    KX_ArbSelector_UNFLATTEN = 5,
    KX_ArbSelector_INTERPOLATE = 6,
    KX_ArbSelector_COMPARE = 7
} KX_ArbSelector;

/* What compare's result holds when the plug-in does not write it. */
#define KX_ARB_COMPARE_UNANSWERED 3u

/* The output fields start out zero (null handles, size 0) unless noted. */
typedef struct KX_ArbitraryCall
{
    int32_t selector; /* KX_ArbSelector */
    uint16_t id;      /* the parameter's arb_id */
    uint16_t reserved;
    void* refcon; /* the parameter's refcon */
    union
    {
        struct
        {
            KX_Handle handle;
        } dispose;
        struct
        {
            KX_Handle src;
            KX_Handle* dst;
        } copy;
        struct
        {
            KX_Handle handle;
            uint64_t* flat_size;
        } flat_size;
        struct
        {
            KX_Handle handle;
            uint64_t buffer_size;
            void* buffer;
        } flatten;
        struct
        {
            uint64_t flat_size;
            const void* flat_data;
            KX_Handle* handle;
        } unflatten;
        struct
        {
            KX_Handle left;
            KX_Handle right;
            double t;
            KX_Handle* result;
        } interpolate;
        struct
        {
            KX_Handle first;
            KX_Handle second;
            uint32_t* result; /* KX_ARB_COMPARE_UNANSWERED before the call */
        } compare;
    } u;
} KX_ArbitraryCall;
KX_CHECK_SIZE(KX_ArbitraryCall, 48);
KX_CHECK_OFFSET(KX_ArbitraryCall, id, 4);
KX_CHECK_OFFSET(KX_ArbitraryCall, refcon, 8);
KX_CHECK_OFFSET(KX_ArbitraryCall, u, 16);

/* ---- User-interface events (KX_Cmd_EVENT) ---------------------------------------------------------------------- */

typedef enum KX_EventType
{
    KX_Event_NEW_CONTEXT = 0,
    KX_Event_ACTIVATE = 1,
    KX_Event_CLICK = 2,
    KX_Event_DRAG = 3,
    KX_Event_DRAW = 4,
    KX_Event_DEACTIVATE = 5,
    KX_Event_CLOSE_CONTEXT = 6,
    KX_Event_IDLE = 7,
    KX_Event_CURSOR_QUERY = 9,
    KX_Event_KEY_PRESS = 10
} KX_EventType;

/* Modifier bits a plug-in sees; others are cleared. */
enum
{
    KX_Modifier_0100 = 0x100,
    KX_Modifier_CONSTRAIN = 0x200, /* keeps a drag to one axis */
    KX_Modifier_0400 = 0x400,
    KX_Modifier_0800 = 0x800,
    KX_Modifier_1000 = 0x1000
};
#define KX_Modifier_MASK 0x1F00u

/* Bits of the host mouse record's flags word that the host sets on clicks and drags. */
enum
{
    KX_MouseFlag_HOST_CLICK = 0x10,
    KX_MouseFlag_HOST_DRAG = 0x20
};

/* Where an event happened: KX_EventExtra.area_kind. */
enum
{
    KX_EventArea_NONE = 0,
    KX_EventArea_1 = 1,
    KX_EventArea_2 = 2
};

/* Bits of KX_EventExtra.in_flags and out_flags. */
enum
{
    KX_EventInFlag_TEXT_OR_SHAPE_AREA = 1u << 0, /* a Text or Shape effect asked with area kind 1 */
    KX_EventOutFlag_HANDLED = 1u << 0,
    KX_EventOutFlag_REFRESH_UI = 1u << 3
};

/* Cursor identifiers in plug-in numbering: 0, 1 to 79, and 118 to 122. */
enum
{
    KX_Cursor_NONE = 0,
    KX_Cursor_FIRST = 1,
    KX_Cursor_LAST = 79,
    KX_Cursor_EXTRA_FIRST = 118,
    KX_Cursor_EXTRA_LAST = 122
};

/* Click and drag; x and y are narrowed to 16 bits. */
typedef struct KX_MouseEventInfo
{
    uint32_t flags;
    int32_t x;
    int32_t y;
    uint32_t field_12;
    uint32_t modifiers; /* KX_Modifier_* */
    uint32_t reserved_20;
    uint64_t keep[4]; /* the plug-in's own values, kept from a click to its drags */
    KX_Boolean byte_56;
    KX_Boolean byte_57;
} KX_MouseEventInfo;
KX_CHECK_OFFSET(KX_MouseEventInfo, modifiers, 16);
KX_CHECK_OFFSET(KX_MouseEventInfo, keep, 24);
KX_CHECK_OFFSET(KX_MouseEventInfo, byte_56, 56);
KX_CHECK_OFFSET(KX_MouseEventInfo, byte_57, 57);

typedef struct KX_DrawEventInfo
{
    KX_Rect update_rect;
    int32_t reserved;
} KX_DrawEventInfo;

typedef struct KX_CursorEventInfo
{
    int32_t x;
    int32_t y;
    uint32_t modifiers;
    int32_t cursor; /* in and out, KX_Cursor_* */
} KX_CursorEventInfo;

typedef struct KX_KeyEventInfo
{
    uint32_t field_0;
    int32_t x;
    int32_t y;
    uint32_t key_code;
    uint32_t modifiers;
} KX_KeyEventInfo;

typedef union KX_EventUnion
{
    KX_MouseEventInfo mouse;
    KX_DrawEventInfo draw;
    KX_CursorEventInfo cursor;
    KX_KeyEventInfo key;
    uint8_t bytes[64];
} KX_EventUnion;
KX_CHECK_SIZE(KX_EventUnion, 64);

/* The host's transform callbacks. The time arguments are not read: transforms are taken at the current time. */
typedef struct KX_EventCallbacks
{
    KX_ProgressInfo refcon; /* pass it back as the first argument */
    KX_Err (*layer_to_comp)(KX_ProgressInfo refcon, int32_t time, int32_t time_step, uint32_t time_scale,
                            KX_FixedPoint* point);
    KX_Err (*comp_to_layer)(KX_ProgressInfo refcon, int32_t time, int32_t time_step, uint32_t time_scale,
                            KX_FixedPoint* point);
    KX_Err (*get_comp2layer_xform)(KX_ProgressInfo refcon, int32_t time, int32_t time_step, uint32_t time_scale,
                                   int32_t* exists, KX_FloatMatrix3* comp2layer);
    KX_Err (*get_layer2comp_xform)(KX_ProgressInfo refcon, int32_t time, int32_t time_step, uint32_t time_scale,
                                   KX_FloatMatrix3* layer2comp);
    KX_Err (*source_to_frame)(KX_ProgressInfo refcon, int32_t time, KX_FixedPoint* point);
    KX_Err (*frame_to_source)(KX_ProgressInfo refcon, int32_t time, KX_FixedPoint* point);
    KX_Err (*info_draw_color)(KX_ProgressInfo refcon); /* not implemented */
    KX_Err (*info_draw_text)(KX_ProgressInfo refcon);  /* not implemented */
} KX_EventCallbacks;
KX_CHECK_SIZE(KX_EventCallbacks, 72);

/* 208 bytes handed over with KX_Cmd_EVENT; bytes not named are zero. */
typedef struct KX_EventExtra
{
    KX_Handle context;  /* the handle given with KX_Event_NEW_CONTEXT */
    int32_t event_type; /* KX_EventType */
    uint32_t reserved_12;
    KX_EventUnion u;
    int32_t param_index_plus_one; /* 0 for none */
    int32_t area_kind;            /* KX_EventArea_* */
    KX_Rect area_2_rect;
    KX_Rect area_1_rect;
    uint64_t reserved_120;
    KX_EventCallbacks callbacks;
    uint32_t in_flags;  /* KX_EventInFlag_* */
    uint32_t out_flags; /* KX_EventOutFlag_* */
} KX_EventExtra;
KX_CHECK_SIZE(KX_EventExtra, 208);
KX_CHECK_OFFSET(KX_EventExtra, event_type, 8);
KX_CHECK_OFFSET(KX_EventExtra, u, 16);
KX_CHECK_OFFSET(KX_EventExtra, param_index_plus_one, 80);
KX_CHECK_OFFSET(KX_EventExtra, area_kind, 84);
KX_CHECK_OFFSET(KX_EventExtra, area_2_rect, 88);
KX_CHECK_OFFSET(KX_EventExtra, area_1_rect, 104);
KX_CHECK_OFFSET(KX_EventExtra, callbacks, 128);
KX_CHECK_OFFSET(KX_EventExtra, in_flags, 200);
KX_CHECK_OFFSET(KX_EventExtra, out_flags, 204);

/* The extra record of KX_Cmd_USER_CHANGED_PARAM. */
typedef struct KX_UserChangedParamExtra
{
    int32_t param_index;
} KX_UserChangedParamExtra;
KX_CHECK_SIZE(KX_UserChangedParamExtra, 4);

KX_EXTERN_C_END

#endif
