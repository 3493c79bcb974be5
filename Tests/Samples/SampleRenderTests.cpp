// The samples rendered as the application renders them: clips decoded from files on disk through the media
// renderer, the sample libraries loaded from the build's plug-in folder behind a fixture that logs their commands,
// and every pixel checked against a model of the sample's arithmetic.

#include "Importer/TestClips.h"

#include "CopyModel.h"
#include "FXBlit/BlitModel.h"
#include "FXBlur/BlurFixture.h"
#include "FXTransfer/TransferModel.h"
#include "Platform/Base/Logging.h"
#include "Platform/Core/AppStateManager.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/Core/GuardedFault.h"
#include "Platform/Core/MainThread.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginSupport/CrashReport.h"
#include "Platform/PluginSupport/ErrorReport.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/FilterRenderParameters.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/VideoRenderer/MediaRenderer.h"
#include "Platform/VideoRenderer/RenderFrame.h"
#include "Platform/VideoRenderer/VideoRenderer.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Effect/FastExitSequenceSetdownMap.h"
#include "Src/FXSupport/Parameters/FXParameter.h"
#include "Src/FXSupport/Pixels/CopyCallbacks.h"
#include "Src/FXSupport/Pixels/LookupTables.h"
#include "Src/FXSupport/Suites/PixelFormatSuites.h"
#include "Src/FXSupport/Suites/SuiteRegistration.h"
#include "Src/Module/FXPluginVideoFilterModule.h"
#include "Src/Module/FXVideoFilterFactory.h"
#include "Src/Module/ModuleFactories.h"
#include "Support/EffectOnClip.h"
#include "Support/Keyframes.h"
#include "Support/PixelWorlds.h"
#include "Support/PluginReports.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

using VantrelTest::Key;
using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;
using zummediatypes::FieldType;
using zummediatypes::FrameRate;
using zummediatypes::PixelFormat;
using zummediatypes::TickTime;
using FrameRef = InterfaceRef<MF::IVideoFrame>;

const std::filesystem::path kWrapPlugin = VANTREL_TEST_PLUGIN_WRAP;
const std::filesystem::path kInvert = VANTREL_SAMPLE_INVERT;
const std::filesystem::path kGain = VANTREL_SAMPLE_GAIN;
const std::filesystem::path kGlow = VANTREL_SAMPLE_GLOW;
const std::filesystem::path kPixelCalls = VANTREL_TEST_PLUGIN_PIXEL_CALLS;
const std::filesystem::path kCopyCalls = VANTREL_TEST_PLUGIN_COPY_CALLS;
constexpr const char* kSampleMatchName = "FX.Test Sample";
/// The effect the host hands the copies with hard edges.
constexpr const char* kMosaicMatchName = "FX.ORVN Mosaic";
/// Glow's settings in the tests: a radius small enough for the host's own Gaussian engine at either quality.
constexpr double kGlowRadius = 1.5;
constexpr double kGlowStrength = 0.6;

constexpr FrameRate k25{zummediatypes::kTicksPerSecond / 25};
constexpr int32_t kWidth = 32;
constexpr int32_t kHeight = 16;
constexpr int32_t kChannels = 4;
constexpr int32_t kAlpha = 3;
constexpr int32_t kMaxChannel = 255;
/// The clip on the second track starts this many frames into its file, so the two tracks show different frames.
constexpr int32_t kUpperInPoint = 10;
constexpr int32_t kItemFrames = 20;
constexpr uint32_t kControlKind_Layer = 13;
constexpr int32_t kFieldShift = 8;
constexpr int32_t kByteMask = 0xFF;
constexpr int32_t kNoCommand = -1;
/// What the "Gain" keyframes give: 0.5 at frame 0 rising to 2.5 at frame 10, so frame 5 gets 1.5.
constexpr double kGainAtStart = 0.5;
constexpr double kGainAtEnd = 2.5;
constexpr int64_t kGainEndFrame = 10;

TickTime Frames(double inFrames)
{
    return TickTime(static_cast<int64_t>(inFrames * double(k25.GetTicksPerFrame())));
}

double GainAt(double inFrame)
{
    return kGainAtStart + (kGainAtEnd - kGainAtStart) * inFrame / double(kGainEndFrame);
}

/// Row inRow from the top of a frame, which keeps its bottom row first.
uint8_t* RowAt(const FrameRef& inFrame, int32_t inRow)
{
    InterfaceRef<VF::IVideoFrameMemoryAccess> memory(inFrame);
    InterfaceRef<VF::IVideoFrame2DPixelMemoryAccess> rows(inFrame);
    const int32_t height = inFrame->GetBounds().Height();
    return memory->GetPixels() + static_cast<ptrdiff_t>(height - 1 - inRow) * rows->GetRowBytes();
}

/// Channel inChannel (BGRA order) of the pixel at (inX, inY from the top), as a number of the frame's depth.
double ChannelAt(const FrameRef& inFrame, int32_t inX, int32_t inY, int32_t inChannel)
{
    const uint8_t* row = RowAt(inFrame, inY);
    if (inFrame->GetPixelFormat() == zummediatypes::kPixelFormat_BGRA_4444_32f)
    {
        float value = 0;
        std::memcpy(&value, row + (static_cast<size_t>(inX) * kChannels + inChannel) * sizeof(float), sizeof(value));
        return value;
    }
    return row[static_cast<size_t>(inX) * kChannels + inChannel];
}

/// The samples' arithmetic, per channel of a source value; alpha is kept by both.
using SampleModel = std::function<double(double inValue, int32_t inRow, PixelFormat inFormat)>;

SampleModel InvertModel()
{
    return [](double inValue, int32_t, PixelFormat) { return double(kMaxChannel) - inValue; };
}

/// Gain for each picture row: the rows of the two fields may get different gains.
SampleModel GainModel(std::function<double(int32_t inRow)> inGainOfRow)
{
    return [inGainOfRow = std::move(inGainOfRow)](double inValue, int32_t inRow, PixelFormat inFormat) {
        const float gain = static_cast<float>(inGainOfRow(inRow));
        if (inFormat == zummediatypes::kPixelFormat_BGRA_4444_32f)
            return double(static_cast<float>(inValue) * gain);
        const float scaled = static_cast<float>(inValue) * gain + 0.5f;
        return scaled >= float(kMaxChannel) ? double(kMaxChannel) : double(static_cast<uint8_t>(scaled));
    };
}

