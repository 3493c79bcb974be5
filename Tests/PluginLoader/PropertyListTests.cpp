/*
 * Checks how a plug-in object reads the property lists beside its library, and when it loads and
 * lets go of that library. AddPlugin writes the sidecar and copies a real library; ReadPlugin then
 * parses the lists, which must not load anything. Loading happens when Load, GetEntryPoint or a
 * MetaPluginModule asks for it, and the library stays while someone holds it, which IsLoaded
 * observes from outside. A damaged sidecar or library must leave a readable reason behind.
 */
#include "PluginLoader/LoaderFixture.h"

#include "Platform/PluginLoader/MetaPluginLoader.h"
#include "Platform/PluginLoader/Plugin.h"

#include <boost/make_shared.hpp>

#include <cstring>

using namespace LoaderTest;
using ML::PluginImpl;

namespace {

using PropertyLists = LoaderFixture;

// Does not look at the result of LoadTaRLs, so a caller has to check GetTaRLError or the lists
// themselves.
InterfaceRef<PluginImpl> ReadPlugin(const std::filesystem::path& inLibrary)
{
    InterfaceRef<PluginImpl> plugin = PluginImpl::Create(inLibrary);
    plugin->LoadTaRLs();
    return plugin;
}

} // namespace

TEST_F(PropertyLists, ReadEveryValueOfEffectAndLegacyLists)
{
    const std::string legacy = R"({"kind": "TlFt", "matchName": "TL.Legacy Blur", "title": "Blur", "version": -3,
        "filterInfo": {"flags": 65536},
        "properties": {"TEXT": "About", "pOPT": [0, 1, 2, 255]},
        "params": [{"name": "Radius", "dataType": 10, "uiType": 2, "validMin": 0, "validMax": 100.5,
                    "sliderMin": 1, "sliderMax": 50, "flags": 8, "opaqueSize": 0},
                   {"name": "Opaque", "dataType": 0, "opaqueSize": 12}],
        "someKeyForOthers": {"any": true}})";
    // The added flags and entryPoint repeat keys that EffectList has already written; the later
    // ones are expected to win.
    const std::filesystem::path library =
        AddPlugin("lists", Sidecar({EffectList("FX.Sample Invert", R"("flags": 8, "entryPoint": "OtherMain")"), legacy,
                                    R"({"kind": "eFKT"})"}));
    InterfaceRef<PluginImpl> plugin = ReadPlugin(library);
    ASSERT_EQ(plugin->GetTaRLError(), "");
    const auto lists = plugin->GetTaRLs();
    ASSERT_EQ(lists.size(), 3u);

    const ML::ITaRL& effect = *lists[0];
    // The four characters of the kind, packed with the first in the highest byte: e, F, K, T are
    // 0x65, 0x46, 0x4B, 0x54.
    EXPECT_EQ(effect.GetKind(), 0x65464B54u);
    EXPECT_FALSE(effect.IsEmpty());
    EXPECT_EQ(effect.GetMatchName().View(), "FX.Sample Invert");
    EXPECT_EQ(effect.GetTitle(), u"T");
    EXPECT_EQ(effect.GetCategory(), u"Tests");
    EXPECT_EQ(effect.GetEntryPointName(), u"OtherMain");
    EXPECT_EQ(effect.GetVersion(), 1);
    EXPECT_EQ(effect.GetAPIVersion(), 13u);
    EXPECT_EQ(effect.GetFlags(), 8u);
    EXPECT_EQ(Narrow(effect.GetFilePath()), library.string());
    ML::TaRLFilterInfo info{};
    EXPECT_EQ(effect.GetFilterInfo(info), ML::kTaRLResult_NoFilterInfo);

    const ML::ITaRL& filter = *lists[1];
    EXPECT_EQ(filter.GetKind(), ML::FourCharCode("TlFt"));
    EXPECT_EQ(filter.GetVersion(), -3);
    EXPECT_EQ(filter.GetEntryPointName(), u"");
    ASSERT_EQ(filter.GetFilterInfo(info), ML::kTaRLResult_Success);
    EXPECT_EQ(info.mFlags, 0x10000u);
    EXPECT_EQ(info.mNumParams, 2u);

    ML::TaRLParamDescription radius{};
    ASSERT_EQ(filter.GetParamDescription(0, radius), ML::kTaRLResult_Success);
    EXPECT_STREQ(radius.mName, "Radius");
    EXPECT_EQ(radius.mDataType, 10);
    EXPECT_EQ(radius.mUIType, 2);
    EXPECT_EQ(double(radius.mValidMax), 100.5);
    EXPECT_EQ(double(radius.mSliderMin), 1.0);
    EXPECT_EQ(radius.mFlags, 8u);
    ML::TaRLParamDescription opaque{};
    ASSERT_EQ(filter.GetParamDescription(1, opaque), ML::kTaRLResult_Success);
    EXPECT_EQ(opaque.mOpaqueSize, 12u);
    EXPECT_EQ(double(opaque.mValidMax), 0.0);
    // Two parameters have the indices 0 and 1, so 2 is the first one out of range.
    EXPECT_EQ(filter.GetParamDescription(2, opaque), ML::kTaRLResult_NoSuchParam);

    std::vector<uint8_t> data;
    ASSERT_TRUE(filter.GetProperty(ML::FourCharCode("TEXT"), data));
    // A text property is handed out with its length in front: About gives 5 and then its five
    // characters. An array of numbers, as for pOPT below, gives just its bytes.
    EXPECT_EQ(data, (std::vector<uint8_t>{5, 'A', 'b', 'o', 'u', 't'}));
    ASSERT_TRUE(filter.GetProperty(0x704F5054, data));
    EXPECT_EQ(data, (std::vector<uint8_t>{0, 1, 2, 255}));
    EXPECT_FALSE(filter.GetProperty(ML::FourCharCode("none"), data));

    // A list without a match name describes nothing.
    EXPECT_TRUE(lists[2]->IsEmpty());
}

