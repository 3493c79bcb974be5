// The effect instance driving a real plug-in loaded from disk: creation, the commands it sends and in which
// order, its sequence data across save and reload, plug-ins that fail or crash, and the idle event.

#include "Platform/Core/AppStateManager.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/MainThread.h"
#include "Platform/Core/Messaging.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginLoader/PluginModule.h"
#include "Platform/PluginSupport/CrashReport.h"
#include "Platform/PluginSupport/ErrorReport.h"
#include "Platform/Project/BackendLock.h"
#include "Platform/Project/Media.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/Project/VideoTransition.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Effect/FastExitSequenceSetdownMap.h"
#include "Src/FXSupport/Parameters/FXParameterList.h"
#include "Src/Module/FXPluginVideoFilterModule.h"
#include "Support/EffectOnClip.h"
#include "Support/PluginReports.h"
#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace ML;
using zumcore::classref::InterfaceRef;
using zummediatypes::TickTime;

namespace {

// The path of the built plug-in comes from the build as a macro. SetUp opens the library from it.
const std::filesystem::path kInstancePlugin = VANTREL_TEST_PLUGIN_INSTANCE;
// A frame rate is held as the ticks one frame lasts, so 25 frames a second is a second's ticks
// divided by 25.
constexpr zummediatypes::FrameRate kRate25{zummediatypes::kTicksPerSecond / 25};
// Bit 7, value 128, of the out flags that a command hands back.
constexpr uint32_t kOutFlag_WantsSetupDialog = 1u << 7;

TickTime Seconds(int64_t inSeconds)
{
    return TickTime(inSeconds * zummediatypes::kTicksPerSecond);
}

// Gives the expected list the same type as Log(). The parentheses of the call also keep the commas
// between commands from splitting the arguments of EXPECT_EQ.
std::vector<int32_t> Commands(std::initializer_list<int32_t> inCommands)
{
    return std::vector<int32_t>(inCommands);
}

/// A plug-in file of its own for each test, so that its counters start fresh, with a module made of it as the
/// loader makes one, a project to attach instances to, and a pumped main thread.
class Instance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure inside a helper returns from that helper alone, so the macro is needed
        // to stop SetUp here as well.
        ASSERT_NO_FATAL_FAILURE(mScratch.Open("vantrel-instance"));
        // Both callbacks capture the fixture, so the reports are ended in TearDown while the
        // counters still exist.
        mReports.emplace([this](const MF::ErrorReportEntry&) { ++mErrorReports; },
                         [this](const CrashedPluginRecord&) { ++mCrashRecords; });
        mMainThread = zumcore::threads::AsyncEventLoopAdaptor::Create();
        // The thread running the test becomes the main thread, so setters called directly from a
        // test count as main-thread calls, and those made in a std::thread do not.
        zumcore::threads::RegisterMainThread(mMainThread);
        // With the clock frozen, a delay passes when a test advances the time and not because the
        // machine was slow.
        zumcore::utility::HighPrecisionTime::Freeze();

