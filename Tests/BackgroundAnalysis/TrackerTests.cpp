// Trackers, jobs and the tracker manager, through a tracker of a made-up analysis effect on a real clip in a real
// sequence. Its jobs do nothing on their own: the tests make them report, on the shared analysis executor, as a
// provider's answer would.

#include "API/Inc/Filter/BackgroundAnalysis.h"
#include "Importer/TestClips.h"
#include "Platform/AppSupport/ProgressPanel.h"
#include "Platform/Core/MainThread.h"
#include "Platform/Core/Messaging.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/BackendLock.h"
#include "Platform/Project/ProjectEditing.h"
#include "Platform/Project/ProjectUtils.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/VideoRenderer/VideoRenderer.h"
#include "Src/BackgroundAnalysis/AnalysisJob.h"
#include "Src/BackgroundAnalysis/BackgroundAnalysis.h"
#include "Src/BackgroundAnalysis/TrackItemTracker.h"
#include "Src/BackgroundAnalysis/TrackerManager.h"
#include "Src/Effect/FXVideoFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace ML::BackgroundAnalysis;
using zumcore::classref::InterfaceRef;
using zumcore::utility::Guid;
using zummediatypes::TickTime;

// Runs a TestTracker on a ten-frame clip and checks how trackers, jobs and the tracker manager
// work together. Track registers the tracker, which makes and starts a TestJob; the job merely
// logs until a test lets it report. Reports run on the shared analysis executor and reach the
// tracker under the job's ID, and the returned futures tell when they have run. Change messages
// wait on the main thread's loop until Pump delivers them. The tests then read the log, the
// effect's progress state, the progress row and the saved hash.
const char kTestMatchName[] = "FX.Test Background Analysis";
constexpr zummediatypes::FrameRate kRate{zummediatypes::kTicksPerSecond / 25};

// At 25 frames a second, Frames(25) is 1 s and Frames(10) is 0.4 s.
constexpr TickTime Frames(int64_t inCount)
{
    return TickTime(inCount, kRate);
}

/// What the jobs did, in order, shared by all jobs of a test.
struct JobLog
{
    std::mutex mMutex;
    std::vector<std::string> mEvents;

    void Add(std::string inEvent)
    {
        std::lock_guard lock(mMutex);
        mEvents.push_back(std::move(inEvent));
    }
    // Returns a copy taken under the lock, so a test can compare it while jobs go on logging.
    std::vector<std::string> Events()
    {
        std::lock_guard lock(mMutex);
        return mEvents;
    }
};

class TestTracker;

// Start and Cancel leave only a log entry, so a job stays in flight until a test reports its
// completion or the tracker gives it up.
class TestJob : public AnalysisJob
{
public:
    TestJob(InterfaceRef<BE::ISequence> inSequence, InterfaceRef<BE::ITrackItem> inTrackItem,
            std::shared_ptr<zumcore::threads::AsyncThreadedExecutor> inExecutor, std::weak_ptr<TestTracker> inTracker,
            std::string inName, std::shared_ptr<JobLog> inLog)
        : AnalysisJob(std::move(inSequence), std::move(inTrackItem), std::move(inExecutor)),
          mTracker(std::move(inTracker)), mName(std::move(inName)), mLog(std::move(inLog))
    {}

    void Start() override { mLog->Add("start " + mName); }
    void Cancel() override { mLog->Add("cancel " + mName); }

    /// Reports progress from the analysis executor, as a provider's answer would; the future tells when it ran.
    std::future<void> PostProgress(float inAmount);
    /// Reports completion from the analysis executor; the future holds what the tracker answered.
    std::future<bool> PostComplete();

    const std::string& GetName() const { return mName; }

private:
    // Weak, because the tracker keeps its current job alive. A strong pointer back would close a
    // cycle, and the tracker would never expire.
    const std::weak_ptr<TestTracker> mTracker;
    const std::string mName;
    const std::shared_ptr<JobLog> mLog;
};

class TestTracker : public TrackItemTracker
{
public:
    TestTracker(InterfaceRef<BE::ITrackItem> inTrackItem, const InterfaceRef<zumcore::classref::UnknownBase>& inEffect,
                InterfaceRef<BE::IComponent> inComponent, std::shared_ptr<JobLog> inLog, bool inWithoutProject = false)
        : TrackItemTracker(std::move(inTrackItem), inEffect, std::move(inComponent),
                           zumcore::utility::ImmutableString(kTestMatchName), u"Test Analysis"),
          mLog(std::move(inLog)), mWithoutProject(inWithoutProject)
    {}

