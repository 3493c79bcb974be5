/*
 * Runs the interact callbacks of FXInData as a plug-in would reach them, once through a plug-in
 * library loaded from disk and otherwise by direct calls. The fixture joins a project effect, a
 * module that collects declared parameters and an effect reference that is inside a call of that
 * module. Declarations go through the reference into the module's list, while a checkout uses the
 * list given to the effect, so that list must be handed over after declaring and before reading.
 * The other tests cover error codes, records that must stay untouched and text lookup.
 */
#include "Platform/Core/DebugDatabase.h"
#include "Platform/Core/Localizer.h"
#include "Platform/System/Library.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/FXInData.h"
#include "Tests/FXParameters/ParamFixture.h"
#include "Tests/FXSupport/Plugins/InteractProbe.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace FXSupportTests {
namespace {

using FXParameterTests::Definition;
using FXParameterTests::ProjectEffect;
using FXParameterTests::Seconds;
using ML::FXInData;

/// A module as parameter set-up sees it: its own list, and the custom user-interface record it keeps.
class SetupModule final : public ML::IFXEffectModule, public ML::IFXEffectModuleSetup
{
public:
    // The input layer takes the place in front of the declared parameters. Callback index 1 is
    // therefore the first declared one, which the list's GetParamID counts as 0.
    SetupModule() { mList.AddInputLayer(); }
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<ML::IFXEffectModule, ML::IFXEffectModuleSetup>(this, inIID);
    }
    KX_Handle GetGlobalDataHandle() const override { return nullptr; }
    zumcore::utility::ImmutableString GetMatchName() const override
    {
        return zumcore::utility::ImmutableString("FX.Test Interact");
    }
    zumcore::classref::InterfaceRef<ML::IPlugin> GetPlugin() const override { return {}; }
    std::shared_ptr<VSB::Module> GetLoadedLibrary() const override { return {}; }

    ArbDataRef CreateArbitraryData(const KX_ParamDef&) override { return {}; }
    KX_Err AppendParam(int32_t inIndex, KX_ParamDef* ioDefinition, ArbDataRef inArbData) override
    {
        // The definition goes to a real parameter list, so its index rules and refusals are what
        // the callback returns. The arbitrary data is moved on and must not be used here
        // afterwards.
        return mList.AddParam(inIndex, ioDefinition, std::move(inArbData), GetTransitionInputParamIndex());
    }
    void SetCustomUIInfo(const KX_CustomUIInfo& inInfo) override { mCustomUI = inInfo; }
    int32_t GetTransitionInputParamIndex() const override { return 0; }
    bool GetCheckedOutFramesMatchRenderPixelFormat() const override { return false; }

    ML::FXParameterList mList;
    // Starts zeroed, so the flags a test finds here can only come from a register_ui call.
    KX_CustomUIInfo mCustomUI{};
};

/// An effect in a call of its module, with a plug-in's float slider "Amount" (ID 7) and checkbox.
class InteractEffect : public ::testing::Test
{
protected:
    InteractEffect()
        : mProject({BE::ParamSpec::Of<double>(u"Amount", 0.0), BE::ParamSpec::Of<bool>(u"Enabled", false)}),
          mModule(zumcore::classref::MakeShared<SetupModule>()), mModuleRef(mModule)
    {}

    /// Declares the parameters as a plug-in would, and gives the effect its copy of the list.
    void DeclareParams()
    {
        KX_ParamDef amount = Definition(KX_Param_FLOAT_SLIDER, "Amount", INTERACT_AMOUNT_ID);
        KX_ParamDef enabled = Definition(KX_Param_CHECKBOX, "Enabled", INTERACT_ENABLED_ID);
        // The order, Amount then Enabled, matches the project's own parameters, which
        // UseModuleList hands over as a plain sequence.
        ASSERT_EQ(FXInData::CBAddParam(Ref(), ML::FXParameterList::kAppendIndex, &amount), KX_Err_NONE);
        ASSERT_EQ(FXInData::CBAddParam(Ref(), ML::FXParameterList::kAppendIndex, &enabled), KX_Err_NONE);
        UseModuleList();
    }
    void UseModuleList()
    {
        // The effect gets a copy made at this moment, so this has to run again before parameters
        // declared later can be checked out.
        mEffect.SetParameterList(boost::shared_ptr<ML::FXParameterList>(new ML::FXParameterList(mModule->mList)));
        mEffect.SetComponentParams(BE::ComponentParamVector(mProject.mParams.begin(), mProject.mParams.end()));
    }
    KX_ProgressInfo Ref() { return mEffect.AsProgressInfo(); }

