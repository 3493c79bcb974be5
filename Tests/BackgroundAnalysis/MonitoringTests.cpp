// The module's entry to background analysis, through the analysis effects as real plug-ins on clips of real media.

#include "API/Inc/Filter/BackgroundAnalysis.h"
#include "AnalysisFixture.h"
#include "Platform/AppSupport/ProgressPanel.h"
#include "Platform/Frames/ColorSpaceUtils.h"
#include "Platform/Project/Action.h"
#include "Platform/VideoRenderer/VideoRenderer.h"
#include "Src/BackgroundAnalysis/TrackItemTracker.h"
#include "Src/BackgroundAnalysis/TrackerManager.h"

#include <gtest/gtest.h>

namespace {

using analysisfixtures::Effect;
using zummediatypes::TickTime;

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
    ML::NotifyComponentParamsChanged(clip.mMasterClip, time, sevrin.mComponent, {button, active});
    EXPECT_EQ(Refreshes() - before, 1);
    ML::NotifyComponentParamsChanged(clip.mMasterClip, time, clip.mMotion.mComponent, {});
    EXPECT_EQ(Providers().mAutoTone.Count(), 0u);

    SetAutoButton(clip, sevrin, true);
    before = Refreshes();
    ML::NotifyComponentParamsChanged(clip.mMasterClip, time, sevrin.mComponent, {button, active});
    Providers().mAutoTone.WaitForCalls(1);
    EXPECT_EQ(Refreshes() - before, 1);
    const auto request = Providers().mAutoTone.RequestAt(0);
    const auto* target = boost::get<BE::Ref<BE::IMasterClip>>(&request.mTarget);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(*target, clip.mMasterClip);
    EXPECT_EQ(request.mTime, std::optional<TickTime>(time));
    EXPECT_EQ(request.mComponent, sevrin.mComponent);
}

/// Semantic auto tone switched on for one test.
class AutoToneOn
{
public:
    AutoToneOn() { MF::ColorSpaceUtils::SetSemanticAutoToneEnabled(true); }
    ~AutoToneOn() { MF::ColorSpaceUtils::SetSemanticAutoToneEnabled(false); }
};

size_t RowsOf(const zumcore::utility::ImmutableString& inMatchName)
{
    auto category =
        zumappsupport::utility::ProgressCategoryContainer::GetInstance().FindProgressCategory(inMatchName.ToString());
    return category ? category->GetProgressItems().size() : 0;
}

TEST_F(Monitoring, EachAnalysisEffectOfAnItemGetsOneTrackerAndStoppingDropsThem)
{
    RegisterProviders();
    AutoToneOn autoTone;
    auto& clip = MakeClip({.mWidth = 64, .mHeight = 36}, {.mWidth = 36, .mHeight = 64});
    const auto reframe = clip.AddEffect(ML::kMatchnameAutoReframe);
    const auto sevrin = clip.AddEffect(ML::kMatchnameSevrin);
    const auto manager = ML::BackgroundAnalysis::GetTrackerManager();

    // The renderer's hook is the exported start.
    ML::StartMonitoringTrackItemForBackgroundAnalysisIfNeeded({});
    ML::GetFilterAnalysisFxn()(clip.mItem);
    auto reframeTracker = manager->GetTracker(clip.mItem, reframe.mComponent);
    auto sevrinTracker = manager->GetTracker(clip.mItem, sevrin.mComponent);
    ASSERT_NE(reframeTracker, nullptr);
    ASSERT_NE(sevrinTracker, nullptr);
    EXPECT_NE(reframeTracker, sevrinTracker);
    EXPECT_EQ(manager->GetTracker(clip.mItem, clip.mMotion.mComponent), nullptr);
    Providers().mAutoReframe.WaitForCalls(1);

    // Again: the trackers there are refreshed, none is added.
    ML::StartMonitoringTrackItemForBackgroundAnalysisIfNeeded(clip.mItem);
    EXPECT_EQ(manager->GetTracker(clip.mItem, reframe.mComponent), reframeTracker);
    EXPECT_EQ(manager->GetTracker(clip.mItem, sevrin.mComponent), sevrinTracker);
    EXPECT_EQ(RowsOf(ML::kMatchnameAutoReframe), 1u);

    std::weak_ptr<ML::BackgroundAnalysis::TrackItemTracker> weakReframe = reframeTracker;
    std::weak_ptr<ML::BackgroundAnalysis::TrackItemTracker> weakSevrin = sevrinTracker;
    ML::StopMonitoringTrackItemForBackgroundAnalysisIfNeeded(clip.mItem);
    EXPECT_EQ(manager->GetTracker(clip.mItem, reframe.mComponent), nullptr);
    EXPECT_EQ(manager->GetTracker(clip.mItem, sevrin.mComponent), nullptr);
    ML::StopMonitoringTrackItemForBackgroundAnalysisIfNeeded(clip.mItem);
    reframeTracker.reset();
    sevrinTracker.reset();
    EXPECT_TRUE(weakReframe.expired());
    EXPECT_TRUE(weakSevrin.expired());
    EXPECT_EQ(RowsOf(ML::kMatchnameAutoReframe), 0u);
    EXPECT_EQ(RowsOf(ML::kMatchnameSevrin), 0u);
}

TEST_F(Monitoring, TheColourEffectGetsNoTrackerWhileAutoToneIsOff)
{
    auto& clip = MakeClip();
    const auto sevrin = clip.AddEffect(ML::kMatchnameSevrin);
    ML::StartMonitoringTrackItemForBackgroundAnalysisIfNeeded(clip.mItem);
    EXPECT_EQ(ML::BackgroundAnalysis::GetTrackerManager()->GetTracker(clip.mItem, sevrin.mComponent), nullptr);
    EXPECT_EQ(RowsOf(ML::kMatchnameSevrin), 0u);
}

TEST_F(Monitoring, ShuttingDownWhileTheProviderIsStillAnalysingLeavesNoTrackerOrRow)
{
    RegisterProviders();
    auto& clip = MakeClip({.mWidth = 64, .mHeight = 36}, {.mWidth = 36, .mHeight = 64});
    const auto reframe = clip.AddEffect(ML::kMatchnameAutoReframe);
    ML::StartMonitoringTrackItemForBackgroundAnalysisIfNeeded(clip.mItem);
    Providers().mAutoReframe.WaitForCalls(1);
    std::weak_ptr<ML::BackgroundAnalysis::TrackItemTracker> tracker =
        ML::BackgroundAnalysis::GetTrackerManager()->GetTracker(clip.mItem, reframe.mComponent);
    ASSERT_FALSE(tracker.expired());
    EXPECT_EQ(RowsOf(ML::kMatchnameAutoReframe), 1u);

    ASSERT_EQ(ML::Vantrel::Shutdown(), 0);
    // The provider answers after all; nobody is left to hear it.
    Providers().mAutoReframe.Answer(0, {});
    PumpMain();
    EXPECT_TRUE(tracker.expired());
    EXPECT_EQ(RowsOf(ML::kMatchnameAutoReframe), 0u);
    ASSERT_EQ(ML::Vantrel::Initialize(), 0);
}

} // namespace
