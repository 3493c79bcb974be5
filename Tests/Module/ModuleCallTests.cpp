/*
 * Calls loaded test plug-ins through ML::CallModule and ML::CallFXFilter and checks what is left
 * behind: the returned code, the handle locks, the current-module record and the reports. Most
 * tests load a scripted plug-in and pass a TestScript as the extra argument, which sets the
 * result, message and flags and can run a callback while the plug-in is executing. Reports gather
 * in mReports over several calls, so loops that count entries clear them first. The assertion
 * sink, the localization table and the error-report switch are process-wide, and the tests that
 * change them put the earlier state back.
 */
#include "ModuleFixture.h"

#include "Platform/Core/Localizer.h"
#include "Platform/Memory/Memory.h"
#include "Platform/PluginSupport/CurrentPluginModule.h"

#include <signal.h>

#include <cstring>
#include <optional>
#include <sstream>
#include <thread>

using namespace ModuleTest;
using zumcore::utility::ImmutableString;

namespace {

// Report entries are compared with the whole string, so both the key and the default text after
// the equals sign have to match.
constexpr std::string_view kReturnedError =
    "$$$/ErrorReport/FXVideoFilterModule/CallFXFilterModuleGuardedErr=Software effect returned error.";
constexpr std::string_view kLowLevelException =
    "$$$/ErrorReport/FXVideoFilterModule/CallFXFilterModuleGuardedExc=A low-level exception occurred.";
constexpr std::string_view kRenderErrorTitle =
    "$$$/ErrorReport/FXVideoFilterModule/RenderErrorTitle=Software Render Error";

/// An in-data record with a data handle of each kind, released at the end.
struct InDataWithHandles
{
    InDataWithHandles()
    {
        // Zeroing leaves current_time and time_scale at 0, so a test that sets neither makes a
        // call without a usable time.
        std::memset(&mInData, 0, sizeof(mInData));
        std::memset(&mOutData, 0, sizeof(mOutData));
        // Three separate blocks, so that each lock count can be told apart. Their contents are not
        // read here.
        mInData.global_data = reinterpret_cast<KX_Handle>(TlNewHandle(16));
        mInData.sequence_data = reinterpret_cast<KX_Handle>(TlNewHandle(16));
        mInData.frame_data = reinterpret_cast<KX_Handle>(TlNewHandle(16));
    }
    ~InDataWithHandles()
    {
        // Only the handles in mInData are disposed. A call puts the same three handles into
        // mOutData, so disposing those too would free each block twice.
        for (KX_Handle handle : {mInData.global_data, mInData.sequence_data, mInData.frame_data})
            TlDisposeHandle(reinterpret_cast<TlHandle>(handle));
    }
    // A copy would hold the same raw handles, and both destructors would dispose them.
    InDataWithHandles(const InDataWithHandles&) = delete;
    InDataWithHandles& operator=(const InDataWithHandles&) = delete;

    /// How often each handle is locked now: global, sequence, frame.
    std::array<int32_t, 3> LockCounts() const
    {
        // Counts are read from the handles at the moment of the call, which lets a script callback
        // sample them while the plug-in is running.
        return {ML::Memory::GetHandleLockCount(reinterpret_cast<TlHandle>(mInData.global_data)),
                ML::Memory::GetHandleLockCount(reinterpret_cast<TlHandle>(mInData.sequence_data)),
                ML::Memory::GetHandleLockCount(reinterpret_cast<TlHandle>(mInData.frame_data))};
    }

    KX_InData mInData;
    KX_OutData mOutData;
};

// Returns the first property that has the key and holds an int64_t; a match of another type is
// passed over and the search goes on. A missing property gives nullopt, which equals no number, so
// a comparison with an expected value fails instead of reading it as 0.
std::optional<int64_t> IntegerProperty(const MF::ErrorReportEntry& inEntry, std::string_view inKey)
{
    for (const auto& [key, value] : inEntry.mProperties)
        if (key == inKey)
            if (const auto* number = std::get_if<int64_t>(&value))
                return *number;
    return std::nullopt;
}

} // namespace

using ModuleCall = ModuleFixture;

