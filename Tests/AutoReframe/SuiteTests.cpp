// The shared-data suite and the reframing effect's private suite, acquired by name and version as a plug-in
// acquires them and called on a real effect instance on a clip: counting of the shared block, the path rework
// through the instance's track item, and the cached debug switch.

#include "API/Inc/Plugin/EffectSharedDataSuites.h"
#include "API/Inc/Plugin/EffectSuites.h"
#include "Platform/Core/DebugDatabase.h"
#include "Platform/Core/MainThread.h"
#include "Platform/Core/Messaging.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Platform/PluginSupport/SuiteRegistry.h"
#include "Platform/VideoRenderer/VideoRenderer.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/Suites/SuiteRegistration.h"
#include "Src/Module/FXVideoFilterFactory.h"
#include "Src/Module/FXVideoFilterModule.h"
#include "Src/Module/ModuleFactories.h"
#include "Support/PluginReports.h"
#include "Tests/AutoReframe/ReframeProject.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

using namespace ReframeTest;
using zumcore::classref::InterfaceRef;

const std::filesystem::path kPlugin = VANTREL_TEST_PRIVATE_SUITES_EFFECT;

template <class Suite>
const Suite* AcquireSuite(const char* inName, int32_t inVersion)
{
    const void* suite = nullptr;
    EXPECT_EQ(ML::LindellSupport::SDKCallback_GetLDBasicSuite()->AcquireSuite(inName, inVersion, &suite), 0) << inName;
    return static_cast<const Suite*>(suite);
}

class ReframeSuites : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mMainThread = zumcore::threads::AsyncEventLoopAdaptor::Create();
        zumcore::threads::RegisterMainThread(mMainThread);
        zumcore::messaging::SetUIThreadExecutor(mMainThread);
        ASSERT_EQ(ML::VideoRenderer::Initialize(), 0);
        ASSERT_EQ(ML::RegisterFXKOTASuites(), 0);
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-reframe-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mRoot = pattern;
        std::filesystem::create_directories(mRoot / "plugins");
        ML::PluginSupport::SetStateFolder(mRoot / "state");
        mReports.emplace([](const MF::ErrorReportEntry&) {}, [](const ML::CrashedPluginRecord&) {});
        ML::RegisterModuleClasses();
        mFactory = ML::AcquireFXVideoFilterFactory();
        ASSERT_TRUE(mFactory);
        const std::filesystem::path library = mRoot / "plugins" / "reframe.so";
        std::filesystem::copy_file(kPlugin, library);
        mLibrary = ::dlopen(library.c_str(), RTLD_NOW);
        ASSERT_NE(mLibrary, nullptr);
        std::ofstream(mRoot / "plugins" / "reframe.tarl.json")
            << R"([{"kind": "eFKT", "matchName": "FX.Vantrel Auto Reframe", "title": "Auto Reframe", )"
            << R"("category": "Tests", "entryPoint": "EffectMain", "version": 1, "apiVersion": 13, "flags": 0}])";
        reinterpret_cast<void (*)(int32_t)>(::dlsym(mLibrary, "TestSetParamCount"))(
            static_cast<int32_t>(AutoReframeParams().size()));
        auto plugin = ML::PluginImpl::Create(library);
        const auto lists = plugin->GetTaRLs();
        ASSERT_EQ(lists.size(), 1u);
        mModule = InterfaceRef<ML::FXVideoFilterModule>(
            mFactory->CreateModule(InterfaceRef<ML::IPlugin>(plugin), lists.front(), ML::kPluginCreation_Loader));
        ASSERT_TRUE(mModule);
        mFilter = InterfaceRef<ML::FXVideoFilter>(ML::FXVideoFilter::CreateAndInitialize(mModule));
        ASSERT_TRUE(mFilter);
        mProject.emplace();
        for (size_t i = 0; i < mProject->mComponent->GetParamCount(); ++i)
            mParams.push_back(mProject->mComponent->GetParam(i));
        mFilter->SetSequence(mProject->mSequence);
        mFilter->SetTrackItem(mProject->mItem);
        mFilter->SetParameterVector(mParams);
        mSharedData = AcquireSuite<KX_OpaqueEffectDataSuite2>(kOpaqueEffectDataSuite, 2);
        mReframe = AcquireSuite<KX_AutoReframeAnalysisSuite2>(kTalvioPrivateAutoReframeAnalysisSuite, 2);
        ASSERT_NE(mSharedData, nullptr);
        ASSERT_NE(mReframe, nullptr);
    }

    void TearDown() override
    {
        ML::LindellSupport::SDKCallback_GetLDBasicSuite()->ReleaseSuite(kOpaqueEffectDataSuite, 2);
        ML::LindellSupport::SDKCallback_GetLDBasicSuite()->ReleaseSuite(kTalvioPrivateAutoReframeAnalysisSuite, 2);
        mFilter.Reset();
        mModule.Reset();
        if (mFactory)
            mFactory->TerminateModules();
        mFactory.Reset();
        mProject.reset();
        if (mLibrary)
            ::dlclose(mLibrary);
        mReports.reset();
        ML::PluginSupport::SetStateFolder({});
        ML::VideoRenderer::Shutdown();
        mMainThread->RunPending();
        zumcore::messaging::SetUIThreadExecutor({});
        zumcore::threads::RegisterMainThread({});
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }

    int32_t InstanceID() { return mFilter->GetEffectReference().GetCallbackInstanceID(); }
    KX_ProgressInfo EffectRef() { return reinterpret_cast<KX_ProgressInfo>(&mFilter->GetEffectReference()); }

    std::shared_ptr<zumcore::threads::AsyncEventLoopAdaptor> mMainThread;
    std::filesystem::path mRoot;
    void* mLibrary = nullptr;
    std::optional<VantrelTest::PluginReports> mReports;
    InterfaceRef<ML::FXVideoFilterFactory> mFactory;
    InterfaceRef<ML::FXVideoFilterModule> mModule;
    InterfaceRef<ML::FXVideoFilter> mFilter;
    std::optional<ReframeProject> mProject;
    BE::ComponentParamVector mParams;
    const KX_OpaqueEffectDataSuite2* mSharedData = nullptr;
    const KX_AutoReframeAnalysisSuite2* mReframe = nullptr;
};