    // Decides whether the manager accepts an item of a private sequence copy; the last test uses
    // both answers.
    bool ShouldTrackWithoutProxyProject() override { return mWithoutProject; }

    // Hands the new job's ID back through ioJobID. The tracker compares later reports with that
    // ID, so an ID of another job would get this job's reports ignored.
    std::shared_ptr<AnalysisJob> CreateAnalysisJob(Guid& ioJobID, const ReadLockHolder&) override
    {
        std::lock_guard lock(mJobsMutex);
        // The name comes from the count before the job is added: 0 gives "A", 1 gives "B".
        // shared_from_this needs a tracker that is already owned by a shared pointer, so this
        // cannot run during construction.
        auto job = std::make_shared<TestJob>(mTrackItem->GetSequence(), mTrackItem, mAnalysisExecutor,
                                             std::static_pointer_cast<TestTracker>(shared_from_this()),
                                             std::string(1, char('A' + mJobs.size())), mLog);
        ioJobID = job->GetJobID();
        mJobs.push_back(job);
        // Runs before the job is returned and so before it is started. mJobsMutex is held here and
        // is not recursive, so a probe must not call the methods that lock it.
        if (mEffectStateProbe)
            mStatesAtJobCreation.push_back(mEffectStateProbe());
        return job;
    }

    bool UpdateStateFromComponentParams(const BE::ComponentParamList& inParams, bool& ioForce) override
    {
        // The flag can be raised here but never cleared, so a force that the caller already asked
        // for survives. An empty list answers false, which means there is nothing to look at.
        ioForce = ioForce || mForceOnParams;
        return !inParams.empty();
    }

    // The hash lives in memory only. A new tracker begins with a default Guid, which does not
    // match the computed hash, so its first look makes a job.
    Guid LoadStateHash() override
    {
        std::lock_guard lock(mJobsMutex);
        return mSavedHash;
    }
    void SaveStateHash(const BE::UpgradeValidator&, const Guid& inHash) override
    {
        std::lock_guard lock(mJobsMutex);
        mSavedHash = inHash;
        // Counted because storing an equal hash a second time would not show in mSavedHash.
        ++mSaves;
    }

    /// The hash of the item as it stands, as the tracker computes it.
    Guid CurrentHash()
    {
        // The lock has to cover the whole computation, since the hash is read from the live item;
        // MakeStateHash takes the holder as an argument.
        BE::ScopedReadLock readLock;
        Guid hash;
        MakeStateHash(hash, readLock);
        return hash;
    }

    std::shared_ptr<TestJob> Job(size_t inIndex)
    {
        std::lock_guard lock(mJobsMutex);
        // Null for an index that was never used, and also for a job that has been released since.
        return inIndex < mJobs.size() ? mJobs[inIndex].lock() : nullptr;
    }
    size_t JobCount()
    {
        std::lock_guard lock(mJobsMutex);
        // Counts the jobs ever made: expired entries stay in the list, which also keeps the
        // indexes and letters stable.
        return mJobs.size();
    }
    int32_t Saves()
    {
        std::lock_guard lock(mJobsMutex);
        return mSaves;
    }
    void SetSavedHash(const Guid& inHash)
    {
        std::lock_guard lock(mJobsMutex);
        mSavedHash = inHash;
    }

    bool mForceOnParams = false;
    /// Read when a job is made: what the effect shows just before the job starts.
    std::function<uint8_t()> mEffectStateProbe;
    std::vector<uint8_t> mStatesAtJobCreation;

private:
    const std::shared_ptr<JobLog> mLog;
    const bool mWithoutProject;
    // Guards mJobs, mSavedHash and mSaves, which reports on the analysis executor and the test's
    // own thread both reach.
    std::mutex mJobsMutex;
    std::vector<std::weak_ptr<TestJob>> mJobs;
    Guid mSavedHash;
    int32_t mSaves = 0;
};

std::future<void> TestJob::PostProgress(float inAmount)
{
    // A std::promise cannot be copied, so the lambda shares it and stays copyable itself.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> result = done->get_future();
    // The lambda takes copies of the weak tracker and the ID, not the job itself, so a report can
    // still run after the job is destroyed.
    mExecutor->CallAsync(
        [tracker = mTracker, id = mJobID, inAmount, done] {
            if (auto alive = tracker.lock())
                alive->ReportAnalysisProgress(id, inAmount);
            // Fulfilled even when the tracker is gone. Otherwise the waiting test would get a
            // broken promise instead of an answer.
            done->set_value();
        },
        0);
    return result;
}