TEST_F(ModuleCall, OnlyRealFailuresOfThePluginAreReportedAndEveryResultIsReturned)
{
    const std::shared_ptr<TestModule> module = LoadPlugin("results", kScripted);
    // The first four results go back to the caller without a report, the other five with one. The
    // bare -1 shows that a negative code is reported as well.
    const struct
    {
        KX_Err mResult;
        bool mReported;
    } cases[] = {
        {KX_Err_NONE, false},
        {KX_Err_UNRECOGNIZED_PARAM_TYPE, false},
        {KX_Err_INTERRUPT, false},
        {KX_Err_OUT_FLAGS_REFUSED, false},
        {KX_Err_GENERIC, true},
        {KX_Err_OUT_OF_MEMORY, true},
        {KX_Err_BAD_ARGUMENT, true},
        {KX_Err_API_VERSION_REFUSED, true},
        {-1, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mResult);
        mReports.mErrors.clear();
        TestScript script{};
        script.result = c.mResult;
        EXPECT_EQ(ML::CallModule(*module, KX_Cmd_SEQUENCE_SETUP, nullptr, nullptr, nullptr, nullptr, &script, false),
                  c.mResult);
        // An assertion rather than an expectation, because element 0 is read next.
        ASSERT_EQ(mReports.mErrors.size(), c.mReported ? 1u : 0u);
        if (c.mReported)
        {
            EXPECT_EQ(mReports.mErrors[0].mMessageKey, kReturnedError);
            EXPECT_EQ(IntegerProperty(mReports.mErrors[0], "errorCode"), c.mResult);
        }
    }
    // These lists are not cleared in the loop, so the two checks cover all nine calls: a returned
    // error is neither a crash nor a reason for a dialog.
    EXPECT_TRUE(mReports.mCrashRecords.empty());
    EXPECT_TRUE(mReports.mDialogs.empty());
}

TEST_F(ModuleCall, AnErrorReportNamesTheEffectTheCommandAndTheTimeInTheClip)
{
    const std::shared_ptr<TestModule> module = LoadPlugin("report", kScripted);
    InDataWithHandles record;
    // 500 units at 100 units per second give the 5.0 expected as effectOffsetSeconds.
    record.mInData.current_time = 500;
    record.mInData.time_scale = 100;
    TestScript script{};
    script.result = 42;
    ASSERT_EQ(
        ML::CallFXFilter(*module, KX_Cmd_RENDER, &record.mInData, &record.mOutData, nullptr, nullptr, &script, false),
        42);
    ASSERT_EQ(mReports.mErrors.size(), 1u);
    const MF::ErrorReportEntry& entry = mReports.mErrors[0];
    EXPECT_EQ(entry.mTitleKey, kRenderErrorTitle);
    // The list is compared as a whole, so order counts as well as content. Types count too: the
    // int64_t braces select the integer alternative, while 5.0 is stored as a floating-point
    // value.
    const MF::ErrorProperties expected{
        {"moduleFilePath", std::u16string(u"Src/Module/FXModuleCall.cpp")},
        {"moduleLine", int64_t{110}},
        {"moduleFunction", std::u16string(u"ML::`anonymous-namespace'::ReportError")},
        {"effect", std::u16string(u"FX.Test Effect")},
        {"errorCode", int64_t{42}},
        {"componentName", std::u16string(kTitle)},
        {"componentType", std::u16string(u"$$$/ErrorReport/ComponentTypeFXVideoFilter=FXVideoFilter")},
        {"componentSelector", int64_t{KX_Cmd_RENDER}},
        {"effectOffsetSeconds", 5.0},
    };
    EXPECT_EQ(entry.mProperties, expected);

    // Without a time the last entry keeps its place, empty.
    for (const auto& [time, scale] : {std::pair{500, 0u}, std::pair{-500, 100u}})
    {
        // Two times that yield no offset: a scale of 0, which cannot be divided by, and a negative
        // time of -500 at scale 100.
        mReports.mErrors.clear();
        record.mInData.current_time = time;
        record.mInData.time_scale = scale;
        ML::CallFXFilter(*module, KX_Cmd_RENDER, &record.mInData, &record.mOutData, nullptr, nullptr, &script, false);
        ASSERT_EQ(mReports.mErrors.size(), 1u);
        ASSERT_EQ(mReports.mErrors[0].mProperties.size(), 9u);
        // Index 8 is the ninth entry, where effectOffsetSeconds stood above. It is now a
        // default-constructed pair, so the list keeps its length of nine.
        EXPECT_EQ(mReports.mErrors[0].mProperties[8], MF::ErrorProperties::value_type());
    }

    // A disabled report is not even built.
    mReports.mErrors.clear();
    // The script still returns 42, which was reported before, so only the switch can account for
    // the empty list. It is turned on again at once because ErrorReport is shared by the whole
    // process.
    MF::ErrorReport::Get().SetEnabled(false);
    ML::CallModule(*module, KX_Cmd_RENDER, nullptr, nullptr, nullptr, nullptr, &script, false);
    MF::ErrorReport::Get().SetEnabled(true);
    EXPECT_TRUE(mReports.mErrors.empty());
}

