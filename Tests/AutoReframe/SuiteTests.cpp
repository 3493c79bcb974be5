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
#include "Support/EffectOnClip.h"
#include "Tests/AutoReframe/ReframeProject.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace {

using namespace ReframeTest;
using zumcore::classref::InterfaceRef;

// The path of the plug-in under test, supplied by the build as a macro.
const std::filesystem::path kPlugin = VANTREL_TEST_PRIVATE_SUITES_EFFECT;

// Returns null after a recorded failure if the suite is not found, so callers check the pointer.
// An acquired suite is given back by ReleaseSuite with the same name and version, as TearDown
// does.
template <class Suite>
const Suite* AcquireSuite(const char* inName, int32_t inVersion)
{
    const void* suite = nullptr;
    EXPECT_EQ(ML::LindellSupport::SDKCallback_GetLDBasicSuite()->AcquireSuite(inName, inVersion, &suite), 0) << inName;
    return static_cast<const Suite*>(suite);
}

// Joins a hosted plug-in instance to a ReframeProject: the filter gets the project's sequence,
// item and parameters, so suite calls made for the instance act on a clip the test can inspect.
class ReframeSuites : public VantrelTest::EffectOnClipFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure inside a helper returns only from that helper. The wrapper stops SetUp
        // as well, before later steps use a host that did not start.
        ASSERT_NO_FATAL_FAILURE(StartEffectHost("vantrel-reframe", kPlugin, "reframe", true));
        mLibrary.WriteEffects({"FX.Vantrel Auto Reframe"}, "Auto Reframe");
        // The plug-in is told the parameter count before the module is created. It comes from the
        // same list that builds the project's component, so it agrees with the vector handed to
        // the filter below.
        Call<void (*)(int32_t)>("TestSetParamCount")(static_cast<int32_t>(AutoReframeParams().size()));
        ASSERT_NO_FATAL_FAILURE(CreateModule());
        mFilter = InterfaceRef<ML::FXVideoFilter>(ML::FXVideoFilter::CreateAndInitialize(mModule));
        ASSERT_TRUE(mFilter);
        mReframeProject.emplace();
        // Collected in index order, so that position i in the vector is the effect's parameter i.
        for (size_t i = 0; i < mReframeProject->mComponent->GetParamCount(); ++i)
            mParams.push_back(mReframeProject->mComponent->GetParam(i));
        mFilter->SetSequence(mReframeProject->mSequence);
        mFilter->SetTrackItem(mReframeProject->mItem);
        mFilter->SetParameterVector(mParams);
        mSharedData = AcquireSuite<KX_OpaqueEffectDataSuite2>(kOpaqueEffectDataSuite, 2);
        mReframe = AcquireSuite<KX_AutoReframeAnalysisSuite2>(kTalvioPrivateAutoReframeAnalysisSuite, 2);
        ASSERT_NE(mSharedData, nullptr);
        ASSERT_NE(mReframe, nullptr);
    }

    // Takes things down in reverse: suites, the filter, its module, then the project whose objects
    // the filter was given, and the host last.
    void TearDown() override
    {
        ML::LindellSupport::SDKCallback_GetLDBasicSuite()->ReleaseSuite(kOpaqueEffectDataSuite, 2);
        ML::LindellSupport::SDKCallback_GetLDBasicSuite()->ReleaseSuite(kTalvioPrivateAutoReframeAnalysisSuite, 2);
        mFilter.Reset();
        mModule.Reset();
        mModuleStart.Stop();
        mReframeProject.reset();
        StopEffectHost();
    }

    int32_t InstanceID() { return mFilter->GetEffectReference().GetCallbackInstanceID(); }
    // The reframing suite takes the address of the filter's own effect reference as an opaque
    // handle, while the shared-data suite takes the instance's number. The handle is good only as
    // long as mFilter lives.
    KX_ProgressInfo EffectRef() { return reinterpret_cast<KX_ProgressInfo>(&mFilter->GetEffectReference()); }

    // Optional so that it is built only once the host runs, and can be destroyed before the host
    // stops.
    std::optional<ReframeProject> mReframeProject;
    const KX_OpaqueEffectDataSuite2* mSharedData = nullptr;
    const KX_AutoReframeAnalysisSuite2* mReframe = nullptr;
};

