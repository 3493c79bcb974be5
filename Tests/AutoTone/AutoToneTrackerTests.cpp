// The tracker of the colour effect on a real clip: only a press of the auto button starts an analysis, the
// result is written by the analysis and the tracker only follows it.

#include "AnalysisFixture.h"
#include "AutoTone/AutoToneFixture.h"

#include "API/Inc/Filter/BackgroundAnalysis.h"
#include "API/Inc/Filter/SemanticAutoTone.h"
#include "Platform/Core/Messaging.h"
#include "Platform/Frames/ColorSpaceUtils.h"
#include "Src/BackgroundAnalysis/AutoTone/SemanticAutoToneTracker.h"
#include "Src/BackgroundAnalysis/TrackerManager.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace ML::SemanticAutoTone;
using ML::BackgroundAnalysis::kProgressStateAnalyzed;
using ML::BackgroundAnalysis::kProgressStateAnalyzing;
using ML::BackgroundAnalysis::kProgressStateNone;
using test::ProviderScript;
using zumcore::classref::InterfaceRef;

class AutoToneTracking : public analysisfixtures::AnalysisFixture
{
protected:
    void SetUp() override
    {
        AnalysisFixture::SetUp();
        // The project's change messages reach the tracker on the main thread.
        zumcore::messaging::SetUIThreadExecutor(mMainThread);
        mProviderLoop = zumcore::threads::AsyncEventLoopAdaptor::Create();
        ProviderScript::Get().Reset(mProviderLoop);
        test::RegisterScriptedProvider();
        mClip = &MakeClip();
        mSevrin = mClip->AddEffect(ML::kMatchnameSevrin);
        mTracker = std::make_shared<SemanticAutoToneTracker>(
            mClip->mItem, InterfaceRef<zumcore::classref::UnknownBase>(mSevrin.mFilter), mSevrin.mComponent);
        ASSERT_TRUE(mTracker->StartTracking());
    }
    void TearDown() override
    {
        mTracker->StopAnalysis();
        mTracker.reset();
        mProviderLoop->RunPending();
        DrainAnalysisExecutor();
        ProviderScript::Get().Reset(nullptr);
        while (mProviderLoop->RunPending() != 0)
        {}
        PumpMain();
        zumcore::messaging::SetUIThreadExecutor({});
        AnalysisFixture::TearDown();
    }

    /// Sets the auto button as the user does, and delivers the change.
    void PressAutoButton(bool inValue)
    {
        auto action = BE::CreateCompoundAction();
        WriteSevrinBoolParamKeyframe(mSevrin.mComponent, inValue, ML::kSevrinFilter_BasicCorrectionAutoButtonIndex,
                                     action);
        BE::ExecuteActionWithoutUndo(BE::Ref<BE::IExecutor>(mClip->mItem), InterfaceRef<BE::IAction>(action), true);
        PumpMain();
    }

    /// Answers provider call inIndex and lets the analysis and the tracker finish with it.
    void Answer(size_t inIndex, float inSaturation)
    {
        MLUtils::AutoToneParams params;
        params.mSaturation = inSaturation;
        ProviderScript::Get().TakeCall(inIndex).promise.SetValue(params);
        mProviderLoop->RunPending();
        DrainAnalysisExecutor();
        PumpMain();
    }

    /// Waits until what the shared analysis executor has queued so far has run; it runs one task at a time.
    static void DrainAnalysisExecutor()
    {
        auto pair = zumcore::async::MakeFuturePromisePair<int>();
        ML::BackgroundAnalysis::GetSharedAnalysisExecutor()->Post([promise = pair.mPromise] { promise.SetValue(1); },
                                                                  zumcore::threads::kDefaultPriority);
        ASSERT_TRUE(zumcore::async::WaitForUntypedUntil(
            pair.mFuture, std::chrono::steady_clock::now() + std::chrono::minutes(1), true));
    }

    uint8_t ProgressState() const { return mSevrin.mFilter->GetEffectReference().GetBackgroundProgressState(); }
    size_t ProviderCalls() const
    {
        std::lock_guard lock(ProviderScript::Get().mutex);
        return ProviderScript::Get().calls.size();
    }
    double Saturation() const
    {
        return test::StaticValue<double>(mSevrin.mComponent, ML::kSevrinFilter_AutoToneSaturationParamIndex);
    }

    std::shared_ptr<zumcore::threads::AsyncEventLoopAdaptor> mProviderLoop;
    analysisfixtures::Clip* mClip = nullptr;
    analysisfixtures::Effect mSevrin;
    std::shared_ptr<SemanticAutoToneTracker> mTracker;
};

