// GPU filter modules and their factories, through real GPU filter files in a plug-in folder, the real loader
// and its cache: discovery, a later run from the cache, start on demand, shut-down, failures and crashes.

#include "GPUTestLog.h"

#include "API/Inc/Filter/GPUVideoFilterModule.h"
#include "API/Inc/Filter/Vantrel.h"
#include "API/Inc/Filter/VideoFilterFactory.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/PluginLoader/KnownPlugins.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginLoader/PluginLoader.h"
#include "Platform/PluginSupport/CrashReport.h"
#include "Platform/PluginSupport/SDKString.h"
#include "Src/Module/FXVideoFilterFactory.h"
#include "Src/Module/GPUVideoFilterFactory.h"
#include "Src/Module/GPUVideoFilterModule.h"
#include "Src/Module/ModuleFactories.h"
#include "Support/PluginReports.h"
#include "Support/ScratchFolder.h"
#include "Support/TestLibrary.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using zumcore::classref::InterfaceRef;
using zumcore::classref::InterfaceRefVector;
using zumcore::utility::ImmutableString;
using ModuleRef = InterfaceRef<ML::IVideoFilterModule>;

const std::filesystem::path kPairLibrary = VANTREL_TEST_GPU_PAIR;
const std::filesystem::path kRewriteLibrary = VANTREL_TEST_GPU_REWRITE;
const std::filesystem::path kFailsLibrary = VANTREL_TEST_GPU_FAILS;
const std::filesystem::path kCrashesLibrary = VANTREL_TEST_GPU_CRASHES;
const std::filesystem::path kNoEntryLibrary = VANTREL_TEST_GPU_NOENTRY;

constexpr int32_t kGeneralFailure = int32_t(0xA00F0001u);

/// A property list of a plain GPU filter, which no other factory takes.
std::string GPUList(const std::string& inMatchName, int inVersion = 1)
{
    return R"({"kind": "gpuF", "matchName": ")" + inMatchName + R"(", "title": ")" + inMatchName +
           R"(", "category": "GPU", "version": )" + std::to_string(inVersion) + "}";
}

/// A property list of an effect, which the effect GPU factory is offered.
std::string EffectList(const std::string& inMatchName)
{
    return R"({"kind": "eFKT", "matchName": ")" + inMatchName + R"(", "title": ")" + inMatchName +
           R"(", "category": "GPU", "version": 2, "apiVersion": 13})";
}

std::string Lists(const std::vector<std::string>& inLists)
{
    std::string text = "[";
    for (const std::string& list : inLists)
        text += (text.size() > 1 ? ", " : "") + list;
    return text + "]";
}

std::string MatchNameOf(const GPUFilterInfo* inInfo)
{
    ImmutableString name;
    return ML::SDKString::Find(&inInfo->matchName, name) ? std::string(name.View()) : std::string();
}

std::u16string Widen(const std::string& inText)
{
    return std::u16string(inText.begin(), inText.end());
}

/// One GPU filter file in the plug-in folder, held loaded by the test so that its log outlives the loader's use.
struct GPUFile
{
    std::filesystem::path mLibrary;
    VantrelTest::TestLibrary mOpened;
    GPUTestCallsFunction mCalls = nullptr;

    std::vector<GPUTestCall> Calls() const
    {
        int32_t count = 0;
        const GPUTestCall* calls = mCalls(&count);
        return std::vector<GPUTestCall>(calls, calls + count);
    }
    /// The states of the calls since the first, in order: 1 a start-up, 0 a shut-down.
    std::vector<uint32_t> States() const
    {
        std::vector<uint32_t> states;
        for (const GPUTestCall& call : Calls())
            states.push_back(call.state);
        return states;
    }
};

