// Renders through a real plug-in loaded from disk: command order, exact pixels for whole frames, both field
// orders and an expanded output, failures and crashes in each frame command, and clones on several threads.

#include "Platform/Base/Logging.h"
#include "Platform/Core/GuardedFault.h"
#include "Platform/Frames/VideoFrame.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginSupport/CrashReport.h"
#include "Platform/PluginSupport/ErrorReport.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Platform/Project/FilterRenderParameters.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/VideoRenderer/RenderFrame.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Module/FXPluginVideoFilterModule.h"
#include "Support/EffectOnClip.h"
#include "Support/PluginReports.h"
#include "Support/ScratchFolder.h"
#include "Support/UtilityCallbackBlock.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using zumcore::classref::InterfaceRef;
using zummediatypes::FieldType;
using zummediatypes::FrameRate;
using zummediatypes::PixelFormat;
using zummediatypes::TickTime;
using FrameRef = InterfaceRef<MF::IVideoFrame>;

const std::filesystem::path kRenderPlugin = VANTREL_TEST_PLUGIN_RENDER;
constexpr FrameRate k25{zummediatypes::kTicksPerSecond / 25};
constexpr int32_t kWidth = 8;
constexpr int32_t kHeight = 6;
// Must equal the plug-in's own kMarginByte, the value it fills its output with before it draws the
// picture.
constexpr uint8_t kMarginByte = 0x11;
// A log entry is packed by the plug-in as command, field << 8 and time << 16. Time 6 with field 1
// and command 9, say, is 0x60109, and entry >> 16 gives back 6.
constexpr int32_t kFieldShift = 8;
constexpr int32_t kFieldMask = 0xFF;
constexpr int32_t kTimeShift = 16;
constexpr int32_t kCommandMask = 0xFF;
constexpr int32_t kNoCommand = -1;

/// The byte at (x, y, channel) of a test picture, y counted from the top.
uint8_t PatternByte(int32_t inX, int32_t inY, int32_t inChannel)
{
    // The sum wraps at 256: at (7, 5, 3) it is 203 + 265 + 21 + 3 = 492, kept as 236. Different
    // steps for column, row and channel make a shifted, flipped or swapped picture show.
    return static_cast<uint8_t>(inX * 29 + inY * 53 + inChannel * 7 + 3);
}

uint8_t* PixelAt(const FrameRef& inFrame, int32_t inX, int32_t inY)
{
    auto* memory = zumcore::classref::QueryInterfacePointer<VF::IVideoFrameMemoryAccess>(inFrame);
    auto* rows = zumcore::classref::QueryInterfacePointer<VF::IVideoFrame2DPixelMemoryAccess>(inFrame);
    // With 6 rows, picture row 0 is memory row 5 and picture row 5 is memory row 0.
    const int32_t height = inFrame->GetBounds().Height();
    // Frames keep the picture's bottom row first.
    return memory->GetPixels() + static_cast<ptrdiff_t>(height - 1 - inY) * rows->GetRowBytes() +
           static_cast<ptrdiff_t>(inX) * 4;
}

FrameRef MakeSource(PixelFormat inFormat, FieldType inFieldType)
{
    FrameRef frame;
    // EXPECT and not ASSERT, as gtest's ASSERT macros return without a value and so cannot be used
    // in a function that returns one.
    EXPECT_GE(VF::CreateVideoFrame(frame, inFormat, kWidth, kHeight, {}, false, false), 0);
    // The source's field type has a say in whether a render is split in two, so it has to suit
    // what the test is about.
    frame->SetFieldType(inFieldType);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            for (int32_t c = 0; c < 4; ++c)
                PixelAt(frame, x, y)[c] = PatternByte(x, y, c);
    return frame;
}

/// The inverted picture at (inLeft, inTop) of the frame, and the margin byte everywhere else.
void ExpectInverted(const FrameRef& inFrame, int32_t inLeft = 0, int32_t inTop = 0)
{
    // A fatal failure here leaves this helper alone; the calling test carries on.
    ASSERT_TRUE(inFrame);
    const MF::FrameRect bounds = inFrame->GetBounds();
    for (int32_t y = 0; y < bounds.Height(); ++y)
        for (int32_t x = 0; x < bounds.Width(); ++x)
            for (int32_t c = 0; c < 4; ++c)
            {
                // Maps back to the source: with margins of 2 and 4, output pixel (2, 4) is source
                // (0, 0), while (1, 4) gives column -1 and must hold the margin byte.
                const int32_t sx = x - inLeft;
                const int32_t sy = y - inTop;
                const bool inside = sx >= 0 && sy >= 0 && sx < kWidth && sy < kHeight;
                const uint8_t expected = inside ? static_cast<uint8_t>(255 - PatternByte(sx, sy, c)) : kMarginByte;
                ASSERT_EQ(PixelAt(inFrame, x, y)[c], expected) << x << "," << y << " channel " << c;
            }
}

