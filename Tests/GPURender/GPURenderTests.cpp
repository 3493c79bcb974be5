// The GPU render path through a real two-phase plug-in loaded from disk, on an instance on a real clip: the
// pre-render registers two layers and states the output, the render checks them out and gets what the renderer
// delivers; the records' callbacks refuse what they must, worlds left checked out are freed, and a crash in the
// plug-in's delete function is reported and survived.

#include "Importer/TestClips.h"

#include "Platform/Frames/EffectWorld.h"
#include "Platform/Frames/VideoFrame.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginSupport/CrashReport.h"
#include "Platform/PluginSupport/ErrorReport.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Platform/Project/FilterRenderParameters.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/FXSupport/FXSmartRenderExtras.h"
#include "Src/Module/FXPluginVideoFilterModule.h"
#include "Support/EffectOnClip.h"
#include "Support/PluginReports.h"
#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <tuple>
#include <variant>

namespace {

using zumcore::classref::InterfaceRef;
using zummediatypes::FrameRate;
using zummediatypes::PixelAspectRatio;
using zummediatypes::PixelFormat;
using zummediatypes::TickTime;
using FrameRef = InterfaceRef<MF::IVideoFrame>;

const std::filesystem::path kPlugin = VANTREL_TEST_PLUGIN_GPU_RENDER;
constexpr FrameRate k25{zummediatypes::kTicksPerSecond / 25};
constexpr PixelFormat kGPUFormat = zummediatypes::kPixelFormat_BGRA_4444_32f;
constexpr int32_t kSourceWidth = 10;
constexpr int32_t kSourceHeight = 6;
constexpr int32_t kRenderWidth = 8;
constexpr int32_t kRenderHeight = 8;
constexpr VF::GPUDevice kDevice = 2;
constexpr uint32_t kInputID = 10;
constexpr uint32_t kOtherID = 20;
constexpr uint32_t kUnknownID = 30;

// The plug-in's read-back slots, in its order.
enum Value : int32_t
{
    kPreRenderCalls,
    kRequestLeft,
    kRequestTop,
    kRequestRight,
    kRequestBottom,
    kChannelMask,
    kBitsPerChannel,
    kInputCheckoutResult,
    kOtherCheckoutResult,
    kResultLeft,
    kResultTop,
    kResultRight,
    kResultBottom,
    kResultRatioNum,
    kResultRatioDen,
    kResultWidth,
    kResultHeight,
    kGuidMixIn,
    kRenderCalls,
    kInputPixelsResult,
    kInputPixelsWidth,
    kInputPixelsHeight,
    kOtherPixelsResult,
    kOtherPixelsWidth,
    kOtherPixelsHeight,
    kUnknownPixelsResult,
    kUnknownPixelsNull,
    kCheckinUnknownResult,
    kOutputResult,
    kOutputWidth,
    kOutputHeight,
    kOutputIsGPU,
    kDeletions,
    kDeletedData,
    kUnknownParamCheckoutResult,
    kUnknownParamResultKept,
};

FrameRef GPUFrame(int32_t inWidth, int32_t inHeight, PixelFormat inFormat = kGPUFormat)
{
    FrameRef frame;
    EXPECT_EQ(VF::CreateGPUVideoFrame(frame, kDevice, inFormat, inWidth, inHeight, PixelAspectRatio(1, 1),
                                      zummediatypes::kFieldType_Progressive, {0, 0}, {}, 0, 0, 0, nullptr, nullptr,
                                      false),
              VF::kVFResult_Success);
    return frame;
}

long Users(const FrameRef& inFrame)
{
    return inFrame.GetSharedObject().use_count();
}

/// One request of the pre-render's frame-request callback.
struct FrameRequest
{
    uint32_t mID;
    bool mOwnInput;
    friend bool operator==(const FrameRequest&, const FrameRequest&) = default;
};

class GPURender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(mScratch.Open("vantrel-gpu"));
        mRoot = mScratch.mRoot;
        mReports.emplace([this](const MF::ErrorReportEntry& inEntry) { mErrors.push_back(inEntry); },
                         [](const ML::CrashedPluginRecord&) {});
        mPreviousDialogSink =
            ML::SetCrashDialogSink([this](const ML::PluginCrashDialog& inDialog) { mDialogs.push_back(inDialog); });
        mFound.Start();
        // The test's handle keeps the copy loaded, so what it sets here is what the module finds.
        mLibrary.Open(kPlugin, mScratch.mPlugins, "gpu");
        ASSERT_TRUE(mLibrary.IsOpen());
        mLibrary.WriteEffects({"FX.Test GPU"}, "GPU");
        Call<void (*)()>("TestReset")();
        testclips::WriteClip(mRoot / "clip.mkv", {.mWidth = kSourceWidth, .mHeight = kSourceHeight});
    }

    void TearDown() override
    {
        MF::SetGPUAccelerationAvailable(true);
        mFilter.Reset();
        mFound.Stop();
        mLibrary.Close();
        ML::SetCrashDialogSink(std::move(mPreviousDialogSink));
        mReports.reset();
        mScratch.Close();
    }

    template <class Function>
    Function Call(const char* inName)
    {
        return mLibrary.Call<Function>(inName);
    }
    int32_t Read(Value inValue) { return Call<int32_t (*)(int32_t)>("TestValue")(inValue); }
    std::vector<int32_t> Commands()
    {
        std::vector<int32_t> commands;
        const int32_t count = Call<int32_t (*)()>("TestLogCount")();
        commands.reserve(count);
        for (int32_t i = 0; i < count; ++i)
            commands.push_back(Call<int32_t (*)(int32_t)>("TestLogEntry")(i));
        return commands;
    }

    /// Starts the plug-in and puts an instance on a clip of a real file on track 0; its layer parameter names
    /// track 1, which holds the same clip.
    void Start(uint32_t inOutFlags)
    {
        Call<void (*)(uint32_t)>("TestSetOutFlags")(inOutFlags);
        ASSERT_NO_FATAL_FAILURE(mFound.Create(mLibrary.GetPath()));
        mFilter = InterfaceRef<ML::FXVideoFilter>(ML::FXVideoFilter::CreateAndInitialize(mFound.Get()));
        ASSERT_TRUE(mFilter);

        mProject = BE::CreateProject(u"GPU");
        auto clip = BE::CreateMasterClip(mProject, u"Clip", testclips::OpenMedia(mRoot / "clip.mkv"));
        BE::SequenceFormat format;
        format.mWidth = kSourceWidth;
        format.mHeight = kSourceHeight;
        format.mFrameRate = k25;
        BE::SequenceBuilder edit(mProject, u"Edit", format);
        edit.AddVideoTracks(2);
        const BE::ClipPlacement placement{.mDuration = TickTime(20, k25)};
        auto item = edit.AddClip(0, clip, placement);
        edit.AddClip(1, clip, placement);
        mSequence = edit.GetSequence();
        const auto other = static_cast<uint32_t>(mSequence->GetTrackGroup(BE::kMediaType_Video)->GetTrack(1)->GetID());
        auto component = BE::AddComponent(BE::Ref<BE::IComponentOwner>(item), "FX.Test GPU", u"GPU",
                                          {BE::ParamSpec::Of<uint32_t>(u"Other", other, BE::kParamControlKind_Layer)});
        mParams = {component->GetParam(0)};
        mFilter->SetSequence(mSequence);
        mFilter->SetTrackItem(item);
        Call<void (*)()>("TestReset")();
    }

    BE::FilterRenderParameters Request(int32_t inWidth = kRenderWidth) const
    {
        BE::FilterRenderParameters request;
        request.SetWidth(inWidth);
        request.SetHeight(kRenderHeight);
        request.SetFieldType(zummediatypes::kFieldType_Progressive);
        request.SetRenderScale(1.0f);
        return request;
    }

    int32_t PreRender(const FrameRef& inSource, FrameRef& outFrame, bool& outPossible, int32_t inWidth = kRenderWidth)
    {
        const TickTime time(3, k25);
        BE::FilterRenderParameters request = Request(inWidth);
        return mFilter->PreRenderGPU(
            time, time, k25, inSource, request, mParams,
            [this](unsigned int inID, bool inOwn, const TickTime&, const InterfaceRef<BE::IVideoSegments>&,
                   unsigned int, PixelFormat, unsigned int, unsigned int, const PixelAspectRatio&) {
                mRequests.push_back({inID, inOwn});
                return 0;
            },
            outFrame, outPossible);
    }

    /// Renders with the renderer delivering mDelivered by checkout ID; an ID without a frame fails.
    int32_t Render(const FrameRef& inSource, FrameRef& ioFrame)
    {
        const TickTime time(3, k25);
        BE::FilterRenderParameters request = Request();
        return mFilter->DoRenderGPU(
            time, time, k25, 0, 20, inSource, {}, request, mParams,
            [this](uint32_t inID, FrameRef& outFrame) -> int32_t {
                const auto found = mDelivered.find(inID);
                if (found == mDelivered.end())
                    return -1;
                outFrame = found->second;
                return 0;
            },
            ioFrame);
    }

    void ExpectNoPhase()
    {
        const ML::FXRenderState own = mFilter->GetRenderState();
        const ML::FXRenderState published = mFilter->GetEffectReference().GetRenderState();
        EXPECT_FALSE(own.IsInPreRenderGPU() || own.IsInRenderGPU());
        EXPECT_FALSE(published.IsInPreRenderGPU() || published.IsInRenderGPU());
    }

    VantrelTest::ScratchFolder mScratch;
    std::filesystem::path mRoot;
    VantrelTest::TestLibrary mLibrary;
    VantrelTest::FoundModule mFound;
    std::vector<MF::ErrorReportEntry> mErrors;
    std::vector<ML::PluginCrashDialog> mDialogs;
    std::vector<FrameRequest> mRequests;
    std::map<uint32_t, FrameRef> mDelivered;
    InterfaceRef<ML::FXVideoFilter> mFilter;
    BE::Ref<BE::IProject> mProject;
    BE::Ref<BE::ISequence> mSequence;
    BE::ComponentParamVector mParams;

