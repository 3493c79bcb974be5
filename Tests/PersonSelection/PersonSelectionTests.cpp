// Person selection as an effect uses it: a real plug-in loaded from disk encodes and at once decodes while a
// render clone of it renders, against a model the test installs. The frames asked for, the reuse of cached
// encodings, the selection's layout in the plug-in's buffer, the failures, and the tracker's private copy of the
// sequence that the model reads are checked against what the rules give.

#include "API/Inc/Plugin/EffectPrivateSuites.h"
#include "Platform/Base/Logging.h"
#include "Platform/Core/MainThread.h"
#include "Platform/Core/Messaging.h"
#include "Platform/Frames/VideoFrame.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/MLFeatures/PersonSelection.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Platform/Project/FilterComponents.h"
#include "Platform/Project/FilterRenderParameters.h"
#include "Platform/Project/ProjectEditing.h"
#include "Platform/Project/ProjectUtils.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/VideoRenderer/VideoRenderer.h"
#include "Src/BackgroundAnalysis/BackgroundAnalysis.h"
#include "Src/BackgroundAnalysis/PersonSelection/PersonSelectionManager.h"
#include "Src/BackgroundAnalysis/PersonSelection/PersonSelectionTrackItemTracker.h"
#include "Src/BackgroundAnalysis/TrackerManager.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/FXSupport/Suites/PersonSelectionSuite.h"
#include "Src/FXSupport/Suites/SuiteRegistration.h"
#include "Src/Module/FXPluginVideoFilterModule.h"
#include "Support/EffectOnClip.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using zumcore::classref::InterfaceRef;
using zummediatypes::FrameRate;
using zummediatypes::TickTime;
using FrameRef = InterfaceRef<MF::IVideoFrame>;
using Params = MLUtils::PersonSelectionEncoderParams;
using Selection = MLUtils::PersonSelectionDecoderParams;

// The path comes from a build definition, so the plug-in is built along with this test and can be
// found without any search.
const std::filesystem::path kPlugin = VANTREL_TEST_PERSON_SELECTION_EFFECT;
constexpr FrameRate k25{zummediatypes::kTicksPerSecond / 25};
constexpr int32_t kClipWidth = 8;
constexpr int32_t kClipHeight = 6;
// The clip covers sequence frames 10 to 49, and its own frame n sits at sequence frame 10 + n. A
// start other than zero is needed: with zero, code that mixed up sequence time and clip time would
// still pass.
constexpr int64_t kClipStartFrame = 10;
constexpr int64_t kClipFrames = 40;
// What an entry of the plug-in's selection buffer reads as when no selection was written over it.
// It differs from all the values the fake model gives, so a stray write shows.
constexpr int32_t kUntouched = 0x5A5A5A5A;

// Times in these tests are built from whole frames at 25 frames per second, for sequence time and
// clip time alike. The caller has to know which of the two a given call expects.
TickTime Frames(int64_t inFrames)
{
    return TickTime(inFrames, k25);
}
// Turns the times the model received back into frame numbers for comparison. The division drops
// any remainder, so a time between two frames would show as the earlier one.
std::vector<int64_t> InFrames(const std::vector<TickTime>& inTimes)
{
    std::vector<int64_t> frames;
    frames.reserve(inTimes.size());
    for (const TickTime time : inTimes)
        frames.push_back(time.GetTicks() / k25.GetTicksPerFrame());
    return frames;
}

/// A model whose encodings carry their frame time, and whose selection is the matrix [1 2 3; 4 5 6]. It keeps
/// what it was asked.
class FakeModel
{
public:
    // One request to the encoder, with the times in the order they were asked for and repeats
    // kept. Holding the footage reference keeps that copy alive, so its address can still be
    // compared after the render.
    struct EncoderCall
    {
        InterfaceRef<BE::IVideoSegments> mFootage;
        std::vector<TickTime> mTimes;
    };