// Each sidecar has to give the Damaged result, a reason on a single line, and no lists.
TEST_F(PropertyLists, DamagedSidecarsAreRefusedWithTheReason)
{
    struct Case
    {
        const char* mSidecar;
        const char* mReason;
    };
    // Several cases sit just past a limit: 2147483648 is one more than a signed 32-bit integer
    // holds, eFK is one character short, and 300 is above the byte range. Places are counted from
    // 0, so a wrong dataType in the second parameter of the second list is reported as property
    // list 1, params[1].dataType.
    const Case cases[] = {
        {R"([{"kind": "eFKT", )", "is not valid JSON"},
        {R"({"kind": "eFKT"})", "must hold an array"},
        {R"([7])", "property list 0 is not an object"},
        {R"([{"matchName": "X"}])", "has no \"kind\""},
        {R"([{"kind": "eFK"}])", "\"kind\" must be four printable characters"},
        {R"([{"kind": "eFKT", "version": "one"}])", "\"version\" must be an integer"},
        {R"([{"kind": "eFKT", "version": 2147483648}])", "\"version\" must be an integer that fits a signed 32-bit"},
        {R"([{"kind": "eFKT", "flags": -1}])", "\"flags\" must be an integer that fits an unsigned 32-bit"},
        {R"([{"kind": "eFKT", "title": 5}])", "\"title\" must be a text"},
        {R"([{"kind": "TlFt", "params": [{"name": "a name that is longer than thirty-one bytes"}]}])",
         "\"params[0].name\" is longer than 31 bytes"},
        {R"([{"kind": "eFKT"}, {"kind": "TlFt", "params": [{}, {"dataType": 1.5}]}])",
         "property list 1, \"params[1].dataType\" must be an integer"},
        {R"([{"kind": "TlFt", "filterInfo": {"flags": "all"}}])", "property list 0, \"filterInfo.flags\" must be an"},
        {R"([{"kind": "TlFt", "properties": {"pOPT": [1, 300]}}])", "must hold bytes from 0 to 255"},
        {R"([{"kind": "TlFt", "properties": {"long": 1, "pOPTx": []}}])", "must be a text or an array of bytes"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.mSidecar);
        InterfaceRef<PluginImpl> plugin = PluginImpl::Create(AddPlugin("damaged", test.mSidecar));
        EXPECT_EQ(plugin->LoadTaRLs(), ML::kTaRLResult_Damaged);
        EXPECT_NE(plugin->GetTaRLError().find(test.mReason), std::string::npos) << plugin->GetTaRLError();
        EXPECT_EQ(plugin->GetTaRLError().find('\n'), std::string::npos);
        // One bad list refuses the whole file: the case with a good first list and a bad second
        // one must give no lists either.
        EXPECT_TRUE(plugin->GetTaRLs().empty());
    }
}