private:
    ML::CrashDialogSink mPreviousDialogSink;
    std::optional<VantrelTest::PluginReports> mReports;
};

// The two calls of a frame: the pre-render asks for the input and the other layer under their checkout IDs and
// tells the output's size; its data is deleted with it. The render gets the frames the renderer delivers for
// those IDs, nothing for an ID never asked for, and the output as a GPU world; every world goes when it is done.
TEST_F(GPURender, PreRenderAsksForTwoLayersAndTheRenderGetsThem)
{
    Start(0);
    const FrameRef source = GPUFrame(kSourceWidth, kSourceHeight);
    source->SetOrigin({3, 1});
    Call<void (*)(int32_t, int32_t, int32_t, int32_t, uint16_t)>("TestSetPreRenderOutput")(
        -2, -1, 14, 9, KX_PreRenderFlag_GPU_RENDER_POSSIBLE);
    FrameRef sized;
    bool possible = false;
    ASSERT_EQ(PreRender(source, sized, possible), ML::FXVideoFilter::kResult_Success);

    // Sequence data is set up first, as for any render.
    EXPECT_EQ(Commands(), (std::vector<int32_t>{KX_Cmd_SEQUENCE_SETUP, KX_Cmd_SMART_PRE_RENDER}));
    EXPECT_EQ(mRequests, (std::vector<FrameRequest>{{kInputID, true}, {kOtherID, false}}));
    // The request covers the larger of the render's and the source's sizes; a 32-bit float source.
    EXPECT_EQ((std::vector<int32_t>{Read(kRequestLeft), Read(kRequestTop), Read(kRequestRight), Read(kRequestBottom),
                                    Read(kChannelMask), Read(kBitsPerChannel)}),
              (std::vector<int32_t>{0, 0, kSourceWidth, kRenderHeight, KX_ChannelMask_ALL, 32}));
    // Asked for (10, 20, 110, 70): both rectangles, square pixels, 100 x 50; a checkout without request or
    // result is as good.
    EXPECT_EQ(
        (std::vector<int32_t>{Read(kInputCheckoutResult), Read(kResultLeft), Read(kResultTop), Read(kResultRight),
                              Read(kResultBottom), Read(kResultRatioNum), Read(kResultRatioDen), Read(kResultWidth),
                              Read(kResultHeight), Read(kOtherCheckoutResult), Read(kGuidMixIn)}),
        (std::vector<int32_t>{KX_Err_NONE, 10, 20, 110, 70, 1, 1, 100, 50, KX_Err_NONE, KX_Err_NOT_IMPLEMENTED}));
    // A parameter the effect lacks: the parameter checkout's own error, the result left alone.
    EXPECT_EQ((std::vector<int32_t>{Read(kUnknownParamCheckoutResult), Read(kUnknownParamResultKept)}),
              (std::vector<int32_t>{KX_Err_INDEX_OUT_OF_RANGE, 1}));
    // The maximum result rectangle of 16 x 10, in a frame without pixels at the source's origin.
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->GetBounds(), (MF::FrameRect{0, 0, 16, 10}));
    EXPECT_EQ(sized->GetOrigin(), (MF::FramePoint{3, 1}));
    EXPECT_FALSE(InterfaceRef<VF::IVideoFrameMemoryAccess>(sized));
    EXPECT_TRUE(possible);
    // The pre-render's data does not live on into the render.
    EXPECT_EQ(Read(kDeletions), 1);
    EXPECT_EQ(Read(kDeletedData), 1);
    ExpectNoPhase();

    mDelivered = {{kInputID, GPUFrame(kSourceWidth, kSourceHeight)}, {kOtherID, GPUFrame(5, 4)}};
    FrameRef output = GPUFrame(16, 10);
    const FrameRef given = output;
    ASSERT_EQ(Render(source, output), ML::FXVideoFilter::kResult_Success);
    EXPECT_EQ(Commands(), (std::vector<int32_t>{KX_Cmd_SEQUENCE_SETUP, KX_Cmd_SMART_PRE_RENDER, KX_Cmd_FRAME_SETUP,
                                                KX_Cmd_SMART_RENDER_GPU, KX_Cmd_FRAME_SETDOWN}));
    EXPECT_EQ(output.GetObject(), given.GetObject());
    EXPECT_EQ((std::vector<int32_t>{Read(kInputPixelsResult), Read(kInputPixelsWidth), Read(kInputPixelsHeight),
                                    Read(kOtherPixelsResult), Read(kOtherPixelsWidth), Read(kOtherPixelsHeight)}),
              (std::vector<int32_t>{KX_Err_NONE, kSourceWidth, kSourceHeight, KX_Err_NONE, 5, 4}));
    EXPECT_EQ((std::vector<int32_t>{Read(kUnknownPixelsResult), Read(kUnknownPixelsNull), Read(kCheckinUnknownResult)}),
              (std::vector<int32_t>{KX_Err_NONE, 1, KX_Err_NONE}));
    EXPECT_EQ((std::vector<int32_t>{Read(kOutputResult), Read(kOutputWidth), Read(kOutputHeight), Read(kOutputIsGPU)}),
              (std::vector<int32_t>{KX_Err_NONE, 16, 10, 1}));
    // The other layer was never checked in: its world went with the render all the same.
    for (const auto& [id, frame] : mDelivered)
        EXPECT_EQ(Users(frame), 1) << id;
    EXPECT_EQ(Users(output), 2) << "the test's two references, and no world";
    ExpectNoPhase();
}