/// Every pixel of inOut is the model applied to inSource's pixel at the same place, shifted by inMargin, and
/// transparent black in the margin.
void ExpectModel(const FrameRef& inOut, const FrameRef& inSource, const SampleModel& inModel, int32_t inMargin = 0)
{
    ASSERT_TRUE(inOut);
    const MF::FrameRect bounds = inOut->GetBounds();
    ASSERT_EQ(bounds.Width(), kWidth + 2 * inMargin);
    ASSERT_EQ(bounds.Height(), kHeight + 2 * inMargin);
    const PixelFormat format = inOut->GetPixelFormat();
    for (int32_t y = 0; y < bounds.Height(); ++y)
        for (int32_t x = 0; x < bounds.Width(); ++x)
            for (int32_t c = 0; c < kChannels; ++c)
            {
                const int32_t sx = x - inMargin;
                const int32_t sy = y - inMargin;
                double expected = 0;
                if (sx >= 0 && sy >= 0 && sx < kWidth && sy < kHeight)
                {
                    const double source = ChannelAt(inSource, sx, sy, c);
                    expected = c == kAlpha ? source : inModel(source, sy, format);
                }
                ASSERT_EQ(ChannelAt(inOut, x, y, c), expected) << x << "," << y << " channel " << c;
            }
}

/// The clips the samples render, written once for all tests of the process.
class Clips
{
public:
    static const Clips& Get()
    {
        static const Clips sClips;
        return sClips;
    }
    std::filesystem::path mPath;

private:
    Clips()
    {
        mPath = mFolder.Path() / "clip.mkv";
        testclips::ClipSpec spec;
        spec.mWidth = kWidth;
        spec.mHeight = kHeight;
        testclips::WriteClip(mPath, spec);
    }
    testclips::TempFolder mFolder;
};

using Commands = std::vector<std::pair<int32_t, int32_t>>;
const Commands kWholeFrame{
    {KX_Cmd_FRAME_SETUP, KX_Field_FRAME}, {KX_Cmd_RENDER, KX_Field_FRAME}, {KX_Cmd_FRAME_SETDOWN, KX_Field_FRAME}};

/// The renderer's reference to an effect's input, counting the times it renders.
class CountingInputRender final : public ML::SubTreeRender
{
public:
    explicit CountingInputRender(const BE::Ref<BE::ITrackItem>& inItem)
        : mRender(ML::CreateTrackItemInputRender(inItem))
    {}
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<ML::SubTreeRender>(this, inIID);
    }
    int32_t Render(const TickTime& inTime, FrameRef& outFrame, PixelFormat inPixelFormat, int32_t inWidth,
                   int32_t inHeight, float inRenderScale, bool inTransitionInput) override
    {
        ++mCalls;
        return mRender->Render(inTime, outFrame, inPixelFormat, inWidth, inHeight, inRenderScale, inTransitionInput);
    }
    std::atomic<int32_t> mCalls{0};

private:
    InterfaceRef<ML::SubTreeRender> mRender;
};

/// What the fixture adds to the sample.
enum LayerMode : int32_t
{
    kNoLayer = 0,
    kLayerParam = 1, ///< a layer parameter, whose picture becomes the sample's input
    kLaterInput = 2, ///< the input layer checked out kLaterFrames frames on becomes the sample's input
};
constexpr int32_t kLaterFrames = 4;

/// The transfer mode the host offers backgrounds in.
constexpr int32_t kBackgroundMode = 2;

struct Extras
{
    LayerMode mLayer = kNoLayer;
    bool mBackground = false;
    bool mCheckbox = false;
    int32_t mMargin = 0;
};

/// A sample behind the fixture, as one effect on the lower of two tracks of a sequence; the upper track shows the
/// same file kUpperInPoint frames later.
class SampleRender : public VantrelTest::EffectOnClipFixture
{
protected:
    void SetUp() override
    {
        // The test's thread is the application's main thread: attaching sets the plug-in's data up there. The
        // suites find an effect's module through the process's effect factory, as in the application.
        ASSERT_NO_FATAL_FAILURE(StartEffectHost("vantrel-samples", kWrapPlugin, "wrap"));
        mLibrary.WriteEffects({kSampleMatchName}, "Sample");
        SetFailure(kNoCommand, kNoCommand);
    }

    void TearDown() override { StopEffectHost(); }

    void SetFailure(int32_t inFail, int32_t inCrash)
    {
        Call<void (*)(int32_t)>("TestSetFailCommand")(inFail);
        Call<void (*)(int32_t)>("TestSetCrashCommand")(inCrash);
    }
    void ClearLog() { Call<void (*)()>("TestClearLog")(); }
    /// The commands logged since the last clear, each with the in-data's field.
    Commands LoggedCommands(bool inFrameCommandsOnly = true)
    {
        Commands commands;
        for (int32_t i = 0, count = Call<int32_t (*)()>("TestLogCount")(); i < count; ++i)
        {
            const int32_t entry = Call<int32_t (*)(int32_t)>("TestLogEntry")(i);
            const int32_t command = entry & kByteMask;
            if (!inFrameCommandsOnly || (command >= KX_Cmd_FRAME_SETUP && command <= KX_Cmd_FRAME_SETDOWN))
                commands.emplace_back(command, (entry >> kFieldShift) & kByteMask);
        }
        return commands;
    }
    bool Logged(int32_t inCommand)
    {
        const Commands all = LoggedCommands(false);
        return std::any_of(all.begin(), all.end(), [&](const auto& inEntry) { return inEntry.first == inCommand; });
    }