    ProjectEffect mProject;
    std::shared_ptr<SetupModule> mModule;
    ML::FXEffectModuleRef mModuleRef;
    ML::FXEffectReference mEffect;
    // Declared last on purpose of order: members are built from top to bottom, so the effect and
    // the module reference exist before the call opens, and the call closes before they are
    // destroyed.
    ML::FXEffectReference::CallScope mCall{&mEffect, mModuleRef};
};

TEST_F(InteractEffect, APlugInFromDiskDescribesItselfAndReadsAParameterAtAnotherTime)
{
    // The library must stay open while its entry point is called. Being declared first, it is also
    // destroyed after the records that were passed to the plug-in.
    zumcore::system::Library library = zumcore::system::Library::Open(VANTREL_TEST_INTERACT_EFFECT);
    ASSERT_TRUE(library.IsOpen()) << library.ErrorText();
    auto entry = reinterpret_cast<KX_EffectEntryPoint>(library.Symbol(KX_EFFECT_ENTRY_POINT_NAME));
    ASSERT_NE(entry, nullptr);
    FXInData inData;
    // The plug-in passes effect_ref from this record to its callbacks, so it has to be set before
    // the first command.
    inData.SetEffectRef(&mEffect);
    KX_OutData outData{};
    InteractProbe probe{};

    ASSERT_EQ(entry(KX_Cmd_PARAMS_SETUP, inData.GetInData(), &outData, nullptr, nullptr, &probe), KX_Err_NONE);
    EXPECT_EQ(probe.add_amount_result, KX_Err_NONE);
    EXPECT_EQ(probe.add_enabled_result, KX_Err_NONE);
    EXPECT_EQ(probe.add_at_zero_result, KX_Err_INDEX_OUT_OF_RANGE) << "the list's refusal reaches the plug-in";
    // Two, not three: the plug-in's third add, at index 0, was refused, and the input layer is not
    // counted.
    ASSERT_EQ(mModule->mList.GetNumParams(), 2);
    EXPECT_EQ(mModule->mList.GetParamID(0), INTERACT_AMOUNT_ID);
    EXPECT_EQ(mModule->mList.GetParamID(1), INTERACT_ENABLED_ID);
    EXPECT_EQ(probe.register_ui_result, KX_Err_NONE);
    EXPECT_EQ(mModule->mCustomUI.ui_flags, INTERACT_UI_FLAGS);

    ASSERT_NE(probe.greeting, nullptr);
    // The plug-in's string table was a local of its set-up function and is gone by now, so the
    // converted text has to live somewhere else.
    EXPECT_STREQ(probe.greeting, "It's here");
    EXPECT_EQ(probe.greeting_again, probe.greeting) << "equal texts share one pointer";
    ASSERT_NE(probe.at_count, nullptr) << "the entry at the count is read";
    EXPECT_STREQ(probe.at_count, "End");
    EXPECT_EQ(probe.past_count, nullptr);

    // 3/30 s into the clip, plus the call's time offset of half a second, on a ramp of 10 per second.
    UseModuleList();
    mProject.Animate<double>(0, 0.0, 40.0);
    mEffect.SetCurrentTime(zummediatypes::TickTime(), Seconds(0.5));
    ASSERT_EQ(entry(KX_Cmd_RENDER, inData.GetInData(), &outData, nullptr, nullptr, &probe), KX_Err_NONE);
    EXPECT_EQ(probe.checkout_result, KX_Err_NONE);
    EXPECT_EQ(probe.checkout_id, INTERACT_AMOUNT_ID);
    // 0.1 s plus 0.5 s is 0.6 s, where the ramp stands at 6.0. Without the call's offset the
    // answer would be 1.0.
    EXPECT_NEAR(probe.checked_out_amount, 6.0, 1e-9);
    EXPECT_EQ(probe.checkin_result, KX_Err_NONE);
    EXPECT_EQ(probe.late_checkout_result, KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(probe.abort_result, KX_Err_NONE);
    EXPECT_EQ(probe.audio_result, KX_Err_NOT_IMPLEMENTED);
}

TEST_F(InteractEffect, EveryCallbackAnswersWhatItCannotUseWithItsCode)
{
    DeclareParams();
    // Zeroed bytes with the size and alignment of a reference let the callbacks look for a live
    // one without reading past the array.
    alignas(ML::FXEffectReference) std::array<unsigned char, sizeof(ML::FXEffectReference)> stray{};
    const auto strayRef = reinterpret_cast<KX_ProgressInfo>(stray.data());
    KX_ParamDef def{};
    KX_CustomUIInfo ui{};
    constexpr int32_t kMaxTime = std::numeric_limits<int32_t>::max();
    // The cases that use these limits pass a time scale of 1, so the values are seconds: 1,440,000
    // here and 2,147,483,647 above. Both fit the argument's type, and both are refused all the
    // same.
    constexpr int32_t kFourHundredHours = 400 * 3600;

    struct Case
    {
        const char* mWhat;
        // Held as a function so that the call runs inside the loop, after def has been refilled;
        // the lambdas capture def by reference and see the new bytes.
        std::function<KX_Err()> mCall;
        KX_Err mExpected;
    };
    // Two parameters behind the input layer make 2 the last valid index and 3 the first one past
    // the list. A checkout tells a null reference (KX_Err_GENERIC) from a stray one
    // (KX_Err_BAD_ARGUMENT), whereas abort with a null reference and progress with a stray one
    // report no error.
    const Case cases[] = {
        {"checkout, null record", [&] { return FXInData::CBCheckoutParam(Ref(), 1, 0, 1, 30, nullptr); },
         KX_Err_BAD_ARGUMENT},
        {"checkout, null reference", [&] { return FXInData::CBCheckoutParam(nullptr, 1, 0, 1, 30, &def); },
         KX_Err_GENERIC},
        {"checkout, stray reference", [&] { return FXInData::CBCheckoutParam(strayRef, 1, 0, 1, 30, &def); },
         KX_Err_BAD_ARGUMENT},
        {"checkout, 400 hours", [&] { return FXInData::CBCheckoutParam(Ref(), 1, kFourHundredHours, 1, 1, &def); },
         KX_Err_BAD_ARGUMENT},
        {"checkout, time beyond ticks", [&] { return FXInData::CBCheckoutParam(Ref(), 1, kMaxTime, 1, 1, &def); },
         KX_Err_BAD_ARGUMENT},
        {"checkout, time before ticks", [&] { return FXInData::CBCheckoutParam(Ref(), 1, -kMaxTime, 1, 1, &def); },
         KX_Err_BAD_ARGUMENT},
        {"checkout, zero time scale", [&] { return FXInData::CBCheckoutParam(Ref(), 1, 3, 1, 0, &def); },
         KX_Err_GENERIC},
        {"checkout, index past the list", [&] { return FXInData::CBCheckoutParam(Ref(), 3, 0, 1, 30, &def); },
         KX_Err_INDEX_OUT_OF_RANGE},
        {"checkout, negative index", [&] { return FXInData::CBCheckoutParam(Ref(), -1, 0, 1, 30, &def); },
         KX_Err_INDEX_OUT_OF_RANGE},
        {"checkin, null record", [&] { return FXInData::CBCheckinParam(Ref(), nullptr); }, KX_Err_BAD_ARGUMENT},
        {"checkin, stray reference", [&] { return FXInData::CBCheckinParam(strayRef, &def); }, KX_Err_BAD_ARGUMENT},
        {"checkin, null reference", [&] { return FXInData::CBCheckinParam(nullptr, &def); }, KX_Err_GENERIC},
        {"add, null definition", [&] { return FXInData::CBAddParam(Ref(), -1, nullptr); }, KX_Err_BAD_ARGUMENT},
        {"add, stray reference", [&] { return FXInData::CBAddParam(strayRef, -1, &def); }, KX_Err_BAD_ARGUMENT},
        {"add, below append", [&] { return FXInData::CBAddParam(Ref(), -2, &def); }, KX_Err_INDEX_OUT_OF_RANGE},
        {"register, null record", [&] { return FXInData::CBRegisterUI(Ref(), nullptr); }, KX_Err_BAD_ARGUMENT},
        {"register, stray reference", [&] { return FXInData::CBRegisterUI(strayRef, &ui); }, KX_Err_BAD_ARGUMENT},
        {"abort, null reference", [&] { return FXInData::CBAbort(nullptr); }, KX_Err_NONE},
        {"progress, stray reference", [&] { return FXInData::CBProgress(strayRef, 1, 2); }, KX_Err_NONE},
        {"layer audio checkout", [&] { return FXInData::CBCheckoutLayerAudio(Ref()); }, KX_Err_NOT_IMPLEMENTED},
        {"layer audio checkin", [&] { return FXInData::CBCheckinLayerAudio(Ref()); }, KX_Err_NOT_IMPLEMENTED},
        {"audio data", [&] { return FXInData::CBGetAudioData(nullptr); }, KX_Err_NOT_IMPLEMENTED},
        {"string register", [] { return FXInData::STR_ZRegisterLStrCacheCB(); }, KX_Err_NONE},
        {"string unregister", [] { return FXInData::STR_ZUnregisterLStrCacheCB(); }, KX_Err_NONE},
        {"string length", [] { return FXInData::STR_ZGetLengthLStrCacheCB(); }, KX_Err_NONE},
    };
    for (const Case& c : cases)
    {
        // A pattern other than zero makes a cleared record show up as a change too. The copy is
        // taken with memcpy because the comparison below also covers padding bytes.
        std::memset(&def, 0xA5, sizeof(def));
        KX_ParamDef untouched;
        std::memcpy(&untouched, &def, sizeof(def));
        EXPECT_EQ(c.mCall(), c.mExpected) << c.mWhat;
        // The cases skipped here, those that succeed or are not implemented, do not pass def at
        // all.
        if (c.mExpected != KX_Err_NONE && c.mExpected != KX_Err_NOT_IMPLEMENTED)
        {
            // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): not a byte of the record may change
            EXPECT_EQ(std::memcmp(&def, &untouched, sizeof(def)), 0) << c.mWhat << ": the record stays untouched";
        }
    }
    EXPECT_EQ(mModule->mList.GetNumParams(), 2) << "a refused definition is not added";
}

TEST_F(InteractEffect, ACheckoutWithoutAListOrOfARecordOfNoParameterChangesNothing)
{
    KX_ParamDef def{};
    std::memset(&def, 0x5A, sizeof(def));
    // UseModuleList has not run yet, so the effect has no list. The call still answers
    // KX_Err_NONE, which means the code alone does not tell a caller that a value was read.
    EXPECT_EQ(FXInData::CBCheckoutParam(Ref(), 1, 3, 1, 30, &def), KX_Err_NONE);
    EXPECT_EQ(def.id, 0x5A5A5A5A) << "without a list, the record is not written";

    DeclareParams();
    // ID 99 is neither of the declared IDs, 7 and 8, so the checkin finds no parameter to match;
    // that counts as success.
    KX_ParamDef stranger = Definition(KX_Param_CHECKBOX, "Stranger", 99);
    KX_ParamDef before; // a byte copy: an assignment need not copy the padding
    std::memcpy(&before, &stranger, sizeof(stranger));
    EXPECT_EQ(FXInData::CBCheckinParam(Ref(), &stranger), KX_Err_NONE);
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): not a byte of the record may change
    EXPECT_EQ(std::memcmp(&stranger, &before, sizeof(stranger)), 0);
}

