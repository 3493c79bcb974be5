// The private suites as an effect of the host's own family uses them: a real plug-in loaded from disk reports
// tracking results and edits its mask path during its idle event, matches colours and ends a stabiliser
// analysis. The messages must arrive whole on the main thread after the plug-in has freed its handles; mask
// edits must change nothing until the command's one compound action runs, and undo as one step.

#include "API/Inc/Plugin/EffectPrivateSuites.h"
#include "API/Inc/Plugin/EffectSuites.h"
#include "Platform/AppSupport/Analytics.h"
#include "Platform/AppSupport/Application.h"
#include "Platform/Core/DebugDatabase.h"
#include "Platform/Core/MainThread.h"
#include "Platform/Core/Messaging.h"
#include "Platform/Frames/EffectWorld.h"
#include "Platform/Graphics/MaskShape.h"
#include "Platform/Graphics/ShapePathEdit.h"
#include "Platform/Memory/Memory.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Platform/PluginSupport/SuiteRegistry.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/FilterMessages.h"
#include "Platform/Project/Notification.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Platform/VideoRenderer/VideoRenderer.h"
#include "Src/Effect/ColorMatchingReference.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Effect/MultiCompoundAction.h"
#include "Src/FXSupport/Suites/AnalysisHostSuites.h"
#include "Src/FXSupport/Suites/ColorMatchingSuite.h"
#include "Src/FXSupport/Suites/MaskingSuite.h"
#include "Src/FXSupport/Suites/SuiteRegistration.h"
#include "Src/FXSupport/Suites/TrackingSuite.h"
#include "Src/Module/FXVideoFilterFactory.h"
#include "Src/Module/FXVideoFilterModule.h"
#include "Src/Module/ModuleFactories.h"
#include "Support/EffectOnClip.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;
using zummediatypes::TickTime;

const std::filesystem::path kPlugin = VANTREL_TEST_PRIVATE_SUITES_EFFECT;
// A frame rate is held as ticks per frame, here one twenty-fifth of a second. TickTime(50, k25) is
// therefore frame 50, or 2 seconds, while TickTime with one argument takes plain ticks.
constexpr zummediatypes::FrameRate k25{zummediatypes::kTicksPerSecond / 25};
constexpr int64_t kSecond = zummediatypes::kTicksPerSecond;
constexpr int32_t kWidth = 16;
constexpr int32_t kHeight = 8;
// Passed as the path index when the parameter holds a single path. A parameter that holds several
// paths takes 0, 1 and so on instead.
constexpr int32_t kNoPath = -1;
// Plug-in parameter indices count from 1, while mParams counts from 0: kPathParam is mParams[0]
// and kAmountParam is mParams[1]. With two parameters, both 0 and 3 name nothing, and the suites
// refuse them.
constexpr uint32_t kPathParam = 1;
constexpr uint32_t kAmountParam = 2;

// What the plug-in does in its idle event.
enum : int32_t
{
    // These values have to stay equal to the enumeration in the plug-in's C source. The two sides
    // share no header for them, and the number crosses as a plain int32_t, so a mismatch would
    // make the plug-in do something else, or nothing, without an error.
    kAction_None = 0,
    kAction_Tracking = 1,
    kAction_AddMaskPoint = 2,
    kAction_InsertMaskPoint = 3,
};

// Copies the data into a vector so that it can be compared with a literal list of bytes and
// printed when the comparison fails. Data of size 0 gives an empty vector.
std::vector<uint8_t> Bytes(const MF::BinaryData& inData)
{
    return {inData.GetData(), inData.GetData() + inData.GetSize()};
}

/// Keeps a copy of every message its stations deliver, with the thread it came on.
class Collector final : public zumcore::messaging::Listener
{
public:
    // The clone lets a test read the message after its delivery has ended. Neither vector is
    // guarded by a lock: the tests expect delivery from RunPending, on the same thread that reads
    // them afterwards.
    void Listen(const zumcore::messaging::Message& inMessage) override
    {
        mMessages.push_back(inMessage.Clone());
        mThreads.push_back(std::this_thread::get_id());
    }

    // Returns null both for an index past the end and for a message of another type, so one
    // ASSERT_NE in a test covers both. The pointer belongs to mMessages and dies when that vector
    // is cleared.
    template <class T>
    const T* At(size_t inIndex) const
    {
        return inIndex < mMessages.size() ? zumcore::messaging::MessageCast<T>(*mMessages[inIndex]) : nullptr;
    }

    std::vector<std::shared_ptr<zumcore::messaging::Message>> mMessages;
    // Grows in step with mMessages. A test that clears mMessages leaves this one as it is, so the
    // indices of the two match only until then.
    std::vector<std::thread::id> mThreads;
};

/// A sequence of another model, which has no station of its own.
class ForeignSequence final : public BE::ISequence
{
public:
    explicit ForeignSequence(BE::Ref<BE::ISequence> inSequence) : mSequence(std::move(inSequence)) {}

    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        // The list names BE::ISequence and not BE::INotification. Asking this object for its
        // station therefore fails, and that is the one difference from the wrapped sequence the
        // colour match test needs.
        return zumcore::classref::AnswerInterfaces<BE::ISequence>(this, inIID);
    }

    // Each getter forwards to the real sequence, so the name, frame, rate and tracks stay those of
    // a usable sequence. A refusal can then come from the missing station and not from some odd
    // value.
    zumcore::utility::WideString GetName() const override { return mSequence->GetName(); }
    BE::Ref<BE::IProject> GetProject() const override { return mSequence->GetProject(); }
    zummediatypes::FrameRate GetFrameRate() const override { return mSequence->GetFrameRate(); }
    zumcore::geom::RectT<int32_t> GetFrameRect() const override { return mSequence->GetFrameRect(); }
    zummediatypes::PixelAspectRatio GetPixelAspectRatio() const override { return mSequence->GetPixelAspectRatio(); }
    zummediatypes::FieldType GetFieldType() const override { return mSequence->GetFieldType(); }
    TickTime GetDuration() const override { return mSequence->GetDuration(); }
    BE::Ref<BE::ITrackGroup> GetTrackGroup(BE::MediaType inType) const override
    {
        return mSequence->GetTrackGroup(inType);
    }
    BE::Ref<BE::ITrackItemGroup> GetTrackItemGroup() const override { return mSequence->GetTrackItemGroup(); }
    BE::Ref<BE::IMasterClip> GetMasterClip() const override { return mSequence->GetMasterClip(); }
    zumcore::utility::ImmutableString GetFlavor() const override { return mSequence->GetFlavor(); }

private:
    const BE::Ref<BE::ISequence> mSequence;
};

