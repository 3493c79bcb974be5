/*
 * Checks what is recorded and reported when something goes wrong: crash records, dialogs, error
 * reports and messages, along with the state folder that files go to. Tests that write files use a
 * fixture's temporary state folder; several others install a lambda as sink and look at what
 * reached it. Folder, sinks and environment variables are shared by the whole process, so a test
 * resets what it set. A crash record names the module whose scope is open, so the scope must
 * surround the call that writes it.
 */
#include "Platform/PluginSupport/CrashReport.h"
#include "Platform/PluginSupport/CurrentPluginModule.h"
#include "Platform/PluginSupport/ErrorReport.h"
#include "Platform/PluginSupport/SDKErrors.h"
#include "Platform/PluginSupport/SourceLibrary.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Platform/PluginSupport/TimelineSuiteObject.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>
#include <vector>

using namespace ML;
using zumcore::utility::ImmutableString;

namespace {

/// Sets an environment variable for one test and puts back what was there, even when the test stops early.
/// Tests run one at a time on the main thread, so nothing reads the environment while it changes.
class ScopedEnvironmentVariable
{
public:
    // The value is copied, since the text getenv points to may change with a later setenv.
    explicit ScopedEnvironmentVariable(const char* inName) : mName(inName)
    {
        if (const char* value = std::getenv(inName))
            mSaved = value;
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;
    ~ScopedEnvironmentVariable()
    {
        // A variable that was not set is removed again rather than set to an empty string, because
        // a reader can tell the two apart.
        if (mSaved)
            ::setenv(mName, mSaved->c_str(), 1); // NOLINT(concurrency-mt-unsafe): tests run on one thread
        else
            ::unsetenv(mName); // NOLINT(concurrency-mt-unsafe): tests run on one thread
    }

    void Set(const char* inValue) const
    {
        ::setenv(mName, inValue, 1); // NOLINT(concurrency-mt-unsafe): tests run on one thread
    }

private:
    const char* mName;
    std::optional<std::string> mSaved;
};

/// A fresh state folder for one test, removed afterwards.
class StateFolderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process ID and test name keep test programs running side by side out of each other's
        // folder.
        mFolder =
            std::filesystem::temp_directory_path() / ("vantrel-state-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(mFolder);
        // Neither level of this path exists after the removal, so the code under test has to
        // create the folder itself.
        PluginSupport::SetStateFolder(mFolder / "nested");
    }
    void TearDown() override
    {
        // An empty path takes the setting back; the test of the default folder depends on that.
        PluginSupport::SetStateFolder({});
        std::filesystem::remove_all(mFolder);
    }

    std::filesystem::path StateFile(const char* inName) const { return mFolder / "nested" / inName; }

