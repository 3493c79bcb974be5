#pragma once
// What a test of background analysis stands on: the module started with the analysis fixture plug-ins in its
// plug-in folder, a clip of real media on a track of a real sequence, effect instances made from those
// plug-ins on the clip's components, and deterministic analysis providers and a person-selection model that
// answer only when the test says so.
//
//     class MyTests : public analysisfixtures::AnalysisFixture {};
//     TEST_F(MyTests, ...)
//     {
//         auto clip = MakeClip({.mWidth = 64, .mHeight = 36}, {.mWidth = 36, .mHeight = 64});
//         auto reframe = clip.AddEffect(ML::kMatchnameAutoReframe);
//         Providers().mAutoReframe.WaitForCalls(1);
//         Providers().mAutoReframe.Answer(0, {{TickTime(0), {0, 0, 36, 64}}});
//         PumpMain();
//     }
//
// Each clip gets Motion first in its chain, marked intrinsic, as the application gives every clip. The
// effects' parameters come from the plug-ins' own declarations, so that their value types are those the
// project gives plug-in parameters: Auto Reframe and Sevrin at the indexes of ParamIndexes.h, with float,
// double, bool, point, 32-bit integer and binary values where the writers expect them.
//
// Link VantrelModuleObjects and AnalysisFixtures. The test's thread is the main thread.

#include "AnalysisFixturePlugins.h"

#include "API/Inc/Filter/AnalysisProviders.h"
#include "API/Inc/Filter/FilterModule.h"
#include "API/Inc/Filter/Vantrel.h"
#include "API/Inc/Filter/VideoFilterFactory.h"
#include "API/Inc/Support/Future.h"
#include "Importer/TestClips.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/MLFeatures/PersonSelection.h"
#include "Platform/PluginLoader/PluginLoader.h"
#include "Platform/Project/FilterComponents.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/Project/VideoFilter.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Platform/VideoRenderer/ParamIndexes.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Support/RenderFixture.h"
#include "Support/TestLibrary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace analysisfixtures {

using BE::Ref;
using zumcore::classref::InterfaceRef;
using zummediatypes::TickTime;

// ---- Calls that wait for the test's answer ----------------------------------------------------------------------

/// The calls a provider or model received, in arrival order, each with the promise of its answer. Nothing
/// answers by itself unless the test installs an automatic answer; a call the test never answers fails as a
/// broken promise when the log goes. [any thread]
template <class Request, class Result>
class CallLog
{
public:
    using AutoAnswer = std::function<Result(const Request&)>;

    /// Records a call; the future completes when the test answers it, at once with an automatic answer.
    zumcore::async::Future<Result> Add(Request inRequest)
    {
        auto pair = zumcore::async::MakeFuturePromisePair<Result>();
        AutoAnswer answer;
        {
            std::lock_guard lock(mMutex);
            answer = mAutoAnswer;
            mCalls.push_back({inRequest, pair.mPromise});
        }
        if (answer)
            pair.mPromise.SetValue(answer(inRequest));
        mArrived.notify_all();
        return std::move(pair.mFuture);
    }

    /// From now on every new call is answered at once with inAnswer's result; empty turns that off.
    void SetAutoAnswer(AutoAnswer inAnswer)
    {
        std::lock_guard lock(mMutex);
        mAutoAnswer = std::move(inAnswer);
    }

    size_t Count() const
    {
        std::lock_guard lock(mMutex);
        return mCalls.size();
    }

    /// Blocks until at least inCount calls have arrived; for calls made on other threads.
    void WaitForCalls(size_t inCount) const
    {
        std::unique_lock lock(mMutex);
        mArrived.wait(lock, [&] { return mCalls.size() >= inCount; });
    }

    Request RequestAt(size_t inIndex) const
    {
        std::lock_guard lock(mMutex);
        return mCalls.at(inIndex).mRequest;
    }

    /// Completes call inIndex, on the calling thread: continuations of its future run here.
    void Answer(size_t inIndex, Result inResult) { PromiseAt(inIndex).SetValue(std::move(inResult)); }
    void Fail(size_t inIndex, std::exception_ptr inException) { PromiseAt(inIndex).SetException(inException); }