/// The plug-in as an effect on a clip of a one-track sequence; the test's thread is the main thread, which
/// also delivers the user interface's messages.
class PrivateSuites : public VantrelTest::EffectOnClipFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartEffectHost("vantrel-private", kPlugin, "private", true));
        // The plug-in keeps its action and its results in static variables, which can outlast a
        // test while the library stays loaded. This clears them, and it has to follow
        // StartEffectHost because the call needs the loaded plug-in.
        SetAction(kAction_None, 0);
    }

    void TearDown() override { StopEffectHost(); }

    // Also empties the plug-in's result list, since TestSetAction sets its count to 0. Results()
    // thus reports just what was recorded after the latest SetAction.
    void SetAction(int32_t inAction, uint32_t inParam, int32_t inPathIndex = kNoPath)
    {
        // The function is found by name, and a name carries no type, so the signature written here
        // has to match the C definition by hand. The same holds for the other Call uses in these
        // tests.
        Call<void (*)(int32_t, uint32_t, int32_t)>("TestSetAction")(inAction, inParam, inPathIndex);
    }
    // Reads back what the plug-in's Record stored, in call order and at most 8 values. An empty
    // list means that no action ran. A -1 means that the plug-in could not acquire a suite it
    // needed.
    std::vector<int32_t> Results()
    {
        std::vector<int32_t> results;
        for (int32_t i = 0, count = Call<int32_t (*)()>("TestResultCount")(); i < count; ++i)
            results.push_back(Call<int32_t (*)(int32_t)>("TestResult")(i));
        return results;
    }

    /// Starts the plug-in under inMatchName on a clip whose effect has the parameters of inSpecs.
    void Start(std::string_view inMatchName, const std::vector<BE::ParamSpec>& inSpecs,
               const BE::ClipPlacement& inPlacement = {.mDuration = TickTime(50, k25)})
    {
        mLibrary.WriteEffects({std::string(inMatchName)}, "Private");
        // The plug-in's parameter setup loops up to this count, so it has to be set before the
        // host runs that command. Taking it from inSpecs keeps both sides aligned: the plug-in's
        // parameter n is the clip's inSpecs[n - 1].
        Call<void (*)(int32_t)>("TestSetParamCount")(static_cast<int32_t>(inSpecs.size()));
        ASSERT_NO_FATAL_FAILURE(CreateModule());
        mFilter = InterfaceRef<ML::FXVideoFilter>(ML::FXVideoFilter::CreateAndInitialize(mModule));
        ASSERT_TRUE(mFilter);
        // The media is 100 frames long, or 4 seconds, and the default placement uses 50 of them.
        // That leaves room for the tests that place the clip with an in point or at another speed.
        ASSERT_NO_FATAL_FAILURE(Place(
            u"Private", BE::CreateMedia(BE::VideoMediaInfo(u"clip.mp4", kWidth, kHeight, k25, TickTime(100, k25))),
            {kWidth, kHeight, k25, {1, 1}, {}, {}}, inPlacement, inMatchName, u"Private", inSpecs));
        // These calls give the filter the objects that Place made. The tracking messages must
        // later carry this same sequence and these same parameter objects, which the tests compare
        // by identity and not by value.
        mFilter->SetSequence(mSequence);
        mFilter->SetTrackItem(mItem);
        mFilter->SetParameterVector(mParams);
    }

    ML::FXEffectReference& Effect() { return mFilter->GetEffectReference(); }

    // Reads the value at time 0. inParam is the zero-based index into mParams, not the plug-in's
    // index that counts from 1.
    MF::BinaryData PathValue(size_t inParam = 0)
    {
        MF::Keyframe<MF::BinaryData> value;
        mParams[inParam]->GetValue(TickTime(), 0, value);
        return value.GetValue();
    }
};

// One binary parameter and one numeric one. The second gives the tests an index that exists but
// has the wrong type, a different case from an index that is out of range.
std::vector<BE::ParamSpec> TrackerParams()
{
    return {BE::ParamSpec::Of(u"Track", MF::BinaryData()), BE::ParamSpec::Of(u"Amount", 1.0)};
}

TEST(TrackingTime, ConvertsExactlyAndRefusesWhatTicksCannotHold)
{
    struct Case
    {
        KX_TrackingTime mTime;
        // No value means that the conversion must refuse the time.
        std::optional<int64_t> mTicks;
    };
    // Ticks are value * ticks per second / scale, so 1/2 gives half a second and 2/-1 gives minus
    // two seconds. INT64_MAX/1 does not fit the result. INT64_MAX/kSecond does, because the scale
    // cancels the factor exactly, although the product on the way there is larger than 64 bits can
    // hold.
    for (const Case& test : {
             Case{{1, 2}, kSecond / 2},
             Case{{0, 5}, 0},
             Case{{1, 3}, kSecond / 3},
             Case{{-3, 2}, -3 * kSecond / 2},
             Case{{2, -1}, -2 * kSecond},
             Case{{1, 0}, std::nullopt},
             Case{{0, 0}, std::nullopt},
             Case{{INT64_MAX, 1}, std::nullopt},
             Case{{INT64_MAX, kSecond}, INT64_MAX},
         })
        EXPECT_EQ(ML::TrackingTimeToTicks(test.mTime), test.mTicks) << test.mTime.value << "/" << test.mTime.scale;
}

// Runs the whole path: the plug-in acquires the suites during its idle event, builds three
// handles, calls the host twice, then overwrites and frees the handles. Delivery waits for
// RunPending, so intact bytes in the messages prove that the host copied them during the calls.
TEST_F(PrivateSuites, TrackingResultsArriveWholeOnTheMainThreadAfterTheHandlesAreFreed)
{
    Start("FX.Test Tracker", TrackerParams());
    const auto collector = std::make_shared<Collector>();
    ASSERT_TRUE(zumcore::messaging::AddListener(std::string(mFilter->GetStationName().View()), collector));
    // Taken after Start and just before the idle event, so that the comparison afterwards counts
    // the plug-in's own handles and not those made while the clip was set up.
    const size_t handlesBefore = ML::Memory::GetLiveHandleCount();

    SetAction(kAction_Tracking, kPathParam);
    mFilter->CallIdleEvent();
    EXPECT_EQ(Results(), (std::vector<int32_t>{KX_Err_NONE, KX_Err_NONE}));
    EXPECT_EQ(ML::Memory::GetLiveHandleCount(), handlesBefore) << "the plug-in freed its handles";
    EXPECT_TRUE(collector->mMessages.empty()) << "delivered later, not inside the plug-in's call";
    mMainThread->RunPending();

    ASSERT_EQ(collector->mMessages.size(), 2u);
    // The braces do not make a list here. An int and a thread id share no type, so this becomes
    // the constructor for a count and a value: two copies of this thread's id, one for each
    // message.
    EXPECT_EQ(collector->mThreads, (std::vector{2, std::this_thread::get_id()}));
    const auto* complete = collector->At<ML::TrackingCompleteMessage>(0);
    ASSERT_NE(complete, nullptr);
    EXPECT_EQ(complete->GetSequence().GetObject(), mSequence.GetObject());
    EXPECT_EQ(complete->GetParam().GetObject(), mParams[0].GetObject());
    // The plug-in passed 1/2 and 3/1 as value over scale, which become half a second and three
    // seconds in ticks.
    EXPECT_EQ(complete->GetFirstKeyframe().GetTime(), kSecond / 2);
    EXPECT_EQ(Bytes(complete->GetFirstKeyframe().GetValue()), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(complete->GetSecondKeyframe().GetTime(), 3 * kSecond);
    EXPECT_EQ(Bytes(complete->GetSecondKeyframe().GetValue()), (std::vector<uint8_t>{9, 8}));

    const auto* progress = collector->At<ML::TrackingProgressMessage>(1);
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->GetFlag());
    EXPECT_EQ(progress->GetParam().GetObject(), mParams[0].GetObject());
    // The plug-in packed header, 3 bytes, header into one block with no padding. The second header
    // starts 3 bytes past the end of the first, so the host has to step by the size each header
    // gives. The second record, 0/5 with size 0, must still yield a keyframe, one without data.
    ASSERT_EQ(progress->GetKeyframes().size(), 2u);
    EXPECT_EQ(progress->GetKeyframes()[0].GetTime(), kSecond / 2);
    EXPECT_EQ(Bytes(progress->GetKeyframes()[0].GetValue()), (std::vector<uint8_t>{4, 5, 6}));
    EXPECT_EQ(progress->GetKeyframes()[1].GetTime(), 0);
    EXPECT_EQ(progress->GetKeyframes()[1].GetValue().GetSize(), 0u);
    EXPECT_EQ(mParams[0]->GetKeyframeCount(), 0u) << "the suite changes nothing in the project";

    // Parameters that are not there, or hold no binary data, are refused, and nothing is posted.
    collector->mMessages.clear();
    // Index 0 lies before the first parameter, 3 lies past the two that exist, and kAmountParam is
    // a number. The plug-in makes both tracking calls each time, hence two errors per round.
    for (const uint32_t param : {0u, kAmountParam, 3u})
    {
        SetAction(kAction_Tracking, param);
        mFilter->CallIdleEvent();
        EXPECT_EQ(Results(), (std::vector<int32_t>{KX_Err_UNRECOGNIZED_PARAM_TYPE, KX_Err_UNRECOGNIZED_PARAM_TYPE}))
            << param;
    }
    // Delivery is deferred, so an empty collector would prove nothing before the queue has run.
    mMainThread->RunPending();
    EXPECT_TRUE(collector->mMessages.empty());
}

