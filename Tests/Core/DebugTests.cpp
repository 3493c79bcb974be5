/*
 * Tests the debugging aids: the key and text database with its typed readers, the log line ending,
 * the trace categories and the debug dictionary. Most database tests use an object of their own,
 * while the double reader works on the process-wide instance under keys reserved for it. Trace
 * output is observed by swapping in a sink that records lines, and stream output through a buffer
 * that remembers when it was flushed. Trace sinks and levels are global, so the fixture puts them
 * back after each test.
 */
#include "API/Inc/Support/DebugFlag.h"
#include "API/Inc/Support/LogLine.h"
#include "API/Inc/Support/StringValue.h"
#include "Platform/Base/Allocator.h"
#include "Platform/Core/DebugDatabase.h"
#include "Platform/Core/DebugDictionary.h"
#include "Platform/Core/Trace.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

using namespace zumcore;
using debug::DebugDatabase;

TEST(DebugDatabase, StoresTextsAndCountsChanges)
{
    DebugDatabase database;
    EXPECT_EQ(database.GetEntry("ML.Switch", "fallback"), "fallback");
    // Later counts are compared with this one, so the test does not depend on the value a new
    // database starts from.
    const uint32_t start = database.GetChangeCount();

    database.SetEntry("ML.Switch", "on");
    EXPECT_EQ(database.GetEntry("ML.Switch", "fallback"), "on");
    EXPECT_EQ(database.GetChangeCount(), start + 1);
    database.SetEntry("ML.Switch", "off");
    EXPECT_EQ(database.GetChangeCount(), start + 2);
    // Storing what is already there changes nothing, so cached readers need not read again.
    database.SetEntry("ML.Switch", "off");
    EXPECT_EQ(database.GetChangeCount(), start + 2);
    database.SetEntry("ML.Empty", "");
    // A stored empty text counts as an entry, so the fallback is not used.
    EXPECT_EQ(database.GetEntry("ML.Empty", "fallback"), "");

    EXPECT_EQ(&DebugDatabase::Instance(), &DebugDatabase::Instance());
}

TEST(DebugDatabase, FlagIsTrueOnlyForLowerCaseTrue)
{
    struct Case
    {
        const char* mStored; ///< null: key absent
        bool mDefault;
        bool mExpected;
    };
    // In the rows with a stored text the default is the opposite of the expected result, so
    // falling back to it would fail. "TRUE" with default true must give false, for example.
    const Case cases[] = {
        {nullptr, true, true}, {nullptr, false, false}, {"true", false, true},
        {"TRUE", true, false}, {"True", true, false},   {"1", true, false},
        {"", true, false},     {"true ", true, false},  {"false", true, false},
    };
    for (const Case& c : cases)
    {
        // A new database for each row keeps an entry stored by one row from showing up in the rows
        // that need the key absent.
        DebugDatabase database;
        if (c.mStored)
            database.SetEntry("ML.CreateKnownPluginsJSON", c.mStored);
        EXPECT_EQ(ML::GetDebugFlag(database, "ML.CreateKnownPluginsJSON", c.mDefault), c.mExpected)
            << (c.mStored ? c.mStored : "(absent)") << " default " << c.mDefault;
    }
}

namespace {

// Records the bytes written and whether a flush came after them.
class RecordingBuffer : public std::streambuf
{
public:
    std::string mBytes;
    size_t mFlushedUpTo = 0;

protected:
    // No put area is ever set up, so the characters written to the stream all end up here one at a
    // time and none waits in a buffer.
    int_type overflow(int_type inCharacter) override
    {
        mBytes.push_back(traits_type::to_char_type(inCharacter));
        return inCharacter;
    }
    int sync() override
    {
        // Remembers how much had been written at the flush. Bytes written after it would make this
        // smaller than the final size and fail the comparison in the test.
        mFlushedUpTo = mBytes.size();
        return 0;
    }
};

} // namespace

TEST(EndLogLine, WritesCarriageReturnAndLineFeedThenFlushes)
{
    RecordingBuffer buffer;
    std::ostream stream(&buffer);
    stream << "KX_Cmd_GLOBAL_SETUP returned error " << 7 << '.' << ML::EndLogLine;
    EXPECT_EQ(buffer.mBytes, "KX_Cmd_GLOBAL_SETUP returned error 7.\r\n");
    EXPECT_EQ(buffer.mFlushedUpTo, buffer.mBytes.size());

    RecordingBuffer bare;
    std::ostream bareStream(&bare);
    bareStream << ML::EndLogLine;
    EXPECT_EQ(bare.mBytes, std::string("\x0d\x0a"));
}

namespace {

class TraceTest : public ::testing::Test
{
protected:
    ~TraceTest() override
    {
        // The level and the sink outlive the fixture object, so both are reset here. The
        // destructor body runs before the members are destroyed, so the recording sink is gone
        // before mLines is.
        debug::SetTraceLevel("Vantrel.LoadPlugins", debug::kTraceLevel_Off);
        debug::SetTraceSink(std::move(mPrevious));
    }

    struct Line
    {
        std::string mCategory;
        int32_t mLevel;
        std::string mText;
        bool operator==(const Line&) const = default;
    };
    std::vector<Line> mLines;
    // Initialising this member installs the recording sink and keeps the one it replaced. It has
    // to stay declared after mLines, which the sink writes to.
    debug::TraceSink mPrevious = debug::SetTraceSink([this](const debug::TraceRecord& inRecord) {
        // The category and text are copied into strings, so the recorded lines do not depend on
        // the record after the call.
        mLines.push_back({std::string(inRecord.mCategory), inRecord.mLevel, std::string(inRecord.mText)});
    });
};

} // namespace

