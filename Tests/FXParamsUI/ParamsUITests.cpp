// An effect that reshapes its own controls, loaded from disk and put on a clip of a real sequence. What it
// changes while it hears of a user's edit or refreshes its controls must reach the project as one undoable
// step, and the user interface through one message with the right marks: a control that appears or disappears
// at once, a new name once the main thread's queue has run. The application suites answer as plug-ins expect.

#include "API/Inc/Plugin/EffectAppSuites.h"
#include "API/Inc/Plugin/EffectSuites.h"
#include "Platform/AppSupport/Application.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/DebugDictionary.h"
#include "Platform/Core/DebugTrail.h"
#include "Platform/Core/MainThread.h"
#include "Platform/Core/Messaging.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginSupport/SourceLibrary.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Platform/PluginSupport/SuiteRegistry.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/Project/VRVideo.h"
#include "Platform/UI/Theme.h"
#include "Platform/VideoRenderer/VideoRenderer.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Effect/MultiCompoundAction.h"
#include "Src/Effect/VideoFilterUpdateUIMessage.h"
#include "Src/FXSupport/Suites/SuiteRegistration.h"
#include "Src/Module/FXVideoFilterFactory.h"
#include "Src/Module/FXVideoFilterModule.h"
#include "Src/Module/ModuleFactories.h"
#include "Support/EffectOnClip.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using zumcore::classref::InterfaceRef;
using zummediatypes::TickTime;
using Change = ML::VideoFilterUpdateUI::Change;

const std::filesystem::path kPlugin = VANTREL_TEST_PARAMS_UI_EFFECT;
// A frame rate is given as the ticks one frame lasts, here a twenty-fifth of a second.
constexpr zummediatypes::FrameRate k25{zummediatypes::kTicksPerSecond / 25};
constexpr int32_t kWidth = 16;
constexpr int32_t kHeight = 8;
// One name ties several places together: Start writes it to the library and places the effect
// under it, and the trail of a change made outside a command is expected to carry it as its
// module.
constexpr const char* kMatchName = "FX.Test Params UI";

// Plug-in indexes of the effect's parameters; the project counts from 0 without the input layer.
enum : int32_t
{
    kAmount = 1,
    kMode = 2,
    kSize = 3,
    kShow = 4,
    kGroup = 5,
    kGroupEnd = 6,
};
// Turns a plug-in index into a project index: kSize is 3 there and 2 here. The index must be at
// least 1, since the input layer's 0 would become -1 and wrap to a huge size_t.
constexpr size_t Host(int32_t inPluginIndex)
{
    return static_cast<size_t>(inPluginIndex - 1);
}

// What the plug-in does to a parameter during a command.
enum : int32_t
{
    // These numbers cross to the loaded plug-in as plain integers through TestAddStep, so both
    // sides have to agree on them; renumbering them here alone would ask the plug-in for a
    // different step.
    kStep_Rename = 1,
    kStep_Show = 2,
    kStep_Hide = 3,
    kStep_SliderRange = 4,
    kStep_Value = 5,
    kStep_ArrayValue = 6,
};

constexpr uint32_t kUpdatesParamsUI = KX_OutFlag_UPDATE_PARAMS_UI_AFTER_DIALOG;
// The host answers with a signed 32-bit value. These codes have the top bit set, so they are cast
// to be compared as the negative numbers that come back.
constexpr int32_t kHostInterrupted = static_cast<int32_t>(0xA00F0007u);
constexpr int32_t kHostFailed = static_cast<int32_t>(0xA00F0001u);
constexpr int32_t kHostOutOfMemory = static_cast<int32_t>(0xA00F0006u);

/// Keeps a copy of every parameter-control message the station delivers.
class Listener final : public zumcore::messaging::Listener
{
public:
    void Listen(const zumcore::messaging::Message& inMessage) override
    {
        // The cast yields null for a message of another type, which is then passed over. The copy
        // is what lets a test read the message after delivery has ended.
        if (const auto* update = zumcore::messaging::MessageCast<ML::VideoFilterUpdateUIMessage>(inMessage))
            mMessages.push_back(*update);
    }
    std::vector<ML::VideoFilterUpdateUIMessage> mMessages;
};

/// The marks of a record, as the list of changes that are set.
std::vector<Change> MarksOf(const ML::VideoFilterUpdateUI& inRecord)
{
    // Changes are listed in ascending order, so a test can compare with a literal list; a match
    // with one entry also shows that no other change is marked.
    std::vector<Change> marks;
    for (uint32_t change = 0; change < ML::VideoFilterUpdateUI::kChangeCount; ++change)
    {
        if (inRecord.IsMarked(static_cast<Change>(change)))
            marks.push_back(static_cast<Change>(change));
    }
    return marks;
}

// Reads through a keyframe object, so it works for animated and constant parameters alike. T has
// to be the type the parameter was declared with: double for Amount, int32_t for Mode and Size.
template <class T>
T ValueAt(const BE::Ref<BE::IComponentParam>& inParam, TickTime inTime = {})
{
    MF::Keyframe<T> keyframe;
    inParam->GetValue(inTime, 0, keyframe);
    return keyframe.GetValue();
}

// Releases the suite as soon as it has it, which keeps the count of acquisitions level. Callers go
// on using the returned table, so this relies on the table staying in place after the release. The
// pointer starts as null, and a failed acquisition is reported without ending the test.
template <class T>
T Acquire(const char* inName, int32_t inVersion)
{
    const void* suite = nullptr;
    EXPECT_EQ(ML::LindellSupport::SDKCallback_GetLDBasicSuite()->AcquireSuite(inName, inVersion, &suite), 0)
        << inName << " " << inVersion;
    ML::LindellSupport::SDKCallback_GetLDBasicSuite()->ReleaseSuite(inName, inVersion);
    return static_cast<T>(suite);
}

