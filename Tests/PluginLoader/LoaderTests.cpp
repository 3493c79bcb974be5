/*
 * Runs the plug-in scan over a scratch folder and checks what the factories were offered, which
 * modules they hold and which libraries were loaded. A start of the application is played by
 * registering new factories and calling Scan; EndRun then unregisters them, so that the next start
 * has to work from the files and the state folder. Restored modules therefore show up in
 * MatchNames without an entry in mOffers. A test's own factory pointers must go too before a
 * library can unload, hence the inner scopes.
 */
#include "PluginLoader/LoaderFixture.h"

#include "Platform/PluginLoader/EffectTypeRegistry.h"
#include "Platform/System/Files.h"

#include <nlohmann/json.hpp>

using namespace LoaderTest;
using Offers = std::vector<std::pair<std::string, int32_t>>;
using Names = std::vector<std::string>;

namespace {

using Loader = LoaderFixture;

// Asks for both texts in the same line, so a file name in one report and the reason in another do
// not match.
bool HasLineAbout(const std::vector<std::string>& inLines, const std::string& inFile, const std::string& inReason)
{
    return std::any_of(inLines.begin(), inLines.end(), [&](const std::string& inLine) {
        return inLine.find(inFile) != std::string::npos && inLine.find(inReason) != std::string::npos;
    });
}

/// Answers each index with the status its script gives (Done past the script), declines everything, and throws
/// when told to.
class ScriptedFactory final : public FactoryBase
{
public:
    InterfaceRef<ML::IPluginModule> LoadPlugins(InterfaceRef<ML::IPlugin> inPlugin,
                                                const InterfaceRefVector<ML::ITaRL>&, int32_t inIndex,
                                                uint32_t& outStatus) override
    {
        // Recorded before the throw, so that an offer that ends in an exception still counts in
        // mOffers.
        RecordOffer(inPlugin, inIndex);
        if (mThrows)
            throw std::runtime_error("scripted failure");
        // Past the script the answer is Done, so a walk that goes one index too far shows up as an
        // extra offer and then stops.
        outStatus = size_t(inIndex) < mScript.size() ? mScript[size_t(inIndex)] : ML::kPluginLoadStatus_Done;
        return {};
    }

    std::vector<uint32_t> mScript;
    bool mThrows = false;
};

constexpr zumcore::utility::Guid kScriptedFactoryID{0x5e1f0002, 0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x7, 0x8, 0x9, 0x2};

} // namespace

