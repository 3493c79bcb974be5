/* A plug-in that acquires each suite it is asked for through the basic suite of its in-data record, notes the
 * table it got, and releases it again. It links nothing of the host. */
#include "SuiteProbe.h"

#include "EffectInData.h"
#include "EffectProtocol.h"
#include "EffectSuites.h"

#include <stddef.h>

KX_Err EffectMain(int32_t inCommand, KX_InData* inData, KX_OutData* outData, KX_ParamDef** params, KX_LayerDef* output,
                  void* extra)
{
    (void)outData;
    (void)params;
    (void)output;
    if (inCommand != KX_Cmd_GLOBAL_SETUP || !inData || !inData->basic_suite || !extra)
        return KX_Err_BAD_ARGUMENT;
    SuiteProbe* probe = (SuiteProbe*)extra;
    for (int32_t index = 0; index < probe->count; ++index)
    {
        SuiteRequest* request = &probe->requests[index];
        request->table = NULL;
        request->acquire_result = inData->basic_suite->AcquireSuite(request->name, request->version, &request->table);
        if (request->acquire_result == 0)
            request->release_result = inData->basic_suite->ReleaseSuite(request->name, request->version);
    }
    return KX_Err_NONE;
}
