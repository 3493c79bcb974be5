// One auto tone analysis through a provider the test answers: what the provider is asked, how its progress and
// result reach the colour effect, and how failures come back.

#include "AutoTone/AutoToneFixture.h"

#include "API/Inc/Filter/BackgroundAnalysis.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/Trace.h"
#include "Src/BackgroundAnalysis/AutoTone/SemanticAutoToneAnalyzer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ML::SemanticAutoTone;
using test::ProviderScript;
using test::StaticValue;
using zumcore::classref::InterfaceRef;

// Twelve frames at 25 frames a second, so 0.48 s into the clip; a value other than zero cannot be
// mistaken for a default time.
constexpr zummediatypes::TickTime kSomeTime{test::SevrinProject::kFrame * 12};

// Builds an answer in the provider's own units and leaves the other corrections at their defaults.
// What the effect stores lies halfway to neutral: temperature 20 becomes 10, and saturation,
// neutral at 100, goes from 40 to 100 + (40 - 100) / 2 = 70.
MLUtils::AutoToneParams Corrections(float inTemperature, float inSaturation)
{
    MLUtils::AutoToneParams params;
    params.mTemperature = inTemperature;
    params.mSaturation = inSaturation;
    return params;
}

// Joins the analyzer to the scripted provider through one event loop that the test pumps by hand.
// A test starts an analysis, takes the recorded call, answers its promise and then calls
// RunPending, because the result is handled on that loop and not inside SetValue.
class AutoToneAnalyzer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mExecutor = zumcore::threads::AsyncEventLoopAdaptor::Create();
        // Also drops the calls of the previous test, so call indexes start at 0 in each test.
        ProviderScript::Get().Reset(mExecutor);
        // Needed before each test, since the registration outlives a test and one of them replaces
        // it.
        test::RegisterScriptedProvider();
    }
    void TearDown() override
    {
        // Unanswered calls break their promises; what that queues must run, or it keeps the executor alive.
        ProviderScript::Get().Reset(nullptr);
        // Tasks that run may queue further ones, so the loop goes on until a pass finds nothing to
        // do.
        while (mExecutor->RunPending() != 0)
        {}
    }

    /// The failure of a settled future, as the core library's exception.
    static std::pair<std::string, int32_t> FailureOf(const zumcore::async::Future<AutoToneKeyframes>& inFuture)
    {
        // Does not stop the helper when it fails; an exception of another type leaves the helper
        // and fails the test as well.
        EXPECT_TRUE(inFuture.IsReady());
        try
        {
            inFuture.Get();
        }
        catch (const zumcore::config::zum_exception& e)
        {
            return {e.what(), e.GetCode()};
        }
        ADD_FAILURE() << "no core library exception";
        return {};
    }

    // The script holds this loop too, from SetUp until TearDown resets it.
    std::shared_ptr<zumcore::threads::AsyncEventLoopAdaptor> mExecutor;
    test::SevrinProject mProject;
};

// A timeline item drops the time it is given, while a source clip hands it on unchanged, including
// a missing one.
TEST_F(AutoToneAnalyzer, ProviderReceivesTheTimeOnlyForASourceClip)
{
    struct Case
    {
        bool masterClip;
        std::optional<zummediatypes::TickTime> time;
        std::optional<zummediatypes::TickTime> expected;
    };
    const Case cases[] = {
        {false, kSomeTime, std::nullopt},
        {true, kSomeTime, kSomeTime},
        {true, std::nullopt, std::nullopt},
    };
    // Each round makes exactly one provider call and nothing clears the list between rounds, so
    // the row number is also the call's index.
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& entry = cases[i];
        const AutoToneTarget target =
            entry.masterClip ? AutoToneTarget(mProject.masterClip) : AutoToneTarget(mProject.trackItem);
        const auto& component = entry.masterClip ? mProject.masterComponent : mProject.component;
        auto analyzer = std::make_shared<SemanticAutoToneAnalyzer>(nullptr);
        static_cast<void>(analyzer->StartAnalysis(component, target, entry.time));

        const auto call = ProviderScript::Get().TakeCall(i);
        // The target is a variant: 0 is the timeline item, 1 the source clip.
        EXPECT_EQ(call.target.which(), entry.masterClip ? 1 : 0);
        EXPECT_EQ(call.time, entry.expected) << i;
        EXPECT_TRUE(call.component == component);
    }
}