TEST_F(AutoToneTracking, NothingRunsUntilTheButtonIsPressed)
{
    EXPECT_EQ(ProviderCalls(), 0u);
    EXPECT_FLOAT_EQ(mTracker->GetCompletionAmount(), 1.0f);
    EXPECT_EQ(ProgressState(), kProgressStateNone);

    // Another parameter, the button let go, and another effect's change: still nothing.
    auto action = BE::CreateCompoundAction();
    WriteSevrinDoubleParamKeyframe(mSevrin.mComponent, 5.0, ML::kSevrinFilter_AutoToneTintParamIndex, action);
    BE::ExecuteActionWithoutUndo(BE::Ref<BE::IExecutor>(mClip->mItem), InterfaceRef<BE::IAction>(action), true);
    PumpMain();
    PressAutoButton(false);
    mTracker->RestartAnalysis(false);
    EXPECT_EQ(ProviderCalls(), 0u);
    EXPECT_EQ(ProgressState(), kProgressStateNone);
}

TEST_F(AutoToneTracking, PressAnalysesTheClipAndTheTrackerFollows)
{
    PressAutoButton(true);
    ASSERT_EQ(ProviderCalls(), 1u);
    EXPECT_EQ(ProviderScript::Get().TakeCall(0).target.which(), 0);
    EXPECT_EQ(ProgressState(), kProgressStateAnalyzing);

    ProviderScript::Get().TakeCall(0).progress(0.25f);
    EXPECT_FLOAT_EQ(mTracker->GetCompletionAmount(), 0.25f);

    const int32_t refreshesBefore = Call<int32_t (*)()>("AFX_SevrinParamsUIUpdateCount")();
    Answer(0, 40.0f);
    EXPECT_DOUBLE_EQ(Saturation(), 70.0);
    EXPECT_EQ(mClip->mProject->GetUndoName(), u"Auto Color Adjustment");
    EXPECT_EQ(ProgressState(), kProgressStateAnalyzed);
    EXPECT_FLOAT_EQ(mTracker->GetCompletionAmount(), 1.0f);
    // The written active flag came back as a change, and the effect refreshed its controls.
    EXPECT_GT(Call<int32_t (*)()>("AFX_SevrinParamsUIUpdateCount")(), refreshesBefore);

    // The hash never decides: a restart that is not forced runs nothing, and keeps the result.
    mTracker->RestartAnalysis(false);
    EXPECT_EQ(ProviderCalls(), 1u);
    EXPECT_EQ(ProgressState(), kProgressStateAnalyzed);
}

TEST_F(AutoToneTracking, SecondPressReplacesTheJobButTheFirstAnalysisStillWrites)
{
    PressAutoButton(true);
    PressAutoButton(true);
    ASSERT_EQ(ProviderCalls(), 2u);

    Answer(0, 40.0f);
    EXPECT_DOUBLE_EQ(Saturation(), 70.0);
    // Only the current job completes the tracker.
    EXPECT_EQ(ProgressState(), kProgressStateAnalyzing);

    Answer(1, 0.0f);
    EXPECT_DOUBLE_EQ(Saturation(), 50.0);
    EXPECT_EQ(ProgressState(), kProgressStateAnalyzed);
}

TEST_F(AutoToneTracking, FailedAnalysisLeavesTheTrackerAnalysing)
{
    PressAutoButton(true);
    ProviderScript::Get().TakeCall(0).promise.SetException(
        std::make_exception_ptr(zumcore::config::zum_exception("provider gave up", -1)));
    mProviderLoop->RunPending();
    DrainAnalysisExecutor();
    EXPECT_EQ(ProgressState(), kProgressStateAnalyzing);
    EXPECT_FALSE(mClip->mProject->CanUndo());
}

class AutoToneMonitoring : public analysisfixtures::AnalysisFixture
{
protected:
    void TearDown() override
    {
        MF::ColorSpaceUtils::SetSemanticAutoToneEnabled(mWasEnabled);
        AnalysisFixture::TearDown();
    }
    const bool mWasEnabled = MF::ColorSpaceUtils::IsSemanticAutoToneEnabled();
};

TEST_F(AutoToneMonitoring, ColourEffectIsTrackedOnlyWhileAutoToneIsOn)
{
    auto& clip = MakeClip();
    const auto sevrin = clip.AddEffect(ML::kMatchnameSevrin);
    const auto manager = ML::BackgroundAnalysis::GetTrackerManager();
    ASSERT_NE(manager, nullptr);

    MF::ColorSpaceUtils::SetSemanticAutoToneEnabled(false);
    ML::StartMonitoringTrackItemForBackgroundAnalysisIfNeeded(clip.mItem);
    EXPECT_EQ(manager->GetTracker(clip.mItem, sevrin.mComponent), nullptr);

    MF::ColorSpaceUtils::SetSemanticAutoToneEnabled(true);
    ML::StartMonitoringTrackItemForBackgroundAnalysisIfNeeded(clip.mItem);
    const auto tracker = manager->GetTracker(clip.mItem, sevrin.mComponent);
    EXPECT_NE(std::dynamic_pointer_cast<SemanticAutoToneTracker>(tracker), nullptr);
    // Motion is no analysis effect.
    EXPECT_EQ(manager->GetTracker(clip.mItem, clip.mMotion.mComponent), nullptr);

    ML::StopMonitoringTrackItemForBackgroundAnalysisIfNeeded(clip.mItem);
    EXPECT_EQ(manager->GetTracker(clip.mItem, sevrin.mComponent), nullptr);
}

} // namespace
