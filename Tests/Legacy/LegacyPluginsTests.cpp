// The plug-in objects: lazy entry lookup, the guarded call and its crash path, and the meta-plug-in objects.

#include "Src/Legacy/LegacyPlugins.h"

#include "Platform/Base/Errors.h"
#include "Tests/Support/PluginReports.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ML;
using zumcore::classref::InterfaceRef;

namespace {

using LegacyTestHandler = int16_t (*)(int16_t, LegacyFilterRecord**);
using MetaTestHandler = int16_t (*)(uint32_t, int16_t, void*);

// Runs the plug-in objects against real test libraries: a test makes an IPlugin for a path, wraps
// it in a filter or transition object and checks what CallEntryPoint answers for a selector. Where
// answers are scripted, ScopedHandler passes a function of this file to a setter the library
// exports, so a call goes from the object through the library's entry and back into this file. The
// handlers leave what they received in the gSeen globals. These are shared and not reset between
// tests, so they mean something only after a call made by the same test.
InterfaceRef<IPlugin> PluginAt(const char* inPath)
{
    return InterfaceRef<IPlugin>(PluginImpl::Create(inPath));
}

/// Installs a handler into a test plug-in through an export of its own; removed again at the end.
template <class Handler>
class ScopedHandler
{
public:
    // Looks the setter up by name through the plug-in's own GetEntryPoint. The cast is unchecked,
    // so Handler must match the function type the library's setter takes. A failed lookup leaves
    // mSetter null, and installing and removing are then both skipped.
    ScopedHandler(IPlugin& inPlugin, const char16_t* inSetter, Handler inHandler)
        : mSetter(reinterpret_cast<void (*)(Handler)>(inPlugin.GetEntryPoint(inSetter)))
    {
        if (mSetter)
            mSetter(inHandler);
    }
    // Writes null instead of the handler that was there before, so guards on one library do not
    // nest: when an inner one ends, the outer one's handler is gone too.
    ~ScopedHandler()
    {
        if (mSetter)
            mSetter(nullptr);
    }
    bool Installed() const { return mSetter != nullptr; }

private:
    // Points into the library, so the tests declare the library reference before the guard and it
    // is still held when the destructor calls through this.
    void (*mSetter)(Handler);
};

int16_t gSeenSelector = -2;
// The handlers store the record argument itself here, which for a legacy filter is the address of
// the record pointer and not the record.
void* gSeenRecord = nullptr;

// Makes the answer reveal the selector that arrived: 5 gives 50, 3 gives 30 and -1 gives -10.
int16_t AnswerSelectorTimesTen(int16_t inSelector, LegacyFilterRecord** inRecord)
{
    gSeenSelector = inSelector;
    gSeenRecord = inRecord;
    return static_cast<int16_t>(inSelector * 10);
}

// As int16_t this is -32768; a caller that widened the answer without its sign would report 32768.
int16_t AnswerHighBit(int16_t, LegacyFilterRecord**)
{
    return static_cast<int16_t>(0x8000);
}

// As int16_t this is -1; widened without its sign it would be 65535.
int16_t AnswerAllBits(int16_t, LegacyFilterRecord**)
{
    return static_cast<int16_t>(0xFFFF);
}

uint32_t gSeenArgument = 0;

// Adds both numbers so that one answer proves both arrived: argument 40 with selector 6 gives 46.
int16_t AnswerArgumentPlusSelector(uint32_t inArgument, int16_t inSelector, void* inRecord)
{
    gSeenArgument = inArgument;
    gSeenRecord = inRecord;
    return static_cast<int16_t>(inArgument + static_cast<uint32_t>(inSelector));
}

} // namespace

// The order of the calls matters: clean-up has to come first, while nothing has tried to load the
// library yet, because the later render call leaves an error that would hide a wrong early load.
TEST(LegacyPlugins, CleanUpBeforeFirstUseAnswersZeroWithoutLoadingAndOtherSelectorsLoad)
{
    // A library that does not exist: any load attempt would fail and leave its reason.
    const InterfaceRef<IPlugin> missing = PluginAt("/nonexistent/Missing.so");
    const InterfaceRef<IVideoFilterPlugin> filter = LegacyTalvioVideoFilterPlugin::Create(missing);
    const InterfaceRef<IVideoTransitionPlugin> transition = LegacyVideoTransitionPlugin::Create(missing);
    // Both wrappers were made from this one plug-in object, so its load error shows an attempt
    // made through either of them.
    auto* base = zumcore::classref::QueryInterfacePointer<PluginImpl>(missing);
    ASSERT_NE(base, nullptr);

    EXPECT_EQ(filter->CallEntryPoint(kLegacyFilter_Dispose, nullptr), 0);
    EXPECT_EQ(transition->CallEntryPoint(kLegacyTransition_CleanUp, nullptr), 0);
    EXPECT_TRUE(base->GetLoadError().empty());

    // The first selector other than clean-up forces the lookup; -1 is the answer when no entry can
    // be found.
    EXPECT_EQ(filter->CallEntryPoint(kLegacyFilter_Render, nullptr), -1);
    EXPECT_FALSE(base->GetLoadError().empty());
    // The lookup failed, so clean-up is still not sent to anything.
    EXPECT_EQ(filter->CallEntryPoint(kLegacyFilter_Dispose, nullptr), 0);
}