std::future<bool> TestJob::PostComplete()
{
    auto done = std::make_shared<std::promise<bool>>();
    std::future<bool> result = done->get_future();
    mExecutor->CallAsync(
        [tracker = mTracker, id = mJobID, done] {
            auto alive = tracker.lock();
            // False has two causes: the tracker no longer exists, or it turned the report down
            // because the ID is not that of its current job.
            done->set_value(alive && alive->ReportAnalysisComplete(id));
        },
        0);
    return result;
}

class TrackerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This loop runs nothing until a test pumps it. Registered as both main thread and UI
        // thread, it lets a test decide when change messages arrive.
        mMainThread = zumcore::threads::AsyncEventLoopAdaptor::Create();
        zumcore::threads::RegisterMainThread(mMainThread);
        zumcore::messaging::SetUIThreadExecutor(mMainThread);
        ML::BackgroundAnalysis::Initialize();

        const auto clipPath = mMedia.Path() / "clip.mkv";
        testclips::WriteClip(clipPath, testclips::ClipSpec{});
        mProject = BE::CreateProject(u"Project");
        auto master = BE::CreateMasterClip(mProject, u"Beach", testclips::OpenMedia(clipPath));
        BE::SequenceBuilder builder(mProject, u"Edit", BE::SequenceFormat{});
        builder.AddVideoTracks(1);
        mSequence = builder.GetSequence();
        // From frame 25 for 10 frames, which is 1 s to 1.4 s on the sequence. The row's name is
        // checked against this span.
        mTrackItem = builder.AddClip(0, master, {.mStart = Frames(25), .mInPoint = {}, .mDuration = Frames(10)});
        // The component, the tracker and the row lookup in Rows share kTestMatchName; with a
        // different name in one place they would not find each other.
        mComponent =
            BE::AddComponent(mTrackItem, kTestMatchName, u"Test Analysis", {BE::ParamSpec::Of(u"Amount", 1.0)});
        mEffect = ML::FXVideoFilter::Create();
        mLog = std::make_shared<JobLog>();
    }

    void TearDown() override
    {
        // Trackers are shut down first, then the queued messages and late reports run while the
        // loop is still registered, and the executors are taken away last. Tests that have already
        // shut down can pass here too, as a second shut-down does nothing.
        ML::BackgroundAnalysis::Shutdown();
        Pump();
        DrainAnalysis();
        zumcore::messaging::SetUIThreadExecutor({});
        zumcore::threads::RegisterMainThread({});
    }

    /// Delivers every message the stations have queued.
    void Pump()
    {
        // Delivering one message can queue another, so this goes on until a pass finds nothing to
        // run.
        while (mMainThread->RunPending() > 0)
        {}
    }

    /// Waits until everything queued on the shared analysis executor has run.
    static void DrainAnalysis()
    {
        std::promise<void> done;
        // The marker queues behind earlier work on an executor that runs one task at a time.
        // Calling this from that executor would hang, because the wait would block the marker
        // itself.
        GetSharedAnalysisExecutor()->CallAsync([&] { done.set_value(); }, 0);
        done.get_future().wait();
    }

    std::shared_ptr<TestTracker> Track(bool inWithoutProject = false)
    {
        auto tracker = std::make_shared<TestTracker>(mTrackItem, InterfaceRef<zumcore::classref::UnknownBase>(mEffect),
                                                     mComponent, mLog, inWithoutProject);
        // Has to be set before AddTracker, which starts tracking at once: the first job has been
        // made by the time it returns.
        tracker->mEffectStateProbe = [this] { return EffectState(); };
        EXPECT_TRUE(GetTrackerManager()->AddTracker(mTrackItem, mComponent, tracker));
        return tracker;
    }

    uint8_t EffectState() { return mEffect->GetEffectReference().GetBackgroundProgressState(); }

    static std::vector<std::shared_ptr<zumappsupport::utility::ProgressItem>> Rows()
    {
        auto category =
            zumappsupport::utility::ProgressCategoryContainer::GetInstance().FindProgressCategory(kTestMatchName);
        // The category may not exist; that counts as no rows.
        return category ? category->GetProgressItems()
                        : std::vector<std::shared_ptr<zumappsupport::utility::ProgressItem>>{};
    }

    static zumappsupport::utility::ProgressItem::State OnlyRow()
    {
        auto rows = Rows();
        // ASSERT_EQ needs a function returning void, so this only records the failure, and the
        // default state lets the test run on without reading an empty list.
        EXPECT_EQ(rows.size(), 1u);
        return rows.empty() ? zumappsupport::utility::ProgressItem::State{} : rows.front()->GetState();
    }

    void Execute(const InterfaceRef<BE::IAction>& inAction)
    {
        BE::ExecuteActionWithoutUndo(InterfaceRef<BE::IExecutor>(mSequence), inAction, true);
        // The tracker learns of an edit through a queued message, so without the pump the checks
        // that follow would see the state from before the edit.
        Pump();
    }

    std::shared_ptr<zumcore::threads::AsyncEventLoopAdaptor> mMainThread;
    testclips::TempFolder mMedia;
    BE::Ref<BE::IProject> mProject;
    BE::Ref<BE::ISequence> mSequence;
    BE::Ref<BE::ITrackItem> mTrackItem;
    BE::Ref<BE::IComponent> mComponent;
    InterfaceRef<ML::FXVideoFilter> mEffect;
    std::shared_ptr<JobLog> mLog;
};