        mLibrary.Open(kInstancePlugin, mScratch.mPlugins, "Instance");
        ASSERT_TRUE(mLibrary.IsOpen());
        mLibrary.WriteEffects({"FX.Test Instance"}, "Instance");
        mFound.Start();
    }

    // Runs after the locals of the test body are gone, so the instances held there are destroyed
    // while the plug-in is still loaded. The steps then go roughly backwards through SetUp: the
    // module is stopped before its library is closed, and the scratch folder holding the library
    // goes last.
    void TearDown() override
    {
        mFound.Stop();
        mLibrary.Close();
        zumcore::utility::HighPrecisionTime::Unfreeze();
        zumcore::threads::RegisterMainThread({});
        mReports.reset();
        mScratch.Close();
    }

    // F is a function type such as int32_t(int32_t), and the result is a pointer to it that the
    // callers use at once. F must match the export's real signature, since the lookup by name
    // cannot check it.
    template <class F>
    F* Export(const char* inName)
    {
        return mLibrary.Call<F*>(inName);
    }
    // Copies the plug-in's own record of the commands it received, one entry at a time. The result
    // is a snapshot and does not change with later commands.
    std::vector<int32_t> Log()
    {
        std::vector<int32_t> log;
        const int32_t count = Export<int32_t()>("TestLogCount")();
        log.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            log.push_back(Export<int32_t(int32_t)>("TestLogEntry")(i));
        return log;
    }
    void ResetLog() { Export<void()>("TestResetLog")(); }
    // Chooses what the plug-in answers to one command. Tests that go on to need the command to
    // succeed put KX_Err_NONE back first.
    void SetResult(int32_t inCommand, KX_Err inResult)
    {
        Export<void(int32_t, KX_Err)>("TestSetResult")(inCommand, inResult);
    }
    // The bool is passed as an int, which is the type the export takes.
    void SetCrash(int32_t inCommand, bool inCrash) { Export<void(int32_t, int)>("TestSetCrash")(inCommand, inCrash); }
    void SetOutFlags(int32_t inCommand, uint32_t inFlags)
    {
        Export<void(int32_t, uint32_t)>("TestSetOutFlags")(inCommand, inFlags);
    }
    // Sequence data the plug-in has made and not yet freed. A count that stays up after a set-down
    // or a destruction would show a leak.
    int32_t LiveHandles() { return Export<int32_t()>("TestLiveHandles")(); }
    int32_t LastUnflattened() { return Export<int32_t()>("TestLastUnflattened")(); }

    /// The module of the plug-in, started on first use.
    InterfaceRef<FXVideoFilterModule> Module()
    {
        // Starting late lets a test set results or global flags before the first instance makes
        // the plug-in run its GLOBAL_SETUP.
        if (!mFound.mModule)
            mFound.Create(mLibrary.GetPath());
        return mFound.Get();
    }

    // The reference is empty when the module could not start, so a test that expects failure
    // checks it before use.
    InterfaceRef<FXVideoFilter> NewInstance()
    {
        return InterfaceRef<FXVideoFilter>(FXVideoFilter::CreateAndInitialize(Module()));
    }

    /// A new instance on the track item, set up on the main thread; the log starts after it.
    InterfaceRef<FXVideoFilter> AttachedInstance()
    {
        InterfaceRef<FXVideoFilter> instance = NewInstance();
        instance->SetTrackItem(mItem);
        // The second owner completes the attachment, so the set-up command is sent from this call.
        // Clearing the log afterwards keeps it out of the lists the tests compare.
        instance->SetSequence(mEdit.GetSequence());
        ResetLog();
        return instance;
    }

    // Moves the frozen clock on far enough for a queued idle event to be due, then runs it.
    // RunPending without the advance would leave the event waiting.
    void RunIdleEvents()
    {
        zumcore::utility::HighPrecisionTime::Advance(std::chrono::milliseconds(250));
        mMainThread->RunPending();
    }

    VantrelTest::ScratchFolder mScratch;
    // Optional, so that the reports begin in SetUp and end in TearDown and do not last as long as
    // the fixture.
    std::optional<VantrelTest::PluginReports> mReports;
    VantrelTest::TestLibrary mLibrary;
    VantrelTest::FoundModule mFound;
    std::shared_ptr<zumcore::threads::AsyncEventLoopAdaptor> mMainThread;
    int mErrorReports = 0;
    int mCrashRecords = 0;

    // The project, clip, sequence and track item are initialised in the order they are declared,
    // and each uses earlier ones, so the order must stay.
    BE::Ref<BE::IProject> mProject = BE::CreateProject(u"Demo");
    BE::Ref<BE::IMasterClip> mBeach = BE::CreateMasterClip(
        mProject, u"Beach", BE::CreateMedia(BE::VideoMediaInfo(u"/media/beach.mp4", 1920, 1080, kRate25, Seconds(10))));
    BE::SequenceBuilder mEdit{mProject, u"Edit", BE::SequenceFormat{}};
    // The track has to exist before the clip is put on index 0. The clip takes the first 3 seconds
    // of a 10-second medium.
    BE::Ref<BE::ITrackItem> mItem = [this] {
        mEdit.AddVideoTracks(1);
        return mEdit.AddClip(0, mBeach, {.mStart = Seconds(0), .mInPoint = Seconds(0), .mDuration = Seconds(3)});
    }();
};

} // namespace