TEST(LegacyPlugins, LegacyFilterCallsItsEntryAndSignExtendsTheAnswer)
{
    const InterfaceRef<IPlugin> library = PluginAt(VANTREL_TEST_PLUGIN_SCRIPTED);
    const InterfaceRef<IVideoFilterPlugin> filter = LegacyTalvioVideoFilterPlugin::Create(library);
    ASSERT_TRUE(filter);

    // The handler goes in through the same plug-in object the filter holds, so both reach one
    // gHandler in the library.
    ScopedHandler<LegacyTestHandler> handler(*library, u"LegacyTestSetHandler", AnswerSelectorTimesTen);
    ASSERT_TRUE(handler.Installed());
    LegacyFilterRecord* record = nullptr;
    // InitSpecs is selector 5, hence 50. The next check compares addresses, so the record pointer
    // must be handed on as it is and not copied.
    EXPECT_EQ(filter->CallEntryPoint(kLegacyFilter_InitSpecs, &record), 50);
    EXPECT_EQ(gSeenRecord, &record);
    // Once resolved, clean-up reaches the plug-in like any other selector.
    EXPECT_EQ(filter->CallEntryPoint(kLegacyFilter_Dispose, nullptr), 30);
    EXPECT_EQ(gSeenSelector, kLegacyFilter_Dispose);
    // The 16 bits of the selector pass unchanged.
    EXPECT_EQ(filter->CallEntryPoint(0xFFFF, nullptr), -10);

    // Replaces the first handler while its guard is still alive. All the guards end with the test,
    // where each just writes null again.
    ScopedHandler<LegacyTestHandler> high(*library, u"LegacyTestSetHandler", AnswerHighBit);
    EXPECT_EQ(filter->CallEntryPoint(kLegacyFilter_Render, nullptr), -32768);
    ScopedHandler<LegacyTestHandler> all(*library, u"LegacyTestSetHandler", AnswerAllBits);
    EXPECT_EQ(filter->CallEntryPoint(kLegacyFilter_Render, nullptr), -1);
}

// The library is there and can be loaded, so -1 here comes from the missing transition export and
// shows that the object does not fall back to the filter entry.
TEST(LegacyPlugins, LegacyTransitionObjectLooksForItsOwnEntry)
{
    // The scripted library exports only the filter entry.
    const InterfaceRef<IVideoTransitionPlugin> transition =
        LegacyVideoTransitionPlugin::Create(PluginAt(VANTREL_TEST_PLUGIN_SCRIPTED));
    EXPECT_EQ(transition->CallEntryPoint(kLegacyTransition_Render, nullptr), -1);
}

TEST(LegacyPlugins, CrashIsRecordedAndShownAndTheObjectStaysUsable)
{
    // Both vectors are declared before the sinks that capture them by reference, so they outlive
    // the reports guard.
    std::vector<CrashedPluginRecord> records;
    std::vector<PluginCrashDialog> dialogs;
    const VantrelTest::PluginReports reports([](const MF::ErrorReportEntry&) {},
                                             [&](const CrashedPluginRecord& inRecord) { records.push_back(inRecord); });
    // The dialog sink has no guard of its own: the previous one is kept here and put back by hand
    // after the last call.
    const CrashDialogSink previousDialog =
        SetCrashDialogSink([&](const PluginCrashDialog& inDialog) { dialogs.push_back(inDialog); });

    const InterfaceRef<IPlugin> library = PluginAt(VANTREL_TEST_PLUGIN_CRASHING);
    const InterfaceRef<IVideoFilterPlugin> filter = LegacyTalvioVideoFilterPlugin::Create(library);
    EXPECT_EQ(filter->CallEntryPoint(kLegacyFilter_Render, nullptr), -1);
    // A selector that does not crash still gets the library's real answer, 0, between two crashes.
    // The second render then crashes again, so the first crash neither disables the object nor
    // silences later reports.
    EXPECT_EQ(filter->CallEntryPoint(kLegacyFilter_PixelFormats, nullptr), 0);
    EXPECT_EQ(filter->CallEntryPoint(kLegacyFilter_Render, nullptr), -1);
    SetCrashDialogSink(previousDialog);

    EXPECT_EQ(records.size(), 2u);
    // Two crashes give two dialogs. This check has to stop the test on failure, because the lines
    // below index into the vector.
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].mKind, "LegacyTalvioVideoFilter");
    const zumcore::utility::WideString title = library->GetTitle();
    EXPECT_EQ(dialogs[0].mTitle, std::u16string(title.begin(), title.end()));
    EXPECT_EQ(dialogs[0].mSelector, kLegacyFilter_Render);
}