TEST_F(TrackerTest, AnalysisRunsOnceAndItsHashMakesTheNextLookFindNothingToDo)
{
    auto tracker = Track();
    ASSERT_EQ(tracker->JobCount(), 1u);
    EXPECT_EQ(mLog->Events(), std::vector<std::string>{"start A"});
    // Pending while tracking starts, analysing once the job is made.
    EXPECT_EQ(tracker->mStatesAtJobCreation, std::vector<uint8_t>{kProgressStatePending});
    EXPECT_EQ(EffectState(), kProgressStateAnalyzing);
    EXPECT_EQ(tracker->GetCompletionAmount(), 0.0f);
    // The row names the sequence, the clip and its span on the sequence, from 1 s for 10 frames at 25 fps.
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front()->GetName(), u"Edit: Beach (00:00:01:00 to 00:00:01:10)");

    auto job = tracker->Job(0);
    // get() blocks until the report has run on the analysis executor, so the amount can be read
    // straight away and no pump is needed.
    job->PostProgress(0.25f).get();
    EXPECT_FLOAT_EQ(tracker->GetCompletionAmount(), 0.25f);
    EXPECT_FLOAT_EQ(OnlyRow().mAmount, 0.25f);

    EXPECT_TRUE(job->PostComplete().get());
    EXPECT_EQ(EffectState(), kProgressStateAnalyzed);
    // Completion is what saves the hash. It equals one computed now because the clip has not
    // changed since the job was made.
    EXPECT_EQ(tracker->LoadStateHash(), tracker->CurrentHash());
    EXPECT_FLOAT_EQ(OnlyRow().mAmount, 1.0f);
    // Completion ended the job: a late report under its ID revives nothing.
    job->PostProgress(0.5f).get();
    EXPECT_FLOAT_EQ(tracker->GetCompletionAmount(), 1.0f);
    EXPECT_EQ(EffectState(), kProgressStateAnalyzed);
    EXPECT_FALSE(job->PostComplete().get());
    // The refused second completion must not save again.
    EXPECT_EQ(tracker->Saves(), 1);

    // Monitoring again: the stored hash is the current one.
    auto second = std::make_shared<TestTracker>(mTrackItem, InterfaceRef<zumcore::classref::UnknownBase>(mEffect),
                                                mComponent, mLog);
    // The pair of item and component keeps its first tracker. The second one is refused and never
    // gets as far as making a job.
    EXPECT_FALSE(GetTrackerManager()->AddTracker(mTrackItem, mComponent, second));
    EXPECT_EQ(GetTrackerManager()->GetTracker(mTrackItem, mComponent), tracker);
    EXPECT_EQ(tracker->JobCount(), 1u);
    EXPECT_EQ(second->JobCount(), 0u);
}