TEST_F(Instance, CreationStartsTheModuleOnceAndSendsNoInstanceCommand)
{
    const InterfaceRef<FXVideoFilter> first = NewInstance();
    const InterfaceRef<FXVideoFilter> second = NewInstance();
    ASSERT_TRUE(first && second);
    // Two instances were made, yet both commands appear once, because the second instance found
    // the module already started.
    EXPECT_EQ(Log(), Commands({KX_Cmd_GLOBAL_SETUP, KX_Cmd_PARAMS_SETUP}));

    // Each instance owns its own copy of the definitions.
    const auto firstList = first->GetEffectReference().GetParameterList();
    ASSERT_TRUE(firstList);
    EXPECT_NE(firstList, second->GetEffectReference().GetParameterList());
    // The copy must also differ from the module's own list, or a change made for one instance
    // would reach later ones.
    EXPECT_NE(firstList.get(), &mFound.mModule->GetParameterList());
    EXPECT_NE(first->GetFilterInstanceID(), 0);
    EXPECT_NE(first->GetFilterInstanceID(), second->GetFilterInstanceID());

    EXPECT_EQ(first->GetMatchName(), zumcore::utility::ImmutableString("FX.Test Instance"));
    EXPECT_EQ(first->GetType(), BE::kVideoFilterType_EffectPlugin);
    EXPECT_TRUE(first->IsEffectPlugin());
    EXPECT_TRUE(first->IsClean());
    // Starting from the general filter interface, the conversions below ask the object which other
    // interfaces it answers. An empty reference means it does not have that one.
    const InterfaceRef<BE::IVideoFilter> filter(first);
    EXPECT_TRUE(InterfaceRef<IFXVideoFilter>(filter));
    EXPECT_TRUE(InterfaceRef<IVideoFilterBackgroundProgress>(filter));
    EXPECT_TRUE(InterfaceRef<BE::IPluginDependencyRegistry>(filter));
    EXPECT_FALSE(InterfaceRef<BE::IVideoTransition>(filter)) << "not a transition";
    // Converting back to the concrete class has to give the same object, not a wrapper around it.
    EXPECT_EQ(InterfaceRef<FXVideoFilter>(filter).Get(), first.Get());

    // A plug-in that registered no pixel format renders through 8-bit BGRA.
    std::vector<zummediatypes::PixelFormat> formats;
    first->GetSupportedPixelFormats(formats);
    EXPECT_EQ(formats, std::vector<zummediatypes::PixelFormat>{zummediatypes::kPixelFormat_BGRA_4444_8u});
}

TEST_F(Instance, AModuleThatCannotStartGivesNoInstance)
{
    // Must come before NewInstance, which is what starts the module.
    SetResult(KX_Cmd_GLOBAL_SETUP, KX_Err_GENERIC);
    EXPECT_FALSE(NewInstance());
    // PARAMS_SETUP is missing because the start ends at the first failing command.
    EXPECT_EQ(Log(), Commands({KX_Cmd_GLOBAL_SETUP}));
}

TEST_F(Instance, AttachingOnTheMainThreadSetsUpOnceAndANewSequenceSetsDownFirst)
{
    const InterfaceRef<FXVideoFilter> instance = NewInstance();
    ResetLog();
    // With neither owner set, an explicit set-up sends no command either.
    instance->SequenceSetup(TickTime(), 0);
    instance->SetTrackItem(mItem);
    EXPECT_TRUE(Log().empty()) << "not attached without a sequence";
    instance->SetSequence(mEdit.GetSequence());
    EXPECT_EQ(Log(), Commands({KX_Cmd_SEQUENCE_SETUP}));

    // Live data needs nothing more; setting the same owners again does nothing.
    instance->SequenceSetup(TickTime(), 0);
    instance->SetSequence(mEdit.GetSequence());
    instance->SetTrackItem(mItem);
    EXPECT_EQ(Log(), Commands({KX_Cmd_SEQUENCE_SETUP}));

    // A second sequence in the same project, so the sequence is the one owner that changes.
    BE::SequenceBuilder other(mProject, u"Other", BE::SequenceFormat{});
    instance->SetSequence(other.GetSequence());
    // The old data is set down before the new is set up. The single live handle checked below
    // confirms that the first one was freed.
    EXPECT_EQ(Log(), Commands({KX_Cmd_SEQUENCE_SETUP, KX_Cmd_SEQUENCE_SETDOWN, KX_Cmd_SEQUENCE_SETUP}));
    EXPECT_EQ(instance->GetSequence(), other.GetSequence());
    EXPECT_EQ(instance->GetTrackItem(), mItem);
    EXPECT_EQ(LiveHandles(), 1);
}

