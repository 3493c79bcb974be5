// On-screen events through a real custom-UI plug-in loaded from disk, on an instance on a clip of a sequence:
// the context's life, the records the plug-in receives with their 16-bit narrowing, the codes and cursors that
// come back, clones, and a drag that edits a parameter the next render shows and undo takes back.

#include "FXEvents/Plugins/CustomUI.h"

#include "Platform/Core/MainThread.h"
#include "Platform/Core/Messaging.h"
#include "Platform/Drawing/ImageDrawing.h"
#include "Platform/Frames/VideoFrame.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/Memory/Memory.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginSupport/CrashReport.h"
#include "Platform/PluginSupport/ErrorReport.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/FilterRenderParameters.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Src/Effect/FXUIContexts.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Module/FXPluginVideoFilterModule.h"
#include "Support/EffectOnClip.h"
#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using zumcore::classref::InterfaceRef;
using zummediatypes::TickTime;
using FrameRef = InterfaceRef<MF::IVideoFrame>;

// The tests steer a plug-in through a control block it shares with them: they store the codes,
// flags and values it is to answer with, send an event through the filter, and read back the
// record it noted. Contexts are opened by Open and named by id in each later event. Edits are not
// applied by the event itself; they gather in a MultiCompoundAction, which a test may inspect or
// execute on the sequence. The fixture has to register the main thread, load the library and
// attach the filter to a clip before events can be sent, and it takes all this down in reverse.
// The two tests of EventCodes need none of it and check the mapping functions alone.
const std::filesystem::path kCustomUIPlugin = VANTREL_TEST_CUSTOM_UI;
constexpr zummediatypes::FrameRate k25{zummediatypes::kTicksPerSecond / 25};
constexpr int32_t kWidth = 16;
constexpr int32_t kHeight = 12;
constexpr int32_t kClipFrames = 50;
/// The plug-in renders each byte as 20 times "Level".
constexpr double kLevelToByte = 20.0;
// Bits 0 to 7 and 16 to 23. None of them lies within 0x1F00, the part a plug-in receives, so the
// cursor cases expect no modifiers at all.
constexpr uint32_t kHostModifierBits = 0x00FF00FFu;
constexpr int32_t kDrawingWidth = 40;
constexpr int32_t kDrawingHeight = 30;

// Left, top, width and height, not two corners: the right edge is at 310 and the bottom at 220.
const ML::FXRect kDisplay{10, 20, 300, 200};

/// A plug-in file of its own for each test, so that its control block starts zeroed, an instance of it on a clip
/// whose effect carries the plug-in's two sliders, and the main thread registered.
class CustomUIEvents : public ::testing::Test
{
protected:
    CustomUIEvents() = default;
    /// The plug-in under another effect's match name, which gives the instance that effect's rules.
    explicit CustomUIEvents(std::string inMatchName) : mMatchName(std::move(inMatchName)) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(mScratch.Open("vantrel-events"));
        // The old sink is kept for TearDown. The new one captures the fixture, so it must not stay
        // installed after the test.
        mPreviousErrors = MF::ErrorReport::Get().SetSink([this](const MF::ErrorReportEntry&) { ++mErrorReports; });
        mPreviousRecords = ML::SetCrashRecordSink([](const ML::CrashedPluginRecord&) {});
        mMainThread = zumcore::threads::AsyncEventLoopAdaptor::Create();
        // Registered before any module or filter exists, so that work they post to the main thread
        // finds a loop.
        zumcore::threads::RegisterMainThread(mMainThread);

        // The test's handle keeps the copy loaded, so the control block it writes is the one the module calls.
        mLibrary.Open(kCustomUIPlugin, mScratch.mPlugins, "CustomUI");
        ASSERT_TRUE(mLibrary.IsOpen());
        mLibrary.WriteEffects({mMatchName}, "Custom UI");
        // The lookup gives a function, and calling that gives the block, which belongs to the
        // plug-in's library and is valid only while the library is open.
        auto control = mLibrary.Call<CustomUIControl* (*)()>("custom_ui_control");
        ASSERT_NE(control, nullptr);
        mControl = control();
        mFound.Start();

        ASSERT_NO_FATAL_FAILURE(mFound.Create(mLibrary.GetPath()));
        mFilter = InterfaceRef<ML::FXVideoFilter>(ML::FXVideoFilter::CreateAndInitialize(mFound.Get()));
        ASSERT_TRUE(mFilter);