/// Copies the plug-in into a scratch folder beside its property list, and catches what its calls report.
class EffectRender : public ::testing::Test
{
protected:
    // The report sinks are in place before the library is opened or a module made, so what goes
    // wrong there is caught too.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(mScratch.Open("vantrel-render"));
        mReports.emplace(
            [this](const MF::ErrorReportEntry& inEntry) {
                // Renders run on several threads in one test, and any of them may report, so the
                // lists are changed under the lock.
                std::lock_guard lock(mMutex);
                mErrors.push_back(inEntry);
            },
            [this](const ML::CrashedPluginRecord& inRecord) {
                std::lock_guard lock(mMutex);
                mCrashRecords.push_back(inRecord);
            });
        mFound.Start();
        // The test's handle keeps the copy loaded, so what it sets here is what the module finds.
        mLibrary.Open(kRenderPlugin, mScratch.mPlugins, "render");
        ASSERT_TRUE(mLibrary.IsOpen());
        mLibrary.WriteEffects({"FX.Test Render"}, "Render");
        Call<void (*)(int32_t)>("TestSetFailCommand")(kNoCommand);
    }

    void TearDown() override
    {
        // The filter goes first, while the module and the library its calls lead into still exist.
        // The report sinks outlast both, so that reports made during shutdown still have the lists
        // to go to, and the scratch folder holding the plug-in's copy goes last.
        mFilter.Reset();
        mFound.Stop();
        mLibrary.Close();
        mReports.reset();
        mScratch.Close();
    }

    template <class Function>
    Function Call(const char* inName)
    {
        // Function has to be the exact pointer type of the exported C function: the lookup goes by
        // name, and a C symbol carries no signature to check.
        return mLibrary.Call<Function>(inName);
    }

    /// Starts the plug-in with the out flags and puts an instance on a clip of a sequence; inFormats are the
    /// formats it renders natively (none: 8-bit ARGB only).
    void Start(uint32_t inOutFlags, uint32_t inOutFlags2, const std::vector<PixelFormat>& inFormats,
               FieldType inSequenceFields = zummediatypes::kFieldType_Progressive,
               const BE::ClipPlacement& inPlacement = {})
    {
        // Has to come before the plug-in is started, because it hands these flags over when it
        // answers global set-up.
        Call<void (*)(uint32_t, uint32_t)>("TestSetOutFlags")(inOutFlags, inOutFlags2);
        ASSERT_NO_FATAL_FAILURE(mFound.Create(mLibrary.GetPath()));
        InterfaceRef<BE::IVideoFilter> filter = ML::FXVideoFilter::CreateAndInitialize(mFound.Get());
        ASSERT_TRUE(filter);
        for (const PixelFormat format : inFormats)
            mFound.mModule->AddSupportedPixelFormat(format);
        mFilter = InterfaceRef<ML::FXVideoFilter>(std::move(filter));
        ASSERT_TRUE(mFilter);

        mProject = BE::CreateProject(u"Render");
        const TickTime length(100, k25);
        auto clip = BE::CreateMasterClip(
            mProject, u"Clip", BE::CreateMedia(BE::VideoMediaInfo(u"clip.mp4", kWidth, kHeight, k25, length)));
        BE::SequenceFormat format{kWidth, kHeight, k25, {1, 1}, inSequenceFields, {}};
        BE::SequenceBuilder edit(mProject, u"Edit", format);
        edit.AddVideoTracks(1);
        BE::ClipPlacement placement = inPlacement;
        // A duration left at zero stands for the rest of the clip: an in point of 30 leaves 100 -
        // 30 = 70 frames.
        if (placement.mDuration == TickTime())
            placement.mDuration = length - placement.mInPoint;
        mItem = edit.AddClip(0, clip, placement);
        mSequence = edit.GetSequence();
        mFilter->SetSequence(mSequence);
        mFilter->SetTrackItem(mItem);
        // What starting and attaching sent is dropped, so that a test finds just the commands of
        // its own renders.
        ClearLog();
    }

    BE::FilterRenderParameters Request(FieldType inFieldType, float inScale = 1.0f) const
    {
        BE::FilterRenderParameters request;
        request.SetWidth(kWidth);
        request.SetHeight(kHeight);
        request.SetFieldType(inFieldType);
        request.SetRenderScale(inScale);
        return request;
    }

    int32_t Render(const FrameRef& inSource, const BE::FilterRenderParameters& inRequest, FrameRef& outFrame,
                   ML::FXVideoFilter* inFilter = nullptr)
    {
        // Frame 3 is fixed here, and FieldsInBothOrders counts on it for the times it expects.
        const TickTime time(3, k25);
        ML::FXVideoFilter& filter = inFilter ? *inFilter : *mFilter;
        return filter.RenderFilter(time, time, k25, 0, 100, inSource, {}, {}, {}, inRequest, {}, outFrame);
    }

    /// The frame commands logged since the last clear, each with the in-data's field.
    std::vector<std::pair<int32_t, int32_t>> FrameCommands()
    {
        std::vector<std::pair<int32_t, int32_t>> commands;
        const int32_t count = Call<int32_t (*)()>("TestLogCount")();
        for (int32_t i = 0; i < count; ++i)
        {
            const int32_t entry = Call<int32_t (*)(int32_t)>("TestLogEntry")(i);
            const int32_t command = entry & kCommandMask;
            // Takes the render command to lie between set-up and set-down in number; commands
            // numbered outside that span are left out.
            if (command >= KX_Cmd_FRAME_SETUP && command <= KX_Cmd_FRAME_SETDOWN)
                commands.emplace_back(command, (entry >> kFieldShift) & kFieldMask);
        }
        return commands;
    }
    void ClearLog() { Call<void (*)()>("TestClearLog")(); }

    VantrelTest::ScratchFolder mScratch;
    VantrelTest::TestLibrary mLibrary;
    VantrelTest::FoundModule mFound;
    std::mutex mMutex;
    std::vector<MF::ErrorReportEntry> mErrors;
    std::vector<ML::CrashedPluginRecord> mCrashRecords;
    InterfaceRef<ML::FXVideoFilter> mFilter;
    BE::Ref<BE::IProject> mProject;
    BE::Ref<BE::ISequence> mSequence;
    BE::Ref<BE::ITrackItem> mItem;