TEST_F(Instance, ASetterOnAnotherThreadStoresTheOwnerButSendsNothing)
{
    const InterfaceRef<FXVideoFilter> instance = NewInstance();
    ResetLog();
    // The join makes the setters finish before the log is read, so an empty log cannot mean that
    // they had not run yet.
    std::thread([&] {
        instance->SetTrackItem(mItem);
        instance->SetSequence(mEdit.GetSequence());
    }).join();
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(instance->GetTrackItem(), mItem);
    // The next operation that needs the data sets it up.
    EXPECT_EQ(instance->GetBackgroundProgressStatus(), 0);
    EXPECT_EQ(Log(), Commands({KX_Cmd_SEQUENCE_SETUP}));
}

TEST_F(Instance, SequenceSetUpTellsThePlugInTheTimeAndTheDuration)
{
    const InterfaceRef<FXVideoFilter> instance = NewInstance();
    // Attaching on another thread leaves the set-up undone, so the explicit call below is the one
    // that sends it, with the time and length given there. Attaching on the main thread would have
    // sent it already.
    std::thread([&] {
        instance->SetTrackItem(mItem);
        instance->SetSequence(mEdit.GetSequence());
    }).join();
    ResetLog();
    constexpr int64_t kFrames = 50;
    instance->SequenceSetup(Seconds(2), kFrames);
    ASSERT_EQ(Log(), Commands({KX_Cmd_SEQUENCE_SETUP}));

    int32_t current = 0, step = 0, total = 0;
    uint32_t scale = 0;
    Export<void(int32_t, int32_t*, int32_t*, int32_t*, uint32_t*)>("TestTimesSeen")(KX_Cmd_SEQUENCE_SETUP, &current,
                                                                                    &step, &total, &scale);
    // If the plug-in had recorded no times, both equalities below would hold as 0 == 0, so zero is
    // ruled out first.
    ASSERT_GT(scale, 0u);
    ASSERT_GT(step, 0);
    // Times are counted in units of 1/scale second, so 2 seconds is twice the scale. With a scale
    // of 25 and a step of 1, for example, the current time would be 50 and the total for 50 frames
    // also 50.
    EXPECT_EQ(current, 2 * static_cast<int32_t>(scale));
    EXPECT_EQ(total, kFrames * step);
}

// The inner blocks end the last reference to each instance, so its destruction is over before the
// log is read.
TEST_F(Instance, DestroyingSetsLiveDataDownOnceAndFreesStoredDataWithoutACommand)
{
    {
        const InterfaceRef<FXVideoFilter> live = AttachedInstance();
        EXPECT_EQ(LiveHandles(), 1);
    }
    EXPECT_EQ(Log(), Commands({KX_Cmd_SEQUENCE_SETDOWN}));
    EXPECT_EQ(LiveHandles(), 0);

    ResetLog();
    {
        const InterfaceRef<FXVideoFilter> stored = NewInstance();
        const uint8_t bytes[] = {1, 2, 3};
        // The bytes are kept but were never handed to the plug-in, so it has no data to set down
        // when the instance goes.
        stored->SetPrivateInstanceData(MF::BinaryData(bytes, sizeof bytes));
    }
    EXPECT_TRUE(Log().empty());
}

TEST_F(Instance, SequenceDataSurvivesSaveAndReload)
{
    // The plug-in puts this number into the data it makes at set-up. It is the marker followed
    // through save and reload.
    Export<void(int32_t)>("TestSetInitialValue")(41);
    const InterfaceRef<FXVideoFilter> original = AttachedInstance();

    MF::BinaryData saved;
    EXPECT_EQ(original->GetPrivateInstanceData(saved), 0);
    // Without the flattened-copy command the data is flattened in place.
    EXPECT_EQ(Log(), Commands({KX_Cmd_SEQUENCE_FLATTEN}));
    // The later comparisons rest on this block, so the test stops here if it does not have the
    // expected size.
    ASSERT_EQ(saved.GetSize(), 8u);

    // Unchanged data is answered from the stored copy.
    MF::BinaryData again;
    original->GetPrivateInstanceData(again);
    EXPECT_EQ(again, saved);
    EXPECT_EQ(Log(), Commands({KX_Cmd_SEQUENCE_FLATTEN}));

    // The flattened instance unflattens before its next use.
    original->SequenceSetup(TickTime(), 0);
    EXPECT_EQ(Log(), Commands({KX_Cmd_SEQUENCE_FLATTEN, KX_Cmd_SEQUENCE_RESETUP}));

    // A project loaded from the saved bytes: attaching keeps them, and the first use unflattens them.
    ResetLog();
    const InterfaceRef<FXVideoFilter> reloaded = NewInstance();
    // The bytes are given before the owners, as in a loaded project. Attaching then finds data
    // present and sends no SEQUENCE_SETUP, which would have replaced the saved state with a fresh
    // one.
    reloaded->SetPrivateInstanceData(saved);
    reloaded->SetTrackItem(mItem);
    reloaded->SetSequence(mEdit.GetSequence());
    EXPECT_TRUE(Log().empty());
    reloaded->SequenceSetup(TickTime(), 0);
    EXPECT_EQ(Log(), Commands({KX_Cmd_SEQUENCE_RESETUP}));
    // The 41 went from set-up into the flattened bytes, through the second instance, and back out
    // of them at RESETUP.
    EXPECT_EQ(LastUnflattened(), 41);
    MF::BinaryData reloadedData;
    reloaded->GetPrivateInstanceData(reloadedData);
    EXPECT_EQ(reloadedData, saved);

    // An empty block leaves the instance without data: the next set-up starts afresh.
    reloaded->SetPrivateInstanceData(MF::BinaryData());
    // Cleared after the empty block is given, so the list below covers the new set-up and not what
    // replacing the old data may have sent.
    ResetLog();
    reloaded->SequenceSetup(TickTime(), 0);
    EXPECT_EQ(Log(), Commands({KX_Cmd_SEQUENCE_SETUP}));
}