/// The effect on a clip of a one-track sequence. The test's thread is the main thread and delivers the user
/// interface's messages; the clock stands still unless a test moves it.
class ParamsUI : public VantrelTest::EffectOnClipFixture
{
protected:
    void SetUp() override
    {
        // Time stops before anything is queued, so a deferred update cannot fall due on a slow
        // machine until PumpQueue moves the clock.
        zumcore::utility::HighPrecisionTime::Freeze();
        zumcore::messaging::RegisterStation(ML::kVideoFilterNotifierStation,
                                            zumcore::messaging::kObserveStation_Weakly);
        // The station and its listener are in place before the effect host starts, so a message
        // sent while the effect is being created would be seen as well.
        mListener = std::make_shared<Listener>();
        ASSERT_TRUE(zumcore::messaging::AddListener(ML::kVideoFilterNotifierStation, mListener));
        // A fatal assertion inside a helper returns from that helper only. The wrapper ends the
        // set-up too, so the call into the plug-in below is not made without a loaded plug-in.
        ASSERT_NO_FATAL_FAILURE(StartEffectHost("vantrel-paramsui", kPlugin, "paramsui", true));
        // Must come before Start, because the plug-in sets up its parameters while the module and
        // the instance are created there. A test that wants other flags resets again before it
        // calls Start.
        Call<void (*)(uint32_t)>("TestReset")(kUpdatesParamsUI);
    }

    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the effect stops while the station it sends to
        // still exists, and the clock runs again last.
        StopEffectHost();
        zumcore::messaging::DisposeStation(ML::kVideoFilterNotifierStation);
        zumcore::utility::HighPrecisionTime::Unfreeze();
    }

    // Adds one step for the plug-in to carry out each time it receives inCommand, until
    // ClearSteps. The kind decides what the numbers mean: the two ends of a slider range, or a
    // value in inA alone; a rename takes inText.
    void Step(int32_t inCommand, int32_t inKind, int32_t inIndex, double inA = 0, double inB = 0,
              const char* inText = nullptr)
    {
        Call<void (*)(int32_t, int32_t, int32_t, double, double, const char*)>("TestAddStep")(
            inCommand, inKind, inIndex, inA, inB, inText);
    }
    // Clears the recorded answers along with the steps: four answers are left from the parameter
    // set-up, yet tests that run one step after Start expect exactly one.
    void ClearSteps() { Call<void (*)()>("TestClearSteps")(); }
    int32_t CommandCount(int32_t inCommand) { return Call<int32_t (*)(int32_t)>("TestCommandCount")(inCommand); }
    void SetCommandResult(int32_t inCommand, KX_Err inResult)
    {
        Call<void (*)(int32_t, KX_Err)>("TestSetCommandResult")(inCommand, inResult);
    }
    std::vector<int32_t> Results()
    {
        std::vector<int32_t> results;
        for (int32_t i = 0, count = Call<int32_t (*)()>("TestResultCount")(); i < count; ++i)
            results.push_back(Call<int32_t (*)(int32_t)>("TestResult")(i));
        return results;
    }

    // Builds what SetUp leaves out: library entry, module, instance, then the effect on a clip. It
    // is a separate call so that a test can first change how the plug-in declares itself. Steps a
    // test needs are added afterwards, since the ones present are cleared on the way.
    void Start()
    {
        mLibrary.WriteEffects({kMatchName}, "Params UI");
        ASSERT_NO_FATAL_FAILURE(CreateModule());
        mFilter = InterfaceRef<ML::FXVideoFilter>(ML::FXVideoFilter::CreateAndInitialize(mModule));
        ASSERT_TRUE(mFilter);
        // Saved first, because the next call discards the answers that
        // GroupTypesAreStoredOnlyOnGroupStarts looks at.
        mSetupResults = Results();
        ClearSteps();

        // The project's side of the parameters, in plug-in order without the input layer, so that
        // Host finds the right one. Tests rely on the starting values: undoing must bring Amount
        // back to 10, Mode to 0 and Size to 5.
        const std::vector<BE::ParamSpec> specs = {
            BE::ParamSpec::Of(u"Amount", 10.0, BE::kParamControlKind_FloatSlider).Range(0.0, 100.0),
            BE::ParamSpec::Of(u"Mode", int32_t{0}, BE::kParamControlKind_Popup).Range(0, 2),
            BE::ParamSpec::Of(u"Size", int32_t{5}, BE::kParamControlKind_Slider).Range(0, 100),
            BE::ParamSpec::Of(u"Show", false, BE::kParamControlKind_Checkbox),
            BE::ParamSpec::Of(u"Group", false, BE::kParamControlKind_GroupStart),
            BE::ParamSpec::Of(u"Group End", false, BE::kParamControlKind_GroupEnd),
        };
        // The media lasts 100 frames, 4 s at 25 frames a second, and the clip uses the first 50 of
        // them, 2 s.
        ASSERT_NO_FATAL_FAILURE(Place(
            u"Params UI", BE::CreateMedia(BE::VideoMediaInfo(u"clip.mp4", kWidth, kHeight, k25, TickTime(100, k25))),
            {kWidth, kHeight, k25, {1, 1}, {}, {}}, {.mDuration = TickTime(50, k25)}, kMatchName, u"Params UI", specs));
        // The instance was created from the module alone; these calls tie it to its place in the
        // project. The parameters handed over are the very objects that tests compare with those
        // named in messages.
        mFilter->SetSequence(mSequence);
        mFilter->SetTrackItem(mItem);
        mFilter->SetParameterVector(mParams);
    }

    ML::FXEffectReference& Effect() { return mFilter->GetEffectReference(); }
    /// Runs what the main thread has queued, and what that queued in turn.
    void Pump()
    {
        // Repeats until a pass runs nothing, so tasks that queue further tasks are followed to the
        // end. A task that queued itself again without a delay would keep this loop going for
        // ever.
        while (mMainThread->RunPending() != 0)
        {}
    }
    /// Lets the queue of the parameter controls fall due, then pumps.
    void PumpQueue()
    {
        // The first pass runs what is due already. The clock is frozen, so the deferred work comes
        // due only through the step of 10 ms, and the last pass carries it out.
        Pump();
        zumcore::utility::HighPrecisionTime::Advance(std::chrono::milliseconds(10));
        Pump();
    }

    std::shared_ptr<Listener> mListener;
    /// What the plug-in's calls answered during its parameter set-up.
    std::vector<int32_t> mSetupResults;
};