    /// Lets the promise of call inIndex go unanswered: its future fails as a broken promise.
    void Drop(size_t inIndex)
    {
        zumcore::async::Promise<Result> dropped;
        // Released outside the lock: the broken promise runs the future's continuations.
        std::lock_guard lock(mMutex);
        std::swap(dropped, mCalls.at(inIndex).mPromise);
    }

    void Clear()
    {
        std::vector<Call> calls;
        std::lock_guard lock(mMutex);
        calls.swap(mCalls);
    }

private:
    struct Call
    {
        Request mRequest;
        zumcore::async::Promise<Result> mPromise;
    };

    zumcore::async::Promise<Result> PromiseAt(size_t inIndex)
    {
        std::lock_guard lock(mMutex);
        return mCalls.at(inIndex).mPromise;
    }

    mutable std::mutex mMutex;
    mutable std::condition_variable mArrived;
    std::vector<Call> mCalls;
    AutoAnswer mAutoAnswer;
};

// ---- Analysis providers -----------------------------------------------------------------------------------------

struct AutoReframeRequest
{
    InterfaceRef<BE::IClip> mClip;
    std::function<void(float)> mProgress;
    ML::AutoReframe::FrameSize mTargetSize;
    ML::AutoReframe::FrameSize mSequenceSize;
    ML::AutoReframe::MotionPresetValues mPreset;
};

struct AutoToneRequest
{
    ML::SemanticAutoTone::AutoToneTarget mTarget;
    std::optional<TickTime> mTime;
    InterfaceRef<BE::IComponent> mComponent;
    std::function<void(float)> mProgress;
};

struct FaceDetectionRequest
{
    InterfaceRef<BE::IVideoSegments> mSource;
    TickTime mTime;
};

using Faces = std::vector<MLFeatureWrappers::FaceDetection::FaceDetectionResult>;

/// What the three providers were asked, shared by every provider instance the module makes.
struct ProviderCalls
{
    CallLog<AutoReframeRequest, ML::AutoReframe::CropRectangles> mAutoReframe;
    CallLog<AutoToneRequest, MLUtils::AutoToneParams> mAutoTone;
    CallLog<FaceDetectionRequest, Faces> mFaceDetection;
    /// How many provider objects the class factory made, of any feature.
    std::atomic<int32_t> mInstances{0};

    void Clear()
    {
        mAutoReframe.Clear();
        mAutoTone.Clear();
        mFaceDetection.Clear();
        mAutoReframe.SetAutoAnswer({});
        mAutoTone.SetAutoAnswer({});
        mFaceDetection.SetAutoAnswer({});
        mInstances = 0;
    }

    static ProviderCalls& Get()
    {
        static ProviderCalls sCalls;
        return sCalls;
    }
};

class TestAutoReframeProvider final : public ML::AutoReframe::IAutoReframeAPIProvider
{
public:
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<ML::AutoReframe::IAutoReframeAPIProvider>(this, inIID);
    }
    zumcore::async::Future<ML::AutoReframe::CropRectangles>
    AnalyzeClip(const InterfaceRef<BE::IClip>& inClip, std::function<void(float)> inProgress,
                ML::AutoReframe::FrameSize inTargetSize, ML::AutoReframe::FrameSize inSequenceSize,
                const ML::AutoReframe::MotionPresetValues& inPreset) override
    {
        return ProviderCalls::Get().mAutoReframe.Add(
            {inClip, std::move(inProgress), inTargetSize, inSequenceSize, inPreset});
    }
};

class TestAutoToneProvider final : public ML::SemanticAutoTone::ISemanticAutoToneAPIProvider
{
public:
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<ML::SemanticAutoTone::ISemanticAutoToneAPIProvider>(this, inIID);
    }
    zumcore::async::Future<MLUtils::AutoToneParams> GetAutoToneParams(ML::SemanticAutoTone::AutoToneTarget inTarget,
                                                                      std::optional<TickTime> inTime,
                                                                      const InterfaceRef<BE::IComponent>& inComponent,
                                                                      std::function<void(float)> inProgress) override
    {
        return ProviderCalls::Get().mAutoTone.Add({std::move(inTarget), inTime, inComponent, std::move(inProgress)});
    }
};