TEST_F(Instance, AFlattenedCopyKeepsTheDataLive)
{
    // Set before AttachedInstance, which starts the module and so sends GLOBAL_SETUP.
    Export<void(uint32_t)>("TestSetGlobalOutFlags2")(KX_OutFlag2_SUPPORTS_GET_FLATTENED_SEQUENCE_DATA);
    Export<void(int32_t)>("TestSetInitialValue")(7);
    const InterfaceRef<FXVideoFilter> instance = AttachedInstance();
    MF::BinaryData saved;
    instance->GetPrivateInstanceData(saved);
    EXPECT_EQ(saved.GetSize(), 8u);
    // The data is still live: nothing to unflatten.
    instance->SequenceSetup(TickTime(), 0);
    // No SEQUENCE_RESETUP follows the copy, unlike flattening in place, where the next use has to
    // unflatten.
    EXPECT_EQ(Log(), Commands({KX_Cmd_GET_FLATTENED_SEQUENCE_DATA}));

    // Changed data that is flat already is copied as it stands.
    const InterfaceRef<FXVideoFilter> flattened = AttachedInstance();
    // Flattened without asking for the bytes, so the instance holds flat data that its stored copy
    // does not have yet.
    flattened->SequenceFlatten();
    ResetLog();
    MF::BinaryData flat;
    flattened->GetPrivateInstanceData(flat);
    EXPECT_TRUE(Log().empty());
    // Both instances were set up with the initial value 7, so their bytes agree.
    EXPECT_EQ(flat, saved);

    // A failed copy falls back to flattening in place.
    ResetLog();
    SetResult(KX_Cmd_GET_FLATTENED_SEQUENCE_DATA, KX_Err_GENERIC);
    const InterfaceRef<FXVideoFilter> other = AttachedInstance();
    MF::BinaryData otherSaved;
    other->GetPrivateInstanceData(otherSaved);
    // The failed command stays in the log, followed by the one used in its place. The caller still
    // gets the full data.
    EXPECT_EQ(Log(), Commands({KX_Cmd_GET_FLATTENED_SEQUENCE_DATA, KX_Cmd_SEQUENCE_FLATTEN}));
    EXPECT_EQ(otherSaved, saved);
}

TEST_F(Instance, AnInstanceHeldByAnotherThreadAnswersTheStoredCopyAtOnce)
{
    const InterfaceRef<FXVideoFilter> instance = AttachedInstance();
    std::promise<void> locked;
    std::promise<void> release;
    // The two promises fix the order: the first tells the test that the mutex is held, and the
    // second keeps it held until the checks are done.
    std::thread renderer([&] {
        zumcore::threads::ScopedLock lock(*instance->GetEffectMutex());
        locked.set_value();
        release.get_future().wait();
    });
    locked.get_future().wait();
    // The caller's block starts with 2 bytes, so a size of 0 afterwards shows that it was replaced
    // and not just left alone.
    const uint8_t callers[] = {9, 9};
    MF::BinaryData answer(callers, sizeof callers);
    // This call must return without waiting for the mutex. The other thread lets go of it further
    // down, so a call that waited would hang the test.
    EXPECT_EQ(instance->GetPrivateInstanceData(answer), 0);
    EXPECT_EQ(answer.GetSize(), 0u) << "nothing stored yet";
    EXPECT_TRUE(Log().empty());
    release.set_value();
    // Once the thread has ended the mutex is free, and the next request can reach the plug-in.
    renderer.join();

    // Once free, the changed data is asked for.
    instance->GetPrivateInstanceData(answer);
    EXPECT_EQ(Log(), Commands({KX_Cmd_SEQUENCE_FLATTEN}));
    EXPECT_EQ(answer.GetSize(), 8u);
}

