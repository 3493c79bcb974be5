/* A GPU filter file that answers as it was compiled to. By default it serves a filter at any index and leaves the
   index alone. GPU_FILTER_COUNT limits the filters it serves; with GPU_ANNOUNCE_NEXT each filter but the last
   asks for the next by raising the index; GPU_REWRITE_INDEX sets the index to that value at start-up;
   GPU_START_RESULT is the result of every start-up; with GPU_START_CRASH the start-up faults. Every call is
   logged for the test to read. */
#include "GPUFilter.h"
#include "GPUTestLog.h"

#include <stddef.h>

enum
{
    kMaxCalls = 32,
    kNoSuchFilter = -1
};

static GPUTestCall sCalls[kMaxCalls];
static int32_t sCallCount;

__attribute__((visibility("default"))) const GPUTestCall* GPUTestCalls(int32_t* outCount)
{
    *outCount = sCallCount;
    return sCalls;
}

__attribute__((visibility("default"))) void GPUTestReset(void)
{
    sCallCount = 0;
}

static void Log(uint32_t inHostVersion, int32_t inIndex, uint32_t inState, const piSuites* inSuites,
                const GPUFilterInfo* inInfo)
{
    if (sCallCount >= kMaxCalls)
        return;
    GPUTestCall* call = &sCalls[sCallCount++];
    call->hostVersion = inHostVersion;
    call->index = inIndex;
    call->state = inState;
    call->suitesVersion = inSuites ? inSuites->version : 0u;
    call->infoVersion = inInfo->interfaceVersion;
}

/* The sanitizers' checks are off here, so that the fault itself happens. */
__attribute__((visibility("default"), no_sanitize("address", "thread", "undefined"))) int32_t
xGPUFilterEntry(uint32_t inHostVersion, int32_t* ioIndex, uint32_t inState, const piSuites* inSuites,
                GPUFilterRec* outFilter, GPUFilterInfo* ioInfo)
{
    const int32_t index = *ioIndex;
    Log(inHostVersion, index, inState, inSuites, ioInfo);
    if (inState != kGPUFilter_Startup)
        return 0;
#ifdef GPU_FILTER_COUNT
    if (index < 0 || index >= GPU_FILTER_COUNT)
        return kNoSuchFilter;
#endif
#ifdef GPU_START_CRASH
    *(volatile int32_t*)(uintptr_t)ioInfo->interfaceVersion = 1; /* the version is no address */
#endif
    outFilter->filterData[0] = 0xF17E0000u + (uint32_t)index;
#if defined(GPU_ANNOUNCE_NEXT) && defined(GPU_FILTER_COUNT)
    if (index + 1 < GPU_FILTER_COUNT)
        *ioIndex = index + 1;
#endif
#ifdef GPU_REWRITE_INDEX
    *ioIndex = GPU_REWRITE_INDEX;
#endif
#ifdef GPU_START_RESULT
    return GPU_START_RESULT;
#else
    return 0;
#endif
}
