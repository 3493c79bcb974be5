/*
 * Runs effect modules and the factories above them against small plug-in libraries. A test copies
 * a library and a JSON file of property lists into the fixture's folder, makes modules from the
 * lists, and checks the result through command counters inside the library, the loading log and
 * the collected reports. The fixtures build on each other: FXModule makes modules directly,
 * FXFactory offers lists to the effect factory, and CentralFactory puts the central factory in
 * front of that one. Making a module loads nothing; set-up loads and starts the plug-in, and
 * set-down or the last release stops it.
 */
#include "ModuleFixture.h"

#include "API/Inc/Filter/VideoFilterFactory.h"
#include "Platform/AppSupport/Application.h"
#include "Platform/Core/AppStateManager.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/Core/CommonDirs.h"
#include "Platform/Core/DebugDatabase.h"
#include "Platform/Core/Trace.h"
#include "Platform/PluginLoader/EffectTypeRegistry.h"
#include "Platform/PluginLoader/KnownPlugins.h"
#include "Platform/PluginSupport/EffectAvailability.h"
#include "Platform/Project/VideoFilter.h"
#include "Src/FXSupport/FXVideoFilterArbitraryData.h"
#include "Src/Legacy/FilterFactory.h"
#include "Src/Module/FXPluginVideoFilterModule.h"
#include "Src/Module/FXVideoFilterFactory.h"
#include "Src/Module/VideoFilterFactory.h"

#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace ModuleTest {
namespace {

using ML::FXPluginVideoFilterModule;
using zumcore::utility::ImmutableString;
using zumcore::utility::WideString;

// The paths are macros supplied by the build, so a new test library needs its macro there too.
const std::filesystem::path kSetUpGood = VANTREL_TEST_PLUGIN_SETUPGOOD;
const std::filesystem::path kSetUpRefusedBit20 = VANTREL_TEST_PLUGIN_SETUPREFUSEDBIT20;
const std::filesystem::path kSetUpRefusedBit30 = VANTREL_TEST_PLUGIN_SETUPREFUSEDBIT30;
const std::filesystem::path kSetUpFails = VANTREL_TEST_PLUGIN_SETUPFAILS;
const std::filesystem::path kParamsSetUpFails = VANTREL_TEST_PLUGIN_PARAMSSETUPFAILS;
const std::filesystem::path kSetUpCrashes = VANTREL_TEST_PLUGIN_SETUPCRASHES;
const std::filesystem::path kSetUpArbitrary = VANTREL_TEST_PLUGIN_SETUPARBITRARY;

/// One property list of a test file.
struct ListSpec
{
    // Tests fill this structure by position, as in ListSpec{"FX.Test First", "First", 1}, so the
    // order of the fields must not change.
    std::string mMatchName = kMatchName;
    std::string mTitle = "Test Effect";
    int32_t mVersion = 1;
    // 13 is accepted by set-up; the tests that want a refusal use 12.
    uint32_t mAPIVersion = 13;
    std::string mKind = "eFKT";
    std::string mEntryPoint = "EffectMain";
};

// Holds the modules a test makes and lets the rest of the program find them by index. The fixture
// owns a share of what MakeModule returns, so a test that wants to see the last release has to
// call Forget first.
class FXModule : public ModuleFixture
{
protected:
    void SetUp() override
    {
        ModuleFixture::SetUp();
        // The finder captures this fixture, so it must be taken out again in TearDown; the one it
        // replaces is kept for that.
        mPreviousFinder = ML::InstallFXModuleFinder([this](int32_t inIndex) -> ML::FXEffectModuleRef {
            for (const auto& module : mModules)
                if (module->GetModuleIndex() == inIndex)
                    return ML::FXEffectModuleRef(module);
            return {};
        });
    }

    void TearDown() override
    {
        // Modules go first: the last release can still send a set-down to the plug-in, and that
        // should happen while the base fixture is still in place.
        mModules.clear();
        ML::InstallFXModuleFinder(std::move(mPreviousFinder));
        // Fast exit is a global switch; turning it off here also covers a test that stopped early
        // at a failed ASSERT.
        zumcore::appstatemanager::SetFastExitEnabled(false);
        ModuleFixture::TearDown();
    }

