/* The GPU filter entry: one call that starts a filter up or shuts it down. Plain C, also valid C++. */
#ifndef VANTREL_PLUGIN_GPUFILTER_H
#define VANTREL_PLUGIN_GPUFILTER_H

#include "LegacySDK.h"
#include "PluginBase.h"

KX_EXTERN_C_BEGIN

#define kGPUFilterEntryPointName "xGPUFilterEntry"

enum
{
    kGPUFilterEntryHostVersion = 2,     /* first argument of every call */
    kGPUFilterInfoInterfaceVersion = 1, /* what the host puts into GPUFilterInfo before the first call */
    kGPUFilter_Shutdown = 0,
    kGPUFilter_Startup = 1
};

/* Filled by the filter at start-up; its contents are the filter's. */
typedef struct GPUFilterRec
{
    uint64_t filterData[5];
} GPUFilterRec;
KX_CHECK_SIZE(GPUFilterRec, 40);

typedef struct GPUFilterInfo
{
    uint32_t interfaceVersion;
    TlSDKString matchName;
} GPUFilterInfo;
KX_CHECK_SIZE(GPUFilterInfo, 20);
KX_CHECK_OFFSET(GPUFilterInfo, matchName, 4);

/* index is the filter asked for within the file; the filter may change it. Negative results are failures. */
typedef int32_t (*GPUFilterEntryFunc)(uint32_t hostVersion, int32_t* index, uint32_t startup, const piSuites* suites,
                                      GPUFilterRec* filter, GPUFilterInfo* info);

KX_EXTERN_C_END

#endif
