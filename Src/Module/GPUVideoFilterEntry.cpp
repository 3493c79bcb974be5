#include "API/Inc/Filter/GPUVideoFilterModule.h"

#include "Platform/Base/Logging.h"
#include "Platform/Core/DebugDictionary.h"
#include "Platform/Core/GuardedFault.h"
#include "Platform/PluginSupport/CrashReport.h"
#include "Platform/System/FaultGuard.h"

#include <cstring>
#include <string>
#include <string_view>

namespace ML::GPUVideoFilterEntry {

namespace {

// Reports name a fixed place rather than __FILE__ and __LINE__, so that tools that sort crash reports can group
// them across builds.
constexpr char kReportSourceFile[] = "API/Inc/Filter/GPUVideoFilterModule.h";
constexpr int32_t kReportLine = 33;
constexpr char kGuardFunction[] = "ML::GPUVideoFilterEntry::LoadFilter";
// The crash dialog's kind, spelt as crash tools have always matched it.
constexpr char kCrashedComponentKind[] = "GPUVideoFitler::LoadFilter";

zumcore::utility::StringValue TextValue(std::string_view inText)
{
    return {zumcore::utility::NarrowString(inText), {}};
}

} // namespace

int32_t LoadFilter(GPUFilterEntryFunc inEntry, const zumcore::utility::WideString& inPluginPath, int32_t* ioIndex,
                   uint32_t inState, const piSuites* inSuites, GPUFilterRec* outFilter, GPUFilterInfo* ioInfo)
{
    std::memset(outFilter, 0, sizeof(GPUFilterRec));
    int32_t result = kResult_EntryFailed;
    // Nothing in the guarded lambda owns a resource: a fault jumps straight out of it.
    const zumcore::system::GuardOutcome outcome = zumcore::system::RunGuarded(
        [&] { result = inEntry(kGPUFilterEntryHostVersion, ioIndex, inState, inSuites, outFilter, ioInfo); });
    if (outcome.Completed())
        return result;

    if (outcome.Threw())
        zumcore::logging::LogException(outcome.mException, TextValue(kGuardFunction));
    zumcore::utility::exceptions::ReportGuardedFault(
        outcome,
        zumcore::debug::CreateDebugDictionary(TextValue(kReportSourceFile), kReportLine, TextValue(kGuardFunction)));
    WriteCrashedEffectPluginFile();
    const std::u16string path(inPluginPath.begin(), inPluginPath.end());
    ShowPluginCrashReportDialog(kCrashedComponentKind, path, static_cast<int32_t>(inState));
    return kResult_EntryFailed;
}

} // namespace ML::GPUVideoFilterEntry
