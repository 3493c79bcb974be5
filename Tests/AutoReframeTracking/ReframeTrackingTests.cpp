// A clip reframed from start to end through the module: monitoring a landscape clip in a portrait sequence asks
// the provider once, the effect shows analysing and then analysed (pending is set and replaced within the call
// that starts tracking), the results become keyframes, scale and a stored hash, Motion is switched off, and watching
// the clip again asks nothing. A job that was replaced before its provider answered writes nothing.
//
// The provider answers through futures of the test's main thread, so that every step happens when the test pumps.

#include "API/Inc/Filter/BackgroundAnalysis.h"
#include "AnalysisFixture.h"
#include "Platform/AppSupport/Analytics.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/Core/Messaging.h"
#include "Platform/Project/ProjectEditing.h"
#include "Src/BackgroundAnalysis/AutoReframe/AutoReframeWriters.h"
#include "Src/BackgroundAnalysis/TrackItemTracker.h"
#include "Src/BackgroundAnalysis/TrackerManager.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Support/PromisedReframeProvider.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace {

using analysisfixtures::Effect;
using zumcore::classref::InterfaceRef;
using zummediatypes::TickTime;
namespace AutoReframe = ML::AutoReframe;

constexpr zumcore::utility::Guid kMainThreadProviderClassID{0x5e7a0101, 0x7e57, 0x4a11, 0x9a, 0x01, 0x00,
                                                            0x00,       0x00,   0x00,   0x00, 0x11};

using ProviderCall = VantrelTest::ReframeProviderCall;
using Provider = VantrelTest::PromisedReframeProvider;

class ReframeTracking : public analysisfixtures::AnalysisFixture
{
protected:
    void SetUp() override
    {
        analysisfixtures::AnalysisFixture::SetUp();
        // The project's messages are delivered on the main thread, which the test pumps.
        zumcore::messaging::SetUIThreadExecutor(mMainThread);
        Provider::Register(kMainThreadProviderClassID, "kMainThreadProviderClassID", mMainThread);
        mPreviousSink = zumappsupport::analytics::KVNUsageLogger::ReplaceSink(
            [this](const zumappsupport::analytics::KVNEvent& inEvent) {
                if (inEvent.GetName() == "auto-reframe-analyze")
                    ++mAnalyzeEvents;
            });
        mClip = &MakeClip({.mWidth = 1920, .mHeight = 1080, .mFrames = 3}, {.mWidth = 1080, .mHeight = 1920});
        mReframe = mClip->AddEffect(ML::kMatchnameAutoReframe);
    }

    void TearDown() override
    {
        // Unanswered promises go before the module does.
        Provider::Recorded() = {};
        zumappsupport::analytics::KVNUsageLogger::ReplaceSink(std::move(mPreviousSink));
        analysisfixtures::AnalysisFixture::TearDown();
        zumcore::messaging::SetUIThreadExecutor({});
    }

    /// Lets what the provider's answer set off run to its end: the continuation on the main thread, the result
    /// on the analysis executor, and the project's messages on the main thread again.
    void Settle()
    {
        PumpMain();
        DrainAnalysis();
        PumpMain();
    }

    static void DrainAnalysis()
    {
        std::promise<void> done;
        ML::BackgroundAnalysis::GetSharedAnalysisExecutor()->CallAsync([&] { done.set_value(); }, 0);
        done.get_future().wait();
    }

    uint8_t State() const { return mReframe.mFilter->GetEffectReference().GetBackgroundProgressState(); }
    bool MotionOff() const { return InterfaceRef<BE::IComponentSwitch>(mClip->mMotion.mComponent)->IsSwitchedOff(); }
    AutoReframe::PositionKeyframes Generated() const
    {
        MF::KeyframeRange<MF::PointValue, AutoReframe::PositionKeyframe> range;
        mReframe.Param(ML::kAutoReframeFilter_GeneratedPositionIndex)
            ->GetKeyframes(AutoReframe::kWholeRangeStart, AutoReframe::kWholeRangeEnd, range);
        return range.GetKeyframes();
    }
    MF::BinaryData StoredHash() const
    {
        MF::BinaryData hash;
        AutoReframe::ReadCurrentValue(mReframe.Param(ML::kAutoReframeFilter_TrackItemParamsHashIndex), hash);
        return hash;
    }
    std::vector<ProviderCall>& ProviderCalls() { return Provider::Recorded().mCalls; }