TEST_F(ParamsUI, AVisibilityChangeIsPublishedAtOnceANameChangeFromTheQueue)
{
    Start();
    Step(KX_Cmd_UPDATE_PARAMS_UI, kStep_Hide, kSize);
    EXPECT_EQ(mFilter->DoUpdateParamsUI(TickTime(), false), 0);
    EXPECT_EQ(Results(), std::vector<int32_t>{KX_Err_NONE});
    EXPECT_FALSE(mFilter->IsParamVisible(Host(kSize)));
    EXPECT_TRUE(mListener->mMessages.empty()) << "delivered by the user-interface thread, not inside the call";
    Pump();
    // Fatal, because the lines below index the list of messages.
    ASSERT_EQ(mListener->mMessages.size(), 1u);
    const ML::VideoFilterUpdateUIMessage& shown = mListener->mMessages[0];
    EXPECT_EQ(shown.GetSender().GetObject(), mFilter.GetObject());
    ASSERT_EQ(shown.GetUpdates()->size(), 1u);
    EXPECT_EQ((*shown.GetUpdates())[0].GetParam().GetObject(), mParams[Host(kSize)].GetObject());
    EXPECT_EQ(MarksOf((*shown.GetUpdates())[0]), std::vector<Change>{ML::VideoFilterUpdateUI::kChange_Visibility});

    // Without this the hide step would run again in the second refresh, and the first message
    // would be counted with the new one.
    ClearSteps();
    mListener->mMessages.clear();
    Step(KX_Cmd_UPDATE_PARAMS_UI, kStep_Rename, kAmount, 0, 0, "Strength");
    EXPECT_EQ(mFilter->DoUpdateParamsUI(TickTime(), false), 0);
    Pump();
    EXPECT_TRUE(mListener->mMessages.empty()) << "a new name waits for the queue";
    EXPECT_EQ(mParams[Host(kAmount)]->GetName(), u"Amount");
    PumpQueue();
    ASSERT_EQ(mListener->mMessages.size(), 1u);
    const auto& renamed = *mListener->mMessages[0].GetUpdates();
    ASSERT_EQ(renamed.size(), 1u);
    EXPECT_EQ(renamed[0].GetParam().GetObject(), mParams[Host(kAmount)].GetObject());
    EXPECT_EQ(MarksOf(renamed[0]), std::vector<Change>{ML::VideoFilterUpdateUI::kChange_Name});
    EXPECT_EQ(mParams[Host(kAmount)]->GetName(), u"Strength");
    EXPECT_EQ(mParams[Host(kSize)]->GetName(), u"Size") << "every parameter is named from the plug-in";
}

TEST_F(ParamsUI, ControlsReshapedDuringAnEventArePublishedByTheNextRefresh)
{
    Start();
    Step(KX_Cmd_EVENT, kStep_Hide, kSize);
    int32_t contextID = 0;
    ML::MultiCompoundAction actions;
    ASSERT_EQ(mFilter->EventNewContext(nullptr, 0, contextID, TickTime(), &actions), 0);
    EXPECT_FALSE(mFilter->IsParamVisible(Host(kSize)));

    // The event ran on a copy of the effect reference; its marks and its request reach the instance.
    EXPECT_EQ(mFilter->DoUpdateParamsUI(TickTime(), false), 0);
    Pump();
    ASSERT_EQ(mListener->mMessages.size(), 1u);
    const auto& updates = *mListener->mMessages[0].GetUpdates();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].GetParam().GetObject(), mParams[Host(kSize)].GetObject());
    EXPECT_EQ(MarksOf(updates[0]), std::vector<Change>{ML::VideoFilterUpdateUI::kChange_Visibility});
    // The context is closed under the number the instance gave it, while the collector passed
    // along is still alive.
    mFilter->EventCloseContext(contextID, TickTime(), &actions);
}

TEST_F(ParamsUI, HiddenControlsAreClearedUnpublishedAndAnEmptyBroadcastStillGoesOut)
{
    Start();
    // Has the plug-in make its calls through version 2 of the suite, so the renames also cover the
    // older table.
    Call<void (*)(int32_t)>("TestUseSuiteVersion")(2);
    Step(KX_Cmd_UPDATE_PARAMS_UI, kStep_Rename, kGroupEnd, 0, 0, "End");
    Step(KX_Cmd_UPDATE_PARAMS_UI, kStep_Rename, kShow, 0, 0, "Visible");
    EXPECT_EQ(mFilter->DoUpdateParamsUI(TickTime(), false), 0);
    PumpQueue();
    ASSERT_EQ(mListener->mMessages.size(), 1u);
    const auto& updates = *mListener->mMessages[0].GetUpdates();
    ASSERT_EQ(updates.size(), 1u) << "the group end has no control to show";
    EXPECT_EQ(updates[0].GetParam().GetObject(), mParams[Host(kShow)].GetObject());

    // The group end's marks went with the first message; nothing is left to publish, and still a message goes.
    mListener->mMessages.clear();
    // Called directly, without a refresh command, so the plug-in has no chance to set new marks
    // before the broadcast.
    mFilter->UpdateUI();
    Pump();
    ASSERT_EQ(mListener->mMessages.size(), 1u);
    ASSERT_NE(mListener->mMessages[0].GetUpdates(), nullptr);
    EXPECT_TRUE(mListener->mMessages[0].GetUpdates()->empty());
    // The list has a record for each parameter, the group end included. A mark left on it would
    // show up here, though it was never published.
    for (const ML::VideoFilterUpdateUI& record : *Effect().GetUpdateUIList())
        EXPECT_TRUE(MarksOf(record).empty());
}

TEST_F(ParamsUI, UpdateUIRetriesFromTheQueueWhileTheInstanceIsBusy)
{
    Start();
    (*Effect().GetUpdateUIList())[Host(kSize)].Mark(ML::VideoFilterUpdateUI::kChange_Name);
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool held = false;
        bool release = false;
        // Another thread holds the instance's mutex for the whole of UpdateUI. It reports held
        // once it has the lock, then sleeps until release is set; waiting on the condition gives
        // the std mutex back, which lets the test go on.
        std::thread holder([&] {
            mFilter->GetEffectMutex()->Lock();
            {
                std::unique_lock lock(mutex);
                held = true;
                changed.notify_all();
                changed.wait(lock, [&] { return release; });
            }
            mFilter->GetEffectMutex()->Unlock();
        });
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return held; });
        // Has to return without the instance's mutex. If it waited, the test would hang, since the
        // holder lets go only after release is set further down.
        mFilter->UpdateUI();
        Pump();
        EXPECT_TRUE(mListener->mMessages.empty()) << "never waits for the instance";
        release = true;
        changed.notify_all();
        // The holder still reads the flag and the mutex as it wakes: they must outlive it.
        lock.unlock();
        holder.join();
    }
    PumpQueue();
    ASSERT_EQ(mListener->mMessages.size(), 1u);
    // The mark set by hand survived the failed attempt and was published by the retry.
    EXPECT_EQ(mListener->mMessages[0].GetUpdates()->size(), 1u);
}