// The seven files have three outcomes: multi, other and noentry are loaded and offered; badjson,
// missing and truncated are skipped with a report; empty is neither loaded nor reported. The
// second start must give the same modules from the cache.
TEST_F(Loader, ScansGoodAndDamagedFilesColdThenWarmWithoutLoadingALibrary)
{
    // EffectList already writes an entryPoint; the one added here comes later in the object and
    // wins. FX.C names an entry that Effect.c does not export, so it is offered but gives no
    // module.
    const std::filesystem::path multi =
        AddPlugin("multi", Sidecar({EffectList("FX.A"), EffectList("FX.B", R"("entryPoint": "OtherMain")"),
                                    EffectList("FX.C", R"("entryPoint": "Absent")")}));
    const std::filesystem::path other = AddPlugin("other", Sidecar({R"({"kind": "TlFt", "matchName": "TL.Other"})"}));
    const std::filesystem::path noEntry = AddPlugin("noentry", Sidecar({EffectList("FX.NoEntry")}), kPlainLibrary);
    AddPlugin("badjson", "[{\"kind\": \"eFKT\",");
    AddPlugin("missing", Sidecar({EffectList("FX.Missing")}), {});
    // The cut hits the library and leaves its sidecar readable, so this file fails at loading and
    // not at reading.
    std::filesystem::resize_file(AddPlugin("truncated", Sidecar({EffectList("FX.Truncated")})), 200);
    const std::filesystem::path empty = AddPlugin("empty", "[]");

    {
        std::shared_ptr<EffectFactory> effects = RegisterEffects();
        const ML::PluginScanReport report = Scan();
        EXPECT_EQ(effects->MatchNames(), (Names{"FX.A", "FX.B"}));
        EXPECT_EQ(effects->mOffers,
                  (Offers{{"multi.so", 0}, {"multi.so", 1}, {"multi.so", 2}, {"noentry.so", 0}, {"other.so", 0}}));
        EXPECT_EQ(report.mFiles, 7u);
        EXPECT_EQ(report.mFilesSkipped, 3u);
        EXPECT_EQ(report.mLibrariesLoaded, 3u);
        EXPECT_EQ(report.mModulesAdded, 2u);
        EXPECT_EQ(report.mModulesRestored, 0u);
        EXPECT_FALSE(IsLoaded(empty)) << "a file whose lists offer nothing is not loaded";

        ASSERT_EQ(mLines.size(), 3u);
        EXPECT_TRUE(HasLineAbout(mLines, "badjson.so", "is not valid JSON"));
        EXPECT_TRUE(HasLineAbout(mLines, "missing.so", "its library is missing"));
        EXPECT_TRUE(HasLineAbout(mLines, "truncated.so", "its library cannot be loaded"));

        ML::TerminatePluginModuleFactories();
        EXPECT_TRUE(effects->mTerminated);
        EndRun();
    }
    // The later checks that nothing was loaded mean something only if the first start has let go
    // of the library, so the test stops here otherwise.
    ASSERT_FALSE(IsLoaded(multi));

    mLines.clear();
    std::shared_ptr<EffectFactory> effects = RegisterEffects();
    const ML::PluginScanReport report = Scan();
    EXPECT_EQ(effects->MatchNames(), (Names{"FX.A", "FX.B"}));
    EXPECT_TRUE(effects->mOffers.empty()) << "declined offers are remembered";
    EXPECT_EQ(effects->mCreated, 2);
    EXPECT_EQ(report.mLibrariesLoaded, 0u);
    EXPECT_EQ(report.mModulesRestored, 2u);
    EXPECT_FALSE(IsLoaded(multi));
    EXPECT_FALSE(IsLoaded(noEntry));
    EXPECT_FALSE(IsLoaded(other));
    EXPECT_EQ(mLines.size(), 3u) << "damaged files are reported at every start until they are mended";

    // The restored modules still reach their library when they need it.
    const auto* module = static_cast<TestModule*>(effects->mModules.at(1).Get());
    // Module 1 is FX.B. Its library was not loaded a few lines above, so finding OtherMain proves
    // that it is loaded on demand.
    EXPECT_NE(module->Plugin()->GetEntryPoint(u"OtherMain"), nullptr);
}

// The three lists differ in flags: the one with 0 is restored from the cache, the one with 1 is
// offered again at each start, and the one with 2 gives a module at the first start and afterwards
// neither a module nor an offer.
TEST_F(Loader, ModulesThatMayNotBeCachedAreScannedAgainAndFailedWritesLoadNothing)
{
    AddPlugin("failing", Sidecar({EffectList("FX.Failing", R"("flags": 2)")}));
    AddPlugin("steady", Sidecar({EffectList("FX.Steady")}));
    const std::filesystem::path volatileLibrary =
        AddPlugin("volatile", Sidecar({EffectList("FX.Volatile", R"("flags": 1)")}));
    {
        std::shared_ptr<EffectFactory> effects = RegisterEffects();
        EXPECT_EQ(Scan().mLibrariesLoaded, 3u);
        EXPECT_EQ(effects->MatchNames(), (Names{"FX.Failing", "FX.Steady", "FX.Volatile"}));
        EndRun();
    }
    for (int start = 0; start < 2; ++start)
    {
        SCOPED_TRACE(start);
        std::shared_ptr<EffectFactory> effects = RegisterEffects();
        const ML::PluginScanReport report = Scan();
        EXPECT_EQ(effects->MatchNames(), (Names{"FX.Steady", "FX.Volatile"}));
        EXPECT_EQ(effects->mOffers, (Offers{{"volatile.so", 0}}));
        EXPECT_EQ(report.mLibrariesLoaded, 1u);
        EXPECT_EQ(report.mModulesRestored, 1u);
        effects.reset();
        EndRun();
    }
    EXPECT_FALSE(IsLoaded(volatileLibrary));
}

