// The auto tone job of a tracker: it hands the analysis's progress and end to the tracker's callbacks, on the
// tracker's executor, and a cancelled job stays silent while its analysis still writes.

#include "AutoTone/AutoToneFixture.h"

#include "Platform/Core/Executors.h"
#include "Src/BackgroundAnalysis/AutoTone/SemanticAutoToneAnalysisJob.h"

#include <gtest/gtest.h>

namespace {

using namespace ML::SemanticAutoTone;
using test::ProviderScript;
using test::StaticValue;

class AutoToneJob : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mProviderExecutor = zumcore::threads::AsyncEventLoopAdaptor::Create();
        mTrackerLoop = zumcore::threads::AsyncEventLoopAdaptor::Create();
        mTrackerExecutor = zumcore::threads::CreateSubExecutor(mTrackerLoop, 1);
        ProviderScript::Get().Reset(mProviderExecutor);
        test::RegisterScriptedProvider();
    }
    void TearDown() override
    {
        // Unanswered calls break their promises; what that queues must run, or it keeps the executors alive.
        ProviderScript::Get().Reset(nullptr);
        Pump();
    }

    std::shared_ptr<SemanticAutoToneAnalysisJob> MakeJob()
    {
        return std::make_shared<SemanticAutoToneAnalysisJob>(
            mProject.sequence, mProject.trackItem, mTrackerExecutor, mProject.component,
            [this](float inProgress) { mProgress.push_back(inProgress); },
            [this](const AutoToneKeyframes& inKeyframes) { mResults.push_back(inKeyframes); });
    }

    /// Runs the provider's and the tracker's work until neither has any left.
    void Pump()
    {
        while (mProviderExecutor->RunPending() + mTrackerLoop->RunPending() != 0)
        {}
    }

    test::SevrinProject mProject;
    std::shared_ptr<zumcore::threads::AsyncEventLoopAdaptor> mProviderExecutor;
    std::shared_ptr<zumcore::threads::AsyncEventLoopAdaptor> mTrackerLoop;
    std::shared_ptr<zumcore::threads::AsyncThreadedSubExecutor> mTrackerExecutor;
    std::vector<float> mProgress;
    std::vector<AutoToneKeyframes> mResults;
};

TEST_F(AutoToneJob, ResultReachesTheTrackerOnItsExecutor)
{
    auto job = MakeJob();
    job->Start();
    auto call = ProviderScript::Get().TakeCall(0);
    EXPECT_EQ(call.target.which(), 0);
    EXPECT_FALSE(call.time.has_value());

    call.progress(0.5f);
    EXPECT_EQ(mProgress, std::vector<float>{0.5f});
    MLUtils::AutoToneParams params;
    params.mSaturation = 40.0f;
    call.promise.SetValue(params);
    mProviderExecutor->RunPending();
    // Written already; the tracker hears of it only when its own executor runs.
    EXPECT_DOUBLE_EQ(StaticValue<double>(mProject.component, ML::kSevrinFilter_AutoToneSaturationParamIndex), 70.0);
    EXPECT_TRUE(mResults.empty());
    Pump();
    ASSERT_EQ(mResults.size(), 1u);
    EXPECT_DOUBLE_EQ(mResults[0].mSaturation.GetValue(), 40.0);
}

TEST_F(AutoToneJob, CancelledJobStaysSilentButItsAnalysisWrites)
{
    std::weak_ptr<SemanticAutoToneAnalysisJob> weakJob;
    {
        auto job = MakeJob();
        weakJob = job;
        job->Start();
        job->Cancel();
    }
    MLUtils::AutoToneParams params;
    params.mTemperature = 20.0f;
    ProviderScript::Get().TakeCall(0).promise.SetValue(params);
    Pump();

    EXPECT_TRUE(mResults.empty());
    EXPECT_DOUBLE_EQ(StaticValue<double>(mProject.component, ML::kSevrinFilter_AutoToneTemperatureParamIndex), 10.0);
    EXPECT_EQ(mProject.project->GetUndoName(), u"Auto Color Adjustment");
    // Nothing keeps the job once its analysis is over.
    EXPECT_TRUE(weakJob.expired());
}

TEST_F(AutoToneJob, FailedAnalysisNeverReachesTheTracker)
{
    auto job = MakeJob();
    job->Start();
    ProviderScript::Get().TakeCall(0).promise.SetException(
        std::make_exception_ptr(zumcore::config::zum_exception("provider gave up", -1)));
    Pump();
    EXPECT_TRUE(mResults.empty());
    EXPECT_FALSE(mProject.project->CanUndo());
}

} // namespace