// The GPU path takes floating-point sources of 16 bits or more; anything else is refused before the plug-in or
// the instance lock is reached.
TEST_F(GPURender, SourcesTheGPUPathDoesNotTakeAreRefused)
{
    Start(0);
    struct Case
    {
        const char* mName;
        FrameRef mSource;
        int32_t mPreRender;
        int32_t mRender;
    };
    const Case cases[] = {
        {"none", FrameRef(), ML::FXVideoFilter::kResult_NoSourceFrame, ML::FXVideoFilter::kResult_NoSourceFrame},
        {"8-bit", GPUFrame(4, 4, zummediatypes::kPixelFormat_BGRA_4444_8u),
         ML::FXVideoFilter::kResult_UnsupportedGPUFormat, ML::FXVideoFilter::kResult_UnsupportedGPUFormat},
        {"16-bit integer", GPUFrame(4, 4, zummediatypes::kPixelFormat_BGRA_4444_15u),
         ML::FXVideoFilter::kResult_UnsupportedGPUFormat, ML::FXVideoFilter::kResult_UnsupportedGPUFormat},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        FrameRef out;
        bool possible = true;
        EXPECT_EQ(PreRender(c.mSource, out, possible), c.mPreRender);
        EXPECT_FALSE(out);
        EXPECT_TRUE(possible);
        FrameRef output = GPUFrame(4, 4);
        EXPECT_EQ(Render(c.mSource, output), c.mRender);
    }
    EXPECT_TRUE(Commands().empty());
}

