/* The smallest effect that starts: it accepts its set-up and declares no parameters beyond the input layer.
   The scan benchmarks copy it under many names. */
#include "EffectInData.h"
#include "EffectProtocol.h"

#include <stddef.h>

static int sGlobalData; /* what the effect hands out as its global data */

KX_Err EffectMain(int32_t inCommand, struct KX_InData* inData, KX_OutData* outData, struct KX_ParamDef** inParams,
                  KX_LayerDef* inOutput, void* inExtra)
{
    (void)inData;
    (void)inParams;
    (void)inOutput;
    (void)inExtra;
    if (inCommand == KX_Cmd_GLOBAL_SETUP)
        outData->global_data = (KX_Handle)&sGlobalData;
    return KX_Err_NONE;
}
