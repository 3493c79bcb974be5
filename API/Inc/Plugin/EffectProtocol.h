/* The effect API's call protocol: entry point, commands, result codes and the out-data record. Plain C, also valid
 * C++. */
#ifndef VANTREL_PLUGIN_EFFECTPROTOCOL_H
#define VANTREL_PLUGIN_EFFECTPROTOCOL_H

#include "EffectWorld.h"
#include "PluginBase.h"

KX_EXTERN_C_BEGIN

/* Names under which the host looks up an effect plug-in's entry point, in this order. */
#define KX_EFFECT_ENTRY_POINT_NAME "EffectMain"
#define KX_EFFECT_ENTRY_POINT_FALLBACK_NAME "main"

/* The commands the host sends. No other numbers are sent. */
typedef enum KX_Cmd
{
    KX_Cmd_GLOBAL_SETUP = 1,
    KX_Cmd_GLOBAL_SETDOWN = 3,
    KX_Cmd_PARAMS_SETUP = 4,
    KX_Cmd_SEQUENCE_SETUP = 5,
    KX_Cmd_SEQUENCE_RESETUP = 6,
    KX_Cmd_SEQUENCE_FLATTEN = 7,
    KX_Cmd_SEQUENCE_SETDOWN = 8,
    KX_Cmd_DO_DIALOG = 9,
    KX_Cmd_FRAME_SETUP = 10,
    KX_Cmd_RENDER = 11,
    KX_Cmd_FRAME_SETDOWN = 12,
    KX_Cmd_USER_CHANGED_PARAM = 13,
    KX_Cmd_UPDATE_PARAMS_UI = 14,
    KX_Cmd_EVENT = 15,
    KX_Cmd_ARBITRARY_CALLBACK = 22,
    KX_Cmd_SMART_PRE_RENDER = 23,
    KX_Cmd_IDLE_EVENT = 27,
    KX_Cmd_GET_FLATTENED_SEQUENCE_DATA = 28,
    KX_Cmd_TRANSLATE_PARAMS_TO_PREFS = 29,
    KX_Cmd_SMART_RENDER_GPU = 31
} KX_Cmd;

/* Result codes of the entry point and of every host function handed to plug-ins. */
enum
{
    KX_Err_NONE = 0,
    KX_Err_OUT_OF_MEMORY = 4,
    KX_Err_GENERIC = 512, /* also what a host function returns after catching a fault */
    KX_Err_INDEX_OUT_OF_RANGE = 513,
    KX_Err_UNRECOGNIZED_PARAM_TYPE = 514,
    KX_Err_NOT_IMPLEMENTED = 515,
    KX_Err_BAD_ARGUMENT = 516, /* an invalid effect reference or another bad argument */
    KX_Err_INTERRUPT = 517,    /* the plug-in stopped on request; not reported as an error */
    KX_Err_CODE_518 = 518,     /* the host gives 518, 1026 and 1028 no meaning beyond mapping event results */
    KX_Err_API_VERSION_REFUSED = 1024,
    KX_Err_TEXT_TOO_LONG = 1025, /* a returned text does not fit the plug-in's buffer */
    KX_Err_CODE_1026 = 1026,
    KX_Err_OUT_FLAGS_REFUSED = 1027,
    KX_Err_CODE_1028 = 1028
};