private:
    std::optional<VantrelTest::PluginReports> mReports;
};

using Commands = std::vector<std::pair<int32_t, int32_t>>;
// The second number is the field from the in-data; 0 is what a render of a whole frame carries.
const Commands kWholeFrame{{KX_Cmd_FRAME_SETUP, 0}, {KX_Cmd_RENDER, 0}, {KX_Cmd_FRAME_SETDOWN, 0}};

TEST_F(EffectRender, WholeFramesInBothPixelPaths)
{
    // 8-bit ARGB only: the host converts; native BGRA: the plug-in works on the frame's own pixels.
    for (const bool native : {false, true})
    {
        SCOPED_TRACE(native ? "native" : "8-bit");
        // Starting again in the loop replaces the module and the instance, so each round has the
        // formats it asks for and an empty log.
        Start(0, 0,
              native ? std::vector<PixelFormat>{zummediatypes::kPixelFormat_BGRA_4444_8u} : std::vector<PixelFormat>{});
        FrameRef out;
        ASSERT_EQ(Render(MakeSource(zummediatypes::kPixelFormat_BGRA_4444_8u, zummediatypes::kFieldType_Progressive),
                         Request(zummediatypes::kFieldType_Progressive), out),
                  ML::FXVideoFilter::kResult_Success);
        ExpectInverted(out);
        EXPECT_EQ(out->GetFieldType(), zummediatypes::kFieldType_Progressive);
        EXPECT_EQ(FrameCommands(), kWholeFrame);
    }
}

TEST_F(EffectRender, FieldsInBothOrders)
{
    struct Case
    {
        FieldType mOrder;
        int32_t mFirst;
        int32_t mSecond;
    };
    for (const Case c : {Case{zummediatypes::kFieldType_UpperFirst, KX_Field_UPPER, KX_Field_LOWER},
                         Case{zummediatypes::kFieldType_LowerFirst, KX_Field_LOWER, KX_Field_UPPER}})
        for (const bool native : {false, true})
        {
            SCOPED_TRACE(std::to_string(c.mOrder) + (native ? " native" : " 8-bit"));
            Start(0, 0,
                  native ? std::vector<PixelFormat>{zummediatypes::kPixelFormat_BGRA_4444_8u}
                         : std::vector<PixelFormat>{},
                  c.mOrder);
            FrameRef out;
            ASSERT_EQ(Render(MakeSource(zummediatypes::kPixelFormat_BGRA_4444_8u, c.mOrder), Request(c.mOrder), out),
                      ML::FXVideoFilter::kResult_Success);
            ExpectInverted(out);
            EXPECT_EQ(out->GetFieldType(), c.mOrder);
            // The field that comes first in time is rendered first, with a set-up, render and
            // set-down of its own before the other field begins.
            const Commands expected{{KX_Cmd_FRAME_SETUP, c.mFirst},   {KX_Cmd_RENDER, c.mFirst},
                                    {KX_Cmd_FRAME_SETDOWN, c.mFirst}, {KX_Cmd_FRAME_SETUP, c.mSecond},
                                    {KX_Cmd_RENDER, c.mSecond},       {KX_Cmd_FRAME_SETDOWN, c.mSecond}};
            EXPECT_EQ(FrameCommands(), expected);
            // Frame 3 in field units of 1/50 s: the second field comes half a frame later.
            std::vector<int32_t> times;
            for (int32_t i = 0; i < Call<int32_t (*)()>("TestLogCount")(); ++i)
            {
                const int32_t entry = Call<int32_t (*)(int32_t)>("TestLogEntry")(i);
                if ((entry & kCommandMask) == KX_Cmd_RENDER)
                    times.push_back(entry >> kTimeShift);
            }
            // Frame 3 is 3 x 2 = 6 field units, and the second field is one unit on, at 7.
            EXPECT_EQ(times, (std::vector<int32_t>{6, 7}));
        }
}