    // Builds the two functions that stand in for the model, first the encoder, then the decoder.
    // Both capture this object by pointer, so it must outlive their installation; TearDown puts
    // the previous model back before the fixture's members go. Both take mMutex, since a render
    // may call them from a thread other than the test's.
    MLFeatureWrappers::PersonSelection::Implementation Make()
    {
        return {
            [this](const InterfaceRef<BE::IVideoSegments>& inFootage, const std::vector<TickTime>& inTimes) {
                std::lock_guard lock(mMutex);
                // The call is recorded before any failure is played out, so mEncoderCalls also
                // counts requests that throw or whose futures fail.
                mEncoderCalls.push_back({inFootage, inTimes});
                if (mThrowEncoding)
                    throw std::runtime_error("model not loaded");
                MLFeatureWrappers::PersonSelection::EncoderResult result;
                for (const TickTime time : inTimes)
                {
                    // Holding takes precedence over failing when both flags are set. The promise
                    // is kept beside its time so that ReleaseHeld can later answer with the
                    // encoding for that very frame.
                    if (mHoldEncodings)
                    {
                        auto pair = zumcore::async::MakeFuturePromisePair<Params>();
                        mHeld.emplace_back(time, std::move(pair.mPromise));
                        result.emplace_back(time, pair.mFuture);
                    }
                    else if (mFailEncoding)
                    {
                        // Here the request itself succeeds and the single frame's future carries
                        // the error. That reaches the caller when it waits, unlike mThrowEncoding,
                        // which breaks the request before any future exists.
                        auto pair = zumcore::async::MakeFuturePromisePair<Params>();
                        pair.mPromise.SetException(std::make_exception_ptr(std::runtime_error("no frame")));
                        result.emplace_back(time, pair.mFuture);
                    }
                    else
                    {
                        result.emplace_back(time, zumcore::async::MakeReadyFuture(Params{time.GetTicks(), {}}));
                    }
                }
                // Signalled after the loop and still under the lock. A test woken by it that calls
                // ReleaseHeld must wait for the lock, and then finds the promises of all the
                // requested times in mHeld.
                if (mHoldEncodings)
                    mEncoderCalled.SetValue();
                return result;
            },
            [this](const std::vector<Params>& inParams) {
                std::lock_guard lock(mMutex);
                // The encoding holds nothing but its frame time, so reading the times back shows
                // which encodings were handed to the decoder, and in what order.
                std::vector<TickTime> times;
                times.reserve(inParams.size());
                for (const Params& params : inParams)
                    times.push_back(TickTime(params.mFrameTime));
                mDecoderCalls.push_back(times);
                if (mFailDecoding)
                {
                    auto pair = zumcore::async::MakeFuturePromisePair<Selection>();
                    pair.mPromise.SetException(std::make_exception_ptr(std::runtime_error("no selection")));
                    return pair.mFuture;
                }
                // Stored column by column.
                Selection selection;
                // The value at row r and column c is at index c * mRows + r. With two rows, the 6
                // in row 1, column 2 is at 2 * 2 + 1 = 5, the last entry.
                selection.mRows = 2;
                selection.mColumns = 3;
                selection.mData = std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{1, 4, 2, 5, 3, 6});
                return zumcore::async::MakeReadyFuture(selection);
            }};
    }

    /// Completes the encodings held back.
    void ReleaseHeld()
    {
        std::lock_guard lock(mMutex);
        for (auto& [time, promise] : mHeld)
            promise.SetValue(Params{time.GetTicks(), {}});
        mHeld.clear();
    }

    std::mutex mMutex;
    bool mFailEncoding = false;
    bool mThrowEncoding = false;
    bool mFailDecoding = false;
    /// Encodings stay pending until ReleaseHeld; the promise hears when the model was asked.
    bool mHoldEncodings = false;
    // Must be set to the promise of a new pair before a render that runs with mHoldEncodings on,
    // because the encoder completes it on such a call.
    zumcore::async::Promise<void> mEncoderCalled;
    std::vector<std::pair<TickTime, zumcore::async::Promise<Params>>> mHeld;
    std::vector<EncoderCall> mEncoderCalls;
    std::vector<std::vector<TickTime>> mDecoderCalls;
};

