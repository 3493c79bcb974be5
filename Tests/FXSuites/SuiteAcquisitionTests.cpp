// Every suite the host publishes, acquired by a plug-in loaded from disk, by the name and version a plug-in
// author writes. The names stand here as text, so that a misspelt name in the host shows.

#include "FXSuites/Plugin/SuiteProbe.h"

#include "API/Inc/Plugin/EffectProtocol.h"
#include "Platform/PluginSupport/SuiteRegistry.h"
#include "Platform/System/Library.h"
#include "Src/FXSupport/FXInData.h"
#include "Src/FXSupport/Suites/SuiteRegistration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Cannot be mistaken for a row, as rows count from 0.
constexpr int kOwnTable = -1;

// One row of the list below. Rows refer to each other by position, so inserting or removing one
// shifts every later index, both in mSharesTableOf and in the test that compares particular rows.
struct PublishedSuite
{
    const char* mName;
    int32_t mVersion;
    /// The row whose table this version shares, or kOwnTable.
    int mSharesTableOf = kOwnTable;
    /// Slots from here to the end of the table are null: a shorter version in a longer table.
    int mFirstNullSlot = -1;
    // The table's full length in slots, needed only together with mFirstNullSlot. A row with 8 and
    // 10 has slots 8 and 9 checked for null; with the default -1 no slot is checked.
    int mSlots = 0;
};

// clang-format off
const std::vector<PublishedSuite> kPublishedSuites = {
    {"KX FX App Suite", 6},
    {"KX FX Private App Suite", 1},
    {"KX Path Query Suite", 1},
    {"KX Path Data Suite", 1},
    {"KX Param Utils Suite", 2},
    {"KX Param Utils Suite", 3},
    {"KX Group Param Suite", 1},
    {"KX Cache On Load Suite", 1},
    {"KX Effect Custom UI Suite", 1},
    {"FX VR Effects Video Attributes Suite", 1},
    {"Pellmark Background Progress Suite", 1},
    {"KX Iterate8 Suite", 1},
    {"KX Iterate8 Suite", 2, 11},
    {"KX Handle Suite", 2},
    {"KX World Suite", 2},
    {"FLT Blur Suite", 1},
    {"KX FX Adv App Suite", 1, kOwnTable, 8, 10},
    {"KX FX Adv Item Suite", 1},
    {"KX FX Adv Time Suite", 1},
    {"FXGP Memory Suite", 1},
    {"FXGP Stream Suite", 4},
    {"FXGP Keyframe Suite", 1},
    {"FXGP Effect Suite", 1},
    {"FXGP Utility Suite", 3},
    {"FXGP KX Interface Suite", 1},
    {"FXGP Persistent Data Suite", 3},
    {"FXGP Proj Suite", 8},
    {"FX CPU Data Suite", 1},
    {"Analysis Host Suite", 2},
    {"Stabilizer Host Suite", 7},
    {"KX FX Private Effect Suite", 3},
    {"KX FX Private Effect Suite", 5, 30},
    {"KX FX Private Effect Suite", 6, 30},
    {"KX Pixel Format Suite", 1},
    {"KX Background Frame Suite", 1},
    {"KX Utility Suite", 1},
    {"KX Utility Suite", 2},
    {"KX Utility Suite", 3},
    {"KX Utility Suite", 4},
    {"KX Utility Suite", 5},
    {"KX Utility Suite", 6},
    {"KX Utility Suite", 7},
    {"KX Utility Suite", 8},
    {"KX Utility Suite", 9},
    {"KX Utility Suite", 10},
    {"KX Utility Suite", 11},
    {"KX Utility Suite", 12},
    {"KX Utility Suite", 13},
    {"KX Transition Suite", 1, kOwnTable, 1, 3},
    {"KX Transition Suite", 2},
    {"KX Media Rendering Suite", 1},
    {"KX Media Rendering Suite", 2, 50},
    {"KX File Registration Suite", 1},
    {"Talvio Private Auto Reframe Analysis Suite", 2},
    {"Talvio Private Tracking Suite", 1},
    {"Talvio Private Tracking Suite", 2, 54},
    {"Talvio Private Masking Suite", 1},
    {"Talvio Private Graphic Animation Suite", 1},
    {"Talvio Private Relative Transform Suite", 1},
    {"Talvio Private Color Matching Suite", 1},
    {"Talvio Private Face Detection Suite", 1},
    {"Talvio Private Person Selection Suite", 1},
    {"Opaque Effect Data Suite", 2},
    {"Effect Stream Label Suite", 1},
    {"KX Source Settings Suite", 1, kOwnTable, 1, 2},
    {"KX Source Settings Suite", 2},
};
// clang-format on

// Versions next to published ones, which no plug-in may get.
const std::vector<std::pair<const char*, int32_t>> kUnpublishedSuites = {
    {"KX Utility Suite", 0},  {"KX Utility Suite", 14},          {"KX FX App Suite", 5},
    {"KX Handle Suite", 1},   {"KX FX Private Effect Suite", 4}, {"KX Source Settings Suite", 3},
    {"kx utility suite", 13},
};

// Reads a table as a plain array of pointers, so one helper serves suites of every type. The bytes
// are copied out because the slots hold function pointers. With 8-byte pointers, slot 9 is read at
// offset 72. There is no bounds check, so the caller must stay within the table's length.
const void* SlotOf(const void* inTable, int inSlot)
{
    const void* slot = nullptr;
    std::memcpy(&slot, static_cast<const char*>(inTable) + inSlot * sizeof(void*), sizeof(slot));
    return slot;
}