TEST_F(Instance, FailedAndCrashingCommandsLeaveTheDataAsItWas)
{
    // A failed set-up is tried again by the next one.
    SetResult(KX_Cmd_SEQUENCE_SETUP, KX_Err_GENERIC);
    // The set-up sent while attaching fails, but its entry is cleared with the log. The one entry
    // expected below therefore belongs to the second attempt.
    const InterfaceRef<FXVideoFilter> instance = AttachedInstance();
    instance->SequenceSetup(TickTime(), 0);
    EXPECT_EQ(Log(), Commands({KX_Cmd_SEQUENCE_SETUP}));
    SetResult(KX_Cmd_SEQUENCE_SETUP, KX_Err_NONE);
    instance->SequenceSetup(TickTime(), 0);
    // The third attempt succeeds and leaves exactly one handle, so the failed ones left none
    // behind.
    EXPECT_EQ(LiveHandles(), 1);

    // A flatten that fails leaves the data live and changed: the project gets the stored copy, not live bytes.
    SetResult(KX_Cmd_SEQUENCE_FLATTEN, KX_Err_GENERIC);
    // Filled beforehand, so that an empty answer can be told from an untouched one.
    const uint8_t callers[] = {5, 5, 5};
    MF::BinaryData answer(callers, sizeof callers);
    instance->GetPrivateInstanceData(answer);
    EXPECT_EQ(answer.GetSize(), 0u) << "the stored copy, which is still empty";
    SetResult(KX_Cmd_SEQUENCE_FLATTEN, KX_Err_NONE);
    ResetLog();
    instance->GetPrivateInstanceData(answer);
    // Had the failed flatten marked the data as saved, this request would have been answered from
    // the stored copy and the plug-in's changes would be missing from the project.
    EXPECT_EQ(Log(), Commands({KX_Cmd_SEQUENCE_FLATTEN})) << "still changed, so asked again";
    EXPECT_EQ(answer.GetSize(), 8u);

    // A crash in a command is reported; the instance goes on working.
    SetCrash(KX_Cmd_SEQUENCE_RESETUP, true);
    // The last request flattened the data, so this set-up has to send SEQUENCE_RESETUP, the
    // command made to crash.
    instance->SequenceSetup(TickTime(), 0);
    EXPECT_EQ(mCrashRecords, 1);
    SetCrash(KX_Cmd_SEQUENCE_RESETUP, false);
    // The bytes from before the crash are still held, so the same command can be sent again. The
    // data read back afterwards equals what was saved earlier.
    instance->SequenceSetup(TickTime(), 0);
    MF::BinaryData afterCrash;
    EXPECT_EQ(instance->GetPrivateInstanceData(afterCrash), 0);
    EXPECT_EQ(afterCrash, answer);
}

TEST_F(Instance, NewPrivateDataSetsLiveDataDownFirst)
{
    const InterfaceRef<FXVideoFilter> instance = AttachedInstance();
    EXPECT_EQ(LiveHandles(), 1);
    const uint8_t bytes[] = {1, 2, 3, 4};
    // Live data belongs to the plug-in and has to be freed by it. Overwriting it with the new
    // bytes first would leave the handle with no owner.
    instance->SetPrivateInstanceData(MF::BinaryData(bytes, sizeof bytes));
    EXPECT_EQ(Log(), Commands({KX_Cmd_SEQUENCE_SETDOWN}));
    EXPECT_EQ(LiveHandles(), 0) << "the live data was not lost";
}