TEST_F(ModuleCall, TheRecordIsStampedAndPreparedAndTheHandlesLockedExceptTheOneTheCommandReplaces)
{
    const std::shared_ptr<TestModule> module = LoadPlugin("handles", kScripted);
    // A 0 marks the handle that stays unlocked. KX_Cmd_GLOBAL_SETDOWN expects {0, 1, 1}: global
    // free, sequence and frame locked once. KX_Cmd_RENDER replaces none and expects {1, 1, 1}.
    const struct
    {
        KX_Cmd mCommand;
        std::array<int32_t, 3> mLocked; ///< global, sequence, frame
    } cases[] = {
        {KX_Cmd_RENDER, {1, 1, 1}},           {KX_Cmd_GLOBAL_SETDOWN, {0, 1, 1}},
        {KX_Cmd_SEQUENCE_RESETUP, {1, 0, 1}}, {KX_Cmd_SEQUENCE_FLATTEN, {1, 0, 1}},
        {KX_Cmd_SEQUENCE_SETDOWN, {1, 0, 1}}, {KX_Cmd_FRAME_SETUP, {1, 1, 0}},
        {KX_Cmd_FRAME_SETDOWN, {1, 1, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mCommand);
        InDataWithHandles record;
        // Every field checked below starts with a wrong value, so the checks can pass only if the
        // call itself overwrites it.
        record.mInData.version = 1;
        record.mInData.reserved_200 = 0xFFFFFFFFu;
        record.mInData.app_code = 2;
        record.mOutData.out_flags = 0xFFFFu;
        std::strcpy(record.mOutData.return_msg, "stale");

        // What the callback finds while the plug-in runs. The out-data is copied whole, since
        // looking at the record after the call could not tell what was prepared beforehand from
        // what was written later.
        struct Seen
        {
            InDataWithHandles* mRecord;
            std::array<int32_t, 3> mLocked{};
            KX_OutData mOutData;
        } seen{&record, {}, {}};
        TestScript script{};
        script.context = &seen;
        // The callback captures nothing and reaches the test's state through script.context, which
        // arrives as the void pointer.
        script.during = [](void* inSeen) {
            Seen& s = *static_cast<Seen*>(inSeen);
            s.mLocked = s.mRecord->LockCounts();
            s.mOutData = s.mRecord->mOutData;
        };
        ASSERT_EQ(
            ML::CallFXFilter(*module, c.mCommand, &record.mInData, &record.mOutData, nullptr, nullptr, &script, false),
            KX_Err_NONE);
        EXPECT_EQ(seen.mLocked, c.mLocked);
        // Each lock taken for the call has been given back, and the handle left unlocked has not
        // been unlocked below zero.
        EXPECT_EQ(record.LockCounts(), (std::array<int32_t, 3>{0, 0, 0}));

        EXPECT_EQ(record.mInData.version, KX_IN_DATA_VERSION);
        EXPECT_EQ(record.mInData.reserved_200, 0u);
        // Compared as four bytes in memory order, so the expected value needs no integer constant
        // that depends on byte order.
        EXPECT_EQ(std::memcmp(&record.mInData.app_code, "tzvQ", 4), 0);
        // Taken from the snapshot: the old flags and the "stale" message were gone before the
        // plug-in could see them.
        EXPECT_EQ(seen.mOutData.out_flags, 0u);
        EXPECT_EQ(seen.mOutData.return_msg[0], 0);
        // The out-data starts with the in-data's handles, so a plug-in that leaves them alone
        // hands back the same ones.
        EXPECT_EQ(seen.mOutData.global_data, record.mInData.global_data);
        EXPECT_EQ(seen.mOutData.sequence_data, record.mInData.sequence_data);
        EXPECT_EQ(seen.mOutData.frame_data, record.mInData.frame_data);
    }
}

TEST_F(ModuleCall, HandlesAreLockedAndUnlockedAlsoWhenThePluginCannotBeCalled)
{
    const std::shared_ptr<TestModule> module = LoadPlugin("uncallable", kScripted);
    // Without an entry point the call fails before any plug-in code runs, which is why a null
    // script is enough below.
    module->mEntryPoint.Reset();
    InDataWithHandles record;
    // A plug-in that is not called cannot report the locks; a handle locked and not unlocked would show here.
    EXPECT_EQ(
        ML::CallFXFilter(*module, KX_Cmd_RENDER, &record.mInData, &record.mOutData, nullptr, nullptr, nullptr, false),
        KX_Err_GENERIC);
    EXPECT_EQ(record.LockCounts(), (std::array<int32_t, 3>{0, 0, 0}));
    // KX_Err_GENERIC is reported when a plug-in returns it, but not here, where no plug-in was
    // called.
    EXPECT_TRUE(mReports.mErrors.empty());

    std::vector<std::string> failed;
    // The sink holds a reference to the local vector, so the previous sink has to be back in place
    // before the test returns.
    auto previous = zumcore::logging::SetAssertionSink(
        [&](const zumcore::logging::AssertionReport& inReport) { failed.emplace_back(inReport.mExpression); });
    KX_InData inData{};
    // A null out-data record breaks the contract of the call: it throws instead of returning an
    // error code.
    EXPECT_THROW(ML::CallFXFilter(*module, KX_Cmd_RENDER, &inData, nullptr, nullptr, nullptr, nullptr, false),
                 zumcore::config::InputContractException);
    zumcore::logging::SetAssertionSink(std::move(previous));
    // Exactly one assertion fires, so the null pointer is caught by the first check and nothing
    // after it fails as well.
    EXPECT_EQ(failed, std::vector<std::string>{"out_data != 0"});
}

TEST_F(ModuleCall, ThePluginsMessageGoesToTheErrorOrInformationString)
{
    zumcore::config::LocalizationTable table{{"$$$/Test/Greeting", u"Translated greeting"}};
    // SetTable returns the table it replaces. From here on the variable holds the previous table,
    // which the last line of the test puts back.
    table = zumcore::config::Localizer::SetTable(std::move(table));
    // Twenty characters longer than the field, so the message fills it to the last byte and leaves
    // no room for a terminator.
    const std::string full(KX_OUT_DATA_RETURN_MSG_SIZE + 20, 'x');
    // The localised case looks up the part before the equals sign and shows the table's text, not
    // the default "Greeting". In the error case the UTF-8 bytes C3 A9 become the single character
    // U+00E9. The last case expects nothing: an empty message is dropped even when the error flag
    // is set.
    const struct
    {
        const char* mCase;
        std::string mMessage;
        uint32_t mOutFlags;
        std::optional<ML::SDKErrors::SDKMessage> mExpected;
    } cases[] = {
        {"localised", "$$$/Test/Greeting=Greeting", 0, ML::SDKErrors::SDKMessage{false, u"Translated greeting", u""}},
        {"an error", "Bad input \xC3\xA9", KX_OutFlag_MESSAGE_IS_ERROR,
         ML::SDKErrors::SDKMessage{true, u"Bad input \u00e9", u""}},
        {"two dollars are no key", "$$", 0, ML::SDKErrors::SDKMessage{false, u"$$", u""}},
        {"a full field without terminator", full, 0,
         ML::SDKErrors::SDKMessage{false, std::u16string(KX_OUT_DATA_RETURN_MSG_SIZE, u'x'), u""}},
        {"none", "", KX_OutFlag_MESSAGE_IS_ERROR, std::nullopt},
    };
    const std::shared_ptr<TestModule> module = LoadPlugin("messages", kScripted);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mCase);
        mReports.mMessages.clear();
        InDataWithHandles record;
        record.mOutData.out_flags2 = 0x01010101u; // the bytes after the field must not join the message
        TestScript script{};
        // The pointer stays valid for the call because the string belongs to the cases table,
        // which outlives the loop.
        script.message = c.mMessage.c_str();
        script.out_flags = c.mOutFlags;
        ML::CallFXFilter(*module, KX_Cmd_RENDER, &record.mInData, &record.mOutData, nullptr, nullptr, &script, false);
        if (!c.mExpected)
        {
            EXPECT_TRUE(mReports.mMessages.empty());
            continue;
        }
        ASSERT_EQ(mReports.mMessages.size(), 1u);
        EXPECT_EQ(mReports.mMessages[0].mIsError, c.mExpected->mIsError);
        EXPECT_EQ(mReports.mMessages[0].mText, c.mExpected->mText);
        EXPECT_EQ(mReports.mMessages[0].mDetail, c.mExpected->mDetail);
    }
    zumcore::config::Localizer::SetTable(std::move(table));
}