// The effect factory is offered all four lists and declines two, while the GPU factory must not
// even be offered index 1, which is no effect list. The list without a match name still counts as
// one and gives the empty name.
TEST_F(Loader, EffectGPUFactoryIsOfferedEveryEffectListAndNothingElse)
{
    AddPlugin("mixed", Sidecar({EffectList("FX.A"), R"({"kind": "TlFt", "matchName": "TL.Legacy"})", EffectList("FX.B"),
                                R"({"kind": "eFKT"})"}));
    for (int start = 0; start < 2; ++start)
    {
        SCOPED_TRACE(start);
        std::shared_ptr<EffectFactory> effects = RegisterEffects();
        std::shared_ptr<AcceptAllFactory> gpu = Register<AcceptAllFactory>(ML::kFXGPUVideoFilterFactoryID);
        Scan();
        EXPECT_EQ(gpu->MatchNames(), (Names{"FX.A", "FX.B", ""}));
        EXPECT_EQ(gpu->mOffers, start == 0 ? (Offers{{"mixed.so", 0}, {"mixed.so", 2}, {"mixed.so", 3}}) : Offers{});
        EXPECT_EQ(effects->MatchNames(), (Names{"FX.A", "FX.B"}));
        EXPECT_EQ(effects->mOffers.size(), start == 0 ? 4u : 0u);
        EndRun();
    }
}

TEST_F(Loader, EachFactoryWalksTheListsByItsStatuses)
{
    using ML::kPluginLoadStatus_Done;
    using ML::kPluginLoadStatus_Next;
    using ML::kPluginLoadStatus_Skip;
    struct Case
    {
        size_t mLists;
        std::vector<uint32_t> mScript;
        std::vector<int32_t> mOffered;
    };
    // Skip goes on to the next list and stops after the last. Next asks for one more index even
    // past the lists: with one list, Next, Next, Done gives 0, 1, 2, while Next, Skip ends after
    // 1. An unknown status such as 7 ends the walk, and a file without lists is not offered at
    // all.
    const Case cases[] = {
        {3, {kPluginLoadStatus_Skip, kPluginLoadStatus_Skip, kPluginLoadStatus_Skip}, {0, 1, 2}},
        {3, {kPluginLoadStatus_Done}, {0}},
        {3, {kPluginLoadStatus_Next, kPluginLoadStatus_Done}, {0, 1}},
        {3, {kPluginLoadStatus_Skip, kPluginLoadStatus_Next, kPluginLoadStatus_Skip}, {0, 1, 2}},
        {1, {kPluginLoadStatus_Next, kPluginLoadStatus_Next, kPluginLoadStatus_Done}, {0, 1, 2}},
        {1, {kPluginLoadStatus_Next, kPluginLoadStatus_Skip}, {0, 1}},
        {2, {7}, {0}},
        {0, {kPluginLoadStatus_Next}, {}},
    };
    int file = 0;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(file);
        // The folder is emptied so that one file is scanned per case, and the file name changes
        // with the case so that no cached answer of an earlier one can apply.
        std::filesystem::remove_all(mPlugins);
        std::filesystem::create_directories(mPlugins);
        std::vector<std::string> lists(test.mLists, EffectList("FX.Walk"));
        AddPlugin("walk" + std::to_string(file++), Sidecar(lists));
        std::shared_ptr<ScriptedFactory> scripted = Register<ScriptedFactory>(kScriptedFactoryID);
        scripted->mScript = test.mScript;
        Scan();
        std::vector<int32_t> offered;
        for (const auto& offer : scripted->mOffers)
            offered.push_back(offer.second);
        EXPECT_EQ(offered, test.mOffered);
    }
}

// The factory that throws is asked again at the second start, while the effect factory's answer
// comes from the cache. Remembering the failure as a decline would leave the failing factory's
// mOffers empty there.
TEST_F(Loader, FailingFactoryIsReportedAndAskedAgainWhileOthersAreServed)
{
    AddPlugin("plugin", Sidecar({EffectList("FX.A")}));
    for (int start = 0; start < 2; ++start)
    {
        SCOPED_TRACE(start);
        mLines.clear();
        std::shared_ptr<ScriptedFactory> failing = Register<ScriptedFactory>(kScriptedFactoryID);
        failing->mThrows = true;
        std::shared_ptr<EffectFactory> effects = RegisterEffects();
        Scan();
        EXPECT_EQ(failing->mOffers.size(), 1u);
        EXPECT_EQ(effects->MatchNames(), Names{"FX.A"});
        EXPECT_EQ(effects->mOffers.size(), start == 0 ? 1u : 0u);
        ASSERT_EQ(mLines.size(), 1u);
        EXPECT_TRUE(HasLineAbout(mLines, "plugin.so", "scripted failure"));
        EndRun();
    }
}