// A pre-render that throws on the host's side leaves no phase behind, in the instance or in what its effect
// reference holds, so a later checkout cannot reach the finished call's callback.
TEST_F(GPURender, APreRenderThatThrowsLeavesNoPhaseBehind)
{
    Start(0);
    FrameRef out;
    bool possible = false;
    // A render of no width breaks the render state's contract once the phase is set.
    EXPECT_ANY_THROW(PreRender(GPUFrame(4, 4), out, possible, 0));
    ExpectNoPhase();
    EXPECT_FALSE(possible);
}

// A plug-in that expands its output in frame set-up renders into a new GPU frame on the output's device; without
// GPU acceleration the new frame is no GPU frame, no GPU world can be made over it, and the render fails after
// frame set-down.
TEST_F(GPURender, AnExpandedOutputIsMadeOnTheOutputsDevice)
{
    for (const bool accelerated : {true, false})
    {
        SCOPED_TRACE(accelerated ? "accelerated" : "not accelerated");
        Start(KX_OutFlag_OUTPUT_MAY_EXPAND);
        MF::SetGPUAccelerationAvailable(accelerated);
        Call<void (*)(int32_t)>("TestSetSetupSize")(20);
        const FrameRef source = GPUFrame(kSourceWidth, kSourceHeight);
        FrameRef output = GPUFrame(kSourceWidth, kSourceHeight);
        const FrameRef given = output;
        const int32_t result = Render(source, output);
        Call<void (*)(int32_t)>("TestSetSetupSize")(-1);
        if (accelerated)
        {
            ASSERT_EQ(result, ML::FXVideoFilter::kResult_Success);
            EXPECT_EQ(Commands(), (std::vector<int32_t>{KX_Cmd_SEQUENCE_SETUP, KX_Cmd_FRAME_SETUP,
                                                        KX_Cmd_SMART_RENDER_GPU, KX_Cmd_FRAME_SETDOWN}));
            ASSERT_NE(output.GetObject(), given.GetObject());
            const InterfaceRef<VF::ICompletionEventVideoFrame> device(output);
            ASSERT_TRUE(device);
            EXPECT_EQ(device->GetGPUDevice(), kDevice);
            EXPECT_EQ(output->GetBounds().Width(), 20);
            EXPECT_EQ(output->GetBounds().Height(), 20);
            EXPECT_EQ(Read(kOutputWidth), 20);
            EXPECT_EQ(Read(kOutputHeight), 20);
        }
        else
        {
            EXPECT_EQ(result, ML::FXVideoFilter::kResult_CannotMakeFrame);
            EXPECT_EQ(Commands(),
                      (std::vector<int32_t>{KX_Cmd_SEQUENCE_SETUP, KX_Cmd_FRAME_SETUP, KX_Cmd_FRAME_SETDOWN}));
        }
        ExpectNoPhase();
        Call<void (*)()>("TestReset")();
    }
}