    /// Runs an edit as the user's, without undo, and lets its messages arrive.
    void Edit(BE::Ref<BE::IAction> inAction)
    {
        BE::ExecuteActionWithoutUndo(BE::Ref<BE::IExecutor>(mClip->mSequence), std::move(inAction), true);
        PumpMain();
    }
    template <MF::ParamValueKind T>
    void SetParam(uint32_t inIndex, const T& inValue, int64_t inTime = 0, bool inAnimate = false)
    {
        MF::Keyframe<T> keyframe;
        keyframe.SetTime(inTime);
        keyframe.SetValue(inValue);
        Edit(BE::Ref<BE::IComponentParamEditor>(mReframe.Param(inIndex))->CreateSetKeyframeAction(keyframe, inAnimate));
    }
    void Switch(const BE::Ref<BE::IComponent>& inComponent, bool inOff)
    {
        Edit(InterfaceRef<BE::IComponentSwitch>(inComponent)->CreateSwitchOffAction(inOff));
    }
    static bool IsOff(const BE::Ref<BE::IComponent>& inComponent)
    {
        return InterfaceRef<BE::IComponentSwitch>(inComponent)->IsSwitchedOff();
    }
    /// Monitors the clip and answers the first analysis with one centred crop.
    void Analyse()
    {
        ML::StartMonitoringTrackItemForBackgroundAnalysisIfNeeded(mClip->mItem);
        ASSERT_EQ(ProviderCalls().size(), 1u);
        ProviderCalls()[0].mAnswer.SetValue({{TickTime(0), {1166, 0, 2246, 1920}}});
        Settle();
        ASSERT_EQ(State(), ML::BackgroundAnalysis::kProgressStateAnalyzed);
    }

    analysisfixtures::Clip* mClip = nullptr;
    Effect mReframe;
    int32_t mAnalyzeEvents = 0;

private:
    zumappsupport::analytics::KVNUsageLogger::Sink mPreviousSink;
};