    /// Copies the library in as name.so with the property lists given.
    std::filesystem::path AddFile(const std::string& inName, const std::filesystem::path& inLibrary,
                                  const std::vector<ListSpec>& inLists = {ListSpec()})
    {
        std::filesystem::path library = mRoot / "plugins" / (inName + ".so");
        std::filesystem::copy_file(inLibrary, library, std::filesystem::copy_options::overwrite_existing);
        // The list file shares the library's stem: good.so is paired with good.tarl.json.
        std::ofstream sidecar(mRoot / "plugins" / (inName + ".tarl.json"));
        sidecar << "[";
        // The values are pasted into the JSON without escaping, so a name or title must not
        // contain a quote or a backslash. Two lists come out as [{...}, {...}], and an empty
        // vector as [].
        for (size_t i = 0; i < inLists.size(); ++i)
            sidecar << (i ? ", " : "") << R"({"matchName": ")" << inLists[i].mMatchName << R"(", "title": ")"
                    << inLists[i].mTitle << R"(", "category": "Tests", "kind": ")" << inLists[i].mKind
                    << R"(", "entryPoint": ")" << inLists[i].mEntryPoint << R"(",)"
                    << R"( "version": )" << inLists[i].mVersion << R"(, "apiVersion": )" << inLists[i].mAPIVersion
                    << R"(, "flags": 0})";
        sidecar << "]";
        return library;
    }

    /// A module for list inIndex of the file, as the factory makes one; the test keeps it findable by index.
    std::shared_ptr<FXPluginVideoFilterModule> MakeModule(const std::filesystem::path& inLibrary, uint32_t inIndex = 0)
    {
        auto plugin = ML::PluginImpl::Create(inLibrary);
        const auto lists = plugin->GetTaRLs();
        // ASSERT_LT cannot be used in a function that returns a value, so the test goes on after a
        // bad index and the call below passes a null list instead of reading past the end.
        EXPECT_LT(inIndex, lists.size());
        auto module = FXPluginVideoFilterModule::Create();
        const uint32_t kind = ML::kPluginCreation_Loader;
        module->Init(InterfaceRef<ML::IPlugin>(plugin), inIndex < lists.size() ? lists[inIndex] : nullptr, inIndex,
                     &kind);
        mModules.push_back(module);
        return module;
    }

    /// Lets go of the test's own share of the module.
    void Forget(const std::shared_ptr<FXPluginVideoFilterModule>& inModule) { std::erase(mModules, inModule); }

    // Asks the loaded library how often it has received a command. RTLD_NOLOAD finds a library
    // that is already in memory and never loads one, so -1 means not loaded, or no counter
    // exported. The counts live in the library and start afresh if it is unloaded and loaded
    // again.
    static int32_t CommandCount(const std::filesystem::path& inLibrary, int32_t inCommand)
    {
        void* handle = ::dlopen(inLibrary.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle)
            return -1;
        auto count = reinterpret_cast<int32_t (*)(int32_t)>(::dlsym(handle, "TestCommandCount"));
        // The counter has to be called before dlclose, which gives back the reference that dlopen
        // took and may unmap the function.
        const int32_t result = count ? count(inCommand) : -1;
        ::dlclose(handle);
        return result;
    }

    std::string ReadLog() const
    {
        // Binary mode keeps the carriage returns that the tests compare; if there is no log file,
        // the result is an empty string.
        std::ifstream file(mRoot / "state" / ML::kPluginLoadingLogName, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::vector<std::shared_ptr<FXPluginVideoFilterModule>> mModules;

private:
    ML::FXModuleFinder mPreviousFinder;
};

TEST_F(FXModule, SetUpStartsThePluginOnceAndKeepsWhatItDeclared)
{
    const auto library = AddFile("good", kSetUpGood);
    auto module = MakeModule(library);
    auto second = MakeModule(library);
    EXPECT_GE(module->GetModuleIndex(), ML::FXVideoFilterModule::kFirstModuleIndex);
    // Two modules of the same list still get indexes of their own, handed out in order.
    EXPECT_EQ(second->GetModuleIndex(), module->GetModuleIndex() + 1);
    EXPECT_FALSE(IsLoaded(library)) << "making a module loads nothing";

    ASSERT_TRUE(module->SetupFilter());
    EXPECT_TRUE(module->IsSetUp());
    EXPECT_EQ(CommandCount(library, KX_Cmd_GLOBAL_SETUP), 1);
    EXPECT_EQ(CommandCount(library, KX_Cmd_PARAMS_SETUP), 1);
    EXPECT_EQ(module->GetOutFlags(), 0x00280000u);
    EXPECT_TRUE(module->IsObsolete());
    EXPECT_TRUE(module->UsesParamGroupStartCollapsedFlag());
    EXPECT_TRUE(module->PreservesFullyOpaquePixels());
    EXPECT_FALSE(module->DoNotCloneSequenceDataForRender());
    EXPECT_TRUE(module->SupportsGetFlattenedSequenceData());
    EXPECT_NE(module->GetGlobalDataHandle(), nullptr);
    // The input layer sits at index -1 and is not counted, so a count of 0 goes with an existing
    // entry at -1. Other tests use that entry as the sign that the parameter list exists at all.
    EXPECT_EQ(module->GetParameterList().GetNumParams(), 0) << "the input layer alone";
    EXPECT_NE(module->GetParameterList().GetParameter(-1), nullptr);
    EXPECT_FALSE(module->GetInDataSamplingFlag());

    EXPECT_TRUE(module->SetupFilter());
    EXPECT_EQ(CommandCount(library, KX_Cmd_GLOBAL_SETUP), 1) << "a set-up module is not started again";
    // For a library already loaded, dlopen returns the same handle again, so equal handles mean
    // the same library; the dlclose below undoes the extra reference.
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(module->GetNativeModule(), handle);
    ::dlclose(handle);
    EXPECT_TRUE(mReports.mErrors.empty());
    EXPECT_EQ(ReadLog(), "");
}

TEST_F(FXModule, AnArbitraryDataParameterAddedInSetUpServesItsModule)
{
    const auto library = AddFile("arbitrary", kSetUpArbitrary);
    auto module = MakeModule(library);
    ASSERT_TRUE(module->SetupFilter());
    // One counted parameter sits at index 0, next to the uncounted input layer at -1.
    ASSERT_EQ(module->GetParameterList().GetNumParams(), 1);
    const auto parameter = module->GetParameterList().GetParameter(0);
    ASSERT_NE(parameter, nullptr);
    const auto& arbData = parameter->GetArbData();
    ASSERT_TRUE(arbData) << "the module made the parameter's arbitrary-data object";
    // A non-null object is not enough: it must also answer the private interface.
    EXPECT_TRUE(zumcore::classref::QueryInterfacePointer<ML::IFXVideoFilterArbitraryDataPrivate>(arbData));
    EXPECT_TRUE(mReports.mErrors.empty());
}

TEST_F(FXModule, TheLastReleaseStopsThePluginWithItsGlobalData)
{
    const auto library = AddFile("good", kSetUpGood);
    auto module = MakeModule(library);
    ASSERT_TRUE(module->SetupFilter());
    // Taken before the release, because the module cannot be asked once it is gone.
    const KX_Handle globalData = module->GetGlobalDataHandle();

    // Keeps the library mapped after the module has gone, to read what the plug-in saw.
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    // Two owners remain here, the fixture and the local pointer. Dropping the fixture's share must
    // not stop the plug-in yet, which the count of 0 shows; the reset below is then the last
    // release.
    Forget(module);
    EXPECT_EQ(CommandCount(library, KX_Cmd_GLOBAL_SETDOWN), 0);
    module.reset();
    EXPECT_EQ(CommandCount(library, KX_Cmd_GLOBAL_SETDOWN), 1);
    auto setdownData = reinterpret_cast<KX_Handle (*)()>(::dlsym(handle, "TestSetdownGlobalData"));
    ASSERT_NE(setdownData, nullptr);
    EXPECT_EQ(setdownData(), globalData);
    ::dlclose(handle);
    EXPECT_TRUE(mReports.mExceptions.empty());
}

TEST_F(FXModule, ExplicitSetdownForgetsTheGlobalDataAndAllowsANewStart)
{
    const auto library = AddFile("good", kSetUpGood);
    auto module = MakeModule(library);
    ASSERT_TRUE(module->SetupFilter());
    EXPECT_EQ(module->GlobalSetdown(), KX_Err_NONE);
    EXPECT_FALSE(module->IsSetUp());
    EXPECT_EQ(module->GetGlobalDataHandle(), nullptr);
    EXPECT_EQ(module->GetParameterList().GetParameter(-1), nullptr) << "the parameters go with the global data";
    // A repeated set-down succeeds but sends nothing, so callers need not check IsSetUp first.
    EXPECT_EQ(module->GlobalSetdown(), KX_Err_NONE);
    EXPECT_EQ(CommandCount(library, KX_Cmd_GLOBAL_SETDOWN), 1) << "nothing to stop a second time";

    ASSERT_TRUE(module->SetupFilter());
    // The count goes to 2, not back to 1, because the library stayed loaded between set-down and
    // the new start.
    EXPECT_EQ(CommandCount(library, KX_Cmd_GLOBAL_SETUP), 2);
}

TEST_F(FXModule, RefusedSetUpsAreLoggedAndSendNoSetdown)
{
    struct Case
    {
        const char* mName;
        std::filesystem::path mLibrary;
        uint32_t mAPIVersion;
        int32_t mTaRLVersion;
        KX_Err mExpected;
        // 0 marks a refusal decided from the property list, before the library is loaded; 1 means
        // that the plug-in received the command and its answer was refused or was an error.
        int32_t mSetupsSent;
    };
    const Case cases[] = {
        {"old", kSetUpGood, 12, 1, KX_Err_API_VERSION_REFUSED, 0},
        {"negative", kSetUpGood, 13, -1, KX_Err_API_VERSION_REFUSED, 0},
        {"bit20", kSetUpRefusedBit20, 13, 1, KX_Err_OUT_FLAGS_REFUSED, 1},
        {"bit30", kSetUpRefusedBit30, 13, 1, KX_Err_OUT_FLAGS_REFUSED, 1},
        {"fails", kSetUpFails, 13, 1, KX_Err(7), 1},
    };
    // The cases share one log file, so the expected text grows line by line in their order. It is
    // compared after the modules are gone, which also shows that releasing a refused module logs
    // nothing.
    std::string expectedLog;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ListSpec list;
        list.mAPIVersion = c.mAPIVersion;
        list.mVersion = c.mTaRLVersion;
        const auto library = AddFile(c.mName, c.mLibrary, {list});
        auto module = MakeModule(library);
        EXPECT_FALSE(module->SetupFilter());
        EXPECT_FALSE(module->IsSetUp());
        EXPECT_EQ(module->GetOutFlags(), 0u) << "refused flags are not stored";
        EXPECT_EQ(module->GetParameterList().GetParameter(-1), nullptr);
        if (c.mSetupsSent == 0)
            EXPECT_FALSE(IsLoaded(library)) << "a refused version is not even loaded";
        else
            EXPECT_EQ(CommandCount(library, KX_Cmd_GLOBAL_SETUP), 1);
        // The count is -1 if the library is not loaded and 0 if it is loaded but got no set-down;
        // both are right.
        EXPECT_LE(CommandCount(library, KX_Cmd_GLOBAL_SETDOWN), 0);
        expectedLog += "KX_Cmd_GLOBAL_SETUP returned error " + std::to_string(c.mExpected) + ".\r\n";
        Forget(module);
    }
    EXPECT_EQ(ReadLog(), expectedLog);
}