        auto clip = BE::CreateMasterClip(
            mProject, u"Clip",
            BE::CreateMedia(BE::VideoMediaInfo(u"clip.mp4", kWidth, kHeight, k25, TickTime(kClipFrames, k25))));
        BE::SequenceBuilder edit(mProject, u"Edit", BE::SequenceFormat{kWidth, kHeight, k25, {1, 1}, {}, {}, {}});
        edit.AddVideoTracks(1);
        mItem = edit.AddClip(0, clip,
                             {.mStart = TickTime(), .mInPoint = TickTime(), .mDuration = TickTime(kClipFrames, k25)});
        mSequence = edit.GetSequence();
        // The order fixes the indexes used below: mParams[2] is "Centre". The plug-in counts the
        // input layer as 0, so there "Level" is 1.
        auto component = BE::AddComponent(BE::Ref<BE::IComponentOwner>(mItem), mMatchName, u"Custom UI",
                                          {BE::ParamSpec::Of(u"Level", 1.0).Range(0.0, 10.0),
                                           BE::ParamSpec::Of(u"Amount", 1.0).Range(0.0, 10.0),
                                           BE::ParamSpec::Of(u"Centre", MF::PointValue{0.5, 0.5})});
        component->SetVideoFilter(InterfaceRef<BE::IVideoFilter>(mFilter));
        for (size_t i = 0; i < component->GetParamCount(); ++i)
            mParams.push_back(component->GetParam(i));
        // Without a sequence, track item and parameters the filter has nothing to give the
        // plug-in, and events fail before they are sent.
        mFilter->SetSequence(mSequence);
        mFilter->SetTrackItem(mItem);
        mFilter->SetParameterVector(mParams);
    }

    void TearDown() override
    {
        // The filter runs the plug-in's code, so it goes before the module, and the module before
        // the library. Pending work is run while the loop is still registered.
        mFilter.Reset();
        mFound.Stop();
        mLibrary.Close();
        mMainThread->RunPending();
        zumcore::threads::RegisterMainThread({});
        // Puts back the sinks that SetUp replaced, since both are shared by the whole process.
        MF::ErrorReport::Get().SetSink(std::move(mPreviousErrors));
        ML::SetCrashRecordSink(std::move(mPreviousRecords));
        mScratch.Close();
    }

    /// A context opened on inDrawing; its id.
    int32_t Open(PK_DrawingRef inDrawing = nullptr, int32_t inKind = 0)
    {
        // Starts at 0, which is no valid id, so the second check shows that the call really filled
        // it in.
        int32_t id = 0;
        EXPECT_EQ(mFilter->EventNewContext(inDrawing, inKind, id, mTime, &mActions), 0);
        EXPECT_NE(id, 0);
        return id;
    }

    int32_t EventCount() const { return mControl->event_count; }
    // Valid only once an event has been sent. After five events it gives entry 4.
    const CustomUISeen& Last() const { return mControl->events[mControl->event_count - 1]; }
    // The answer holds for that event type until it is replaced, so a test has to set it back
    // before it expects success again.
    void Answer(int32_t inEventType, KX_Err inCode, uint32_t inOutFlags = 0)
    {
        mControl->codes[inEventType] = inCode;
        mControl->out_flags[inEventType] = inOutFlags;
    }

    /// Whether a drag in which the plug-in moves "Level" leaves an edit in the event's collector.
    bool DragCollects(int32_t inContextID, bool inWriteBack)
    {
        // The new level differs from the parameter's 1.0, so there is a change to write. The
        // collector is local and never executed: the parameter keeps its value, and a second call
        // starts from the same state.
        mControl->drag_level = 2.5;
        ML::MultiCompoundAction actions;
        ML::FXHostMouseEvent mouse;
        EXPECT_EQ(mFilter->EventDrag(inContextID, kDisplay, 0, mouse, mTime, 1, &actions, inWriteBack), 0);
        return !actions.GetCombinedCompoundAction()->IsEmpty();
    }

    /// The frame rendered at inFrame; every byte of it is what the plug-in made of "Level".
    uint8_t RenderedByte(int32_t inFrame)
    {
        // Uses only local objects besides the filter and the parameters, so that several threads
        // may call it at once.
        FrameRef source;
        EXPECT_GE(
            VF::CreateVideoFrame(source, zummediatypes::kPixelFormat_BGRA_4444_8u, kWidth, kHeight, {}, false, false),
            0);
        BE::FilterRenderParameters request;
        request.SetWidth(kWidth);
        request.SetHeight(kHeight);
        request.SetFieldType(zummediatypes::kFieldType_Progressive);
        request.SetRenderScale(1.0f);
        request.SetPixelAspectRatio({1, 1});
        const TickTime time(inFrame, k25);
        FrameRef out;
        EXPECT_EQ(mFilter->RenderFilter(time, time, k25, 0, kClipFrames, source, {}, {}, {}, request, mParams, out),
                  ML::FXVideoFilter::kResult_Success);
        // The failure is already reported above; returning here avoids reading a frame that does
        // not exist.
        if (!out)
            return 0;
        auto* memory = zumcore::classref::QueryInterfacePointer<VF::IVideoFrameMemoryAccess>(out);
        const uint8_t* pixels = memory->GetPixels();
        // Compares the 64 bytes of the first row. Level 1.0 gives 20 in each and 3.0 gives 60.
        for (int32_t i = 1; i < kWidth * 4; ++i)
            EXPECT_EQ(pixels[i], pixels[0]) << i;
        return pixels[0];
    }

    // Const, and set before SetUp runs, because the library's effect entry and the component on
    // the clip must carry the same name.
    const std::string mMatchName = "FX.Test CustomUI";
    VantrelTest::ScratchFolder mScratch;
    VantrelTest::TestLibrary mLibrary;
    VantrelTest::FoundModule mFound;
    CustomUIControl* mControl = nullptr;
    InterfaceRef<ML::FXVideoFilter> mFilter;
    std::shared_ptr<zumcore::threads::AsyncEventLoopAdaptor> mMainThread;
    int mErrorReports = 0;

    BE::Ref<BE::IProject> mProject = BE::CreateProject(u"Events");
    BE::Ref<BE::ISequence> mSequence;
    BE::Ref<BE::ITrackItem> mItem;
    BE::ComponentParamVector mParams;
    // Collects the edits of a whole test; a test that must tell one event's edits apart uses a
    // collector of its own.
    ML::MultiCompoundAction mActions;
    const TickTime mTime{5, k25};

private:
    MF::ErrorReport::Sink mPreviousErrors;
    ML::CrashRecordSink mPreviousRecords;
};

} // namespace

// Codes 4, 514, 517 and 1026 have results of their own. The others from 512 to 518 and from 1024
// to 1028 share the general failure 0xA00F0001, and codes outside these, such as 519 or -1, become
// 0.
TEST(EventCodes, PluginCodesMapByTheTableAndAnythingElseIsSuccess)
{
    struct Case
    {
        int32_t mPlugin;
        uint32_t mHost;
    };
    for (const Case& c : {Case{0, 0},
                          Case{4, 0xA00F0006},
                          Case{514, 0xA0070015},
                          Case{517, 0xA00F0007},
                          Case{1026, 0xA00F0003},
                          Case{512, 0xA00F0001},
                          Case{513, 0xA00F0001},
                          Case{515, 0xA00F0001},
                          Case{516, 0xA00F0001},
                          Case{518, 0xA00F0001},
                          Case{1024, 0xA00F0001},
                          Case{1025, 0xA00F0001},
                          Case{1027, 0xA00F0001},
                          Case{1028, 0xA00F0001},
                          Case{1, 0},
                          Case{2, 0},
                          Case{3, 0},
                          Case{519, 0},
                          Case{1029, 0},
                          Case{-1, 0}})
        EXPECT_EQ(static_cast<uint32_t>(ML::MapUIResult(c.mPlugin)), c.mHost) << c.mPlugin;
}

