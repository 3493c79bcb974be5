// The face detection suite, called by the fixture's face detection effect: every frame is asked of the provider
// before one wait, the answers come in any order on the provider's threads, and the plug-in's arrays are
// written on its own thread once all succeeded, or not at all.

#include "AnalysisFixture.h"

#include "Platform/PluginSupport/InstanceIDMap.h"
#include "Platform/PluginSupport/TimelineSuiteObject.h"
#include "Src/FXSupport/Suites/FaceDetectionSuite.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <stdexcept>
#include <thread>

using namespace analysisfixtures;
using MLFeatureWrappers::FaceDetection::FaceDetectionResult;

namespace {

/// An edit a plug-in's timeline can walk, as the application's clips are; the model's own clips are not.
class TestCutlist final : public MF::IRenderableCutlistProvider, public BE::IVideoSegments
{
public:
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<MF::IRenderableCutlistProvider, BE::IVideoSegments>(this, inIID);
    }
    zumcore::geom::RectT<int32_t> GetFrameRect() const override { return {0, 0, 64, 36}; }
    zummediatypes::PixelAspectRatio GetPixelAspectRatio() const override { return {}; }
    zummediatypes::FrameRate GetFrameRate() const override { return kRate; }
    zummediatypes::FieldType GetFieldType() const override { return zummediatypes::kFieldType_Progressive; }
    TickTime GetDuration() const override { return TickTime(100, kRate); }

    static constexpr zummediatypes::FrameRate kRate{zummediatypes::kTicksPerSecond / 25};
};

/// A timeline object registered under a callback instance ID, with a render source or without one.
struct Timeline
{
    explicit Timeline(bool inWithSource)
    {
        mObject = ML::CreateTimelineSuiteObject();
        if (inWithSource)
        {
            mSource = zumcore::classref::MakeShared<TestCutlist>();
            mObject->SetCutlistProvider(InterfaceRef<MF::IRenderableCutlistProvider>(mSource), TestCutlist::kRate);
        }
        mID = ML::CreateUniqueCallbackInstanceID(InterfaceRef<zumcore::classref::UnknownBase>(mObject));
    }
    ~Timeline() { ML::RemoveIDFromInstanceIDMap(mID); }

    InterfaceRef<ML::TimelineSuiteObject> mObject;
    std::shared_ptr<TestCutlist> mSource;
    int32_t mID = 0;
};

constexpr int32_t kBadArgument = KX_Err_BAD_ARGUMENT;
constexpr int32_t kGeneric = KX_Err_GENERIC;

class FaceDetectionSuite : public AnalysisFixture
{
protected:
    /// The effect's call, on a thread of its own: the suite blocks it until the test has answered.
    struct PluginCall
    {
        PluginCall(const AnalysisFixture& inFixture, std::vector<int32_t> inIDs, std::vector<int64_t> inTimes,
                   bool inNullOutputs = false)
            : mIDs(std::move(inIDs)), mTimes(std::move(inTimes))
        {
            const auto detect = inFixture.Call<decltype(&AFX_DetectFaces)>("AFX_DetectFaces");
            mThread = std::thread([this, detect, inNullOutputs] {
                detect(mIDs.data(), mTimes.data(), int32_t(mIDs.size()), inNullOutputs, &mOutcome);
            });
        }
        const AFX_FaceDetectionOutcome& Finish()
        {
            mThread.join();
            return mOutcome;
        }

        std::vector<int32_t> mIDs;
        std::vector<int64_t> mTimes;
        AFX_FaceDetectionOutcome mOutcome{};
        std::thread mThread;
    };

    static void ExpectNothingWritten(const AFX_FaceDetectionOutcome& inOutcome)
    {
        for (int32_t frame = 0; frame < AFX_kMaxFaceFrames; ++frame)
        {
            EXPECT_EQ(inOutcome.counts[frame], AFX_kUnwritten) << frame;
            EXPECT_EQ(inOutcome.arrays_set[frame], 0) << frame;
        }
    }
};

} // namespace

TEST(FaceRectangle, RoundsOutwardsAndKeepsSixteenBits)
{
    struct Case
    {
        FaceDetectionResult mFace;
        std::array<int32_t, 4> mExpected; // top, left, bottom, right
    };
    const Case cases[] = {
        {{10.4f, 20.6f, 30.0f, 40.0f, 0.9f}, {20, 10, 61, 41}},
        {{10.5f, 20.25f, 5.0f, 7.5f, 0.0f}, {20, 10, 28, 16}},
        {{-3.5f, -0.5f, 1.0f, 1.0f, 0.0f}, {-1, -4, 1, -2}},
        {{40000.0f, 0.0f, 1.0f, 1.0f, 0.0f}, {0, 40000 - 65536, 1, 40001 - 65536}},
        {{std::numeric_limits<float>::quiet_NaN(), 1e20f, 2.0f, 2.0f, 0.0f}, {-1, 0, -1, 0}},
    };
    for (const Case& c : cases)
    {
        const tlRect rectangle = ML::FaceRectangle(c.mFace);
        EXPECT_EQ((std::array{rectangle.top, rectangle.left, rectangle.bottom, rectangle.right}), c.mExpected)
            << c.mFace.mX << " " << c.mFace.mY;
    }
}