TEST_F(ModuleCall, TheModuleIsCurrentDuringTheCallAndItsLockHeldOnlyWhenAsked)
{
    const std::shared_ptr<TestModule> module = LoadPlugin("current", kScripted);
    for (const bool lockModule : {false, true})
    {
        SCOPED_TRACE(lockModule);
        struct Seen
        {
            TestModule* mModule;
            // Stored as a copy, because the current-module pointer is null again once the call has
            // returned.
            std::optional<ML::CurrentPluginModule> mCurrent;
            bool mLockFreeForOthers = false;
        } seen{module.get(), std::nullopt};
        TestScript script{};
        script.context = &seen;
        script.during = [](void* inSeen) {
            Seen& s = *static_cast<Seen*>(inSeen);
            if (const ML::CurrentPluginModule* current = ML::GetCurrentPluginModule())
                s.mCurrent = *current;
            // The lock is tried from a second thread because the calling thread may be its owner,
            // and an attempt from there would not tell whether others are kept out.
            std::thread other([&s] {
                s.mLockFreeForOthers = s.mModule->mLock.TryLock();
                if (s.mLockFreeForOthers)
                    s.mModule->mLock.Unlock();
            });
            // Joined inside the callback, so the result is written, and the module's lock released
            // again, before the plug-in returns.
            other.join();
        };
        ASSERT_EQ(ML::CallModule(*module, KX_Cmd_PARAMS_SETUP, nullptr, nullptr, nullptr, nullptr, &script, lockModule),
                  KX_Err_NONE);
        ASSERT_TRUE(seen.mCurrent);
        EXPECT_EQ(seen.mCurrent->mMatchName, ImmutableString(kMatchName));
        EXPECT_EQ(seen.mCurrent->mModule.Get(), static_cast<zumcore::classref::UnknownBase*>(module.get()));
        EXPECT_EQ(seen.mCurrent->mSelector, KX_Cmd_PARAMS_SETUP);
        // With lockModule false the other thread gets the lock; with true it is refused.
        EXPECT_EQ(seen.mLockFreeForOthers, !lockModule);
        EXPECT_EQ(ML::GetCurrentPluginModule(), nullptr);
    }
}

