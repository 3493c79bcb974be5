/* Transfer modes: how transfer_rect and transform_world blend a source pixel into a destination pixel. Plain C,
 * also valid C++. */
#ifndef VANTREL_PLUGIN_EFFECTTRANSFER_H
#define VANTREL_PLUGIN_EFFECTTRANSFER_H

#include "EffectWorld.h"
#include "PluginBase.h"

KX_EXTERN_C_BEGIN

/* The modes; 26, 27 and 28 blend exactly as 12, 23 and 24. */
typedef enum KX_TransferMode
{
    KX_Xfer_COPY = 0,
    KX_Xfer_BEHIND = 1,
    KX_Xfer_OVER = 2,
    KX_Xfer_DISSOLVE = 3,
    KX_Xfer_ADD = 4,
    KX_Xfer_MULTIPLY = 5,
    KX_Xfer_SCREEN = 6,
    KX_Xfer_OVERLAY = 7,
    KX_Xfer_SOFT_LIGHT = 8,
    KX_Xfer_HARD_LIGHT = 9,
    KX_Xfer_DARKEN = 10,
    KX_Xfer_LIGHTEN = 11,
    KX_Xfer_DIFFERENCE = 12,
    KX_Xfer_HUE = 13,
    KX_Xfer_SATURATION = 14,
    KX_Xfer_COLOR = 15,
    KX_Xfer_LUMINOSITY = 16,
    KX_Xfer_MULTIPLY_ALPHA = 17,
    KX_Xfer_MULTIPLY_ALPHA_LUMA = 18,
    KX_Xfer_MULTIPLY_NOT_ALPHA = 19,
    KX_Xfer_MULTIPLY_NOT_ALPHA_LUMA = 20,
    KX_Xfer_ADDITIVE_PREMUL = 21,
    KX_Xfer_ALPHA_ADD = 22,
    KX_Xfer_COLOR_DODGE = 23,
    KX_Xfer_COLOR_BURN = 24,
    KX_Xfer_EXCLUSION = 25,
    KX_Xfer_DIFFERENCE2 = 26,
    KX_Xfer_COLOR_DODGE2 = 27,
    KX_Xfer_COLOR_BURN2 = 28,
    KX_Xfer_NUM_MODES = 29
} KX_TransferMode;

/* How one transfer blends. */
typedef struct KX_TransferSettings
{
    int32_t xfer;        /* KX_TransferMode */
    int32_t rand_seed;   /* where the dissolve pattern starts */
    uint8_t opacity;     /* 0 to 255 */
    KX_Boolean rgb_only; /* non-zero keeps the destination's alpha */
    uint8_t reserved[2];
} KX_TransferSettings;
KX_CHECK_SIZE(KX_TransferSettings, 12);
KX_CHECK_OFFSET(KX_TransferSettings, xfer, 0);
KX_CHECK_OFFSET(KX_TransferSettings, rand_seed, 4);
KX_CHECK_OFFSET(KX_TransferSettings, opacity, 8);
KX_CHECK_OFFSET(KX_TransferSettings, rgb_only, 9);

/* What a mask world contributes per pixel. */
typedef enum KX_MaskKind
{
    KX_MaskKind_ALPHA = 0,
    KX_MaskKind_INVERTED_ALPHA = 1,
    KX_MaskKind_LUMA = 2, /* luma times alpha */
    KX_MaskKind_INVERTED_LUMA = 3
} KX_MaskKind;

/* A mask over the destination: the same size as the destination world, at offset 0, 0. */
typedef struct KX_MaskLayer
{
    KX_LayerDef mask;
    int32_t offset_x;
    int32_t offset_y;
    int32_t what; /* KX_MaskKind */
} KX_MaskLayer;
KX_CHECK_OFFSET(KX_MaskLayer, mask, 0);
KX_CHECK_OFFSET(KX_MaskLayer, offset_x, 120);
KX_CHECK_OFFSET(KX_MaskLayer, offset_y, 124);
KX_CHECK_OFFSET(KX_MaskLayer, what, 128);
KX_CHECK_SIZE(KX_MaskLayer, 136);

KX_EXTERN_C_END

#endif
