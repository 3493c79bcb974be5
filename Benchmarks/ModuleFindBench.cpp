// Finding an effect module by match name among many, against a plain map lookup under a mutex that hands out the
// same shared reference.

#include "BenchPlugins.h"

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Src/Module/FXVideoFilterFactory.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace VantrelBench {
namespace {

using zumcore::classref::InterfaceRef;
using zumcore::utility::ImmutableString;

constexpr size_t kModules = 500;

/// One plug-in file with a property list for each module, and a factory that made a module of each, as it does
/// from the loader's cache: nothing is loaded.
class ManyModules
{
public:
    static const ManyModules& Get()
    {
        static const ManyModules sModules;
        return sModules;
    }

    bool IsValid() const { return mFactory != nullptr; }
    const ML::FXVideoFilterFactory& Factory() const { return *mFactory; }
    /// Every module's match name, in a shuffled order so that consecutive lookups go to unrelated entries.
    const std::vector<std::string>& Names() const { return mNames; }

private:
    ManyModules()
    {
        if (!mScratch.IsValid())
            return;
        std::vector<std::string> lists;
        for (size_t i = 0; i < kModules; ++i)
            lists.push_back(BenchList(i));
        const auto library = mScratch.AddPlugin(mScratch.Root(), "many", lists);
        auto plugin = ML::PluginImpl::Create(library);
        const auto taRLs = plugin->GetTaRLs();
        if (taRLs.size() != kModules)
            return;
        mFactory = ML::FXVideoFilterFactory::Create();
        for (const InterfaceRef<ML::ITaRL>& taRL : taRLs)
            mFactory->CreateModule(InterfaceRef<ML::IPlugin>(plugin), taRL, ML::kPluginCreation_Loader);
        // A fixed stride coprime to the count visits every name once per round, in no particular order.
        constexpr size_t kStride = 211;
        for (size_t i = 0; i < kModules; ++i)
            mNames.push_back(BenchMatchName(i * kStride % kModules));
    }

    ScratchFolder mScratch;
    std::shared_ptr<ML::FXVideoFilterFactory> mFactory;
    std::vector<std::string> mNames;
};

void ModuleFindOurs(benchmark::State& state)
{
    const ManyModules& modules = ManyModules::Get();
    if (!modules.IsValid())
        return state.SkipWithError("the modules could not be made");
    std::vector<ImmutableString> names;
    for (const std::string& name : modules.Names())
        names.emplace_back(name);
    for (const ImmutableString& name : names)
        if (!modules.Factory().FindModuleByMatchName(name))
            return state.SkipWithError("a module was not found");

    size_t next = 0;
    for (auto _ : state)
    {
        auto found = modules.Factory().FindModuleByMatchName(names[next]);
        benchmark::DoNotOptimize(found);
        next = next + 1 == names.size() ? 0 : next + 1;
    }
}

void ModuleFindBaseline(benchmark::State& state)
{
    const ManyModules& modules = ManyModules::Get();
    if (!modules.IsValid())
        return state.SkipWithError("the modules could not be made");
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<zumcore::classref::UnknownBase>> byName;
    for (const std::string& name : modules.Names())
        byName.emplace(name, modules.Factory().FindModuleByMatchName(ImmutableString(name)).GetSharedObject());
    const auto find = [&](const std::string& inName) {
        std::lock_guard lock(mutex);
        const auto found = byName.find(inName);
        return found == byName.end() ? nullptr : found->second;
    };

    size_t next = 0;
    const std::vector<std::string>& names = modules.Names();
    for (auto _ : state)
    {
        auto found = find(names[next]);
        benchmark::DoNotOptimize(found);
        next = next + 1 == names.size() ? 0 : next + 1;
    }
}

} // namespace
} // namespace VantrelBench

BENCHMARK(VantrelBench::ModuleFindOurs)->Name("module.find/ours");
BENCHMARK(VantrelBench::ModuleFindBaseline)->Name("module.find/baseline");