    std::filesystem::path mFolder;
};

nlohmann::json ReadJSON(const std::filesystem::path& inPath)
{
    std::ifstream in(inPath);
    return nlohmann::json::parse(in);
}

TEST_F(StateFolderFixture, TheDocumentsDirectoryIsTheStateFolderReadyForAFileName)
{
    using VSB::DirectoryRegistry::FindDirectory;
    const zumcore::utility::WideString folder = FindDirectory(VSB::DirectoryRegistry::kDocumentsDirectory);
    ASSERT_FALSE(folder.empty());
    // The caller joins the name by plain appending; without the slash the log would land beside
    // the folder as "nestedPlugin Loading.log".
    EXPECT_EQ(folder.back(), u'/');

    // What the module does with its start-up log: append the name to the text and open the file.
    const std::u16string log = std::u16string(folder.begin(), folder.end()) + u"Plugin Loading.log";
    // The temporary stream closes at the end of this statement, before the check. Opening a file
    // does not create folders, so the folder must be there by now.
    std::ofstream(std::filesystem::path(log), std::ios::app) << "line\r\n";
    EXPECT_TRUE(std::filesystem::exists(StateFile("Plugin Loading.log")));

    EXPECT_TRUE(FindDirectory("nosuchdirectory").empty());
}

// The part is what follows the last slash, so "/media/clips/" gives an empty text and a bare name
// comes back whole.
TEST(SourceLibrary, FilePartIsTheLastPartOfAPath)
{
    const struct
    {
        const char16_t* mPath;
        const char16_t* mPart;
    } cases[] = {
        {u"/media/clips/take 1.mov", u"take 1.mov"},
        {u"take.mov", u"take.mov"},
        {u"/media/clips/", u""},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VSB::PathUtils::GetFullFilePart(c.mPath), zumcore::utility::WideString(c.mPart));
}

TEST(SourceLibrary, LanguageComesFromTheLocaleSettings)
{
    // LC_ALL outranks LANG and the other locale variables, so the result does not depend on the
    // machine's settings.
    const ScopedEnvironmentVariable locale("LC_ALL");
    const struct
    {
        const char* mLocale;
        const char* mLanguage;
    } cases[] = {
        {"de_DE.UTF-8@euro", "de_DE"},
        {"fr_CA", "fr_CA"},
        {"C", "en_US"},
        {"POSIX.UTF-8", "en_US"},
    };
    // Encoding and modifier are cut off: de_DE.UTF-8@euro leaves de_DE, and POSIX.UTF-8 falls back
    // to en_US just as C does.
    for (const auto& c : cases)
    {
        locale.Set(c.mLocale);
        EXPECT_EQ(VSB::GetLanguageString(), c.mLanguage) << c.mLocale;
    }
}

} // namespace

using CrashRecordFile = StateFolderFixture;

TEST_F(CrashRecordFile, NamesTheModuleBeingCalledAndIsReplacedWhole)
{
    {
        // The quotes in the name must be escaped in the file for the parser to give the same name
        // back.
        ScSetCurrentPluginModule scope(ImmutableString("FX.Sample \"Quoted\" Invert"), CreateTimelineSuiteObject(), 11);
        WriteCrashedEffectPluginFile();
    }
    const nlohmann::json first = ReadJSON(StateFile(kCrashedPluginFileName));
    EXPECT_EQ(first["matchName"], "FX.Sample \"Quoted\" Invert");
    EXPECT_EQ(first["selector"], 11);

    {
        ScSetCurrentPluginModule scope(CreateTimelineSuiteObject(), -1);
        WriteCrashedEffectPluginFile();
    }
    const nlohmann::json second = ReadJSON(StateFile(kCrashedPluginFileName));
    EXPECT_EQ(second["matchName"], "");
    EXPECT_EQ(second["selector"], -1);

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(mFolder / "nested"))
        files.push_back(entry.path().filename());
    EXPECT_EQ(files, std::vector<std::filesystem::path>{kCrashedPluginFileName}) << "no temporary file stays behind";
}

TEST_F(StateFolderFixture, AWriteThatCannotLandFailsAndLeavesNothingBehind)
{
    // A folder with content in place of the file: the rename cannot replace it.
    std::filesystem::create_directories(StateFile("state.json") / "inside");
    EXPECT_FALSE(PluginSupport::WriteStateFile("state.json", "new"));
    EXPECT_TRUE(std::filesystem::is_directory(StateFile("state.json") / "inside"));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(mFolder / "nested"))
        ++entries;
    EXPECT_EQ(entries, 1u) << "the temporary file must be removed";
}