// Puts the plug-in's effect on a clip in a small project and lets a test drive it one request at a
// time. A request is stored in the plug-in, a render makes the plug-in issue it, and the results
// are then read back through functions the plug-in exports. Project edits go through RunAction,
// which also runs the main thread's pending work.
class PersonSelection : public VantrelTest::RenderFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartRendering("vantrel-person"));
        // The test's own queue plays the main thread, so work posted there waits until a test
        // calls RunPending. It is set before background analysis starts, so that nothing posted by
        // the trackers goes elsewhere.
        zumcore::messaging::SetUIThreadExecutor(mMainThread);
        ASSERT_EQ(ML::RegisterFXKOTASuites(), 0);
        ML::BackgroundAnalysis::Initialize();
        // Installed before the first render, so the real model is not asked in these tests. The
        // returned implementation is kept for TearDown.
        mPreviousModel = MLFeatureWrappers::PersonSelection::ReplaceImplementation(mModel.Make());

        mLibrary.Open(kPlugin, mPlugins, "person");
        ASSERT_TRUE(mLibrary.IsOpen());
        mLibrary.WriteEffects({"FX.Test Person Selection"}, "Person");
        mFound.Start();
        Start();
    }

    void TearDown() override
    {
        // Analysis ends first, and work already posted to the main thread is then run while the
        // project, the filter and the plug-in library still exist. Releasing those before the
        // queue is empty could leave posted work with objects that are gone.
        ML::BackgroundAnalysis::Shutdown();
        mMainThread->RunPending();
        mComponents.clear();
        mItem.Reset();
        mSequence.Reset();
        mProject.Reset();
        mFilter.Reset();
        mFound.Stop();
        // Comes after the shutdown and before the fixture is destroyed, since the installed
        // functions point into mModel.
        MLFeatureWrappers::PersonSelection::ReplaceImplementation(std::move(mPreviousModel));
        // The filter and the found module were let go above, because they depend on code in this
        // library.
        mLibrary.Close();
        StopRendering();
        zumcore::messaging::SetUIThreadExecutor({});
    }

    // The caller names the function type, and nothing checks it against the plug-in's export. A
    // changed signature there must be changed here by hand too.
    template <class Function>
    Function Call(const char* inName)
    {
        return mLibrary.Call<Function>(inName);
    }

    /// The effect on a clip that starts at kClipStartFrame of a portrait sequence, between an intrinsic effect
    /// and an effect before it, and an effect after it.
    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(mFound.Create(mLibrary.GetPath()));
        mFilter = InterfaceRef<ML::FXVideoFilter>(ML::FXVideoFilter::CreateAndInitialize(mFound.Get()));
        ASSERT_TRUE(mFilter);

        mProject = BE::CreateProject(u"Person");
        auto clip = BE::CreateMasterClip(
            mProject, u"Clip",
            BE::CreateMedia(BE::VideoMediaInfo(u"clip.mp4", kClipWidth, kClipHeight, k25, Frames(kClipFrames))));
        // Width and height are the clip's swapped, giving a 6 by 8 sequence for an 8 by 6 clip. A
        // private copy framed like the user's sequence can thus be told from one framed like the
        // clip.
        BE::SequenceBuilder edit(mProject, u"Edit", {kClipHeight, kClipWidth, k25, {1, 1}, {}, {}});
        edit.AddVideoTracks(1);
        mItem = edit.AddClip(0, clip, {.mStart = Frames(kClipStartFrame), .mDuration = Frames(kClipFrames)});
        mSequence = edit.GetSequence();
        const BE::Ref<BE::IComponentOwner> owner(mItem);
        // The order of the pushes fixes the indices the tests use: 0 is Motion, 1 the effect
        // before, 2 the selection effect and 3 the effect after.
        mComponents.push_back(BE::AddComponent(owner, "FX.Motion", u"Motion", {BE::ParamSpec::Of(u"Scale", 100.0)}));
        mComponents.back()->SetIntrinsic(true);
        mComponents.push_back(BE::AddComponent(owner, "FX.Before", u"Before", {BE::ParamSpec::Of(u"Amount", 1.0)}));
        mComponents.push_back(
            BE::ComponentFactory::AddVideoFilterComponent(owner, InterfaceRef<BE::IVideoFilter>(mFilter)));
        mComponents.push_back(BE::AddComponent(owner, "FX.After", u"After", {BE::ParamSpec::Of(u"Amount", 1.0)}));
        // The filter is told its sequence and track item once its component is on the clip;
        // Tracker looks for the tracker under that same item and component.
        mFilter->SetSequence(mSequence);
        mFilter->SetTrackItem(mItem);
    }

    const BE::Ref<BE::IComponent>& Own() const { return mComponents[2]; }

    /// Renders one frame through the instance, which lends the render to a clone, with the plug-in asking for
    /// the sequence time inFrame.
    void RenderAsking(int64_t inFrame, bool inSkipEncoding = false, bool inNullBuffer = false)
    {
        // The request is left in the plug-in beforehand and picked up during the render. inFrame
        // is a sequence frame, so kClipStartFrame + 3 asks for clip frame 3.
        Call<void (*)(int64_t, int32_t, int32_t)>("TestSetRequest")(Frames(inFrame).GetTicks(), inSkipEncoding,
                                                                    inNullBuffer);
        FrameRef source;
        ASSERT_GE(VF::CreateVideoFrame(source, zummediatypes::kPixelFormat_BGRA_4444_8u, kClipWidth, kClipHeight, {},
                                       false, false),
                  0);
        BE::FilterRenderParameters request;
        request.SetWidth(kClipWidth);
        request.SetHeight(kClipHeight);
        request.SetRenderScale(1.0f);
        FrameRef out;
        // The rendered time is the same for every request. What the model is asked therefore
        // follows from the requested time and not from the frame being rendered.
        const TickTime time = Frames(3);
        ASSERT_EQ(mFilter->RenderFilter(time, time, k25, 0, 100, source, {}, {}, {}, request, {}, out),
                  ML::FXVideoFilter::kResult_Success);
    }

    int32_t EncodeResult() { return Call<int32_t (*)()>("TestEncodeResult")(); }
    int32_t DecodeResult() { return Call<int32_t (*)()>("TestDecodeResult")(); }
    std::vector<int32_t> SelectionBuffer(int32_t inCount)
    {
        std::vector<int32_t> values;
        values.reserve(static_cast<size_t>(inCount));
        for (int32_t i = 0; i < inCount; ++i)
            values.push_back(Call<int32_t (*)(int32_t)>("TestSelection")(i));
        return values;
    }

    // Gives null when analysis is shut down, when the effect has no tracker, or when the tracker
    // is of another kind. Tests that need one must assert on the result first.
    std::shared_ptr<ML::PersonSelection::PersonSelectionTrackItemTracker> Tracker()
    {
        const auto manager = ML::BackgroundAnalysis::GetTrackerManager();
        return manager ? std::dynamic_pointer_cast<ML::PersonSelection::PersonSelectionTrackItemTracker>(
                             manager->GetTracker(mItem, Own()))
                       : nullptr;
    }

    void RunAction(const BE::Ref<BE::IAction>& inAction)
    {
        // Work the edit posts to the main thread is run before this returns, so a test can look at
        // the tracker straight after an edit.
        BE::ExecuteActionWithoutUndo(BE::Ref<BE::IExecutor>(mSequence), inAction, false);
        mMainThread->RunPending();
    }
    // Sets the first parameter, so the component must have one. The Before, After and Late effects
    // each have a single parameter, Amount.
    void EditParamOf(const BE::Ref<BE::IComponent>& inComponent, double inValue)
    {
        MF::Keyframe<double> keyframe;
        keyframe.SetValue(inValue);
        RunAction(
            BE::Ref<BE::IComponentParamEditor>(inComponent->GetParam(0))->CreateSetKeyframeAction(keyframe, false));
    }

    FakeModel mModel;
    VantrelTest::TestLibrary mLibrary;
    VantrelTest::FoundModule mFound;
    InterfaceRef<ML::FXVideoFilter> mFilter;
    BE::Ref<BE::IProject> mProject;
    BE::Ref<BE::ISequence> mSequence;
    BE::Ref<BE::ITrackItem> mItem;
    std::vector<BE::Ref<BE::IComponent>> mComponents;