TEST_F(PrivateSuites, MalformedTrackingDataIsRefusedAndPostsNothing)
{
    Start("FX.Test Tracker", TrackerParams());
    const auto collector = std::make_shared<Collector>();
    ASSERT_TRUE(zumcore::messaging::AddListener(std::string(mFilter->GetStationName().View()), collector));
    // From here on the suite functions are called directly and not through the plug-in, which can
    // send only its one well-formed block.
    const KX_ProgressInfo ref = Effect().AsProgressInfo();
    // Builds a handle that holds inBytes. The copy is skipped for an empty vector because its
    // data() may be null. The caller disposes of the handle.
    const auto handleOf = [](const std::vector<uint8_t>& inBytes) {
        TlHandle handle = TlNewHandle(static_cast<uint32_t>(inBytes.size()));
        if (!inBytes.empty())
            std::memcpy(*handle, inBytes.data(), inBytes.size());
        return handle;
    };
    // Makes a header alone. inSize is merely what the header claims; any payload has to be
    // appended by the caller, so the claim and the real length can be made to disagree.
    const auto record = [](int64_t inValue, int64_t inScale, uint64_t inSize) {
        std::vector<uint8_t> bytes(sizeof(KX_TrackingRecordHeader));
        const KX_TrackingRecordHeader header{inValue, inScale, inSize};
        std::memcpy(bytes.data(), &header, sizeof header);
        return bytes;
    };
    std::vector<uint8_t> payloadPastEnd = record(1, 1, 4);
    payloadPastEnd.push_back(1);
    // A size that wraps when it is added to an offset. With a header of three 8-byte fields the
    // payload starts at 24, and 24 + (2^64 - 8) wraps to 16, which looks as if it lay inside the
    // block. The bounds check must compare against the bytes that remain.
    std::vector<uint8_t> wrappingSize = record(1, 1, UINT64_MAX - 7);
    std::vector<uint8_t> shortHeader = record(1, 1, 0);
    shortHeader.resize(sizeof(KX_TrackingRecordHeader) - 1);
    // A complete record followed by one stray byte, too short to be another header. The valid
    // first record must not be posted on its own: the block is accepted whole or not at all.
    std::vector<uint8_t> secondCut = record(1, 1, 0);
    secondCut.push_back(0);
    // The last two blocks are well formed but hold times that cannot be converted, a scale of 0
    // and a value too large for ticks. They fail for the same reasons as in the TrackingTime test.
    for (const std::vector<uint8_t>& bytes :
         {payloadPastEnd, wrappingSize, shortHeader, secondCut, record(1, 0, 0), record(INT64_MAX, 1, 0)})
    {
        TlHandle handle = handleOf(bytes);
        EXPECT_EQ(ML::FXKOTA_TrackingProgress(ref, kPathParam, reinterpret_cast<KX_Handle>(handle), 0),
                  KX_Err_BAD_ARGUMENT);
        EXPECT_EQ(ML::Memory::GetHandleLockCount(handle), 0) << "every lock is undone";
        TlDisposeHandle(handle);
    }
    TlHandle value = handleOf({1});
    const KX_TrackingTime zeroScale{1, 0};
    const KX_TrackingTime good{1, 1};
    // The second time is valid and its handle is null, so the zero scale of the first time is the
    // one thing left to refuse.
    EXPECT_EQ(
        ML::FXKOTA_TrackingComplete(ref, kPathParam, &zeroScale, reinterpret_cast<KX_Handle>(value), &good, nullptr),
        KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FXKOTA_TrackingComplete(ref, kPathParam, nullptr, reinterpret_cast<KX_Handle>(value), &good, nullptr),
              KX_Err_BAD_ARGUMENT)
        << "a handle without its time";

    // A handle without bytes still reports; without handles, keyframes at 0 with nothing in them.
    TlHandle empty = TlNewHandle(0);
    // An empty block is valid and means no keyframes, so a message is posted. A null handle, tried
    // further down, also returns KX_Err_NONE but posts nothing.
    EXPECT_EQ(ML::FXKOTA_TrackingProgress(ref, kPathParam, reinterpret_cast<KX_Handle>(empty), 1), KX_Err_NONE);
    EXPECT_EQ(ML::FXKOTA_TrackingComplete(ref, kPathParam, nullptr, nullptr, nullptr, nullptr), KX_Err_NONE);
    TlDisposeHandle(empty);
    TlDisposeHandle(value);

    // References: no handle answers at once; a stray block is refused; a null one is a caught fault.
    std::array<uint8_t, sizeof(ML::FXEffectReference)> stray{};
    const auto strayRef = reinterpret_cast<KX_ProgressInfo>(stray.data());
    EXPECT_EQ(ML::FXKOTA_TrackingProgress(strayRef, kPathParam, nullptr, 0), KX_Err_NONE);
    EXPECT_EQ(ML::FXKOTA_TrackingComplete(strayRef, kPathParam, nullptr, nullptr, nullptr, nullptr),
              KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FXKOTA_TrackingComplete(nullptr, kPathParam, nullptr, nullptr, nullptr, nullptr), KX_Err_GENERIC);
    // A genuine reference that was never tied to an effect. It differs from the stray block in
    // being the right kind of object, yet it must be refused all the same.
    ML::FXEffectReference detached;
    EXPECT_EQ(ML::FXKOTA_TrackingComplete(detached.AsProgressInfo(), kPathParam, nullptr, nullptr, nullptr, nullptr),
              KX_Err_BAD_ARGUMENT)
        << "no instance stands behind it";

    mMainThread->RunPending();
    // Two of the calls above may post: the progress report with the empty block and the completion
    // without handles, in that order. A third message would mean that a refused call, or the
    // progress call with a null handle, had posted as well.
    ASSERT_EQ(collector->mMessages.size(), 2u);
    const auto* progress = collector->At<ML::TrackingProgressMessage>(0);
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->GetKeyframes().empty());
    const auto* complete = collector->At<ML::TrackingCompleteMessage>(1);
    ASSERT_NE(complete, nullptr);
    EXPECT_EQ(complete->GetFirstKeyframe().GetTime(), 0);
    EXPECT_EQ(complete->GetSecondKeyframe().GetValue().GetSize(), 0u);
}

