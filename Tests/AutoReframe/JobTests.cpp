// The reframing job on its own, with a provider that answers through promises the test keeps: what a
// cancelled job still lets through, and what a failed answer delivers.

#include "Platform/Core/ClassFactory.h"
#include "Platform/Core/Executors.h"
#include "Platform/Core/MainThread.h"
#include "Src/BackgroundAnalysis/AutoReframe/AutoReframeJob.h"
#include "Tests/AutoReframe/ReframeProject.h"
#include "Tests/Support/PromisedReframeProvider.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <vector>

namespace {

using zummediatypes::TickTime;
namespace AutoReframe = ML::AutoReframe;

constexpr zumcore::utility::Guid kPromisedProviderClassID{0x5e7a0102, 0x7e57, 0x4a11, 0x9a, 0x01, 0x00,
                                                          0x00,       0x00,   0x00,   0x00, 0x12};

using ProviderCall = VantrelTest::ReframeProviderCall;
using Provider = VantrelTest::PromisedReframeProvider;

class ReframeJob : public ::testing::Test
{
protected:
    void SetUp() override { Provider::Register(kPromisedProviderClassID, "kPromisedProviderClassID", mLoop); }
    void TearDown() override
    {
        AutoReframe::RegisterAutoReframeAPIProvider({});
        Provider::Recorded() = {};
    }

    /// A job for the landscape clip in the portrait frame, which needs the provider, counting what it delivers.
    std::shared_ptr<AutoReframe::AutoReframeAnalysisJob> MakeJob()
    {
        return std::make_shared<AutoReframe::AutoReframeAnalysisJob>(
            mProject.mSequence, mProject.mItem, mExecutor, AutoReframe::MotionPresetValues{},
            AutoReframe::ScopedAnalytics{}, [this](float inProgress) { mProgress.push_back(inProgress); },
            [this](const AutoReframe::PositionKeyframes&, float) { ++mResults; });
    }

    /// Runs the provider's continuations, then whatever they queued for the callbacks.
    void Settle()
    {
        while (mLoop->RunPending() != 0)
        {}
        std::promise<void> done;
        mExecutor->CallAsync([&] { done.set_value(); }, 0);
        done.get_future().wait();
    }

    std::vector<ProviderCall>& ProviderCalls() { return Provider::Recorded().mCalls; }

    const ReframeTest::ReframeProject mProject{{1920, 1080}, {1080, 1920}};
    const std::shared_ptr<zumcore::threads::AsyncEventLoopAdaptor> mLoop =
        zumcore::threads::AsyncEventLoopAdaptor::Create();
    const std::shared_ptr<zumcore::threads::AsyncThreadedExecutor> mExecutor =
        zumcore::threads::CreateSubExecutor({}, 1);
    std::vector<float> mProgress;
    int32_t mResults = 0;
};

TEST_F(ReframeJob, CancelledJobDropsLaterProgressAndItsAnswer)
{
    const auto job = MakeJob();
    job->Start();
    ASSERT_EQ(ProviderCalls().size(), 1u);
    ProviderCalls()[0].mProgress(0.25f);
    Settle();
    EXPECT_EQ(mProgress, std::vector<float>{0.25f});

    // The job is still held, so only its cancellation stops what follows.
    job->Cancel();
    ProviderCalls()[0].mProgress(0.5f);
    ProviderCalls()[0].mAnswer.SetValue({{TickTime(0), {0, 0, 1080, 1920}}});
    Settle();
    EXPECT_EQ(mProgress, std::vector<float>{0.25f});
    EXPECT_EQ(mResults, 0);
}

TEST_F(ReframeJob, FailedAnswerDeliversNothing)
{
    const auto job = MakeJob();
    job->Start();
    ASSERT_EQ(ProviderCalls().size(), 1u);
    ProviderCalls()[0].mAnswer.SetException(std::make_exception_ptr(std::runtime_error("unreadable media")));
    Settle();
    EXPECT_EQ(mResults, 0);
}

TEST_F(ReframeJob, WithoutAProviderStartDoesNothing)
{
    AutoReframe::RegisterAutoReframeAPIProvider({});
    const auto job = MakeJob();
    job->Start();
    Settle();
    EXPECT_EQ(mResults, 0);
    // Not even the fill scale is written.
    EXPECT_FLOAT_EQ(mProject.Value<float>(ML::kAutoReframeFilter_GeneratedScaleIndex), 100.0f);
}

} // namespace