TEST_F(TrackerTest, AReplacedJobIsCancelledAfterItsSuccessorStartsAndItsReportsCountForNothing)
{
    auto tracker = Track();
    auto first = tracker->Job(0);
    tracker->RestartAnalysis(true);
    ASSERT_EQ(tracker->JobCount(), 2u);
    EXPECT_EQ(mLog->Events(), (std::vector<std::string>{"start A", "start B", "cancel A"}));
    auto second = tracker->Job(1);

    second->PostProgress(0.5f).get();
    // The old job reports last and with the larger amount, 0.9 against 0.5, and still changes
    // nothing: the ID decides, not the order or the size.
    first->PostProgress(0.9f).get();
    EXPECT_FLOAT_EQ(tracker->GetCompletionAmount(), 0.5f);
    EXPECT_FALSE(first->PostComplete().get());
    // Had the replaced job's completion been accepted, a hash would be saved while the new job is
    // still running.
    EXPECT_EQ(tracker->Saves(), 0);
    EXPECT_EQ(EffectState(), kProgressStateAnalyzing);
    EXPECT_TRUE(second->PostComplete().get());
    EXPECT_EQ(tracker->Saves(), 1);
}

TEST_F(TrackerTest, TheStateHashFollowsTheClipsTimingAndIsWorkedOutFromFixedBytes)
{
    auto tracker = Track();
    const Guid hash = tracker->CurrentHash();

    // The bytes: the two tags, then time zero and the duration mapped through the clip's transform, the plain
    // duration (seconds, as doubles), and the transform's identity.
    auto clip = BE::TrackItemUtils::GetClip(mTrackItem);
    auto transform = clip->GetTimeTransform();
    // Murmur3 depends on the order of its input, so the pieces go in exactly as the tracker feeds
    // them. If a tag, the order or a unit changed, hashes saved earlier would no longer match and
    // their clips would be analysed again.
    zumcore::utility::Murmur3MixerState expected;
    const std::string makeTag = "VTR.TrackItemTracker.MakeStateHash";
    UpdateHashState(expected, makeTag.data(), makeTag.size());
    const std::string generateTag = "VTR.TrackItemTracker.GenerateStateHash";
    // The first tag goes in without its terminating zero, this one with it, hence the + 1. That
    // single byte is enough to give another hash.
    UpdateHashState(expected, generateTag.c_str(), generateTag.size() + 1);
    // One second is 254016000000 ticks. The first two values pass through the transform, the third
    // is the plain 10 / 25 = 0.4 s, and the array is hashed as one run of doubles.
    const double seconds[] = {double(transform->Forward(TickTime{}).GetTicks()) / 254016000000.0,
                              double(transform->Forward(Frames(10)).GetTicks()) / 254016000000.0, 10.0 / 25.0};
    UpdateHashState(expected, seconds, sizeof(seconds));
    const Guid identity = InterfaceRef<MF::IHashableTimeTransform>(transform)->GetIdentity();
    // A null identity could be the same for different transforms, and the comparison below would
    // not notice.
    EXPECT_FALSE(identity.IsNull());
    UpdateHashState(expected, &identity, sizeof(identity));
    Guid expectedHash;
    GetHashResult(expected, expectedHash);
    EXPECT_EQ(hash, expectedHash);

    // A stored hash equal to the current one: analysed, with no job and a full row.
    tracker->Job(0)->PostComplete().get();
    tracker->Refresh();
    EXPECT_EQ(tracker->JobCount(), 1u);
    EXPECT_EQ(EffectState(), kProgressStateAnalyzed);
    // Another stored hash: a new job.
    tracker->SetSavedHash(Guid(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11));
    tracker->StopAnalysis();
    tracker->Refresh();
    EXPECT_EQ(tracker->JobCount(), 2u);
}

TEST_F(TrackerTest, SwitchingTheEffectOffCancelsTheJobAndShowsDisabledUntilItIsSwitchedOn)
{
    auto tracker = Track();
    InterfaceRef<BE::IComponentSwitch> componentSwitch(mComponent);
    Execute(componentSwitch->CreateSwitchOffAction(true));
    EXPECT_EQ(mLog->Events(), (std::vector<std::string>{"start A", "cancel A"}));
    EXPECT_EQ(EffectState(), kProgressStateNone);
    // An amount of 1 means that nothing is outstanding, not that an analysis succeeded: the job
    // was cancelled and never completed. The effect's state of none is what tells the two apart.
    EXPECT_FLOAT_EQ(tracker->GetCompletionAmount(), 1.0f);
    const auto row = OnlyRow();
    EXPECT_FLOAT_EQ(row.mAmount, 1.0f);
    EXPECT_EQ(row.mStatus, u"Disabled");

    // The argument says whether to switch off, so false switches the effect on again.
    Execute(componentSwitch->CreateSwitchOffAction(false));
    // The cancelled job is not taken up again. It saved no hash, so the tracker finds work to do
    // and makes a second job.
    ASSERT_EQ(tracker->JobCount(), 2u);
    EXPECT_EQ(EffectState(), kProgressStateAnalyzing);
    EXPECT_TRUE(OnlyRow().mStatus.empty());
}