// Both rounds share one project, so the undo in the first must leave its history empty for the
// last check of the second to mean anything.
TEST_F(AutoToneAnalyzer, ResultIsWrittenAsOneUndoStepEvenWhenNobodyWaits)
{
    // On a timeline and on a source clip: the target runs the edit, and its project keeps the step.
    for (bool masterClip : {false, true})
    {
        const auto& component = masterClip ? mProject.masterComponent : mProject.component;
        const AutoToneTarget target =
            masterClip ? AutoToneTarget(mProject.masterClip) : AutoToneTarget(mProject.trackItem);
        {
            // Analyzer and future are both gone at the end of this block, before the provider has
            // answered. The write must still happen, so a pending analysis may not depend on its
            // caller keeping either.
            auto analyzer = std::make_shared<SemanticAutoToneAnalyzer>(nullptr);
            static_cast<void>(analyzer->StartAnalysis(component, target, std::nullopt));
        }
        // The call of the first round is still in the list, so the second round finds its own at
        // index 1.
        auto call = ProviderScript::Get().TakeCall(masterClip ? 1 : 0);
        call.promise.SetValue(Corrections(20.0f, 40.0f));
        mExecutor->RunPending();

        // Half of the 20 that was answered; saturation below is 70, halfway from 40 to its neutral
        // 100.
        EXPECT_DOUBLE_EQ(StaticValue<double>(component, ML::kSevrinFilter_AutoToneTemperatureParamIndex), 10.0);
        EXPECT_DOUBLE_EQ(StaticValue<double>(component, ML::kSevrinFilter_AutoToneSaturationParamIndex), 70.0);
        EXPECT_DOUBLE_EQ(StaticValue<double>(component, ML::kSevrinFilter_AutoToneProgressParamIndex), 1.0);
        EXPECT_EQ(mProject.project->GetUndoName(), u"Auto Color Adjustment");

        // One undo has to take back the corrections and the active flag together; CanUndo then
        // returns false, which shows that no second step was recorded.
        ASSERT_TRUE(mProject.project->Undo());
        EXPECT_DOUBLE_EQ(StaticValue<double>(component, ML::kSevrinFilter_AutoToneSaturationParamIndex), 100.0);
        EXPECT_FALSE(StaticValue<bool>(component, ML::kSevrinFilter_AutoToneActiveParamIndex));
        // Progress is no part of the step.
        EXPECT_DOUBLE_EQ(StaticValue<double>(component, ML::kSevrinFilter_AutoToneProgressParamIndex), 1.0);
        EXPECT_FALSE(mProject.project->CanUndo());
    }
}

// The future delivers the provider's values as they came, without the halving applied to what is
// written into the effect.
TEST_F(AutoToneAnalyzer, ResultFutureCarriesTheKeyframes)
{
    auto analyzer = std::make_shared<SemanticAutoToneAnalyzer>(nullptr);
    const auto result = analyzer->StartAnalysis(mProject.component, AutoToneTarget(mProject.trackItem), std::nullopt);
    MLUtils::AutoToneParams params = Corrections(1.25f, -3.5f);
    params.mShadows = 0.1f;
    ProviderScript::Get().TakeCall(0).promise.SetValue(params);
    mExecutor->RunPending();

    ASSERT_TRUE(result.IsReady());
    const AutoToneKeyframes keyframes = result.Get();
    // Exact comparison is right here, as 1.25 and -3.5 have exact binary forms in both float and
    // double.
    EXPECT_EQ(keyframes.mTemperature.GetValue(), 1.25);
    EXPECT_EQ(keyframes.mSaturation.GetValue(), -3.5);
    // Widened from the float, not rounded to the decimal.
    EXPECT_EQ(keyframes.mShadows.GetValue(), double(0.1f));
    // No time was passed to StartAnalysis, and the keyframe sits at time 0.
    EXPECT_EQ(keyframes.mSaturation.GetTime(), 0);
}

// Follows progress through three stages: in range, out of range, and after the end.
TEST_F(AutoToneAnalyzer, ProgressReachesCallbackAndEffectWhileTheAnalysisLives)
{
    // Captured by reference in the callback, so it has to outlive every report made below.
    std::vector<float> heard;
    auto analyzer = std::make_shared<SemanticAutoToneAnalyzer>([&](float inProgress) { heard.push_back(inProgress); });
    static_cast<void>(analyzer->StartAnalysis(mProject.component, AutoToneTarget(mProject.trackItem), std::nullopt));
    // Drops the test's own reference while the call is pending; the reports that follow still
    // arrive, so the running analysis keeps what it needs alive.
    analyzer.reset();
    auto call = ProviderScript::Get().TakeCall(0);

    // Reports take effect within the call itself; the value is there without pumping the event
    // loop.
    call.progress(0.25f);
    EXPECT_DOUBLE_EQ(StaticValue<double>(mProject.component, ML::kSevrinFilter_AutoToneProgressParamIndex), 0.25);
    // Out of the slider's range: heard, not written.
    call.progress(1.5f);
    EXPECT_DOUBLE_EQ(StaticValue<double>(mProject.component, ML::kSevrinFilter_AutoToneProgressParamIndex), 0.25);
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 1.5f}));

    // Neutral values, because only the end of the analysis matters here.
    call.promise.SetValue(Corrections(0.0f, 100.0f));
    mExecutor->RunPending();
    // Once the analysis has finished and been let go, late reports go nowhere.
    call.progress(0.5f);
    // Still two entries: neither the late 0.5 nor the final 1.0, which goes into the effect alone,
    // was passed to the callback.
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_DOUBLE_EQ(StaticValue<double>(mProject.component, ML::kSevrinFilter_AutoToneProgressParamIndex), 1.0);
}