TEST_F(ReframeSuites, SharedDataIsCountedAndHandedBackByTheLastRelease)
{
    int first = 1;
    int second = 2;
    void* data = nullptr;
    ASSERT_EQ(mSharedData->acquire_opaque_effect_data(InstanceID(), &data), KX_Err_NONE);
    EXPECT_EQ(data, nullptr);

    data = &first;
    ASSERT_EQ(mSharedData->register_opaque_effect_data(InstanceID(), &data), KX_Err_NONE);
    EXPECT_EQ(data, &first);
    data = &second;
    ASSERT_EQ(mSharedData->register_opaque_effect_data(InstanceID(), &data), KX_Err_NONE);
    EXPECT_EQ(data, &first);
    data = nullptr;
    ASSERT_EQ(mSharedData->acquire_opaque_effect_data(InstanceID(), &data), KX_Err_NONE);
    EXPECT_EQ(data, &first);

    for (void* expected : {static_cast<void*>(nullptr), static_cast<void*>(nullptr), static_cast<void*>(&first)})
    {
        data = &second;
        ASSERT_EQ(mSharedData->release_opaque_effect_data(InstanceID(), &data), KX_Err_NONE);
        EXPECT_EQ(data, expected);
    }
}

TEST_F(ReframeSuites, UnknownInstancesAndNullPointersAreRefused)
{
    constexpr int32_t kUnknownID = 0x7ffffff0;
    void* data = &data;
    EXPECT_EQ(mSharedData->acquire_opaque_effect_data(kUnknownID, &data), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(mSharedData->register_opaque_effect_data(kUnknownID, &data), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(mSharedData->release_opaque_effect_data(kUnknownID, &data), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(data, &data);
    EXPECT_EQ(mSharedData->acquire_opaque_effect_data(InstanceID(), nullptr), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(mReframe->should_show_debug_params(nullptr), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(mReframe->update_position_keyframes(reinterpret_cast<KX_ProgressInfo>(&data)), KX_Err_BAD_ARGUMENT);
}

TEST_F(ReframeSuites, UpdatePositionKeyframesReworksThePathOfTheInstancesItem)
{
    mProject->Set(ML::kAutoReframeFilter_GeneratedPositionIndex, MF::PointValue{0.25, 0.5}, 0, true);
    mProject->Set(ML::kAutoReframeFilter_GeneratedPositionIndex, MF::PointValue{0.75, 0.5}, kSecond, true);
    ASSERT_EQ(mReframe->update_position_keyframes(EffectRef()), KX_Err_NONE);
    const auto path = mProject->Keyframes(ML::kAutoReframeFilter_PositionIndex);
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[1].GetValue(), (MF::PointValue{0.75, 0.5}));

    // On an item without the effect the rework fails inside, and the plug-in is told so.
    ReframeProject bare({1920, 1080}, {1920, 1080}, false);
    mFilter->SetTrackItem(bare.mItem);
    EXPECT_EQ(mReframe->update_position_keyframes(EffectRef()), KX_Err_GENERIC);
}

TEST_F(ReframeSuites, DebugSwitchIsExactlyTrue)
{
    zumcore::debug::DebugDatabase& database = zumcore::debug::DebugDatabase::Instance();
    struct Case
    {
        const char* mText;
        KX_Boolean mShow;
    };
    for (const Case c : {Case{"true", 1}, Case{"True", 0}, Case{"TRUE", 0}, Case{"1", 0}, Case{"false", 0}})
    {
        database.SetEntry("VTRL.AutoReframe.ShowDebugParams", c.mText);
        KX_Boolean show = 2;
        ASSERT_EQ(mReframe->should_show_debug_params(&show), KX_Err_NONE);
        EXPECT_EQ(show, c.mShow) << c.mText;
    }
    database.SetEntry("VTRL.AutoReframe.ShowDebugParams", "true");
    KX_Boolean show = 0;
    ASSERT_EQ(mReframe->should_show_debug_params(&show), KX_Err_NONE);
    EXPECT_EQ(show, 1);
    database.SetEntry("VTRL.AutoReframe.ShowDebugParams", "false");
}

} // namespace
