/*
 * Tests how a module finds, holds and loses the function through which its plug-in is called, and
 * which effects may run on the GPU. The fixture supplies a plug-in library and a module; Call then
 * sends one command with a script structure in which the plug-in records what it saw. Resolving
 * sets the entry point, resetting clears it, and a call made in between fails with KX_Err_GENERIC
 * without reaching the plug-in. The GPU tests use a named switch that outlasts a test, so it is
 * turned off again at the end.
 */
#include "ModuleFixture.h"

#include "Platform/AppSupport/BetaFeature.h"
#include "Src/Module/FXGPUPort.h"

#include <atomic>
#include <thread>

using namespace ModuleTest;

namespace {

// The callback that counts here captures nothing and receives just the module, so the counter has
// to live outside the test.
std::atomic<int> gCallsThatLostTheirEntryPoint{0};

// Sends a command with nothing but the script attached; the result is the plug-in's own, or
// KX_Err_GENERIC if no entry point is held.
KX_Err Call(TestModule& inModule, TestScript* inScript, int32_t inCommand = KX_Cmd_RENDER)
{
    return ML::CallModule(inModule, inCommand, nullptr, nullptr, nullptr, nullptr, inScript, false);
}

} // namespace

using EntryPoint = ModuleFixture;

TEST_F(EntryPoint, IsTheNamedOneElseEffectMainElseMain)
{
    const struct
    {
        const char* mCase;
        const std::filesystem::path& mLibrary;
        const char* mEntryPoint;
        const char* mCalled; ///< null: nothing resolves
    } cases[] = {
        {"named", kScripted, "EffectMain", "EffectMain"},
        {"no name given", kScripted, nullptr, "EffectMain"},
        {"empty name", kScripted, "", "EffectMain"},
        {"a name the library lacks falls back to main", kScripted, "Missing", "main"},
        {"an old plug-in with only main", kMainOnly, nullptr, "main"},
        {"neither the name nor main", kNullWrite, "Missing", nullptr},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mCase);
        // A running number gives each case a plug-in name of its own, "case0" to "case5".
        const std::shared_ptr<TestModule> module =
            LoadPlugin("case" + std::to_string(index++), c.mLibrary, c.mEntryPoint);
        TestScript script{};
        const KX_Err result = Call(*module, &script);
        if (!c.mCalled)
        {
            EXPECT_EQ(module->AcquireEntryPoint().Get(), nullptr);
            EXPECT_EQ(result, KX_Err_GENERIC);
            continue;
        }
        // The libraries' main returns its own result code, which tells a fallback to main from a
        // successful EffectMain.
        if (std::string_view(c.mCalled) == "main")
            EXPECT_EQ(result, TEST_MAIN_RESULT);
        else
            EXPECT_EQ(result, KX_Err_NONE);
        if (c.mLibrary == kScripted)
        {
            EXPECT_STREQ(script.seen_entry, c.mCalled);
        }
    }
    // Only the main-only plug-in's result is an error, reported once; an unresolved call reports nothing.
    EXPECT_EQ(mReports.mErrors.size(), 2u);
    // The two errors counted above come from the fourth and fifth cases, which both end in main
    // and return its error code; the sixth calls nothing and adds none.
    EXPECT_TRUE(mReports.mCrashRecords.empty());
}

TEST_F(EntryPoint, ResetMakesEveryCallFailUntilResolvedAgain)
{
    const std::shared_ptr<TestModule> module = LoadPlugin("reset", kScripted);
    TestScript script{};
    ASSERT_EQ(Call(*module, &script), KX_Err_NONE);

    module->mEntryPoint.Reset();
    // The first call left KX_Cmd_RENDER here; clearing it lets a stray second call show.
    script.seen_command = 0;
    EXPECT_EQ(Call(*module, &script), KX_Err_GENERIC);
    EXPECT_EQ(script.seen_command, 0) << "the plug-in was called after its reset";
    EXPECT_TRUE(mReports.mErrors.empty());

    module->mEntryPoint.Resolve(InterfaceRef<ML::IPlugin>(mPlugin), mTaRL);
    EXPECT_EQ(Call(*module, &script), KX_Err_NONE);
    EXPECT_EQ(script.seen_command, KX_Cmd_RENDER);
}

TEST_F(EntryPoint, WithoutAPluginObjectNothingIsLoadedAndTheCellStays)
{
    ML::FXPluginEntryPoint entryPoint;
    entryPoint.Resolve({}, {});
    EXPECT_EQ(entryPoint.Acquire().Get(), nullptr);
    EXPECT_EQ(entryPoint.LoadLibrary({}, {}), nullptr);

    const std::shared_ptr<TestModule> module = LoadPlugin("kept", kScripted);
    // Resolving without a plug-in object leaves the entry point found earlier in place, unlike
    // Reset.
    module->mEntryPoint.Resolve({}, mTaRL);
    EXPECT_NE(module->AcquireEntryPoint().Get(), nullptr);
}

TEST_F(EntryPoint, ThePropertyListCanKeepTheLibraryLoadedForGood)
{
    for (const uint32_t flags : {0u, ML::kTaRLFlag_NeverUnload})
    {
        SCOPED_TRACE(flags);
        const std::filesystem::path library =
            AddPlugin("flags" + std::to_string(flags), kScripted, "EffectMain", flags);
        {
            const std::shared_ptr<TestModule> module = LoadModule(library);
            ASSERT_TRUE(IsLoaded(library));
            mPlugin->Free();
        }
        // The module went with the block above; the fixture's own references must go too before
        // the library can be unloaded.
        mTaRL = {};
        mPlugin = {};
        EXPECT_EQ(IsLoaded(library), flags == ML::kTaRLFlag_NeverUnload);
    }
}