class GPUModules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(mScratch.Open("vantrel-gpu"));
        mPlugins = mScratch.mPlugins;
        mPreviousLoaderSink = ML::SetPluginLoaderReportSink([](std::string_view) {});
        mPreviousDialogSink =
            ML::SetCrashDialogSink([this](const ML::PluginCrashDialog& inDialog) { mDialogs.push_back(inDialog); });
        mLiveStrings = ML::SDKString::GetLiveCount();
        ASSERT_EQ(ML::Vantrel::Initialize(), 0);
    }

    void TearDown() override
    {
        EndRun();
        ML::Vantrel::Shutdown();
        mFiles.clear();
        ML::SetCrashDialogSink(std::move(mPreviousDialogSink));
        ML::SetPluginLoaderReportSink(std::move(mPreviousLoaderSink));
        mScratch.Close();
    }

    /// Copies the library into the plug-in folder as inName with the property lists beside it.
    const GPUFile& AddFile(const std::string& inName, const std::filesystem::path& inLibrary,
                           const std::string& inLists)
    {
        GPUFile& file = mFiles[inName];
        file.mOpened.Open(inLibrary, mPlugins, inName);
        file.mLibrary = file.mOpened.GetPath();
        std::ofstream(mPlugins / (inName + ".tarl.json")) << inLists;
        file.mCalls = file.mOpened.Call<GPUTestCallsFunction>("GPUTestCalls");
        return file;
    }

    ML::PluginScanReport Scan() { return ML::ScanPluginFolders({mPlugins}); }

    /// The modules of a kind, as the central video filter factory lists them.
    static std::vector<ModuleRef> Modules(uint32_t inKind)
    {
        std::vector<ModuleRef> modules;
        Central()->GetVideoFilterModules(inKind, modules);
        return modules;
    }

    static InterfaceRef<ML::IVideoFilterFactory> Central()
    {
        return InterfaceRef<ML::IVideoFilterFactory>(
            zumcore::classref::CreateClassInstanceRef(ML::kVideoFilterFactoryClassID));
    }

    static InterfaceRef<ML::IGPUVideoFilterModule> GPU(const ModuleRef& inModule)
    {
        return InterfaceRef<ML::IGPUVideoFilterModule>(inModule);
    }

    /// Ends the run as the application does: the loader lets its factories go, and with them their modules.
    static void EndRun()
    {
        for (const ML::RegisteredPluginModuleFactory& factory : ML::GetPluginModuleFactories())
            ML::RegisterPluginModuleFactory(factory.mID, {});
    }

    /// The next run, whose factories know nothing yet.
    void Restart()
    {
        EndRun();
        ML::Vantrel::Shutdown();
        ASSERT_EQ(ML::Vantrel::Initialize(), 0);
    }

    VantrelTest::ScratchFolder mScratch;
    std::filesystem::path mPlugins;
    std::map<std::string, GPUFile> mFiles;
    std::vector<ML::PluginCrashDialog> mDialogs;
    size_t mLiveStrings = 0;
    ML::PluginLoaderReportSink mPreviousLoaderSink;
    ML::CrashDialogSink mPreviousDialogSink;
};

TEST_F(GPUModules, TheStartRegistersBothGPUFactoriesAfterTheOthersAndTheirListsAreTheLoaders)
{
    std::vector<zumcore::utility::Guid> ids;
    for (const ML::RegisteredPluginModuleFactory& factory : ML::GetPluginModuleFactories())
        ids.push_back(factory.mID);
    ASSERT_GE(ids.size(), 5u);
    EXPECT_EQ(ids[2], ML::FXVideoFilterFactory::kIID);
    EXPECT_EQ(ids[3], zumcore::utility::Guid::FromString("624e610b-0372-4082-b625-73865c15932b"));
    EXPECT_EQ(ids[4], zumcore::utility::Guid::FromString("106f2a5b-3d8d-445a-b520-778e780075f3"));
    // Each registered factory is the one instance every caller shares, and answers its own class.
    const auto registered = ML::GetPluginModuleFactories();
    EXPECT_EQ(registered[3].mFactory.GetObject(), ML::AcquireGPUVideoFilterFactory().GetObject());
    EXPECT_EQ(registered[4].mFactory.GetObject(), ML::AcquireFXGPUVideoFilterFactory().GetObject());
    EXPECT_TRUE(InterfaceRef<ML::GPUVideoFilterFactory>(registered[3].mFactory));
    EXPECT_FALSE(InterfaceRef<ML::FXGPUVideoFilterFactory>(registered[3].mFactory));
    EXPECT_TRUE(InterfaceRef<ML::FXGPUVideoFilterFactory>(registered[4].mFactory));
}