TEST_F(PrivateSuites, TrackersOnSeveralRenderThreadsShareTheInstancesStation)
{
    Start("FX.Test Tracker", TrackerParams());
    // Nobody has asked for the station yet: the first requests come from the render threads, all at once.
    constexpr int kThreads = 4;
    // One reference is shared by all the threads, which puts the first use of the instance's
    // station under contention.
    const KX_ProgressInfo ref = Effect().AsProgressInfo();
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    // Each thread writes its own element, and the array is read after the joins, so no lock is
    // needed.
    std::array<KX_Err, kThreads> results{};
    for (int thread = 0; thread < kThreads; ++thread)
        threads.emplace_back([&, thread] {
            // Each thread sends one record whose time in seconds and whose single payload byte are
            // both its own number: thread 3 sends time 3/1 and byte 3. The pair lets the test see
            // whether the data of two threads got mixed.
            std::vector<uint8_t> bytes(sizeof(KX_TrackingRecordHeader) + 1);
            const KX_TrackingRecordHeader header{thread, 1, 1};
            std::memcpy(bytes.data(), &header, sizeof header);
            bytes.back() = static_cast<uint8_t>(thread);
            TlHandle handle = TlNewHandle(static_cast<uint32_t>(bytes.size()));
            std::memcpy(*handle, bytes.data(), bytes.size());
            results[static_cast<size_t>(thread)] =
                ML::FXKOTA_TrackingProgress(ref, kPathParam, reinterpret_cast<KX_Handle>(handle), 0);
            TlDisposeHandle(handle);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(results, (std::array<KX_Err, kThreads>{}));

    const auto collector = std::make_shared<Collector>();
    // The listener may be added this late because posted messages wait for RunPending. If the
    // threads had ended up with different stations, fewer than four messages would arrive under
    // this one name.
    ASSERT_TRUE(zumcore::messaging::AddListener(std::string(mFilter->GetStationName().View()), collector));
    mMainThread->RunPending();
    ASSERT_EQ(collector->mMessages.size(), size_t(kThreads)) << "one station for all of them";
    std::vector<int64_t> seconds;
    for (size_t i = 0; i < kThreads; ++i)
    {
        const auto* progress = collector->At<ML::TrackingProgressMessage>(i);
        ASSERT_NE(progress, nullptr);
        ASSERT_EQ(progress->GetKeyframes().size(), 1u);
        const int64_t second = progress->GetKeyframes()[0].GetTime() / kSecond;
        // The payload must name the same thread as the time does, which shows that each record
        // stayed together.
        EXPECT_EQ(Bytes(progress->GetKeyframes()[0].GetValue()), std::vector<uint8_t>{static_cast<uint8_t>(second)});
        seconds.push_back(second);
    }
    // The threads post in no fixed order, so the times are sorted before they are compared.
    std::sort(seconds.begin(), seconds.end());
    EXPECT_EQ(seconds, (std::vector<int64_t>{0, 1, 2, 3}));
}

// Four corner points around a 4 by 4 square. The function just adds points; closing the shape is
// left to the edits under test.
Mask::MaskShape Square()
{
    Mask::MaskShape shape;
    for (const zumcore::geom::PointT<float> at : {zumcore::geom::PointT<float>{0, 0}, {4, 0}, {4, 4}, {0, 4}})
        shape.AddPoint(Mask::MaskPoint::Corner(at));
    return shape;
}

Mask::MaskShape Read(const MF::BinaryData& inData)
{
    Mask::MaskShape shape;
    // An ASSERT cannot be used in a function that returns a value. After a failure the test
    // therefore goes on with the shape as UnFlatten left it.
    EXPECT_TRUE(Mask::MaskShape::UnFlatten(inData.GetData(), inData.GetSize(), shape));
    return shape;
}

TEST_F(PrivateSuites, AMaskEditTakesEffectAsTheCommandsOneCompoundActionAndUndoes)
{
    // The value has to be a flattened MaskShape under this match name. The shape test below uses
    // kMatchnameShape with data flattened by ShapePath, which is another format.
    Start(ML::kMatchnameMask.View(), {BE::ParamSpec::Of(u"Path", Square().Flatten())});
    const MF::BinaryData before = PathValue();

    // The plug-in then adds a corner point at (5, 6), so the four-point square becomes a polygon
    // of five points.
    SetAction(kAction_AddMaskPoint, kPathParam);
    mFilter->CallIdleEvent();
    EXPECT_EQ(Results(), std::vector<int32_t>{KX_Err_NONE});
    Mask::MaskShape expected = Square();
    expected.AddPoint(Mask::MaskPoint::Corner({5, 6}));
    EXPECT_EQ(Read(PathValue()), expected);
    EXPECT_EQ(Read(PathValue()).GetShapeType(), Mask::kMaskShapeType_Polygon);

    // The idle event applies its edits without an undo step; a command that collects them for the user runs them
    // as one: nothing changes until it runs, and one undo takes it back.
    const MF::BinaryData added = PathValue();
    ML::MultiCompoundAction pending;
    // The reference keeps a plain pointer to this local object. It has to be set back to null
    // before the object goes away, and while it is set the edits are collected there and not
    // applied.
    Effect().SetCompoundAction(&pending);
    EXPECT_EQ(ML::FXKOTA_CloseMaskShape(Effect().AsProgressInfo(), kPathParam, kNoPath, 0, nullptr), KX_Err_NONE);
    EXPECT_EQ(ML::FXKOTA_AddMaskPoint(Effect().AsProgressInfo(), kPathParam, kNoPath, 1, 1, 0, nullptr), KX_Err_NONE);
    Effect().SetCompoundAction(nullptr);
    EXPECT_EQ(PathValue(), added);
    BE::ExecuteAction(BE::Ref<BE::IExecutor>(mSequence), BE::Ref<BE::IAction>(pending.GetCombinedCompoundAction()),
                      u"Test.Close", u"Close");
    // Both edits read the value as it was before the command, so the later one wins.
    Mask::MaskShape later = Read(added);
    // The start is the five-point shape from the idle event, and the result has six points. The
    // close was computed from the same old value, so the write of the added point replaces it and
    // the shape does not come out closed.
    later.AddPoint(Mask::MaskPoint::Corner({1, 1}));
    EXPECT_EQ(Read(PathValue()), later);
    ASSERT_TRUE(mProject->Undo());
    EXPECT_EQ(PathValue(), added);
    // This also covers the plug-in's own edit in the idle event. Had that left an undo step, there
    // would still be something to undo here.
    EXPECT_FALSE(mProject->CanUndo()) << "the command's edits were one step";

    // Empties the collection so that the next combined action holds the close alone. With no later
    // edit to overwrite it, the close shows in the value this time.
    pending.Clear();
    Effect().SetCompoundAction(&pending);
    EXPECT_EQ(ML::FXKOTA_CloseMaskShape(Effect().AsProgressInfo(), kPathParam, kNoPath, 0, nullptr), KX_Err_NONE);
    Effect().SetCompoundAction(nullptr);
    BE::ExecuteAction(BE::Ref<BE::IExecutor>(mSequence), BE::Ref<BE::IAction>(pending.GetCombinedCompoundAction()),
                      u"Test.Close", u"Close");
    EXPECT_TRUE(Read(PathValue()).IsClosed());
    EXPECT_EQ(Read(PathValue()).GetPoints()[0].mType, Mask::kMaskPointType_Corner);
    EXPECT_NE(before, PathValue());

    // Outside a command there is nothing to collect into: nothing changes.
    const MF::BinaryData closed = PathValue();
    // The call still answers KX_Err_NONE, so the return value does not tell a caller whether an
    // edit was collected. Only the unchanged value shows it.
    EXPECT_EQ(ML::FXKOTA_AddMaskPoint(Effect().AsProgressInfo(), kPathParam, kNoPath, 1, 1, 0, nullptr), KX_Err_NONE);
    EXPECT_EQ(PathValue(), closed);
}

TEST_F(PrivateSuites, MaskEditsOfEveryKeyframeAndOfOnePathOfSeveral)
{
    // One value that holds two paths: index 0 is the square and index 1 the ellipse. An edit must
    // unpack both, change one and pack them together again.
    const MF::BinaryData paths =
        MaskAdditionalPathWrapper::FromPaths({Square().Flatten(), Mask::MaskShape::Ellipse({0, 0, 8, 8}).Flatten()})
            .GetFlattenedAdditionalPathsData();
    Start(ML::kMatchnameMask.View(), {BE::ParamSpec::Of(u"Paths", paths), BE::ParamSpec::Of(u"Active", 0.0)});
    // Two keyframes, one of them further out than the suite looks.
    const BE::Ref<BE::IComponentParamEditor> editor(mParams[0]);
    auto animate = BE::CreateCompoundAction();
    // The second keyframe lies at 101 * 3600 = 363,600 seconds, one hour beyond the 100 hours the
    // suite looks through.
    for (const int64_t time : {int64_t(0), int64_t{101} * 3600 * kSecond})
    {
        MF::Keyframe<MF::BinaryData> keyframe;
        keyframe.SetTime(time);
        keyframe.SetValue(paths);
        animate->AddAction(editor->CreateSetKeyframeAction(keyframe, true));
    }
    BE::ExecuteAction(BE::Ref<BE::IExecutor>(mSequence), BE::Ref<BE::IAction>(animate), u"Test.Animate", u"Animate");

    // Path index 1 picks the ellipse, and the plug-in inserts its point at point index 0. The near
    // keyframe then has 5 points in that path, the ellipse's four and the new one.
    SetAction(kAction_InsertMaskPoint, kPathParam, 1);
    mFilter->CallIdleEvent();
    EXPECT_EQ(Results(), std::vector<int32_t>{KX_Err_NONE});
    MF::Keyframe<MF::BinaryData> near;
    mParams[0]->GetValue(TickTime(), 0, near);
    const MaskAdditionalPathWrapper edited(near.GetValue().GetData(), near.GetValue().GetSize());
    ASSERT_EQ(edited.GetPathCount(), 2u);
    EXPECT_EQ(edited.GetNthAdditionalPath(0), Square().Flatten()) << "the other path is left alone";
    const Mask::MaskShape second = Read(*edited.GetNthAdditionalPath(1));
    EXPECT_EQ(second.GetPoints().size(), 5u);
    EXPECT_EQ(second.GetShapeType(), Mask::kMaskShapeType_Polygon) << "an insert makes the ellipse a polygon";
    MF::Keyframe<MF::BinaryData> far;
    mParams[0]->GetValue(TickTime(int64_t{101} * 3600 * kSecond), 0, far);
    EXPECT_EQ(far.GetValue(), paths) << "keyframes past 100 hours are not seen";

    // A path the index does not name, a point past the end, or a parameter of another type: nothing changes.
    const MF::BinaryData now = near.GetValue();
    // With two paths, index 2 is one past the last. Both calls still report KX_Err_NONE, so the
    // proof that nothing changed is the comparison with now at the end of the test.
    for (const auto& [param, path] : {std::pair{kPathParam, 2}, std::pair{kAmountParam, kNoPath}})
    {
        SetAction(kAction_InsertMaskPoint, param, path);
        mFilter->CallIdleEvent();
        EXPECT_EQ(Results(), std::vector<int32_t>{KX_Err_NONE});
    }
    ML::MultiCompoundAction pending;
    Effect().SetCompoundAction(&pending);
    // Path 0 is the square with points 0 to 3, so point 9 does not exist. The collection must stay
    // empty, and no action that does nothing is added to it.
    EXPECT_EQ(ML::FXKOTA_DeleteMaskPointAtPointIndex(Effect().AsProgressInfo(), kPathParam, 0, 9, 0, nullptr),
              KX_Err_NONE);
    EXPECT_TRUE(pending.GetCombinedCompoundAction()->IsEmpty());
    // The active path goes into the numeric parameter as a double; -1 arrives as its unsigned value.
    EXPECT_EQ(ML::FXKOTA_UpdateMaskActivePathIndex(Effect().AsProgressInfo(), kAmountParam, UINT32_MAX), KX_Err_NONE);
    Effect().SetCompoundAction(nullptr);
    BE::ExecuteAction(BE::Ref<BE::IExecutor>(mSequence), BE::Ref<BE::IAction>(pending.GetCombinedCompoundAction()),
                      u"Test.Active", u"Active");
    MF::Keyframe<double> active;
    mParams[1]->GetValue(TickTime(), 0, active);
    // UINT32_MAX is 2^32 - 1, and a double holds it exactly, so the comparison needs no tolerance.
    EXPECT_EQ(active.GetValue(), 4294967295.0);
    mParams[0]->GetValue(TickTime(), 0, near);
    EXPECT_EQ(near.GetValue(), now);
}

TEST_F(PrivateSuites, ShapeEditsSkipTheKeyframeAtThePluginsTime)
{
    // Two points are the smallest path that still has one left after a deletion, which is what the
    // check for an open result needs.
    const std::vector<BE::ShapePath::Vertex> vertices = {{{0, 0}, {}, {}}, {{8, 0}, {}, {}}};
    const MF::BinaryData path = BE::ShapePath::Flatten(vertices, true);
    // The clip starts at frame 10 of the sequence and at frame 20 of its media. With both offsets
    // above zero, a time in the clip, in the sequence and in the media are three different
    // numbers, and mixing them up shows.
    Start(ML::kMatchnameShape.View(), {BE::ParamSpec::Of(u"Shape", path)},
          {.mStart = TickTime(10, k25), .mInPoint = TickTime(20, k25), .mDuration = TickTime(40, k25)});
    const KX_ProgressInfo ref = Effect().AsProgressInfo();
    ML::MultiCompoundAction pending;
    Effect().SetCompoundAction(&pending);
    // The argument 1 before the time asks for the keyframe at that time to be skipped. The time is
    // null here, which is accepted because there are no keyframes to compare it with.
    EXPECT_EQ(ML::FXKOTA_AddMaskPoint(ref, kPathParam, kNoPath, 1, 1, 1, nullptr), KX_Err_NONE)
        << "a shape without keyframes is left alone, and its time not read";
    EXPECT_TRUE(pending.GetCombinedCompoundAction()->IsEmpty());

    const BE::Ref<BE::IComponentParamEditor> editor(mParams[0]);
    auto animate = BE::CreateCompoundAction();
    const BE::Ref<MF::ITimeTransform> transform(
        BE::Ref<BE::IClipTrackItem>(mItem)->GetChildClip()->GetClip()->GetTimeTransform());
    // The plug-in gives its time within the clip, while keyframes are placed in the time the
    // clip's transform leads to. The keyframe that should be skipped is therefore set at the
    // transformed time of frame 5 and not at frame 5 itself.
    const int64_t skipped = transform->Forward(TickTime(5, k25)).GetTicks();
    for (const int64_t time : {int64_t(0), skipped})
    {
        MF::Keyframe<MF::BinaryData> keyframe;
        keyframe.SetTime(time);
        keyframe.SetValue(path);
        animate->AddAction(editor->CreateSetKeyframeAction(keyframe, true));
    }
    BE::ExecuteAction(BE::Ref<BE::IExecutor>(mSequence), BE::Ref<BE::IAction>(animate), u"Test.Animate", u"Animate");

    // The same null time that was accepted before is refused now, because the parameter has
    // keyframes and the time has to be read.
    EXPECT_EQ(ML::FXKOTA_CloseMaskShape(ref, kPathParam, kNoPath, 1, nullptr), KX_Err_BAD_ARGUMENT)
        << "the time it must read is missing";
    const int64_t time = TickTime(5, k25).GetTicks();
    // Deletes point 1 from the path in each keyframe but the skipped one. The keyframe at 0 goes
    // from two points to one.
    EXPECT_EQ(ML::FXKOTA_DeleteMaskPointAtPointIndex(ref, kPathParam, kNoPath, 1, 1, &time), KX_Err_NONE);
    Effect().SetCompoundAction(nullptr);
    BE::ExecuteAction(BE::Ref<BE::IExecutor>(mSequence), BE::Ref<BE::IAction>(pending.GetCombinedCompoundAction()),
                      u"Test.Delete", u"Delete");
    MF::Keyframe<MF::BinaryData> first;
    MF::Keyframe<MF::BinaryData> second;
    mParams[0]->GetValue(TickTime(), 0, first);
    mParams[0]->GetValue(TickTime(skipped), 0, second);
    const std::optional<BE::ShapePathEdit> edited =
        BE::ShapePathEdit::Create(first.GetValue().GetData(), first.GetValue().GetSize());
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->GetPointCount(), 1u);
    EXPECT_FALSE(edited->IsClosed()) << "one point left cannot stay closed";
    EXPECT_EQ(second.GetValue(), path) << "the keyframe at the plug-in's time is skipped";
}

TEST_F(PrivateSuites, AlphaBoundsReachTheFrameBehindTheWorld)
{
    // No clip is started: the function needs just a world with a frame behind it, and the fixture
    // supplies the running host.
    VF::FrameRef frame;
    ASSERT_GE(VF::CreateVideoFrame(frame, zummediatypes::kPixelFormat_BGRA_4444_8u, kWidth, kHeight, {}, false, false),
              0);
    KX_LayerDef world{};
    ASSERT_TRUE(VF::NewKX_WorldFromExistingVideoFrame(frame, &world, false, zummediatypes::kFieldType_Progressive, 0));
    // The bounds are given as left, top, right and bottom, while the frame keeps a position and a
    // size. So 2, 1, 10, 7 becomes 2, 1 with a width of 10 - 2 = 8 and a height of 7 - 1 = 6.
    const KX_MaskBounds bounds{2, 1, 10, 7};
    EXPECT_EQ(ML::FXKOTA_SetAlphaBounds(nullptr, &world, &bounds), KX_Err_NONE) << "the reference is not looked at";
    EXPECT_EQ(frame->GetAlphaBounds(), (MF::FrameRect{2, 1, 8, 6}));
    EXPECT_EQ(ML::FXKOTA_SetAlphaBounds(nullptr, nullptr, &bounds), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FXKOTA_SetAlphaBounds(nullptr, &world, nullptr), KX_Err_BAD_ARGUMENT);
    // The world structure itself stays valid memory, but its tie to the frame is gone. The call
    // after it must notice that and not write to the old frame.
    VF::DisposeKX_WorldFromVideoFrame(&world);
    EXPECT_EQ(ML::FXKOTA_SetAlphaBounds(nullptr, &world, &bounds), KX_Err_GENERIC) << "no frame stands behind it";
}

TEST_F(PrivateSuites, AColourMatchReachesTheSequencesStationWhole)
{
    Start("FX.Test Color", TrackerParams());
    // The match data goes to parameter 78 of the colour effect; this one's effect reference sees a component
    // with that many parameters.
    ML::FXEffectReference effect;
    // Fills positions 0 to 76 with the numeric parameter, so that the binary one lands at index
    // 77, which is parameter 78 when counted from 1.
    BE::ComponentParamVector params(77, mParams[1]);
    params.push_back(mParams[0]);
    effect.SetComponentParams(params);
    effect.SetSequence(mSequence, 1);
    const auto collector = std::make_shared<Collector>();
    const InterfaceRef<BE::INotification> notification(mSequence);
    ASSERT_TRUE(notification) << "the project's sequences have stations";
    ASSERT_TRUE(zumcore::messaging::AddListener(std::string(notification->GetStationName().View()), collector));
    const LDBasicSuite* basic = ML::LindellSupport::SDKCallback_GetLDBasicSuite();
    // Goes through the plug-in, which makes the match data, calls the suite and frees the handle.
    // The last argument is 0, so none of these calls asks for a reset.
    const auto match = [&](const LDBasicSuite* inBasic, KX_ProgressInfo inRef, int64_t inTime, int32_t inWithData) {
        return Call<int32_t (*)(const LDBasicSuite*, KX_ProgressInfo, int64_t, int32_t, int32_t)>("TestColorMatch")(
            inBasic, inRef, inTime, inWithData, 0);
    };

    EXPECT_EQ(match(basic, effect.AsProgressInfo(), 3 * kSecond, 1), KX_Err_NONE);
    EXPECT_EQ(match(basic, effect.AsProgressInfo(), 0, 0), KX_Err_NONE) << "an empty handle still posts";
    EXPECT_TRUE(collector->mMessages.empty());
    mMainThread->RunPending();
    ASSERT_EQ(collector->mMessages.size(), 2u);
    const auto* message = collector->At<ML::ColorMatchSetParamsMessage>(0);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetText(), u"match");
    EXPECT_EQ(message->GetSequence().GetObject(), mSequence.GetObject());
    ASSERT_EQ(message->GetParams().size(), 1u);
    EXPECT_EQ(message->GetParams()[0].GetObject(), mParams[0].GetObject());
    ASSERT_EQ(message->GetKeyframes().mBinary->size(), 1u);
    EXPECT_EQ(message->GetKeyframes().mBinary->front().GetTime(), 3 * kSecond);
    EXPECT_EQ(Bytes(message->GetKeyframes().mBinary->front().GetValue()), (std::vector<uint8_t>{7, 7, 7}));
    EXPECT_TRUE(message->GetKeyframes().mBool->empty());
    const auto* empty = collector->At<ML::ColorMatchSetParamsMessage>(1);
    ASSERT_NE(empty, nullptr);
    // Without data there is no value to set, so the message names no parameter and holds no
    // keyframe. It is posted nevertheless.
    EXPECT_TRUE(empty->GetParams().empty());
    EXPECT_TRUE(empty->GetKeyframes().mBinary->empty());

    // A match parameter of another type is skipped; a sequence without a station, or none, posts nothing.
    params.back() = mParams[1];
    effect.SetComponentParams(params);
    EXPECT_EQ(match(basic, effect.AsProgressInfo(), 0, 1), KX_Err_NONE);
    const auto foreign = zumcore::classref::MakeShared<ForeignSequence>(mSequence);
    // The detour through UnknownBase makes the reference ask the wrapper for its interfaces, so
    // the host sees what ForeignSequence answers and not the sequence inside it.
    effect.SetSequence(
        BE::Ref<BE::ISequence>(InterfaceRef<UnknownBase>(std::static_pointer_cast<UnknownBase>(foreign))), 1);
    EXPECT_EQ(match(basic, effect.AsProgressInfo(), 0, 1), KX_Err_GENERIC);
    effect.SetSequence({}, 1);
    EXPECT_EQ(match(basic, effect.AsProgressInfo(), 0, 1), KX_Err_GENERIC);
    mMainThread->RunPending();
    // The two messages from before and the one for the mistyped parameter. The calls without a
    // usable station added nothing.
    ASSERT_EQ(collector->mMessages.size(), 3u);
    EXPECT_TRUE(collector->At<ML::ColorMatchSetParamsMessage>(2)->GetParams().empty());
}