TEST_F(ParamsUI, RangesAndValuesOfARefreshAreOneUndoableStep)
{
    Start();
    Step(KX_Cmd_UPDATE_PARAMS_UI, kStep_SliderRange, kSize, 2, 8);
    Step(KX_Cmd_UPDATE_PARAMS_UI, kStep_Value, kAmount, 42);
    // A popup changed in the array itself is written by the refresh, as a value of the project (one less).
    Step(KX_Cmd_UPDATE_PARAMS_UI, kStep_ArrayValue, kMode, 3);
    // Read before the refresh to show that placing the effect left nothing to undo. Only then does
    // an empty history after a single Undo prove that the edits formed one step.
    const bool couldUndo = mProject->CanUndo();
    EXPECT_EQ(mFilter->DoUpdateParamsUI(TickTime(), false), 0);
    EXPECT_EQ(Results(), (std::vector<int32_t>{KX_Err_NONE, KX_Err_NONE, KX_Err_NONE}));

    MF::ParamValue<int32_t> low, high;
    mParams[Host(kSize)]->GetSliderMinimum(low);
    mParams[Host(kSize)]->GetSliderMaximum(high);
    EXPECT_EQ(low.GetValue(), 2);
    EXPECT_EQ(high.GetValue(), 8);
    EXPECT_EQ(ValueAt<double>(mParams[Host(kAmount)]), 42.0);
    EXPECT_EQ(ValueAt<int32_t>(mParams[Host(kMode)]), 2);
    EXPECT_TRUE(mParams[Host(kAmount)]->IsTimeVarying()) << "the plug-in's value becomes a keyframe";
    EXPECT_EQ(mParams[Host(kAmount)]->GetKeyframeCount(), 1u);
    ASSERT_TRUE(mProject->CanUndo());
    EXPECT_FALSE(couldUndo);

    EXPECT_TRUE(mProject->Undo());
    EXPECT_EQ(ValueAt<double>(mParams[Host(kAmount)]), 10.0);
    EXPECT_EQ(ValueAt<int32_t>(mParams[Host(kMode)]), 0);
    EXPECT_FALSE(mProject->CanUndo()) << "both edits were one step";
    // The collector and the updating flag belong to the refresh alone. Left behind, a collector
    // would go on taking later changes after its own life had ended.
    EXPECT_EQ(Effect().GetCompoundAction(), nullptr);
    EXPECT_FALSE(Effect().IsUpdatingParamsUI());
}

TEST_F(ParamsUI, HeadlessRangesStayInTheInstanceWhileValuesReachTheProject)
{
    Start();
    // The switch is not the filter's own, so it goes back right after the refresh, before the
    // checks and before another test could see it.
    TLM::SetIsHeadless(true);
    Step(KX_Cmd_UPDATE_PARAMS_UI, kStep_SliderRange, kSize, 2, 8);
    Step(KX_Cmd_UPDATE_PARAMS_UI, kStep_Value, kSize, 7);
    EXPECT_EQ(mFilter->DoUpdateParamsUI(TickTime(), false), 0);
    TLM::SetIsHeadless(false);

    MF::ParamValue<int32_t> low, high;
    mParams[Host(kSize)]->GetSliderMaximum(high);
    EXPECT_EQ(high.GetValue(), 100) << "the project's range as it was made";
    // The project still answers 100 while the instance answers 2 to 8: in this mode the range
    // lives in the instance, and its reader has to ask there.
    mFilter->GetParamSliderRange(Host(kSize), low, high);
    EXPECT_EQ(low.GetValue(), 2);
    EXPECT_EQ(high.GetValue(), 8);
    EXPECT_EQ(ValueAt<int32_t>(mParams[Host(kSize)]), 7);
}

TEST_F(ParamsUI, ALockedParameterKeepsItsValue)
{
    Start();
    // Both parameters are locked because values arrive by two routes: Amount through the suite's
    // call, Mode from the record the plug-in changed in its array.
    BE::Ref<BE::IComponentParamEditor>(mParams[Host(kAmount)])->SetLocked(true);
    BE::Ref<BE::IComponentParamEditor>(mParams[Host(kMode)])->SetLocked(true);
    Step(KX_Cmd_UPDATE_PARAMS_UI, kStep_Value, kAmount, 42);
    Step(KX_Cmd_UPDATE_PARAMS_UI, kStep_ArrayValue, kMode, 3);
    EXPECT_EQ(mFilter->DoUpdateParamsUI(TickTime(), false), 0);
    EXPECT_EQ(ValueAt<double>(mParams[Host(kAmount)]), 10.0);
    EXPECT_EQ(ValueAt<int32_t>(mParams[Host(kMode)]), 0);
    // A refused change must not leave an empty step in the history either.
    EXPECT_FALSE(mProject->CanUndo());
}

TEST_F(ParamsUI, ARefreshMapsThePluginsResultAndPutsBackWhatItLent)
{
    Start();
    struct Case
    {
        KX_Err mPlugin;
        int32_t mHost;
    };
    // Interrupt and out of memory have host codes of their own, while a generic error and a text
    // that is too long share the general failure. The result 2 comes back as 0, like success.
    for (const Case& test :
         {Case{KX_Err_NONE, 0}, Case{KX_Err_INTERRUPT, kHostInterrupted}, Case{KX_Err_OUT_OF_MEMORY, kHostOutOfMemory},
          Case{KX_Err_GENERIC, kHostFailed}, Case{KX_Err_TEXT_TOO_LONG, kHostFailed}, Case{2, 0}})
    {
        SetCommandResult(KX_Cmd_UPDATE_PARAMS_UI, test.mPlugin);
        // A collector lent by an enclosing operation is there again afterwards.
        ML::MultiCompoundAction outer;
        Effect().SetCompoundAction(&outer);
        *Effect().GetUpdatingParamsUIFlag() = 0;
        EXPECT_EQ(mFilter->DoUpdateParamsUI(TickTime(), false), test.mHost) << test.mPlugin;
        EXPECT_EQ(Effect().GetCompoundAction(), &outer);
        EXPECT_FALSE(Effect().IsUpdatingParamsUI());
        // The collector lives in the loop body, so the reference must let go of it before the
        // iteration ends.
        Effect().SetCompoundAction(nullptr);
    }
}