TEST_F(FXModule, AFailedParameterSetUpStopsThePluginWithoutALogLine)
{
    const auto library = AddFile("params", kParamsSetUpFails);
    auto module = MakeModule(library);
    EXPECT_FALSE(module->SetupFilter());
    EXPECT_FALSE(module->IsSetUp());
    // Here the global set-up had succeeded and just the parameters failed, so the plug-in must be
    // stopped, unlike after a refused global set-up.
    EXPECT_EQ(CommandCount(library, KX_Cmd_GLOBAL_SETDOWN), 1);
    EXPECT_EQ(module->GetParameterList().GetParameter(-1), nullptr);
    EXPECT_EQ(ReadLog(), "");

    // Also at fast exit, the half-made list goes; and the next set-up tries again.
    zumcore::appstatemanager::SetFastExitEnabled(true);
    EXPECT_FALSE(module->SetupFilter());
    // The failed try left the module not set up, so the second one sends the command again.
    EXPECT_EQ(CommandCount(library, KX_Cmd_GLOBAL_SETUP), 2);
    EXPECT_EQ(module->GetParameterList().GetParameter(-1), nullptr);
}

TEST_F(FXModule, APluginThatCrashesInSetUpIsReportedAndOthersStillStart)
{
    const auto crashing = AddFile("crash", kSetUpCrashes);
    const auto good = AddFile("good", kSetUpGood, {ListSpec{"FX.Test Other", "Other"}});
    auto crashed = MakeModule(crashing);
    auto other = MakeModule(good);

    EXPECT_FALSE(crashed->SetupFilter());
    // The crash becomes an ordinary error code in the log, 512, so the caller sees a failed set-up
    // rather than an exception.
    EXPECT_EQ(ReadLog(), "KX_Cmd_GLOBAL_SETUP returned error 512.\r\n");
    {
        // Reports are shared data behind a mutex. The inner block releases it before the next
        // set-up, which might itself report something.
        std::lock_guard lock(mReports.mMutex);
        ASSERT_EQ(mReports.mCrashRecords.size(), 1u);
        EXPECT_EQ(mReports.mDialogs.size(), 1u);
    }
    EXPECT_TRUE(other->SetupFilter());
}

TEST_F(FXModule, FastExitStopsScannedModulesAtTerminate)
{
    const auto library = AddFile("good", kSetUpGood);
    auto module = MakeModule(library);
    ASSERT_TRUE(module->SetupFilter());

    module->Terminate();
    EXPECT_TRUE(module->IsSetUp()) << "without fast exit only the parameters go";
    EXPECT_EQ(module->GetParameterList().GetParameter(-1), nullptr);

    zumcore::appstatemanager::SetFastExitEnabled(true);
    // Same call, now with fast exit on: this one stops the plug-in too. The count of 1 below
    // covers both calls.
    module->Terminate();
    EXPECT_FALSE(module->IsSetUp());
    EXPECT_EQ(CommandCount(library, KX_Cmd_GLOBAL_SETDOWN), 1);
}

TEST_F(FXModule, TheEmbossEffectSamplesInHighQuality)
{
    // The library is the same one for which the first test expects the sampling flag to be off;
    // just the list's names differ, so they must decide.
    const auto library = AddFile("emboss", kSetUpGood, {ListSpec{"FX.ORVN Emboss", "Emboss"}});
    auto module = MakeModule(library);
    ASSERT_TRUE(module->SetupFilter());
    EXPECT_TRUE(module->GetInDataSamplingFlag());
}

TEST_F(FXModule, CacheKeysRestoreTheModuleWithoutLoadingTheLibrary)
{
    const auto library = AddFile("good", kSetUpGood, {ListSpec(), ListSpec{"FX.Test Second", "Second"}});
    auto module = MakeModule(library, 1);
    ASSERT_TRUE(module->SetupFilter());
    module->SetTransitionParams(3, 4, 5);
    module->SetIsSourceSettingsEffect(true);
    // The number at the end is the index of the property list in its file, here the second list.
    EXPECT_EQ(module->GetModuleID(), "Morvell Video Filter.1");

    zumcore::utility::RegistryKey key;
    // Starts as false, so that true can only come from WriteCache.
    bool cacheable = false;
    EXPECT_EQ(module->WriteCache(key, cacheable), 0);
    EXPECT_TRUE(cacheable);
    using Values = zumcore::utility::RegistryKey::Values;
    const Values expected{{"FXVideoFilterModule.Index", 1u}, {"FXVFFlags", 0x00280000u},   {"FXVFFlags2", 0x00800108u},
                          {"TransitionInputParam", 3u},      {"TransitionStartParam", 4u}, {"TransitionEndParam", 5u},
                          {"IsSourceSettingsEffect", true}};
    EXPECT_EQ(key.GetValues(), expected);

    // A later start: a copy of the file that nothing has loaded, restored from the key.
    const auto copy = AddFile("copy", kSetUpGood, {ListSpec(), ListSpec{"FX.Test Second", "Second"}});
    // Made for list 0 although the key was written for list 1: the read takes the flags and
    // parameters from the key but puts its own index into it.
    auto restored = MakeModule(copy, 0);
    EXPECT_EQ(restored->ReadCache(key), 0);
    EXPECT_FALSE(IsLoaded(copy));
    EXPECT_EQ(restored->GetOutFlags(), 0x00280000u);
    EXPECT_EQ(restored->GetOutFlags2(), 0x00800108u);
    EXPECT_EQ(restored->GetTransitionInputParam(), 3u);
    EXPECT_EQ(restored->GetTransitionEndParam(), 5u);
    EXPECT_TRUE(restored->IsSourceSettingsEffect());
    uint32_t index = 99;
    EXPECT_EQ(key.GetUInt32Value("FXVideoFilterModule.Index", index), 0);
    EXPECT_EQ(index, 0u) << "the key takes the restoring module's index";

    // A key that lacks a value stops the read there.
    zumcore::utility::RegistryKey partial(Values{{"FXVFFlags", 1u}});
    // FXVFFlags is present and is taken over; FXVFFlags2 is missing and ends the read. What was
    // read before stays, so after a failure the module holds a mix: flags 1 from this key, the
    // second flags word from the earlier one.
    EXPECT_EQ(restored->ReadCache(partial), zumcore::utility::kResult_RegistryValueNotFound);
    EXPECT_EQ(restored->GetOutFlags(), 1u);
    EXPECT_EQ(restored->GetOutFlags2(), 0x00800108u);
}

