/* An effect whose sequence data is a counter kept in host handles: live as "LIVE" and the value, flat as "FLAT"
   and the value. It logs every command it receives, and fails or faults in a command when the test asks it to,
   through the functions it exports. */
#include "EffectInData.h"
#include "EffectProtocol.h"

#include <stdint.h>
#include <string.h>

enum
{
    kLogSize = 256,
    /* Size of the per-command tables. EffectMain turns away a command outside 0 to 63 before it
       indexes them, while the Test setters index directly, so a test must pass a command in that
       range. */
    kMaxCommand = 64,
    kLiveTag = 0x4556494C, /* "LIVE" */
    kFlatTag = 0x54414C46  /* "FLAT" */
};

typedef struct Data
{
    uint32_t tag;
    int32_t value;
} Data;

static int32_t sLog[kLogSize];
static int32_t sLogCount;
static KX_Err sResults[kMaxCommand];
static int sCrashes[kMaxCommand];
static uint32_t sOutFlags[kMaxCommand];
static uint32_t sGlobalOutFlags2;
static int32_t sInitialValue;
/* -1 until a re-setup has taken a flat handle; a value taken is zero or more, so the two cannot be
   confused. */
static int32_t sLastUnflattened = -1;
/* Goes up in NewData and down in DisposeLive, for live handles alone, so after a balanced run it
   is back at zero. */
static int32_t sLiveHandles;
static int32_t sSequenceDataSeen[kMaxCommand];
/* The time fields of the in-data as the last call of each command found them. */
static int32_t sCurrentTime[kMaxCommand];
static int32_t sTimeStep[kMaxCommand];
static int32_t sTotalTime[kMaxCommand];
static uint32_t sTimeScale[kMaxCommand];

int32_t TestLogCount(void)
{
    return sLogCount;
}
int32_t TestLogEntry(int32_t inIndex)
{
    return inIndex >= 0 && inIndex < sLogCount ? sLog[inIndex] : -1;
}
void TestResetLog(void)
{
    /* Old entries stay in the array, but TestLogEntry cannot reach them, because it checks the
       index against the count. */
    sLogCount = 0;
}
void TestSetResult(int32_t inCommand, KX_Err inResult)
{
    sResults[inCommand] = inResult;
}
void TestSetCrash(int32_t inCommand, int inCrash)
{
    sCrashes[inCommand] = inCrash;
}
void TestSetOutFlags(int32_t inCommand, uint32_t inFlags)
{
    sOutFlags[inCommand] = inFlags;
}
void TestSetGlobalOutFlags2(uint32_t inFlags)
{
    sGlobalOutFlags2 = inFlags;
}
void TestSetInitialValue(int32_t inValue)
{
    sInitialValue = inValue;
}
int32_t TestLastUnflattened(void)
{
    return sLastUnflattened;
}
int32_t TestLiveHandles(void)
{
    return sLiveHandles;
}
/* 1 when the command found a sequence-data handle in its in-data. */
int32_t TestSequenceDataSeen(int32_t inCommand)
{
    return sSequenceDataSeen[inCommand];
}

void TestTimesSeen(int32_t inCommand, int32_t* outCurrent, int32_t* outStep, int32_t* outTotal, uint32_t* outScale)
{
    *outCurrent = sCurrentTime[inCommand];
    *outStep = sTimeStep[inCommand];
    *outTotal = sTotalTime[inCommand];
    *outScale = sTimeScale[inCommand];
}

static KX_Handle NewData(const KX_InData* inData, uint32_t inTag, int32_t inValue)
{
    KX_Handle handle = inData->utils->host_new_handle(sizeof(Data));
    if (!handle)
        return 0;
    Data* data = (Data*)inData->utils->host_lock_handle(handle);
    data->tag = inTag;
    data->value = inValue;
    inData->utils->host_unlock_handle(handle);
    if (inTag == kLiveTag)
        ++sLiveHandles;
    return handle;
}

/* The value of a handle with the tag; -1 for anything else. */
static int32_t ValueOf(const KX_InData* inData, KX_Handle inHandle, uint32_t inTag)
{
    /* The size is checked before the lock, so that a handle of another size is not read as a Data. */
    if (!inHandle || inData->utils->host_get_handle_size(inHandle) != (int32_t)sizeof(Data))
        return -1;
    const Data* data = (const Data*)inData->utils->host_lock_handle(inHandle);
    /* -1 also stands for failure, and the callers test for less than zero, so a stored value has
       to be zero or more to be recognised. */
    const int32_t value = data->tag == inTag ? data->value : -1;
    inData->utils->host_unlock_handle(inHandle);
    return value;
}

