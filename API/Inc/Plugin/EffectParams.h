/* The effect API's parameter definition: one record per parameter, for its definition and for its value. Plain C,
 * also valid C++. */
#ifndef VANTREL_PLUGIN_EFFECTPARAMS_H
#define VANTREL_PLUGIN_EFFECTPARAMS_H

#include "EffectWorld.h"
#include "PluginBase.h"

KX_EXTERN_C_BEGIN

/* Values of KX_ParamDef.param_type. 8, 12 and 17 and above are not supported. */
typedef enum KX_ParamType
{
    KX_Param_LAYER = 0,
    KX_Param_SLIDER = 1,
    KX_Param_FIXED_SLIDER = 2,
    KX_Param_ANGLE = 3,
    KX_Param_CHECKBOX = 4,
    KX_Param_COLOR = 5,
    KX_Param_POINT = 6,
    KX_Param_POPUP = 7,
    KX_Param_UNSUPPORTED_8 = 8,
    KX_Param_NO_DATA = 9,
    KX_Param_FLOAT_SLIDER = 10,
    KX_Param_ARBITRARY_DATA = 11,
    KX_Param_UNSUPPORTED_12 = 12, /* kept, but marked as unsupported */
    KX_Param_GROUP_START = 13,
    KX_Param_GROUP_END = 14,
    KX_Param_BUTTON = 15,
    KX_Param_TIMECODE = 16
} KX_ParamType;

/* Bits of KX_ParamDef.id in a value record: the host clears them, the plug-in sets them. */
enum
{
    KX_ParamChange_VALUE = 1u << 0
};

/* Bits of KX_ParamDef.ui_flags. */
enum
{
    KX_ParamUIFlag_ARB_CONTROL_A = 1u << 0, /* either of these gives an arbitrary-data parameter a plain control */
    KX_ParamUIFlag_ARB_CONTROL_B = 1u << 1,
    KX_ParamUIFlag_NO_TIME_VARY = 1u << 2,
    KX_ParamUIFlag_FORCE_CONTROL = 1u << 3, /* one fixed control kind, whatever the type */
    KX_ParamUIFlag_DISABLED = 1u << 5,
    KX_ParamUIFlag_INVISIBLE = 1u << 9
};

/* Bits of KX_ParamDef.flags. */
enum
{
    KX_ParamFlag_CANNOT_TIME_VARY = 1u << 1,
    KX_ParamFlag_CANNOT_INTERPOLATE = 1u << 2,
    KX_ParamFlag_START_COLLAPSED = 1u << 5,
    KX_ParamFlag_SUPERVISE = 1u << 6, /* the plug-in hears of user changes */
    /* Layer parameters: a track not above the effect's own is replaced by the own layer, a higher one is a matte.
     * Value parameters: the current value becomes the default on request. */
    KX_ParamFlag_LAYER_ABOVE_OR_VALUE_AS_DEFAULT = 1u << 7
};

/* Bits of display_flags of the fixed and float sliders. */
enum
{
    KX_ValueDisplayFlag_PERCENT = 1u << 0
};

/* Layer hint that stands for the effect's own layer. */
#define KX_LAYER_HINT_OWN_LAYER 0xFFFF0000u

#define KX_PARAM_NAME_SIZE 32
#define KX_PARAM_TEXT_SIZE 32

typedef struct KX_SliderDef
{
    int32_t value;
    char value_text[KX_PARAM_TEXT_SIZE];
    char description[KX_PARAM_TEXT_SIZE];
    int32_t valid_min;
    int32_t valid_max;
    int32_t slider_min;
    int32_t slider_max;
    int32_t default_value;
} KX_SliderDef;
KX_CHECK_SIZE(KX_SliderDef, 88);
KX_CHECK_OFFSET(KX_SliderDef, value_text, 4);
KX_CHECK_OFFSET(KX_SliderDef, description, 36);
KX_CHECK_OFFSET(KX_SliderDef, valid_min, 68);
KX_CHECK_OFFSET(KX_SliderDef, valid_max, 72);
KX_CHECK_OFFSET(KX_SliderDef, slider_min, 76);
KX_CHECK_OFFSET(KX_SliderDef, slider_max, 80);
KX_CHECK_OFFSET(KX_SliderDef, default_value, 84);

