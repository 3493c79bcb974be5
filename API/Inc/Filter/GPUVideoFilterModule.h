#pragma once
// What the code that renders GPU filters asks of a GPU filter module, and the one guarded call through which a
// GPU filter is started up and shut down.

#include "API/Inc/Plugin/GPUFilter.h"
#include "Platform/Base/Guid.h"
#include "Platform/Base/Unknown.h"
#include "Platform/Base/WideString.h"

#include <cstdint>

namespace ML {

struct IGPUVideoFilterModule : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x918b6236, 0xc3c8, 0x427f, 0xa7, 0x22, 0x60,
                                                 0x93,       0xd6,   0xf2,   0xff, 0xad};

    /// The filter's information record, as it stands; does not start the filter. [any thread]
    virtual const GPUFilterInfo* GetGPUFilterInfo() = 0;
    /// Starts the filter when it is not started; its filter record, or null when its start failed. [any thread]
    virtual const GPUFilterRec* GetGPUFilter() = 0;
};

namespace GPUVideoFilterEntry {

/// The result of a start-up or shut-down that crashed, and of a filter that has no entry point.
inline constexpr int32_t kResult_EntryFailed = int32_t(0x80000000u);

/// Zeroes the filter record and calls the entry with the host version, the index, the state (kGPUFilter_Startup
/// or kGPUFilter_Shutdown), the suites and both records, inside the fault guard. The entry's result; a throw or
/// fault is reported with the plug-in's path and gives kResult_EntryFailed. [any thread]
int32_t LoadFilter(GPUFilterEntryFunc inEntry, const zumcore::utility::WideString& inPluginPath, int32_t* ioIndex,
                   uint32_t inState, const piSuites* inSuites, GPUFilterRec* outFilter, GPUFilterInfo* ioInfo);

} // namespace GPUVideoFilterEntry

} // namespace ML
