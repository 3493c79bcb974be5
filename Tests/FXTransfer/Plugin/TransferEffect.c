/* A plug-in built against the plug-in headers alone that blends through the host's transfer_rect: once through the
 * callback block with a mask, once through the callback found by selector with a mode the host does not have. */
#include "EffectInData.h"
#include "EffectProtocol.h"
#include "EffectTransfer.h"
#include "TransferProbe.h"

typedef KX_Err (*TransferRect)(KX_ProgressInfo, int32_t, uint32_t, int32_t, const KX_Rect*, KX_LayerDef*,
                               const KX_TransferSettings*, const KX_MaskLayer*, int32_t, int32_t, KX_LayerDef*);

__attribute__((visibility("default"))) KX_Err EffectMain(int32_t inCommand, KX_InData* inData, KX_OutData* outData,
                                                         KX_ParamDef** params, KX_LayerDef* output, void* extra)
{
    TransferProbe* probe = (TransferProbe*)extra;
    const KX_UtilCallbacks* utils;
    KX_MaskLayer mask = {0};
    KX_AnyFunction found = 0;
    KX_TransferSettings unknown;
    (void)outData;
    (void)params;
    (void)output;
    if (inCommand != KX_Cmd_RENDER || !inData || !probe)
        return KX_Err_NONE;
    utils = inData->utils;

    mask.mask = *probe->mask;
    mask.what = probe->mask_kind;
    probe->block_result =
        utils->transfer_rect(inData->effect_ref, KX_Quality_BEST, 0, 0, &probe->rect, probe->source, &probe->settings,
                             &mask, probe->dest_x, probe->dest_y, probe->destination);

    probe->looked_up_result =
        utils->get_callback_addr(inData->effect_ref, KX_Quality_DRAFT, 0, KX_CallbackSelector_TRANSFER_RECT, &found);
    unknown = probe->settings;
    unknown.xfer = KX_Xfer_NUM_MODES;
    probe->unknown_mode_result =
        found ? ((TransferRect)found)(inData->effect_ref, KX_Quality_DRAFT, 0, 0, &probe->rect, probe->source, &unknown,
                                      0, probe->dest_x, probe->dest_y, probe->destination)
              : -1;
    return KX_Err_NONE;
}