TEST_F(FaceDetectionSuite, FacesComeBackAtTheirFramesIndexWhateverOrderTheProviderAnswersIn)
{
    RegisterProviders();
    const Timeline first(true), sourceless(false), third(true);
    const int64_t kTimes[] = {7 * zummediatypes::kTicksPerSecond, 1, -5};
    PluginCall call(*this, {first.mID, sourceless.mID, third.mID}, {kTimes[0], kTimes[1], kTimes[2]});

    // Both frames with a source are asked for before the suite waits; the sourceless one never reaches the
    // provider.
    auto& faces = Providers().mFaceDetection;
    faces.WaitForCalls(2);
    EXPECT_EQ(faces.RequestAt(0).mTime, TickTime(kTimes[0]));
    EXPECT_EQ(faces.RequestAt(1).mTime, TickTime(kTimes[2]));
    EXPECT_EQ(faces.RequestAt(0).mSource.GetObject(), first.mSource.get());
    EXPECT_EQ(faces.RequestAt(1).mSource.GetObject(), third.mSource.get());

    std::thread providerThread([&] {
        faces.Answer(1, {{10.4f, 20.6f, 30.0f, 40.0f, 0.9f}, {0.0f, 0.0f, 1.0f, 1.0f, 0.1f}});
        faces.Answer(0, {{10.5f, 20.25f, 5.0f, 7.5f, 0.5f}});
    });
    providerThread.join();
    const AFX_FaceDetectionOutcome& outcome = call.Finish();

    EXPECT_EQ(outcome.result, KX_Err_NONE);
    EXPECT_EQ(outcome.counts[0], 1);
    EXPECT_EQ(outcome.counts[1], 0);
    EXPECT_EQ(outcome.counts[2], 2);
    EXPECT_EQ(outcome.counts[3], AFX_kUnwritten);
    EXPECT_EQ(outcome.arrays_set[0], 1);
    EXPECT_EQ(outcome.arrays_set[2], 1);
    EXPECT_EQ(
        (std::array{outcome.faces[0][0][0], outcome.faces[0][0][1], outcome.faces[0][0][2], outcome.faces[0][0][3]}),
        (std::array{20, 10, 28, 16}));
    EXPECT_EQ(
        (std::array{outcome.faces[2][0][0], outcome.faces[2][0][1], outcome.faces[2][0][2], outcome.faces[2][0][3]}),
        (std::array{20, 10, 61, 41}));
    EXPECT_EQ(
        (std::array{outcome.faces[2][1][0], outcome.faces[2][1][1], outcome.faces[2][1][2], outcome.faces[2][1][3]}),
        (std::array{0, 0, 1, 1}));
}

TEST_F(FaceDetectionSuite, AFailedFrameFailsTheCallAndWritesNothing)
{
    RegisterProviders();
    const Timeline first(true), second(true);
    PluginCall call(*this, {first.mID, second.mID}, {0, 1});
    auto& faces = Providers().mFaceDetection;
    faces.WaitForCalls(2);
    faces.Answer(0, {{1.0f, 1.0f, 1.0f, 1.0f, 1.0f}});
    // A provider that gives up on a frame: its promise goes without an answer.
    faces.Drop(1);
    const AFX_FaceDetectionOutcome& outcome = call.Finish();
    EXPECT_EQ(outcome.result, kBadArgument);
    ExpectNothingWritten(outcome);
}

TEST_F(FaceDetectionSuite, CallsThatNeverReachTheProvider)
{
    const Timeline timeline(true);
    struct Case
    {
        const char* mName;
        bool mRegistered;
        std::vector<int32_t> mIDs;
        bool mNullOutputs;
        int32_t mExpected;
    };
    const Case cases[] = {
        {"no provider, no frames", false, {}, false, kBadArgument},
        {"no provider", false, {timeline.mID}, false, kBadArgument},
        {"no frames", true, {}, false, KX_Err_NONE},
        {"no frames, no arrays", true, {}, true, KX_Err_NONE},
        {"frames without arrays", true, {timeline.mID}, true, kBadArgument},
        {"an ID that names no timeline", true, {timeline.mID, 0x7ffffff0}, false, kGeneric},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        if (c.mRegistered)
            RegisterProviders();
        else
            ML::FaceDetection::RegisterFaceDetectionAPIProvider({});
        const size_t callsBefore = Providers().mFaceDetection.Count();
        PluginCall call(*this, c.mIDs, std::vector<int64_t>(c.mIDs.size(), 0), c.mNullOutputs);
        const AFX_FaceDetectionOutcome& outcome = call.Finish();
        EXPECT_EQ(outcome.result, c.mExpected);
        ExpectNothingWritten(outcome);
        // The unknown ID ends the call once the frames before it were asked for; those answers are dropped.
        if (c.mExpected != kGeneric)
        {
            EXPECT_EQ(Providers().mFaceDetection.Count(), callsBefore);
        }
    }
}