/* The caller must first have found the live tag through ValueOf: the count drops whatever the
   handle holds. */
static void DisposeLive(const KX_InData* inData, KX_Handle inHandle)
{
    inData->utils->host_dispose_handle(inHandle);
    --sLiveHandles;
}

__attribute__((no_sanitize("address", "thread", "undefined"))) KX_Err
EffectMain(int32_t inCommand, struct KX_InData* inData, KX_OutData* outData, struct KX_ParamDef** inParams,
           KX_LayerDef* inOutput, void* inExtra)
{
    (void)inParams;
    (void)inOutput;
    (void)inExtra;
    if (inCommand < 0 || inCommand >= kMaxCommand)
        return KX_Err_BAD_ARGUMENT;
    if (sLogCount < kLogSize)
        sLog[sLogCount++] = inCommand;
    /* Noted ahead of the crash and the forced result, so a test can read what a faulting or
       failing call was given. */
    sSequenceDataSeen[inCommand] = inData->sequence_data != 0;
    sCurrentTime[inCommand] = inData->current_time;
    sTimeStep[inCommand] = inData->time_step;
    sTotalTime[inCommand] = inData->total_time;
    sTimeScale[inCommand] = inData->time_scale;
    if (sCrashes[inCommand])
    {
        /* The volatile pointer keeps the compiler from seeing the null and dropping the write that
           has to fault. */
        int* volatile target = 0;
        *(volatile int*)target = 1;
    }
    /* Added to the flags already there, and also when the command goes on to return a forced
       error. */
    outData->out_flags |= sOutFlags[inCommand];
    /* A forced error leaves before the switch, so that call neither makes nor frees a handle. */
    if (sResults[inCommand] != KX_Err_NONE)
        return sResults[inCommand];

    switch (inCommand)
    {
    case KX_Cmd_GLOBAL_SETUP: outData->out_flags2 = sGlobalOutFlags2; return KX_Err_NONE;
    case KX_Cmd_SEQUENCE_SETUP:
        outData->sequence_data = NewData(inData, kLiveTag, sInitialValue);
        return outData->sequence_data ? KX_Err_NONE : KX_Err_OUT_OF_MEMORY;
    case KX_Cmd_SEQUENCE_RESETUP:
    {
        const int32_t value = ValueOf(inData, inData->sequence_data, kFlatTag);
        if (value < 0)
            return KX_Err_BAD_ARGUMENT;
        sLastUnflattened = value;
        /* The flat handle is disposed of directly, not through DisposeLive, because flat handles
           are not counted. A flat 7 becomes a live 7, and the live count rises by one. */
        inData->utils->host_dispose_handle(inData->sequence_data);
        outData->sequence_data = NewData(inData, kLiveTag, value);
        return KX_Err_NONE;
    }
    case KX_Cmd_SEQUENCE_FLATTEN:
    {
        const int32_t value = ValueOf(inData, inData->sequence_data, kLiveTag);
        if (value < 0)
            return KX_Err_BAD_ARGUMENT;
        /* The value was copied out above, so the live handle can go before the flat one is made;
           the live count falls by one. */
        DisposeLive(inData, inData->sequence_data);
        outData->sequence_data = NewData(inData, kFlatTag, value);
        return KX_Err_NONE;
    }
    case KX_Cmd_GET_FLATTENED_SEQUENCE_DATA:
    {
        const int32_t value = ValueOf(inData, inData->sequence_data, kLiveTag);
        if (value < 0)
            return KX_Err_BAD_ARGUMENT;
        /* Unlike flattening, this leaves the live handle and the live count as they were and hands
           out a flat copy beside it. */
        outData->sequence_data = NewData(inData, kFlatTag, value);
        return KX_Err_NONE;
    }
    case KX_Cmd_SEQUENCE_SETDOWN:
        if (ValueOf(inData, inData->sequence_data, kLiveTag) < 0)
            return KX_Err_BAD_ARGUMENT;
        DisposeLive(inData, inData->sequence_data);
        outData->sequence_data = 0;
        return KX_Err_NONE;
    case KX_Cmd_IDLE_EVENT:
    {
        /* Each idle event counts the live value up. */
        Data* data = (Data*)inData->utils->host_lock_handle(inData->sequence_data);
        if (data && data->tag == kLiveTag)
            ++data->value;
        inData->utils->host_unlock_handle(inData->sequence_data);
        return KX_Err_NONE;
    }
    default: return KX_Err_NONE;
    }
}
