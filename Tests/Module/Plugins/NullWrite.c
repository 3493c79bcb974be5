/* A plug-in that writes through a null pointer on every command. The sanitizers' checks are off here, so that the
 * fault itself happens. */
#include "EffectProtocol.h"

__attribute__((noinline, no_sanitize("address", "thread", "undefined"))) KX_Err
EffectMain(int32_t inCommand, struct KX_InData* inData, KX_OutData* outData, struct KX_ParamDef** inParams,
           KX_LayerDef* inOutput, void* inExtra)
{
    int* volatile target = 0;
    (void)inData;
    (void)inParams;
    (void)inOutput;
    (void)inExtra;
    /* A result written before the fault must not reach the host. */
    outData->width = inCommand;
    *(volatile int*)target = inCommand;
    return KX_Err_NONE;
}