// Cursors 0 to 79 are the same on both sides. Host cursors from 84 on are 34 higher for the
// plug-in, so 86 becomes 120 and 120 becomes 86 again; 80 to 83 have no counterpart.
TEST(EventCodes, CursorsMapBothWaysAndUnknownOnesBecomeNone)
{
    struct Case
    {
        int32_t mFrom;
        int32_t mTo;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{79, 79}, Case{80, 0}, Case{82, 0}, Case{83, 0}, Case{84, 118},
                          Case{86, 120}, Case{88, 122}, Case{89, 0}, Case{118, 0}, Case{-3, 0}})
        EXPECT_EQ(ML::PluginCursorFromHost(c.mFrom), c.mTo) << "host " << c.mFrom;
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{79, 79}, Case{80, 0}, Case{84, 0}, Case{117, 0}, Case{118, 84},
                          Case{120, 86}, Case{122, 88}, Case{123, 0}, Case{-1, 0}})
        EXPECT_EQ(ML::HostCursorFromPlugin(c.mFrom), c.mTo) << "plug-in " << c.mFrom;
}

TEST_F(CustomUIEvents, AContextLivesFromNewToCloseAndItsRecordCarriesKindAndDrawing)
{
    // The baseline for the leak checks: an open context adds one handle, and closing it has to
    // bring the count back.
    const size_t handles = ML::Memory::GetLiveHandleCount();
    // A made-up address wider than 32 bits. A field that cut it short would hold 0x3456789A; here
    // it is only compared, not drawn on.
    auto* const drawing = reinterpret_cast<PK_DrawingRef>(uintptr_t{0x123456789A});
    const int32_t id = Open(drawing, 1);
    EXPECT_EQ(ML::Memory::GetLiveHandleCount(), handles + 1);
    ASSERT_EQ(EventCount(), 1);
    EXPECT_EQ(Last().extra.event_type, KX_Event_NEW_CONTEXT);
    EXPECT_EQ(Last().context_marker, ML::FXUIContextRecord::kMarker);
    EXPECT_EQ(Last().context_kind, 1u);
    EXPECT_EQ(Last().context_drawing, 0x123456789Au);
    EXPECT_EQ(Last().num_params, 4) << "the input layer and the three parameters";
    EXPECT_EQ(Last().level, 1.0);
    EXPECT_EQ(Last().extra.callbacks.refcon != nullptr && Last().extra.callbacks.layer_to_comp != nullptr, true);

    KX_Handle context = nullptr;
    ASSERT_EQ(ML::FXVideoFilter::GetContextHandle(id, context), 0);
    EXPECT_EQ(Last().extra.context, context);
    EXPECT_EQ(ML::FXVideoFilter::GetContextDrawingRef(context), drawing);

    EXPECT_EQ(mFilter->EventActivate(id, mTime, &mActions), 0);
    EXPECT_EQ(mFilter->EventIdle(id, mTime, &mActions), 0);
    EXPECT_EQ(mFilter->EventDeactivate(id, mTime, &mActions), 0);
    // The close event is made to fail with 517, which reaches the caller as 0xA00F0007. The
    // context must go all the same, or a failing plug-in would leak one each time.
    Answer(KX_Event_CLOSE_CONTEXT, KX_Err_INTERRUPT);
    EXPECT_EQ(static_cast<uint32_t>(mFilter->EventCloseContext(id, mTime, &mActions)), 0xA00F0007u);
    Answer(KX_Event_CLOSE_CONTEXT, KX_Err_NONE);
    ASSERT_EQ(EventCount(), 5);
    const int32_t expected[] = {KX_Event_NEW_CONTEXT, KX_Event_ACTIVATE, KX_Event_IDLE, KX_Event_DEACTIVATE,
                                KX_Event_CLOSE_CONTEXT};
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(mControl->events[i].extra.event_type, expected[i]) << i;
        EXPECT_EQ(mControl->events[i].extra.context, context) << i;
    }
    EXPECT_EQ(ML::Memory::GetLiveHandleCount(), handles) << "released although the plug-in failed";

    // The id is gone: every slot that needs the context refuses it and sends nothing.
    EXPECT_EQ(ML::FXVideoFilter::GetContextHandle(id, context), ML::kUIResult_UnknownContext);
    EXPECT_EQ(context, nullptr);
    EXPECT_EQ(mFilter->EventCloseContext(id, mTime, &mActions), ML::kUIResult_UnknownContext);
    // An id that was not handed out is treated like one that has been closed.
    EXPECT_EQ(mFilter->EventCloseContext(987654, mTime, &mActions), ML::kUIResult_UnknownContext);
    EXPECT_EQ(mFilter->EventActivate(id, mTime, &mActions), ML::kUIResult_UnknownContext);
    EXPECT_EQ(mFilter->EventDraw(id, kDisplay, 0, mTime, 0, &mActions, false), ML::kUIResult_UnknownContext);
    EXPECT_EQ(mFilter->EventKeyDown(id, {}, mTime, &mActions), ML::kUIResult_UnknownContext);
    ML::FXHostCursorEvent cursor;
    EXPECT_EQ(mFilter->EventSetCursor(id, kDisplay, 0, cursor, mTime, 0, &mActions), ML::kUIResult_UnknownContext);
    ML::FXHostMouseEvent mouse;
    // This slot answers with a bool, so an unknown context can only show as a click not taken.
    EXPECT_FALSE(mFilter->EventMouseDown(id, kDisplay, 0, mouse, mTime, 0, &mActions));
    EXPECT_EQ(mFilter->EventDrag(id, kDisplay, 0, mouse, mTime, 0, &mActions, true), ML::kUIResult_UnknownContext);
    EXPECT_EQ(EventCount(), 5);

    // Ids are not reused; an unknown kind is stored as all ones.
    const int32_t next = Open(nullptr, 7);
    // A stale id held by a caller therefore cannot come to mean a newer context.
    EXPECT_GT(next, id);
    EXPECT_EQ(Last().context_kind, ML::FXUIContextRecord::kUnknownKind);
    EXPECT_EQ(mFilter->EventCloseContext(next, mTime, &mActions), 0);
}

