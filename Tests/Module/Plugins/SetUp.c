/* A plug-in whose set-up answers as it was compiled to: SETUP_OUT_FLAGS and SETUP_OUT_FLAGS2 as its out flags,
   SETUP_RESULT from global set-up, PARAMS_RESULT from parameter set-up, and with SETUP_CRASH a fault in global
   set-up. With SETUP_ADDS_ARBITRARY its parameter set-up adds one arbitrary-data parameter. It counts the
   commands it receives, for the test to read. */
#include "EffectInData.h"
#include "EffectParams.h"
#include "EffectProtocol.h"

#include <string.h>

#include <stddef.h>

#ifndef SETUP_OUT_FLAGS
#define SETUP_OUT_FLAGS 0u
#endif
#ifndef SETUP_OUT_FLAGS2
#define SETUP_OUT_FLAGS2 0u
#endif
#ifndef SETUP_RESULT
#define SETUP_RESULT KX_Err_NONE
#endif
#ifndef PARAMS_RESULT
#define PARAMS_RESULT KX_Err_NONE
#endif

enum
{
    kMaxCommand = 64
};

static int32_t sCommandCounts[kMaxCommand];
static int sGlobalData; /* what the plug-in hands out as its global data */
static KX_Handle sSetdownGlobalData;

int32_t TestCommandCount(int32_t inCommand)
{
    return inCommand >= 0 && inCommand < kMaxCommand ? sCommandCounts[inCommand] : 0;
}

KX_Handle TestSetdownGlobalData(void)
{
    return sSetdownGlobalData;
}

/* The sanitizers' checks are off here, so that the fault itself happens. */
__attribute__((no_sanitize("address", "thread", "undefined"))) KX_Err
EffectMain(int32_t inCommand, struct KX_InData* inData, KX_OutData* outData, struct KX_ParamDef** inParams,
           KX_LayerDef* inOutput, void* inExtra)
{
    (void)inData;
    (void)inParams;
    (void)inOutput;
    (void)inExtra;
    if (inCommand >= 0 && inCommand < kMaxCommand)
        ++sCommandCounts[inCommand];
    switch (inCommand)
    {
    case KX_Cmd_GLOBAL_SETUP:
#ifdef SETUP_CRASH
    {
        int* volatile target = 0;
        *(volatile int*)target = 1;
    }
#endif
        outData->out_flags = SETUP_OUT_FLAGS;
        outData->out_flags2 = SETUP_OUT_FLAGS2;
        outData->global_data = (KX_Handle)&sGlobalData;
        return SETUP_RESULT;
    case KX_Cmd_PARAMS_SETUP:
#ifdef SETUP_ADDS_ARBITRARY
    {
        static int sRefcon;
        KX_ParamDef definition;
        memset(&definition, 0, sizeof definition);
        definition.param_type = KX_Param_ARBITRARY_DATA;
        strcpy(definition.name, "Data");
        definition.u.arbitrary.arb_id = 7;
        definition.u.arbitrary.refcon = &sRefcon;
        const KX_Err added = inData->interact.add_param(inData->effect_ref, -1, &definition);
        if (added != KX_Err_NONE)
            return added;
    }
#endif
        return PARAMS_RESULT;
    case KX_Cmd_GLOBAL_SETDOWN: sSetdownGlobalData = outData->global_data; return KX_Err_NONE;
    default: return KX_Err_NONE;
    }
}