TEST_F(EffectRender, FieldedRequestAtHalfScaleOrOfProgressiveSourceRendersOneFrame)
{
    Start(0, 0, {zummediatypes::kPixelFormat_BGRA_4444_8u}, zummediatypes::kFieldType_UpperFirst);
    FrameRef out;
    // The source decides: it is progressive, so the fielded request is met with one whole-frame
    // render and the result stays progressive.
    ASSERT_GE(Render(MakeSource(zummediatypes::kPixelFormat_BGRA_4444_8u, zummediatypes::kFieldType_Progressive),
                     Request(zummediatypes::kFieldType_UpperFirst), out),
              0);
    EXPECT_EQ(FrameCommands(), kWholeFrame);
    EXPECT_EQ(out->GetFieldType(), zummediatypes::kFieldType_Progressive);
    ClearLog();
    ASSERT_GE(Render(MakeSource(zummediatypes::kPixelFormat_BGRA_4444_8u, zummediatypes::kFieldType_UpperFirst),
                     Request(zummediatypes::kFieldType_UpperFirst, 0.5f), out),
              0);
    EXPECT_EQ(FrameCommands(), kWholeFrame);
}

TEST_F(EffectRender, ExpandingOutputBuffer)
{
    for (const bool native : {false, true})
    {
        SCOPED_TRACE(native ? "native" : "8-bit");
        // Left differs from right and top from bottom, so that a mix-up of sides shows in the
        // size, the origin or the pixels.
        Call<void (*)(int32_t, int32_t, int32_t, int32_t)>("TestSetMargins")(2, 4, 3, 2);
        Start(KX_OutFlag_OUTPUT_MAY_EXPAND, 0,
              native ? std::vector<PixelFormat>{zummediatypes::kPixelFormat_BGRA_4444_8u} : std::vector<PixelFormat>{});
        FrameRef out;
        ASSERT_EQ(Render(MakeSource(zummediatypes::kPixelFormat_BGRA_4444_8u, zummediatypes::kFieldType_Progressive),
                         Request(zummediatypes::kFieldType_Progressive), out),
                  ML::FXVideoFilter::kResult_Success);
        // Left 2 and right 3 make 8 + 5 = 13 columns; top 4 and bottom 2 make 6 + 6 = 12 rows. The
        // origin is where the picture's top left landed.
        EXPECT_EQ(out->GetBounds().Width(), kWidth + 5);
        EXPECT_EQ(out->GetBounds().Height(), kHeight + 6);
        EXPECT_EQ(out->GetOrigin(), (zumcore::geom::PointT<int32_t>{2, 4}));
        ExpectInverted(out, 2, 4);
    }
}

TEST_F(EffectRender, ExpandingPluginWithoutTheFlagGetsNoLargerFrame)
{
    // Only right and bottom margins, so the picture stays at the top left, and the check of a
    // plain 8 by 6 frame still applies when the request for 11 by 8 is turned down.
    Call<void (*)(int32_t, int32_t, int32_t, int32_t)>("TestSetMargins")(0, 0, 3, 2);
    Start(0, 0, {zummediatypes::kPixelFormat_BGRA_4444_8u});
    FrameRef out;
    ASSERT_GE(Render(MakeSource(zummediatypes::kPixelFormat_BGRA_4444_8u, zummediatypes::kFieldType_Progressive),
                     Request(zummediatypes::kFieldType_Progressive), out),
              0);
    EXPECT_EQ(out->GetBounds().Width(), kWidth);
    ExpectInverted(out);
}

TEST_F(EffectRender, EmptyExpandedOutputFailsTheFrameAndStillSetsDown)
{
    // Zero counts as a set size, as the plug-in takes -1 for none, so frame set-up answers with 0
    // by 0.
    Call<void (*)(int32_t)>("TestSetSetupSize")(0);
    Start(KX_OutFlag_OUTPUT_MAY_EXPAND, 0, {zummediatypes::kPixelFormat_BGRA_4444_8u});
    FrameRef out;
    // At a tiny scale the layer rounds to nothing, so nothing keeps the plug-in's empty size from standing.
    EXPECT_EQ(Render(MakeSource(zummediatypes::kPixelFormat_BGRA_4444_8u, zummediatypes::kFieldType_Progressive),
                     Request(zummediatypes::kFieldType_Progressive, 0.01f), out),
              -1);
    EXPECT_FALSE(out);
    // Set-down answers the set-up even though no render came between them, so that a plug-in can
    // free what it took in set-up.
    const Commands expected{{KX_Cmd_FRAME_SETUP, 0}, {KX_Cmd_FRAME_SETDOWN, 0}};
    EXPECT_EQ(FrameCommands(), expected);
}