// The factory's deleter sends the final set-down when the last reference goes, when the module can no longer
// be shared.
TEST_F(ModuleCall, TheFinalSetDownRunsFromTheDeleter)
{
    const std::filesystem::path library = AddPlugin("deleter", kScripted);
    std::optional<ML::CurrentPluginModule> seen;
    // Starts as a failure, so KX_Err_NONE at the end proves that the deleter ran and its call
    // succeeded.
    KX_Err result = KX_Err_GENERIC;
    TestScript script{};
    script.context = &seen;
    script.during = [](void* inSeen) {
        *static_cast<std::optional<ML::CurrentPluginModule>*>(inSeen) = *ML::GetCurrentPluginModule();
    };
    {
        // Locals are destroyed in reverse order, so the deleter of the second module runs while
        // this one is still alive.
        const std::shared_ptr<TestModule> loaded = LoadModule(library);
        // Built by hand to attach a deleter that makes the call. The lambda refers to result and
        // script, which are declared outside the block and so still exist when it runs.
        std::shared_ptr<TestModule> module(new TestModule, [&](TestModule* inModule) {
            // The call has to come before the delete, since it uses the module's entry point and
            // lock.
            result =
                ML::CallModule(*inModule, KX_Cmd_GLOBAL_SETDOWN, nullptr, nullptr, nullptr, nullptr, &script, true);
            delete inModule;
        });
        // This module did not come from LoadModule, so its entry point is resolved here; without
        // it the set-down could not reach the plug-in.
        module->mEntryPoint.Resolve(InterfaceRef<ML::IPlugin>(mPlugin), mTaRL);
    }
    EXPECT_EQ(result, KX_Err_NONE);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->mMatchName, ImmutableString(kMatchName));
    // The last reference is already gone when the deleter runs, so no new shared owner can be
    // made. The record still carries the match name and selector, with an empty module reference.
    EXPECT_FALSE(seen->mModule);
    EXPECT_EQ(seen->mSelector, KX_Cmd_GLOBAL_SETDOWN);
}