TEST_F(TraceTest, CategoryTracesUpToItsLevel)
{
    EXPECT_FALSE(debug::TraceEnabled("Vantrel.LoadPlugins", 5));
    debug::Trace("Vantrel.LoadPlugins", 5, "silent\r\n");
    EXPECT_TRUE(mLines.empty());

    const uint32_t count = debug::TraceChangeCount();
    debug::SetTraceLevel("Vantrel.LoadPlugins", 5);
    // A level change must move the change count, which is how code that caches the answer learns
    // to ask again.
    EXPECT_NE(debug::TraceChangeCount(), count);
    // The level is inclusive: at 5, a line of level 5 passes and one of level 6 does not. Other
    // categories are not affected.
    EXPECT_TRUE(debug::TraceEnabled("Vantrel.LoadPlugins", 5));
    EXPECT_FALSE(debug::TraceEnabled("Vantrel.LoadPlugins", 6));
    EXPECT_FALSE(debug::TraceEnabled("FXVideoFilter", 5));

    debug::Trace("Vantrel.LoadPlugins", 5, "EffectMain entry point not found: Invert\r\n");
    debug::Trace("Vantrel.LoadPlugins", 6, "too detailed\r\n");
    debug::Trace("FXVideoFilter", 1, "other category\r\n");
    // Of the three calls only the first is recorded, so Trace checks the level itself and callers
    // need not ask first.
    EXPECT_EQ(mLines, (std::vector<Line>{{"Vantrel.LoadPlugins", 5, "EffectMain entry point not found: Invert\r\n"}}));

    // A sink that throws does not reach the caller.
    debug::SetTraceSink([](const debug::TraceRecord&) { throw std::runtime_error("sink failed"); });
    EXPECT_NO_THROW(debug::Trace("Vantrel.LoadPlugins", 1, "x"));

    const uint32_t before = debug::TraceChangeCount();
    debug::SetTraceLevel("Vantrel.LoadPlugins", debug::kTraceLevel_Off);
    EXPECT_NE(debug::TraceChangeCount(), before);
    EXPECT_FALSE(debug::TraceEnabled("Vantrel.LoadPlugins", 1));
}

TEST(DebugDictionary, NamesThePlaceAndTakesEntriesByName)
{
    utility::Dictionary dictionary =
        debug::CreateDebugDictionary("Src/FXVideoFilterModule", 129, "ML::CallFXFilterModuleGuarded");
    dictionary.Set("filter", "FX.ORVN Emboss");
    dictionary.Set(debug::kDebugModule, "FX.ORVN Emboss");
    dictionary.Set("selector", 4);
    // Setting a key again replaces its value but keeps its position: "selector" reads 5 and still
    // comes before "expression" in the key list below.
    dictionary.Set("selector", 5);
    dictionary.Set(debug::kDebugExpression, "multiCompoundAction");

    EXPECT_EQ(dictionary.FindText(debug::kDebugFile), "Src/FXVideoFilterModule");
    EXPECT_EQ(dictionary.FindInteger(debug::kDebugLine), 129);
    EXPECT_EQ(dictionary.FindText(debug::kDebugFunction), "ML::CallFXFilterModuleGuarded");
    EXPECT_EQ(dictionary.FindInteger("selector"), 5);
    // The entry exists but holds an integer, so asking for text finds nothing; the number is not
    // converted.
    EXPECT_FALSE(dictionary.FindText("selector"));
    EXPECT_FALSE(dictionary.Find("checkpoint"));

    std::vector<std::string> keys;
    for (const utility::Dictionary::Entry& entry : dictionary.GetEntries())
        keys.push_back(entry.mKey);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"file", "line", "function", "filter", "module", "selector", "expression"}));
}

TEST(DebugDatabase, DoubleEntriesReadWithoutTheLocale)
{
    auto& database = zumcore::debug::DebugDatabase::Instance();
    using zumcore::debug::GetDebugDatabaseDouble;
    EXPECT_EQ(GetDebugDatabaseDouble(database, "Test.Double.Missing", 1.5), 1.5);
    EXPECT_EQ(GetDebugDatabaseDouble(database, "Test.Double.Missing", 0.1), 0.1); // seventeen digits round-trip

    struct Case
    {
        const char* mText;
        double mExpected;
    };
    // The longest leading number counts and what follows it is ignored, so "+0.5s" gives 0.5. Text
    // without a number gives 0, and so does "1e999", which is too large for a double. Hexadecimal
    // works with a binary exponent: "0x1.8p1" is 1.5 * 2 = 3.
    const Case cases[] = {{"2.25", 2.25},
                          {" -3e2", -300.0},
                          {"+0.5s", 0.5},
                          {"abc", 0.0},
                          {"", 0.0},
                          {"1e999", 0.0},
                          // One sign only; a second one is text, as is a sign after "0x".
                          {"--5", 0.0},
                          {"+-5", 0.0},
                          {"-+5", 0.0},
                          {"0x-5", 0.0},
                          {"0x1.8p1", 3.0},
                          {"-0X10", -16.0},
                          {"0xg", 0.0},
                          {".5", 0.5}};
    for (const Case& c : cases)
    {
        database.SetEntry("Test.Double.Set", c.mText);
        // The default of 1.5 is not an expected value in any row, so a 0 shows that an unreadable
        // entry does not fall back to the default.
        EXPECT_EQ(GetDebugDatabaseDouble(database, "Test.Double.Set", 1.5), c.mExpected) << c.mText;
    }
}