    /// Starts the sample behind the fixture and builds the sequence with the effect on the lower track's clip.
    void Start(const std::filesystem::path& inSample, const Extras& inExtras = {},
               FieldType inFieldType = zummediatypes::kFieldType_Progressive,
               const char* inMatchName = kSampleMatchName)
    {
        mLibrary.WriteEffects({inMatchName}, "Sample");
        ASSERT_EQ(Call<int32_t (*)(const char*)>("TestUseSample")(inSample.c_str()), 1) << inSample;
        Call<void (*)(int32_t, int32_t, int32_t)>("TestSetExtras")(inExtras.mLayer, inExtras.mCheckbox,
                                                                   inExtras.mMargin);
        Call<void (*)(int32_t)>("TestSetBackgroundMode")(inExtras.mBackground ? kBackgroundMode : kNoCommand);
        mFieldType = inFieldType;
        ASSERT_NO_FATAL_FAILURE(CreateModule());
        mFilter = NewInstance();
        ASSERT_TRUE(mFilter);

        mProject = BE::CreateProject(u"Samples");
        const BE::Ref<BE::IMedia> media = testclips::OpenMedia(Clips::Get().mPath);
        ASSERT_TRUE(media);
        auto clip = BE::CreateMasterClip(mProject, u"Clip", media);
        BE::SequenceFormat format{kWidth, kHeight, k25, {1, 1}, inFieldType, {}};
        BE::SequenceBuilder edit(mProject, u"Edit", format);
        edit.AddVideoTracks(2);
        mItem = edit.AddClip(0, clip, {.mStart = TickTime(), .mInPoint = TickTime(), .mDuration = Frames(kItemFrames)});
        edit.AddClip(1, clip,
                     {.mStart = TickTime(), .mInPoint = Frames(kUpperInPoint), .mDuration = Frames(kItemFrames)});
        mSequence = edit.GetSequence();
        mUpperTrackID = static_cast<uint32_t>(mSequence->GetTrackGroup(BE::kMediaType_Video)->GetTrack(1)->GetID());

        std::vector<BE::ParamSpec> specs;
        if (inSample == kGain)
            specs.push_back(BE::ParamSpec::Of(u"Gain", 1.0).Range(0.0, 10.0));
        if (inSample == kGlow)
        {
            specs.push_back(BE::ParamSpec::Of(u"Radius", kGlowRadius).Range(0.0, 50.0));
            specs.push_back(BE::ParamSpec::Of(u"Strength", kGlowStrength).Range(0.0, 1.0));
        }
        if (inExtras.mLayer == kLayerParam)
            specs.push_back(BE::ParamSpec::Of(u"Layer", mUpperTrackID, kControlKind_Layer));
        if (inExtras.mCheckbox)
            specs.push_back(BE::ParamSpec::Of(u"Unused", false));
        mComponent = BE::AddComponent(BE::Ref<BE::IComponentOwner>(mItem), inMatchName, u"Sample", specs);
        mParams.clear();
        for (size_t i = 0; i < mComponent->GetParamCount(); ++i)
            mParams.push_back(mComponent->GetParam(i));
        Attach(*mFilter);
        ClearLog();
    }

    InterfaceRef<ML::FXVideoFilter> NewInstance()
    {
        return InterfaceRef<ML::FXVideoFilter>(ML::FXVideoFilter::CreateAndInitialize(mModule));
    }
    void Attach(ML::FXVideoFilter& ioFilter)
    {
        ioFilter.SetSequence(mSequence);
        ioFilter.SetTrackItem(mItem);
    }

    /// Keyframes "Gain" from kGainAtStart at frame 0 to kGainAtEnd at kGainEndFrame.
    void AnimateGain()
    {
        BE::Ref<BE::IComponentParamEditor> editor(mParams.front());
        auto animate = BE::CreateCompoundAction();
        animate->AddAction(editor->CreateSetKeyframeAction(Key(TickTime(), kGainAtStart), true));
        animate->AddAction(editor->CreateSetKeyframeAction(Key(Frames(kGainEndFrame), kGainAtEnd), true));
        BE::ExecuteAction(BE::Ref<BE::IExecutor>(mSequence), BE::Ref<BE::IAction>(animate), u"Test.Animate",
                          u"Animate Gain");
    }

    /// The lower track's clip at a sequence frame, as the renderer hands it to the effect.
    FrameRef Source(int32_t inFrame, PixelFormat inFormat = zummediatypes::kPixelFormat_BGRA_4444_8u)
    {
        InterfaceRef<ML::IRenderFrame> render(zumcore::classref::CreateClassInstanceRef(ML::kRenderFrameClassID));
        render->SetOutputRect({}, {1, 1});
        render->SetFieldType(mFieldType);
        FrameRef frame;
        EXPECT_EQ(render->Render(Frames(inFrame), k25, InterfaceRef<UnknownBase>(mItem), {inFormat}, true, 0, {}, frame,
                                 nullptr, false, zummediatypes::kPixelFormat_Invalid, {}, {}),
                  ML::kRenderFrameResult_Rendered);
        return frame;
    }

    int32_t Render(int32_t inFrame, const FrameRef& inSource, FrameRef& outFrame, ML::FXVideoFilter* inFilter = nullptr,
                   InterfaceRef<UnknownBase> inInputRender = {}, const FrameRef& inBackground = {})
    {
        if (!inInputRender)
            inInputRender = InterfaceRef<UnknownBase>(ML::CreateTrackItemInputRender(mItem));
        BE::FilterRenderParameters request;
        request.SetWidth(kWidth);
        request.SetHeight(kHeight);
        request.SetFieldType(mFieldType);
        request.SetRenderScale(1.0f);
        request.SetPixelAspectRatio({1, 1});
        ML::FXVideoFilter& filter = inFilter ? *inFilter : *mFilter;
        const TickTime time = Frames(inFrame);
        return filter.RenderFilter(time, time, k25, 0, kItemFrames, inSource, inBackground, inInputRender, {}, request,
                                   mParams, outFrame);
    }

    FieldType mFieldType = zummediatypes::kFieldType_Progressive;
    uint32_t mUpperTrackID = 0;
};

TEST_F(SampleRender, InvertAndGainOnWholeFrames)
{
    struct Case
    {
        const char* mName;
        std::filesystem::path mSample;
        PixelFormat mFormat;
        int32_t mFrame;
    };
    for (const Case& c : {Case{"invert", kInvert, zummediatypes::kPixelFormat_BGRA_4444_8u, 3},
                          Case{"gain 8u", kGain, zummediatypes::kPixelFormat_BGRA_4444_8u, 5},
                          Case{"gain 8u at the first key", kGain, zummediatypes::kPixelFormat_BGRA_4444_8u, 0},
                          Case{"gain 32f", kGain, zummediatypes::kPixelFormat_BGRA_4444_32f, 5}})
    {
        SCOPED_TRACE(c.mName);
        Start(c.mSample);
        const bool gain = c.mSample == kGain;
        if (gain)
        {
            // The sample declared its formats through the suite when it started.
            std::vector<PixelFormat> formats;
            mFilter->GetSupportedPixelFormats(formats);
            EXPECT_EQ(formats, (std::vector<PixelFormat>{zummediatypes::kPixelFormat_BGRA_4444_8u,
                                                         zummediatypes::kPixelFormat_BGRA_4444_32f}));
            AnimateGain();
        }
        const FrameRef source = Source(c.mFrame, c.mFormat);
        ASSERT_TRUE(source);
        if (c.mFormat == zummediatypes::kPixelFormat_BGRA_4444_8u)
        {
            // The source is the file's frame, the right way up: rows counted from the top.
            ASSERT_EQ(testclips::FrameIndexOf(source), c.mFrame);
        }
        FrameRef out;
        ASSERT_EQ(Render(c.mFrame, source, out), ML::FXVideoFilter::kResult_Success);
        EXPECT_EQ(out->GetPixelFormat(), c.mFormat);
        ExpectModel(out, source, gain ? GainModel([&](int32_t) { return GainAt(c.mFrame); }) : InvertModel());
        EXPECT_EQ(LoggedCommands(), kWholeFrame);
        EXPECT_EQ(mErrors, 0);
    }
}