// Shares the fixture, whose SetUp has already turned the refresh flag on. The test therefore
// resets the plug-in with no flags before Start, while the parameters are still to be declared.
class ParamsUINotTakingPart : public ParamsUI
{};

TEST_F(ParamsUINotTakingPart, NothingIsSentAndTheStateIsAsBefore)
{
    // Supervised parameters would have the plug-in take part.
    Call<void (*)(uint32_t)>("TestReset")(0);
    Call<void (*)(int32_t)>("TestSetSupervised")(0);
    Start();
    Step(KX_Cmd_UPDATE_PARAMS_UI, kStep_Hide, kSize);
    ML::MultiCompoundAction outer;
    // Lent so that the check below can tell an untouched collector from one that was cleared on
    // the early way out.
    Effect().SetCompoundAction(&outer);
    EXPECT_EQ(mFilter->DoUpdateParamsUI(TickTime(), false), 0);
    EXPECT_EQ(CommandCount(KX_Cmd_UPDATE_PARAMS_UI), 0);
    EXPECT_EQ(Effect().GetCompoundAction(), &outer);
    EXPECT_FALSE(Effect().IsUpdatingParamsUI());
    EXPECT_TRUE(mFilter->IsParamVisible(Host(kSize)));
    Effect().SetCompoundAction(nullptr);
    PumpQueue();
    EXPECT_TRUE(mListener->mMessages.empty());
}

TEST_F(ParamsUI, UpdateParamUIRefusesWhatNamesNoParameter)
{
    Start();
    // The input layer, a negative index and 7, the first index past the group end at 6.
    for (const int32_t index : {0, -1, kGroupEnd + 1})
        Step(KX_Cmd_UPDATE_PARAMS_UI, kStep_Rename, index, 0, 0, "Nothing");
    Step(KX_Cmd_UPDATE_PARAMS_UI, kStep_Rename, kGroupEnd, 0, 0, "Last");
    EXPECT_EQ(mFilter->DoUpdateParamsUI(TickTime(), false), 0);
    EXPECT_EQ(Results(), (std::vector<int32_t>{KX_Err_INDEX_OUT_OF_RANGE, KX_Err_INDEX_OUT_OF_RANGE,
                                               KX_Err_INDEX_OUT_OF_RANGE, KX_Err_NONE}));
    EXPECT_EQ(mFilter->GetParamDescription(Host(kGroupEnd)), u"Last");

    // Versions 2 and 3 offer the same function, so the checks below hold for both tables.
    const auto update = Acquire<const KX_ParamUtilsSuite2*>(kKXParamUtilsSuite, 2)->update_param_ui;
    EXPECT_EQ(update, Acquire<const KX_ParamUtilsSuite3*>(kKXParamUtilsSuite, 3)->update_param_ui);
    EXPECT_EQ(update(Effect().AsProgressInfo(), kAmount, nullptr), KX_Err_BAD_ARGUMENT);
    KX_ParamDef definition{};
    EXPECT_EQ(update(nullptr, kAmount, &definition), KX_Err_GENERIC);
    // Zeroed bytes with the size and alignment of a reference that was never constructed. The
    // suite can read a whole reference's worth of memory here and still has to turn it down.
    alignas(ML::FXEffectReference) std::array<unsigned char, sizeof(ML::FXEffectReference)> stale{};
    EXPECT_EQ(update(reinterpret_cast<KX_ProgressInfo>(stale.data()), kAmount, &definition), KX_Err_BAD_ARGUMENT);

    // A block without parameters takes nothing and asks for no refresh.
    ML::FXEffectReference bare;
    EXPECT_EQ(update(bare.AsProgressInfo(), kAmount, &definition), KX_Err_NONE);
    EXPECT_FALSE(bare.TestAndClearUpdateParamsUIPending());
}

TEST_F(ParamsUI, AChangeOutsideACommandIsMadeAtOnceAndReported)
{
    Start();
    std::vector<zumcore::utility::Dictionary> trails;
    // The sink writes into a local vector through a reference, so the previous sink must be back
    // before this function ends.
    const auto previous = zumcore::debug::panko::SetTrailSink(
        [&](const zumcore::utility::Dictionary& inTrail, int32_t) { trails.push_back(inTrail); });
    // Starts from a copy of the stored definition, so the value and its mark are the only
    // differences.
    KX_ParamDef definition = mModule->GetParameterList().GetParameter(Host(kAmount))->GetParamDef();
    definition.u.float_slider.value = 64;
    definition.id = KX_ParamChange_VALUE;
    const auto update = Acquire<const KX_ParamUtilsSuite3*>(kKXParamUtilsSuite, 3)->update_param_ui;
    EXPECT_EQ(update(Effect().AsProgressInfo(), kAmount, &definition), KX_Err_NONE);
    zumcore::debug::panko::SetTrailSink(previous);

    EXPECT_EQ(ValueAt<double>(mParams[Host(kAmount)]), 64.0);
    ASSERT_EQ(trails.size(), 1u);
    EXPECT_EQ(trails[0].FindText(zumcore::debug::kDebugExpression), "multiCompoundAction");
    EXPECT_EQ(trails[0].FindText(zumcore::debug::kDebugModule), kMatchName);
    // Asking clears the request, so it can be seen once only. It shows that the call asked for a
    // refresh as well as changing the value.
    EXPECT_TRUE(Effect().TestAndClearUpdateParamsUIPending());
    ASSERT_TRUE(mProject->CanUndo());
    EXPECT_TRUE(mProject->Undo());
    EXPECT_EQ(ValueAt<double>(mParams[Host(kAmount)]), 10.0);
}