TEST_F(CustomUIEvents, ARefusedContextIsReleasedAndNeverAnsweredAsSuccess)
{
    const size_t handles = ML::Memory::GetLiveHandleCount();
    struct Case
    {
        KX_Err mCode;
        uint32_t mHost;
    };
    // A code the table maps to success still means the plug-in refused the context.
    for (const Case& c :
         {Case{KX_Err_OUT_OF_MEMORY, 0xA00F0006u}, Case{KX_Err_INTERRUPT, 0xA00F0007u}, Case{2, 0xA00F0001u}})
    {
        Answer(KX_Event_NEW_CONTEXT, c.mCode);
        // A value that no call would store, so an id written by mistake shows up.
        int32_t id = -5;
        EXPECT_EQ(static_cast<uint32_t>(mFilter->EventNewContext(nullptr, 0, id, mTime, &mActions)), c.mHost);
        EXPECT_EQ(id, -5) << "no id for a refused context";
        EXPECT_EQ(ML::Memory::GetLiveHandleCount(), handles);
    }

    // An instance on nothing has no data for the plug-in: the event fails before it is sent.
    Answer(KX_Event_NEW_CONTEXT, KX_Err_NONE);
    const int32_t sent = EventCount();
    // Made from the same module but never given a sequence, item or parameters.
    const auto loose = InterfaceRef<ML::FXVideoFilter>(ML::FXVideoFilter::CreateAndInitialize(mFound.Get()));
    int32_t id = 0;
    EXPECT_EQ(loose->EventNewContext(nullptr, 0, id, mTime, &mActions), ML::kUIResult_Failed);
    EXPECT_EQ(EventCount(), sent);
    EXPECT_EQ(ML::Memory::GetLiveHandleCount(), handles);
}

TEST_F(CustomUIEvents, ClicksReachThePluginNarrowedAndWhatItLeavesComesBackInFull)
{
    const int32_t id = Open();
    // What the plug-in writes into the record: 40000 does not fit in 16 signed bits, and 2 is
    // neither of the two values a flag should have.
    mControl->mouse_x = 40000;
    mControl->byte_56 = 2;
    Answer(KX_Event_CLICK, KX_Err_NONE, KX_EventOutFlag_HANDLED);

    ML::FXHostMouseEvent mouse;
    // The coordinates lie one step outside the 16-bit range on either side, so 32768 arrives as
    // -32768 and -32769 as 32767.
    mouse.mFlags = 0x3;
    mouse.mX = 32768;
    mouse.mY = -32769;
    mouse.mField12 = 77;
    mouse.mModifiers = 0xFFFFFFFFu;
    mouse.mKeep[0] = 0x1122334455667788u;
    mouse.mKeep[3] = 9;
    mouse.mByte56 = 1;
    mouse.mByte57 = 5;
    const ML::FXRect wide{32000, -10, 1000, 40000};
    EXPECT_TRUE(mFilter->EventMouseDown(id, wide, KX_EventArea_2, mouse, mTime, 4, &mActions));

    const KX_EventExtra& seen = Last().extra;
    EXPECT_EQ(seen.event_type, KX_Event_CLICK);
    EXPECT_EQ(seen.u.mouse.flags, 0x3u);
    EXPECT_EQ(seen.u.mouse.x, -32768);
    EXPECT_EQ(seen.u.mouse.y, 32767);
    EXPECT_EQ(seen.u.mouse.field_12, 77u);
    // Of all 32 bits set by the host, only the five in 0x1F00 get through.
    EXPECT_EQ(seen.u.mouse.modifiers, 0x1F00u);
    EXPECT_EQ(seen.u.mouse.keep[0], 0x1122334455667788u);
    EXPECT_EQ(seen.u.mouse.keep[3], 9u);
    // The two bytes arrive as 0 or 1: the host's 5 in the second one becomes 1.
    EXPECT_EQ(seen.u.mouse.byte_56, 1);
    EXPECT_EQ(seen.u.mouse.byte_57, 1);
    // The index passed was 4; one is added so that 0 can mean no parameter.
    EXPECT_EQ(seen.param_index_plus_one, 5);
    EXPECT_EQ(seen.area_kind, KX_EventArea_2);
    // 32000 + 1000 wraps in 16 bits; the height 40000 is -25536 as a 16-bit value.
    EXPECT_EQ(seen.area_2_rect.left, 32000);
    EXPECT_EQ(seen.area_2_rect.top, -10);
    // 33000 is above 32767 and becomes -32536; the bottom edge, 39990, becomes -25546.
    EXPECT_EQ(seen.area_2_rect.right, 33000 - 65536);
    EXPECT_EQ(seen.area_2_rect.bottom, -10 + 40000 - 65536);
    EXPECT_EQ(seen.area_1_rect.right, 0) << "the other rectangle stays zero";

    EXPECT_EQ(mouse.mX, 40000) << "copied back in 32 bits";
    // The plug-in did not touch this one, yet the host gets the narrowed value and not its own
    // -32769, because the whole record is copied back.
    EXPECT_EQ(mouse.mY, 32767);
    EXPECT_EQ(mouse.mModifiers, 0x1F00u);
    EXPECT_EQ(mouse.mByte56, 0) << "only a 1 is true";
    EXPECT_EQ(mouse.mByte57, 1);

    // A failed click leaves the host's record as it was; an unhandled one is not taken.
    Answer(KX_Event_CLICK, KX_Err_GENERIC, KX_EventOutFlag_HANDLED);
    mouse.mX = 5;
    // The click still counts as taken, since the plug-in marked it handled. The return value
    // reflects that flag, while the code decides whether the record is copied back.
    EXPECT_TRUE(mFilter->EventMouseDown(id, wide, KX_EventArea_2, mouse, mTime, 4, &mActions));
    EXPECT_EQ(mouse.mX, 5);
    Answer(KX_Event_CLICK, KX_Err_NONE, 0);
    // Success without the handled flag is not enough for a click to be taken.
    EXPECT_FALSE(mFilter->EventMouseDown(id, wide, KX_EventArea_2, mouse, mTime, 4, &mActions));
}

