/* What a test hands the scripted plug-in in the extra pointer: what to answer, and a hook to run inside the call. */
#ifndef VANTREL_TEST_SCRIPT_H
#define VANTREL_TEST_SCRIPT_H

#include "EffectProtocol.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TestScript
{
    KX_Err result;
    uint32_t out_flags;
    const char* message; /* copied into return_msg, cut to the field; null leaves it alone */
    void (*during)(void* context);
    void* context;
    int32_t seen_command; /* what the plug-in received */
    const char* seen_entry;
} TestScript;

/* What the scripted plug-in's "main" answers, so that a test can tell which entry point was called. */
#define TEST_MAIN_RESULT 7001

#ifdef __cplusplus
}
#endif

#endif
