/* An effect whose global set-up writes through a null pointer. */
#include "EffectProtocol.h"

__attribute__((no_sanitize("address", "thread", "undefined"))) KX_Err
EffectMain(int32_t command, struct KX_InData* in_data, KX_OutData* out_data, struct KX_ParamDef** params,
           KX_LayerDef* output, void* extra)
{
    (void)in_data;
    (void)out_data;
    (void)params;
    (void)output;
    (void)extra;
    if (command == KX_Cmd_GLOBAL_SETUP)
    {
        int* volatile target = 0;
        *(volatile int*)target = 1;
    }
    return KX_Err_NONE;
}
