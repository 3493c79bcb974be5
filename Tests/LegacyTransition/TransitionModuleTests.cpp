// Finding legacy transitions, cold and warm and inside a meta-plug-in, and what their modules answer from the
// property list and from the plug-in.

#include "API/Inc/Filter/VideoFilterFactory.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/Core/DebugDatabase.h"
#include "Platform/Core/Localizer.h"
#include "Platform/PluginLoader/MetaPluginLoader.h"
#include "Platform/PluginSupport/SDKPixelFormat.h"
#include "Platform/Project/VideoFilter.h"
#include "Src/Legacy/LegacyPlugins.h"
#include "TransitionFixture.h"

#include <boost/make_shared.hpp>

namespace TransitionTest {
namespace {

using zumcore::utility::ImmutableString;
using ModuleTest = TransitionFixture;

// The module is looked up anew on each call, so a test that restarts must call this again to reach
// the new run's module. An unknown match name gives an empty reference.
InterfaceRef<ML::VideoTransitionModule> ModuleOf(const char* inMatchName = kWipeMatchName)
{
    return InterfaceRef<ML::VideoTransitionModule>(
        ML::VideoTransitionFactory::Instance()->FindModuleByMatchName(ImmutableString(inMatchName)));
}

TEST_F(ModuleTest, FoundAndCreatedByMatchNameColdAndWarm)
{
    AddWipe();
    const ML::PluginScanReport cold = Scan();
    EXPECT_EQ(cold.mModulesAdded, 1u);
    InterfaceRef<ML::VideoTransition> wipe = MakeWipe();
    ASSERT_TRUE(wipe);
    EXPECT_EQ(wipe->GetMatchName(), ImmutableString(kWipeMatchName));
    EXPECT_EQ(wipe->GetDisplayName(), u"Test Wipe");
    EXPECT_EQ(wipe->GetCategory(), ImmutableString("Tests"));
    // One "FX." is set aside on either side, and no more.
    EXPECT_TRUE(Factory()->FindModuleByMatchName(ImmutableString("FX.TL.Test Wipe")));
    // Taking one prefix away still leaves "FX.TL.Test Wipe", which must not match.
    EXPECT_FALSE(Factory()->FindModuleByMatchName(ImmutableString("FX.FX.TL.Test Wipe")));
    EXPECT_FALSE(Factory()->FindModuleByMatchName(ImmutableString("TL.Test Nothing")));
    // The instance is released before Restart() shuts the module down, so that it does not outlive
    // the run that made it.
    wipe = {};

    Restart();
    const ML::PluginScanReport warm = Scan();
    // Restart() empties the factories but leaves the state folder in place, so the second scan can
    // bring the module back from what the first one stored, without loading the library.
    EXPECT_EQ(warm.mModulesRestored, 1u);
    EXPECT_EQ(warm.mLibrariesLoaded, 0u);
    std::vector<ML::IVideoTransitionFactory::ModuleRef> modules;
    Factory()->GetVideoTransitionModules(modules);
    ASSERT_EQ(modules.size(), 1u);
    // Creating an instance must work even though the warm scan itself loaded no library.
    EXPECT_TRUE(MakeWipe());
    // The effect types are kept under the match name between runs.
    EXPECT_EQ(modules[0]->GetEffectTypes().size(), 1u);
}

TEST_F(ModuleTest, ALibraryWithoutTheEntryIsDeclined)
{
    // The library is a real one that loads, but the property list claims a transition that it has
    // no matching entry for. The list alone must not be enough to register a module.
    std::filesystem::copy_file(kMetaWipeLibrary, mPlugins / "Other.so");
    std::ofstream(mPlugins / "Other.tarl.json") << R"([{"kind": "TLtr", "matchName": "TL.Other"}])";
    EXPECT_EQ(Scan().mModulesAdded, 0u);
    EXPECT_FALSE(MakeWipe("TL.Other"));
}

TEST_F(ModuleTest, PixelFormatsAreAskedOnceAndBounded)
{
    // One row gives the formats the plug-in names, whether it goes on naming them without end, and
    // the list the host should report. Named formats keep their order, and a plug-in that names
    // none gets BGRA 8-bit. The last row's expected list is not compared, as the endless case is
    // checked by its bounds instead.
    struct Case
    {
        std::vector<TlPixelFormat> mNamed;
        bool mEndless;
        std::vector<zummediatypes::PixelFormat> mExpected;
    };
    const std::vector<Case> cases = {
        {{kTlPixelFormat_ARGB_4444_8u, kTlPixelFormat_BGRA_4444_32f},
         false,
         {zummediatypes::kPixelFormat_ARGB_4444_8u, zummediatypes::kPixelFormat_BGRA_4444_32f}},
        {{}, false, {zummediatypes::kPixelFormat_BGRA_4444_8u}},
        {{kTlPixelFormat_VUYA_4444_8u}, true, {}},
    };
    for (const Case& test : cases)
    {
        AddWipe();
        // The script is filled after AddWipe(), which resets it, and before Scan(), so that the
        // answers are ready whenever the host first asks.
        mScript->formatCount = int(test.mNamed.size());
        std::copy(test.mNamed.begin(), test.mNamed.end(), mScript->formats);
        mScript->endlessFormats = test.mEndless;
        Scan();
        InterfaceRef<ML::VideoTransition> wipe = MakeWipe();
        ASSERT_TRUE(wipe);
        // The list starts with a format that no row expects, so the comparison also shows that the
        // call replaces the contents and does not append to them.
        std::vector<zummediatypes::PixelFormat> formats{zummediatypes::kPixelFormat_ARGB_4444_15u};
        wipe->GetSupportedPixelFormats(formats);
        if (test.mEndless)
        {
            // A plug-in that never stops naming formats is stopped by the host.
            EXPECT_LE(mLog->calls[kLegacyTransition_PixelFormats], 64);
            EXPECT_FALSE(formats.empty());
        }
        else
            EXPECT_EQ(formats, test.mExpected);
        // A second instance asks nothing more.
        const int asked = mLog->calls[kLegacyTransition_PixelFormats];
        EXPECT_TRUE(MakeWipe());
        EXPECT_EQ(mLog->calls[kLegacyTransition_PixelFormats], asked);
        wipe = {};
        Restart();
    }
}

TEST_F(ModuleTest, PixelAspectOptionsComeFromTheListOrOnceFromThePlugin)
{
    // One row gives the options word, the plug-in's answer, the expected result and how often the
    // plug-in is asked. With both option bits set, NoAspectOptions wins; with BothAspectOptions
    // alone the result is true. In those rows the plug-in's answer would say the opposite, but it
    // is never asked. With neither bit the plug-in decides, and the answers 0x4003 and 0x0003
    // differ only in bit 0x4000, which makes the result true.
    struct Case
    {
        uint32_t mWord;
        int16_t mAnswer;
        bool mSquare;
        int mAsked;
    };
    const Case cases[] = {
        {kLegacyTransitionOption_NoAspectOptions | kLegacyTransitionOption_BothAspectOptions, 0x4003, false, 0},
        {kLegacyTransitionOption_BothAspectOptions, 0, true, 0},
        {0, 0x4003, true, 1},
        {0, 0x0003, false, 1},
    };
    for (const Case& test : cases)
    {
        Options options = WithBorder();
        options.mWord = test.mWord;
        AddWipe(options);
        mScript->optionsAnswer = test.mAnswer;
        Scan();
        const InterfaceRef<ML::VideoTransitionModule> module = ModuleOf();
        ASSERT_TRUE(module);
        LegacyTransitionRecord record{};
        bool squareFetch = false;
        EXPECT_EQ(module->NeedsSquarePixels(&record, 0.9, 720, 0.0f, squareFetch), test.mSquare) << test.mWord;
        EXPECT_EQ(squareFetch, test.mSquare);
        // Asked a second time so that the count below proves the plug-in's answer is kept: it
        // stays at 1 where the plug-in decides, and at 0 where the list does.
        EXPECT_EQ(module->NeedsSquarePixels(&record, 0.9, 720, 0.0f, squareFetch), test.mSquare);
        EXPECT_EQ(mLog->calls[kLegacyTransition_OptionsQuery], test.mAsked);
        // A border that is not whole in square pixels always goes through them.
        EXPECT_TRUE(module->NeedsSquarePixels(&record, 0.9, 720, 10.0f, squareFetch));
        // With an aspect of 1.0 the pixels are square already, so nothing has to be converted,
        // whatever the row's options say.
        EXPECT_FALSE(module->NeedsSquarePixels(&record, 1.0, 720, 10.0f, squareFetch));
        Restart();
    }
}

TEST_F(ModuleTest, OptionsDescriptionAndDeprecationComeFromTheList)
{
    Options options;
    // 0x81 is bits 1 and 0x80, and the 0x06 in the next byte is bits 2 and 4; the lists below give
    // them lowest first.
    options.mByte4 = 0x81;
    options.mByte5 = 0x06;
    // 0x47 sets bits 0, 1, 2 and 6.
    options.mByte6 = 0x47;
    // On and off alternate through bytes 7 to 11, so a getter that reads its neighbour's byte
    // gives the wrong answer.
    options.mBytes7To11 = {1, 0, 1, 0, 1};
    options.mWord = kLegacyTransitionOption_PreservesOpaquePixels | kLegacyTransitionOption_Deprecated;
    AddWipe(options, "Wipes from left to right");
    Scan();
    InterfaceRef<ML::VideoTransition> wipe = MakeWipe();
    ASSERT_TRUE(wipe);
    EXPECT_EQ(wipe->GetOptionByte4Bits(), (std::vector<uint8_t>{1, 0x80}));
    EXPECT_EQ(wipe->GetSelectionBitList(), (std::vector<uint8_t>{2, 4}));
    EXPECT_TRUE(wipe->IsOptionByte6Bit0Set());
    EXPECT_TRUE(wipe->HasSetupDialog());
    EXPECT_TRUE(wipe->IsOptionByte6Bit2Set());
    EXPECT_TRUE(wipe->IsOptionByte6Bit6Set());
    EXPECT_TRUE(wipe->NeedsSetupDialog());
    EXPECT_TRUE(wipe->IsOptionByte7Set());
    EXPECT_FALSE(wipe->IsOptionByte8Set());
    EXPECT_TRUE(wipe->IsOptionByte9Set());
    EXPECT_FALSE(wipe->IsOptionByte10Set());
    EXPECT_TRUE(wipe->IsOptionByte11Set());
    EXPECT_TRUE(wipe->PreservesFullyOpaquePixels());
    EXPECT_EQ(wipe->GetDescription(), u"Wipes from left to right");
    const InterfaceRef<ML::VideoTransitionModule> module = ModuleOf();
    EXPECT_TRUE(module->IsObsolete());
    // The debug entry overrides the deprecated bit in the list. The same module object answers
    // differently before and after, so the entry has to be looked up at each call and not once
    // when the module is made.
    zumcore::debug::DebugDatabase::Instance().SetEntry("ML.DeprecateTransitions", "false");
    EXPECT_FALSE(module->IsObsolete());
    // The database is shared by the whole process and TearDown() does not touch it, so the entry
    // is put back to "true" for the tests that follow.
    zumcore::debug::DebugDatabase::Instance().SetEntry("ML.DeprecateTransitions", "true");
    EXPECT_EQ(module->GetFilterInfo().mMatchName, ImmutableString(kWipeMatchName));
    // The list holds the version as the number 2, and the filter info gives it as text.
    EXPECT_EQ(module->GetFilterInfo().mVersion, "2");
    EXPECT_EQ(module->GetModuleID(), "Talvio Video Transition");
}

TEST_F(ModuleTest, ALocalisationKeyDescriptionIsLocalisedWhole)
{
    // A description of this form is a key followed by its default text, and only the part after
    // the equals sign is shown.
    AddWipe(WithBorder(), "$$$/Test/Wipe=A localised wipe");
    Scan();
    EXPECT_EQ(ModuleOf()->GetDescription(), u"A localised wipe");
    Restart();
    // The marker alone has no key and no text, so it must come back unchanged. Since the library
    // is already loaded, this call only rewrites the property list, and the restart before it lets
    // the scan read the new one.
    AddWipe(WithBorder(), "$$$");
    Scan();
    EXPECT_EQ(ModuleOf()->GetDescription(), u"$$$");
}

TEST_F(ModuleTest, TheCacheAnswerDecidesWhetherTheModuleIsCached)
{
    for (const int16_t answer : {int16_t(kLegacyTransitionCache_DoNotCache), int16_t(0)})
    {
        AddWipe();
        mScript->cacheAnswer = answer;
        Scan();
        zumcore::utility::RegistryKey key;
        // Starts as true, so for the DoNotCache answer WriteCache() has to change it itself.
        // Declining to be cached is no error: the call returns Done for both answers.
        bool cacheable = true;
        EXPECT_EQ(ModuleOf()->WriteCache(key, cacheable), ML::kTransitionModule_Done);
        EXPECT_EQ(cacheable, answer != kLegacyTransitionCache_DoNotCache);
        // The question is about the module and not about an instance, so the plug-in gets it
        // without a record. Equal counts mean that no other call arrived without one.
        EXPECT_EQ(mLog->nullRecords, mLog->calls[kLegacyTransition_CacheQuery]);
        Restart();
    }
}

using MetaTest = TransitionFixture;

using MetaEntryFunction = int16_t (*)(uint32_t, int16_t, void*);
using RenderCountFunction = int (*)();

TEST_F(MetaTest, AFilterAndATransitionInsideOneMetaPluginAreFoundAndTheTransitionRenders)
{
    const std::filesystem::path library = mPlugins / "MetaWipe.so";
    std::filesystem::copy_file(kMetaWipeLibrary, library);
    std::ofstream(mPlugins / "MetaWipe.tarl.json")
        << R"([{"kind": "SPFX", "matchName": "TL.Test Meta Filter", "title": "Meta Filter", "category": "Tests"},)"
           R"( {"kind": "TLtr", "matchName": "TL.Test Meta Wipe", "title": "Meta Wipe", "category": "Tests",)"
           R"( "version": 5}])";
    // No scan runs here. The test plays the loader's part and hands both entries over itself.
    const InterfaceRef<ML::PluginImpl> plugin = ML::PluginImpl::Create(library);
    auto module = boost::make_shared<ML::MetaPluginModule>(InterfaceRef<ML::IPlugin>(plugin));
    // Opening the same path gives the copy that is already loaded or will be, so the entry point,
    // and the render count read at the end, belong to the library the module uses.
    void* handle = ::dlopen(library.c_str(), RTLD_NOW);
    ASSERT_NE(handle, nullptr);
    ML::TLMPGetPluginParam request;
    // Index 1 is the second object in the property list, the transition. The request is then used
    // again with index 0 for the filter: both share one entry point, and the argument tells them
    // apart.
    request.mPropertyListIndex = 1;
    request.mEntryArgument = 1;
    request.mEntryPoint = reinterpret_cast<ML::PluginEntryPoint>(::dlsym(handle, "MetaWipeEntry"));
    ASSERT_TRUE(ML::MetaPluginLoader::HandMetaPlugin(ML::kMetaPluginType_LegacyTransition, module, request));
    request.mPropertyListIndex = 0;
    request.mEntryArgument = 0;
    ASSERT_TRUE(ML::MetaPluginLoader::HandMetaPlugin(ML::kMetaPluginType_LegacyFilter, module, request));
    // The test gives up its own reference, so the two entries must stand on what their handlers
    // hold.
    module.reset();

    const InterfaceRef<ML::IVideoFilterFactory> filters(
        zumcore::classref::CreateClassInstanceRef(ML::kVideoFilterFactoryClassGuid));
    ASSERT_TRUE(filters);
    EXPECT_TRUE(filters->CreateVideoFilter(ImmutableString("TL.Test Meta Filter")));
    // Each kind of module is found only by its own factory.
    EXPECT_FALSE(Factory()->FindModuleByMatchName(ImmutableString("TL.Test Meta Filter")));
    EXPECT_FALSE(filters->FindVideoFilterModule(ImmutableString("TL.Test Meta Wipe")));

    InterfaceRef<ML::VideoTransition> wipe = MakeWipe("TL.Test Meta Wipe");
    ASSERT_TRUE(wipe);
    EXPECT_EQ(wipe->GetDisplayName(), u"Meta Wipe");
    VF::FrameRef first, second, destination;
    for (VF::FrameRef* frame : {&first, &second, &destination})
        ASSERT_GE(VF::CreateVideoFrame(*frame, zummediatypes::kPixelFormat_BGRA_4444_8u, 8, 8,
                                       zummediatypes::kPixelAspectRatio_Square, true, true),
                  0);
    EXPECT_EQ(wipe->RenderTransitionFrame({}, first, second, destination, {}, {}, 1, 2, zummediatypes::kTime_Zero,
                                          zummediatypes::FrameRate(zummediatypes::kTicksPerSecond / 25), 0),
              0);
    EXPECT_EQ(reinterpret_cast<RenderCountFunction>(::dlsym(handle, "MetaWipeRenderCount"))(), 1);
    // The order matters: first the instance goes, then the factories, and only then the library,
    // because both can still call into its code. AddWipe() was not used, so TearDown() has no
    // handle to close and the test closes its own.
    wipe = {};
    EndRun();
    ::dlclose(handle);
}

TEST_F(MetaTest, TheLoaderHandsTheEntriesOfAMetaPluginToTheirHandlersColdAndWarm)
{
    std::filesystem::copy_file(kMetaWipeLibrary, mPlugins / "MetaWipe.so");
    // Type 6 with argument 0, type 8 with argument 1.
    std::ofstream(mPlugins / "MetaWipe.tarl.json")
        << R"([{"kind": "TLMP", "matchName": "TL.Test Meta Filter",)"
           R"( "metaPlugin": {"type": 6, "entryPoint": "MetaWipeEntry", "argument": 0}},)"
           R"( {"kind": "TLMP", "matchName": "TL.Test Meta Wipe", "title": "Meta Wipe",)"
           R"( "metaPlugin": {"type": 8, "entryPoint": "MetaWipeEntry", "argument": 1}},)"
           R"( {"kind": "TLMP", "matchName": "TL.Test Nowhere",)"
           R"( "metaPlugin": {"type": 8, "entryPoint": "NoSuchEntry", "argument": 2}}])";
    // Gathers what the loader reports, in place of the silent sink that SetUp() installs.
    std::vector<std::string> lines;
    ML::SetPluginLoaderReportSink([&](std::string_view inLine) { lines.emplace_back(inLine); });
    const InterfaceRef<ML::IVideoFilterFactory> filters(
        zumcore::classref::CreateClassInstanceRef(ML::kVideoFilterFactoryClassGuid));
    for (const char* run : {"cold", "warm"})
    {
        lines.clear();
        // Two of the three entries count, as the third names an entry point that does not exist.
        // The warm run expects the same number added, not restored: the entries of a meta-plug-in
        // are handed over afresh in each run.
        EXPECT_EQ(Scan().mModulesAdded, 2u) << run;
        InterfaceRef<ML::VideoTransition> wipe = MakeWipe("TL.Test Meta Wipe");
        ASSERT_TRUE(wipe) << run;
        EXPECT_EQ(wipe->GetDisplayName(), u"Meta Wipe");
        EXPECT_TRUE(filters->CreateVideoFilter(ImmutableString("TL.Test Meta Filter"))) << run;
        EXPECT_FALSE(MakeWipe("TL.Test Nowhere"));
        // The lines are cleared at the start of each run, so the missing entry point must be
        // reported exactly once in the cold run and once more in the warm one.
        ASSERT_EQ(lines.size(), 1u) << run;
        EXPECT_NE(lines[0].find("an entry point the library does not export"), std::string::npos);
        wipe = {};
        Restart();
    }
}

} // namespace
} // namespace TransitionTest
