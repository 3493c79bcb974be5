// Acquiring and releasing a suite through the basic suite, against one lookup of a string key in a hash map
// under a mutex: the least a registry of named tables shared between threads costs.

#include "API/Inc/Plugin/EffectSuites.h"
#include "Platform/PluginSupport/SuiteRegistry.h"
#include "Src/FXSupport/Suites/SuiteRegistration.h"

#include <benchmark/benchmark.h>

#include <mutex>
#include <string>
#include <unordered_map>

namespace {

constexpr int32_t kUtilityVersion = 13;

void SuiteAcquireOurs(benchmark::State& state)
{
    ML::RegisterFXKOTASuites();
    const LDBasicSuite* basic = ML::LindellSupport::SDKCallback_GetLDBasicSuite();
    const void* registered = nullptr;
    if (basic->AcquireSuite(kKXUtilitySuite, kUtilityVersion, &registered) != kLDErr_None)
    {
        state.SkipWithError("the suite is not registered");
        return;
    }
    basic->ReleaseSuite(kKXUtilitySuite, kUtilityVersion);
    for (auto _ : state)
    {
        const void* table = nullptr;
        benchmark::DoNotOptimize(basic->AcquireSuite(kKXUtilitySuite, kUtilityVersion, &table));
        benchmark::DoNotOptimize(table);
        benchmark::DoNotOptimize(basic->ReleaseSuite(kKXUtilitySuite, kUtilityVersion));
    }
}

void SuiteAcquireBaseline(benchmark::State& state)
{
    std::mutex mutex;
    std::unordered_map<std::string, const void*> tables;
    for (const char* name : {kKXUtilitySuite, kKXPixelFormatSuite, kKXHandleSuite, kKXWorldSuite, kFLTBlurSuite})
        tables.emplace(name, name);
    const std::string key = kKXUtilitySuite;
    for (auto _ : state)
    {
        std::lock_guard lock(mutex);
        benchmark::DoNotOptimize(tables.find(key)->second);
    }
}

} // namespace

BENCHMARK(SuiteAcquireOurs)->Name("suite.acquire/ours");
BENCHMARK(SuiteAcquireBaseline)->Name("suite.acquire/baseline");