TEST_F(TrackerTest, AnItemOnOfflineMediaGetsNoJobAndItsRowShowsFull)
{
    BE::MediaInfo info = BE::VideoMediaInfo(u"missing.mov", 64, 36, kRate, Frames(50));
    // The media is described in full, with size, rate and 50 frames, so the offline flag is what
    // keeps the job away.
    info.mOffline = true;
    auto master = BE::CreateMasterClip(mProject, u"Missing", BE::CreateMedia(info));
    BE::SequenceBuilder builder(mProject, u"Offline", BE::SequenceFormat{});
    builder.AddVideoTracks(1);
    auto item = builder.AddClip(0, master, {.mStart = {}, .mInPoint = {}, .mDuration = Frames(10)});
    auto component = BE::AddComponent(item, kTestMatchName, u"Test Analysis", {BE::ParamSpec::Of(u"Amount", 1.0)});
    auto effect = ML::FXVideoFilter::Create();
    auto tracker =
        std::make_shared<TestTracker>(item, InterfaceRef<zumcore::classref::UnknownBase>(effect), component, mLog);
    // Being tracked and being analysed are separate: the manager accepts the item although no job
    // can be made for it.
    ASSERT_TRUE(GetTrackerManager()->AddTracker(item, component, tracker));

    EXPECT_EQ(tracker->JobCount(), 0u);
    EXPECT_EQ(effect->GetEffectReference().GetBackgroundProgressState(), kProgressStateNone);
    EXPECT_FLOAT_EQ(tracker->GetCompletionAmount(), 1.0f);
    // Analysis is wanted, only the media is missing: a full row that does not say disabled.
    const auto row = OnlyRow();
    EXPECT_FLOAT_EQ(row.mAmount, 1.0f);
    EXPECT_TRUE(row.mStatus.empty());
    // Not even a forced restart has anything to read.
    tracker->RestartAnalysis(true);
    EXPECT_EQ(tracker->JobCount(), 0u);
    EXPECT_EQ(effect->GetEffectReference().GetBackgroundProgressState(), kProgressStateNone);
}

TEST_F(TrackerTest, TheRowMovesOnlyForRealChangesAndADismissedRowStaysGone)
{
    auto tracker = Track();
    auto job = tracker->Job(0);
    job->PostProgress(0.5f).get();
    // Closer than the float's relative precision: the row keeps what it shows.
    job->PostProgress(std::nextafter(0.5f, 1.0f)).get();
    // Compared exactly on purpose. The reported value is 0.5 + 2^-24, just one float away, and
    // EXPECT_FLOAT_EQ accepts a distance of four, so it could not tell whether the row had moved.
    EXPECT_EQ(OnlyRow().mAmount, 0.5f);
    EXPECT_EQ(tracker->GetCompletionAmount(), 0.5f);

    // The user dismisses the row: the tracker lets it go and later reports show nowhere.
    auto category =
        zumappsupport::utility::ProgressCategoryContainer::GetInstance().FindProgressCategory(kTestMatchName);
    // The test keeps the row itself, so that it can show afterwards that the removed row stopped
    // at 0.5 while the tracker went on to 0.75.
    auto row = Rows().front();
    category->RemoveProgressItem(row);
    job->PostProgress(0.75f).get();
    EXPECT_FLOAT_EQ(tracker->GetCompletionAmount(), 0.75f);
    EXPECT_TRUE(Rows().empty());
    EXPECT_FLOAT_EQ(row->GetState().mAmount, 0.5f);
    // Losing the row does not touch the analysis: the job is still current and its completion is
    // accepted.
    EXPECT_TRUE(job->PostComplete().get());
    EXPECT_TRUE(Rows().empty());
}

