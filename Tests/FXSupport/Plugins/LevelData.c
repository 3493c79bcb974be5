/* An effect whose arbitrary data is one level: a handle holds a double, the flat form is a tag and the double.
 * Some levels make the plug-in fail on purpose. It counts what it does, for the tests to read. */
#include "EffectExtras.h"
#include "EffectInData.h"
#include "EffectProtocol.h"

#include <stdlib.h>
#include <string.h>

#define LEVEL_TAG "LVL1"
#define LEVEL_TAG_SIZE 4
/* Twelve bytes with an 8-byte double: FLATTEN and UNFLATTEN copy the two parts by memcpy, so no
   padding sits between tag and value. */
#define LEVEL_FLAT_SIZE (LEVEL_TAG_SIZE + sizeof(double))

/* Levels that make one operation fail. */
#define LEVEL_FAILS_SIZE (-1.0)
/* The size query itself succeeds but reports HUGE_FLAT_SIZE; any failure is left to the caller
   that tries to use that size. */
#define LEVEL_HUGE_SIZE (-2.0)
#define LEVEL_FAILS_FLATTEN (-3.0)
/* Only the left level triggers this; as the right one it blends normally. */
#define LEVEL_FAILS_BLEND (-4.0)
#define LEVEL_UNCOMPARABLE (-5.0)

#define HUGE_FLAT_SIZE (1ull << 40)

static int sLiveHandles;
/* The selector is the index, so COMPARE has to stay the highest value; Arbitrary rejects anything
   above it before counting. */
static int sCalls[KX_ArbSelector_COMPARE + 1];
/* Borrowed from the last arbitrary call and kept after it returns, when the record may no longer
   exist. */
static const KX_InData* sLastInData;

int LevelDataLiveHandles(void)
{
    return sLiveHandles;
}
int LevelDataCalls(int inSelector)
{
    return sCalls[inSelector];
}
const KX_InData* LevelDataLastInData(void)
{
    return sLastInData;
}

/* Makes two allocations, the double and a one-pointer block that holds its address. DISPOSE frees
   both, the double first, and takes back the count made here. */
static KX_Handle NewLevel(double inLevel)
{
    KX_Handle handle = (KX_Handle)malloc(sizeof(void*));
    double* level = (double*)malloc(sizeof(double));
    *level = inLevel;
    *handle = level;
    ++sLiveHandles;
    return handle;
}

static double LevelOf(KX_Handle inHandle)
{
    return *(const double*)*inHandle;
}

static KX_Err Arbitrary(KX_ArbitraryCall* ioCall)
{
    if (ioCall->selector < KX_ArbSelector_DISPOSE || ioCall->selector > KX_ArbSelector_COMPARE)
        return KX_Err_BAD_ARGUMENT;
    /* Counted before the operation runs, so calls that go on to fail are included. */
    ++sCalls[ioCall->selector];
    switch (ioCall->selector)
    {
    case KX_ArbSelector_DISPOSE:
        if (ioCall->u.dispose.handle)
        {
            free(*ioCall->u.dispose.handle);
            free(ioCall->u.dispose.handle);
            --sLiveHandles;
        }
        return KX_Err_NONE;
    /* A null source copies to a null handle and leaves the live count alone. */
    case KX_ArbSelector_COPY:
        *ioCall->u.copy.dst = ioCall->u.copy.src ? NewLevel(LevelOf(ioCall->u.copy.src)) : NULL;
        return KX_Err_NONE;
    case KX_ArbSelector_FLAT_SIZE:
    {
        const double level = LevelOf(ioCall->u.flat_size.handle);
        if (level == LEVEL_FAILS_SIZE)
            return KX_Err_GENERIC;
        *ioCall->u.flat_size.flat_size = level == LEVEL_HUGE_SIZE ? HUGE_FLAT_SIZE : LEVEL_FLAT_SIZE;
        return KX_Err_NONE;
    }
    case KX_ArbSelector_FLATTEN:
    {
        const double level = LevelOf(ioCall->u.flatten.handle);
        if (ioCall->u.flatten.buffer_size < LEVEL_FLAT_SIZE)
            return KX_Err_BAD_ARGUMENT;
        memcpy(ioCall->u.flatten.buffer, LEVEL_TAG, LEVEL_TAG_SIZE);
        memcpy((char*)ioCall->u.flatten.buffer + LEVEL_TAG_SIZE, &level, sizeof(level));
        /* Failure is reported after the whole flat form is written, so a failed call still leaves
           bytes in the buffer. */
        return level == LEVEL_FAILS_FLATTEN ? KX_Err_GENERIC : KX_Err_NONE;
    }
    case KX_ArbSelector_UNFLATTEN:
    {
        double level;
        const char* flat = (const char*)ioCall->u.unflatten.flat_data;
        /* The size test comes first, so memcmp never reads past a short buffer. */
        if (ioCall->u.unflatten.flat_size != LEVEL_FLAT_SIZE || memcmp(flat, LEVEL_TAG, LEVEL_TAG_SIZE) != 0)
            return KX_Err_BAD_ARGUMENT;
        memcpy(&level, flat + LEVEL_TAG_SIZE, sizeof(level));
        *ioCall->u.unflatten.handle = NewLevel(level);
        return KX_Err_NONE;
    }
    case KX_ArbSelector_INTERPOLATE:
    {
        if (!ioCall->u.interpolate.left || !ioCall->u.interpolate.right)
            return KX_Err_BAD_ARGUMENT;
        const double left = LevelOf(ioCall->u.interpolate.left);
        const double right = LevelOf(ioCall->u.interpolate.right);
        *ioCall->u.interpolate.result = NewLevel(left + (right - left) * ioCall->u.interpolate.t);
        /* The blend is stored before this failure is returned, so the caller gets an error and a
           live handle to dispose. Left 2, right 6 and t 0.25 store 3 with no error. */
        return left == LEVEL_FAILS_BLEND ? KX_Err_GENERIC : KX_Err_NONE;
    }
    case KX_ArbSelector_COMPARE:
    {
        if (!ioCall->u.compare.first || !ioCall->u.compare.second)
            return KX_Err_BAD_ARGUMENT;
        const double first = LevelOf(ioCall->u.compare.first);
        const double second = LevelOf(ioCall->u.compare.second);
        /* Reports success and leaves result as the caller set it. */
        if (first == LEVEL_UNCOMPARABLE || second == LEVEL_UNCOMPARABLE)
            return KX_Err_NONE;
        *ioCall->u.compare.result = first == second ? 0u : (first < second ? 1u : 2u);
        return KX_Err_NONE;
    }
    default: return KX_Err_BAD_ARGUMENT;
    }
}

KX_Err EffectMain(int32_t inCommand, struct KX_InData* inData, KX_OutData* outData, struct KX_ParamDef** inParams,
                  KX_LayerDef* inOutput, void* inExtra)
{
    (void)outData;
    (void)inParams;
    (void)inOutput;
    if (inCommand != KX_Cmd_ARBITRARY_CALLBACK)
        return KX_Err_NONE;
    sLastInData = inData;
    inData->quality = -1; /* scribbles on the record, as plug-ins may */
    return Arbitrary((KX_ArbitraryCall*)inExtra);
}