TEST_F(GPUModules, APairIsDiscoveredCachedStartedOnDemandAndShutDown)
{
    const GPUFile& pair = AddFile("Pair", kPairLibrary, Lists({GPUList("GPU.Pair One", -3), GPUList("GPU.Pair Two")}));

    // Discovery starts each filter: the first raises the index to ask for the second, which leaves it.
    const ML::PluginScanReport cold = Scan();
    EXPECT_EQ(cold.mModulesAdded, 2u);
    std::vector<GPUTestCall> calls = pair.Calls();
    ASSERT_EQ(calls.size(), 2u);
    for (size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_EQ(calls[i].hostVersion, uint32_t(kGPUFilterEntryHostVersion));
        EXPECT_EQ(calls[i].index, int32_t(i));
        EXPECT_EQ(calls[i].state, uint32_t(kGPUFilter_Startup));
        EXPECT_EQ(calls[i].suitesVersion, kPiSuitesVersion);
        EXPECT_EQ(calls[i].infoVersion, uint32_t(kGPUFilterInfoInterfaceVersion));
    }
    EXPECT_TRUE(Modules(ML::kFilterType_EffectGPU).empty()) << "the file describes no effect";

    // The GPU kind replaces what the caller held.
    std::vector<ModuleRef> modules(3);
    Central()->GetVideoFilterModules(ML::kFilterType_GPU, modules);
    ASSERT_EQ(modules.size(), 2u);
    const char* const names[] = {"GPU.Pair One", "GPU.Pair Two"};
    for (size_t i = 0; i < modules.size(); ++i)
    {
        const InterfaceRef<ML::IFilterModule> description(modules[i]);
        ASSERT_TRUE(description);
        EXPECT_EQ(description->GetMatchName().View(), names[i]);
        EXPECT_EQ(MatchNameOf(GPU(modules[i])->GetGPUFilterInfo()), names[i]) << "named by its property list";
        const GPUFilterRec* record = GPU(modules[i])->GetGPUFilter();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->filterData[0], 0xF17E0000u + i) << "the record the filter filled";
        EXPECT_EQ(InterfaceRef<ML::IPluginModule>(modules[i])->GetModuleID(), "GPUVideoFilter." + std::to_string(i));
        EXPECT_EQ(modules[i]->GetFilterType(), ML::kFilterType_GPU);
    }
    EXPECT_EQ(pair.Calls().size(), 2u) << "a started filter is not started again";

    // GPU filters are made by their renderer alone: never found by name, never an instance.
    InterfaceRef<BE::IVideoFilter> filter;
    EXPECT_EQ(modules[0]->CreateFilter(filter), kGeneralFailure);
    EXPECT_FALSE(filter);
    for (const uint32_t kind : {ML::kFilterType_GPU, ML::kFilterType_EffectGPU})
    {
        EXPECT_FALSE(Central()->FindVideoFilterModuleOfKind(ImmutableString("GPU.Pair One"), kind));
        EXPECT_FALSE(Central()->CreateVideoFilter(ImmutableString("GPU.Pair One"), kind));
    }
    const ML::FilterInfo info = InterfaceRef<ML::IFilterModule>(modules[0])->GetFilterInfo();
    EXPECT_EQ(info.mPath, pair.mLibrary.string());
    EXPECT_EQ(info.mTitle, "GPU.Pair One");
    EXPECT_EQ(info.mCategory, "");
    EXPECT_EQ(info.mTypeName, "GPU Filter");
    EXPECT_EQ(info.mVersion, "-3") << "signed";

    // The end of the run shuts each filter down at the index it serves.
    modules.clear();
    Restart();
    calls = pair.Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2].state, uint32_t(kGPUFilter_Shutdown));
    EXPECT_EQ(calls[3].state, uint32_t(kGPUFilter_Shutdown));
    EXPECT_EQ(calls[2].index + calls[3].index, 1);
    EXPECT_EQ(ML::SDKString::GetLiveCount(), mLiveStrings) << "each match name released";

    // A later run makes both from the cache without starting either, and starts one only when it is asked for.
    const ML::PluginScanReport warm = Scan();
    EXPECT_EQ(warm.mModulesRestored, 2u);
    EXPECT_EQ(warm.mLibrariesLoaded, 0u);
    EXPECT_EQ(pair.Calls().size(), 4u);
    modules = Modules(ML::kFilterType_GPU);
    ASSERT_EQ(modules.size(), 2u);
    for (size_t i = 0; i < modules.size(); ++i)
    {
        EXPECT_EQ(MatchNameOf(GPU(modules[i])->GetGPUFilterInfo()), names[i]);
        EXPECT_EQ(GPU(modules[i])->GetGPUFilterInfo()->interfaceVersion, uint32_t(kGPUFilterInfoInterfaceVersion));
    }
    const GPUFilterRec* second = GPU(modules[1])->GetGPUFilter();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->filterData[0], 0xF17E0001u) << "started at its cached index";
    EXPECT_NE(GPU(modules[1])->GetGPUFilter(), nullptr);
    calls = pair.Calls();
    ASSERT_EQ(calls.size(), 5u) << "one start for two requests";
    EXPECT_EQ(calls[4].index, 1);

    // Only the started filter is shut down.
    modules.clear();
    EndRun();
    EXPECT_EQ(pair.States(), (std::vector<uint32_t>{1, 1, 0, 0, 1, 0}));
    EXPECT_EQ(ML::SDKString::GetLiveCount(), mLiveStrings);
}