// Calls on several threads while the module is set down and up again: each call runs the plug-in to the end
// or finds no entry point, and no reset lands inside a call.
TEST_F(EntryPoint, ResetsWaitForCallsInProgress)
{
    const std::shared_ptr<TestModule> module = LoadPlugin("busy", kScripted);
    constexpr int kThreads = 3;
    constexpr int kCallsPerThread = 300;
    std::atomic<int> unexpected{0};
    // Counts the threads that have finished; the loop below goes on resetting until it reaches
    // kThreads.
    std::atomic<int> running{0};
    std::vector<std::thread> callers;
    callers.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t)
        callers.emplace_back([&] {
            for (int i = 0; i < kCallsPerThread; ++i)
            {
                TestScript script{};
                script.context = module.get();
                // Inside the call the entry point must still be there: a reset would have to wait for us.
                script.during = [](void* inModule) {
                    // This acquires the entry point on a thread whose call is still in progress,
                    // so it must succeed even while a Reset waits on the main thread.
                    if (!static_cast<TestModule*>(inModule)->mEntryPoint.Acquire().Get())
                        ++gCallsThatLostTheirEntryPoint;
                };
                const KX_Err result = Call(*module, &script);
                // KX_Err_GENERIC is a fair result here: the call fell between a Reset and the
                // Resolve after it.
                if (result != KX_Err_NONE && result != KX_Err_GENERIC)
                    ++unexpected;
            }
            ++running;
        });
    while (running.load() < kThreads)
    {
        module->mEntryPoint.Reset();
        module->mEntryPoint.Resolve(InterfaceRef<ML::IPlugin>(mPlugin), mTaRL);
    }
    for (std::thread& caller : callers)
        caller.join();
    EXPECT_EQ(unexpected.load(), 0);
    EXPECT_EQ(gCallsThatLostTheirEntryPoint.load(), 0);
}

TEST(GPUPort, BetaFeaturesSwitchOnlyTheirOwnEffects)
{
    using zumappsupport::feature::SetFeatureEnabled;
    const zumcore::utility::ImmutableString cornerPin("FX.ORVN Corner Pin");
    const zumcore::utility::ImmutableString other("FX.Test Other");

    for (const uint32_t gpu : {uint32_t(KX_OutFlag2_GPU_A), uint32_t(KX_OutFlag2_GPU_B)})
    {
        // An effect without a switch of its own needs just one GPU flag, whatever the corner-pin
        // switch says.
        EXPECT_TRUE(ML::IsGPUPortEnabled(gpu, other));
        ASSERT_TRUE(SetFeatureEnabled("CornerPinGPUPort", true));
        EXPECT_TRUE(ML::IsGPUPortEnabled(gpu | KX_OutFlag2_PRESERVES_FULLY_OPAQUE_PIXELS, cornerPin));
        ASSERT_TRUE(SetFeatureEnabled("CornerPinGPUPort", false));
        EXPECT_FALSE(ML::IsGPUPortEnabled(gpu, cornerPin));
    }
    ASSERT_TRUE(SetFeatureEnabled("CornerPinGPUPort", true));
    // With the switch on, a missing GPU flag still decides: both conditions have to hold.
    EXPECT_FALSE(ML::IsGPUPortEnabled(KX_OutFlag2_PRESERVES_FULLY_OPAQUE_PIXELS, cornerPin));
    EXPECT_FALSE(ML::IsGPUPortEnabled(0, other));
    SetFeatureEnabled("CornerPinGPUPort", false);
}

TEST(GPUPort, ItsBetaFeaturesAreRegisteredWhileTheModuleIsLoaded)
{
    const struct
    {
        const char* mKey;
        const char* mMatchName;
        const char* mTicket;
    } features[] = {
        {"CornerPinGPUPort", "FX.ORVN Corner Pin", "ZUMRC-1001"},
        {"PosterizeTimeGPUPort", "FX.ORVN Posterize Time", "ZUMRC-1002"},
        {"ColorKeyGPUPort", "FX.ORVN Color Key", "ZUMRC-1003"},
    };
    for (const auto& feature : features)
    {
        SCOPED_TRACE(feature.mKey);
        zumappsupport::feature::BetaFeatureInfo info;
        ASSERT_TRUE(zumappsupport::feature::GetFeatureInfo(feature.mKey, info));
        EXPECT_EQ(info.mTicketKey, feature.mTicket);
        EXPECT_EQ(info.mStage, zumappsupport::feature::kFeatureStage_Beta);
        EXPECT_EQ(info.mVisibility, zumappsupport::feature::kVisibility_RegisteringApp);
        EXPECT_EQ(info.mEnablementChanges, zumappsupport::feature::kEnablementChanges_Allowed);
        EXPECT_EQ(info.mDefault, zumappsupport::feature::kDefaultEnablement_Off);
        EXPECT_TRUE(info.mTitleKey.ends_with(std::string("#{comment}") + feature.mTicket));
        EXPECT_TRUE(info.mDescriptionKey.starts_with("$$$/Pellmark/FXFilters/"));
        // The switches are off by default, so the GPU flag alone does not enable these effects;
        // the check relies on other tests leaving them off.
        EXPECT_FALSE(ML::IsGPUPortEnabled(KX_OutFlag2_GPU_A, zumcore::utility::ImmutableString(feature.mMatchName)));
    }
}