TEST_F(SampleRender, FieldsInBothOrders)
{
    // The second field is rendered half a frame later; keyframed "Gain" shows which rows each field got.
    struct Case
    {
        FieldType mOrder;
        int32_t mFirst;
        int32_t mSecond;
    };
    for (const Case c : {Case{zummediatypes::kFieldType_UpperFirst, KX_Field_UPPER, KX_Field_LOWER},
                         Case{zummediatypes::kFieldType_LowerFirst, KX_Field_LOWER, KX_Field_UPPER}})
        for (const bool gain : {false, true})
        {
            SCOPED_TRACE(std::to_string(c.mOrder) + (gain ? " gain" : " invert"));
            Start(gain ? kGain : kInvert, {}, c.mOrder);
            if (gain)
                AnimateGain();
            constexpr int32_t kFrame = 5;
            const FrameRef source = Source(kFrame);
            source->SetFieldType(c.mOrder);
            FrameRef out;
            ASSERT_EQ(Render(kFrame, source, out), ML::FXVideoFilter::kResult_Success);
            EXPECT_EQ(out->GetFieldType(), c.mOrder);
            // The upper field is the even rows from the top.
            const bool upperFirst = c.mOrder == zummediatypes::kFieldType_UpperFirst;
            const auto gainOfRow = [&](int32_t inRow) {
                const bool upperRow = inRow % 2 == 0;
                return GainAt(upperRow == upperFirst ? kFrame : kFrame + 0.5);
            };
            ExpectModel(out, source, gain ? GainModel(gainOfRow) : InvertModel());
            const Commands expected{{KX_Cmd_FRAME_SETUP, c.mFirst},   {KX_Cmd_RENDER, c.mFirst},
                                    {KX_Cmd_FRAME_SETDOWN, c.mFirst}, {KX_Cmd_FRAME_SETUP, c.mSecond},
                                    {KX_Cmd_RENDER, c.mSecond},       {KX_Cmd_FRAME_SETDOWN, c.mSecond}};
            EXPECT_EQ(LoggedCommands(), expected);
        }
}

TEST_F(SampleRender, ExpandingBuffer)
{
    // The fixture asks for a margin of two pixels all round and lets the sample draw inside it.
    constexpr int32_t kMargin = 2;
    for (const bool gain : {false, true})
    {
        SCOPED_TRACE(gain ? "gain" : "invert");
        Start(gain ? kGain : kInvert, Extras{.mMargin = kMargin});
        const FrameRef source = Source(4);
        FrameRef out;
        ASSERT_EQ(Render(4, source, out), ML::FXVideoFilter::kResult_Success);
        EXPECT_EQ(out->GetOrigin(), (zumcore::geom::PointT<int32_t>{kMargin, kMargin}));
        ExpectModel(out, source, gain ? GainModel([](int32_t) { return 1.0; }) : InvertModel(), kMargin);
        EXPECT_EQ(LoggedCommands(), kWholeFrame);
    }
}

TEST_F(SampleRender, AnotherTrackAsALayer)
{
    // The fixture checks its layer parameter out and hands that picture to Invert as its input: the upper track,
    // which shows the file kUpperInPoint frames later, and then the effect's own track. Fields check the layer
    // out for each field, at the field's time.
    for (const FieldType order : {zummediatypes::kFieldType_Progressive, zummediatypes::kFieldType_UpperFirst})
    {
        SCOPED_TRACE(order);
        Start(kInvert, Extras{.mLayer = kLayerParam}, order);
        constexpr int32_t kFrame = 3;
        const FrameRef source = Source(kFrame);
        source->SetFieldType(order);
        const FrameRef upper = Source(kFrame + kUpperInPoint);
        FrameRef out;
        ASSERT_EQ(Render(kFrame, source, out), ML::FXVideoFilter::kResult_Success);
        ExpectModel(out, upper, InvertModel());
        EXPECT_EQ(LoggedCommands().size(), order == zummediatypes::kFieldType_Progressive ? 3u : 6u);

        BE::Ref<BE::IComponentParamEditor> editor(mParams.front());
        BE::ExecuteAction(BE::Ref<BE::IExecutor>(mSequence),
                          editor->CreateSetKeyframeAction(Key(TickTime(), ML::kFXLayer_Own), false), u"Test.Layer",
                          u"Own Layer");
        ASSERT_EQ(Render(kFrame, source, out), ML::FXVideoFilter::kResult_Success);
        ExpectModel(out, source, InvertModel());
    }
}

TEST_F(SampleRender, OwnInputAtAnotherTimeThroughTheRenderersReference)
{
    // The renderer's reference renders the effect's clip again, frames later, without the effect.
    Start(kInvert, Extras{.mLayer = kLaterInput});
    constexpr int32_t kFrame = 2;
    FrameRef out;
    const auto reference = zumcore::classref::MakeShared<CountingInputRender>(mItem);
    ASSERT_EQ(Render(kFrame, Source(kFrame), out, nullptr, InterfaceRef<UnknownBase>(reference)),
              ML::FXVideoFilter::kResult_Success);
    EXPECT_EQ(reference->mCalls, 1);
    const FrameRef later = Source(kFrame + kLaterFrames);
    ASSERT_EQ(testclips::FrameIndexOf(later), kFrame + kLaterFrames);
    ExpectModel(out, later, InvertModel());
}