TEST_F(EffectRender, FailuresAndCrashesInEachFrameCommand)
{
    struct Case
    {
        int32_t mCommand;
        bool mCrash;
        int32_t mResult;
        Commands mCommands;
    };
    // Render and set-down failures give -1 and the full command list, since set-down is sent after
    // a failed render too. A crash has the same outcome as a returned error.
    const Case cases[] = {
        // A failed frame set-up gives a cleared frame and success, and nothing more is sent.
        {KX_Cmd_FRAME_SETUP, false, ML::FXVideoFilter::kResult_Success, {{KX_Cmd_FRAME_SETUP, 0}}},
        {KX_Cmd_RENDER, false, -1, kWholeFrame},
        {KX_Cmd_FRAME_SETDOWN, false, -1, kWholeFrame},
        {KX_Cmd_FRAME_SETUP, true, ML::FXVideoFilter::kResult_Success, {{KX_Cmd_FRAME_SETUP, 0}}},
        {KX_Cmd_RENDER, true, -1, kWholeFrame},
        {KX_Cmd_FRAME_SETDOWN, true, -1, kWholeFrame},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mCommand) + (c.mCrash ? " crash" : " fail"));
        Start(0, 0, {zummediatypes::kPixelFormat_BGRA_4444_8u});
        Call<void (*)(int32_t)>(c.mCrash ? "TestSetCrashCommand" : "TestSetFailCommand")(c.mCommand);
        const FrameRef source =
            MakeSource(zummediatypes::kPixelFormat_BGRA_4444_8u, zummediatypes::kFieldType_Progressive);
        FrameRef out;
        EXPECT_EQ(Render(source, Request(zummediatypes::kFieldType_Progressive), out), c.mResult);
        EXPECT_EQ(FrameCommands(), c.mCommands);
        if (c.mCommand == KX_Cmd_FRAME_SETUP)
        {
            ASSERT_TRUE(out);
            // Source byte (0, 0, 0) is 3 and its inverse 252, so a 0 shows that the frame was
            // cleared and is neither the source nor a render.
            EXPECT_EQ(PixelAt(out, 0, 0)[0], 0);
        }
        if (c.mCrash)
        {
            EXPECT_FALSE(mCrashRecords.empty());
        }

        // The next render works.
        Call<void (*)(int32_t)>("TestSetFailCommand")(kNoCommand);
        // Both are disarmed, whichever was set, since they stay in the plug-in's static data while
        // the library is loaded.
        Call<void (*)(int32_t)>("TestSetCrashCommand")(kNoCommand);
        ClearLog();
        // Without this, a frame left from the failed round could pass for the new one.
        out.Reset();
        ASSERT_EQ(Render(source, Request(zummediatypes::kFieldType_Progressive), out),
                  ML::FXVideoFilter::kResult_Success);
        ExpectInverted(out);
        EXPECT_EQ(FrameCommands(), kWholeFrame);
        // Emptied for the next round, whose check for a crash record would otherwise be met by
        // this one.
        mCrashRecords.clear();
        mErrors.clear();
    }
}

TEST_F(EffectRender, RequestContracts)
{
    Start(0, 0, {zummediatypes::kPixelFormat_BGRA_4444_8u});
    FrameRef out;
    // Reports name the check, the operation and the source as the application's logs know them.
    std::vector<std::string> reports;
    // Captures the local list by reference, so the old sink has to return before the list goes. It
    // does so ahead of the negative width below, whose report is thus not among the expected
    // three.
    auto previous = zumcore::logging::SetAssertionSink([&](const zumcore::logging::AssertionReport& inReport) {
        reports.push_back(std::string(inReport.mExpression) + " | " + inReport.mFunction + " | " + inReport.mFile);
    });
    EXPECT_THROW(Render(FrameRef(), Request(zummediatypes::kFieldType_Progressive), out),
                 zumcore::config::InputContractException);
    KX_InData inData{};
    KX_OutData outData{};
    // A valid partner is passed each time, so one check alone can fail and the report names the
    // pointer that was missing.
    EXPECT_THROW(mFilter->CallFXFilter(KX_Cmd_RENDER, nullptr, &outData, nullptr, nullptr, nullptr, false),
                 zumcore::config::InputContractException);
    EXPECT_THROW(mFilter->CallFXFilter(KX_Cmd_RENDER, &inData, nullptr, nullptr, nullptr, nullptr, false),
                 zumcore::config::InputContractException);
    zumcore::logging::SetAssertionSink(previous);
    EXPECT_EQ(reports, (std::vector<std::string>{
                           "inSource != 0 | ML::FXVideoFilter::RenderFilterInternal | Src/FXVideoFilter",
                           "in_data != 0 | ML::FXVideoFilter::CallFXFilter | Src/FXVideoFilter",
                           "out_data != 0 | ML::FXVideoFilter::CallFXFilter | Src/FXVideoFilter",
                       }));
    BE::FilterRenderParameters negative = Request(zummediatypes::kFieldType_Progressive);
    negative.SetWidth(-1);
    EXPECT_THROW(Render(MakeSource(zummediatypes::kPixelFormat_BGRA_4444_8u, zummediatypes::kFieldType_Progressive),
                        negative, out),
                 zumcore::config::InputContractException);
    // The clone went back: the next render reuses it.
    ASSERT_EQ(Render(MakeSource(zummediatypes::kPixelFormat_BGRA_4444_8u, zummediatypes::kFieldType_Progressive),
                     Request(zummediatypes::kFieldType_Progressive), out),
              ML::FXVideoFilter::kResult_Success);
    ExpectInverted(out);
}

