/* A well-behaved plug-in that answers as the test's script says. It also exports the old entry point name. */
#include "Script.h"

#include <string.h>

static KX_Err Answer(const char* inEntry, int32_t inCommand, KX_OutData* outData, void* inExtra, KX_Err inResult)
{
    TestScript* script = (TestScript*)inExtra;
    if (!script)
        return inResult;
    script->seen_command = inCommand;
    script->seen_entry = inEntry;
    if (script->during)
        script->during(script->context);
    if (outData)
    {
        outData->out_flags |= script->out_flags;
        if (script->message)
            memcpy(outData->return_msg, script->message, strnlen(script->message, KX_OUT_DATA_RETURN_MSG_SIZE));
    }
    return inResult;
}

KX_Err EffectMain(int32_t inCommand, struct KX_InData* inData, KX_OutData* outData, struct KX_ParamDef** inParams,
                  KX_LayerDef* inOutput, void* inExtra)
{
    (void)inData;
    (void)inParams;
    (void)inOutput;
    return Answer("EffectMain", inCommand, outData, inExtra, inExtra ? ((TestScript*)inExtra)->result : KX_Err_NONE);
}

/* Exported as "main" under another C name, since a C function called main must have main's signature. */
KX_Err OldEntry(int32_t inCommand, struct KX_InData* inData, KX_OutData* outData, struct KX_ParamDef** inParams,
                KX_LayerDef* inOutput, void* inExtra) __asm__("main");
KX_Err OldEntry(int32_t inCommand, struct KX_InData* inData, KX_OutData* outData, struct KX_ParamDef** inParams,
                KX_LayerDef* inOutput, void* inExtra)
{
    (void)inData;
    (void)inParams;
    (void)inOutput;
    return Answer("main", inCommand, outData, inExtra, TEST_MAIN_RESULT);
}