TEST_F(PrivateSuites, AColourMatchResetPutsTheColourControlsBackToTheirDefaults)
{
    // The colour effect's layout: the match data at 78, a checkbox at 86 and a float slider at 100 among the
    // controls a reset restores; the others declare no value, which a reset skips.
    constexpr int32_t kCheckbox = 86;
    constexpr int32_t kFloat = 100;
    // Has to come before Start, because the plug-in reads these indices while it declares its
    // parameters.
    Call<void (*)(int32_t, int32_t)>("TestSetDefaultParams")(kCheckbox, kFloat);
    std::vector<BE::ParamSpec> specs;
    // The clip's own values differ from the declared defaults on purpose: the checkbox is false
    // against a default of on, and the slider is 0.5 against 0.25. A reset that sent the current
    // values would be caught.
    for (int32_t param = 1; param <= 104; ++param)
        specs.push_back(param == 78          ? BE::ParamSpec::Of(u"Match", MF::BinaryData())
                        : param == kCheckbox ? BE::ParamSpec::Of(u"On", false)
                                             : BE::ParamSpec::Of(u"Value", 0.5));
    Start("FX.Test Color", specs);
    const auto collector = std::make_shared<Collector>();
    ASSERT_TRUE(zumcore::messaging::AddListener(
        std::string(InterfaceRef<BE::INotification>(mSequence)->GetStationName().View()), collector));

    const auto match =
        Call<int32_t (*)(const LDBasicSuite*, KX_ProgressInfo, int64_t, int32_t, int32_t)>("TestColorMatch");
    EXPECT_EQ(match(ML::LindellSupport::SDKCallback_GetLDBasicSuite(), Effect().AsProgressInfo(), kSecond, 1, 1),
              KX_Err_NONE);
    mMainThread->RunPending();
    ASSERT_EQ(collector->mMessages.size(), 1u);
    const auto* message = collector->At<ML::ColorMatchSetParamsMessage>(0);
    ASSERT_NE(message, nullptr);
    // The match data first, then the defaults in the order the reset visits them.
    ASSERT_EQ(message->GetParams().size(), 3u);
    EXPECT_EQ(message->GetParams()[0].GetObject(), mParams[77].GetObject());
    EXPECT_EQ(message->GetParams()[1].GetObject(), mParams[kCheckbox - 1].GetObject());
    EXPECT_EQ(message->GetParams()[2].GetObject(), mParams[kFloat - 1].GetObject());
    // Keyframes are grouped by type while the parameters form one list. The three parameters thus
    // match one binary, one bool and one double keyframe, each at the time given to the call.
    ASSERT_EQ(message->GetKeyframes().mBool->size(), 1u);
    EXPECT_TRUE(message->GetKeyframes().mBool->front().GetValue());
    EXPECT_EQ(message->GetKeyframes().mBool->front().GetTime(), kSecond);
    ASSERT_EQ(message->GetKeyframes().mDouble->size(), 1u);
    EXPECT_EQ(message->GetKeyframes().mDouble->front().GetValue(), 0.25);
    EXPECT_TRUE(message->GetKeyframes().mInt->empty());
    EXPECT_EQ(message->GetKeyframes().mBinary->size(), 1u);
    // The indices are static in the plug-in and would otherwise still apply to a later test that
    // has enough parameters.
    Call<void (*)(int32_t, int32_t)>("TestSetDefaultParams")(-1, -1);
}