TEST_F(PropertyLists, PluginLoadsItsLibraryOnDemandAndAnswersForItsFirstList)
{
    const std::filesystem::path library =
        AddPlugin("ondemand", Sidecar({EffectList("FX.First", R"("version": 7)"), EffectList("FX.Second")}));
    {
        InterfaceRef<PluginImpl> plugin = ReadPlugin(library);
        EXPECT_EQ(plugin->GetMatchName().View(), "FX.First");
        EXPECT_EQ(plugin->GetTitle(), u"T");
        EXPECT_EQ(plugin->GetVersion(), 7);
        EXPECT_EQ(plugin->GetType(), ML::kTaRLKind_Effect);
        EXPECT_FALSE(IsLoaded(library)) << "reading the property lists loads nothing";

        using Entry = int (*)(int);
        const auto entry = reinterpret_cast<Entry>(plugin->GetEntryPoint(u"EffectMain"));
        ASSERT_NE(entry, nullptr);
        // EffectMain returns its argument plus one, while OtherMain would give 43, so 42 shows
        // that the address belongs to the function asked for.
        EXPECT_EQ(entry(41), 42);
        EXPECT_TRUE(IsLoaded(library));
        EXPECT_EQ(plugin->GetEntryPoint(u"main"), nullptr);
        EXPECT_EQ(plugin->Load(), plugin->Load());

        plugin->SetTitle(u"Renamed");
        plugin->SetMatchName(zumcore::utility::ImmutableString("FX.Renamed"));
        EXPECT_EQ(plugin->GetTitle(), u"Renamed");
        EXPECT_EQ(plugin->GetMatchName().View(), "FX.Renamed");

        // A module that keeps the library keeps it loaded after the plug-in lets it go.
        std::shared_ptr<VSB::Module> kept = plugin->Load();
        plugin->Free();
        EXPECT_TRUE(IsLoaded(library));
        // The unloading matters for the cut below too: shrinking a library file that is still
        // mapped could crash the process when its pages are touched.
        kept.reset();
        EXPECT_FALSE(IsLoaded(library));
    }

    // A library that cannot be loaded gives no entry point and says why.
    std::filesystem::resize_file(library, 64);
    InterfaceRef<PluginImpl> truncated = ReadPlugin(library);
    EXPECT_EQ(truncated->GetEntryPoint(u"EffectMain"), nullptr);
    EXPECT_FALSE(truncated->GetLoadError().empty());
}

// The flag has to be set while the module is still held. Free and Reset then drop the plug-in's
// hold and the plug-in itself, and the library must stay in the process all the same, even after
// this test has ended.
TEST_F(PropertyLists, ModuleThatMustStayLoadedOutlivesItsHolders)
{
    const std::filesystem::path library = AddPlugin("resident", Sidecar({EffectList("FX.Resident")}));
    InterfaceRef<PluginImpl> plugin = ReadPlugin(library);
    plugin->Load()->SetUnloadOnDestroy(false);
    plugin->Free();
    plugin.Reset();
    EXPECT_TRUE(IsLoaded(library));
}

