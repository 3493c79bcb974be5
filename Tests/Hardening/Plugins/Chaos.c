/* An effect that inverts its input, and that at every command it receives may instead fail, throw a C++ exception
   or fault, as drawn from a per-thread seed the test sets. A thread whose seed is 0 gets a calm plug-in. It keeps
   its global, sequence and frame data in host handles and counts the handles it holds, so that the test can tell
   the host's handles from its own; it counts each command with what it did there. Renders on several threads at
   once count safely. A test may also script one command to misbehave alike on every thread, and have renders
   check their input layer out first, so that a fault falls between the checkout and its check-in. */
#include "EffectInData.h"
#include "EffectParams.h"
#include "EffectProtocol.h"

#include <stdint.h>
#include <string.h>

/* What the plug-in does at a command; the test reads these by number. */
enum
{
    kOutcome_Normal = 0,
    kOutcome_Error = 1,
    kOutcome_Throw = 2,
    kOutcome_Segv = 3,
    kOutcome_Fpe = 4,
    kOutcomeCount = 5,
    kCommandLimit = 32,
    kDataBytes = 64,
    kPercent = 100,
    /* Out of a hundred draws: the rest of them run normally. */
    kErrorBelow = 10,
    kThrowBelow = 18,
    kSegvBelow = 24,
    kFpeBelow = 30
};

/* Throws a C++ exception; written in C++ beside this file. */
void ChaosThrow(void);

static _Thread_local uint64_t tState;
static _Thread_local int64_t tCommands;
static int64_t sTally[kCommandLimit][kOutcomeCount];
static int64_t sHeldHandles;
static int64_t sCommands;
static int32_t sScriptedCommand = -1;
static int32_t sScriptedOutcome;
static int32_t sCheckOutInRender;
static int64_t sCheckouts;

void TestSeedThread(uint64_t inSeed)
{
    tState = inSeed;
}
int64_t TestTally(int32_t inCommand, int32_t inOutcome)
{
    if (inCommand < 0 || inCommand >= kCommandLimit || inOutcome < 0 || inOutcome >= kOutcomeCount)
        return -1;
    return __atomic_load_n(&sTally[inCommand][inOutcome], __ATOMIC_SEQ_CST);
}
int64_t TestCommandCount(void)
{
    return __atomic_load_n(&sCommands, __ATOMIC_SEQ_CST);
}
int64_t TestThreadCommandCount(void)
{
    return tCommands;
}
int64_t TestHeldHandles(void)
{
    return __atomic_load_n(&sHeldHandles, __ATOMIC_SEQ_CST);
}
void TestScript(int32_t inCommand, int32_t inOutcome)
{
    __atomic_store_n(&sScriptedOutcome, inOutcome, __ATOMIC_SEQ_CST);
    __atomic_store_n(&sScriptedCommand, inCommand, __ATOMIC_SEQ_CST);
}
void TestCheckOutInRender(int32_t inOn)
{
    __atomic_store_n(&sCheckOutInRender, inOn, __ATOMIC_SEQ_CST);
}
int64_t TestCheckouts(void)
{
    return __atomic_load_n(&sCheckouts, __ATOMIC_SEQ_CST);
}
void TestReset(void)
{
    memset(sTally, 0, sizeof sTally);
    __atomic_store_n(&sCommands, 0, __ATOMIC_SEQ_CST);
}

static int32_t Draw(int32_t inCommand)
{
    if (inCommand == __atomic_load_n(&sScriptedCommand, __ATOMIC_SEQ_CST))
        return __atomic_load_n(&sScriptedOutcome, __ATOMIC_SEQ_CST);
    if (tState == 0)
        return kOutcome_Normal;
    /* xorshift64* */
    tState ^= tState >> 12;
    tState ^= tState << 25;
    tState ^= tState >> 27;
    const uint32_t roll = (uint32_t)((tState * 2685821657736338717ull) >> 32) % kPercent;
    if (roll < kErrorBelow)
        return kOutcome_Error;
    if (roll < kThrowBelow)
        return kOutcome_Throw;
    if (roll < kSegvBelow)
        return kOutcome_Segv;
    if (roll < kFpeBelow)
        return kOutcome_Fpe;
    return kOutcome_Normal;
}

static void Count(int32_t inCommand, int32_t inOutcome)
{
    ++tCommands;
    __atomic_fetch_add(&sCommands, 1, __ATOMIC_SEQ_CST);
    if (inCommand >= 0 && inCommand < kCommandLimit)
        __atomic_fetch_add(&sTally[inCommand][inOutcome], 1, __ATOMIC_SEQ_CST);
}

/* The sanitizers' checks are off here, so that the faults themselves happen. */
__attribute__((noinline, no_sanitize("address", "thread", "undefined"))) static KX_Err Misbehave(int32_t inOutcome)
{
    volatile int32_t zero = 0;
    int* volatile nowhere = 0;
    switch (inOutcome)
    {
    case kOutcome_Error: return KX_Err_GENERIC;
    case kOutcome_Throw: ChaosThrow(); return KX_Err_NONE;
    case kOutcome_Segv: *(volatile int*)nowhere = 1; return KX_Err_NONE;
    case kOutcome_Fpe: return (KX_Err)(inOutcome / zero);
    default: return KX_Err_NONE;
    }
}