TEST_F(ReframeTracking, LandscapeClipInPortraitSequenceIsReframedOnce)
{
    using ML::BackgroundAnalysis::kProgressStateAnalyzed;
    using ML::BackgroundAnalysis::kProgressStateAnalyzing;
    ASSERT_EQ(State(), ML::BackgroundAnalysis::kProgressStateNone);
    ASSERT_FALSE(MotionOff());

    ML::StartMonitoringTrackItemForBackgroundAnalysisIfNeeded(mClip->mItem);
    ASSERT_EQ(ProviderCalls().size(), 1u);
    EXPECT_EQ(State(), kProgressStateAnalyzing);
    EXPECT_TRUE(MotionOff());
    // Scale 1920 / 1080: the clip's height fills the frame, and its width of 3413 overflows it.
    const float scale = 1920.0f / 1080.0f;
    const ProviderCall& call = ProviderCalls()[0];
    EXPECT_EQ(call.mTargetSize.mWidth, 3413);
    EXPECT_EQ(call.mTargetSize.mHeight, 1920);
    EXPECT_EQ(call.mSequenceSize.mWidth, 1080);
    EXPECT_EQ(call.mSequenceSize.mHeight, 1920);
    EXPECT_FLOAT_EQ(call.mPreset.mValues[3], 0.04f);
    float generatedScale = 0.0f;
    AutoReframe::ReadCurrentValue(mReframe.Param(ML::kAutoReframeFilter_GeneratedScaleIndex), generatedScale);
    EXPECT_FLOAT_EQ(generatedScale, scale * 100.0f);

    call.mProgress(0.5f);
    DrainAnalysis();
    const auto tracker = ML::BackgroundAnalysis::GetTrackerManager()->GetTracker(mClip->mItem, mReframe.mComponent);
    ASSERT_TRUE(tracker);
    EXPECT_FLOAT_EQ(tracker->GetCompletionAmount(), 0.5f);

    // A crop at the left edge, and one centred in the scaled clip.
    const double scaledWidth = 1920.0 * static_cast<double>(scale);
    const int32_t centredLeft = static_cast<int32_t>((scaledWidth - 1080.0) / 2.0);
    const TickTime second(zummediatypes::kTicksPerSecond);
    ProviderCalls()[0].mAnswer.SetValue(
        {{TickTime(0), {0, 0, 1080, 1920}}, {second, {centredLeft, 0, centredLeft + 1080, 1920}}});
    Settle();

    EXPECT_EQ(State(), kProgressStateAnalyzed);
    const AutoReframe::PositionKeyframes generated = Generated();
    ASSERT_EQ(generated.size(), 2u);
    EXPECT_EQ(generated[0].GetTime(), 0);
    EXPECT_DOUBLE_EQ(generated[0].GetValue().x, 0.5 - (540.0 - scaledWidth / 2.0) / 1080.0);
    const double scaledHeight = 1080.0 * static_cast<double>(scale);
    EXPECT_DOUBLE_EQ(generated[0].GetValue().y, 0.5 - (960.0 - scaledHeight / 2.0) / 1920.0);
    EXPECT_EQ(generated[1].GetTime(), second.GetTicks());
    EXPECT_NEAR(generated[1].GetValue().x, 0.5, 1.0 / 1080.0);
    float scaleHeight = 0.0f;
    AutoReframe::ReadCurrentValue(mReframe.Param(ML::kAutoReframeFilter_ScaleHeightIndex), scaleHeight);
    EXPECT_FLOAT_EQ(scaleHeight, scale * 100.0f);
    EXPECT_EQ(StoredHash().GetSize(), 16u);
    EXPECT_TRUE(MotionOff());
    EXPECT_EQ(mAnalyzeEvents, 1);
    EXPECT_FALSE(mClip->mProject->CanUndo());

    // Watched again, by the same tracker and then by a new one that finds the stored hash: no provider call.
    ML::StartMonitoringTrackItemForBackgroundAnalysisIfNeeded(mClip->mItem);
    ML::StopMonitoringTrackItemForBackgroundAnalysisIfNeeded(mClip->mItem);
    ML::StartMonitoringTrackItemForBackgroundAnalysisIfNeeded(mClip->mItem);
    Settle();
    EXPECT_EQ(ProviderCalls().size(), 1u);
    EXPECT_EQ(State(), kProgressStateAnalyzed);
}

TEST_F(ReframeTracking, LateAnswerOfAReplacedJobIsDropped)
{
    ML::StartMonitoringTrackItemForBackgroundAnalysisIfNeeded(mClip->mItem);
    ASSERT_EQ(ProviderCalls().size(), 1u);

    // Pressing Analyze starts a new job and cancels the running one.
    MF::Keyframe<bool> pressed;
    pressed.SetValue(true);
    BE::ExecuteActionWithoutUndo(
        BE::Ref<BE::IExecutor>(mClip->mSequence),
        BE::Ref<BE::IComponentParamEditor>(mReframe.Param(ML::kAutoReframeFilter_AnalyzeButtonIndex))
            ->CreateSetKeyframeAction(pressed, false),
        true);
    PumpMain();
    ASSERT_EQ(ProviderCalls().size(), 2u);

    ProviderCalls()[0].mAnswer.SetValue({{TickTime(0), {0, 0, 1080, 1920}}});
    ProviderCalls()[0].mProgress(0.75f);
    Settle();
    EXPECT_TRUE(Generated().empty());
    EXPECT_EQ(State(), ML::BackgroundAnalysis::kProgressStateAnalyzing);
    EXPECT_EQ(mAnalyzeEvents, 0);

    ProviderCalls()[1].mAnswer.SetValue({{TickTime(0), {0, 0, 1080, 1920}}, {TickTime(1), {10, 0, 1090, 1920}}});
    Settle();
    EXPECT_EQ(Generated().size(), 2u);
    EXPECT_EQ(State(), ML::BackgroundAnalysis::kProgressStateAnalyzed);
    EXPECT_EQ(mAnalyzeEvents, 1);
}