TEST_F(GPUModules, AFilterThatCrashesAtStartIsReportedAndNotKept)
{
    std::vector<ML::CrashedPluginRecord> records;
    std::vector<zumcore::utility::exceptions::GuardedFaultReport> faults;
    const VantrelTest::PluginReports reports(
        [](const MF::ErrorReportEntry&) {},
        [&](const ML::CrashedPluginRecord& inRecord) { records.push_back(inRecord); });
    const auto previousFaultSink = zumcore::utility::exceptions::SetGuardedFaultSink(
        [&](const zumcore::utility::exceptions::GuardedFaultReport& inReport) { faults.push_back(inReport); });
    const auto previousDialogSink =
        ML::SetCrashDialogSink([this](const ML::PluginCrashDialog& inDialog) { mDialogs.push_back(inDialog); });
    const GPUFile& crashes = AddFile("Crashes", kCrashesLibrary, Lists({GPUList("GPU.Crashes")}));
    const GPUFile& pair = AddFile("Pair", kPairLibrary, Lists({GPUList("GPU.Pair One"), GPUList("GPU.Pair Two")}));

    const ML::PluginScanReport cold = Scan();
    EXPECT_EQ(cold.mModulesAdded, 2u) << "the scan goes on past the crash";
    ASSERT_EQ(mDialogs.size(), 1u);
    EXPECT_EQ(mDialogs[0].mKind, "GPUVideoFitler::LoadFilter");
    EXPECT_EQ(mDialogs[0].mTitle, Widen(crashes.mLibrary.string()));
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].mSignal, SIGSEGV);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].mHasModule);
    EXPECT_EQ(records[0].mMatchName.View(), "GPU.Crashes");
    // The crashed filter counts as started, so its module, let go at once, still asks it to shut down.
    EXPECT_EQ(crashes.States(), (std::vector<uint32_t>{1, 0}));
    const std::vector<ModuleRef> modules = Modules(ML::kFilterType_GPU);
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(InterfaceRef<ML::IFilterModule>(modules[0])->GetMatchName().View(), "GPU.Pair One");
    EXPECT_EQ(pair.Calls().size(), 2u);

    // The cache remembers that the file gave nothing, so a later run does not crash again.
    Restart();
    EXPECT_EQ(Scan().mModulesRestored, 2u);
    EXPECT_EQ(crashes.Calls().size(), 2u);
    EXPECT_EQ(mDialogs.size(), 1u);
    ML::SetCrashDialogSink(previousDialogSink);
    zumcore::utility::exceptions::SetGuardedFaultSink(previousFaultSink);
}