// Parameter 2 shows as 3 for area kinds 1, 2 and 3, but as 0 without an area. Kinds 1 and 2 each
// fill their own rectangle; kind 3 names the parameter and fills none.
TEST_F(CustomUIEvents, TheAreaKindDecidesWhichRectangleAndIndexThePluginSees)
{
    const int32_t id = Open();
    struct Case
    {
        int32_t mAreaKind;
        int32_t mIndexField;
        int32_t mKindField;
        bool mFirst;
        bool mSecond;
    };
    const ML::FXRect rect{-5, 7, 20, 30};
    for (const Case& c : {Case{0, 0, 0, false, false}, Case{1, 3, 1, true, false}, Case{2, 3, 2, false, true},
                          Case{3, 3, 0, false, false}})
    {
        SCOPED_TRACE(c.mAreaKind);
        EXPECT_EQ(mFilter->EventDraw(id, rect, c.mAreaKind, mTime, 2, &mActions, false), 0);
        const KX_EventExtra& seen = Last().extra;
        EXPECT_EQ(seen.event_type, KX_Event_DRAW);
        // The update rectangle is filled for each kind, from the same input: right is -5 + 20 = 15
        // and bottom is 7 + 30 = 37.
        EXPECT_EQ(seen.u.draw.update_rect.left, -5);
        EXPECT_EQ(seen.u.draw.update_rect.top, 7);
        EXPECT_EQ(seen.u.draw.update_rect.right, 15);
        EXPECT_EQ(seen.u.draw.update_rect.bottom, 37);
        EXPECT_EQ(seen.param_index_plus_one, c.mIndexField);
        EXPECT_EQ(seen.area_kind, c.mKindField);
        EXPECT_EQ(seen.area_1_rect.right, c.mFirst ? 15 : 0);
        EXPECT_EQ(seen.area_2_rect.bottom, c.mSecond ? 37 : 0);
        EXPECT_EQ(seen.in_flags, 0u);
    }
}

TEST_F(CustomUIEvents, CursorQueriesTranslateTheCursorBothWays)
{
    const int32_t id = Open();
    struct Case
    {
        int32_t mHost;
        int32_t mPluginSees;
        int32_t mPluginAnswers;
        int32_t mHostGets;
    };
    // An answer of 0 in the control block leaves the cursor as the plug-in got it: host 85 goes in
    // as 119 and comes back as 85. The answer 100 has no host cursor and becomes 0.
    for (const Case& c : {Case{82, 0, 120, 86}, Case{85, 119, 0, 119 - 34}, Case{40, 40, 5, 5}, Case{3, 3, 100, 0}})
    {
        mControl->cursor = c.mPluginAnswers;
        ML::FXHostCursorEvent cursor{70000, -3, kHostModifierBits, c.mHost};
        EXPECT_EQ(mFilter->EventSetCursor(id, kDisplay, 0, cursor, mTime, 0, &mActions), 0);
        const KX_EventExtra& seen = Last().extra;
        EXPECT_EQ(seen.event_type, KX_Event_CURSOR_QUERY);
        EXPECT_EQ(seen.u.cursor.cursor, c.mPluginSees) << c.mHost;
        // 70000 wraps to 4464 in 16 bits.
        EXPECT_EQ(seen.u.cursor.x, 70000 - 65536);
        EXPECT_EQ(seen.u.cursor.y, -3);
        EXPECT_EQ(seen.u.cursor.modifiers, 0x1F00u & kHostModifierBits);
        EXPECT_EQ(cursor.mCursor, c.mHostGets) << c.mHost;
    }
    mControl->cursor = 0;
    // A failing query reports its mapped code, and the host's cursor still has to end up in the
    // host's numbering, not as 118.
    Answer(KX_Event_CURSOR_QUERY, KX_Err_CODE_1026);
    ML::FXHostCursorEvent cursor{0, 0, 0, 84};
    EXPECT_EQ(static_cast<uint32_t>(mFilter->EventSetCursor(id, kDisplay, 0, cursor, mTime, 0, &mActions)),
              0xA00F0003u);
    EXPECT_EQ(cursor.mCursor, 84) << "the plug-in left 118 in place";
}

TEST_F(CustomUIEvents, AKeyThePluginDoesNotMarkHandledFailsEvenWhenItAnswersSuccess)
{
    const int32_t id = Open();
    struct Case
    {
        KX_Err mCode;
        uint32_t mOutFlags;
        uint32_t mHost;
    };
    // The handled flag is looked at first: without it the result is 0xA00F0001 whatever the code,
    // and with it the code is mapped as usual, 517 to 0xA00F0007.
    for (const Case& c :
         {Case{KX_Err_NONE, 0, 0xA00F0001u}, Case{KX_Err_NONE, KX_EventOutFlag_HANDLED, 0},
          Case{KX_Err_INTERRUPT, KX_EventOutFlag_HANDLED, 0xA00F0007u}, Case{KX_Err_INTERRUPT, 0, 0xA00F0001u}})
    {
        Answer(KX_Event_KEY_PRESS, c.mCode, c.mOutFlags);
        // x wraps from -40000 to 25536, and of the modifiers 0x208 only 0x200 lies within the bits
        // a plug-in receives.
        const ML::FXHostKeyEvent key{6, -40000, 12, -37, 0x200u | 0x8u};
        EXPECT_EQ(static_cast<uint32_t>(mFilter->EventKeyDown(id, key, mTime, &mActions)), c.mHost);
        const KX_EventExtra& seen = Last().extra;
        EXPECT_EQ(seen.event_type, KX_Event_KEY_PRESS);
        EXPECT_EQ(seen.u.key.field_0, 6u);
        EXPECT_EQ(seen.u.key.x, -40000 + 65536);
        EXPECT_EQ(seen.u.key.y, 12);
        // The negative key code keeps its bits and is only read as unsigned.
        EXPECT_EQ(seen.u.key.key_code, static_cast<uint32_t>(-37));
        EXPECT_EQ(seen.u.key.modifiers, 0x200u);
    }
}