TEST_F(PrivateSuites, ColourMatchModeFollowsTheApplicationsCallbacks)
{
    const LDBasicSuite* basic = ML::LindellSupport::SDKCallback_GetLDBasicSuite();
    const auto reference =
        Call<int32_t (*)(const LDBasicSuite*, uint32_t*, int32_t*, int32_t*, int64_t*)>("TestColorMatchReference");
    // The outputs start at 7 so that the check below can tell a value the host wrote from one it
    // left alone.
    uint32_t mode = 7;
    int32_t timeline = 7;
    int32_t track = 7;
    int64_t time = 7;
    // With no callback installed the mode query succeeds and reports 0, and the answer here comes
    // from the query for the reference frame. The outputs are still written, with -1 for the
    // track.
    EXPECT_EQ(reference(basic, &mode, &timeline, &track, &time), KX_Err_NOT_IMPLEMENTED);
    EXPECT_EQ(std::tuple(mode, timeline, track, time), std::tuple(0u, 0, -1, int64_t(0)));

    Start("FX.Test Color", TrackerParams());
    ML::ColorMatchingReferenceInfo info;
    // The callback captures info by reference, so assigning to info below changes what the host
    // gets next. It has to be removed before info goes out of scope, as the end of the test does.
    ML::InstallColorMatchingReferenceInfoFunction(std::make_shared<ML::ColorMatchingReferenceInfoFunction>(
        [&](ML::ColorMatchingReferenceInfo* outInfo) { *outInfo = info; }));
    EXPECT_EQ(reference(basic, &mode, &timeline, &track, &time), KX_Err_NOT_IMPLEMENTED) << "no sequence";
    EXPECT_EQ(mode, 0u);
    // The track index is wider than 32 bits here. The plug-in's output keeps the low half, so
    // 0x100000002 arrives as 2.
    info = ML::ColorMatchingReferenceInfo(mSequence, 4, 0x100000002ull, TickTime(2 * kSecond));
    EXPECT_EQ(reference(basic, &mode, &timeline, &track, &time), KX_Err_NONE);
    EXPECT_EQ(std::tuple(mode, timeline, track, time), std::tuple(1u, 4, 2, 2 * kSecond));
    // Each output may be null; the answer then comes back through the return value alone.
    EXPECT_EQ(reference(basic, nullptr, nullptr, nullptr, nullptr), KX_Err_NONE);

    int enabled = 0;
    // With no function installed, switching does nothing and still succeeds. That differs from an
    // installed but empty function, tried below, whose call fails.
    EXPECT_EQ(ML::FXKOTA_SwitchToColorMatchMode(), KX_Err_NONE);
    ML::InstallEnableColorMatchingReferenceFunction(
        std::make_shared<ML::EnableColorMatchingReferenceFunction>([&] { ++enabled; }));
    EXPECT_EQ(ML::FXKOTA_SwitchToColorMatchMode(), KX_Err_NONE);
    EXPECT_EQ(enabled, 1);
    ML::InstallEnableColorMatchingReferenceFunction(std::make_shared<ML::EnableColorMatchingReferenceFunction>());
    EXPECT_EQ(ML::FXKOTA_SwitchToColorMatchMode(), KX_Err_GENERIC) << "an empty function is a caught fault";
    // Takes the callbacks out again. Both lambdas refer to locals of this test and must not be
    // called after it ends.
    ML::InstallEnableColorMatchingReferenceFunction({});
    ML::InstallColorMatchingReferenceInfoFunction({});
}