TEST_F(GPUModules, AnEffectsGPUFilterWhoseStartFailsIsNeverStartedAgainButStillShutDown)
{
    const GPUFile& fails = AddFile("Fails", kFailsLibrary, Lists({EffectList("FX.GPU Fails")}));
    // An effect whose file lacks the GPU entry is no GPU filter.
    std::filesystem::copy_file(kNoEntryLibrary, mPlugins / "NoEntry.so");
    std::ofstream(mPlugins / "NoEntry.tarl.json") << Lists({EffectList("FX.Not GPU")});

    Scan();
    // The plain factory's start fails and its module goes at once; the effect factory's module waits for its
    // first use, which the cache's write is, and fails alike.
    EXPECT_EQ(fails.States(), (std::vector<uint32_t>{1, 0, 1}));
    EXPECT_TRUE(Modules(ML::kFilterType_GPU).empty());
    std::vector<ModuleRef> modules = Modules(ML::kFilterType_EffectGPU);
    ASSERT_EQ(modules.size(), 1u);
    EXPECT_EQ(InterfaceRef<ML::IFilterModule>(modules[0])->GetMatchName().View(), "FX.GPU Fails");
    EXPECT_EQ(modules[0]->GetFilterType(), ML::kFilterType_GPU) << "both GPU kinds render alike";
    EXPECT_EQ(MatchNameOf(GPU(modules[0])->GetGPUFilterInfo()), "FX.GPU Fails");
    EXPECT_EQ(GPU(modules[0])->GetGPUFilter(), nullptr);
    EXPECT_EQ(GPU(modules[0])->GetGPUFilter(), nullptr);
    bool cacheable = false;
    zumcore::utility::RegistryKey key;
    EXPECT_EQ(InterfaceRef<ML::IPluginModule>(modules[0])->WriteCache(key, cacheable), kGeneralFailure);
    EXPECT_FALSE(cacheable);
    EXPECT_EQ(fails.Calls().size(), 3u) << "the stored failure answers every later request";

    modules.clear();
    EndRun();
    EXPECT_EQ(fails.States(), (std::vector<uint32_t>{1, 0, 1, 0})) << "a failed start is still shut down";
    EXPECT_EQ(ML::SDKString::GetLiveCount(), mLiveStrings);
}