// A pre-render the plug-in fails is a failed frame: its output record gives no size and offers no GPU render,
// and the next pre-render works.
TEST_F(GPURender, AFailedPreRenderIsAFailure)
{
    constexpr int32_t kCommandFailed = -1;
    Start(0);
    Call<void (*)(int32_t, int32_t, int32_t, int32_t, uint16_t)>("TestSetPreRenderOutput")(
        0, 0, 14, 9, KX_PreRenderFlag_GPU_RENDER_POSSIBLE);
    Call<void (*)(int32_t)>("TestSetFailPreRender")(1);
    const FrameRef source = GPUFrame(kSourceWidth, kSourceHeight);
    FrameRef sized;
    bool possible = false;
    EXPECT_EQ(PreRender(source, sized, possible), kCommandFailed);
    EXPECT_FALSE(possible);
    EXPECT_FALSE(sized);
    ExpectNoPhase();

    Call<void (*)(int32_t)>("TestSetFailPreRender")(0);
    ASSERT_EQ(PreRender(source, sized, possible), ML::FXVideoFilter::kResult_Success);
    EXPECT_TRUE(possible);
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->GetBounds().Width(), 14);
    EXPECT_EQ(sized->GetBounds().Height(), 9);
}

TEST_F(GPURender, WideTimeInputFollowsTheModulesOutFlag)
{
    for (const uint32_t flags :
         {0u, KX_OutFlag_WIDE_TIME_INPUT, KX_OutFlag_WIDE_TIME_INPUT | KX_OutFlag_REFRESH_UI, KX_OutFlag_REFRESH_UI})
    {
        Start(flags);
        EXPECT_EQ(mFilter->UsesWideTimeInput(), (flags & KX_OutFlag_WIDE_TIME_INPUT) != 0) << flags;
    }
}