static KX_Handle NewData(const struct KX_InData* inData)
{
    KX_Handle handle = inData->utils->host_new_handle(kDataBytes);
    if (handle)
        __atomic_fetch_add(&sHeldHandles, 1, __ATOMIC_SEQ_CST);
    return handle;
}

static void DisposeData(const struct KX_InData* inData, KX_Handle inHandle)
{
    if (!inHandle)
        return;
    inData->utils->host_dispose_handle(inHandle);
    __atomic_fetch_sub(&sHeldHandles, 1, __ATOMIC_SEQ_CST);
}

static uint8_t* Row(const KX_LayerDef* inWorld, int32_t inRow)
{
    return (uint8_t*)inWorld->data + (intptr_t)inRow * inWorld->rowbytes;
}

/* Inverts through a scratch world of the host's, so that renders also make and release worlds. */
static KX_Err Render(const struct KX_InData* inData, const KX_LayerDef* inInput, KX_LayerDef* ioOutput)
{
    KX_LayerDef scratch;
    memset(&scratch, 0, sizeof scratch);
    KX_Err result = inData->utils->new_world(inData->effect_ref, inInput->width, inInput->height, 0, &scratch);
    if (result != KX_Err_NONE)
        return result;
    for (int32_t y = 0; y < inInput->height; ++y)
    {
        const uint8_t* in = Row(inInput, y);
        uint8_t* out = Row(&scratch, y);
        for (int32_t i = 0; i < inInput->width * (int32_t)sizeof(KX_Pixel); ++i)
            out[i] = (uint8_t)(255 - in[i]);
    }
    const int32_t width = ioOutput->width < scratch.width ? ioOutput->width : scratch.width;
    const int32_t height = ioOutput->height < scratch.height ? ioOutput->height : scratch.height;
    for (int32_t y = 0; y < height; ++y)
        memcpy(Row(ioOutput, y), Row(&scratch, y), (size_t)width * sizeof(KX_Pixel));
    return inData->utils->dispose_world(inData->effect_ref, &scratch);
}

KX_Err EffectMain(int32_t inCommand, struct KX_InData* inData, KX_OutData* outData, struct KX_ParamDef** inParams,
                  KX_LayerDef* inOutput, void* inExtra)
{
    (void)inExtra;
    KX_ParamDef checkedOut;
    memset(&checkedOut, 0, sizeof checkedOut);
    const int32_t checkOut = inCommand == KX_Cmd_RENDER && __atomic_load_n(&sCheckOutInRender, __ATOMIC_SEQ_CST);
    if (checkOut &&
        inData->interact.checkout_param(inData->effect_ref, 0, inData->current_time, inData->time_step,
                                        inData->time_scale, &checkedOut) == KX_Err_NONE &&
        checkedOut.u.layer.data)
        __atomic_fetch_add(&sCheckouts, 1, __ATOMIC_SEQ_CST);
    const int32_t outcome = Draw(inCommand);
    Count(inCommand, outcome);
    /* A plug-in that fails or faults here never checks its layer in: the host must. */
    if (outcome != kOutcome_Normal)
        return Misbehave(outcome);
    if (checkOut)
        inData->interact.checkin_param(inData->effect_ref, &checkedOut);
    switch (inCommand)
    {
    case KX_Cmd_GLOBAL_SETUP: outData->global_data = NewData(inData); return KX_Err_NONE;
    case KX_Cmd_GLOBAL_SETDOWN: DisposeData(inData, inData->global_data); return KX_Err_NONE;
    case KX_Cmd_SEQUENCE_SETUP: outData->sequence_data = NewData(inData); return KX_Err_NONE;
    case KX_Cmd_SEQUENCE_SETDOWN: DisposeData(inData, inData->sequence_data); return KX_Err_NONE;
    case KX_Cmd_SEQUENCE_FLATTEN:
        /* The block is flat already: it passes to the host as it is. */
        outData->sequence_data = inData->sequence_data;
        if (inData->sequence_data)
            __atomic_fetch_sub(&sHeldHandles, 1, __ATOMIC_SEQ_CST);
        return KX_Err_NONE;
    case KX_Cmd_SEQUENCE_RESETUP:
        outData->sequence_data = inData->sequence_data;
        if (inData->sequence_data)
            __atomic_fetch_add(&sHeldHandles, 1, __ATOMIC_SEQ_CST);
        return KX_Err_NONE;
    case KX_Cmd_FRAME_SETUP: outData->frame_data = NewData(inData); return KX_Err_NONE;
    case KX_Cmd_FRAME_SETDOWN: DisposeData(inData, inData->frame_data); return KX_Err_NONE;
    case KX_Cmd_RENDER:
        if (!inParams || !inParams[0] || !inOutput || !inParams[0]->u.layer.data || !inOutput->data)
            return KX_Err_BAD_ARGUMENT;
        {
            const KX_Err result = Render(inData, &inParams[0]->u.layer, inOutput);
            if (result != KX_Err_NONE)
                return result;
            /* A second chance to misbehave, with the output written: the host must not keep it. */
            const int32_t late = Draw(kCommandLimit);
            if (late != kOutcome_Normal)
                return Misbehave(late);
            return KX_Err_NONE;
        }
    default: return KX_Err_NONE;
    }
}