TEST_F(GPUModules, DiscoveryTellsTheLoaderWhetherToAskForTheNextIndex)
{
    AddFile("Pair", kPairLibrary, Lists({GPUList("GPU.Pair One"), GPUList("GPU.Pair Two")}));
    AddFile("Rewrite", kRewriteLibrary, Lists({GPUList("GPU.Rewrite"), GPUList("GPU.Rewrite Second")}));
    struct Case
    {
        const char* mFile;
        int32_t mIndex;
        uint32_t mStatus;
        const char* mMatchName; ///< empty when no module is made
    };
    const Case cases[] = {
        {"Pair", 0, ML::kPluginLoadStatus_Next, "GPU.Pair One"}, // raises the index: there is another
        {"Pair", 1, ML::kPluginLoadStatus_Done, "GPU.Pair Two"}, // leaves it: the last
        {"Pair", 2, ML::kPluginLoadStatus_Skip, ""},             // no such filter
        {"Rewrite", 1, ML::kPluginLoadStatus_Next, "GPU.Rewrite Second"},
        {"Rewrite", 5, ML::kPluginLoadStatus_Next, "GPU.Rewrite"},  // past the lists: named by the file
        {"Rewrite", -1, ML::kPluginLoadStatus_Next, "GPU.Rewrite"}, // a negative index has no list either
    };
    const auto factory = ML::AcquireGPUVideoFilterFactory();
    for (const Case& test : cases)
    {
        const GPUFile& file = mFiles.at(test.mFile);
        const InterfaceRef<ML::PluginImpl> plugin = ML::PluginImpl::Create(file.mLibrary);
        ASSERT_GE(plugin->LoadTaRLs(), 0);
        const size_t before = file.Calls().size();
        uint32_t status = 99;
        InterfaceRef<ML::IPluginModule> module =
            factory->LoadPlugins(InterfaceRef<ML::IPlugin>(plugin), plugin->GetTaRLs(), test.mIndex, status);
        const std::string where = std::string(test.mFile) + " at " + std::to_string(test.mIndex);
        EXPECT_EQ(status, test.mStatus) << where;
        ASSERT_GE(file.Calls().size(), before + 1) << where;
        EXPECT_EQ(file.Calls()[before].state, uint32_t(kGPUFilter_Startup)) << where;
        EXPECT_EQ(file.Calls()[before].index, test.mIndex) << where;
        if (*test.mMatchName == 0)
        {
            EXPECT_FALSE(module) << where;
            ASSERT_EQ(file.Calls().size(), before + 2) << where << ": a failed start is shut down too";
            EXPECT_EQ(file.Calls().back().state, uint32_t(kGPUFilter_Shutdown)) << where;
            continue;
        }
        ASSERT_TRUE(module) << where;
        EXPECT_EQ(InterfaceRef<ML::IFilterModule>(module)->GetMatchName().View(), test.mMatchName) << where;
        EXPECT_EQ(MatchNameOf(InterfaceRef<ML::IGPUVideoFilterModule>(module)->GetGPUFilterInfo()), test.mMatchName)
            << where;
        // The module serves the index it was offered, whatever the filter made of it.
        EXPECT_EQ(module->GetModuleID(), "GPUVideoFilter." + std::to_string(uint32_t(test.mIndex))) << where;
        module.Reset();
        ASSERT_EQ(file.Calls().size(), before + 2) << where;
        EXPECT_EQ(file.Calls().back().state, uint32_t(kGPUFilter_Shutdown)) << where;
        EXPECT_EQ(file.Calls().back().index, test.mIndex) << where;
    }
    EXPECT_EQ(ML::SDKString::GetLiveCount(), mLiveStrings);
}