TEST_F(CustomUIEvents, AClickAskingForARefreshPostsOneMessageHoweverItAsks)
{
    // Counts refresh messages alone; the cast gives null for any other kind sent to the same
    // station.
    struct Counter final : zumcore::messaging::Listener
    {
        void Listen(const zumcore::messaging::Message& inMessage) override
        {
            if (zumcore::messaging::MessageCast<ML::FXFilterRefreshUIMessage>(inMessage))
                ++mRefreshes;
        }
        int mRefreshes = 0;
    };
    // Messages are posted, not delivered at once. With the fixture's loop as executor they wait
    // there until RunPending, which makes the moment of delivery certain.
    zumcore::messaging::SetUIThreadExecutor(mMainThread);
    auto counter = std::make_shared<Counter>();
    // The filter's station is its own address for messages, so only this instance's refreshes are
    // counted.
    ASSERT_TRUE(zumcore::messaging::AddListener(mFilter->GetStationName().ToString(), counter));
    const int32_t id = Open();

    struct Case
    {
        uint32_t mEventFlags;
        uint32_t mOutDataFlags;
        int mRefreshes;
    };
    // The command path posts for the out-data's flag; the event's own flag then asks for nothing more.
    for (const Case& c :
         {Case{0, 0, 0}, Case{KX_EventOutFlag_REFRESH_UI, 0, 1},
          Case{KX_EventOutFlag_REFRESH_UI, KX_OutFlag_REFRESH_UI, 1}, Case{0, KX_OutFlag_REFRESH_UI, 1}})
    {
        counter->mRefreshes = 0;
        Answer(KX_Event_CLICK, KX_Err_NONE, c.mEventFlags);
        mControl->out_data_flags[KX_Event_CLICK] = c.mOutDataFlags;
        ML::FXHostMouseEvent mouse;
        mFilter->EventMouseDown(id, kDisplay, 0, mouse, mTime, 0, &mActions);
        // Has to come before the count is read, or each case would still see 0.
        mMainThread->RunPending();
        EXPECT_EQ(counter->mRefreshes, c.mRefreshes) << c.mEventFlags << " " << c.mOutDataFlags;
    }
    // The executor is shared by the process and must not keep this test's loop after it.
    zumcore::messaging::SetUIThreadExecutor({});
}

TEST_F(CustomUIEvents, ClonesAreDroppedAfterAClickThePluginTookButNotAfterADraw)
{
    const int32_t id = Open();
    // Borrows a clone and gives it straight back, so the address tells which clone the pool would
    // hand out next. A different address means that the old ones were dropped.
    const auto pooled = [this] {
        InterfaceRef<ML::FXVideoFilter> clone = mFilter->RetrieveOrCreateClone();
        EXPECT_TRUE(clone);
        mFilter->ReturnClone(clone);
        return clone;
    };
    // Held here, so that a new clone cannot take the old one's address.
    const InterfaceRef<ML::FXVideoFilter> held = pooled();
    const void* const first = held.GetObject();
    ASSERT_EQ(pooled().GetObject(), first) << "the pool hands its clone out again";

    EXPECT_EQ(mFilter->EventDraw(id, kDisplay, 0, mTime, 0, &mActions, false), 0);
    ML::FXHostCursorEvent cursor;
    EXPECT_EQ(mFilter->EventSetCursor(id, kDisplay, 0, cursor, mTime, 0, &mActions), 0);
    EXPECT_EQ(pooled().GetObject(), first) << "looking changes nothing";

    // Marked handled but failing: the flag alone must not cost the pool its clones, as making new
    // ones for nothing would be waste.
    Answer(KX_Event_CLICK, KX_Err_GENERIC, KX_EventOutFlag_HANDLED);
    ML::FXHostMouseEvent mouse;
    mFilter->EventMouseDown(id, kDisplay, 0, mouse, mTime, 0, &mActions);
    EXPECT_EQ(pooled().GetObject(), first) << "a failed click changed nothing";

    Answer(KX_Event_CLICK, KX_Err_NONE, KX_EventOutFlag_HANDLED);
    EXPECT_TRUE(mFilter->EventMouseDown(id, kDisplay, 0, mouse, mTime, 0, &mActions));
    EXPECT_NE(pooled().GetObject(), first) << "the click may have changed the plug-in's data";
}