TEST_F(FXModule, TheKnownPluginsRecordRoundTripsAndACacheAnswerStopsIt)
{
    const auto library = AddFile("good", kSetUpGood);
    auto module = MakeModule(library);
    ASSERT_TRUE(module->SetupFilter());
    module->SetTransitionParams(2, 0, 6);
    const WideString path = module->GetPluginPath();
    const zumcore::utility::Guid id{0x1, 0x2, 0x3, 0, 0, 0, 0, 0, 0, 0, 4};
    bool written = false;
    EXPECT_EQ(module->WriteJSON(path, id, module->GetTaRL(), written), 0x20070000);
    EXPECT_TRUE(written);

    // The record is found by the path passed in, so a module made from another copy of the file
    // can read it.
    auto restored = MakeModule(AddFile("copy", kSetUpGood));
    // The record holds one filter, so 0 is its one valid position. An index on either side is no
    // error; the call returns 0 and leaves the module as it was.
    for (int32_t outOfRange : {-1, 1})
    {
        EXPECT_EQ(restored->ReadJSON(path, outOfRange), 0);
        EXPECT_EQ(restored->GetOutFlags(), 0u);
    }
    EXPECT_EQ(restored->ReadJSON(path, 0), 0);
    EXPECT_EQ(restored->GetOutFlags(), 0x00280000u);
    EXPECT_EQ(restored->GetTransitionInputParam(), 2u);
    EXPECT_EQ(restored->GetTransitionEndParam(), 6u);

    // A plug-in that answered the cache-on-load question is asked again at every start and hides when false.
    EXPECT_EQ(module->SetNoCacheOnLoad(false), KX_Err_NONE);
    // The module must now also stay out of both stores, the cache key and the known-plug-ins
    // record, which the checks below cover.
    EXPECT_FALSE(module->IsAvailable());
    zumcore::utility::RegistryKey key;
    bool cacheable = true;
    EXPECT_EQ(module->WriteCache(key, cacheable), 0);
    EXPECT_FALSE(cacheable);
    // New values make an unwanted write visible: the record must still hold 2 at the end, not 9.
    module->SetTransitionParams(9, 9, 9);
    EXPECT_EQ(module->WriteJSON(path, id, module->GetTaRL(), written), 0x20070000);
    EXPECT_FALSE(written);
    EXPECT_EQ(ML::PluginSupport::FindFXVideoModule(path)->mFilters.at(0).mTransitionInputParam, 2u);
}

TEST_F(FXModule, RegistrationsOfTheSuites)
{
    auto module = MakeModule(AddFile("good", kSetUpGood));
    const zummediatypes::PixelFormat bgra = zummediatypes::kPixelFormat_BGRA_4444_8u;
    // Same code as BGRA with a different second word, to catch a comparison of the code alone.
    const zummediatypes::PixelFormat other{bgra.GetCode(), bgra.GetTraits() + 1};
    // The upper bound is inclusive: KX_Xfer_NUM_MODES itself is a valid mode, and one more throws,
    // on adding as well as on asking.
    module->AddSupportedBackgroundTransferMode(ML::KX_Xfer_NUM_MODES, bgra);
    EXPECT_TRUE(module->BackgroundTransferModeIsSupported(ML::KX_Xfer_NUM_MODES, bgra));
    EXPECT_FALSE(module->BackgroundTransferModeIsSupported(ML::KX_Xfer_NUM_MODES, other)) << "both halves count";
    EXPECT_FALSE(module->BackgroundTransferModeIsSupported(0, bgra));
    EXPECT_THROW(module->AddSupportedBackgroundTransferMode(ML::KX_Xfer_NUM_MODES + 1, bgra),
                 zumcore::config::InputContractException);
    EXPECT_THROW(module->BackgroundTransferModeIsSupported(ML::KX_Xfer_NUM_MODES + 1, bgra),
                 zumcore::config::InputContractException);

    std::array<uint8_t, ML::kCustomUIInfoSize> info{};
    EXPECT_FALSE(module->SupportsCustomUIDirectManipulation());
    // With the other bytes at zero, the byte at offset 4 alone switches the answer.
    info[4] = 1;
    module->SetCustomUIInfo(info.data());
    EXPECT_TRUE(module->SupportsCustomUIDirectManipulation());
    EXPECT_THROW(module->SetCustomUIInfo(nullptr), zumcore::config::InputContractException);

    module->AddSupportedPixelFormat(other);
    std::vector<zummediatypes::PixelFormat> formats{bgra};
    module->GetPluginSupportedPixelFormats(formats);
    EXPECT_EQ(formats, (std::vector<zummediatypes::PixelFormat>{bgra, other}));
    // Both calls append without clearing or removing duplicates: bgra, other, then bgra again
    // makes 3.
    module->GetSupportedPixelFormats(formats);
    EXPECT_EQ(formats.back(), bgra) << "a filter module takes 8-bit BGRA";
    EXPECT_EQ(formats.size(), 3u);
}

TEST_F(FXModule, IdentityComesFromThePropertyListOrElseTheFile)
{
    const auto library =
        AddFile("two", kSetUpGood, {ListSpec{"FX.Test First", "First", 1}, ListSpec{"FX.Test Second", "Second", -1}});
    auto second = MakeModule(library, 1);
    EXPECT_EQ(second->GetMatchName().View(), "FX.Test Second");
    EXPECT_EQ(second->GetTitle(), WideString(u"Second"));
    EXPECT_EQ(second->GetVersion(), -1);
    const ML::FilterInfo info = second->GetFilterInfo();
    // The version is shown as an unsigned 32-bit number, so -1 reads as 2^32 - 1.
    EXPECT_EQ(info.mVersion, "4294967295");
    EXPECT_EQ(info.mTitle, "Second");
    EXPECT_EQ(info.mCategory, "Tests");
    EXPECT_EQ(info.mPath, library.string());
    EXPECT_EQ(info.mTypeName, "Morvello Filter");
    EXPECT_FALSE(info.mIsOutsideAllUserPluginsDir) << "no all-users folder is named";

    // Without a property list the plug-in file answers, and its path is the file's.
    auto plugin = ML::PluginImpl::Create(library);
    plugin->GetTaRLs();
    auto bare = FXPluginVideoFilterModule::Create();
    bare->Init(InterfaceRef<ML::IPlugin>(plugin), nullptr, 0, nullptr);
    // With two lists in the file, the first one answers.
    EXPECT_EQ(bare->GetMatchName().View(), "FX.Test First");
    EXPECT_EQ(bare->GetFilterInfo().mPath, library.string());
    EXPECT_FALSE(bare->SetupFilter()) << "a module without a property list declares no effect API";

    // The folder is a global setting, and the answer of the same module changes with it. The file
    // lies in plugins, so naming that folder gives false and naming another gives true. It is
    // cleared below for later tests.
    zumcore::filesupport::commondirs::SetAllUserPluginsDir(mRoot / "plugins");
    EXPECT_FALSE(second->GetFilterInfo().mIsOutsideAllUserPluginsDir);
    zumcore::filesupport::commondirs::SetAllUserPluginsDir(mRoot / "elsewhere");
    EXPECT_TRUE(second->GetFilterInfo().mIsOutsideAllUserPluginsDir);
    zumcore::filesupport::commondirs::SetAllUserPluginsDir({});

    EXPECT_THROW(bare->Init(nullptr, nullptr, 0, nullptr), zumcore::config::InputContractException);
}