/* Bits of KX_OutData.out_flags. */
#define KX_OutFlag_WIDE_TIME_INPUT (1u << 1)   /* the plug-in takes times beyond 32 bits of its time scale */
#define KX_OutFlag_TRANSITION_ANSWER (1u << 5) /* reported to the project model for an effect used as a transition */
#define KX_OutFlag_USES_OUTPUT_EXTENT (1u << 6)
#define KX_OutFlag_MESSAGE_IS_ERROR (1u << 8)  /* return_msg reports an error */
#define KX_OutFlag_OUTPUT_MAY_EXPAND (1u << 9) /* the output may extend beyond the input frame */
#define KX_OutFlag_CUSTOM_UI (1u << 15)
#define KX_OutFlag_REFRESH_UI (1u << 17)
#define KX_OutFlag_REFUSED_20 (1u << 20)
#define KX_OutFlag_OBSOLETE (1u << 21)
#define KX_OutFlag_RERENDER (1u << 22) /* read after the dialog and after idle events */
#define KX_OutFlag_UPDATE_PARAMS_UI_AFTER_DIALOG (1u << 26)
/* Global set-up fails with KX_Err_OUT_FLAGS_REFUSED when any of these is set. */
#define KX_OutFlag_REFUSED_MASK (KX_OutFlag_REFUSED_20 | 0xF8000000u)

/* Bits of KX_OutData.out_flags2. */
#define KX_OutFlag2_USES_PARAM_GROUP_START_COLLAPSED_FLAG (1u << 3)
#define KX_OutFlag2_PRESERVES_FULLY_OPAQUE_PIXELS (1u << 8)
#define KX_OutFlag2_DO_NOT_CLONE_SEQUENCE_DATA_FOR_RENDER (1u << 15)
#define KX_OutFlag2_SUPPORTS_GET_FLATTENED_SEQUENCE_DATA (1u << 23)
/* Either of these marks a plug-in that renders on the GPU. */
#define KX_OutFlag2_GPU_A (1u << 25)
#define KX_OutFlag2_GPU_B (1u << 26)

#define KX_OUT_DATA_RETURN_MSG_SIZE 300

/* Out-data: 408 bytes that the plug-in fills. Bytes the host never touches are the plug-in's. */
/* The extra argument of KX_Cmd_TRANSLATE_PARAMS_TO_PREFS: the clip's source settings, which the plug-in rewrites in
 * place from its parameters; their size cannot change. */
typedef struct KX_TranslateParamsToPrefsExtra
{
    void* prefs;
    uint32_t prefs_size;
    uint32_t reserved;
} KX_TranslateParamsToPrefsExtra;
KX_CHECK_SIZE(KX_TranslateParamsToPrefsExtra, 16);
KX_CHECK_OFFSET(KX_TranslateParamsToPrefsExtra, prefs_size, 8);

typedef struct KX_OutData
{
    uint8_t plugin_0[40];
    KX_Handle global_data;
    uint64_t plugin_48;
    KX_Handle sequence_data;
    uint64_t plugin_64;
    KX_Handle frame_data;
    int32_t width;
    int32_t height;
    KX_Point origin;
    uint32_t out_flags;                           /* KX_OutFlag_* */
    char return_msg[KX_OUT_DATA_RETURN_MSG_SIZE]; /* zero-terminated, system code page */
    uint32_t out_flags2;                          /* KX_OutFlag2_* */
    uint32_t plugin_404;
} KX_OutData;

KX_CHECK_SIZE(KX_OutData, 408);
KX_CHECK_OFFSET(KX_OutData, global_data, 40);
KX_CHECK_OFFSET(KX_OutData, sequence_data, 56);
KX_CHECK_OFFSET(KX_OutData, frame_data, 72);
KX_CHECK_OFFSET(KX_OutData, width, 80);
KX_CHECK_OFFSET(KX_OutData, height, 84);
KX_CHECK_OFFSET(KX_OutData, origin, 88);
KX_CHECK_OFFSET(KX_OutData, out_flags, 96);
KX_CHECK_OFFSET(KX_OutData, return_msg, 100);
KX_CHECK_OFFSET(KX_OutData, out_flags2, 400);

struct KX_InData;
struct KX_ParamDef;

/* The plug-in's entry point. params[0] is the input layer; output and extra may be null. */
typedef KX_Err (*KX_EffectEntryPoint)(int32_t inCommand, struct KX_InData* inData, KX_OutData* outData,
                                      struct KX_ParamDef** params, KX_LayerDef* output, void* extra);

KX_EXTERN_C_END

#endif