/* Values in 16.16. */
typedef struct KX_FixedSliderDef
{
    KX_Fixed value;
    char value_text[KX_PARAM_TEXT_SIZE];
    char description[KX_PARAM_TEXT_SIZE];
    KX_Fixed valid_min;
    KX_Fixed valid_max;
    KX_Fixed slider_min;
    KX_Fixed slider_max;
    KX_Fixed default_value;
    int16_t precision;      /* decimals shown */
    uint16_t display_flags; /* KX_ValueDisplayFlag_* */
} KX_FixedSliderDef;
KX_CHECK_SIZE(KX_FixedSliderDef, 92);
KX_CHECK_OFFSET(KX_FixedSliderDef, default_value, 84);
KX_CHECK_OFFSET(KX_FixedSliderDef, precision, 88);
KX_CHECK_OFFSET(KX_FixedSliderDef, display_flags, 90);

/* Degrees in 16.16. */
typedef struct KX_AngleDef
{
    KX_Fixed value;
    KX_Fixed default_value;
} KX_AngleDef;
KX_CHECK_SIZE(KX_AngleDef, 8);

typedef struct KX_CheckBoxDef
{
    int32_t value; /* 0 or 1 */
    KX_Boolean default_value;
    const char* label; /* may be null */
} KX_CheckBoxDef;
KX_CHECK_SIZE(KX_CheckBoxDef, 16);
KX_CHECK_OFFSET(KX_CheckBoxDef, default_value, 4);
KX_CHECK_OFFSET(KX_CheckBoxDef, label, 8);

typedef struct KX_ColorDef
{
    KX_Pixel value;
    KX_Pixel default_value;
} KX_ColorDef;
KX_CHECK_SIZE(KX_ColorDef, 8);

/* The value is in pixels, the default in percent of the layer's width and height, all 16.16. */
typedef struct KX_PointDef
{
    KX_Fixed x_value;
    KX_Fixed y_value;
    uint32_t reserved;
    KX_Fixed x_default;
    KX_Fixed y_default;
} KX_PointDef;
KX_CHECK_SIZE(KX_PointDef, 20);
KX_CHECK_OFFSET(KX_PointDef, x_default, 12);
KX_CHECK_OFFSET(KX_PointDef, y_default, 16);

/* Choices are 1-based; the texts are separated by "|". */
typedef struct KX_PopupDef
{
    int32_t value;
    int16_t num_choices;
    int16_t default_value;
    const char* choices;
} KX_PopupDef;
KX_CHECK_SIZE(KX_PopupDef, 16);
KX_CHECK_OFFSET(KX_PopupDef, num_choices, 4);
KX_CHECK_OFFSET(KX_PopupDef, default_value, 6);
KX_CHECK_OFFSET(KX_PopupDef, choices, 8);

typedef struct KX_FloatSliderDef
{
    double value;
    uint64_t reserved0;
    char description[KX_PARAM_TEXT_SIZE];
    float valid_min;
    float valid_max;
    float slider_min;
    float slider_max;
    float default_value;
    int16_t precision;
    uint16_t display_flags; /* KX_ValueDisplayFlag_* */
    uint64_t reserved1;
    uint8_t exponent_flag; /* the exponent applies when this is exactly 1 */
    float exponent;
} KX_FloatSliderDef;
KX_CHECK_SIZE(KX_FloatSliderDef, 88);
KX_CHECK_OFFSET(KX_FloatSliderDef, description, 16);
KX_CHECK_OFFSET(KX_FloatSliderDef, valid_min, 48);
KX_CHECK_OFFSET(KX_FloatSliderDef, valid_max, 52);
KX_CHECK_OFFSET(KX_FloatSliderDef, slider_min, 56);
KX_CHECK_OFFSET(KX_FloatSliderDef, slider_max, 60);
KX_CHECK_OFFSET(KX_FloatSliderDef, default_value, 64);
KX_CHECK_OFFSET(KX_FloatSliderDef, precision, 68);
KX_CHECK_OFFSET(KX_FloatSliderDef, display_flags, 70);
KX_CHECK_OFFSET(KX_FloatSliderDef, exponent_flag, 80);
KX_CHECK_OFFSET(KX_FloatSliderDef, exponent, 84);