TEST_F(SampleRender, SampleDrawsIntoTheBackgroundTheHostOffers)
{
    // The fixture declares the background's mode through the suite and hands the sample the background world as
    // its output; the result is the background frame, with the sample's pixels in it.
    for (const bool gain : {false, true})
    {
        SCOPED_TRACE(gain ? "gain" : "invert");
        Start(gain ? kGain : kInvert, Extras{.mBackground = true});
        constexpr int32_t kFrame = 4;
        const FrameRef source = Source(kFrame);
        const FrameRef background = Source(kFrame + 1);
        FrameRef out;
        ASSERT_EQ(Render(kFrame, source, out, nullptr, {}, background), ML::FXVideoFilter::kResult_Success);
        EXPECT_EQ(Call<int32_t (*)()>("TestBackgroundModeSeen")(), kBackgroundMode);
        EXPECT_EQ(out.GetObject(), background.GetObject());
        ExpectModel(out, source, gain ? GainModel([](int32_t) { return 1.0; }) : InvertModel());
        // Outside a render there is no background.
        KX_LayerDef* world = reinterpret_cast<KX_LayerDef*>(&out);
        int32_t mode = 0;
        EXPECT_EQ(ML::FXKOTA_GetBackgroundFrame(mFilter->GetEffectReference().AsProgressInfo(), &world, &mode),
                  KX_Err_NONE);
        EXPECT_EQ(world, nullptr);
        EXPECT_EQ(mode, ML::FXEffectReference::kTransferMode_None);
    }
}

TEST_F(SampleRender, SequenceDataSurvivesSaveAndReload)
{
    constexpr int32_t kValue = 77;
    Call<void (*)(int32_t)>("TestSetInitialValue")(kValue);
    Start(kGain);
    FrameRef out;
    ASSERT_EQ(Render(2, Source(2), out), ML::FXVideoFilter::kResult_Success);
    EXPECT_EQ(Call<int32_t (*)()>("TestLastRenderValue")(), kValue);
    MF::BinaryData saved;
    ASSERT_EQ(mFilter->GetPrivateInstanceData(saved), 0);
    ASSERT_NE(saved.GetSize(), 0u);

    // A new instance, as a project that is opened again makes it, with other data of its own at first.
    Call<void (*)(int32_t)>("TestSetInitialValue")(1);
    const InterfaceRef<ML::FXVideoFilter> reloaded = NewInstance();
    Attach(*reloaded);
    ASSERT_EQ(reloaded->SetPrivateInstanceData(saved), 0);
    const FrameRef source = Source(2);
    ASSERT_EQ(Render(2, source, out, reloaded.Get()), ML::FXVideoFilter::kResult_Success);
    EXPECT_EQ(Call<int32_t (*)()>("TestLastRenderValue")(), kValue);
    ExpectModel(out, source, GainModel([](int32_t) { return 1.0; }));
    MF::BinaryData savedAgain;
    ASSERT_EQ(reloaded->GetPrivateInstanceData(savedAgain), 0);
    EXPECT_EQ(savedAgain, saved);
}

TEST_F(SampleRender, EightThreadsRenderOneEffectWhileTheProjectSavesAndEdits)
{
    // Each thread renders frames of its own; the main thread meanwhile saves the effect and edits a parameter
    // that does not change the pixels, pumping its executor as the application does.
    constexpr int32_t kThreads = 8;
    constexpr int32_t kRounds = 6;
    Call<void (*)(int32_t)>("TestSetInitialValue")(3);
    Start(kGain, Extras{.mCheckbox = true});
    AnimateGain();
    std::vector<FrameRef> sources;
    std::vector<FrameRef> serial;
    for (int32_t frame = 0; frame < kThreads; ++frame)
    {
        sources.push_back(Source(frame));
        FrameRef out;
        ASSERT_EQ(Render(frame, sources.back(), out), ML::FXVideoFilter::kResult_Success);
        serial.push_back(out);
    }

    std::atomic<int32_t> running{kThreads};
    std::atomic<int32_t> failures{0};
    std::vector<std::vector<FrameRef>> outputs(kThreads);
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int32_t frame = 0; frame < kThreads; ++frame)
        threads.emplace_back([&, frame] {
            for (int32_t round = 0; round < kRounds; ++round)
            {
                FrameRef out;
                if (Render(frame, sources[size_t(frame)], out) != ML::FXVideoFilter::kResult_Success)
                    ++failures;
                outputs[size_t(frame)].push_back(out);
            }
            --running;
        });
    BE::Ref<BE::IComponentParamEditor> unused(mParams.back());
    bool checked = false;
    int32_t saves = 0;
    while (running > 0 || saves == 0)
    {
        MF::BinaryData saved;
        EXPECT_EQ(mFilter->GetPrivateInstanceData(saved), 0);
        ++saves;
        checked = !checked;
        BE::ExecuteAction(BE::Ref<BE::IExecutor>(mSequence),
                          unused->CreateSetKeyframeAction(Key(TickTime(), checked), false), u"Test.Edit", u"Edit");
        mMainThread->RunPending();
    }
    for (std::thread& thread : threads)
        thread.join();
    mMainThread->RunPending();

    EXPECT_EQ(failures, 0);
    for (int32_t frame = 0; frame < kThreads; ++frame)
        for (const FrameRef& out : outputs[size_t(frame)])
            ExpectModel(out, sources[size_t(frame)], GainModel([&](int32_t) { return GainAt(frame); }));
    for (int32_t frame = 0; frame < kThreads; ++frame)
        ExpectModel(serial[size_t(frame)], sources[size_t(frame)], GainModel([&](int32_t) { return GainAt(frame); }));
    EXPECT_EQ(mErrors, 0);
}

TEST_F(SampleRender, AfterAFailureOrACrashInAnyCommandTheNextRenderAndSaveWork)
{
    struct Case
    {
        int32_t mCommand;
        bool mCrash;
    };
    std::vector<Case> cases;
    for (const int32_t command : {KX_Cmd_SEQUENCE_SETUP, KX_Cmd_SEQUENCE_RESETUP, KX_Cmd_SEQUENCE_FLATTEN,
                                  KX_Cmd_FRAME_SETUP, KX_Cmd_RENDER, KX_Cmd_FRAME_SETDOWN})
        for (const bool crash : {false, true})
            cases.push_back({command, crash});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mCommand) + (c.mCrash ? " crash" : " fail"));
        Call<void (*)(int32_t)>("TestSetInitialValue")(9);
        SetFailure(c.mCrash ? kNoCommand : c.mCommand, c.mCrash ? c.mCommand : kNoCommand);
        const int32_t crashesBefore = mCrashes;
        Start(kGain);
        // Each way into the commands: attachment, a render on a clone made from flat data, a save.
        FrameRef out;
        MF::BinaryData saved;
        mFilter->SequenceFlatten();
        Render(1, Source(1), out);
        mFilter->GetPrivateInstanceData(saved);
        Render(1, Source(1), out);
        EXPECT_TRUE(Logged(c.mCommand));
        if (c.mCrash)
        {
            EXPECT_GT(mCrashes, crashesBefore);
        }

        SetFailure(kNoCommand, kNoCommand);
        const FrameRef source = Source(6);
        ASSERT_EQ(Render(6, source, out), ML::FXVideoFilter::kResult_Success);
        ExpectModel(out, source, GainModel([](int32_t) { return 1.0; }));
        ASSERT_EQ(mFilter->GetPrivateInstanceData(saved), 0);
        // What was saved sets a new instance up, which renders too.
        const InterfaceRef<ML::FXVideoFilter> reloaded = NewInstance();
        Attach(*reloaded);
        ASSERT_EQ(reloaded->SetPrivateInstanceData(saved), 0);
        ASSERT_EQ(Render(6, source, out, reloaded.Get()), ML::FXVideoFilter::kResult_Success);
        ExpectModel(out, source, GainModel([](int32_t) { return 1.0; }));
    }
}