TEST_F(TrackerTest, ChangedParametersRestartOnlyWhenTheTrackerAsks)
{
    auto tracker = Track();
    tracker->Job(0)->PostComplete().get();
    // Unforced with an unchanged hash: nothing to do.
    tracker->OnComponentParamsChanged(mComponent, BE::ComponentParamList{mComponent->GetParam(0)});
    EXPECT_EQ(tracker->JobCount(), 1u);
    // With the force raised, the equal hash no longer holds the restart back.
    tracker->mForceOnParams = true;
    tracker->OnComponentParamsChanged(mComponent, BE::ComponentParamList{mComponent->GetParam(0)});
    EXPECT_EQ(tracker->JobCount(), 2u);
    // The force is still on, but for an empty list UpdateStateFromComponentParams answers false,
    // and that alone prevents a third job.
    tracker->OnComponentParamsChanged(mComponent, BE::ComponentParamList{});
    EXPECT_EQ(tracker->JobCount(), 2u);
}

/// Ways a tracker with a job in flight comes to an end.
struct Ending
{
    const char* mName;
    // A plain function pointer, so the lambdas below cannot capture anything and get the fixture
    // and its members as arguments.
    void (*mEnd)(TrackerTest& ioTest, BE::Ref<BE::IProject>&, BE::Ref<BE::ITrackItem>&, BE::Ref<BE::IComponent>&);
};

class TrackerEndingTest : public TrackerTest, public ::testing::WithParamInterface<Ending>
{
public:
    // The endings are lambdas outside the class and cannot reach the protected Execute, so it is
    // passed on publicly here.
    void RunAction(const InterfaceRef<BE::IAction>& inAction) { Execute(inAction); }
    void Deliver() { Pump(); }
};