TEST_F(ReframeSuites, SharedDataIsCountedAndHandedBackByTheLastRelease)
{
    int first = 1;
    int second = 2;
    void* data = nullptr;
    ASSERT_EQ(mSharedData->acquire_opaque_effect_data(InstanceID(), &data), KX_Err_NONE);
    // With nothing registered, acquiring succeeds, hands out null and adds nothing to the count.
    EXPECT_EQ(data, nullptr);

    data = &first;
    ASSERT_EQ(mSharedData->register_opaque_effect_data(InstanceID(), &data), KX_Err_NONE);
    EXPECT_EQ(data, &first);
    data = &second;
    ASSERT_EQ(mSharedData->register_opaque_effect_data(InstanceID(), &data), KX_Err_NONE);
    // A second registration does not replace the block: the caller gets the first one back and
    // counts as one more holder.
    EXPECT_EQ(data, &first);
    data = nullptr;
    ASSERT_EQ(mSharedData->acquire_opaque_effect_data(InstanceID(), &data), KX_Err_NONE);
    EXPECT_EQ(data, &first);

    // Two registrations and one acquire make a count of three. The first two releases bring it to
    // 2 and 1 and hand back null; the third brings it to 0 and returns the block to its owner.
    for (void* expected : {static_cast<void*>(nullptr), static_cast<void*>(nullptr), static_cast<void*>(&first)})
    {
        // Reset to a non-null pointer each round, so that a null result must have been written by
        // the call.
        data = &second;
        ASSERT_EQ(mSharedData->release_opaque_effect_data(InstanceID(), &data), KX_Err_NONE);
        EXPECT_EQ(data, expected);
    }
}

TEST_F(ReframeSuites, UnknownInstancesAndNullPointersAreRefused)
{
    constexpr int32_t kUnknownID = 0x7ffffff0;
    // Its own address serves as a recognisable non-null value: the check below shows that the
    // refused calls left the output untouched.
    void* data = &data;
    EXPECT_EQ(mSharedData->acquire_opaque_effect_data(kUnknownID, &data), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(mSharedData->register_opaque_effect_data(kUnknownID, &data), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(mSharedData->release_opaque_effect_data(kUnknownID, &data), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(data, &data);
    EXPECT_EQ(mSharedData->acquire_opaque_effect_data(InstanceID(), nullptr), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(mReframe->should_show_debug_params(nullptr), KX_Err_BAD_ARGUMENT);
    // Memory of the size of an effect reference that is none.
    std::vector<uint8_t> stray(sizeof(ML::FXEffectReference), 0);
    EXPECT_EQ(mReframe->update_position_keyframes(reinterpret_cast<KX_ProgressInfo>(stray.data())),
              KX_Err_BAD_ARGUMENT);
}

TEST_F(ReframeSuites, UpdatePositionKeyframesReworksThePathOfTheInstancesItem)
{
    mReframeProject->Set(ML::kAutoReframeFilter_GeneratedPositionIndex, MF::PointValue{0.25, 0.5}, 0, true);
    // Animated, so it adds a second keyframe one second after the first instead of replacing a
    // static value.
    mReframeProject->Set(ML::kAutoReframeFilter_GeneratedPositionIndex, MF::PointValue{0.75, 0.5}, kSecond, true);
    ASSERT_EQ(mReframe->update_position_keyframes(EffectRef()), KX_Err_NONE);
    const auto path = mReframeProject->Keyframes(ML::kAutoReframeFilter_PositionIndex);
    ASSERT_EQ(path.size(), 2u);
    // With the user's parameters at their defaults, the generated point arrives in Position
    // unchanged.
    EXPECT_EQ(path[1].GetValue(), (MF::PointValue{0.75, 0.5}));

    // On an item without the effect the rework fails inside, and the plug-in is told so.
    ReframeProject bare({1920, 1080}, {1920, 1080}, false);
    // The instance stays the same and only its item changes, so the rework must use the item set
    // at the time of the call.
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
    // Only the exact lower-case text counts. Starting with "true" also shows that a later entry
    // takes effect despite the caching.
    for (const Case c : {Case{"true", 1}, Case{"True", 0}, Case{"TRUE", 0}, Case{"1", 0}, Case{"false", 0}})
    {
        database.SetEntry("VTRL.AutoReframe.ShowDebugParams", c.mText);
        // Neither of the two possible answers, so a call that writes nothing fails the comparison.
        KX_Boolean show = 2;
        ASSERT_EQ(mReframe->should_show_debug_params(&show), KX_Err_NONE);
        EXPECT_EQ(show, c.mShow) << c.mText;
    }
    // The loop ended on "false"; going back to "true" shows that the switch can be turned on again
    // as well as off.
    database.SetEntry("VTRL.AutoReframe.ShowDebugParams", "true");
    KX_Boolean show = 0;
    ASSERT_EQ(mReframe->should_show_debug_params(&show), KX_Err_NONE);
    EXPECT_EQ(show, 1);
    // The database is one instance for the whole process, so the switch is left off for the tests
    // that follow.
    database.SetEntry("VTRL.AutoReframe.ShowDebugParams", "false");
}

} // namespace