/// The stabiliser's effect on the clip of a track item: its layer as the sequence's frame.
class Stabilizer : public PrivateSuites
{
protected:
    // Gives mEffect the layer size of the sequence, so a test starts from a frame that matches and
    // then changes the one property it is about.
    void StartOn(const BE::ClipPlacement& inPlacement)
    {
        Start("FX.Test Stabilizer", {}, inPlacement);
        mEffect.SetTrackItem(mItem);
        mEffect.SetLayerRect({0, 0, kWidth, kHeight});
    }

    std::u16string ErrorString()
    {
        const auto* suite = [] {
            const void* table = nullptr;
            EXPECT_EQ(ML::LindellSupport::SDKCallback_GetLDBasicSuite()->AcquireSuite(kAnalysisHostSuite, 2, &table),
                      0);
            return static_cast<const KX_AnalysisHostSuite2*>(table);
        }();
        // A plug-in of the host's own build calls the slot with the host's string type.
        using ErrorStringFunction = zumcore::utility::WideString (*)(KX_ProgressInfo);
        const auto function = reinterpret_cast<ErrorStringFunction>(suite->get_stabilizer_error_string);
        const zumcore::utility::WideString text = function(mEffect.AsProgressInfo());
        return std::u16string(text.begin(), text.end());
    }

    // A reference apart from the filter's own, so that the tests can alter its layer size and
    // pixel aspect ratio without touching the running effect.
    ML::FXEffectReference mEffect;
};

TEST_F(Stabilizer, NamesTheFirstReasonAClipCannotBeStabilised)
{
    StartOn({.mDuration = TickTime(50, k25)});
    EXPECT_EQ(ML::CheckStabilizerCompatibility(mEffect), ML::kStabilizerIncompatibility_None);
    EXPECT_EQ(ErrorString(), u"");

    // With the default setting a size that differs is allowed; otherwise it is the first reason.
    mEffect.SetLayerRect({0, 0, kWidth * 2, kHeight});
    EXPECT_EQ(ML::CheckStabilizerCompatibility(mEffect), ML::kStabilizerIncompatibility_None);
    zumcore::debug::DebugDatabase::Instance().SetEntry("Stabilizer.AllowNonNative", "false");
    EXPECT_EQ(ML::CheckStabilizerCompatibility(mEffect), ML::kStabilizerIncompatibility_Dimensions);
    // The entry is shared through one instance, so the permissive value is put back. The layer
    // size is restored as well, which leaves the pixel aspect ratio as the sole difference in the
    // next check.
    zumcore::debug::DebugDatabase::Instance().SetEntry("Stabilizer.AllowNonNative", "true");
    mEffect.SetLayerRect({0, 0, kWidth, kHeight});

    mEffect.SetLayerPixelAspectRatio({10, 11});
    EXPECT_EQ(ML::CheckStabilizerCompatibility(mEffect), ML::kStabilizerIncompatibility_PixelAspectRatio);
    EXPECT_EQ(ErrorString(), u"Quellor requires clip pixel aspect ratio to match sequence (fix by nesting)");
    TLM::SetApplicationType(TLM::kApplicationType_ConsumerEdition);
    EXPECT_EQ(ErrorString(), u"Calmirex requires clip pixel aspect ratio to match sequence. Create a new project.");
    // The application type is global and changes the wording of the message, so it is set back
    // before other tests read that text.
    TLM::SetApplicationType(TLM::kApplicationType_Editor);

    std::array<uint8_t, sizeof(ML::FXEffectReference)> stray{};
    const auto function = reinterpret_cast<zumcore::utility::WideString (*)(KX_ProgressInfo)>(
        ML::kAnalysisHostSuite2.get_stabilizer_error_string);
    // The code is thrown as a value of the plug-in API's unnamed enumeration, whose type each file has of its own.
    EXPECT_ANY_THROW(function(reinterpret_cast<KX_ProgressInfo>(stray.data())));
}