TEST_F(ModuleCall, APluginThatFaultsOrThrowsIsRecordedReportedAndShownAndTheCallerSeesGeneric)
{
    const struct
    {
        const char* mCase;
        const std::filesystem::path& mLibrary;
        int mSignal; ///< 0: it throws
    } cases[] = {
        {"null write", kNullWrite, SIGSEGV},
        {"division by zero", kDivideByZero, SIGFPE},
        {"exception", kThrows, 0},
    };
    // Gives each case a plug-in name of its own: crash0, crash1, crash2.
    int index = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mCase);
        // Several kinds of report are counted below, so all of them are cleared, not just the
        // errors.
        ClearReports();
        const std::shared_ptr<TestModule> module = LoadPlugin("crash" + std::to_string(index++), c.mLibrary);
        InDataWithHandles record;
        // 300 units at 100 per second give the offset of 3.0 expected in the error report.
        record.mInData.current_time = 300;
        record.mInData.time_scale = 100;

        // Twice: the guard and the reports work again after a crash.
        for (int call = 0; call < 2; ++call)
            EXPECT_EQ(ML::CallFXFilter(*module, KX_Cmd_RENDER, &record.mInData, &record.mOutData, nullptr, nullptr,
                                       nullptr, false),
                      KX_Err_GENERIC);
        // The plug-in never returned normally, yet both calls released their locks and reset the
        // current module.
        EXPECT_EQ(record.LockCounts(), (std::array<int32_t, 3>{0, 0, 0}));
        EXPECT_EQ(ML::GetCurrentPluginModule(), nullptr);

        // Two calls, two entries; the same count is expected of the errors, dialogs and faults
        // below. Only the first entry of each list is examined in detail.
        ASSERT_EQ(mReports.mCrashRecords.size(), 2u);
        EXPECT_TRUE(mReports.mCrashRecords[0].mHasModule);
        EXPECT_EQ(mReports.mCrashRecords[0].mMatchName, ImmutableString(kMatchName));
        EXPECT_EQ(mReports.mCrashRecords[0].mSelector, KX_Cmd_RENDER);

        ASSERT_EQ(mReports.mErrors.size(), 2u);
        EXPECT_EQ(mReports.mErrors[0].mMessageKey, kLowLevelException);
        EXPECT_EQ(IntegerProperty(mReports.mErrors[0], "errorCode"), KX_Err_GENERIC);
        EXPECT_EQ(IntegerProperty(mReports.mErrors[0], "componentSelector"), KX_Cmd_RENDER);
        // The offset is the last property here too, so an error raised by a crash keeps the order
        // used for a returned error.
        EXPECT_EQ(mReports.mErrors[0].mProperties.back(),
                  (MF::ErrorProperties::value_type{"effectOffsetSeconds", 3.0}));

        ASSERT_EQ(mReports.mDialogs.size(), 2u);
        EXPECT_EQ(mReports.mDialogs[0].mKind, "FXVideoFilter");
        EXPECT_EQ(mReports.mDialogs[0].mTitle, kTitle);
        EXPECT_EQ(mReports.mDialogs[0].mSelector, KX_Cmd_RENDER);

        ASSERT_EQ(mReports.mFaults.size(), 2u);
        const zumcore::utility::exceptions::GuardedFaultReport& fault = mReports.mFaults[0];
        // A thrown exception has no signal, so the case's 0 must appear here together with kThrew,
        // while a real signal goes with kFaulted.
        EXPECT_EQ(fault.mSignal, c.mSignal);
        EXPECT_EQ(fault.mKind, c.mSignal ? zumcore::system::GuardOutcome::Kind::kFaulted
                                         : zumcore::system::GuardOutcome::Kind::kThrew);
        const zumcore::utility::Dictionary& dictionary = fault.mDictionary;
        EXPECT_EQ(dictionary.FindText("file"), "Src/Module/FXModuleCall.cpp");
        EXPECT_EQ(dictionary.FindInteger("line"), 129);
        EXPECT_EQ(dictionary.FindText("function"), "ML::`anonymous-namespace'::CallFXFilterModuleGuarded");
        EXPECT_EQ(dictionary.FindText("filter"), kMatchName);
        EXPECT_EQ(dictionary.FindText("module"), kMatchName);
        EXPECT_EQ(dictionary.FindInteger("selector"), KX_Cmd_RENDER);
        EXPECT_EQ(dictionary.FindText("checkpoint"), "Machine Exception");
        EXPECT_EQ(dictionary.FindText("level"), "error");
        EXPECT_EQ(dictionary.FindText("category"), "exception");

        // A hardware fault is recorded only as a fault. A C++ exception is recorded twice for each
        // call, as a fault and in mExceptions with its text.
        if (c.mSignal)
            EXPECT_TRUE(mReports.mExceptions.empty());
        else
        {
            ASSERT_EQ(mReports.mExceptions.size(), 2u);
            EXPECT_EQ(mReports.mExceptions[0].mPlace, "ML::`anonymous-namespace'::CallFXFilterModuleGuarded");
            // Searched for as a part, so other text may surround the exception's own message.
            EXPECT_NE(mReports.mExceptions[0].mWhat.find("the plug-in gave up"), std::string::npos);
        }
    }
}