TEST_F(EffectRender, UnattachedInstanceRendersNothing)
{
    Start(0, 0, {zummediatypes::kPixelFormat_BGRA_4444_8u});
    // An empty track item detaches the instance; the render then returns NotAttached before a
    // frame command reaches the plug-in.
    mFilter->SetTrackItem({});
    FrameRef out;
    EXPECT_EQ(Render(MakeSource(zummediatypes::kPixelFormat_BGRA_4444_8u, zummediatypes::kFieldType_Progressive),
                     Request(zummediatypes::kFieldType_Progressive), out),
              ML::FXVideoFilter::kResult_NotAttached);
    EXPECT_TRUE(FrameCommands().empty());
}

TEST_F(EffectRender, ClonePoolReusesTheLastReturned)
{
    Start(0, 0, {zummediatypes::kPixelFormat_BGRA_4444_8u});
    // Both are held at once, so two separate clones are needed. They share the instance's ID,
    // unlike the independent copy made further down.
    InterfaceRef<ML::FXVideoFilter> first = mFilter->RetrieveOrCreateClone();
    InterfaceRef<ML::FXVideoFilter> second = mFilter->RetrieveOrCreateClone();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.GetObject(), second.GetObject());
    EXPECT_NE(first.GetObject(), mFilter.GetObject());
    EXPECT_EQ(first->GetFilterInstanceID(), mFilter->GetFilterInstanceID());
    mFilter->ReturnClone(first);
    mFilter->ReturnClone(second);
    // The pool gives back the clone returned last. The reference taken here is a temporary that is
    // dropped without ReturnClone, so the pool is left holding first alone, which is why the next
    // call gets it.
    EXPECT_EQ(mFilter->RetrieveOrCreateClone().GetObject(), second.GetObject());

    // A clone that rendered while the pool was cleared is not pooled again.
    InterfaceRef<ML::FXVideoFilter> busy = mFilter->RetrieveOrCreateClone();
    EXPECT_EQ(busy.GetObject(), first.GetObject());
    // The clear happens while busy is out, and ReturnClone then has to let it go instead of
    // pooling it.
    mFilter->ClearAllClones();
    mFilter->ReturnClone(busy);
    // first still holds the old clone, so its address cannot have been given to a new object and
    // the comparison means what it says.
    EXPECT_NE(mFilter->RetrieveOrCreateClone().GetObject(), first.GetObject());

    // An independent copy has its own ID and renders on its own.
    InterfaceRef<ML::FXVideoFilter> copy(mFilter->Clone());
    ASSERT_TRUE(copy);
    // Unlike a pooled clone, the copy counts as an instance of its own: it keeps the sequence but
    // has another instance ID and another timeline ID.
    EXPECT_NE(copy->GetFilterInstanceID(), mFilter->GetFilterInstanceID());
    EXPECT_EQ(copy->GetSequence().GetObject(), mSequence.GetObject());
    EXPECT_NE(copy->GetEffectReference().GetContainingTimelineID(),
              mFilter->GetEffectReference().GetContainingTimelineID());
}

TEST_F(EffectRender, DoNotCloneFlagRendersOnTheInstance)
{
    Start(0, KX_OutFlag2_DO_NOT_CLONE_SEQUENCE_DATA_FOR_RENDER, {zummediatypes::kPixelFormat_BGRA_4444_8u});
    // With this flag there are no clones to be had, and the render falls back to the instance
    // itself.
    EXPECT_FALSE(mFilter->RetrieveOrCreateClone());
    FrameRef out;
    ASSERT_EQ(Render(MakeSource(zummediatypes::kPixelFormat_BGRA_4444_8u, zummediatypes::kFieldType_Progressive),
                     Request(zummediatypes::kFieldType_Progressive), out),
              ML::FXVideoFilter::kResult_Success);
    ExpectInverted(out);
}

TEST_F(EffectRender, ClonesRenderOnSeveralThreads)
{
    Start(0, 0, {zummediatypes::kPixelFormat_BGRA_4444_8u});
    constexpr int kThreads = 6;
    constexpr int kRendersEach = 4;
    std::vector<FrameRef> sources;
    sources.reserve(kThreads);
    for (int i = 0; i < kThreads; ++i)
        sources.push_back(MakeSource(zummediatypes::kPixelFormat_BGRA_4444_8u, zummediatypes::kFieldType_Progressive));
    std::vector<std::vector<FrameRef>> outputs(kThreads);
    // Each thread writes just its own element of failures and outputs, so no lock is needed; the
    // outer vectors are sized before the threads start and do not grow.
    std::vector<int32_t> failures(kThreads, 0);
    {
        // A jthread joins when it is destroyed, so the inner block ends when all renders are done
        // and the results can be read.
        std::vector<std::jthread> threads;
        threads.reserve(kThreads);
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int r = 0; r < kRendersEach; ++r)
                {
                    FrameRef out;
                    if (Render(sources[t], Request(zummediatypes::kFieldType_Progressive), out) !=
                        ML::FXVideoFilter::kResult_Success)
                        ++failures[t];
                    outputs[t].push_back(out);
                }
            });
    }
    for (int t = 0; t < kThreads; ++t)
    {
        EXPECT_EQ(failures[t], 0);
        for (const FrameRef& out : outputs[t])
            ExpectInverted(out);
    }
    // 6 threads x 4 renders x 3 commands = 72. The threads' commands mix in any order, so the
    // count is checked and not the sequence; 72 is well under the 4096 entries the log holds.
    EXPECT_EQ(FrameCommands().size(), static_cast<size_t>(kThreads * kRendersEach * 3));
}

} // namespace

