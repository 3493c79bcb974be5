// Discovery of a folder of effect plug-in files through the plug-in loader and the effect module factory: with
// the cache of an earlier start, against the first start, which loads and sets up every plug-in.

#include "BenchPlugins.h"

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/PluginLoader/PluginLoader.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Src/Module/FXVideoFilterFactory.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace VantrelBench {
namespace {

using zumcore::classref::InterfaceRef;

constexpr size_t kPluginFiles = 200;

/// The plug-in folder, made once for the whole run.
class ScanFolder
{
public:
    static const ScanFolder& Get()
    {
        static const ScanFolder sFolder;
        return sFolder;
    }

    const std::filesystem::path& Plugins() const { return mPlugins; }
    std::filesystem::path StateFolder(const std::string& inName) const { return mScratch.Root() / inName; }
    bool IsValid() const { return mScratch.IsValid(); }

private:
    ScanFolder() : mPlugins(mScratch.Root() / "plugins")
    {
        if (!mScratch.IsValid())
            return;
        for (size_t i = 0; i < kPluginFiles; ++i)
            mScratch.AddPlugin(mPlugins, "effect-" + std::to_string(i), {BenchList(i)});
    }

    ScratchFolder mScratch;
    std::filesystem::path mPlugins;
};

/// One start of the application: a fresh effect module factory registered with the loader while it lives.
class Run
{
public:
    Run() : mFactory(ML::FXVideoFilterFactory::Create())
    {
        ML::RegisterPluginModuleFactory(ML::FXVideoFilterFactory::kIID,
                                        InterfaceRef<ML::IPluginModuleFactory>(mFactory));
    }
    ~Run() { ML::RegisterPluginModuleFactory(ML::FXVideoFilterFactory::kIID, {}); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    ML::PluginScanReport Scan() const { return ML::ScanPluginFolders({ScanFolder::Get().Plugins()}); }

private:
    std::shared_ptr<ML::FXVideoFilterFactory> mFactory;
};

/// Whether the scan found every file and made every module, loading a library for each only when cold.
bool ScannedAsExpected(const ML::PluginScanReport& inReport, bool inCold)
{
    return inReport.mFiles == kPluginFiles && inReport.mFilesSkipped == 0 && inReport.mModulesAdded == kPluginFiles &&
           inReport.mLibrariesLoaded == (inCold ? kPluginFiles : 0) &&
           inReport.mModulesRestored == (inCold ? 0 : kPluginFiles);
}

void ResetFolder(const std::filesystem::path& inFolder)
{
    std::filesystem::remove_all(inFolder);
    std::filesystem::create_directories(inFolder);
}

/// Times ScanPluginFolders alone; making and dropping the factory, whose modules then stop their plug-ins and
/// unload their libraries, stays outside.
template <class Prepare>
void TimeScans(benchmark::State& state, bool inCold, Prepare&& inPrepare)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        inPrepare();
        auto run = std::make_unique<Run>();
        state.ResumeTiming();
        const ML::PluginScanReport report = run->Scan();
        state.PauseTiming();
        run.reset();
        const bool expected = ScannedAsExpected(report, inCold);
        state.ResumeTiming();
        if (!expected)
        {
            state.SkipWithError("the scan did not find and make every plug-in as expected");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPluginFiles));
}

void ScanWarmOurs(benchmark::State& state)
{
    const ScanFolder& folder = ScanFolder::Get();
    if (!folder.IsValid())
        return state.SkipWithError("no scratch folder");
    const std::filesystem::path stateFolder = folder.StateFolder("warm");
    ResetFolder(stateFolder);
    ML::PluginSupport::SetStateFolder(stateFolder);
    if (!ScannedAsExpected(Run().Scan(), true))
        return state.SkipWithError("the first scan did not load every plug-in");
    TimeScans(state, false, [] {});
    ML::PluginSupport::SetStateFolder({});
}

// The first start: no cache, so every library is loaded and every plug-in set up.
void ScanColdBaseline(benchmark::State& state)
{
    const ScanFolder& folder = ScanFolder::Get();
    if (!folder.IsValid())
        return state.SkipWithError("no scratch folder");
    const std::filesystem::path stateFolder = folder.StateFolder("cold");
    ML::PluginSupport::SetStateFolder(stateFolder);
    TimeScans(state, true, [&] { ResetFolder(stateFolder); });
    ML::PluginSupport::SetStateFolder({});
}

} // namespace
} // namespace VantrelBench

BENCHMARK(VantrelBench::ScanWarmOurs)->Name("scan.warm/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(VantrelBench::ScanColdBaseline)->Name("scan.warm/baseline")->Unit(benchmark::kMillisecond);