// Loads the probe plug-in and publishes the host's suites before each test. Registration runs
// again each time, which the master function answers with 0 once it has succeeded.
class SuiteAcquisition : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(ML::RegisterFXKOTASuites(), 0);
        mLibrary = zumcore::system::Library::Open(VANTREL_TEST_SUITE_PROBE_EFFECT);
        ASSERT_TRUE(mLibrary.IsOpen()) << mLibrary.ErrorText();
        mEntry = reinterpret_cast<KX_EffectEntryPoint>(mLibrary.Symbol(KX_EFFECT_ENTRY_POINT_NAME));
        ASSERT_NE(mEntry, nullptr);
    }

    /// What the plug-in got for each request.
    std::vector<SuiteRequest> Acquire(std::vector<SuiteRequest> inRequests)
    {
        // The requests come in by value, and the plug-in writes its answers straight into this
        // copy through the probe's pointer. The copy must not be resized between filling the probe
        // and the call, or that pointer would dangle.
        ML::FXInData inData;
        KX_OutData outData{};
        SuiteProbe probe{static_cast<int32_t>(inRequests.size()), inRequests.data()};
        // A non-fatal check, as a fatal one cannot be used in a function that returns a value.
        EXPECT_EQ(mEntry(KX_Cmd_GLOBAL_SETUP, inData.GetInData(), &outData, nullptr, nullptr, &probe), KX_Err_NONE);
        return inRequests;
    }

    // Must stay open as long as mEntry is called, since the entry point lives inside the library.
    zumcore::system::Library mLibrary;
    KX_EffectEntryPoint mEntry = nullptr;
};

TEST_F(SuiteAcquisition, APluginGetsEveryPublishedSuiteByNameAndVersion)
{
    // Guards the row numbers used below: a changed list stops here rather than comparing the wrong
    // rows.
    ASSERT_EQ(kPublishedSuites.size(), 66u);
    std::set<std::pair<std::string, int32_t>> distinct;
    std::vector<SuiteRequest> requests;
    for (const PublishedSuite& suite : kPublishedSuites)
    {
        distinct.emplace(suite.mName, suite.mVersion);
        // Results start at -1 so that a skipped step shows: the plug-in releases only what it
        // acquired, so after a refusal release_result keeps its -1.
        requests.push_back({suite.mName, suite.mVersion, -1, -1, nullptr});
    }
    // A row entered twice would keep the total at 66 while covering fewer suites; the set would
    // then be smaller than the list.
    ASSERT_EQ(distinct.size(), kPublishedSuites.size());

    const std::vector<SuiteRequest> results = Acquire(requests);
    // The plug-in fills the requests in place, so result n belongs to row n.
    for (size_t row = 0; row < kPublishedSuites.size(); ++row)
    {
        const PublishedSuite& suite = kPublishedSuites[row];
        const SuiteRequest& result = results[row];
        SCOPED_TRACE(testing::Message() << '"' << suite.mName << "\" " << suite.mVersion);
        // Fatal, because the checks that follow read through the table pointer. They do so after
        // the plug-in has released the suite, relying on the table outliving the release.
        ASSERT_EQ(result.acquire_result, kLDErr_None);
        ASSERT_NE(result.table, nullptr);
        EXPECT_EQ(result.release_result, kLDErr_None);
        EXPECT_NE(SlotOf(result.table, 0), nullptr) << "the first function is there";
        if (suite.mSharesTableOf != kOwnTable)
        {
            // Sharing is checked by address: the two versions must yield the very same table, not
            // an equal copy.
            EXPECT_EQ(result.table, results[suite.mSharesTableOf].table);
        }
        for (int slot = suite.mFirstNullSlot; slot >= 0 && slot < suite.mSlots; ++slot)
            EXPECT_EQ(SlotOf(result.table, slot), nullptr) << "slot " << slot;
        // Every acquisition has been matched by a release.
        EXPECT_EQ(ML::LindellSupport::GetOutstandingAcquisitions(suite.mName, suite.mVersion), 0);
    }
    // A version that only carries its own first slots stands in a table of its own.
    EXPECT_NE(results[4].table, results[5].table) << "parameter utilities 2 and 3";
    // Rows 38 and 37, counted from 0. Only this pair and the one above are checked for being
    // apart; a row marked kOwnTable is not compared with others by itself.
    EXPECT_NE(results[38].table, results[37].table) << "utility 4 and 3";
}

// Covers versions just below, above and between published ones, plus a lower-case spelling of a
// published name, so lookup must be exact in version and in case.
TEST_F(SuiteAcquisition, NeighbouringVersionsAndOtherSpellingsAreRefused)
{
    std::vector<SuiteRequest> requests;
    requests.reserve(std::size(kUnpublishedSuites));
    for (const auto& [name, version] : kUnpublishedSuites)
        requests.push_back({name, version, -1, -1, nullptr});
    // The returned vector is kept alive for the whole loop, as it is the range expression itself.
    for (const SuiteRequest& result : Acquire(requests))
    {
        SCOPED_TRACE(testing::Message() << '"' << result.name << "\" " << result.version);
        EXPECT_NE(result.acquire_result, kLDErr_None);
        // The plug-in sets the pointer to null before asking, so this holds only if a refused
        // request writes no table.
        EXPECT_EQ(result.table, nullptr);
    }
}

} // namespace