TEST_P(TrackerEndingTest, LeavesNoTrackerNoRowAndNoJob)
{
    auto tracker = Track();
    std::weak_ptr<TestTracker> weakTracker = tracker;
    auto job = tracker->Job(0);
    // From here on the test no longer holds the tracker, or it could not expire below. The job it
    // still holds points back only weakly.
    tracker.reset();
    // A report is on its way when the tracker goes.
    auto late = job->PostProgress(0.5f);

    GetParam().mEnd(*this, mProject, mTrackItem, mComponent);
    // Returns whether or not the tracker was still alive when the report ran, so the test does not
    // depend on which of the two came first.
    late.get();
    // A task or message still in a queue can hold a last reference, so both queues are emptied
    // before the test looks for leftovers.
    DrainAnalysis();
    Pump();

    EXPECT_TRUE(weakTracker.expired());
    EXPECT_TRUE(Rows().empty());
    // The job in flight is cancelled exactly once, whichever way the tracker ends, and nothing new
    // is started on the way out.
    EXPECT_EQ(mLog->Events(), (std::vector<std::string>{"start A", "cancel A"}));
    // After the shut-down ending there is no manager left to ask.
    if (auto manager = GetTrackerManager())
    {
        EXPECT_EQ(manager->GetTracker(mTrackItem, mComponent), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, TrackerEndingTest,
                         ::testing::Values(
                             Ending{"CloseProject",
                                    [](TrackerTest&, BE::Ref<BE::IProject>& inProject, BE::Ref<BE::ITrackItem>&,
                                       BE::Ref<BE::IComponent>&) { BE::CloseProject(inProject); }},
                             Ending{"RemoveTrackItem",
                                    [](TrackerTest&, BE::Ref<BE::IProject>&, BE::Ref<BE::ITrackItem>& inItem,
                                       BE::Ref<BE::IComponent>&) { BE::RemoveTrackItem(inItem); }},
                             Ending{"RemoveEffect",
                                    [](TrackerTest& ioTest, BE::Ref<BE::IProject>&, BE::Ref<BE::ITrackItem>& inItem,
                                       BE::Ref<BE::IComponent>& inComponent) {
                                        // Removing the effect is an action on the clip's component
                                        // chain, so the tracker hears of it through the messages
                                        // that RunAction delivers.
                                        InterfaceRef<BE::IComponentChainActions> chain(
                                            BE::TrackItemUtils::GetComponentChain(inItem));
                                        // The cast holds because the endings are run by the
                                        // parameterised test above, whose fixture is a
                                        // TrackerEndingTest.
                                        static_cast<TrackerEndingTest&>(ioTest).RunAction(
                                            chain->CreateRemoveComponentAction(inComponent));
                                    }},
                             Ending{"Shutdown", [](TrackerTest&, BE::Ref<BE::IProject>&, BE::Ref<BE::ITrackItem>&,
                                                   BE::Ref<BE::IComponent>&) { ML::BackgroundAnalysis::Shutdown(); }}),
                         [](const ::testing::TestParamInfo<Ending>& inInfo) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // wants each name once, so an ending's name must not contain spaces.
                             return std::string(inInfo.param.mName);
                         });

TEST_F(TrackerTest, AStoppedManagerTakesAndFindsNothingAndASecondStartUpMakesANewOne)
{
    auto tracker = Track();
    auto manager = GetTrackerManager();
    // Stop leaves the object in place but inert: it finds no tracker, takes none, and has none to
    // remove.
    manager->Stop();
    EXPECT_EQ(manager->GetTracker(mTrackItem, mComponent), nullptr);
    auto another = std::make_shared<TestTracker>(mTrackItem, InterfaceRef<zumcore::classref::UnknownBase>(mEffect),
                                                 mComponent, mLog);
    EXPECT_FALSE(manager->AddTracker(mTrackItem, mComponent, another));
    EXPECT_FALSE(manager->RemoveAnalyzerForTrackItem(mTrackItem, mComponent));
    // The stopped manager no longer holds the tracker, so this was the last reference, and the row
    // goes with it.
    tracker.reset();
    EXPECT_TRUE(Rows().empty());

    ML::BackgroundAnalysis::Shutdown();
    EXPECT_EQ(GetTrackerManager(), nullptr);
    // Without a manager, shutting down and monitoring do nothing.
    ML::BackgroundAnalysis::Shutdown();
    ML::StopMonitoringTrackItemForBackgroundAnalysisIfNeeded(mTrackItem);

    ML::BackgroundAnalysis::Initialize();
    ASSERT_NE(GetTrackerManager(), nullptr);
    EXPECT_NE(GetTrackerManager(), manager);
    auto renewed = Track();
    EXPECT_EQ(GetTrackerManager()->GetTracker(mTrackItem, mComponent), renewed);
    // True because a tracker was there to remove; the stopped manager above answered false to the
    // same call.
    EXPECT_TRUE(GetTrackerManager()->RemoveAnalyzerForTrackItem(mTrackItem, mComponent));
    EXPECT_EQ(GetTrackerManager()->GetTracker(mTrackItem, mComponent), nullptr);
}

TEST_F(TrackerTest, AnItemOfAPrivateCopyIsTrackedOnlyByTrackersThatAskForItAndIsNotAnalysed)
{
    BE::Ref<BE::ISequence> copy;
    {
        // Cloning is done under the upgrade lock, and the inner scope gives it back before any
        // tracker is added.
        BE::ScopedUpgradeLock upgrade;
        copy = BE::SequenceUtils::CloneSequence({}, mSequence, {mTrackItem});
    }
    ASSERT_TRUE(copy);
    auto items = BE::TrackGroupUtils::GetTrackGroupClipTrackItems(copy->GetTrackGroup(BE::kMediaType_Video), 0, true);
    ASSERT_EQ(items.size(), 1u);
    auto item = items.front();
    auto component =
        BE::TrackItemUtils::GetComponentFromTrackItem(item, zumcore::utility::ImmutableString(kTestMatchName));
    ASSERT_TRUE(component);
    auto manager = GetTrackerManager();

    // No effect is passed for the copy, so there is no progress state to read and the progress row
    // serves as evidence.
    auto refused = std::make_shared<TestTracker>(item, nullptr, component, mLog, false);
    EXPECT_FALSE(manager->AddTracker(item, component, refused));
    EXPECT_TRUE(Rows().empty());

    // Differs from the refused tracker only in the last argument, which
    // ShouldTrackWithoutProxyProject returns.
    auto accepted = std::make_shared<TestTracker>(item, nullptr, component, mLog, true);
    EXPECT_TRUE(manager->AddTracker(item, component, accepted));
    EXPECT_EQ(manager->GetTracker(item, component), accepted);
    // A scratch copy is never analysed.
    EXPECT_EQ(accepted->JobCount(), 0u);
    EXPECT_EQ(OnlyRow().mStatus, u"Disabled");
    // Leaves the tracker to the manager, so that the row can vanish only when the manager lets go
    // of it.
    accepted.reset();

    // The copy's trackers go once the copy is gone.
    items.clear();
    // The item, the component and the sequence are each a reference into the copy. They have to be
    // dropped before the clean-up, which removes trackers only for copies that are gone.
    item = nullptr;
    component = nullptr;
    copy = nullptr;
    TrackerManager::ClearProxySequenceTrackers();
    EXPECT_TRUE(Rows().empty());
}

} // namespace