/* The handles belong to the plug-in; the host moves them only through the arbitrary-data command. */
typedef struct KX_ArbitraryDef
{
    uint16_t arb_id;
    KX_Handle default_handle;
    KX_Handle value_handle;
    void* refcon;
} KX_ArbitraryDef;
KX_CHECK_SIZE(KX_ArbitraryDef, 32);
KX_CHECK_OFFSET(KX_ArbitraryDef, default_handle, 8);
KX_CHECK_OFFSET(KX_ArbitraryDef, value_handle, 16);
KX_CHECK_OFFSET(KX_ArbitraryDef, refcon, 24);

typedef struct KX_ButtonDef
{
    int32_t value;
    const char* label; /* may be null */
} KX_ButtonDef;
KX_CHECK_SIZE(KX_ButtonDef, 16);
KX_CHECK_OFFSET(KX_ButtonDef, label, 8);

/* Bits of KX_TimecodeDef.options. */
enum
{
    KX_TimecodeOption_0 = 1u << 0 /* passed on to the project model */
};

typedef struct KX_TimecodeDef
{
    int32_t value;
    int32_t display_kind; /* 1 to 9 */
    int32_t default_value;
    int64_t frame_duration; /* ticks, for display kinds 8 and 9; 0 when unknown */
    uint8_t options;        /* KX_TimecodeOption_* */
} KX_TimecodeDef;
KX_CHECK_SIZE(KX_TimecodeDef, 32);
KX_CHECK_OFFSET(KX_TimecodeDef, display_kind, 4);
KX_CHECK_OFFSET(KX_TimecodeDef, default_value, 8);
KX_CHECK_OFFSET(KX_TimecodeDef, frame_duration, 16);
KX_CHECK_OFFSET(KX_TimecodeDef, options, 24);

/* The value union, laid out by param_type. Types without a value leave it alone. */
typedef union KX_ParamDefUnion
{
    KX_LayerDef layer;
    KX_SliderDef slider;
    KX_FixedSliderDef fixed_slider;
    KX_AngleDef angle;
    KX_CheckBoxDef checkbox;
    KX_ColorDef color;
    KX_PointDef point;
    KX_PopupDef popup;
    KX_FloatSliderDef float_slider;
    KX_ArbitraryDef arbitrary;
    KX_ButtonDef button;
    KX_TimecodeDef timecode;
} KX_ParamDefUnion;
KX_CHECK_SIZE(KX_ParamDefUnion, 120);

typedef struct KX_ParamDef
{
    int32_t id;        /* a definition's ID; in a value record, KX_ParamChange_* bits */
    uint32_t ui_flags; /* KX_ParamUIFlag_* */
    int16_t ui_width;
    int16_t ui_height;
    int32_t param_type;            /* KX_ParamType */
    char name[KX_PARAM_NAME_SIZE]; /* system code page, zero-terminated */
    uint32_t flags;                /* KX_ParamFlag_* */
    uint32_t reserved;
    KX_ParamDefUnion u;
} KX_ParamDef;
KX_CHECK_SIZE(KX_ParamDef, 176);
KX_CHECK_OFFSET(KX_ParamDef, ui_flags, 4);
KX_CHECK_OFFSET(KX_ParamDef, ui_width, 8);
KX_CHECK_OFFSET(KX_ParamDef, ui_height, 10);
KX_CHECK_OFFSET(KX_ParamDef, param_type, 12);
KX_CHECK_OFFSET(KX_ParamDef, name, 16);
KX_CHECK_OFFSET(KX_ParamDef, flags, 48);
KX_CHECK_OFFSET(KX_ParamDef, u, 56);

KX_EXTERN_C_END

#endif