TEST_F(SampleRender, QuittingTheFastWaySetsLiveDataDown)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Commands setDownOnly{{KX_Cmd_SEQUENCE_SETDOWN, KX_Field_FRAME}};
    // In a process of its own: whether fast exit is on is read once per process, and quitting happens once.
    EXPECT_EXIT(
        {
            namespace app = zumcore::appstatemanager;
            app::SetFastExitEnabled(true);
            Start(kGain);
            const bool registered = ML::FastExitSequenceSetdownMap::IsRegistered(*mFilter);
            app::SetAppState(app::kAppState_Quitting);
            const bool setDown = LoggedCommands(false) == setDownOnly;
            // Instances made while the application quits set their data up without the registry.
            const InterfaceRef<ML::FXVideoFilter> late = NewInstance();
            Attach(*late);
            const bool notAgain = !ML::FastExitSequenceSetdownMap::IsRegistered(*late);
            std::_Exit(registered && setDown && notAgain ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

/// An 8-bit BGRA frame of random pixels, alpha 0 and 255 among them.
FrameRef RandomFrame(uint32_t inSeed)
{
    FrameRef frame;
    EXPECT_GE(VF::CreateVideoFrame(frame, zummediatypes::kPixelFormat_BGRA_4444_8u, kWidth, kHeight, {}, false, false),
              0);
    TestWorlds::PixelWorld pixels(kWidth, kHeight);
    pixels.Randomise(std::mt19937(inSeed));
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
        {
            const KX_Pixel p = pixels.At(x, y);
            uint8_t* out = RowAt(frame, y) + static_cast<size_t>(x) * kChannels;
            out[0] = p.blue;
            out[1] = p.green;
            out[2] = p.red;
            out[3] = p.alpha;
        }
    return frame;
}

/// The frame's pixels as an effect's world holds them.
TestWorlds::PixelWorld WorldOf(const FrameRef& inFrame)
{
    const MF::FrameRect bounds = inFrame->GetBounds();
    TestWorlds::PixelWorld world(bounds.Width(), bounds.Height());
    for (int32_t y = 0; y < world.Height(); ++y)
        for (int32_t x = 0; x < world.Width(); ++x)
        {
            const uint8_t* in = RowAt(inFrame, y) + static_cast<size_t>(x) * kChannels;
            world.At(x, y) = KX_Pixel{in[3], in[2], in[1], in[0]};
        }
    return world;
}

/// Glow from its steps: the input blurred in premultiplied form with the edge-normalised Gaussian, then screened
/// over the input at the strength's opacity, keeping the input's alpha.
TestWorlds::PixelWorld GlowModel(const TestWorlds::PixelWorld& inInput)
{
    const TransferTest::Model model;
    const uint32_t flags = KX_FastBlur_ALL_CHANNELS | KX_FastBlur_HORIZONTAL | KX_FastBlur_VERTICAL;
    std::vector<KX_Pixel> glow = inInput.Pixels();
    for (KX_Pixel& p : glow)
        p = p.alpha == 0 ? KX_Pixel{}
                         : KX_Pixel{p.alpha, uint8_t(model.Mul(p.alpha, p.red)), uint8_t(model.Mul(p.alpha, p.green)),
                                    uint8_t(model.Mul(p.alpha, p.blue))};
    BlurTest::ModelGaussianBlur(glow, kWidth, kHeight, kGlowRadius, flags | KX_FastBlur_EDGE_NORMALIZE);
    TestWorlds::PixelWorld blurred(kWidth, kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
        {
            const KX_Pixel p = glow[size_t(y) * kWidth + size_t(x)];
            blurred.At(x, y) =
                p.alpha == 0     ? KX_Pixel{}
                : p.alpha == 255 ? p
                                 : KX_Pixel{p.alpha, uint8_t(model.Div(p.alpha, p.red)),
                                            uint8_t(model.Div(p.alpha, p.green)), uint8_t(model.Div(p.alpha, p.blue))};
        }
    TestWorlds::PixelWorld out(inInput);
    KX_TransferSettings settings{};
    settings.xfer = KX_Xfer_SCREEN;
    settings.opacity = uint8_t(std::lround(kGlowStrength * 255.0));
    settings.rgb_only = 1;
    const KX_Rect all{0, 0, kWidth, kHeight};
    EXPECT_EQ(model.TransferRect(KX_Field_FRAME, all, blurred.World(), settings, nullptr, 0, 0, out.World()), 0);
    return out;
}

TEST_F(SampleRender, GlowBlursAndScreensAsItsStepsDo)
{
    Start(kGlow);
    // Module start-up builds the pixel tables in the application; this fixture starts no module.
    ASSERT_EQ(ML::InitFX40Tables(), 0);
    const FrameRef source = RandomFrame(6);
    source->SetFieldType(zummediatypes::kFieldType_Progressive);
    FrameRef out;
    ASSERT_EQ(Render(4, source, out), ML::FXVideoFilter::kResult_Success);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->GetPixelFormat(), zummediatypes::kPixelFormat_BGRA_4444_8u);
    const TestWorlds::PixelWorld input = WorldOf(source);
    const std::vector<KX_Pixel> expected = GlowModel(input).Pixels();
    const std::vector<KX_Pixel> got = WorldOf(out).Pixels();
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], expected[i]) << "pixel " << i % kWidth << "," << i / kWidth;
    // The glow shows: a blurred picture screened over itself is not the picture.
    EXPECT_NE(got, input.Pixels());
    EXPECT_EQ(LoggedCommands(), kWholeFrame);
    EXPECT_EQ(mErrors, 0);
}

/// What the pixel-calls fixture does to one world it is handed (a frame, or one field), from the rules of each
/// callback it calls; keep in step with the fixture's constants.
TestWorlds::PixelWorld PixelCallsModel(const TestWorlds::PixelWorld& inInput, int32_t inMargin)
{
    const TransferTest::Model model;
    const int32_t width = inInput.Width();
    const int32_t height = inInput.Height();
    TestWorlds::PixelWorld out(width + 2 * inMargin, height + 2 * inMargin);
    TestWorlds::PixelWorld mixed(width, height);
    const KX_Pixel flat{160, 40, 200, 90};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            out.At(inMargin + x, inMargin + y) = inInput.At(x, y);
            mixed.At(x, y) = BlitTest::Model::BlendStraight(inInput.At(x, y), flat, 24576);
        }
    KX_TransferSettings settings{};
    settings.xfer = KX_Xfer_MULTIPLY;
    settings.opacity = 200;
    EXPECT_EQ(model.TransferRect(KX_Field_FRAME, KX_Rect{0, 0, width, height}, mixed.World(), settings, nullptr,
                                 inMargin + 1, inMargin, out.World()),
              0);
    // Translations draw as transfers of the source moved the other way: (-3, 2) as it is, (2.5, 1) rounded to whole
    // pixels in draft quality, that one into even rows only.
    const int32_t outWidth = out.Width();
    const int32_t outHeight = out.Height();
    settings.xfer = KX_Xfer_OVER;
    settings.opacity = 128;
    EXPECT_EQ(model.TransferRect(KX_Field_FRAME, KX_Rect{3, -2, outWidth + 3, outHeight - 2}, inInput.World(), settings,
                                 nullptr, 0, 0, out.World()),
              0);
    settings.xfer = KX_Xfer_SCREEN;
    EXPECT_EQ(model.TransferRect(KX_Field_UPPER, KX_Rect{-3, -1, outWidth - 3, outHeight - 1}, inInput.World(),
                                 settings, nullptr, 0, 0, out.World()),
              0);
    return out;
}