private:
    MLFeatureWrappers::PersonSelection::Implementation mPreviousModel;
};

// The selection [1 2 3; 4 5 6] as plug-ins read it: row by row, the last row first.
const std::vector<int32_t> kSelectionInBuffer{4, 5, 6, 1, 2, 3};

TEST_F(PersonSelection, APluginEncodesAndAtOnceDecodesInsideACloneRender)
{
    RenderAsking(kClipStartFrame); // the clip's first frame
    // Both results come from the same render: the plug-in asks for the selection right after the
    // encodings, without returning to the host in between.
    EXPECT_EQ(EncodeResult(), KX_Err_NONE);
    EXPECT_EQ(DecodeResult(), KX_Err_NONE);
    auto expected = kSelectionInBuffer;
    expected.push_back(kUntouched);
    EXPECT_EQ(SelectionBuffer(7), expected) << "exactly rows times columns values are written";

    // A request covers twenty frames, from ten before it to nine after. For clip frame 0 that is
    // -10 to 9, and the ten negative ones become 0, so 0 appears eleven times, followed by 1 to 9.
    // Repeats are passed on to the model as they are.
    ASSERT_EQ(mModel.mEncoderCalls.size(), 1u);
    // Ten frames before the clip's start clamp to its start, and so does the request itself.
    EXPECT_EQ(InFrames(mModel.mEncoderCalls[0].mTimes),
              (std::vector<int64_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_EQ(mModel.mDecoderCalls.size(), 1u);
    // The selection uses five encodings, from two frames before the request to two after. For clip
    // frame 0 that is -2 to 2, clamped to 0, 0, 0, 1, 2.
    EXPECT_EQ(InFrames(mModel.mDecoderCalls[0]), (std::vector<int64_t>{0, 0, 0, 1, 2}));

    // The model reads the tracker's private copy, never the user's sequence.
    const auto tracker = Tracker();
    ASSERT_TRUE(tracker);
    ASSERT_TRUE(mModel.mEncoderCalls[0].mFootage);
    EXPECT_NE(mModel.mEncoderCalls[0].mFootage.GetObject(), mSequence.GetObject());
    EXPECT_NE(tracker->GetPrivateClipTrackItem().GetObject(), mItem.GetObject());
}

TEST_F(PersonSelection, LaterRequestsEncodeOnlyWhatIsNotCachedAndReplaceTheSelection)
{
    RenderAsking(kClipStartFrame + 3);
    // Clip frame 3 needs -7 to 12. Seven negative times and frame 0 itself give eight zeros, and
    // afterwards frames 0 to 12 are cached.
    ASSERT_EQ(mModel.mEncoderCalls.size(), 1u);
    EXPECT_EQ(InFrames(mModel.mEncoderCalls[0].mTimes),
              (std::vector<int64_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    RenderAsking(kClipStartFrame + 5); // -5 .. 14: only 13 and 14 are new
    ASSERT_EQ(mModel.mEncoderCalls.size(), 2u);
    EXPECT_EQ(InFrames(mModel.mEncoderCalls[1].mTimes), (std::vector<int64_t>{13, 14}));
    EXPECT_EQ(InFrames(mModel.mDecoderCalls.back()), (std::vector<int64_t>{3, 4, 5, 6, 7}));

    RenderAsking(kClipStartFrame + 5); // nothing to encode, but a new selection
    EXPECT_EQ(mModel.mEncoderCalls.size(), 2u);
    EXPECT_EQ(mModel.mDecoderCalls.size(), 3u);
    EXPECT_EQ(DecodeResult(), KX_Err_NONE);
    EXPECT_EQ(SelectionBuffer(6), kSelectionInBuffer);

    // Near the clip's end the times clamp to its duration.
    RenderAsking(kClipStartFrame + kClipFrames - 1);
    // Clip frame 39 needs 37 to 41. The upper limit is the duration, 40, and not the last frame,
    // 39, so 41 becomes a second 40.
    EXPECT_EQ(InFrames(mModel.mDecoderCalls.back()), (std::vector<int64_t>{37, 38, 39, 40, 40}));
}

TEST_F(PersonSelection, FailuresWriteNothingIntoThePluginsBuffer)
{
    // A decode for a time never encoded.
    RenderAsking(kClipStartFrame + 4, true);
    // Without the encoding step no selection was started for this time, so the decode has nothing
    // to return and the buffer stays as it was.
    EXPECT_EQ(DecodeResult(), KX_Err_GENERIC);
    EXPECT_EQ(SelectionBuffer(1), std::vector<int32_t>{kUntouched});

    // A selection that would be written through a null buffer.
    RenderAsking(kClipStartFrame + 4, false, true);
    EXPECT_EQ(EncodeResult(), KX_Err_NONE);
    EXPECT_EQ(DecodeResult(), KX_Err_GENERIC);

    // Encodings that fail: the wait fails, and no selection is started.
    mModel.mFailEncoding = true;
    // Clip frame 30 needs 20 to 39, clear of the frames 0 to 13 encoded for frame 4. Were they all
    // cached, the model would not be asked and the failure would not show.
    RenderAsking(kClipStartFrame + 30);
    EXPECT_EQ(EncodeResult(), KX_Err_GENERIC);
    EXPECT_EQ(DecodeResult(), KX_Err_GENERIC);
    // The single decoder call belongs to the request with the null buffer, whose encodings
    // succeeded. The request that skipped encoding and the one whose encodings failed added none.
    EXPECT_EQ(mModel.mDecoderCalls.size(), 1u);
    EXPECT_EQ(SelectionBuffer(1), std::vector<int32_t>{kUntouched});

    // A selection that fails.
    mModel.mFailEncoding = false;
    mModel.mFailDecoding = true;
    RenderAsking(kClipStartFrame + 8);
    // The encode result covers the encodings and the start of the selection. An error in the
    // selection itself comes out at the decode.
    EXPECT_EQ(EncodeResult(), KX_Err_NONE);
    EXPECT_EQ(DecodeResult(), KX_Err_GENERIC);
    EXPECT_EQ(SelectionBuffer(1), std::vector<int32_t>{kUntouched});

    // A model that throws: the suite catches it and logs it under its own name.
    mModel.mFailDecoding = false;
    mModel.mThrowEncoding = true;
    std::vector<std::string> places;
    // The sink writes to a local vector, so the previous sink must be back before this test ends.
    // The comparison below also requires that the exception is reported exactly once.
    auto previousSink = zumcore::logging::SetExceptionSink(
        [&](const zumcore::logging::ExceptionReport& inReport) { places.push_back(inReport.mPlace); });
    // Clip frame 25 needs 15 to 34, which includes frames such as 18 and 19 that no earlier
    // request covered, so the model is sure to be called and to throw.
    RenderAsking(kClipStartFrame + 25);
    zumcore::logging::SetExceptionSink(std::move(previousSink));
    EXPECT_EQ(EncodeResult(), KX_Err_GENERIC);
    EXPECT_EQ(places, std::vector<std::string>{"ML::FXKOTA_DoEncoding"});
    mModel.mThrowEncoding = false;

    // With background analysis shut down there is no tracker to ask; a second start-up serves again.
    ML::BackgroundAnalysis::Shutdown();
    RenderAsking(kClipStartFrame + 4);
    EXPECT_EQ(EncodeResult(), KX_Err_GENERIC);
    EXPECT_EQ(DecodeResult(), KX_Err_GENERIC);
    ML::BackgroundAnalysis::Initialize();
    RenderAsking(kClipStartFrame + 4);
    EXPECT_EQ(EncodeResult(), KX_Err_NONE);
    EXPECT_EQ(DecodeResult(), KX_Err_NONE);
}

TEST_F(PersonSelection, ThePrivateCopyHoldsTheClipFramedAndOnlyTheEffectsAfterTheSelection)
{
    RenderAsking(kClipStartFrame);
    const auto tracker = Tracker();
    ASSERT_TRUE(tracker);
    const BE::Ref<BE::ITrackItem> copy(tracker->GetPrivateClipTrackItem());
    ASSERT_TRUE(copy);
    // The frame is the clip's 8 by 6, not the 6 by 8 of the sequence the clip is on.
    EXPECT_EQ(copy->GetSequence()->GetFrameRect(), (zumcore::geom::RectT<int32_t>{0, 0, kClipWidth, kClipHeight}));
    const auto chain = BE::TrackItemUtils::GetComponentChain(copy);
    // Motion comes before the selection effect but is intrinsic, and so it stays. Of the four
    // components, numbers 0 and 3 are left.
    ASSERT_EQ(chain->GetComponentCount(), 2u) << "the effect before and the selection effect are taken out";
    EXPECT_EQ(chain->GetComponent(0)->GetMatchName().View(), "FX.Motion");
    EXPECT_EQ(chain->GetComponent(1)->GetMatchName().View(), "FX.After");
}

TEST_F(PersonSelection, ChangesAfterTheEffectDropTheEncodingsAndRebuildTheCopy)
{
    RenderAsking(kClipStartFrame + 20);
    const auto tracker = Tracker();
    ASSERT_TRUE(tracker);
    const auto firstCopy = tracker->GetPrivateClipTrackItem();

    // An effect before the selection's changes nothing the model reads.
    EditParamOf(mComponents[1], 2.0);
    RenderAsking(kClipStartFrame + 20);
    // Clip frame 20 needs 10 to 29, all cached by the first render, so a second encoder call would
    // mean the edit had dropped them.
    EXPECT_EQ(mModel.mEncoderCalls.size(), 1u);

    // One after it does: everything is encoded again, from a new copy.
    EditParamOf(mComponents[3], 2.0);
    // The copy is already replaced here, before the next render, because EditParamOf has run the
    // main thread's pending work.
    EXPECT_NE(tracker->GetPrivateClipTrackItem().GetObject(), firstCopy.GetObject());
    RenderAsking(kClipStartFrame + 20);
    ASSERT_EQ(mModel.mEncoderCalls.size(), 2u);
    // Frames 10 to 29 are twenty different frames with no clamping, so a full count means not one
    // old encoding was reused.
    EXPECT_EQ(mModel.mEncoderCalls[1].mTimes.size(), 20u);

    // Taking the effect after it out does too.
    RunAction(BE::Ref<BE::IComponentChainActions>(BE::TrackItemUtils::GetComponentChain(mItem))
                  ->CreateRemoveComponentAction(mComponents[3]));
    RenderAsking(kClipStartFrame + 20);
    ASSERT_EQ(mModel.mEncoderCalls.size(), 3u);
    EXPECT_EQ(BE::TrackItemUtils::GetComponentChain(BE::Ref<BE::ITrackItem>(tracker->GetPrivateClipTrackItem()))
                  ->GetComponentCount(),
              1u);

    // So does adding one after it, which is then listened to.
    const auto late =
        BE::AddComponent(BE::Ref<BE::IComponentOwner>(mItem), "FX.Late", u"Late", {BE::ParamSpec::Of(u"Amount", 1.0)});
    // AddComponent does not go through RunAction, so the pending work has to be run by hand before
    // the tracker can have noticed the new effect.
    mMainThread->RunPending();
    RenderAsking(kClipStartFrame + 20);
    ASSERT_EQ(mModel.mEncoderCalls.size(), 4u);
    EditParamOf(late, 3.0);
    RenderAsking(kClipStartFrame + 20);
    EXPECT_EQ(mModel.mEncoderCalls.size(), 5u);

    // Taking the effect's own component out ends its tracker.
    RunAction(BE::Ref<BE::IComponentChainActions>(BE::TrackItemUtils::GetComponentChain(mItem))
                  ->CreateRemoveComponentAction(Own()));
    // mComponents still holds the removed component, so the lookup uses a valid key and finds no
    // tracker for it.
    EXPECT_FALSE(Tracker());
}

// Runs once without force and once with it, expecting the same outcome. The render at the top of
// the second pass makes the encodings that the first restart dropped.
TEST_F(PersonSelection, ARestartDropsTheEncodingsButKeepsTheSelections)
{
    for (const bool force : {false, true})
    {
        RenderAsking(kClipStartFrame + 3);
        const auto tracker = Tracker();
        ASSERT_TRUE(tracker);
        ML::PersonSelection::EncoderStampRef encoding;
        ML::PersonSelection::DecoderStampRef selection;
        // Stamps are looked up by clip time: the request was for sequence frame 13, which is clip
        // frame 3.
        ASSERT_TRUE(tracker->FindEncoderStamp(Frames(3), encoding));
        ASSERT_TRUE(tracker->FindDecoderStamp(Frames(3), selection));

        tracker->RestartAnalysis(force);
        EXPECT_FALSE(tracker->FindEncoderStamp(Frames(3), encoding)) << force;
        ML::PersonSelection::DecoderStampRef kept;
        ASSERT_TRUE(tracker->FindDecoderStamp(Frames(3), kept)) << force;
        // Comparing with the stamp found before the restart shows that the old selection was kept,
        // not computed again.
        EXPECT_EQ(kept, selection) << force;
    }
}

TEST_F(PersonSelection, ARequestWhoseCopyIsReplacedWhileItWaitsCachesNothingOfIt)
{
    RenderAsking(kClipStartFrame + 20); // makes the tracker
    ASSERT_EQ(DecodeResult(), KX_Err_NONE);

    mModel.mHoldEncodings = true;
    auto called = zumcore::async::MakeFuturePromisePair<void>();
    mModel.mEncoderCalled = called.mPromise;
    // The render blocks until its encodings are released, so it needs its own thread while this
    // one edits the project and runs the main thread's work.
    std::thread render([&] { RenderAsking(kClipStartFrame + 35); });
    // No early return before the join: the render thread uses this test's locals.
    EXPECT_TRUE(zumcore::async::WaitForUntypedUntil(called.mFuture,
                                                    std::chrono::steady_clock::now() + std::chrono::hours(1), true));
    // While the request waits for its frames, an effect after the selection changes and the copy is rebuilt.
    EditParamOf(mComponents[3], 2.0);
    // The edit must come first. Released earlier, the request could finish against the copy it
    // started with and would rightly succeed.
    mModel.ReleaseHeld();
    render.join();
    EXPECT_EQ(EncodeResult(), KX_Err_GENERIC) << "its selection belongs to the old copy";
    EXPECT_EQ(DecodeResult(), KX_Err_GENERIC);

    // Nothing of the old copy was kept: the next request encodes all its frames anew.
    mModel.mHoldEncodings = false;
    // Read without the model's lock, which is fine once the render thread has been joined.
    const size_t calls = mModel.mEncoderCalls.size();
    RenderAsking(kClipStartFrame + 35);
    ASSERT_EQ(mModel.mEncoderCalls.size(), calls + 1);
    // Clip frame 35 needs 25 to 44, which clamps to 25 to 40 and four more times 40, twenty in
    // all. Frames 25 to 29 had been encoded by the first render, so a smaller count would mean
    // that something of the old copy survived.
    EXPECT_EQ(mModel.mEncoderCalls.back().mTimes.size(), 20u);
    EXPECT_EQ(DecodeResult(), KX_Err_NONE);
}

// Checks the conversion alone, without a plug-in or a render. For the 2 by 3 case the last row is
// at indices 1, 3 and 5, giving 4, 5, 6, and the first row at 0, 2 and 4, giving 1, 2, 3.
TEST(PersonSelectionLayout, TheSelectionIsWrittenRowByRowFromTheLastRow)
{
    struct Case
    {
        int32_t mRows;
        int32_t mColumns;
        std::vector<int32_t> mColumnMajor;
        // No value means the selection is refused. That differs from an empty list, the valid
        // result for a selection with no rows or no columns.
        std::optional<std::vector<int32_t>> mExpected;
    };
    for (const Case& test : {
             Case{2, 3, {1, 4, 2, 5, 3, 6}, std::vector<int32_t>{4, 5, 6, 1, 2, 3}},
             Case{3, 1, {7, 8, 9}, std::vector<int32_t>{9, 8, 7}}, Case{0, 3, {}, std::vector<int32_t>{}},
             Case{2, 0, {}, std::vector<int32_t>{}},
             Case{2, 2, {1, 2, 3}, std::nullopt}, // fewer values than the size says
         })
    {
        Selection selection;
        selection.mRows = test.mRows;
        selection.mColumns = test.mColumns;
        selection.mData = std::make_shared<const std::vector<int32_t>>(test.mColumnMajor);
        EXPECT_EQ(ML::PersonSelectionToPluginLayout(selection), test.mExpected) << test.mRows << "x" << test.mColumns;
    }
}

} // namespace