namespace {

TEST_F(EffectRender, RerenderRequestAsksTheRendererForTheClipAtItsMediaTime)
{
    Start(0, 0, {zummediatypes::kPixelFormat_BGRA_4444_8u});
    std::vector<ML::RenderFrameRequest> requests;
    // Stands in for the renderer and keeps the request. It refers to a local list, so it is taken
    // out again before the checks below can end the test early.
    ML::SetFrameRenderer([&](const ML::RenderFrameRequest& inRequest, FrameRef&) {
        requests.push_back(inRequest);
        return ML::kRenderFrameResult_Rendered;
    });
    mFilter->CreateRenderFrame(TickTime(7, k25), true);
    ML::ResetFrameRenderer();
    ASSERT_EQ(requests.size(), 1u);
    // Frame 7 is a time in the sequence; the request must carry the clip's media time for it.
    EXPECT_EQ(requests[0].time, mFilter->CalculateMediaTime(mFilter->GetEffectReference(), TickTime(7, k25)));
    EXPECT_EQ(requests[0].frameDuration, k25);
    EXPECT_EQ(requests[0].source.GetObject(), mFilter->GetVideoClip().GetObject());
    EXPECT_EQ(requests[0].pixelFormats, std::vector<PixelFormat>{zummediatypes::kPixelFormat_BGRA_4444_8u});
    EXPECT_TRUE(requests[0].renderFlag);
}

} // namespace

namespace {

TEST_F(EffectRender, TimesOfAnEffectOnATrackItem)
{
    Start(0, 0, {zummediatypes::kPixelFormat_BGRA_4444_8u}, zummediatypes::kFieldType_Progressive,
          {.mStart = TickTime(10, k25), .mInPoint = TickTime(30, k25), .mDuration = TickTime(20, k25)});
    const TickTime offset = mItem->GetTimeOffset();
    // The item covers frames 10 to 30 of the sequence, so 0 and 40 lie outside it and 10 and 25
    // inside.
    for (const int64_t frame : {0, 10, 25, 40})
    {
        const TickTime t(frame, k25);
        const TickTime media = ML::FXVideoFilter::CalculateMediaTime(mFilter->GetEffectReference(), t);
        EXPECT_EQ(mFilter->CalculateFilterTime(media), t) << frame;
        // Effect time starts at the item's offset and stops at zero: a time before the offset
        // gives 0 and not a negative value.
        const TickTime expected = media - offset < TickTime() ? TickTime() : media - offset;
        EXPECT_EQ(mFilter->CalculateEffectTime(media, true), expected) << frame;
        // The flag says which time is passed: media time with true, sequence time with false. Both
        // must lead to the same effect time.
        EXPECT_EQ(mFilter->CalculateEffectTime(t, false), expected) << frame;
    }
    EXPECT_EQ(mFilter->CalculateEffectTime(offset - TickTime(1), true), TickTime());
    EXPECT_EQ(mFilter->CalculateClipDuration(), 20);
    EXPECT_EQ(mFilter->GetSourceTimebase(), k25);
    EXPECT_EQ(mFilter->GetSourceRect(), (ML::FXRect{0, 0, kWidth, kHeight}));
    EXPECT_DOUBLE_EQ(mFilter->CalculateClipSpeed(), 1.0);
}

} // namespace

namespace {

TEST_F(EffectRender, DialogModeSendsTheDialogAndTheParameterUpdate)
{
    // Without clones the render runs on the instance, which then holds a complete render state.
    Start(KX_OutFlag_UPDATE_PARAMS_UI_AFTER_DIALOG, KX_OutFlag2_DO_NOT_CLONE_SEQUENCE_DATA_FOR_RENDER,
          {zummediatypes::kPixelFormat_BGRA_4444_8u});
    const FrameRef source = MakeSource(zummediatypes::kPixelFormat_BGRA_4444_8u, zummediatypes::kFieldType_Progressive);
    FrameRef out;
    ASSERT_EQ(Render(source, Request(zummediatypes::kFieldType_Progressive), out), ML::FXVideoFilter::kResult_Success);
    ClearLog();

    InterfaceRef<BE::IAction> action;
    uint8_t rerender = 0;
    uint16_t preRenderFlags = 0;
    const TickTime time(3, k25);
    EXPECT_EQ(mFilter->DoRender(time, time, 0, 100, source, {}, out, ML::kFXFieldMode_WholeFrame, false, false, {},
                                true, action, &rerender, &preRenderFlags),
              ML::FXVideoFilter::kResult_Success);
    // The plug-in answers the dialog command with KX_OutFlag_RERENDER, which comes back as this 1.
    EXPECT_EQ(rerender, 1);
    EXPECT_FALSE(action); // the plug-in changed no parameter
    std::vector<int32_t> commands;
    const int32_t count = Call<int32_t (*)()>("TestLogCount")();
    commands.reserve(count);
    for (int32_t i = 0; i < count; ++i)
        commands.push_back(Call<int32_t (*)(int32_t)>("TestLogEntry")(i) & kCommandMask);
    // The parameter update follows the dialog because the plug-in was started with
    // KX_OutFlag_UPDATE_PARAMS_UI_AFTER_DIALOG; in this mode no frame command is sent.
    EXPECT_EQ(commands, (std::vector<int32_t>{KX_Cmd_DO_DIALOG, KX_Cmd_UPDATE_PARAMS_UI}));
}

} // namespace