TEST_F(Stabilizer, RefusesRetimedClips)
{
    // The third pair plays at normal speed but backwards. It must be reported as a speed change
    // too, so a check of the speed value alone would not do.
    for (const auto& [speed, reversed] : {std::pair{0.5, false}, std::pair{2.0, false}, std::pair{1.0, true}})
    {
        StartOn({.mDuration = TickTime(20, k25), .mSpeed = speed, .mReversed = reversed});
        EXPECT_EQ(ML::CheckStabilizerCompatibility(mEffect), ML::kStabilizerIncompatibility_Speed) << speed;
        EXPECT_EQ(ErrorString(), u"Quellor and Speed can't be used on same clip");
    }
}

TEST_F(Stabilizer, RefusesTimeRemappedClipsAfterTheirFrameAndBeforeTheirSpeed)
{
    // A remap curve that plays the media at half speed: remapping is named, not the speed it amounts to.
    const BE::ClipPlacement remapped{
        .mDuration = TickTime(20, k25),
        .mTimeRemap = {{TickTime(0, k25), TickTime(0, k25)}, {TickTime(20, k25), TickTime(10, k25)}}};
    StartOn(remapped);
    EXPECT_EQ(ML::CheckStabilizerCompatibility(mEffect), ML::kStabilizerIncompatibility_TimeRemapping);
    EXPECT_EQ(ErrorString(), u"Quellor and Time Remapping can't be used on same clip");
    TLM::SetApplicationType(TLM::kApplicationType_ConsumerEdition);
    EXPECT_EQ(ErrorString(), u"Calmirex and Time Remapping can't be used on same clip");
    TLM::SetApplicationType(TLM::kApplicationType_Editor);

    // The clip now has two reasons at once. The pixel aspect ratio wins, so the frame is checked
    // before the remapping.
    mEffect.SetLayerPixelAspectRatio({10, 11});
    EXPECT_EQ(ML::CheckStabilizerCompatibility(mEffect), ML::kStabilizerIncompatibility_PixelAspectRatio);
}

TEST_F(Stabilizer, LogsOneUsageEventPerAnalysis)
{
    StartOn({.mDuration = TickTime(50, k25)});
    // Makes the clip incompatible, so that the failure event has a reason to name.
    mEffect.SetLayerPixelAspectRatio({10, 11});
    std::vector<zumappsupport::analytics::KVNEvent> events;
    // The sink captures events by reference. The previous one is kept and put back before the
    // vector goes out of scope.
    const auto previous = zumappsupport::analytics::KVNUsageLogger::ReplaceSink(
        [&](const zumappsupport::analytics::KVNEvent& inEvent) { events.push_back(inEvent); });
    // The function returns 0 once it has reached the logging call. Before that, -1 means a missing
    // suite, -2 a wrong rendering or saving state, and -3 an unexpected answer from one of the
    // other slots.
    const auto ended = Call<int32_t (*)(const LDBasicSuite*, KX_ProgressInfo, KX_Boolean, uint32_t, uint32_t)>(
        "TestStabilizerAnalysisEnded");
    const LDBasicSuite* basic = ML::LindellSupport::SDKCallback_GetLDBasicSuite();
    EXPECT_EQ(ended(basic, mEffect.AsProgressInfo(), 1, 1500, 50), 0);
    EXPECT_EQ(ended(basic, mEffect.AsProgressInfo(), 0, 20, 3), 0);
    std::array<uint8_t, sizeof(ML::FXEffectReference)> stray{};
    // Logging returns nothing to the plug-in, so this call also gives 0. Whether the stray
    // reference was ignored shows in the number of events.
    EXPECT_EQ(ended(basic, reinterpret_cast<KX_ProgressInfo>(stray.data()), 1, 1, 1), 0);
    zumappsupport::analytics::KVNUsageLogger::ReplaceSink(previous);

    using Field = zumappsupport::analytics::KVNField;
    // The layer stands for the sequence's frame, so its ratio of 10/11 appears as the sequence's,
    // while the clip's own ratio is 1. The quotient is compared as text, with 17 digits.
    const std::vector<Field> common = {
        {"zum", "content_width", "16", 0},     {"zum", "content_height", "8", 0},
        {"zum", "pixel_aspect_ratio", "1", 0}, {"zum", "sequence_width", "16", 0},
        {"zum", "sequence_height", "8", 0},    {"zum", "sequence_pixel_aspect_ratio", "0.90909090909090906", 0},
    };
    ASSERT_EQ(events.size(), 2u) << "nothing for a reference that is no effect";
    EXPECT_EQ(events[0].GetCategory(), "EFFECTS");
    EXPECT_EQ(events[0].GetSubCategory(), "Video Effects");
    EXPECT_EQ(events[0].GetName(), "stabilizer-analysis");
    EXPECT_EQ(events[0].GetSubType(), "success");
    std::vector<Field> success = {{"zum", "event_duration_ms", "1500", 0}, {"zum", "frame_count", "50", 0}};
    success.insert(success.end(), common.begin(), common.end());
    EXPECT_EQ(events[0].GetFields(), success);
    EXPECT_EQ(events[1].GetSubType(), "failure");
    // The reason comes first and follows from the ratio mismatch. The successful event ran with
    // the same mismatch and names no reason, so the reason depends on the outcome that was passed
    // in.
    std::vector<Field> failure = {{"event", "error_desc", "InequalPAR", 0},
                                  {"zum", "event_duration_ms", "20", 0},
                                  {"zum", "frame_count", "3", 0}};
    failure.insert(failure.end(), common.begin(), common.end());
    EXPECT_EQ(events[1].GetFields(), failure);
}

TEST(PrivateSuiteRegistration, PublishesEachTableUnderItsVersions)
{
    // This test uses no fixture that would start the host, so it registers the suites itself
    // before it asks for them.
    ASSERT_EQ(ML::RegisterFXKOTASuites(), 0);
    const LDBasicSuite* basic = ML::LindellSupport::SDKCallback_GetLDBasicSuite();
    // Returns null when the name and version are unknown. The suite is released at once to balance
    // the acquire, and the pointer is afterwards compared with the address of a table and not
    // called through.
    const auto table = [&](const char* inName, int32_t inVersion) {
        const void* suite = nullptr;
        if (basic->AcquireSuite(inName, inVersion, &suite) != kLDErr_None)
            return static_cast<const void*>(nullptr);
        basic->ReleaseSuite(inName, inVersion);
        return suite;
    };
    EXPECT_EQ(table(kTalvioPrivateTrackingSuite, 1), &ML::kTrackingSuite1);
    // Both versions share one table. The plug-in asks for version 2, so dropping that entry would
    // make its tracking action record -1.
    EXPECT_EQ(table(kTalvioPrivateTrackingSuite, 2), &ML::kTrackingSuite1);
    EXPECT_EQ(table(kTalvioPrivateTrackingSuite, 3), nullptr);
    EXPECT_EQ(table(kTalvioPrivateMaskingSuite, 1), &ML::kMaskingSuite1);
    EXPECT_NE(table(kTalvioPrivateColorMatchingSuite, 1), nullptr);
    EXPECT_EQ(table(kAnalysisHostSuite, 2), &ML::kAnalysisHostSuite2);
    EXPECT_EQ(table(kStabilizerHostSuite, 7), &ML::kStabilizerHostSuite7);
    // Checks single slots of the tables, because a table under the right name could still have its
    // functions in the wrong order.
    EXPECT_EQ(ML::kMaskingSuite1.add_mask_point, &ML::FXKOTA_AddMaskPoint);
    EXPECT_EQ(ML::kTrackingSuite1.tracking_progress, &ML::FXKOTA_TrackingProgress);
}

} // namespace
