/* Blurs the host offers: the fast blur handed out by get_callback_addr, the Gaussian kernel callback's flags and
 * the "FLT Blur Suite". Plain C, also valid C++. */
#ifndef VANTREL_PLUGIN_EFFECTBLUR_H
#define VANTREL_PLUGIN_EFFECTBLUR_H

#include "EffectInData.h"
#include "EffectProtocol.h"
#include "EffectWorld.h"
#include "PluginBase.h"

KX_EXTERN_C_BEGIN

/* Bits of the fast blur's flags. The channel bits choose what the small-radius blur writes; larger radii blur
 * every channel. */
enum
{
    KX_FastBlur_ALPHA = 1u << 0,
    KX_FastBlur_RED = 1u << 1,
    KX_FastBlur_GREEN = 1u << 2,
    KX_FastBlur_BLUE = 1u << 3,
    KX_FastBlur_EDGE_NORMALIZE = 1u << 4, /* the fast blur always adds it */
    KX_FastBlur_VERTICAL = 1u << 5,
    KX_FastBlur_HORIZONTAL = 1u << 6
};
#define KX_FastBlur_ALL_CHANNELS (KX_FastBlur_ALPHA | KX_FastBlur_RED | KX_FastBlur_GREEN | KX_FastBlur_BLUE)

/* Progress of a fast blur: each blurred row reports base + 1 + row of total; the base grows by the height after
 * the rows are done. */
typedef struct KX_BlurProgress
{
    int32_t base;
    int32_t reserved;
    int32_t total;
} KX_BlurProgress;
KX_CHECK_SIZE(KX_BlurProgress, 12);
KX_CHECK_OFFSET(KX_BlurProgress, total, 8);

/* The fast blur, in place on an 8-bit world; selector KX_CallbackSelector_FAST_BLUR of get_callback_addr, whose
 * straight-alpha mode gives the form for straight pixels. progress may be null. */
typedef KX_Err (*KX_FastBlurFunction)(KX_InData* in_data, KX_OutData* out_data, double radius,
                                      KX_BlurProgress* progress, uint32_t flags, KX_LayerDef* world);

/* The first argument of DirectionalBlur: callback, when set, is called with refcon after each line of work. */
typedef struct FLT_BlurContext
{
    void* refcon;
    void (*callback)(void* refcon);
} FLT_BlurContext;
KX_CHECK_SIZE(FLT_BlurContext, 16);
KX_CHECK_OFFSET(FLT_BlurContext, callback, 8);

/* "FLT Blur Suite" 1. Angles are in degrees: 0 blurs vertically, 90 horizontally. */
typedef struct FLT_BlurSuite1
{
    /* Gaussian blur of src into dst, both of the same format: 8-bit or float BGRA or VUYA. A radius of 0 leaves
     * that direction unblurred. */
    KX_Err (*FastBlur)(void* context, const KX_LayerDef* src, float x_radius, float y_radius, KX_LayerDef* dst);
    /* Does nothing. */
    KX_Err (*BoxBlur)(void* context, const KX_LayerDef* src, float x_radius, float y_radius, KX_LayerDef* dst);
    /* The margins a directional blur of this length and angle spreads the picture by. */
    KX_Err (*ComputeDirectionalBlurRadii)(double horizontal_factor, double vertical_factor, double angle, double length,
                                          int32_t* x_radius, int32_t* y_radius);
    /* Blurs 8-bit src along the angle into dst, placed by both worlds' origins; context may be null. */
    KX_Err (*DirectionalBlur)(FLT_BlurContext* context, void* reserved, double horizontal_factor,
                              double vertical_factor, double length, double angle, const KX_LayerDef* src,
                              KX_LayerDef* dst);
} FLT_BlurSuite1;
KX_CHECK_SIZE(FLT_BlurSuite1, 32);
KX_CHECK_OFFSET(FLT_BlurSuite1, BoxBlur, 8);
KX_CHECK_OFFSET(FLT_BlurSuite1, ComputeDirectionalBlurRadii, 16);
KX_CHECK_OFFSET(FLT_BlurSuite1, DirectionalBlur, 24);

KX_EXTERN_C_END

#endif
