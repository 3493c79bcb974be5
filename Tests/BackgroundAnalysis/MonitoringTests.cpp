// The module's entry to background analysis, through the analysis effects as real plug-ins on clips of real media.

#include "API/Inc/Filter/BackgroundAnalysis.h"
#include "AnalysisFixture.h"
#include "Platform/Project/Action.h"
#include "Platform/VideoRenderer/VideoRenderer.h"
#include "Src/BackgroundAnalysis/TrackerManager.h"

#include <gtest/gtest.h>

namespace {

using analysisfixtures::Effect;
using zummediatypes::TickTime;

// Drives the module's entry points for background analysis: start-up and shut-down of the tracker
// manager with its hook, and parameter changes on a master clip. SetAutoButton stores the button's
// value, and NotifyComponentParamsChanged then judges the press by that stored value, so the two
// must come in this order. Refreshes reads a running count from the plug-in, which the tests
// compare before and after a call.
class Monitoring : public analysisfixtures::AnalysisFixture
{
protected:
    int32_t Refreshes() const { return Call<int32_t (*)()>("AFX_SevrinParamsUIUpdateCount")(); }

    /// Sets the colour effect's auto button as the user's press does.
    void SetAutoButton(const analysisfixtures::Clip& inClip, const Effect& inSevrin, bool inValue)
    {
        MF::Keyframe<bool> keyframe;
        keyframe.SetValue(inValue);
        BE::Ref<BE::IComponentParamEditor> editor(inSevrin.Param(ML::kSevrinFilter_BasicCorrectionAutoButtonIndex));
        BE::ExecuteActionWithoutUndo(BE::Ref<BE::IExecutor>(inClip.mItem),
                                     editor->CreateSetKeyframeAction(keyframe, false), false);
    }
};

TEST_F(Monitoring, StartUpInstallsTheHookAndAStartUpAfterShutDownMakesANewManager)
{
    const auto manager = ML::BackgroundAnalysis::GetTrackerManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(ML::GetFilterAnalysisFxn());

    // Shut-down has to remove both the manager and the analysis hook; the start-up further down
    // must bring both back.
    ASSERT_EQ(ML::Vantrel::Shutdown(), 0);
    EXPECT_EQ(ML::BackgroundAnalysis::GetTrackerManager(), nullptr);
    EXPECT_FALSE(ML::GetFilterAnalysisFxn());
    // Without a manager, monitoring does nothing.
    auto& clip = MakeClip();
    ML::StartMonitoringTrackItemForBackgroundAnalysisIfNeeded(clip.mItem);
    ML::StopMonitoringTrackItemForBackgroundAnalysisIfNeeded(clip.mItem);

    ASSERT_EQ(ML::Vantrel::Initialize(), 0);
    const auto renewed = ML::BackgroundAnalysis::GetTrackerManager();
    ASSERT_NE(renewed, nullptr);
    EXPECT_NE(renewed, manager);
    EXPECT_TRUE(ML::GetFilterAnalysisFxn());
}

TEST_F(Monitoring, OnlyAPressOfTheAutoButtonStartsAnAnalysisOfTheSourceClip)
{
    RegisterProviders();
    auto& clip = MakeClip();
    const auto sevrin = clip.AddEffect(ML::kMatchnameSevrin);
    const auto button = sevrin.Param(ML::kSevrinFilter_BasicCorrectionAutoButtonIndex);
    const auto active = sevrin.Param(ML::kSevrinFilter_AutoToneActiveParamIndex);
    const TickTime time(7, zummediatypes::FrameRate(zummediatypes::kTicksPerSecond / 25));

    // A change that is no press: no analysis, but the active flag still refreshes the controls.
    int32_t before = Refreshes();
    // The list names the button, but its stored value is still false. The refresh is counted by
    // the time the call returns.
    ML::NotifyComponentParamsChanged(clip.mMasterClip, time, sevrin.mComponent, {button, active});
    EXPECT_EQ(Refreshes() - before, 1);
    ML::NotifyComponentParamsChanged(clip.mMasterClip, time, clip.mMotion.mComponent, {});
    EXPECT_EQ(Providers().mAutoTone.Count(), 0u);

    SetAutoButton(clip, sevrin, true);
    before = Refreshes();
    ML::NotifyComponentParamsChanged(clip.mMasterClip, time, sevrin.mComponent, {button, active});
    // The request may reach the provider after the notification has returned, so the test waits
    // before it reads request 0.
    Providers().mAutoTone.WaitForCalls(1);
    EXPECT_EQ(Refreshes() - before, 1);
    const auto request = Providers().mAutoTone.RequestAt(0);
    // Given a pointer, boost::get answers null for another alternative instead of throwing, so a
    // wrong target fails the assertion below.
    const auto* target = boost::get<BE::Ref<BE::IMasterClip>>(&request.mTarget);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(*target, clip.mMasterClip);
    EXPECT_EQ(request.mTime, std::optional<TickTime>(time));
    EXPECT_EQ(request.mComponent, sevrin.mComponent);
}

} // namespace