TEST_F(Instance, ManyIdleRequestsBeforeTheEventRunsGiveOneEvent)
{
    const InterfaceRef<FXVideoFilter> instance = AttachedInstance();
    for (int i = 0; i < 10; ++i)
        instance->QueueIdleEvent();
    // Runs what is due without moving the clock, so the queued event has to stay where it is.
    mMainThread->RunPending();
    EXPECT_TRUE(Log().empty()) << "the event waits for its delay";
    RunIdleEvents();
    EXPECT_EQ(Log(), Commands({KX_Cmd_IDLE_EVENT}));
    // A second round shows that the ten requests did not leave further events behind and that the
    // event does not queue itself again.
    RunIdleEvents();
    EXPECT_EQ(Log(), Commands({KX_Cmd_IDLE_EVENT}));

    // A request for an instance that is gone by then does nothing.
    {
        const InterfaceRef<FXVideoFilter> gone = AttachedInstance();
        // The event is still queued when the block ends and destroys the instance, so it must not
        // keep the instance alive or use it afterwards.
        gone->QueueIdleEvent();
    }
    // Removes the commands of the instance's own destruction, so that anything logged below would
    // come from the event.
    ResetLog();
    RunIdleEvents();
    EXPECT_TRUE(Log().empty());
}

TEST_F(Instance, AnIdleEventWaitsWhileTheProjectIsLocked)
{
    const InterfaceRef<FXVideoFilter> instance = AttachedInstance();
    std::promise<void> locked;
    std::promise<void> release;
    // Lock and Unlock are both called on this thread, with the promises holding the lock across
    // the first round of idle events.
    std::thread writer([&] {
        BE::GetBackendWriteLock().Lock();
        locked.set_value();
        release.get_future().wait();
        BE::GetBackendWriteLock().Unlock();
    });
    locked.get_future().wait();
    instance->QueueIdleEvent();
    // The event is due but must give way and not wait for the lock, which is released later by
    // this same thread.
    RunIdleEvents();
    EXPECT_TRUE(Log().empty());
    release.set_value();
    writer.join();
    // There is no new request here, so the command below shows that the event was put off and not
    // dropped.
    RunIdleEvents();
    EXPECT_EQ(Log(), Commands({KX_Cmd_IDLE_EVENT}));

    // An instance on nothing drops its event.
    const InterfaceRef<FXVideoFilter> unattached = NewInstance();
    ResetLog();
    unattached->QueueIdleEvent();
    RunIdleEvents();
    EXPECT_TRUE(Log().empty());
}

TEST_F(Instance, APlugInAskingForARefreshPostsOneMessageToTheStationItHas)
{
    struct Counter final : zumcore::messaging::Listener
    {
        void Listen(const zumcore::messaging::Message& inMessage) override
        {
            // The cast gives null for other kinds of message, so those are not counted.
            if (zumcore::messaging::MessageCast<FXFilterRefreshUIMessage>(inMessage))
                ++mRefreshes;
        }
        int mRefreshes = 0;
    };
    // Posted messages now wait in the pumped loop, so they reach the listener when RunPending is
    // called.
    zumcore::messaging::SetUIThreadExecutor(mMainThread);
    // Both flags are set before attaching: the set-up then asks for a refresh before the station's
    // name is requested, and the flatten asks for one after.
    SetOutFlags(KX_Cmd_SEQUENCE_SETUP, KX_OutFlag_REFRESH_UI);
    SetOutFlags(KX_Cmd_SEQUENCE_FLATTEN, KX_OutFlag_REFRESH_UI);

    // Without a station there is nowhere to post.
    InterfaceRef<FXVideoFilter> instance = AttachedInstance();
    const std::string station = instance->GetStationName().ToString();
    EXPECT_FALSE(station.empty());
    // Asking again has to give the same name, or a listener added under the first one would miss
    // later messages.
    EXPECT_EQ(instance->GetStationName().ToString(), station);
    auto counter = std::make_shared<Counter>();
    ASSERT_TRUE(zumcore::messaging::AddListener(station, counter));
    mMainThread->RunPending();
    // The request from the set-up is not kept and delivered late to a listener that joins
    // afterwards.
    EXPECT_EQ(counter->mRefreshes, 0);

    instance->SequenceFlatten();
    mMainThread->RunPending();
    EXPECT_EQ(counter->mRefreshes, 1);

    // The station goes with the instance.
    instance.Reset();
    // False means there was no station left to dispose of, so the instance had already removed it.
    EXPECT_FALSE(zumcore::messaging::DisposeStation(station));
    // The executor is shared by the process, so it is cleared before the fixture lets go of its
    // loop.
    zumcore::messaging::SetUIThreadExecutor({});
}