TEST_F(ParamsUI, GroupTypesAreStoredOnlyOnGroupStarts)
{
    Start();
    // After the float slider, then 0 and -2 after the group start, then -1 after it.
    EXPECT_EQ(mSetupResults,
              (std::vector<int32_t>{KX_Err_BAD_ARGUMENT, KX_Err_BAD_ARGUMENT, KX_Err_BAD_ARGUMENT, KX_Err_NONE}));
    // The value after the one accepted call, the one with -1, is 2. The refused call on Amount
    // left that parameter at 0. The lookup takes project indexes.
    EXPECT_EQ(mModule->GetParameterList().GetGroupParamType(static_cast<int32_t>(Host(kGroup))), 2u);
    EXPECT_EQ(mModule->GetParameterList().GetGroupParamType(static_cast<int32_t>(Host(kAmount))), 0u);
}

TEST_F(ParamsUI, AUserEditReachesThePluginAndItsChangesUndo)
{
    Start();
    Step(KX_Cmd_USER_CHANGED_PARAM, kStep_Value, kAmount, 55);
    Step(KX_Cmd_USER_CHANGED_PARAM, kStep_ArrayValue, kSize, 9);
    Step(KX_Cmd_USER_CHANGED_PARAM, kStep_Hide, kShow);
    ML::MultiCompoundAction edits;

    // A parameter the plug-in does not have is not reported, and nothing is collected.
    EXPECT_EQ(mFilter->DoUserChangedParam(TickTime(), static_cast<uint32_t>(mParams.size()), &edits), 0);
    EXPECT_EQ(CommandCount(KX_Cmd_USER_CHANGED_PARAM), 0);
    EXPECT_EQ(edits.GetCount(), 0u);

    SetCommandResult(KX_Cmd_USER_CHANGED_PARAM, KX_Err_GENERIC);
    EXPECT_EQ(mFilter->DoUserChangedParam(TickTime(), static_cast<uint32_t>(Host(kMode)), &edits), 0)
        << "the plug-in's failure is not the user's";
    EXPECT_EQ(Effect().GetCompoundAction(), nullptr);
    ASSERT_EQ(CommandCount(KX_Cmd_USER_CHANGED_PARAM), 1) << "the plug-in supervises the parameter";
    // The caller names the parameter by its project index 1; the plug-in is told its own index, 2.
    EXPECT_EQ(Call<int32_t (*)()>("TestChangedParam")(), kMode);
    EXPECT_FALSE(mFilter->IsParamVisible(Host(kShow)));
    EXPECT_EQ(ValueAt<double>(mParams[Host(kAmount)]), 10.0) << "nothing is run before the caller runs it";

    // Joins what was collected from both routes into one action, which is why a single Undo takes
    // back Amount and Size together.
    const BE::Ref<BE::ICompoundAction> combined = edits.GetCombinedCompoundAction();
    ASSERT_FALSE(combined->IsEmpty());
    BE::ExecuteAction(BE::Ref<BE::IExecutor>(mSequence), BE::Ref<BE::IAction>(combined), u"Test.Edit", u"Edit");
    EXPECT_EQ(ValueAt<double>(mParams[Host(kAmount)]), 55.0);
    EXPECT_EQ(ValueAt<int32_t>(mParams[Host(kSize)]), 9);
    EXPECT_TRUE(mProject->Undo());
    EXPECT_EQ(ValueAt<double>(mParams[Host(kAmount)]), 10.0);
    EXPECT_EQ(ValueAt<int32_t>(mParams[Host(kSize)]), 5);

    // Without a collector to take them, the plug-in's changes go in at once: the one it declared through the
    // suite and the one it left in its array, each a step that undoes.
    EXPECT_EQ(mFilter->DoUserChangedParam(TickTime(), static_cast<uint32_t>(Host(kMode)), nullptr), 0);
    EXPECT_EQ(CommandCount(KX_Cmd_USER_CHANGED_PARAM), 2);
    EXPECT_EQ(ValueAt<double>(mParams[Host(kAmount)]), 55.0);
    EXPECT_EQ(ValueAt<int32_t>(mParams[Host(kSize)]), 9);
    EXPECT_TRUE(mProject->Undo());
    EXPECT_TRUE(mProject->Undo());
    EXPECT_EQ(ValueAt<double>(mParams[Host(kAmount)]), 10.0);
    EXPECT_EQ(ValueAt<int32_t>(mParams[Host(kSize)]), 5);
}

