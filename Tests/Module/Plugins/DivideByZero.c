/* A plug-in that divides by zero on every command. The sanitizers' checks are off here, so that the fault itself
 * happens. */
#include "EffectProtocol.h"

__attribute__((noinline, no_sanitize("address", "thread", "undefined"))) KX_Err
EffectMain(int32_t inCommand, struct KX_InData* inData, KX_OutData* outData, struct KX_ParamDef** inParams,
           KX_LayerDef* inOutput, void* inExtra)
{
    volatile int zero = 0;
    (void)inData;
    (void)outData;
    (void)inParams;
    (void)inOutput;
    (void)inExtra;
    return inCommand / zero;
}