TEST_F(CustomUIEvents, APluginDrawsAndItsDragOnASupervisedParameterReachesTheRenderAndUndo)
{
    // The starting point for the comparisons below: level 1.0 renders as 20.
    EXPECT_EQ(RenderedByte(2), static_cast<uint8_t>(1.0 * kLevelToByte));
    // The plug-in draws through these suites, so they must be there before the first draw event.
    ASSERT_EQ(zumui::plotkin::RegisterDrawingSuites(), 0);
    zumui::plotkin::ImageDrawing drawing(kDrawingWidth, kDrawingHeight);
    const int32_t id = Open(drawing.GetDrawingRef());

    // The plug-in finds the drawing in its context and fills a square of opaque red into it; the host then
    // draws the handle of the point parameter, at (8, 6) where the monitor shows the clip at its own size.
    const ML::FXRect whole{0, 0, kWidth, kHeight};
    // Layer and monitor rectangles are equal, so one layer pixel is one screen pixel and the point
    // at (0.5, 0.5) of 16 x 12 falls on (8, 6).
    mFilter->SetDisplayRects(whole, whole);
    // Left, top, right and bottom, with the last two outside the square: it covers x from 24 to 33
    // and y from 12 to 21, and the checks sample both sides of these edges.
    const float square[4] = {24.0f, 12.0f, 34.0f, 22.0f};
    std::copy(std::begin(square), std::end(square), mControl->square);
    mControl->colour = {1.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(mFilter->EventDraw(id, kDisplay, 0, mTime, 0, &mActions, false), 0);
    EXPECT_EQ(Last().drew, 1);
    drawing.WritePNG(std::string(VANTREL_TEST_OUTPUT_DIR) + "/fxevents-draw.png");
    using Pixel = std::array<uint8_t, 4>;
    const auto pixel = [](const zumui::plotkin::ImageDrawing& inDrawing, int32_t inX, int32_t inY) {
        // Steps by the drawing's own row size, which need not be the width times 4.
        const uint8_t* p = inDrawing.GetPixels() + static_cast<ptrdiff_t>(inY) * inDrawing.GetRowBytes() +
                           static_cast<ptrdiff_t>(inX) * 4;
        return Pixel{p[0], p[1], p[2], p[3]};
    };
    // The bytes lie as blue, green, red, alpha, while the colour handed to the plug-in starts with
    // red.
    const Pixel red{0, 0, 255, 255};
    const Pixel clear{0, 0, 0, 0};
    for (const auto& [x, y] : {std::pair{24, 12}, std::pair{33, 21}, std::pair{29, 17}})
        EXPECT_EQ(pixel(drawing, x, y), red) << x << "," << y;
    for (const auto& [x, y] : {std::pair{23, 12}, std::pair{34, 17}, std::pair{29, 22}, std::pair{39, 29}})
        EXPECT_EQ(pixel(drawing, x, y), clear) << x << "," << y;
    // Only the alpha is checked, so the handle's colour and shape may change without breaking the
    // test.
    EXPECT_NE(pixel(drawing, 8, 6)[3], 0) << "the point's handle";

    // A context of kind 2 shows the plug-in's drawing alone.
    zumui::plotkin::ImageDrawing bare(kDrawingWidth, kDrawingHeight);
    const int32_t bareID = Open(bare.GetDrawingRef(), ML::FXUIContextRecord::kKindWithoutPointHandles);
    // The square is still set in the control block, so the plug-in draws the same thing here and
    // the only difference is the missing handle.
    EXPECT_EQ(mFilter->EventDraw(bareID, kDisplay, 0, mTime, 0, &mActions, false), 0);
    EXPECT_EQ(pixel(bare, 29, 17), red);
    EXPECT_EQ(pixel(bare, 8, 6), clear);
    EXPECT_EQ(mFilter->EventCloseContext(bareID, mTime, &mActions), 0);

    // The plug-in moves "Level" during the drag; the host tells it, writes the value and renders it.
    mControl->drag_level = 3.0;
    Answer(KX_Event_DRAG, KX_Err_NONE, KX_EventOutFlag_HANDLED);
    ML::FXHostMouseEvent mouse;
    mouse.mX = 50;
    mouse.mY = 60;
    EXPECT_EQ(mFilter->EventDrag(id, kDisplay, 0, mouse, mTime, 0, &mActions, true), 0);
    EXPECT_EQ(Last().extra.event_type, KX_Event_DRAG);
    ASSERT_EQ(mControl->changed_count, 1) << "only the supervised slider is reported";
    EXPECT_EQ(mControl->changed_index[0], kCustomUILevelParam);
    EXPECT_EQ(mControl->changed_level[0], 3.0) << "command 13 sees the plug-in's new value";
    EXPECT_EQ(RenderedByte(2), static_cast<uint8_t>(1.0 * kLevelToByte)) << "nothing applied before the step runs";
    EXPECT_EQ(mFilter->GetEffectReference().GetCompoundAction(), nullptr)
        << "the collector was lent for the event only";

    // The drag has only gathered the edit. Executing it on the sequence is what changes the
    // parameter and makes a step that undo can take back.
    InterfaceRef<BE::ICompoundAction> edit = mActions.GetCombinedCompoundAction();
    ASSERT_FALSE(edit->IsEmpty());
    BE::ExecuteAction(BE::Ref<BE::IExecutor>(mSequence), BE::Ref<BE::IAction>(edit), u"Test.Drag", u"Drag Level");
    // Level 3.0 renders as 60, and after the undo the byte is 20 again.
    EXPECT_EQ(RenderedByte(2), static_cast<uint8_t>(3.0 * kLevelToByte));

    ASSERT_TRUE(mProject->Undo());
    EXPECT_EQ(RenderedByte(2), static_cast<uint8_t>(1.0 * kLevelToByte));
    EXPECT_EQ(mFilter->EventCloseContext(id, mTime, &mActions), 0);
    EXPECT_EQ(mErrorReports, 0);
}

// The drags gather edits that are never executed, so the parameter stays at 1.0. Each render must
// therefore give 20, even while the plug-in is working with 4.0 in an event.
TEST_F(CustomUIEvents, DragsOnTheMonitorWhileOtherThreadsRender)
{
    const int32_t id = Open();
    mControl->drag_level = 4.0;
    Answer(KX_Event_DRAG, KX_Err_NONE, KX_EventOutFlag_HANDLED);
    constexpr int32_t kRenderThreads = 2;
    constexpr int32_t kRenders = 20;
    constexpr int32_t kDrags = 20;
    std::vector<std::thread> threads;
    threads.reserve(kRenderThreads);
    for (int32_t t = 0; t < kRenderThreads; ++t)
        threads.emplace_back([this] {
            for (int32_t i = 0; i < kRenders; ++i)
                EXPECT_EQ(RenderedByte(i % kClipFrames), static_cast<uint8_t>(1.0 * kLevelToByte));
        });
    // The drags stay on the test's thread, which is the only one to touch mActions.
    for (int32_t i = 0; i < kDrags; ++i)
    {
        ML::FXHostMouseEvent mouse;
        mouse.mX = i;
        EXPECT_EQ(mFilter->EventDrag(id, kDisplay, 0, mouse, mTime, 0, &mActions, true), 0);
    }
    // Joined before the checks and before the context is closed, since the threads use the
    // fixture's members.
    for (std::thread& thread : threads)
        thread.join();
    // Each drag changes the level anew, because the edit of the one before was not applied, so
    // there is one notice for each of the 20.
    EXPECT_EQ(mControl->changed_count, kDrags);
    EXPECT_EQ(mFilter->EventCloseContext(id, mTime, &mActions), 0);
}

TEST_F(CustomUIEvents, PointHandlesTakeClicksAndDragsExceptInAContextOfKindTwo)
{
    // The monitor shows the clip at its own size, so the centre (0.5, 0.5) is the screen point (8, 6).
    const ML::FXRect whole{0, 0, kWidth, kHeight};
    mFilter->SetDisplayRects(whole, whole);
    const auto mouseAt = [](int32_t inX, int32_t inY) {
        ML::FXHostMouseEvent mouse;
        mouse.mX = inX;
        mouse.mY = inY;
        return mouse;
    };
    // The plug-in never marks the click handled here, so a click that is taken can only have been
    // taken by the point's handle.
    Answer(KX_Event_CLICK, KX_Err_NONE, 0);

    const int32_t plain = Open(nullptr, ML::FXUIContextRecord::kKindWithoutPointHandles);
    ML::FXHostMouseEvent mouse = mouseAt(8, 6);
    // The position is right on the point, but a context of this kind has no handles to hit.
    EXPECT_FALSE(mFilter->EventMouseDown(plain, whole, 0, mouse, mTime, 2, &mActions)) << "the plug-in left it";
    EXPECT_EQ(Last().extra.event_type, KX_Event_CLICK);
    mouse = mouseAt(12, 6);
    EXPECT_EQ(mFilter->EventDrag(plain, whole, 0, mouse, mTime, 2, &mActions, true), 0);
    EXPECT_EQ(Last().extra.event_type, KX_Event_DRAG);

    const int32_t id = Open();
    mouse = mouseAt(8, 6);
    EXPECT_TRUE(mFilter->EventMouseDown(id, whole, 0, mouse, mTime, 2, &mActions)) << "the point took it";
    EXPECT_EQ(Last().extra.event_type, KX_Event_CLICK) << "and the plug-in heard of the click";
    // The plug-in hears of the click but not of the drag that follows it, so the count must stand
    // still from here on.
    const int32_t sent = EventCount();
    // A collector of its own, so that the edit executed below holds the point's move and nothing
    // else.
    ML::MultiCompoundAction moved;
    mouse = mouseAt(12, 6);
    EXPECT_EQ(mFilter->EventDrag(id, whole, 0, mouse, mTime, 2, &moved, true), 0);
    EXPECT_EQ(EventCount(), sent) << "the point's drag is the host's alone";
    InterfaceRef<BE::ICompoundAction> edit = moved.GetCombinedCompoundAction();
    ASSERT_FALSE(edit->IsEmpty());
    BE::ExecuteAction(BE::Ref<BE::IExecutor>(mSequence), BE::Ref<BE::IAction>(edit), u"Test.Point", u"Move Centre");
    MF::Keyframe<MF::PointValue> centre;
    mParams[2]->GetValue(mTime, 0, centre);
    EXPECT_DOUBLE_EQ(centre.GetValue().x, 0.75) << "4 of the layer's 16 pixels to the right";
    EXPECT_DOUBLE_EQ(centre.GetValue().y, 0.5);
    EXPECT_EQ(mFilter->EventCloseContext(id, mTime, &mActions), 0);
    EXPECT_EQ(mFilter->EventCloseContext(plain, mTime, &mActions), 0);
}

// The last argument of EventDrag makes no difference for an ordinary effect; the Text tests below
// show where it does.
TEST_F(CustomUIEvents, APluginsChangesAreWrittenAlsoWhenTheDragDoesNotAskForIt)
{
    const int32_t id = Open();
    EXPECT_TRUE(DragCollects(id, true));
    EXPECT_TRUE(DragCollects(id, false)) << "no built-in handle writes this effect's values";
}

TEST_F(CustomUIEvents, AFailedChangeNoticeFailsTheEventThatMadeTheChange)
{
    const int32_t id = Open();
    mControl->drag_level = 2.0;
    mControl->mouse_x = 99;
    mControl->changed_code = KX_Err_INTERRUPT;
    Answer(KX_Event_DRAG, KX_Err_NONE, KX_EventOutFlag_HANDLED);
    ML::FXHostMouseEvent mouse;
    // The drag itself still returns 0. The failed notice shows only in the mouse record, which
    // keeps its old x instead of the plug-in's 99.
    EXPECT_EQ(mFilter->EventDrag(id, kDisplay, 0, mouse, mTime, 0, &mActions, true), 0);
    EXPECT_EQ(mControl->changed_count, 1);
    EXPECT_EQ(mouse.mX, 0) << "the event failed, so what the plug-in left is not taken";

    // With the notice succeeding, the same drag hands over the 99, so it was the notice alone that
    // held it back.
    mControl->changed_code = KX_Err_NONE;
    EXPECT_EQ(mFilter->EventDrag(id, kDisplay, 0, mouse, mTime, 0, &mActions, true), 0);
    EXPECT_EQ(mouse.mX, 99);
    EXPECT_EQ(mFilter->EventCloseContext(id, mTime, &mActions), 0);
}

namespace {

/// The plug-in as the Text effect: the monitor's rules for Text layers apply to it.
class TextNamedEvents : public CustomUIEvents
{
protected:
    // The name has to go through the constructor, as SetUp already uses it to write the effect
    // entry and to build the component.
    TextNamedEvents() : CustomUIEvents(std::string(ML::kMatchnameText.View())) {}
};

} // namespace

TEST_F(TextNamedEvents, TextNamesItsParameterAlsoWithoutAnAreaAndFlagsAreaKindOne)
{
    const int32_t id = Open();
    struct Case
    {
        int32_t mAreaKind;
        uint32_t mInFlags;
        int32_t mKindField;
        int32_t mSecondRight;
    };
    const ML::FXRect rect{4, 5, 6, 7};
    // Parameter 1 shows as 2 in all three cases, while an ordinary effect shows 0 for area kind 0.
    // For kind 2 the right edge is 4 + 6 = 10.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{1, KX_EventInFlag_TEXT_OR_SHAPE_AREA, 0, 0}, Case{2, 0, 2, 10}})
    {
        SCOPED_TRACE(c.mAreaKind);
        EXPECT_EQ(mFilter->EventDraw(id, rect, c.mAreaKind, mTime, 1, &mActions, false), 0);
        const KX_EventExtra& seen = Last().extra;
        EXPECT_EQ(seen.event_type, KX_Event_DRAW);
        EXPECT_EQ(seen.param_index_plus_one, 2);
        EXPECT_EQ(seen.in_flags, c.mInFlags);
        EXPECT_EQ(seen.area_kind, c.mKindField);
        EXPECT_EQ(seen.area_1_rect.right, 0) << "area kind 1 is a flag for Text, never a rectangle";
        EXPECT_EQ(seen.area_2_rect.right, c.mSecondRight);
    }
}

// The plug-in changes its level in both drags; with false the change is left out of the collector,
// so that it does not compete with the edits of the host's handles.
TEST_F(TextNamedEvents, TextTakesThePluginsChangesOnlyWhenTheDragAsksForThem)
{
    const int32_t id = Open();
    EXPECT_TRUE(DragCollects(id, true));
    EXPECT_FALSE(DragCollects(id, false)) << "Text's own handles write its values";
}

TEST_F(TextNamedEvents, GesturesOnTextWriteNothingAndSendNothing)
{
    const int32_t id = Open();
    const int32_t sent = EventCount();
    // A nonzero value, so that the empty collector is not simply the result of a gesture that asks
    // for nothing.
    const ML::FXGestureValues gesture{0.0, 0.0, 15.0};
    EXPECT_EQ(mFilter->EventRotate(id, kDisplay, 0, gesture, mTime, 1, &mActions), 0);
    EXPECT_EQ(mFilter->EventMagnify(id, kDisplay, 0, gesture, mTime, 1, &mActions), 0);
    EXPECT_TRUE(mActions.GetCombinedCompoundAction()->IsEmpty());
    EXPECT_EQ(EventCount(), sent);
}