TEST_F(FXModule, InterfacesAnswered)
{
    auto module = MakeModule(AddFile("good", kSetUpGood));
    // Starting from the base interface makes the references below ask the object itself for the
    // interface, not rely on the C++ type of the module.
    const InterfaceRef<zumcore::classref::UnknownBase> object{std::shared_ptr<zumcore::classref::UnknownBase>(module)};
    EXPECT_TRUE(InterfaceRef<ML::IPluginModule>(object));
    EXPECT_TRUE(InterfaceRef<ML::IPluginJSONSerializeable>(object));
    EXPECT_TRUE(InterfaceRef<ML::IFXVideoFilterModule>(object));
    EXPECT_TRUE(InterfaceRef<ML::FXVideoFilterModule>(object));
    EXPECT_TRUE(InterfaceRef<ML::IFXEffectModule>(object));
    EXPECT_TRUE(InterfaceRef<ML::IVideoFilterModule>(object));
    EXPECT_TRUE(InterfaceRef<ML::IFilterModule>(object));
    EXPECT_TRUE(InterfaceRef<ML::IFXPluginVideoFilterModule>(object));
    // Shows that the object can refuse: a module is not a plug-in file.
    EXPECT_FALSE(InterfaceRef<ML::IPlugin>(object));
    EXPECT_EQ(module->GetFilterType(), ML::kFilterType_Effect);
    EXPECT_EQ(module->GetMediaType(), MF::kMediaType_Video);
}

/// A video filter factory that answers a fixed list of formats and counts the questions.
class FormatFactory final : public ML::IVideoFilterFactory
{
public:
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<ML::IVideoFilterFactory>(this, inIID);
    }
    void GetSupportedPixelFormats(InterfaceRef<ML::IVideoFilterModule> inModule,
                                  std::vector<zummediatypes::PixelFormat>& ioFormats) override
    {
        EXPECT_TRUE(inModule);
        ++sQuestions;
        ioFormats.push_back(zummediatypes::kPixelFormat_BGRA_4444_8u);
    }
    void GetVideoFilterModules(uint32_t, std::vector<ModuleRef>&) override {}
    ModuleRef FindVideoFilterModule(const MatchName&) override { return {}; }
    FilterRef CreateVideoFilter(const MatchName&, uint32_t) override { return {}; }
    FilterRef CreateVideoFilter(const MatchName&) override { return {}; }
    FilterRef CreateVideoFilter(ModuleRef) override { return {}; }
    InterfaceRef<ML::IVideoFilterFactory> GetSharedFromThis() override
    {
        // The base class must be named: an unqualified call would find this same method and
        // recurse without end.
        return InterfaceRef<ML::IVideoFilterFactory>(UnknownBase::GetSharedFromThis());
    }
    ModuleRef FindVideoFilterModuleOfKind(const MatchName&, uint32_t) override { return {}; }
    // Static, because the class factory makes the instances and the test never holds one; atomic,
    // because the last part asks from several threads.
    static inline std::atomic<int> sQuestions{0};
};

TEST_F(FXModule, EffectTypesAreReadOnceAndBuiltOnAMiss)
{
    // A static initialiser runs once per process, so repeating the test does not register the
    // class a second time.
    static const bool sRegistered = [] {
        zumcore::classref::ClassFactory::RegisterClass(
            ML::kVideoFilterFactoryClassGuid, ML::kVideoFilterFactoryClassID, "FormatFactory",
            [](InterfaceRef<zumcore::classref::UnknownBase>& ioObject) {
                ioObject = InterfaceRef<zumcore::classref::UnknownBase>(
                    std::shared_ptr<zumcore::classref::UnknownBase>(zumcore::classref::MakeShared<FormatFactory>()));
            });
        return true;
    }();
    ASSERT_TRUE(sRegistered);
    FormatFactory::sQuestions = 0;

    // Cached from an earlier run: the cached list, no question to the factory.
    const ImmutableString cachedName("FX.Test Cached Types");
    ML::EffectTypeVector cached;
    // Two formats are cached, while FormatFactory would answer with one, so the size alone tells
    // which source was used.
    ML::AddPixelFormatEffects({zummediatypes::kPixelFormat_BGRA_4444_8u, {99, 0}}, cached);
    ASSERT_TRUE(ML::WriteToRegistry(cachedName, cached));
    auto module = MakeModule(AddFile("cached", kSetUpGood, {ListSpec{"FX.Test Cached Types", "Cached"}}));
    EXPECT_EQ(module->GetEffectTypes().size(), 2u);
    // With the stored entry gone, a second read could not return two types; the list must come
    // from the module itself.
    ML::RemoveFromRegistry({cachedName});
    EXPECT_EQ(module->GetEffectTypes().size(), 2u) << "read once";
    EXPECT_EQ(FormatFactory::sQuestions, 0);

    // Nothing cached: built from the factory's answer and stored.
    const ImmutableString builtName("FX.Test Built Types");
    // The registry may still hold this name from an earlier run, which would hide the miss.
    ML::RemoveFromRegistry({builtName});
    auto built = MakeModule(AddFile("built", kSetUpGood, {ListSpec{"FX.Test Built Types", "Built"}}));
    const ML::EffectTypeVector types = built->GetEffectTypes();
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0]->GetPixelFormat(), zummediatypes::kPixelFormat_BGRA_4444_8u);
    EXPECT_EQ(built->GetEffectTypes().size(), 1u);
    EXPECT_EQ(FormatFactory::sQuestions, 1);
    ML::EffectTypeVector stored;
    EXPECT_TRUE(ML::ReadFromRegistry(builtName, stored));
    EXPECT_EQ(stored.size(), 1u);

    // First calls that overlap build once and all see the whole list.
    const ImmutableString racedName("FX.Test Raced Types");
    ML::RemoveFromRegistry({racedName});
    auto raced = MakeModule(AddFile("raced", kSetUpGood, {ListSpec{"FX.Test Raced Types", "Raced"}}));
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    std::atomic<int> complete{0};
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            // The threads count and the assertion waits for the main thread. A caller that arrives
            // while the list is being built must wait for it and not see an empty one.
            if (raced->GetEffectTypes().size() == 1u)
                ++complete;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(complete, 4);
    // One question for the built module and one for the four racing threads together.
    EXPECT_EQ(FormatFactory::sQuestions, 2);
}

// Adds the factory under test, which keeps the modules it makes and answers lookups by index and
// name. Its modules are not in the mModules of the base fixture.
class FXFactory : public FXModule
{
protected:
    void SetUp() override
    {
        FXModule::SetUp();
        mFactory = ML::FXVideoFilterFactory::Create();
    }
    void TearDown() override
    {
        // The factory must stop its plug-ins before the base fixture is taken down. The two
        // settings after it are global, and tests here change them.
        mFactory.reset();
        zumcore::debug::DebugDatabase::Instance().SetEntry(ML::PluginSupport::kCreateKnownPluginsJSONSetting, "false");
        TLM::SetApplicationType(TLM::kApplicationType_Editor);
        FXModule::TearDown();
    }

    struct Offer
    {
        InterfaceRef<ML::IPluginModule> mModule;
        uint32_t mStatus;
    };