TEST_F(ReframeTracking, MotionAndAutoReframeAreNeverOnTogether)
{
    Analyse();
    ASSERT_TRUE(IsOff(mClip->mMotion.mComponent));

    // Motion switched on turns the effect off.
    Switch(mClip->mMotion.mComponent, false);
    EXPECT_TRUE(IsOff(mReframe.mComponent));
    EXPECT_EQ(State(), ML::BackgroundAnalysis::kProgressStateAnalyzed);
    // The effect switched on turns Motion off, and analysis is up to date.
    Switch(mReframe.mComponent, false);
    EXPECT_TRUE(IsOff(mClip->mMotion.mComponent));
    // Both off: Motion comes back.
    Switch(mReframe.mComponent, true);
    EXPECT_FALSE(IsOff(mClip->mMotion.mComponent));
    EXPECT_EQ(ProviderCalls().size(), 1u);

    // Taking the effect out while Motion is off brings Motion back too.
    Switch(mReframe.mComponent, false);
    ASSERT_TRUE(IsOff(mClip->mMotion.mComponent));
    const BE::Ref<BE::IComponentChain> chain = BE::TrackItemUtils::GetComponentChain(mClip->mItem);
    Edit(InterfaceRef<BE::IComponentChainActions>(chain)->CreateRemoveComponentAction(mReframe.mComponent));
    EXPECT_FALSE(IsOff(mClip->mMotion.mComponent));
    EXPECT_FALSE(ML::BackgroundAnalysis::GetTrackerManager()->GetTracker(mClip->mItem, mReframe.mComponent));
}

TEST_F(ReframeTracking, PresetChangesRestartOnlyWhenTheValuesChange)
{
    Analyse();
    SetParam(ML::kAutoReframeFilter_MotionPresetIndex, int32_t{1});
    EXPECT_EQ(ProviderCalls().size(), 1u);
    SetParam(ML::kAutoReframeFilter_MotionPresetIndex, int32_t{2});
    ASSERT_EQ(ProviderCalls().size(), 2u);
    EXPECT_FLOAT_EQ(ProviderCalls()[1].mPreset.mValues[3], 0.08f);
    // Out of the table: the default preset, a change again.
    SetParam(ML::kAutoReframeFilter_MotionPresetIndex, int32_t{5});
    ASSERT_EQ(ProviderCalls().size(), 3u);
    EXPECT_FLOAT_EQ(ProviderCalls()[2].mPreset.mValues[3], 0.04f);
    // Releasing the Analyze button does nothing; pressing it analyses even with nothing changed.
    SetParam(ML::kAutoReframeFilter_AnalyzeButtonIndex, false);
    EXPECT_EQ(ProviderCalls().size(), 3u);
    SetParam(ML::kAutoReframeFilter_AnalyzeButtonIndex, true);
    EXPECT_EQ(ProviderCalls().size(), 4u);
}