TEST_F(ModuleCall, ACrashWithoutAReportWritesTheCrashRecordFile)
{
    // With an empty sink the crash record goes to a file in the state folder instead of to the
    // test's list.
    ML::SetCrashRecordSink({});
    const std::shared_ptr<TestModule> module = LoadPlugin("record", kNullWrite);
    EXPECT_EQ(ML::CallModule(*module, KX_Cmd_GLOBAL_SETUP, nullptr, nullptr, nullptr, nullptr, nullptr, true),
              KX_Err_GENERIC);
    std::ifstream file(mRoot / "state" / ML::kCrashedPluginFileName);
    std::stringstream text;
    text << file.rdbuf();
    // If the file was not written the text is empty and this check fails, so existence needs no
    // check of its own.
    EXPECT_NE(text.str().find(kMatchName), std::string::npos);
    // KX_Cmd_GLOBAL_SETUP is written as the number 1. The whole text is printed on failure to show
    // what was stored.
    EXPECT_NE(text.str().find("\"selector\":1"), std::string::npos) << text.str();
}

TEST_F(ModuleCall, RefusedSetUpsAreAppendedToThePluginLoadingLog)
{
    // Two calls, so the comparison below also shows that the second line is added after the first
    // and does not replace it.
    ML::LogGlobalSetupFailure(KX_Err_API_VERSION_REFUSED);
    ML::LogGlobalSetupFailure(-7);
    // Binary mode keeps the carriage returns, which a text-mode read could strip on some
    // platforms.
    std::ifstream file(mRoot / "state" / ML::kPluginLoadingLogName, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // Codes are written as signed decimals, 1024 for the refused version and -7 as given, and each
    // line ends in CR LF.
    EXPECT_EQ(text.str(), "KX_Cmd_GLOBAL_SETUP returned error 1024.\r\nKX_Cmd_GLOBAL_SETUP returned error -7.\r\n");

    // A state folder that cannot hold the file: nothing written, nothing thrown.
    std::ofstream(mRoot / "blocked") << "a file";
    // The path names a regular file, so no folder can be created there and no log opened below it.
    // The temporary stream closed it at the end of its statement.
    ML::PluginSupport::SetStateFolder(mRoot / "blocked");
    ML::LogGlobalSetupFailure(KX_Err_API_VERSION_REFUSED);
    // Shows that the failed attempt did not replace the file with a folder. An exception from the
    // call before would have failed the test already.
    EXPECT_FALSE(std::filesystem::is_directory(mRoot / "blocked"));
}