TEST(CrashSinks, RecordAndDialogReachReplacedSinks)
{
    std::optional<CrashedPluginRecord> record;
    std::optional<PluginCrashDialog> dialog;
    // The sinks capture local variables by reference, so they must be taken out before the test
    // ends.
    SetCrashRecordSink([&](const CrashedPluginRecord& inRecord) { record = inRecord; });
    SetCrashDialogSink([&](const PluginCrashDialog& inDialog) { dialog = inDialog; });

    // No scope is open here: a record is still sent, but marked as having no module.
    WriteCrashedEffectPluginFile();
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->mHasModule);
    {
        ScSetCurrentPluginModule scope(ImmutableString("TL.Wipe"), CreateTimelineSuiteObject(), 6);
        WriteCrashedEffectPluginFile();
    }
    EXPECT_TRUE(record->mHasModule);
    EXPECT_EQ(record->mMatchName, ImmutableString("TL.Wipe"));
    EXPECT_EQ(record->mSelector, 6);

    ShowPluginCrashReportDialog("FXVideoFilter", u"Invert \u00e9", 23);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->mKind, "FXVideoFilter");
    EXPECT_EQ(dialog->mTitle, u"Invert \u00e9");
    EXPECT_EQ(dialog->mSelector, 23);

    SetCrashRecordSink({});
    SetCrashDialogSink({});
}

TEST(ErrorReport, PropertiesArriveInOrderAndNothingWhenDisabled)
{
    std::vector<MF::ErrorReportEntry> entries;
    MF::ErrorReport& report = MF::ErrorReport::Get();
    report.SetSink([&](const MF::ErrorReportEntry& inEntry) { entries.push_back(inEntry); });

    ASSERT_TRUE(report.IsEnabled());
    // The int64_t cast picks the alternative that std::get asks for below; another type held there
    // would make it throw. The nameless last property has to arrive too.
    report.Report("$$$/Test/Title=Render Error", "$$$/Test/Message=Software effect returned error.",
                  {{"effect", std::u16string(u"FX.Invert")},
                   {"errorCode", int64_t(512)},
                   {"effectOffsetSeconds", 1.5},
                   {"", std::u16string()}});
    // While disabled, a report is dropped and not held back: after enabling again there is still
    // one entry.
    report.SetEnabled(false);
    report.Report("title", "message", {});
    report.SetEnabled(true);
    report.SetSink({});

    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].mMessageKey, "$$$/Test/Message=Software effect returned error.");
    ASSERT_EQ(entries[0].mProperties.size(), 4u);
    EXPECT_EQ(entries[0].mProperties[0].first, "effect");
    EXPECT_EQ(std::get<int64_t>(entries[0].mProperties[1].second), 512);
    EXPECT_EQ(std::get<double>(entries[0].mProperties[2].second), 1.5);
    EXPECT_EQ(entries[0].mProperties[3].first, "");
}

TEST(SDKErrors, ErrorAndInfoMessagesReachTheSinkApart)
{
    std::vector<SDKErrors::SDKMessage> messages;
    SDKErrors::SetSink([&](const SDKErrors::SDKMessage& inMessage) { messages.push_back(inMessage); });
    SDKErrors::SetSDKErrorString(u"out of range", u"");
    SDKErrors::SetSDKInfoString(u"about", u"more");
    // The sink is removed before the asserts, since a failed ASSERT returns at once and would
    // leave it referring to a dead vector.
    SDKErrors::SetSink({});

    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[0].mIsError);
    EXPECT_EQ(messages[0].mText, u"out of range");
    EXPECT_FALSE(messages[1].mIsError);
    EXPECT_EQ(messages[1].mDetail, u"more");
}

TEST(StateFolder, DefaultFollowsTheUsersStateDirectory)
{
    const ScopedEnvironmentVariable state("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);

    state.Set("/var/tmp/state");
    EXPECT_EQ(PluginSupport::GetStateFolder(), std::filesystem::path("/var/tmp/state/vantrel"));
    state.Set("relative/state"); // not absolute, so to be ignored
    // With a relative value the folder falls back to .local/state under HOME.
    EXPECT_EQ(PluginSupport::GetStateFolder(), std::filesystem::path(home) / ".local/state/vantrel");
    // A folder given outright wins over the environment, where XDG_STATE_HOME still holds a value.
    PluginSupport::SetStateFolder("/given/at/start-up");
    EXPECT_EQ(PluginSupport::GetStateFolder(), std::filesystem::path("/given/at/start-up"));
    PluginSupport::SetStateFolder({});
}