TEST_F(Instance, ASetUpAskingForTheDialogMakesTheInstanceDirtyUntilCleared)
{
    SetOutFlags(KX_Cmd_SEQUENCE_SETUP, kOutFlag_WantsSetupDialog);
    // The set-up sent while attaching hands back the flag, which makes the instance dirty before
    // the test has called anything on it.
    const InterfaceRef<FXVideoFilter> instance = AttachedInstance();
    EXPECT_FALSE(instance->IsClean());
    instance->MarkDirty();
    EXPECT_FALSE(instance->IsClean());
    // One call is enough although the instance was marked twice: dirty is a state, not a count.
    instance->ClearDirty();
    EXPECT_TRUE(instance->IsClean());
}

TEST_F(Instance, ParameterQueriesWithoutAListGiveTheAnswersOfAnEffectWithoutParameters)
{
    const InterfaceRef<FXVideoFilter> instance = NewInstance();
    // The plug-in declares no parameters: past the count the list gives its own neutral answers.
    EXPECT_EQ(instance->GetNumParams(), 0u);
    EXPECT_EQ(instance->GetParamControlType(0), 17);
    EXPECT_EQ(instance->GetParamUnits(0), 17);
    EXPECT_EQ(instance->GetParamID(0), 0);
    EXPECT_FALSE(instance->GetArbitraryData(0));
    EXPECT_EQ(instance->GetParamValueKind(0), -1);
    // The largest index equals -1 when read as signed, so it must be caught as out of range before
    // it can be taken for an index of that value.
    EXPECT_EQ(instance->GetParamValueKind(0xFFFFFFFFu), -1) << "never the input layer";

    // From here there is no list at all, which is a different case from an empty one: the control
    // type goes from 17 to 1 and the units from 17 to 0.
    instance->GetEffectReference().SetParameterList({});
    EXPECT_EQ(instance->GetNumParams(), 0u);
    EXPECT_EQ(instance->GetParamValueKind(0), -1);
    EXPECT_EQ(instance->GetParamControlType(0), 1);
    EXPECT_EQ(instance->GetParamUnits(0), 0);
    EXPECT_TRUE(instance->ParamUsesExponent(0));
    EXPECT_EQ(instance->GetParamExponent(0), 1.0f);
    EXPECT_EQ(instance->GetParamPrecision(0), 1);
    EXPECT_EQ(instance->GetParamDisplayStyle(0), 1);
    EXPECT_FALSE(instance->GetParamDisplayOption(0));
    EXPECT_FALSE(instance->CanParamVaryOverTime(0));
    EXPECT_TRUE(instance->IsParamEnabled(0));
    EXPECT_TRUE(instance->IsParamVisible(0));
    EXPECT_TRUE(instance->IsParamCollapsed(0)) << "the plug-in does not use the start-collapsed flag";
    EXPECT_TRUE(instance->GetParamDescription(0).empty());
    EXPECT_FALSE(instance->GetArbitraryData(0));
    int32_t width = 3;
    int32_t height = 4;
    // Without a list the outputs are left as they were, so the 3 and 4 set above come back
    // unchanged. Callers have to initialise them.
    instance->GetParamUISize(0, width, height);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 4);
}

// Two instances are registered, but a single SEQUENCE_SETDOWN is expected, because the flattened
// one has no live data left in the plug-in. Expectations that fail in the child process would not
// count here, so the three results are joined into the exit code, 0 when they all hold. Leaving
// through std::_Exit skips destructors and exit handlers, so the normal clean-up cannot disturb
// the outcome.
TEST_F(Instance, AtFastExitTheRegistrySetsDownEveryLiveInstance)
{
    // In this style the child starts the test program anew and runs this test from its beginning,
    // SetUp included, so it does not inherit values that the parent process has already read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a process of its own, since whether fast exit is on is read once per process.
    EXPECT_EXIT(
        {
            zumcore::appstatemanager::SetFastExitEnabled(true);
            const InterfaceRef<FXVideoFilter> live = AttachedInstance();
            const InterfaceRef<FXVideoFilter> flattened = AttachedInstance();
            flattened->SequenceFlatten();
            const bool registered =
                FastExitSequenceSetdownMap::IsRegistered(*live) && FastExitSequenceSetdownMap::IsRegistered(*flattened);
            ResetLog();
            FastExitSequenceSetdownMap::DestroyProcessMap();
            const bool setDown = Log() == Commands({KX_Cmd_SEQUENCE_SETDOWN}) && LiveHandles() == 0;
            // Once ended, the registry is not made again.
            live->SequenceSetup(TickTime(), 0);
            const bool notAgain = !FastExitSequenceSetdownMap::IsRegistered(*live);
            std::_Exit(registered && setDown && notAgain ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
