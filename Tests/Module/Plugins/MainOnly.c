/* A plug-in of the old kind: its only entry point is "main". */
#include "Script.h"

KX_Err OldEntry(int32_t inCommand, struct KX_InData* inData, KX_OutData* outData, struct KX_ParamDef** inParams,
                KX_LayerDef* inOutput, void* inExtra) __asm__("main");
KX_Err OldEntry(int32_t inCommand, struct KX_InData* inData, KX_OutData* outData, struct KX_ParamDef** inParams,
                KX_LayerDef* inOutput, void* inExtra)
{
    (void)inCommand;
    (void)inData;
    (void)outData;
    (void)inParams;
    (void)inOutput;
    (void)inExtra;
    return TEST_MAIN_RESULT;
}