class TestFaceDetectionProvider final : public ML::FaceDetection::IFaceDetectionAPIProvider
{
public:
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<ML::FaceDetection::IFaceDetectionAPIProvider>(this, inIID);
    }
    zumcore::async::Future<Faces> DetectFaces(const InterfaceRef<BE::IVideoSegments>& inSource,
                                              TickTime inTime) override
    {
        return ProviderCalls::Get().mFaceDetection.Add({inSource, inTime});
    }
};

// Class identifiers of the test providers in the class factory.
inline constexpr zumcore::utility::Guid kTestAutoReframeProviderClassID{0x5e7a0001, 0x7e57, 0x4a11, 0x9a, 0x01, 0x00,
                                                                        0x00,       0x00,   0x00,   0x00, 0x01};
inline constexpr zumcore::utility::Guid kTestAutoToneProviderClassID{0x5e7a0001, 0x7e57, 0x4a11, 0x9a, 0x01, 0x00,
                                                                     0x00,       0x00,   0x00,   0x00, 0x02};
inline constexpr zumcore::utility::Guid kTestFaceDetectionProviderClassID{0x5e7a0001, 0x7e57, 0x4a11, 0x9a, 0x01, 0x00,
                                                                          0x00,       0x00,   0x00,   0x00, 0x03};

/// Puts the test providers in the class factory (again: a later registration wins, and costs nothing).
inline void RegisterTestProviderClasses()
{
    const auto creator = []<class Provider>() {
        return [](InterfaceRef<zumcore::classref::UnknownBase>& ioObject) {
            ++ProviderCalls::Get().mInstances;
            ioObject = InterfaceRef<zumcore::classref::UnknownBase>(zumcore::classref::MakeShared<Provider>());
        };
    };
    using zumcore::classref::ClassFactory;
    ClassFactory::RegisterClass(kTestAutoReframeProviderClassID, "kTestAutoReframeProviderClassID",
                                "TestAutoReframeProvider", creator.template operator()<TestAutoReframeProvider>());
    ClassFactory::RegisterClass(kTestAutoToneProviderClassID, "kTestAutoToneProviderClassID", "TestAutoToneProvider",
                                creator.template operator()<TestAutoToneProvider>());
    ClassFactory::RegisterClass(kTestFaceDetectionProviderClassID, "kTestFaceDetectionProviderClassID",
                                "TestFaceDetectionProvider", creator.template operator()<TestFaceDetectionProvider>());
}

// ---- The person-selection model ---------------------------------------------------------------------------------

struct EncodeRequest
{
    InterfaceRef<BE::IVideoSegments> mFootage;
    TickTime mTime;
};

/// The model the fixture installs: every time asked of the encoder is one call, every decoder run one call.
struct ModelCalls
{
    CallLog<EncodeRequest, MLUtils::PersonSelectionEncoderParams> mEncoder;
    CallLog<std::vector<MLUtils::PersonSelectionEncoderParams>, MLUtils::PersonSelectionDecoderParams> mDecoder;

    void Install()
    {
        MLFeatureWrappers::PersonSelection::Implementation model;
        model.mEncoder = [this](const InterfaceRef<BE::IVideoSegments>& inFootage,
                                const std::vector<TickTime>& inTimes) {
            MLFeatureWrappers::PersonSelection::EncoderResult result;
            for (const TickTime time : inTimes)
                result.emplace_back(time, mEncoder.Add({inFootage, time}));
            return result;
        };
        model.mDecoder = [this](const std::vector<MLUtils::PersonSelectionEncoderParams>& inParams) {
            return mDecoder.Add(inParams);
        };
        MLFeatureWrappers::PersonSelection::ReplaceImplementation(std::move(model));
    }

    void Uninstall()
    {
        MLFeatureWrappers::PersonSelection::ReplaceImplementation({});
        mEncoder.SetAutoAnswer({});
        mDecoder.SetAutoAnswer({});
        mEncoder.Clear();
        mDecoder.Clear();
    }