TEST_F(ReframeTracking, AdjustFramingCopiesThePathAsOneUndoableStep)
{
    Analyse();
    int32_t overwriteEvents = 0;
    const auto previous =
        zumappsupport::analytics::KVNUsageLogger::ReplaceSink([&](const zumappsupport::analytics::KVNEvent& inEvent) {
            if (inEvent.GetName() == "auto-reframe-overwrite-generated-path")
                ++overwriteEvents;
        });
    SetParam(ML::kAutoReframeFilter_AdjustFramingCheckboxIndex, true);
    DrainAnalysis();
    PumpMain();
    zumappsupport::analytics::KVNUsageLogger::ReplaceSink(previous);

    EXPECT_EQ(overwriteEvents, 1);
    EXPECT_EQ(mClip->mProject->GetUndoName(), u"Edit Auto Reframe Keyframes");
    const BE::Ref<BE::IComponentParam> user = mReframe.Param(ML::kAutoReframeFilter_UserPositionIndex);
    MF::KeyframeRange<MF::PointValue, AutoReframe::PositionKeyframe> range;
    user->GetKeyframes(AutoReframe::kWholeRangeStart, AutoReframe::kWholeRangeEnd, range);
    EXPECT_EQ(range.GetKeyframes().size(), 1u);
    EXPECT_TRUE(user->IsTimeVarying());
    ASSERT_TRUE(mClip->mProject->Undo());
    EXPECT_FALSE(user->IsTimeVarying());
}

// Read as a hash, the value's 16 bytes would run past its 8 (the address sanitizer's build sees it).
TEST_F(ReframeTracking, StoredHashShorterThanAHashIsNone)
{
    const uint8_t shortHash[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    SetParam(ML::kAutoReframeFilter_TrackItemParamsHashIndex, MF::BinaryData(shortHash, sizeof shortHash));
    ML::StartMonitoringTrackItemForBackgroundAnalysisIfNeeded(mClip->mItem);
    EXPECT_EQ(ProviderCalls().size(), 1u);
    EXPECT_EQ(State(), ML::BackgroundAnalysis::kProgressStateAnalyzing);
}

TEST_F(ReframeTracking, ItemWithoutMotionIsReframedAllTheSame)
{
    const BE::Ref<BE::IComponentChain> chain = BE::TrackItemUtils::GetComponentChain(mClip->mItem);
    Edit(InterfaceRef<BE::IComponentChainActions>(chain)->CreateRemoveComponentAction(mClip->mMotion.mComponent));
    Analyse();
    EXPECT_EQ(Generated().size(), 1u);
    EXPECT_EQ(StoredHash().GetSize(), 16u);
}

TEST_F(ReframeTracking, ClipOfTheFramesShapeNeedsNoProvider)
{
    std::vector<zumappsupport::analytics::KVNEvent> events;
    const auto previous = zumappsupport::analytics::KVNUsageLogger::ReplaceSink(
        [&](const zumappsupport::analytics::KVNEvent& inEvent) { events.push_back(inEvent); });
    analysisfixtures::Clip& clip = MakeClip({.mWidth = 64, .mHeight = 36, .mFrames = 2}, {.mWidth = 32, .mHeight = 18});
    mClip = &clip;
    mReframe = clip.AddEffect(ML::kMatchnameAutoReframe);
    ML::StartMonitoringTrackItemForBackgroundAnalysisIfNeeded(clip.mItem);
    Settle();
    zumappsupport::analytics::KVNUsageLogger::ReplaceSink(previous);

    EXPECT_TRUE(ProviderCalls().empty());
    EXPECT_EQ(State(), ML::BackgroundAnalysis::kProgressStateAnalyzed);
    EXPECT_TRUE(mReframe.Param(ML::kAutoReframeFilter_GeneratedPositionIndex)->IsTimeVarying());
    EXPECT_TRUE(Generated().empty());
    float generatedScale = 0.0f;
    AutoReframe::ReadCurrentValue(mReframe.Param(ML::kAutoReframeFilter_GeneratedScaleIndex), generatedScale);
    EXPECT_FLOAT_EQ(generatedScale, 50.0f);
    ASSERT_EQ(events.size(), 1u);
    const auto& fields = events[0].GetFields();
    const auto field = [&](const std::string& inName) {
        for (const auto& each : fields)
            if (each.mName == inName)
                return each.mText;
        return std::string("missing");
    };
    EXPECT_EQ(field("generated_keyframes_count"), "0");
    EXPECT_EQ(field("reframe_direction"), "horizontal");
    EXPECT_EQ(field("motion_preset"), "default");
    EXPECT_EQ(field("project_id"), BE::GetProjectID(BE::GetActiveProject()));
}

} // namespace