// A crash in the plug-in's delete function is reported once, with the dialog, and the pre-render still succeeds.
TEST_F(GPURender, ACrashingDeleteFunctionIsSurvived)
{
    Start(0);
    Call<void (*)(int32_t)>("TestSetCrashInDelete")(1);
    Call<void (*)(int32_t, int32_t, int32_t, int32_t, uint16_t)>("TestSetPreRenderOutput")(0, 0, 4, 4, 0);
    for (int32_t round = 1; round <= 2; ++round)
    {
        FrameRef sized;
        bool possible = true;
        ASSERT_EQ(PreRender(GPUFrame(4, 4), sized, possible), ML::FXVideoFilter::kResult_Success);
        EXPECT_FALSE(possible);
        ASSERT_TRUE(sized);
        EXPECT_EQ(sized->GetBounds(), (MF::FrameRect{0, 0, 4, 4}));
        // Called once for each pre-render's data, never again for data it crashed on.
        EXPECT_EQ(Read(kDeletions), round);
        ASSERT_EQ(mErrors.size(), size_t(round));
        ASSERT_EQ(mDialogs.size(), size_t(round));
    }
    const MF::ErrorReportEntry& report = mErrors.front();
    EXPECT_EQ(report.mTitleKey, "$$$/ErrorReport/FXSmartRenderExtras/GPURenderErrorTitle=GPU Plug-in Render Error");
    EXPECT_EQ(report.mMessageKey,
              "$$$/ErrorReport/FXSmartRenderExtras/CallFXDisposePreRenderDataError=GPU effect returned error.");
    std::map<std::string, MF::ErrorPropertyValue> properties(report.mProperties.begin(), report.mProperties.end());
    EXPECT_EQ(properties["effect"], MF::ErrorPropertyValue(std::u16string(u"FX.Test GPU")));
    EXPECT_EQ(properties["componentName"], MF::ErrorPropertyValue(std::u16string(u"GPU")));
    EXPECT_EQ(properties["errorCode"], MF::ErrorPropertyValue(int64_t{KX_Err_GENERIC}));
    EXPECT_EQ(properties["componentSelector"], MF::ErrorPropertyValue(int64_t{KX_Cmd_SMART_PRE_RENDER}));
    EXPECT_EQ(properties["componentType"], MF::ErrorPropertyValue(std::u16string(u"FXVideoFilter")));
    EXPECT_EQ(properties["moduleFunction"],
              MF::ErrorPropertyValue(std::u16string(u"ML::ReportDeletePreRenderDataError")));
    EXPECT_EQ(properties["moduleLine"], MF::ErrorPropertyValue(int64_t{88}));
    EXPECT_EQ(mDialogs.front().mKind, "FXVideoFilter");
    EXPECT_EQ(mDialogs.front().mTitle, u"GPU");
    EXPECT_EQ(mDialogs.front().mSelector, KX_Cmd_SMART_PRE_RENDER);
    ExpectNoPhase();
}

