// Rendering through a legacy filter that does nothing, found by a scan and made by match name as the
// application does it: the host's share of a legacy render, against one copy of a 1080p 8-bit frame.

#include "BenchPlugins.h"

#include "API/Inc/Filter/Vantrel.h"
#include "API/Inc/Filter/VideoFilterFactory.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/PluginLoader/PluginLoader.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Platform/Project/FilterRenderParameters.h"
#include "Platform/Project/VideoFilter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace VantrelBench {
namespace {

using zumcore::classref::InterfaceRef;
using zummediatypes::TickTime;
using FrameRef = InterfaceRef<MF::IVideoFrame>;

// Sets up a scanned do-nothing filter once, then times rendering a small frame through it, beside
// a memcpy of a full 1080p buffer. LegacyFilterOnce writes the plug-in and its description to a
// scratch folder, scans that folder and makes the filter by match name. The benchmark reaches the
// result through Filter(), which stays empty if the setup stops early. The frame is only 16 x 16,
// so per-pixel work weighs little in the render's figure.
constexpr int32_t kSmallSize = 16;
constexpr size_t kFullFrameBytes = size_t(1920) * 1080 * 4;
constexpr zummediatypes::FrameRate k25{zummediatypes::kTicksPerSecond / 25};
// Written into the description file and used again to create the filter, so both places must share
// this one constant.
constexpr const char* kMatchName = "TL.Bench Nothing";

/// The module started, with the do-nothing filter scanned from a folder of its own; one filter made of it.
class LegacyFilterOnce
{
public:
    LegacyFilterOnce()
    {
        // An early return leaves mFilter empty, which LegacyCallOurs reports as a skipped
        // benchmark.
        if (!mScratch.IsValid() || ML::Vantrel::Initialize() < 0)
            return;
        const std::filesystem::path folder = mScratch.Root() / "plugins";
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(VANTREL_BENCH_LEGACY_NOTHING, folder / "LegacyNothing.so");
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before the scan reads it.
        std::ofstream(folder / "LegacyNothing.tarl.json")
            << R"([{"kind": "TLFT", "matchName": ")" << kMatchName
            << R"(", "title": "Nothing", "category": "Benchmarks", "version": 1, "filterInfo": {"flags": 0}}])";
        // The state folder points into the scratch folder for the scan alone and is set back to an
        // empty path right after it.
        ML::PluginSupport::SetStateFolder(mScratch.Root() / "state");
        const ML::PluginScanReport report = ML::ScanPluginFolders({folder});
        ML::PluginSupport::SetStateFolder({});
        const InterfaceRef<ML::IVideoFilterFactory> filters(
            zumcore::classref::CreateClassInstanceRef(ML::kVideoFilterFactoryClassID));
        if (report.mFilesSkipped == 0 && filters)
            mFilter = filters->CreateVideoFilter(zumcore::utility::ImmutableString(kMatchName));
    }

    const InterfaceRef<BE::IVideoFilter>& Filter() const { return mFilter; }

private:
    // Declared before mFilter and so destroyed after it: the filter is released first.
    ScratchFolder mScratch;
    InterfaceRef<BE::IVideoFilter> mFilter;
};

void LegacyCallOurs(benchmark::State& state)
{
    // The library may call this function several times while it settles on an iteration count; the
    // static keeps the setup to one run, outside the timed loop.
    static LegacyFilterOnce sOnce;
    FrameRef source;
    if (!sOnce.Filter() || VF::CreateVideoFrame(source, zummediatypes::kPixelFormat_BGRA_4444_8u, kSmallSize,
                                                kSmallSize, {1, 1}, true, true) < 0)
        return state.SkipWithError("the legacy filter could not be set up");
    BE::FilterRenderParameters request;
    const TickTime time(3, k25);
    for (auto _ : state)
    {
        // A fresh reference each time, so letting go of the previous result is part of the
        // measured time.
        FrameRef out;
        if (sOnce.Filter()->RenderFilter(time, time, k25, 3, 100, source, {}, {}, {}, request, {}, out) < 0)
            return state.SkipWithError("the render failed");
        benchmark::DoNotOptimize(out);
    }
}

void LegacyFrameCopy(benchmark::State& state)
{
    std::vector<uint8_t> source(kFullFrameBytes, 1);
    std::vector<uint8_t> destination(kFullFrameBytes, 0);
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), kFullFrameBytes);
        benchmark::ClobberMemory();
    }
}

} // namespace
} // namespace VantrelBench

BENCHMARK(VantrelBench::LegacyCallOurs)->Name("legacy.call/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(VantrelBench::LegacyFrameCopy)->Name("legacy.call/baseline")->Unit(benchmark::kMicrosecond);