// The pixel callbacks as the render path hands them out, on its own input and output worlds: whole frames with
// an output grown on every side, and the two fields of an interlaced frame in both orders.
TEST_F(SampleRender, PixelCallbacksOnTheRenderersWorlds)
{
    ASSERT_EQ(ML::InitFX40Tables(), 0);
    void* library = ::dlopen(kPixelCalls.c_str(), RTLD_NOW);
    ASSERT_NE(library, nullptr);
    const auto setMargin = reinterpret_cast<void (*)(int32_t)>(::dlsym(library, "PixelCallsSetMargin"));
    ASSERT_NE(setMargin, nullptr);
    const auto pixelCallsInput =
        reinterpret_cast<const KX_Pixel* (*)(int32_t, int32_t*, int32_t*)>(::dlsym(library, "PixelCallsInput"));
    ASSERT_NE(pixelCallsInput, nullptr);
    struct Case
    {
        const char* mName;
        FieldType mOrder;
        int32_t mMargin;
    };
    for (const Case& c : {Case{"frame", zummediatypes::kFieldType_Progressive, 0},
                          Case{"expanded frame", zummediatypes::kFieldType_Progressive, 3},
                          Case{"upper field first", zummediatypes::kFieldType_UpperFirst, 0},
                          Case{"lower field first", zummediatypes::kFieldType_LowerFirst, 0}})
    {
        SCOPED_TRACE(c.mName);
        setMargin(c.mMargin);
        Start(kPixelCalls, {}, c.mOrder);
        const FrameRef source = RandomFrame(17);
        source->SetFieldType(c.mOrder);
        FrameRef out;
        ASSERT_EQ(Render(2, source, out), ML::FXVideoFilter::kResult_Success);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->GetOrigin(), (zumcore::geom::PointT<int32_t>{c.mMargin, c.mMargin}));
        const TestWorlds::PixelWorld input = WorldOf(source);
        const std::vector<KX_Pixel> got = WorldOf(out).Pixels();
        std::vector<KX_Pixel> expected;
        if (c.mOrder == zummediatypes::kFieldType_Progressive)
            expected = PixelCallsModel(input, c.mMargin).Pixels();
        else
        {
            // Each field's render works on whole-height worlds, its input picked and filled from the field, and
            // only the field's own rows of its output are kept.
            TestWorlds::PixelWorld frame(kWidth, kHeight);
            for (const int32_t field : {KX_Field_UPPER, KX_Field_LOWER})
            {
                int32_t width = 0;
                int32_t height = 0;
                const KX_Pixel* kept = pixelCallsInput(field, &width, &height);
                ASSERT_NE(kept, nullptr) << field;
                ASSERT_EQ(width, kWidth);
                ASSERT_EQ(height, kHeight);
                TestWorlds::PixelWorld fieldInput(kWidth, kHeight);
                for (int32_t y = 0; y < kHeight; ++y)
                    for (int32_t x = 0; x < kWidth; ++x)
                        fieldInput.At(x, y) = kept[y * kWidth + x];
                const TestWorlds::PixelWorld drawn = PixelCallsModel(fieldInput, 0);
                for (int32_t y = field == KX_Field_UPPER ? 0 : 1; y < kHeight; y += 2)
                    for (int32_t x = 0; x < kWidth; ++x)
                        frame.At(x, y) = drawn.At(x, y);
            }
            expected = frame.Pixels();
        }
        ASSERT_EQ(got.size(), expected.size());
        const int32_t outWidth = kWidth + 2 * c.mMargin;
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], expected[i]) << "pixel " << i % outWidth << "," << i / outWidth;
        EXPECT_EQ(LoggedCommands().size(), c.mOrder == zummediatypes::kFieldType_Progressive ? 3u : 6u);
        EXPECT_EQ(mErrors, 0);
        mFilter.Reset();
        mModule.Reset();
        Factory()->TerminateModules();
    }
    setMargin(0);
    ::dlclose(library);
}