// The callbacks answer only inside their command and for a live effect reference: outside it, for a block that
// is not one, or without a place for the buffer, 516; for no reference at all, 512. A buffer pointer comes back
// null on every failure.
TEST_F(GPURender, CallbacksRefuseWhatTheyCannotServe)
{
    Start(0);
    KX_ProgressInfo live = reinterpret_cast<KX_ProgressInfo>(&mFilter->GetEffectReference());
    uint64_t garbage[64] = {};
    std::memset(garbage, 0x5A, sizeof(garbage));
    const auto invalid = reinterpret_cast<KX_ProgressInfo>(garbage);
    const KX_Rect request{0, 0, 4, 4};
    KX_CheckoutResult result{};
    using Extras = ML::FXSmartRenderExtras;
    for (const auto& [name, ref, expected] :
         {std::tuple{"outside the command", live, KX_Err(KX_Err_BAD_ARGUMENT)},
          std::tuple{"not a block", invalid, KX_Err(KX_Err_BAD_ARGUMENT)},
          std::tuple{"no reference", KX_ProgressInfo(nullptr), KX_Err(KX_Err_GENERIC)}})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(Extras::CBPreRenderCheckoutLayer(ref, 0, 1, &request, 0, 1, 25, &result), expected);
        EXPECT_EQ(Extras::CBPreRenderCheckoutLayer(ref, 0, 1, nullptr, 0, 1, 25, nullptr), expected);
        KX_LayerDef* pixels = reinterpret_cast<KX_LayerDef*>(garbage);
        EXPECT_EQ(Extras::CBSmartRenderCheckoutLayerPixels(ref, 1, &pixels), expected);
        EXPECT_EQ(pixels, nullptr);
        EXPECT_EQ(Extras::CBSmartRenderCheckinLayerPixels(ref, 1), expected);
        KX_LayerDef* output = reinterpret_cast<KX_LayerDef*>(garbage);
        EXPECT_EQ(Extras::CBSmartRenderCheckoutOutput(ref, &output), expected);
        EXPECT_EQ(output, nullptr);
        EXPECT_EQ(Extras::CBPreRenderGuidMixInPtr(ref), KX_Err_NOT_IMPLEMENTED);
    }
    EXPECT_EQ(Extras::CBSmartRenderCheckoutLayerPixels(live, 1, nullptr), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(Extras::CBSmartRenderCheckoutOutput(live, nullptr), KX_Err_BAD_ARGUMENT);
}