TEST_F(ParamsUI, ThemeFontAndBackgroundColour)
{
    Start();
    const auto* privateApp = Acquire<const KX_FXPrivateAppSuite1*>(kKXFXPrivateAppSuite, 1);
    const auto* app = Acquire<const KX_FXAppSuite6*>(kKXFXAppSuite, 6);
    // Fonts and colours belong to the whole application, so the test puts back the font name and
    // the two colours it replaces.
    const zumcore::utility::WideString savedFont = zumui::ui::GetFontName(0);

    // The name comes in the system code page: "é" is two bytes.
    struct FontCase
    {
        size_t mAsciiLetters;
        bool mAccent;
        KX_Err mResult;
    };
    // The text may take 255 bytes, which leaves one for the terminator in a buffer of 256. With
    // the accent, 253 + 2 = 255 still fits and 254 + 2 = 256 does not, so the limit counts bytes
    // rather than letters.
    for (const FontCase& test : {FontCase{255, false, KX_Err_NONE}, FontCase{253, true, KX_Err_NONE},
                                 FontCase{256, false, KX_Err_TEXT_TOO_LONG}, FontCase{254, true, KX_Err_TEXT_TOO_LONG}})
    {
        zumcore::utility::WideString name(test.mAsciiLetters, u'a');
        if (test.mAccent)
            name += u'\u00e9';
        zumui::ui::SetFontName(0, name);
        // Larger than the 256 bytes the call may fill and covered with a marker, so a write beyond
        // the terminator is noticed instead of damaging other memory.
        std::array<char, 300> buffer;
        buffer.fill('#');
        EXPECT_EQ(privateApp->get_theme_font(buffer.data()), test.mResult) << test.mAsciiLetters;
        const size_t bytes = test.mAsciiLetters + (test.mAccent ? 2 : 0);
        if (test.mResult == KX_Err_NONE)
        {
            EXPECT_EQ(std::strlen(buffer.data()), bytes);
            EXPECT_EQ(buffer[bytes + 1], '#') << "the terminator is the last byte written";
        }
        else
        {
            EXPECT_EQ(buffer[0], '#') << "the buffer keeps its contents";
        }
    }
    // Two names are on offer: the theme's own font, and a fallback given when that font does not
    // support the current language.
    zumui::ui::SetFontName(0, u"Sans");
    zumui::ui::SetFallbackFontForLanguageCode(VSB::GetLanguageString(), u"Other");
    zumui::ui::Theme::Get().SetOrvaneThemeFontSupportedForCurrentLanguage(false);
    std::array<char, 256> font{};
    EXPECT_EQ(privateApp->get_theme_font(font.data()), KX_Err_NONE);
    EXPECT_STREQ(font.data(), "Other");
    zumui::ui::Theme::Get().SetOrvaneThemeFontSupportedForCurrentLanguage(true);
    EXPECT_EQ(privateApp->get_theme_font(font.data()), KX_Err_NONE);
    EXPECT_STREQ(font.data(), "Sans");
    EXPECT_EQ(privateApp->get_theme_font(nullptr), KX_Err_BAD_ARGUMENT);
    zumui::ui::SetFontName(0, savedFont);

    // Channels scale by 65536 and round; full white is clamped rather than wrapping to black.
    auto& provider = zumui::ui::GetDefaultThemeProvider();
    const auto savedColor = provider.GetColor(zumui::ui::ThemeProvider::kRole_ListBoxBackground);
    provider.SetColor(zumui::ui::ThemeProvider::kRole_ListBoxBackground, {0.5f, 0.25f, 1.0f, 0.75f});
    // Starts at 1, a value none of the channels should have afterwards, so a channel left
    // unwritten would fail. The fourth component of the theme colour has no place in this struct.
    KX_AppColor16 color{1, 1, 1};
    EXPECT_EQ(app->get_background_color(&color), KX_Err_NONE);
    EXPECT_EQ(color.red, 32768);
    EXPECT_EQ(color.green, 16384);
    EXPECT_EQ(color.blue, 65535);
    provider.SetColor(zumui::ui::ThemeProvider::kRole_ListBoxBackground, savedColor);

    // The older control set names the colour by its identifier; 0.1 * 65536 = 6553.6 rounds up.
    zumui::skins::SetRunningV7OrBeyond(false);
    const auto savedOld = zumui::ui::Theme::Get().GetColor(5000064);
    // The blue channel covers rounding down: 0.999 * 65536 = 65470.46, which gives 65470.
    zumui::ui::Theme::Get().SetColor(5000064, {0.1f, 0.0f, 0.999f, 1.0f});
    EXPECT_EQ(app->get_background_color(&color), KX_Err_NONE);
    EXPECT_EQ(color.red, 6554);
    EXPECT_EQ(color.green, 0);
    EXPECT_EQ(color.blue, 65470);
    zumui::ui::Theme::Get().SetColor(5000064, savedOld);
    zumui::skins::SetRunningV7OrBeyond(true);
    EXPECT_EQ(app->get_background_color(nullptr), KX_Err_BAD_ARGUMENT);
}

TEST_F(ParamsUI, StubsAndFixedAnswers)
{
    Start();
    const auto* app = Acquire<const KX_FXAppSuite6*>(kKXFXAppSuite, 6);
    KX_AppColor16 color{7, 7, 7};
    EXPECT_EQ(app->get_color(3, &color), KX_Err_NONE);
    EXPECT_EQ(color.red, 7) << "writes nothing";
    EXPECT_EQ(app->set_cursor(5), KX_Err_NONE);
    KX_PersonalInfo info;
    // Filled so that the checks can see how little is written: the first character of each text
    // becomes 0, which makes it empty, and the second is still the filler.
    std::memset(&info, 'x', sizeof info);
    EXPECT_EQ(app->get_personal_info(&info), KX_Err_NOT_IMPLEMENTED);
    EXPECT_EQ(info.name[0], 0);
    EXPECT_EQ(info.organization[0], 0);
    EXPECT_EQ(info.serial_number[0], 0);
    EXPECT_EQ(info.name[1], 'x');
    EXPECT_EQ(app->get_personal_info(nullptr), KX_Err_NOT_IMPLEMENTED);

    // A run of slots from mFirst up to, but not including, mEnd. The application suite needs two
    // runs, 3 and 5 to 10, because slot 4 between them is not a stub.
    struct Stubs
    {
        const char* mName;
        int32_t mVersion;
        size_t mFirst;
        size_t mEnd;
    };
    // Every slot of these tables that the host does not serve, by position.
    for (const Stubs& suite : {Stubs{kKXFXAppSuite, 6, 3, 4}, Stubs{kKXFXAppSuite, 6, 5, 11},
                               Stubs{kKXPathQuerySuite, 1, 0, KX_PathQuerySuite1_SLOTS},
                               Stubs{kKXPathDataSuite, 1, 0, KX_PathDataSuite1_SLOTS},
                               Stubs{kKXParamUtilsSuite, 2, 1, 10}, Stubs{kKXParamUtilsSuite, 3, 1, 9}})
    {
        // Reads the suite's table as a plain array of function pointers, so a position counts
        // pointers from the start of the struct. Moving a member of a suite changes what these
        // positions mean.
        const auto* slots = Acquire<const KX_UnimplementedFunction*>(suite.mName, suite.mVersion);
        ASSERT_NE(slots, nullptr);
        for (size_t slot = suite.mFirst; slot < suite.mEnd; ++slot)
            EXPECT_EQ(slots[slot](), KX_Err_NOT_IMPLEMENTED) << suite.mName << " " << suite.mVersion << " " << slot;
    }
}