TEST_F(GPUModules, CacheKeysAndKnownPluginRecordsRoundTripTheIndexAndMatchName)
{
    const GPUFile& rewrite = AddFile("Rewrite", kRewriteLibrary, Lists({GPUList("GPU.Rewrite")}));
    const std::u16string wide = Widen(rewrite.mLibrary.string());
    const zumcore::utility::WideString path(wide.begin(), wide.end());
    const auto factory = ML::AcquireFXGPUVideoFilterFactory();
    const auto makeModule = [&] { return factory->CreateModule({}, {}, ML::kPluginCreation_Loader); };
    const auto infoName = [](const InterfaceRef<ML::IPluginModule>& inModule) {
        return MatchNameOf(InterfaceRef<ML::IGPUVideoFilterModule>(inModule)->GetGPUFilterInfo());
    };

    // A module without a match name writes no record, yet says it tried.
    {
        const InterfaceRef<ML::IPluginModule> bare = makeModule();
        EXPECT_EQ(bare->GetModuleID(), "GPUVideoFilter.0");
        bool written = false;
        EXPECT_EQ(InterfaceRef<ML::IPluginJSONSerializeable>(bare)->WriteJSON(path, factory->kIID, {}, written),
                  kGeneralFailure);
        EXPECT_TRUE(written);
        EXPECT_FALSE(ML::PluginSupport::FindFXVideoModule(path));
        // Without a plug-in or a property list there is no version to describe.
        EXPECT_THROW(InterfaceRef<ML::IFilterModule>(bare)->GetFilterInfo(), zumcore::config::NullPtrException);
    }

    // Each missing key fails the read with the key's own result; the values read before it stay read.
    const zumcore::utility::RegistryKey::Values complete{{"GPUVideoFilter.Index", uint32_t(7)},
                                                         {"GPUVideoFilter.InterfaceVersion", uint32_t(3)},
                                                         {"GPUVideoFilter.MatchName", std::string("GPU.Cached")}};
    for (const auto& [missing, value] : complete)
    {
        zumcore::utility::RegistryKey::Values values = complete;
        values.erase(missing);
        zumcore::utility::RegistryKey key(values);
        const InterfaceRef<ML::IPluginModule> module = makeModule();
        EXPECT_EQ(module->ReadCache(key), zumcore::utility::kResult_RegistryValueNotFound) << missing;
        EXPECT_EQ(infoName(module), "") << missing;
    }
    zumcore::utility::RegistryKey wrongType({{"GPUVideoFilter.Index", std::string("7")}});
    EXPECT_EQ(makeModule()->ReadCache(wrongType), zumcore::utility::kResult_RegistryValueTypeMismatch);

    // A complete key restores the index and names; reading it twice keeps one name.
    const InterfaceRef<ML::IPluginModule> cached = makeModule();
    zumcore::utility::RegistryKey key(complete);
    ASSERT_EQ(cached->ReadCache(key), 0);
    ASSERT_EQ(cached->ReadCache(key), 0);
    EXPECT_EQ(ML::SDKString::GetLiveCount(), mLiveStrings + 1);
    EXPECT_EQ(cached->GetModuleID(), "GPUVideoFilter.7");
    EXPECT_EQ(infoName(cached), "GPU.Cached");
    EXPECT_EQ(InterfaceRef<ML::IGPUVideoFilterModule>(cached)->GetGPUFilterInfo()->interfaceVersion, 3u);

    // Its known-plug-ins record carries the name; reading it back names another module, an index outside the
    // record names nothing.
    bool written = false;
    ASSERT_EQ(InterfaceRef<ML::IPluginJSONSerializeable>(cached)->WriteJSON(path, factory->kIID, {}, written), 0);
    EXPECT_TRUE(written);
    const std::optional<ML::PluginSupport::FXVideoModule> known = ML::PluginSupport::FindFXVideoModule(path);
    ASSERT_TRUE(known);
    ASSERT_EQ(known->mFilters.size(), 1u);
    EXPECT_EQ(known->mFilters[0].mModuleID, "GPUVideoFilter.7");
    EXPECT_EQ(known->mFilters[0].mMatchName, "GPU.Cached");
    EXPECT_EQ(known->mFilters[0].mID, factory->kIID);
    for (const int32_t index : {1, -1})
    {
        const InterfaceRef<ML::IPluginModule> other = makeModule();
        EXPECT_EQ(InterfaceRef<ML::IPluginJSONSerializeable>(other)->ReadJSON(path, index), 0) << index;
        EXPECT_EQ(infoName(other), "") << index;
    }
    const InterfaceRef<ML::IPluginModule> other = makeModule();
    EXPECT_EQ(InterfaceRef<ML::IPluginJSONSerializeable>(other)->ReadJSON(path, 0), 0);
    EXPECT_EQ(infoName(other), "GPU.Cached");
    EXPECT_EQ(rewrite.Calls().size(), 0u) << "none of this starts a filter";
}

} // namespace