// Inside a command: a render state without the renderer's callback, a delivered frame that is no GPU frame and
// a failing delivery; an output asked for before one was set; two worlds left checked out are freed with the
// object; the data of a first pre-render is deleted once when a second one begins.
TEST_F(GPURender, ExtrasServeOneCommand)
{
    Start(0);
    ML::FXEffectReference& effect = mFilter->GetEffectReference();
    const auto ref = reinterpret_cast<KX_ProgressInfo>(&effect);
    const FrameRef cpuFrame = [] {
        FrameRef frame;
        EXPECT_GE(VF::CreateVideoFrame(frame, kGPUFormat, 4, 4, {1, 1}, true, true), 0);
        return frame;
    }();
    const FrameRef first = GPUFrame(4, 4);
    const FrameRef second = GPUFrame(6, 2);
    {
        auto extras = std::make_unique<ML::FXSmartRenderExtras>(KX_Rect{0, 0, 4, 4}, 0, KX_ChannelMask_ALL, false, 32,
                                                                nullptr, nullptr, nullptr);
        effect.SetSmartRenderExtras(extras.get());
        KX_LayerDef* pixels = nullptr;
        EXPECT_EQ(ML::FXSmartRenderExtras::CBSmartRenderCheckoutOutput(ref, &pixels), KX_Err_NONE);
        EXPECT_EQ(pixels, nullptr);

        ML::FXRenderState state = effect.GetRenderState();
        state.SetGPURenderCallback({});
        effect.SetRenderState(state);
        pixels = reinterpret_cast<KX_LayerDef*>(&state);
        EXPECT_EQ(ML::FXSmartRenderExtras::CBSmartRenderCheckoutLayerPixels(ref, 1, &pixels), KX_Err_GENERIC);
        EXPECT_EQ(pixels, nullptr);

        state.SetGPURenderCallback([&](uint32_t inID, FrameRef& outFrame) -> int32_t {
            switch (inID)
            {
            case 1: outFrame = first; return 0;
            case 2: outFrame = second; return 0;
            case 3: outFrame = cpuFrame; return 0;
            default: return -1;
            }
        });
        effect.SetRenderState(state);
        struct Case
        {
            int32_t mID;
            KX_Err mResult;
            int32_t mWidth; // 0: no buffer
        };
        for (const Case c : {Case{1, KX_Err_NONE, 4}, Case{2, KX_Err_NONE, 6}, Case{1, KX_Err_NONE, 4},
                             Case{3, KX_Err_GENERIC, 0}, Case{kUnknownID, KX_Err_NONE, 0}})
        {
            pixels = reinterpret_cast<KX_LayerDef*>(&state);
            EXPECT_EQ(ML::FXSmartRenderExtras::CBSmartRenderCheckoutLayerPixels(ref, c.mID, &pixels), c.mResult)
                << c.mID;
            EXPECT_EQ(pixels ? pixels->width : 0, c.mWidth) << c.mID;
        }
        EXPECT_EQ(extras->GetCheckedOutCount(), 2u);
        EXPECT_EQ(Users(first), 2);
        EXPECT_EQ(Users(cpuFrame), 1);
        effect.SetSmartRenderExtras(nullptr);
    }
    EXPECT_EQ(Users(first), 1);
    EXPECT_EQ(Users(second), 1);

    static int sDeleted = 0;
    static int sLastData = 0;
    sDeleted = 0;
    int dataOne = 1;
    int dataTwo = 2;
    {
        ML::FXSmartRenderExtras extras(KX_Rect{}, 0, KX_ChannelMask_ALL, false, 0, nullptr, nullptr, nullptr);
        KX_PreRenderExtra extra{};
        extras.GetPreRenderExtra(extra);
        extra.output->pre_render_data = &dataOne;
        extra.output->delete_pre_render_data = [](void* inData) {
            ++sDeleted;
            sLastData = *static_cast<int*>(inData);
        };
        extras.GetPreRenderExtra(extra);
        EXPECT_EQ(sDeleted, 1);
        EXPECT_EQ(sLastData, 1);
        EXPECT_EQ(extra.output->pre_render_data, nullptr);
        EXPECT_EQ(extra.output->delete_pre_render_data, nullptr);
        extra.output->pre_render_data = &dataTwo;
        extra.output->delete_pre_render_data = [](void* inData) {
            ++sDeleted;
            sLastData = *static_cast<int*>(inData);
        };
    }
    EXPECT_EQ(sDeleted, 2);
    EXPECT_EQ(sLastData, 2);
}

} // namespace