    /// Answers every call at once: the encoder with the time as its one feature, the decoder with a matrix of
    /// one column holding each parameter's time.
    void AnswerAtOnce()
    {
        mEncoder.SetAutoAnswer([](const EncodeRequest& inRequest) {
            return MLUtils::PersonSelectionEncoderParams{inRequest.mTime.GetTicks(),
                                                         {float(inRequest.mTime.GetTicks())}};
        });
        mDecoder.SetAutoAnswer([](const std::vector<MLUtils::PersonSelectionEncoderParams>& inParams) {
            auto values = std::make_shared<std::vector<int32_t>>();
            for (const auto& params : inParams)
                values->push_back(int32_t(params.mFrameTime / zummediatypes::kTicksPerSecond));
            return MLUtils::PersonSelectionDecoderParams{values, int32_t(values->size()), 1};
        });
    }
};

// ---- Plug-ins and clips -----------------------------------------------------------------------------------------

/// The test effects' match names; Motion, Auto Reframe and Sevrin have those of MatchNames.h.
inline constexpr const char* kMatchnamePersonSelectionTest = "FX.Test Person Selection";
/// The effect that asks for faces: AFX_DetectFaces calls the suite as it does.
inline constexpr const char* kMatchnameFaceDetectionTest = "FX.Test Face Detection";

/// A clip of real media on the one video track of its own sequence.
struct ClipFormat
{
    int32_t mWidth = 32;
    int32_t mHeight = 18;
    int32_t mFrames = 25;
};

struct SequenceFormat
{
    int32_t mWidth = 32;
    int32_t mHeight = 18;
    zummediatypes::FrameRate mFrameRate{zummediatypes::kTicksPerSecond / 25};
};

/// An effect on a clip: its component and its plug-in instance.
struct Effect
{
    Ref<BE::IComponent> mComponent;
    InterfaceRef<ML::FXVideoFilter> mFilter;

    Ref<BE::IComponentParam> Param(uint32_t inIndex) const { return mComponent->GetParam(inIndex); }
};

class Clip
{
public:
    Ref<BE::IProject> mProject;
    Ref<BE::IMasterClip> mMasterClip;
    Ref<BE::ISequence> mSequence;
    Ref<BE::ITrackItem> mItem;
    Effect mMotion;

    Ref<BE::IComponentOwner> Owner() const { return Ref<BE::IComponentOwner>(mItem); }

    /// An instance of the fixture effect inMatchName, appended to the clip's chain.
    Effect AddEffect(const zumcore::utility::ImmutableString& inMatchName) const
    {
        InterfaceRef<ML::IVideoFilterFactory> factory(
            zumcore::classref::CreateClassInstanceRef(ML::kVideoFilterFactoryClassID));
        if (!factory)
            throw std::runtime_error("the module is not started");
        Ref<BE::IVideoFilter> filter = factory->CreateVideoFilter(inMatchName, ML::kFilterType_Effect);
        if (!filter)
            throw std::invalid_argument("no fixture effect " + std::string(inMatchName.View()));
        Effect effect;
        effect.mFilter = InterfaceRef<ML::FXVideoFilter>(filter);
        filter->SetSequence(mSequence);
        filter->SetTrackItem(mItem);
        effect.mComponent = BE::ComponentFactory::AddVideoFilterComponent(Owner(), filter);
        return effect;
    }
    Effect AddEffect(const char* inMatchName) const
    {
        return AddEffect(zumcore::utility::ImmutableString(inMatchName));
    }
};

/// The module started over a plug-in folder that holds the fixture library; providers registered, the model
/// installed. Derive tests from it; a test that starts the module again must shut it down as often.
class AnalysisFixture : public VantrelTest::RenderFixture
{
protected:
    void SetUp() override
    {
        StartRendering("vantrel-analysis");
        mLibrary.Open(VANTREL_ANALYSIS_FIXTURE_PLUGINS, mPlugins, "AnalysisFixtures");
        ASSERT_TRUE(mLibrary.IsOpen());
        std::filesystem::copy_file(VANTREL_ANALYSIS_FIXTURE_TARL, mPlugins / "AnalysisFixtures.tarl.json");
        Call<void (*)()>("AFX_PersonSelectionReset")();
        ASSERT_EQ(ML::Vantrel::Initialize(), 0);
        ML::ScanPluginFolders({mPlugins});
        RegisterTestProviderClasses();
        ProviderCalls::Get().Clear();
        mModel.Install();
        mMedia = mRoot / "media";
        std::filesystem::create_directories(mMedia);
    }