namespace {

/// The transfer mode the host offers a background in.
constexpr uint32_t kBackgroundTransferMode = 2;

// Runs inside the plug-in's render, which passes the effect_ref of its in-data; the reference made
// from it leads to the background of the render in progress.
KX_LayerDef* TakeBackground(KX_ProgressInfo inEffectRef)
{
    return ML::FXEffectReference::FromProgressInfo(inEffectRef).GetBackgroundFrame();
}

TEST_F(EffectRender, PluginThatDrawsOntoTheBackgroundHandsItBack)
{
    // For an 8-bit-only plug-in the background is a converted copy, which must reach the frame.
    for (const bool native : {false, true})
    {
        SCOPED_TRACE(native ? "native" : "8-bit");
        Call<void (*)(KX_LayerDef * (*)(KX_ProgressInfo))>("TestSetBackgroundHook")(TakeBackground);
        Start(0, 0,
              native ? std::vector<PixelFormat>{zummediatypes::kPixelFormat_BGRA_4444_8u} : std::vector<PixelFormat>{});
        mFound.mModule->AddSupportedBackgroundTransferMode(kBackgroundTransferMode,
                                                           zummediatypes::kPixelFormat_BGRA_4444_8u);
        const FrameRef source =
            MakeSource(zummediatypes::kPixelFormat_BGRA_4444_8u, zummediatypes::kFieldType_Progressive);
        // Has the same, uninverted pattern as the source, so a background the plug-in did not draw
        // on would fail the inverted check.
        const FrameRef background =
            MakeSource(zummediatypes::kPixelFormat_BGRA_4444_8u, zummediatypes::kFieldType_Progressive);
        FrameRef out;
        const TickTime time(3, k25);
        ASSERT_EQ(mFilter->RenderFilter(time, time, k25, 0, 100, source, background, {}, {},
                                        Request(zummediatypes::kFieldType_Progressive), {}, out),
                  ML::FXVideoFilter::kResult_Success);
        // The result is the background frame itself and not a new one, in the converted case too.
        EXPECT_EQ(out.GetObject(), background.GetObject());
        ExpectInverted(out);
        Call<void (*)(KX_LayerDef * (*)(KX_ProgressInfo))>("TestSetBackgroundHook")(nullptr);
    }
}

TEST_F(EffectRender, ThePluginFindsEveryUtilityCallbackInItsSlotAtEitherQuality)
{
    Start(0, 0, {});
    Call<void (*)(int32_t)>("TestKeepRenderBlock")(1);
    const FrameRef source = MakeSource(zummediatypes::kPixelFormat_BGRA_4444_8u, zummediatypes::kFieldType_Progressive);
    // Draft first, so that a best render after it must switch the slots back and not merely keep a new record's.
    for (const bool best : {false, true, false})
    {
        SCOPED_TRACE(best ? "best" : "draft");
        BE::FilterRenderParameters request = Request(zummediatypes::kFieldType_Progressive);
        request.SetQuality(best ? zummediatypes::kRenderQuality_High : ML::kFXRenderQuality_Low);
        FrameRef out;
        ASSERT_EQ(Render(source, request, out), ML::FXVideoFilter::kResult_Success);
        KX_UtilCallbacks block;
        // Fills the block with a non-null pattern, so that a slot the copy missed would fail, also
        // where null is expected.
        std::memset(&block, 0xA5, sizeof(block));
        Call<void (*)(KX_UtilCallbacks*)>("TestRenderBlock")(&block);
        const auto expected = VantrelTest::ExpectedUtilityCallbacks(best);
        // Walks the block as an array of function pointers. A slot without an entry in the
        // expected map has to be null, so a callback in the wrong slot shows twice: where it is
        // and where it is missing.
        for (size_t offset = 0; offset < sizeof(KX_UtilCallbacks); offset += sizeof(KX_AnyFunction))
        {
            const auto wanted = expected.find(offset);
            EXPECT_EQ(VantrelTest::SlotAt(block, offset), wanted == expected.end() ? nullptr : wanted->second)
                << "slot at " << offset;
        }
    }
    Call<void (*)(int32_t)>("TestKeepRenderBlock")(0);
}

} // namespace
