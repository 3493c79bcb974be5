/* What the transfer test plug-in is given and what it reports, handed over through the entry point's extra
 * argument. */
#ifndef VANTREL_TESTS_TRANSFERPROBE_H
#define VANTREL_TESTS_TRANSFERPROBE_H

#include "EffectTransfer.h"
#include "EffectWorld.h"

#include <stdint.h>

typedef struct TransferProbe
{
    /* Given by the host. */
    KX_LayerDef* source;
    KX_LayerDef* destination;
    KX_LayerDef* mask;
    KX_Rect rect;
    int32_t dest_x;
    int32_t dest_y;
    KX_TransferSettings settings;
    int32_t mask_kind;

    /* Found by the plug-in. */
    int32_t block_result;
    int32_t looked_up_result;
    int32_t unknown_mode_result;
} TransferProbe;

#endif