// After Init the wrapper's answers must match those of the generic plug-in, down to the module:
// equal results from the two Load calls mean that the library was not loaded separately for the
// wrapper.
TEST_F(PropertyLists, PluginObjectAnswersForAGenericPlugin)
{
    const std::filesystem::path library = AddPlugin("generic", Sidecar({EffectList("FX.Generic")}));
    InterfaceRef<PluginImpl> generic = ReadPlugin(library);
    auto wrapper = zumcore::classref::MakeShared<PluginImpl>();
    wrapper->Init(InterfaceRef<ML::IPlugin>(generic));

    EXPECT_EQ(wrapper->GetMatchName().View(), "FX.Generic");
    EXPECT_EQ(Narrow(wrapper->GetFullPath()), library.string());
    EXPECT_NE(wrapper->GetEntryPoint(u"EffectMain"), nullptr);
    EXPECT_EQ(wrapper->Load(), generic->Load()) << "one library, loaded by the generic plug-in";
    EXPECT_EQ(wrapper->GetTaRLs().size(), 1u);
    // Code that holds just the interface can still get back to the PluginImpl behind it.
    EXPECT_NE(zumcore::classref::QueryInterfacePointer<ML::PluginImpl>(InterfaceRef<ML::IPlugin>(wrapper)), nullptr);
}

TEST_F(PropertyLists, MetaPluginEntriesReachTheHandlerOfTheirTypeAndKeepTheLibraryLoaded)
{
    namespace Meta = ML::MetaPluginLoader;
    const std::filesystem::path library =
        AddPlugin("meta", Sidecar({EffectList("TL.Meta First"), EffectList("TL.Meta Second")}));
    // The module keeps the temporary plug-in alive from here on, and building it already loads the
    // library, without a call to Load in this test.
    auto module = boost::make_shared<ML::MetaPluginModule>(InterfaceRef<ML::IPlugin>(ReadPlugin(library)));
    EXPECT_TRUE(IsLoaded(library));
    EXPECT_EQ(module->GetTaRL(1)->GetMatchName().View(), "TL.Meta Second");
    EXPECT_FALSE(module->GetTaRL(2));

    std::vector<std::string> handled;
    // The handler keeps a reference to the local vector handled, so it must be unregistered before
    // this test returns; a later call would write to a dead object.
    Meta::RegisterMetaPluginHandlerFunction(
        ML::kMetaPluginType_LegacyFilter,
        [&](const boost::shared_ptr<ML::MetaPluginModule>& inModule, const ML::TLMPGetPluginParam& inRequest) {
            using Entry = int (*)(int);
            // The module passed in holds the library, which keeps this address valid during the
            // call. With the argument 9, EffectMain gives 10.
            const int answer = reinterpret_cast<Entry>(inRequest.mEntryPoint)(int(inRequest.mEntryArgument));
            handled.push_back(std::string(inModule->GetTaRL(inRequest.mPropertyListIndex)->GetMatchName().View()) +
                              " " + std::to_string(answer));
        });
    ML::TLMPGetPluginParam request;
    request.mPropertyListIndex = 1;
    request.mEntryArgument = 9;
    request.mEntryPoint = module->GetPlugin()->GetEntryPoint(u"EffectMain");
    EXPECT_TRUE(Meta::HandMetaPlugin(ML::kMetaPluginType_LegacyFilter, module, request));
    EXPECT_FALSE(Meta::HandMetaPlugin(ML::kMetaPluginType_LegacyTransition, module, request));
    EXPECT_EQ(handled, std::vector<std::string>{"TL.Meta Second 10"});

    Meta::RegisterMetaPluginHandlerFunction(ML::kMetaPluginType_LegacyFilter, {});
    EXPECT_FALSE(Meta::HandMetaPlugin(ML::kMetaPluginType_LegacyFilter, module, request));

    // The module is the last holder. After this, the entry point in request refers to an unloaded
    // library and must not be called.
    module.reset();
    EXPECT_FALSE(IsLoaded(library));
}