// The middle start is the control: with the file unchanged, the cached module and the stored
// effect types of FX.A both survive. Their loss after the rewrite can then be put down to the
// change.
TEST_F(Loader, ChangedFileIsScannedAgainAndItsEffectTypesBuiltAgain)
{
    AddPlugin("plugin", Sidecar({EffectList("FX.A")}));
    {
        std::shared_ptr<EffectFactory> effects = RegisterEffects();
        Scan();
        ML::EffectTypeVector types;
        ML::AddPixelFormatEffects({zummediatypes::kPixelFormat_BGRA_4444_8u}, types);
        ML::WriteToRegistry(zumcore::utility::ImmutableString("FX.A"), types);
        EndRun();
    }
    {
        std::shared_ptr<EffectFactory> effects = RegisterEffects();
        EXPECT_EQ(Scan().mLibrariesLoaded, 0u);
        ML::EffectTypeVector types;
        EXPECT_TRUE(ML::ReadFromRegistry(zumcore::utility::ImmutableString("FX.A"), types));
        EndRun();
    }
    AddPlugin("plugin", Sidecar({EffectList("FX.A"), EffectList("FX.New")}));
    std::shared_ptr<EffectFactory> effects = RegisterEffects();
    EXPECT_EQ(Scan().mLibrariesLoaded, 1u);
    EXPECT_EQ(effects->MatchNames(), (Names{"FX.A", "FX.New"}));
    ML::EffectTypeVector types;
    EXPECT_FALSE(ML::ReadFromRegistry(zumcore::utility::ImmutableString("FX.A"), types));
}

// Each round damages the cache in one way, expects one scan that yields FX.A and FX.B once each,
// and then a start from the mended cache that loads nothing.
TEST_F(Loader, DamagedCacheIsBuiltAgainWithEachModuleOnce)
{
    using nlohmann::json;
    const std::filesystem::path cacheFile = mState / "plugin-cache.json";
    const std::filesystem::path library = AddPlugin("plugin", Sidecar({EffectList("FX.A"), EffectList("FX.B")}));
    const std::string factory = kEffectFactoryID.ToString();
    auto edit = [&](const std::function<void(json & ioFactoryRecord)>& inChange) {
        json cache = json::parse(*zumcore::system::ReadFileContents(cacheFile));
        // These lookups add what they do not find, so the path and the ID must be spelled as the
        // loader writes them; otherwise the edit would add a record instead of damaging one.
        inChange(cache["files"][library.string()]["factories"][factory]);
        std::ofstream(cacheFile) << cache.dump();
    };
    auto editKey = [&](const json& inValue) {
        // Module 1 is FX.B, and the record of module 0 stays intact. The new scan must not add
        // FX.A a second time beside a restored one.
        edit([&](json& ioRecord) { ioRecord["modules"][1]["key"]["Test.MatchName"] = inValue; });
    };
    const std::vector<std::function<void()>> damages = {
        [&] { std::ofstream(cacheFile) << "{\"format\": 1, \"files\": {"; },
        [&] { editKey("FX.Other"); },
        [&] { editKey(12); },
        [&] { edit([](json& ioRecord) {
                  ioRecord = {{"declined", 5}};
              }); },
        [&] { std::ofstream(cacheFile) << R"({"format": 1, "files": {")" << library.string() << R"(": []}})"; },
    };
    for (size_t i = 0; i < damages.size(); ++i)
    {
        SCOPED_TRACE(i);
        {
            // The returned pointer is dropped; the registration keeps the factory alive until
            // EndRun. This start must leave a cache file behind, because the damage below edits
            // it.
            RegisterEffects();
            Scan();
            EndRun();
        }
        damages[i]();
        {
            std::shared_ptr<EffectFactory> effects = RegisterEffects();
            EXPECT_EQ(Scan().mLibrariesLoaded, 1u);
            EXPECT_EQ(effects->MatchNames(), (Names{"FX.A", "FX.B"}));
            EndRun();
        }
        std::shared_ptr<EffectFactory> effects = RegisterEffects();
        EXPECT_EQ(Scan().mLibrariesLoaded, 0u);
        EXPECT_EQ(effects->MatchNames(), (Names{"FX.A", "FX.B"}));
        EndRun();
    }
}