TEST(LegacyPlugins, MetaObjectsPassTheirArgumentAndCrashUnderTheirOwnKind)
{
    const InterfaceRef<IPlugin> library = PluginAt(VANTREL_TEST_PLUGIN_META);
    const auto module = boost::shared_ptr<MetaPluginModule>(new MetaPluginModule(library));
    const PluginEntryPoint entry = library->GetEntryPoint(u"MetaEntry");
    ASSERT_NE(entry, nullptr);

    // The third argument, 40, is handed back to the entry with every call; the fourth is the index
    // of the plug-in's list in the library.
    const InterfaceRef<IVideoFilterPlugin> filter = VideoFilterPlugin::Create(module, entry, 40, 0);
    const InterfaceRef<IVideoTransitionPlugin> transition = VideoTransitionPlugin::Create(module, entry, 70, 5);
    ScopedHandler<MetaTestHandler> handler(*library, u"MetaTestSetHandler", AnswerArgumentPlusSelector);
    int marker = 0;
    EXPECT_EQ(filter->CallEntryPoint(kLegacyFilter_PixelFormats, &marker), 46);
    EXPECT_EQ(gSeenArgument, 40u);
    EXPECT_EQ(gSeenRecord, &marker);
    // CleanUp is selector 5, so 70 + 5 = 75. The transition shares the filter's entry and differs
    // only in its argument.
    EXPECT_EQ(transition->CallEntryPoint(kLegacyTransition_CleanUp, nullptr), 75);

    // One list each: the library's list at the stored index, or an empty reference.
    auto* filterBase = zumcore::classref::QueryInterfacePointer<PluginImpl>(InterfaceRef<IPlugin>(filter));
    auto* transitionBase = zumcore::classref::QueryInterfacePointer<PluginImpl>(InterfaceRef<IPlugin>(transition));
    ASSERT_NE(filterBase, nullptr);
    ASSERT_NE(transitionBase, nullptr);
    const auto filterLists = filterBase->GetTaRLs();
    ASSERT_EQ(filterLists.size(), 1u);
    ASSERT_TRUE(filterLists[0]);
    EXPECT_EQ(filterLists[0]->GetMatchName(), zumcore::utility::ImmutableString("TL.Test Meta Filter"));
    const auto transitionLists = transitionBase->GetTaRLs();
    // An index without a list still yields one element, and that element is an empty reference, so
    // callers must test it before use.
    ASSERT_EQ(transitionLists.size(), 1u);
    EXPECT_FALSE(transitionLists[0]);
}

// Module and entry come from a real library, so each Create call lacks exactly one argument and
// the exception can only be about that one.
TEST(LegacyPlugins, MissingArgumentsBreakTheContract)
{
    const InterfaceRef<IPlugin> library = PluginAt(VANTREL_TEST_PLUGIN_META);
    const auto module = boost::shared_ptr<MetaPluginModule>(new MetaPluginModule(library));
    const PluginEntryPoint entry = library->GetEntryPoint(u"MetaEntry");
    EXPECT_THROW(VideoFilterPlugin::Create({}, entry, 0, 0), zumcore::config::InputContractException);
    EXPECT_THROW(VideoTransitionPlugin::Create(module, nullptr, 0, 0), zumcore::config::InputContractException);
    EXPECT_THROW(LegacyTalvioVideoFilterPlugin::Create({}), zumcore::config::InputContractException);
}

// Converting an InterfaceRef asks the object for the other interface and gives an empty reference
// when it does not answer, which is what the last check relies on.
TEST(LegacyPlugins, ObjectsAnswerTheirInterfaceAndThePluginBaseOnly)
{
    const InterfaceRef<IVideoFilterPlugin> filter =
        LegacyTalvioVideoFilterPlugin::Create(PluginAt(VANTREL_TEST_PLUGIN_SCRIPTED));
    EXPECT_TRUE(InterfaceRef<IPlugin>(filter));
    EXPECT_TRUE(InterfaceRef<PluginImpl>(filter));
    EXPECT_FALSE(InterfaceRef<IVideoTransitionPlugin>(filter));
}
