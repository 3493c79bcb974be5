/* An effect that asks the host for person selections while it renders: in each render it encodes the time the
   test set, then at once decodes it into a buffer of its own, and keeps both results and the buffer for the test
   to read. The output is left as the host gave it. */
#include "EffectInData.h"
#include "EffectPrivateSuites.h"
#include "EffectProtocol.h"
#include "EffectSuites.h"

#include <stdint.h>
#include <string.h>

enum
{
    kSelectionCapacity = 64,
    kUntouched = 0x5A5A5A5A,
    kNoResult = -1
};

static int64_t sRequestTime;
static int32_t sNullBuffer;
static int32_t sSkipEncoding;
static int32_t sEncodeResult = kNoResult;
static int32_t sDecodeResult = kNoResult;
static int32_t sSelection[kSelectionCapacity];

/* The time to ask for; with inSkipEncoding only a decode is asked for, with inNullBuffer into no buffer. */
void TestSetRequest(int64_t inTime, int32_t inSkipEncoding, int32_t inNullBuffer)
{
    sRequestTime = inTime;
    sSkipEncoding = inSkipEncoding;
    sNullBuffer = inNullBuffer;
    sEncodeResult = kNoResult;
    sDecodeResult = kNoResult;
    for (int32_t i = 0; i < kSelectionCapacity; ++i)
        sSelection[i] = kUntouched;
}
int32_t TestEncodeResult(void)
{
    return sEncodeResult;
}
int32_t TestDecodeResult(void)
{
    return sDecodeResult;
}
int32_t TestSelection(int32_t inIndex)
{
    return inIndex >= 0 && inIndex < kSelectionCapacity ? sSelection[inIndex] : kNoResult;
}

KX_Err EffectMain(int32_t inCommand, struct KX_InData* inData, KX_OutData* outData, struct KX_ParamDef** inParams,
                  KX_LayerDef* inOutput, void* inExtra)
{
    (void)outData;
    (void)inParams;
    (void)inOutput;
    (void)inExtra;
    if (inCommand != KX_Cmd_RENDER)
        return KX_Err_NONE;
    const void* suite = 0;
    if (inData->basic_suite->AcquireSuite(kTalvioPrivatePersonSelectionSuite, 1, &suite) != kLDErr_None || !suite)
        return KX_Err_GENERIC;
    const KX_PersonSelectionSuite1* selection = (const KX_PersonSelectionSuite1*)suite;
    if (!sSkipEncoding)
        sEncodeResult = selection->do_encoding(inData->effect_ref, sRequestTime);
    sDecodeResult = selection->do_decoding(inData->effect_ref, sRequestTime, 0, sNullBuffer ? 0 : sSelection);
    inData->basic_suite->ReleaseSuite(kTalvioPrivatePersonSelectionSuite, 1);
    return KX_Err_NONE;
}