    /// Offers every list of the file in turn, as the loader does.
    std::vector<Offer> OfferFile(const std::filesystem::path& inLibrary)
    {
        auto plugin = ML::PluginImpl::Create(inLibrary);
        const auto lists = plugin->GetTaRLs();
        std::vector<Offer> offers;
        for (size_t i = 0; i < lists.size(); ++i)
        {
            // 99 is a filler that shows up if the factory leaves the status unset.
            Offer offer{nullptr, 99};
            offer.mModule = mFactory->LoadPlugins(InterfaceRef<ML::IPlugin>(plugin), lists, int32_t(i), offer.mStatus);
            offers.push_back(std::move(offer));
        }
        return offers;
    }

    std::shared_ptr<ML::FXVideoFilterFactory> mFactory;
};

TEST_F(FXFactory, EachAcceptedListOfAFileBecomesAModuleFoundByIndexAndMatchName)
{
    const auto library =
        AddFile("three", kSetUpGood,
                {ListSpec{"FX.Test One", "One"}, ListSpec{"Test Two", "Two"}, ListSpec{"FX.Test Three", "Three"}});
    const std::vector<Offer> offers = OfferFile(library);
    ASSERT_EQ(offers.size(), 3u);
    // The status tells the loader whether to go on: Next while lists remain, Done at the last one.
    EXPECT_EQ(offers[0].mStatus, ML::kPluginLoadStatus_Next);
    EXPECT_EQ(offers[1].mStatus, ML::kPluginLoadStatus_Next);
    EXPECT_EQ(offers[2].mStatus, ML::kPluginLoadStatus_Done);
    for (const Offer& offer : offers)
        ASSERT_TRUE(offer.mModule);

    auto first = InterfaceRef<ML::FXVideoFilterModule>(offers[0].mModule);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsSetUp());
    EXPECT_EQ(mFactory->FindModuleByIndex(first->GetModuleIndex()), first);
    EXPECT_EQ(ML::FindFXModuleByIndex(first->GetModuleIndex()), first) << "effect references find it too";
    EXPECT_FALSE(mFactory->FindModuleByIndex(first->GetModuleIndex() + 100));

    // The "FX." prefix is optional both ways: the first list has it and is found without it, the
    // second lacks it and is found with it.
    for (const char* name : {"FX.Test One", "Test One"})
        EXPECT_EQ(mFactory->FindModuleByMatchName(ImmutableString(name)), first) << name;
    for (const char* name : {"FX.Test Two", "Test Two"})
        EXPECT_EQ(mFactory->FindModuleByMatchName(ImmutableString(name)), offers[1].mModule) << name;
    // A shortened name finds nothing; apart from the prefix, the whole name must match.
    EXPECT_FALSE(mFactory->FindModuleByMatchName(ImmutableString("FX.Test")));

    std::vector<InterfaceRef<ML::IVideoFilterModule>> filters;
    mFactory->GetVideoFilterModules(filters);
    EXPECT_EQ(filters.size(), 3u);

    // A plug-in that answers the cache-on-load question with false hides; transitions are no filters.
    first->SetNoCacheOnLoad(false);
    EXPECT_FALSE(mFactory->FindModuleByIndex(first->GetModuleIndex()));
    EXPECT_FALSE(mFactory->FindModuleByMatchName(ImmutableString("Test One")));
    InterfaceRef<ML::FXVideoFilterModule>(offers[2].mModule)->SetTransitionParams(1, 0, 0);
    filters.clear();
    mFactory->GetVideoFilterModules(filters);
    // Of the three modules one is hidden and one is now a transition, which leaves the second.
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0], offers[1].mModule);

    // The factory stops its plug-ins when it goes, though others still hold them.
    mFactory.reset();
    // One library, but three started modules, so three set-downs. The references in offers keep
    // the modules, and with them the library, so the counter can still be read.
    EXPECT_EQ(CommandCount(library, KX_Cmd_GLOBAL_SETDOWN), 3);
}

TEST_F(FXFactory, ListsThatAreNotEffectsOrDoNotStartGiveNoModule)
{
    ListSpec otherKind{"FX.Test Kind", "Kind"};
    otherKind.mKind = "eFKX";
    ListSpec empty{"", "Empty"};
    ListSpec noEntry{"FX.Test No Entry", "No Entry"};
    noEntry.mEntryPoint = "Missing"; // and the library exports no "main"
    ListSpec old{"FX.Test Old", "Old"};
    old.mAPIVersion = 12;
    // The lists fail on different points: the kind, the empty name, the entry point, and the
    // version check in set-up. The last alone gets as far as set-up, hence the single log line
    // with error 1024.
    const auto library = AddFile("mixed", kSetUpGood, {otherKind, empty, noEntry, old});
    for (const Offer& offer : OfferFile(library))
    {
        EXPECT_FALSE(offer.mModule);
        EXPECT_EQ(offer.mStatus, ML::kPluginLoadStatus_Skip);
    }
    std::vector<InterfaceRef<ML::IVideoFilterModule>> filters;
    mFactory->GetVideoFilterModules(filters);
    EXPECT_TRUE(filters.empty());
    EXPECT_EQ(ReadLog(), "KX_Cmd_GLOBAL_SETUP returned error 1024.\r\n") << "only the refused set-up is logged";

    // The companion application hosts no effect plug-ins at all.
    TLM::SetApplicationType(TLM::kApplicationType_Companion);
    // The same library that starts elsewhere is now turned away before it is loaded.
    const auto offers = OfferFile(AddFile("good", kSetUpGood));
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_FALSE(offers[0].mModule);
    EXPECT_FALSE(IsLoaded(mRoot / "plugins" / "good.so"));
}

TEST_F(FXFactory, AMissingEntryPointIsTracedOnlyWhenItsCategoryTracesItsLevel)
{
    constexpr std::string_view kCategory = "Vantrel.LoadPlugins";
    std::vector<std::pair<int32_t, std::string>> traced;
    // The sink refers to the local vector, so the previous sink is put back before the final
    // assertions, where a failure could leave the test early.
    const zumcore::debug::TraceSink previous =
        zumcore::debug::SetTraceSink([&](const zumcore::debug::TraceRecord& inRecord) {
            if (inRecord.mCategory == kCategory)
                traced.emplace_back(inRecord.mLevel, std::string(inRecord.mText));
        });
    ListSpec noEntry{"FX.Test No Entry", "No Entry"};
    noEntry.mEntryPoint = "Missing"; // and the library exports no "main"
    const auto library = AddFile("missing", kSetUpGood, {noEntry});

    // One level short, then the level itself: the factory notices the change of the settings.
    zumcore::debug::SetTraceLevel(kCategory, 4);
    OfferFile(library);
    EXPECT_TRUE(traced.empty());
    zumcore::debug::SetTraceLevel(kCategory, 5);
    OfferFile(library);
    OfferFile(AddFile("good", kSetUpGood));
    zumcore::debug::SetTraceLevel(kCategory, zumcore::debug::kTraceLevel_Off);
    zumcore::debug::SetTraceSink(previous);

    ASSERT_EQ(traced.size(), 1u) << "the plug-in that starts is not traced";
    EXPECT_EQ(traced[0].first, 5);
    EXPECT_EQ(traced[0].second, "Missing entry point not found: No Entrymay be related to plugins with missing "
                                "architectures mac x86_64/arm64 for example\n");
}