/// The copy fixture's rectangle pairs, in its order; null rectangles for a whole copy.
struct CopyCase
{
    const char* mName;
    KX_Rect mSource;
    KX_Rect mDestination;
    int32_t mWidth;
    int32_t mHeight;
    bool mWhole;
    bool mRendererDeclines; // the copies that try the image renderer first leave these to the samplers
};
const CopyCase kCopyCases[] = {
    {"enlarged", {3, 2, 11, 8}, {0, 0, 20, 15}, 20, 15, false, false},
    {"shrunk", {}, {}, 12, 7, true, false},
    {"out of the destination", {4, 4, 20, 12}, {-5, -3, 19, 13}, 16, 12, false, true},
    {"one to one", {5, 3, 15, 9}, {2, 2, 12, 8}, 14, 10, false, false},
    {"mirrored", {20, 2, 8, 10}, {0, 0, 12, 8}, 12, 8, false, true},
};
enum CopyVariant
{
    kBestPremultiplied,
    kBestStraight,
    kDraftStraight,
    kCopyVariants
};

template <class Function>
KX_AnyFunction AsAny(Function* inFunction)
{
    return reinterpret_cast<KX_AnyFunction>(inFunction);
}

TestWorlds::PixelWorld WorldOfPixels(const KX_Pixel* inPixels, int32_t inWidth, int32_t inHeight)
{
    TestWorlds::PixelWorld world(inWidth, inHeight);
    for (int32_t y = 0; y < inHeight; ++y)
        for (int32_t x = 0; x < inWidth; ++x)
            world.At(x, y) = inPixels[y * inWidth + x];
    return world;
}

/// Every channel within one step: the straight samplers weight by alpha in floating point.
bool WithinAStep(const KX_Pixel& inA, const KX_Pixel& inB)
{
    for (int ch = 0; ch < 4; ++ch)
        if (std::abs(int(CopyModel::Channel(inA, ch)) - int(CopyModel::Channel(inB, ch))) > 1)
            return false;
    return true;
}

// The copies a plug-in gets from the callback lookup of a live effect: the best ones resample through the samplers
// (bilinear when enlarging, the area box when shrinking), and the mosaic effect gets copies of its own whose draft
// form repeats and drops whole pixels.
TEST_F(SampleRender, CopiesThatResampleForAnEffectAndForTheMosaic)
{
    ASSERT_EQ(ML::InitFX40Tables(), 0);
    void* library = ::dlopen(kCopyCalls.c_str(), RTLD_NOW);
    ASSERT_NE(library, nullptr);
    using Kept = const KX_Pixel* (*)(int32_t, int32_t, KX_Err*, KX_AnyFunction*, int32_t*, int32_t*);
    const auto kept = reinterpret_cast<Kept>(::dlsym(library, "CopyCallsKept"));
    const auto forget = reinterpret_cast<void (*)()>(::dlsym(library, "CopyCallsForget"));
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(forget, nullptr);
    for (const bool mosaic : {false, true})
    {
        SCOPED_TRACE(mosaic ? "mosaic" : "other effect");
        forget();
        Start(kCopyCalls, {}, zummediatypes::kFieldType_Progressive, mosaic ? kMosaicMatchName : kSampleMatchName);
        const FrameRef source = RandomFrame(29);
        FrameRef out;
        ASSERT_EQ(Render(1, source, out), ML::FXVideoFilter::kResult_Success);
        KX_Err result = KX_Err_GENERIC;
        KX_AnyFunction copy = nullptr;
        int32_t width = 0;
        int32_t height = 0;
        const KX_Pixel* inputPixels = kept(-1, 0, &result, &copy, &width, &height);
        ASSERT_NE(inputPixels, nullptr);
        const TestWorlds::PixelWorld input = WorldOfPixels(inputPixels, width, height);
        ASSERT_EQ(input.Pixels(), WorldOf(source).Pixels());

        const KX_AnyFunction handedOut[kCopyVariants] = {
            AsAny(&ML::FX40CB_copy_best_premul),
            mosaic ? AsAny(&ML::FX40CB_MOSAIC_copy_best_straight) : AsAny(&ML::FX40CB_copy_best_straight),
            mosaic ? AsAny(&ML::FX40CB_MOSAIC_copy_draft) : AsAny(&ML::FX40CB_copy_draft)};
        for (int32_t variant = 0; variant < kCopyVariants; ++variant)
            for (int32_t index = 0; index < int32_t(std::size(kCopyCases)); ++index)
            {
                const CopyCase& c = kCopyCases[index];
                SCOPED_TRACE(testing::Message() << "variant " << variant << ", " << c.mName);
                const KX_Pixel* pixels = kept(variant, index, &result, &copy, &width, &height);
                ASSERT_NE(pixels, nullptr);
                EXPECT_EQ(result, KX_Err_NONE);
                EXPECT_EQ(copy, handedOut[variant]);
                ASSERT_EQ(width, c.mWidth);
                ASSERT_EQ(height, c.mHeight);
                const TestWorlds::PixelWorld got = WorldOfPixels(pixels, width, height);
                TestWorlds::PixelWorld expected(c.mWidth, c.mHeight);
                const CopyModel::Span from =
                    c.mWhole ? CopyModel::WholeOf(input)
                             : CopyModel::Span{c.mSource.left, c.mSource.top, c.mSource.right, c.mSource.bottom};
                const CopyModel::Span to = c.mWhole ? CopyModel::WholeOf(expected)
                                                    : CopyModel::Span{c.mDestination.left, c.mDestination.top,
                                                                      c.mDestination.right, c.mDestination.bottom};
                if (variant == kBestPremultiplied)
                {
                    ASSERT_TRUE(CopyModel::BySampling(input, from, to, false, expected));
                    ASSERT_EQ(got.Pixels(), expected.Pixels());
                }
                else if (variant == kBestStraight && (mosaic || c.mRendererDeclines))
                {
                    ASSERT_TRUE(CopyModel::BySampling(input, from, to, true, expected));
                    const std::vector<KX_Pixel> want = expected.Pixels();
                    const std::vector<KX_Pixel> have = got.Pixels();
                    for (size_t i = 0; i < want.size(); ++i)
                        ASSERT_TRUE(WithinAStep(have[i], want[i]))
                            << "pixel " << i % size_t(width) << "," << i / size_t(width) << ": " << have[i] << " for "
                            << want[i];
                }
                else if (variant == kDraftStraight && mosaic)
                {
                    CopyModel::ByReplication(input, from, to, expected);
                    ASSERT_EQ(got.Pixels(), expected.Pixels());
                }
            }
        mFilter.Reset();
        mModule.Reset();
        Factory()->TerminateModules();
    }
    ::dlclose(library);
}

} // namespace