    void TearDown() override
    {
        mClips.clear();
        mModel.Uninstall();
        ProviderCalls::Get().Clear();
        ML::AutoReframe::RegisterAutoReframeAPIProvider({});
        ML::SemanticAutoTone::RegisterAutoToneAPIProvider({});
        ML::FaceDetection::RegisterFaceDetectionAPIProvider({});
        PumpMain();
        ML::Vantrel::Shutdown();
        ML::TerminatePluginModuleFactories();
        mLibrary.Close();
        StopRendering();
    }

    /// Makes the test providers the registered ones.
    void RegisterProviders()
    {
        ML::AutoReframe::RegisterAutoReframeAPIProvider(kTestAutoReframeProviderClassID);
        ML::SemanticAutoTone::RegisterAutoToneAPIProvider(kTestAutoToneProviderClassID);
        ML::FaceDetection::RegisterFaceDetectionAPIProvider(kTestFaceDetectionProviderClassID);
    }

    ProviderCalls& Providers() { return ProviderCalls::Get(); }
    ModelCalls& Model() { return mModel; }

    /// A new project with one sequence of inSequence and one clip over all of a new file of inClip, Motion on it.
    Clip& MakeClip(const ClipFormat& inClip = {}, const SequenceFormat& inSequence = {})
    {
        const auto path = mMedia / ("clip" + std::to_string(mClips.size()) + ".mkv");
        testclips::WriteClip(path, {.mWidth = inClip.mWidth,
                                    .mHeight = inClip.mHeight,
                                    .mFrames = inClip.mFrames,
                                    .mFrameDuration = inSequence.mFrameRate});
        Clip clip;
        clip.mProject = BE::CreateProject(u"Analysis");
        const Ref<BE::IMedia> media = testclips::OpenMedia(path);
        if (!media)
            throw std::runtime_error("the test clip does not open");
        clip.mMasterClip = BE::CreateMasterClip(clip.mProject, u"Clip", media);
        BE::SequenceBuilder edit(clip.mProject, u"Sequence",
                                 BE::SequenceFormat{inSequence.mWidth, inSequence.mHeight, inSequence.mFrameRate});
        edit.AddVideoTracks(1);
        clip.mItem = edit.AddClip(0, clip.mMasterClip, {.mDuration = TickTime(inClip.mFrames, inSequence.mFrameRate)});
        clip.mSequence = edit.GetSequence();
        clip.mMotion = clip.AddEffect(ML::kMatchnameMotion);
        clip.mMotion.mComponent->SetIntrinsic(true);
        mClips.push_back(std::move(clip));
        return mClips.back();
    }

    /// Runs what the main thread has queued, and what that queued in turn.
    void PumpMain()
    {
        while (mMainThread->RunPending() != 0)
        {}
    }

public:
    /// A function the fixture library exports. A missing one also throws, so that no caller calls through null.
    template <class Function>
    Function Call(const char* inName) const
    {
        auto function = mLibrary.Call<Function>(inName);
        if (!function)
            throw std::invalid_argument(inName);
        return function;
    }

protected:
    /// The person selection effect's renders so far.
    std::vector<AFX_PersonSelectionRecord> PersonSelectionRecords() const
    {
        std::vector<AFX_PersonSelectionRecord> records;
        for (int32_t i = 0, count = Call<int32_t (*)()>("AFX_PersonSelectionRecordCount")(); i < count; ++i)
            records.push_back(*Call<const AFX_PersonSelectionRecord* (*)(int32_t)>("AFX_PersonSelectionRecordAt")(i));
        return records;
    }
    void SetPersonSelectionRequest(TickTime inTime, bool inDecode)
    {
        Call<void (*)(int64_t, int32_t)>("AFX_PersonSelectionSetRequest")(inTime.GetTicks(), inDecode ? 1 : 0);
    }

    std::filesystem::path mMedia;
    std::deque<Clip> mClips;

private:
    VantrelTest::TestLibrary mLibrary;
    ModelCalls mModel;
};

} // namespace analysisfixtures