TEST_F(FXFactory, AKnownPluginsRunListsPluginsThatFailToStart)
{
    // With this setting on, a plug-in whose set-up fails still yields a module and Done, where a
    // normal run gives no module and Skip.
    zumcore::debug::DebugDatabase::Instance().SetEntry(ML::PluginSupport::kCreateKnownPluginsJSONSetting, "true");
    const auto offers = OfferFile(AddFile("fails", kSetUpFails));
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_TRUE(offers[0].mModule);
    EXPECT_EQ(offers[0].mStatus, ML::kPluginLoadStatus_Done);
}

TEST_F(FXFactory, ModulesFromTheCacheAreListedWithoutLoadingTheLibrary)
{
    const auto library = AddFile("cached", kSetUpGood);
    auto plugin = ML::PluginImpl::Create(library);
    const auto lists = plugin->GetTaRLs();
    // CreateModule keeps the module and makes it findable without setting it up, unlike
    // LoadPlugins, which starts the plug-in.
    auto module = mFactory->CreateModule(InterfaceRef<ML::IPlugin>(plugin), lists.at(0), ML::kPluginCreation_Loader);
    ASSERT_TRUE(module);
    EXPECT_FALSE(IsLoaded(library));
    EXPECT_EQ(mFactory->FindModuleByMatchName(ImmutableString(kMatchName)), module);
    auto effect = InterfaceRef<ML::FXVideoFilterModule>(module);
    EXPECT_FALSE(effect->IsSetUp());
    EXPECT_EQ(effect->GetTaRLIndex(), 0u);

    // A module whose initialisation fails is not kept.
    EXPECT_THROW(mFactory->CreateModule(nullptr, nullptr, ML::kPluginCreation_Loader),
                 zumcore::config::InputContractException);
    std::vector<InterfaceRef<ML::IVideoFilterModule>> filters;
    mFactory->GetVideoFilterModules(filters);
    EXPECT_EQ(filters.size(), 1u);

    // Terminating must not load the library just to stop a plug-in that never ran.
    mFactory->TerminateModules();
    EXPECT_FALSE(IsLoaded(library));
}

/// The central factory in front of a factory of effect modules that the class factory hands out while it lives.
class CentralFactory : public FXFactory
{
protected:
    void SetUp() override
    {
        FXFactory::SetUp();
        // Registration happens once per process and outlives the fixture, so the creator functions
        // capture nothing from it. They read the static sEffectFactory when a request comes, and
        // give an empty reference if no factory is set.
        static const bool sRegistered = [] {
            zumcore::classref::ClassFactory::RegisterClass(
                ML::kFXVideoFilterFactoryClassGuid, ML::kFXVideoFilterFactoryClassID, "FXVideoFilterFactory",
                [](InterfaceRef<zumcore::classref::UnknownBase>& ioObject) {
                    ioObject = InterfaceRef<zumcore::classref::UnknownBase>(
                        std::shared_ptr<zumcore::classref::UnknownBase>(sEffectFactory.lock()));
                });
            // The central factory asks the legacy filters first; here there are none.
            zumcore::classref::ClassFactory::RegisterClass(
                ML::TalvioVideoFilterFactory::kIID, ML::kTalvioVideoFilterFactoryClassID, "TalvioVideoFilterFactory",
                [](InterfaceRef<zumcore::classref::UnknownBase>& ioObject) {
                    // One empty legacy factory is made at the first request and shared by later
                    // ones.
                    static const std::shared_ptr<ML::TalvioVideoFilterFactory> sNoLegacyFilters =
                        ML::TalvioVideoFilterFactory::Create();
                    ioObject = InterfaceRef<zumcore::classref::UnknownBase>(
                        std::shared_ptr<zumcore::classref::UnknownBase>(sNoLegacyFilters));
                });
            return true;
        }();
        ASSERT_TRUE(sRegistered);
        // Must follow FXFactory::SetUp, which makes mFactory, and come before the first lookup.
        sEffectFactory = mFactory;
        ML::CreateVideoFilterFactory(mObject);
        mCentral = InterfaceRef<ML::IVideoFilterFactory>(mObject);
        ASSERT_TRUE(mCentral);
    }
    void TearDown() override
    {
        sEffectFactory.reset();
        FXFactory::TearDown();
    }

    /// Modules for "FX.Test One" and "Test Two", started.
    std::vector<InterfaceRef<ML::IVideoFilterModule>> OfferTwo()
    {
        std::vector<InterfaceRef<ML::IVideoFilterModule>> modules;
        for (const Offer& offer :
             OfferFile(AddFile("two", kSetUpGood, {ListSpec{"FX.Test One", "One"}, ListSpec{"Test Two", "Two"}})))
            modules.emplace_back(offer.mModule);
        return modules;
    }

    // Weak, so that handing out the factory does not keep it alive past the test. Resetting it
    // makes the class factory come up empty while mFactory still exists.
    static inline std::weak_ptr<ML::FXVideoFilterFactory> sEffectFactory;
    InterfaceRef<zumcore::classref::UnknownBase> mObject;
    InterfaceRef<ML::IVideoFilterFactory> mCentral;
};

constexpr uint32_t kAnyKind = ML::kFilterType_LegacyOrEffect;

TEST_F(CentralFactory, LooksUpEffectModulesByMatchNameAndKind)
{
    const auto modules = OfferTwo();
    ASSERT_EQ(modules.size(), 2u);
    ASSERT_TRUE(modules[0] && modules[1]);
    const InterfaceRef<ML::IVideoFilterModule> none;
    struct Case
    {
        const char* mName;
        uint32_t mKind;
        InterfaceRef<ML::IVideoFilterModule> mExpected;
    };
    const Case cases[] = {
        {"FX.Test One", kAnyKind, modules[0]},
        {"Test One", ML::kFilterType_Effect, modules[0]},
        {"FX.Test Two", kAnyKind, modules[1]},
        {"FX.Test Missing", kAnyKind, none},
        {"FX.Test One", ML::kFilterType_Legacy, none}, // no legacy filters are hosted
        {"FX.Test One", ML::kFilterType_GPU, none},    // GPU filters are never looked up by name
        {"FX.Test One", ML::kFilterType_EffectGPU, none},
        {"FX.Test One", 0, none},
        {"FX.Test One", 3, none},
        {"FX.Test One", 6, none},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mName) + " kind " + std::to_string(c.mKind));
        const ImmutableString name(c.mName);
        EXPECT_EQ(mCentral->FindVideoFilterModuleOfKind(name, c.mKind), c.mExpected);
        // The lookup without a kind must agree with the one for legacy and effect filters
        // together.
        if (c.mKind == kAnyKind)
        {
            EXPECT_EQ(mCentral->FindVideoFilterModule(name), c.mExpected);
        }
        const auto filter = mCentral->CreateVideoFilter(name, c.mKind);
        // A filter is expected exactly where a module is found.
        EXPECT_EQ(bool(filter), bool(c.mExpected));
        if (filter)
        {
            EXPECT_EQ(filter->GetMatchName(), InterfaceRef<ML::IFilterModule>(c.mExpected)->GetMatchName());
        }
    }
    EXPECT_TRUE(mCentral->CreateVideoFilter(ImmutableString("FX.Test One")));
    std::lock_guard lock(mReports.mMutex);
    EXPECT_TRUE(mReports.mErrors.empty()) << "a missing effect is not reported";
    EXPECT_TRUE(mReports.mExceptions.empty());
}