TEST_F(InteractEffect, ListingKnownPlugInsAddsNoParameters)
{
    auto& settings = zumcore::debug::DebugDatabase::Instance();
    // The settings object is shared by the whole process, so the entry is set to false again
    // below. The check in between is an EXPECT, which carries on after a failure; an ASSERT would
    // leave the test before that step.
    settings.SetEntry("ML.CreateKnownPluginsJSON", "true");
    KX_ParamDef amount = Definition(KX_Param_FLOAT_SLIDER, "Amount", INTERACT_AMOUNT_ID);
    EXPECT_EQ(FXInData::CBAddParam(Ref(), ML::FXParameterList::kAppendIndex, &amount), KX_Err_NONE);
    settings.SetEntry("ML.CreateKnownPluginsJSON", "false");
    // The add reported no error, so only the list shows that the definition was dropped.
    EXPECT_EQ(mModule->mList.GetNumParams(), 0);
}

TEST(FXInDataStrings, OnlyTheFirstMarkerBecomesAnApostropheAndBadTablesGiveNull)
{
    KX_StringTableEntry entries[2]{};
    entries[0].key = "$$$/Interact/Twice=a#{rsquo}b#{rsquo}c";
    entries[1].key = "$$$/Interact/Empty=";
    KX_StringTable table{};
    // With a count of 1, entries[1] is the entry at the count and is still read. Index 1 gives
    // null because nothing follows its equals sign, not because it is out of range.
    table.count = 1;
    table.entries = entries;
    EXPECT_STREQ(FXInData::STR_ZLookupLStrCacheCB(&table, 0), "a'b#{rsquo}c");
    EXPECT_EQ(FXInData::STR_ZLookupLStrCacheCB(&table, 1), nullptr) << "an empty text";
    EXPECT_EQ(FXInData::STR_ZLookupLStrCacheCB(&table, -1), nullptr);
    EXPECT_EQ(FXInData::STR_ZLookupLStrCacheCB(nullptr, 0), nullptr);
}

} // namespace
} // namespace FXSupportTests