TEST_F(ParamsUI, VRAttributesOfTheClipAndTheSequence)
{
    Start();
    BE::VRVideoAttributes clip;
    clip.mProjectionType = 1;
    clip.mHorizontalCapturedView = 360;
    clip.mVerticalCapturedView = 180;
    clip.mHorizontalFieldOfView = 90;
    clip.mVerticalFieldOfView = 60;
    clip.mStereoscopicType = 2;
    clip.mDescription = u"clip";
    BE::Ref<BE::IVRVideo>(mMasterClip)->SetVRVideoAttributes(clip);
    // Copied from the clip and then changed in three fields, so an answer taken from the wrong
    // object would differ in projection, layout and horizontal view.
    BE::VRVideoAttributes sequence = clip;
    sequence.mProjectionType = 3;
    sequence.mStereoscopicType = 4;
    sequence.mHorizontalCapturedView = 180;
    BE::Ref<BE::IVRVideo>(mSequence)->SetVRVideoAttributes(sequence);
    const auto* vr = Acquire<const KX_VRVideoAttributesSuite1*>(kFXVREffectsVideoAttributesSuite, 1);

    using Values = std::array<uint32_t, 4>;
    // Fills the outputs with 7 first, a value that no answer contains, so zeros after a refused
    // call were really written by it.
    auto ask = [](KX_VRAttributesFunction inFunction, KX_ProgressInfo inRef, Values& outValues) {
        outValues.fill(7);
        return inFunction(inRef, &outValues[0], &outValues[1], &outValues[2], &outValues[3]);
    };
    Values values;
    // Projection, stereoscopic layout, horizontal and vertical captured view.
    EXPECT_EQ(ask(vr->get_source_attributes, Effect().AsProgressInfo(), values), KX_Err_NONE);
    EXPECT_EQ(values, (Values{1, 2, 360, 180}));
    EXPECT_EQ(ask(vr->get_output_attributes, Effect().AsProgressInfo(), values), KX_Err_NONE);
    EXPECT_EQ(values, (Values{3, 4, 180, 180}));

    // An effect on the master clip itself has no sequence: its output is the clip's.
    ML::FXEffectReference onClip;
    onClip.SetMasterClip(mMasterClip);
    EXPECT_EQ(ask(vr->get_output_attributes, onClip.AsProgressInfo(), values), KX_Err_NONE);
    EXPECT_EQ(values, (Values{1, 2, 360, 180}));

    alignas(ML::FXEffectReference) std::array<unsigned char, sizeof(ML::FXEffectReference)> stale{};
    const auto staleRef = reinterpret_cast<KX_ProgressInfo>(stale.data());
    EXPECT_EQ(ask(vr->get_source_attributes, nullptr, values), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(values, (Values{0, 0, 0, 0}));
    // A reference that is not live counts as success for the source and as a bad argument for the
    // output; in both cases the four values are set to 0.
    EXPECT_EQ(ask(vr->get_source_attributes, staleRef, values), KX_Err_NONE);
    EXPECT_EQ(values, (Values{0, 0, 0, 0}));
    EXPECT_EQ(ask(vr->get_output_attributes, nullptr, values), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(values, (Values{0, 0, 0, 0}));
    EXPECT_EQ(ask(vr->get_output_attributes, staleRef, values), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(values, (Values{0, 0, 0, 0}));
    // Each output may be left out by passing null.
    EXPECT_EQ(vr->get_source_attributes(Effect().AsProgressInfo(), nullptr, nullptr, nullptr, nullptr), KX_Err_NONE);
}

TEST_F(ParamsUI, ProgressStateCacheOnLoadAndDrawingReference)
{
    Start();
    alignas(ML::FXEffectReference) std::array<unsigned char, sizeof(ML::FXEffectReference)> stale{};
    const auto staleRef = reinterpret_cast<KX_ProgressInfo>(stale.data());

    const auto* progress = Acquire<const KX_BackgroundProgressSuite1*>(kPellmarkBackgroundProgressSuite, 1);
    EXPECT_EQ(progress->report_progress_state(Effect().AsProgressInfo(), 3), KX_Err_NONE);
    // Reporting the same state again is accepted.
    EXPECT_EQ(progress->report_progress_state(Effect().AsProgressInfo(), 3), KX_Err_NONE);
    EXPECT_EQ(mFilter->GetBackgroundProgressStatus(), 3);
    EXPECT_EQ(progress->report_progress_state(nullptr, 1), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(progress->report_progress_state(staleRef, 1), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(mFilter->GetBackgroundProgressStatus(), 3);

    const auto* cache = Acquire<const KX_CacheOnLoadSuite1*>(kKXCacheOnLoadSuite, 1);
    EXPECT_EQ(cache->set_no_cache_on_load(Effect().AsProgressInfo(), 2), KX_Err_NONE);
    EXPECT_TRUE(mModule->IsAvailable());
    // Passes 0, the value that makes the module unavailable two lines on, so an unchanged module
    // shows that the call was refused and not merely without effect.
    EXPECT_EQ(cache->set_no_cache_on_load(staleRef, 0), KX_Err_BAD_ARGUMENT);
    EXPECT_TRUE(mModule->IsAvailable());
    EXPECT_EQ(cache->set_no_cache_on_load(Effect().AsProgressInfo(), 0), KX_Err_NONE);
    EXPECT_FALSE(mModule->IsAvailable());

    const auto* customUI = Acquire<const KX_EffectCustomUISuite1*>(kKXEffectCustomUISuite, 1);
    // Any recognisable address will do: it lets the test see that a refused call leaves the output
    // as it was.
    PK_DrawingRef drawing = reinterpret_cast<PK_DrawingRef>(&stale);
    // Without an output the call succeeds even when the context is null; the context is turned
    // down only when there is somewhere to write.
    EXPECT_EQ(customUI->get_drawing_reference(nullptr, nullptr), KX_Err_NONE);
    EXPECT_EQ(customUI->get_drawing_reference(nullptr, &drawing), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(drawing, reinterpret_cast<PK_DrawingRef>(&stale));

    // The drawing of a context the instance opened.
    const auto expected = reinterpret_cast<PK_DrawingRef>(uintptr_t{0x5000});
    int32_t contextID = 0;
    ML::MultiCompoundAction actions;
    mFilter->EventNewContext(expected, 0, contextID, TickTime(), &actions);
    KX_Handle context = nullptr;
    ASSERT_NE(contextID, 0);
    // The lookup is static and goes by number alone, so it finds the context without the instance
    // that opened it. The handle is used here before the context is closed.
    ASSERT_EQ(ML::FXVideoFilter::GetContextHandle(contextID, context), 0);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(customUI->get_drawing_reference(context, &drawing), KX_Err_NONE);
    EXPECT_EQ(drawing, expected);
    mFilter->EventCloseContext(contextID, TickTime(), &actions);
}

} // namespace