TEST_F(CentralFactory, CollectsModulesOfAKind)
{
    const auto modules = OfferTwo();
    // The vector starts with a module that the search will find again, so the result also shows
    // that duplicates are kept.
    const InterfaceRef<ML::IVideoFilterModule>& held = modules[1];
    for (uint32_t kind : std::initializer_list<uint32_t>{ML::kFilterType_Effect, kAnyKind})
    {
        SCOPED_TRACE(kind);
        std::vector<InterfaceRef<ML::IVideoFilterModule>> found{held};
        mCentral->GetVideoFilterModules(kind, found);
        EXPECT_EQ(found, (std::vector{held, modules[0], modules[1]})) << "added to what the vector held";
    }
    // These kinds must leave the vector as it was rather than clear it.
    for (uint32_t kind : std::initializer_list<uint32_t>{ML::kFilterType_Legacy, 0, 3, 6})
    {
        SCOPED_TRACE(kind);
        std::vector<InterfaceRef<ML::IVideoFilterModule>> found{held};
        mCentral->GetVideoFilterModules(kind, found);
        EXPECT_EQ(found, std::vector{held});
    }
}

/// A module that counts the filters it is asked for and never makes one.
class CountingModule final : public ML::IVideoFilterModule, public ML::IFilterModule
{
public:
    explicit CountingModule(bool inDescribed) : mDescribed(inDescribed) {}
    // Both interfaces are inherited in C++, but an undescribed module does not admit to
    // IFilterModule. The caller then cannot get a match name from it.
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        if (!mDescribed)
            return zumcore::classref::AnswerInterfaces<ML::IVideoFilterModule>(this, inIID);
        return zumcore::classref::AnswerInterfaces<ML::IVideoFilterModule, ML::IFilterModule>(this, inIID);
    }
    int32_t CreateFilter(InterfaceRef<BE::IVideoFilter>& outFilter) override
    {
        // A failed creation leaves the reference empty and returns an error, so callers cannot
        // pick up a filter left from before.
        outFilter.Reset();
        ++mCreations;
        return -1;
    }
    WideString GetCategory() override { return {}; }
    uint32_t GetFilterType() override { return ML::kFilterType_Effect; }
    void GetSupportedPixelFormats(std::vector<zummediatypes::PixelFormat>&) override {}
    zumcore::classref::InterfaceRefVector<ML::IEffectType> GetEffectTypes() override { return {}; }
    bool IsObsolete() override { return false; }
    bool IsGraphicsEffect() override { return false; }
    bool IsSourceSettingsEffect() override { return false; }
    BE::MediaType GetMediaType() override { return MF::kMediaType_Video; }
    const WideString& GetTitle() override { return mTitle; }
    const ImmutableString& GetMatchName() override { return mMatchName; }
    ML::FilterInfo GetFilterInfo() override { return {}; }

    const bool mDescribed;
    int mCreations = 0;
    WideString mTitle = u"Counting";
    ImmutableString mMatchName{"FX.Test Counting"};
};

TEST_F(CentralFactory, OnlyAnEnabledEffectIsAskedForAFilter)
{
    auto described = zumcore::classref::MakeShared<CountingModule>(true);
    auto bare = zumcore::classref::MakeShared<CountingModule>(false);
    const InterfaceRef<ML::IVideoFilterModule> describedRef(described);
    const InterfaceRef<ML::IVideoFilterModule> bareRef(bare);

    EXPECT_FALSE(mCentral->CreateVideoFilter(describedRef));
    // The module was asked, although the answer was a failure: the count separates being skipped
    // from failing.
    EXPECT_EQ(described->mCreations, 1);
    EXPECT_FALSE(mCentral->CreateVideoFilter(bareRef));
    EXPECT_EQ(bare->mCreations, 0) << "a module that describes no filter is not asked";

    // The switch is kept by match name outside the module, so it is turned on again below; a
    // failed EXPECT does not stop the test before that.
    ML::SetEffectEnabled(described->mMatchName, false);
    EXPECT_FALSE(mCentral->CreateVideoFilter(describedRef));
    EXPECT_EQ(described->mCreations, 1) << "a disabled effect is not made";

    // The formats describe the module, so also a disabled effect is asked; a failed creation adds none.
    std::vector<zummediatypes::PixelFormat> formats{zummediatypes::kPixelFormat_BGRA_4444_8u};
    mCentral->GetSupportedPixelFormats(describedRef, formats);
    EXPECT_EQ(described->mCreations, 2);
    ML::SetEffectEnabled(described->mMatchName, true);
    mCentral->GetSupportedPixelFormats(bareRef, formats);
    // For formats the undescribed module is asked too, unlike in CreateVideoFilter above.
    EXPECT_EQ(bare->mCreations, 1);
    // An empty module reference is accepted and adds nothing.
    mCentral->GetSupportedPixelFormats({}, formats);
    EXPECT_EQ(formats, std::vector{zummediatypes::kPixelFormat_BGRA_4444_8u});

    // A real module that cannot make its instance yet behaves the same.
    const auto modules = OfferTwo();
    mCentral->GetSupportedPixelFormats(modules[0], formats);
    EXPECT_EQ(formats.size(), 1u);
    ML::SetEffectEnabled(ImmutableString("FX.Test One"), false);
    EXPECT_TRUE(mCentral->FindVideoFilterModule(ImmutableString("FX.Test One"))) << "a disabled effect stays found";
    EXPECT_FALSE(mCentral->CreateVideoFilter(ImmutableString("FX.Test One")));
    ML::SetEffectEnabled(ImmutableString("FX.Test One"), true);
}

TEST_F(CentralFactory, EveryRequestMakesANewFactoryAnsweringBothIdentifiers)
{
    InterfaceRef<zumcore::classref::UnknownBase> second;
    ML::CreateVideoFilterFactory(second);
    ASSERT_TRUE(second);
    EXPECT_NE(second.GetObject(), mObject.GetObject());
    EXPECT_EQ(mCentral->GetSharedFromThis(), mCentral);

    auto* object = mObject.GetObject();
    // QueryInterface returns an untyped pointer, so it has to be compared with the address of this
    // very interface; the object's address as UnknownBase may differ.
    auto* asFactory = static_cast<ML::IVideoFilterFactory*>(mCentral.operator->());
    EXPECT_EQ(object->QueryInterface(ML::IVideoFilterFactory::kIID), asFactory);
    EXPECT_EQ(object->QueryInterface(ML::VideoFilterFactory::kAlternateIID), asFactory);
    EXPECT_EQ(object->QueryInterface(ML::IFilterModule::kIID), nullptr);
}

TEST_F(CentralFactory, WithoutAnEffectFactoryLookupsThrow)
{
    // This empties what the class factory hands out; mFactory itself still lives. The central
    // factory was made earlier, so it must look the effect factory up when asked, and throw if
    // there is none.
    sEffectFactory.reset();
    EXPECT_THROW(mCentral->FindVideoFilterModule(ImmutableString("FX.Test One")), zumcore::config::zum_exception);
    std::vector<InterfaceRef<ML::IVideoFilterModule>> found;
    EXPECT_THROW(mCentral->GetVideoFilterModules(ML::kFilterType_Effect, found), zumcore::config::zum_exception);
    EXPECT_NO_THROW(mCentral->GetVideoFilterModules(ML::kFilterType_GPU, found)) << "other kinds need no factory";
}

} // namespace
} // namespace ModuleTest