// One analyzer goes through four failures in turn, so a failed start must not stop it from
// starting again. The order matters for the call indexes and for the count near the end.
TEST_F(AutoToneAnalyzer, FailuresComeBackInTheFutureAndWriteNothing)
{
    auto analyzer = std::make_shared<SemanticAutoToneAnalyzer>(nullptr);

    // A target that cannot run edits.
    const auto noTarget =
        analyzer->StartAnalysis(mProject.component, AutoToneTarget(InterfaceRef<BE::ITrackItem>()), std::nullopt);
    // The future is already settled when StartAnalysis returns, with no pumping of the loop, and
    // the provider has not been asked.
    EXPECT_EQ(FailureOf(noTarget), std::make_pair(std::string("SemanticAutoToneAnalyzer:: Failed to start analysis"),
                                                  kAutoToneStartFailure));

    // A provider that answers with no future at all.
    ProviderScript::Get().answerEmpty = true;
    // The provider returns before it records anything in this mode, so the next analysis is still
    // call 0. The caller sees a cancelled future and not a start failure with a code.
    const auto empty = analyzer->StartAnalysis(mProject.component, AutoToneTarget(mProject.trackItem), std::nullopt);
    ASSERT_TRUE(empty.IsReady());
    EXPECT_THROW(empty.Get(), zumcore::async::FutureIsCancelledException);
    ProviderScript::Get().answerEmpty = false;

    // A provider that fails: its exception passes through.
    const auto failing = analyzer->StartAnalysis(mProject.component, AutoToneTarget(mProject.trackItem), std::nullopt);
    // Text and code must both arrive as set here, without being replaced by the analyzer's own
    // start failure.
    ProviderScript::Get().TakeCall(0).promise.SetException(
        std::make_exception_ptr(zumcore::config::zum_exception("no faces in the dark", -42)));
    mExecutor->RunPending();
    EXPECT_EQ(FailureOf(failing), std::make_pair(std::string("no faces in the dark"), -42));

    // No provider registered.
    ML::SemanticAutoTone::RegisterAutoToneAPIProvider(zumcore::utility::Guid());
    // The registration was replaced just above and stays so after this test; SetUp puts the
    // scripted provider back for the next one.
    const auto unregistered =
        analyzer->StartAnalysis(mProject.component, AutoToneTarget(mProject.trackItem), std::nullopt);
    EXPECT_EQ(FailureOf(unregistered),
              std::make_pair(std::string("AutoToneAPIProvider implementation class wasn't registered"),
                             kAutoToneStartFailure));
    // Only the analysis answered with an exception was recorded; the other three left no entry.
    EXPECT_EQ(ProviderScript::Get().calls.size(), 1u);

    EXPECT_FALSE(mProject.project->CanUndo());
    EXPECT_DOUBLE_EQ(StaticValue<double>(mProject.component, ML::kSevrinFilter_AutoToneSaturationParamIndex), 100.0);
}

// StartAnalysis needs a shared pointer to its own object, which one on the stack cannot give. This
// error is thrown straight at the caller, whereas the failures above come back in the future.
TEST_F(AutoToneAnalyzer, AnalyzerOutsideASharedPointerThrows)
{
    SemanticAutoToneAnalyzer analyzer(nullptr);
    EXPECT_THROW(analyzer.StartAnalysis(mProject.component, AutoToneTarget(mProject.trackItem), std::nullopt),
                 std::bad_weak_ptr);
}

// Goes through the parameter change notification instead of calling the analyzer. An analysis
// needs the button to be both set on the given component and listed among the changes.
TEST_F(AutoToneAnalyzer, SourceClipButtonStartsAnAnalysisOfThatClip)
{
    const auto button = mProject.masterComponent->GetParam(ML::kSevrinFilter_BasicCorrectionAutoButtonIndex);
    const auto tint = mProject.masterComponent->GetParam(ML::kSevrinFilter_AutoToneTintParamIndex);
    const InterfaceRef<BE::IExecutor> masterExecutor(mProject.masterClip);
    // Sets the button outside the undo history, so the step undone at the end can only be the
    // analysis result.
    auto setButton = [&](bool inValue) {
        auto action = BE::CreateCompoundAction();
        WriteSevrinBoolParamKeyframe(mProject.masterComponent, inValue,
                                     ML::kSevrinFilter_BasicCorrectionAutoButtonIndex, action);
        BE::ExecuteActionWithoutUndo(masterExecutor, InterfaceRef<BE::IAction>(action), true);
    };

    // Not pressed, or pressed but not among the changes: nothing starts.
    ML::NotifyComponentParamsChanged(mProject.masterClip, kSomeTime, mProject.masterComponent, {button});
    // Stays pressed from here on. The next two notifications fail for other reasons: the first
    // lists only tint, the second names the timeline clip's effect, whose own button is not set.
    setButton(true);
    ML::NotifyComponentParamsChanged(mProject.masterClip, kSomeTime, mProject.masterComponent, {tint});
    ML::NotifyComponentParamsChanged(mProject.masterClip, kSomeTime, mProject.component, {button});
    EXPECT_TRUE(ProviderScript::Get().calls.empty());

    // The button is found behind another parameter, and a list with two entries still starts one
    // analysis.
    ML::NotifyComponentParamsChanged(mProject.masterClip, kSomeTime, mProject.masterComponent, {tint, button});
    ASSERT_EQ(ProviderScript::Get().calls.size(), 1u);
    auto call = ProviderScript::Get().TakeCall(0);
    EXPECT_EQ(call.target.which(), 1);
    // The notification's time reaches the provider, as this is a source clip.
    EXPECT_EQ(call.time, kSomeTime);
    call.promise.SetValue(Corrections(-10.0f, 140.0f));
    mExecutor->RunPending();

    // -10 is halved to -5, and saturation 140 becomes 100 + 40 / 2 = 120, so values above neutral
    // are pulled back in the same way.
    EXPECT_DOUBLE_EQ(StaticValue<double>(mProject.masterComponent, ML::kSevrinFilter_AutoToneTemperatureParamIndex),
                     -5.0);
    EXPECT_DOUBLE_EQ(StaticValue<double>(mProject.masterComponent, ML::kSevrinFilter_AutoToneSaturationParamIndex),
                     120.0);
    EXPECT_EQ(mProject.project->GetUndoName(), u"Auto Color Adjustment");
    ASSERT_TRUE(mProject.project->Undo());
    EXPECT_DOUBLE_EQ(StaticValue<double>(mProject.masterComponent, ML::kSevrinFilter_AutoToneSaturationParamIndex),
                     100.0);
}

// Runs the same analysis twice, first at the default trace level and then with the category
// raised, and expects a line from the second run only.
TEST_F(AutoToneAnalyzer, CompletionIsTracedWhenTheCategoryAsksForIt)
{
    std::vector<std::string> lines;
    // The sink writes into a local vector, so the previous one must be put back before this
    // function ends.
    auto previous = zumcore::debug::SetTraceSink([&](const zumcore::debug::TraceRecord& inRecord) {
        if (inRecord.mCategory == "AutoTone")
            lines.emplace_back(inRecord.mText);
    });
    // The provider takes two and a half seconds on the platform clock.
    zumcore::utility::HighPrecisionTime::Freeze();
    auto analyse = [&](size_t inCall) {
        auto analyzer = std::make_shared<SemanticAutoToneAnalyzer>(nullptr);
        static_cast<void>(
            analyzer->StartAnalysis(mProject.component, AutoToneTarget(mProject.trackItem), std::nullopt));
        // The clock is frozen and moves only here, between start and answer, which makes the
        // measured duration exactly 2.5 s.
        zumcore::utility::HighPrecisionTime::Advance(std::chrono::milliseconds(2500));
        ProviderScript::Get().TakeCall(inCall).promise.SetValue(Corrections(0.0f, 100.0f));
        mExecutor->RunPending();
    };

    analyse(0);
    EXPECT_TRUE(lines.empty());
    zumcore::debug::SetTraceLevel("AutoTone", 7);
    analyse(1);
    // Level, sink and clock are restored before the ASSERT below, which would leave the function
    // on failure and let these global settings leak into later tests.
    zumcore::debug::SetTraceLevel("AutoTone", zumcore::debug::kTraceLevel_Off);
    zumcore::debug::SetTraceSink(std::move(previous));
    zumcore::utility::HighPrecisionTime::Unfreeze();

    ASSERT_EQ(lines.size(), 1u);
    // The line break belongs to the traced text itself.
    EXPECT_EQ(lines[0], "Auto Tone Analysis for clip completed in 2.5s\r\n");
}

} // namespace
