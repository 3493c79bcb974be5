/*
 * Tests the store of known plug-in modules, first by direct writes and lookups, then through whole
 * scans. In the scans a factory makes modules that write their own records into the store, but
 * only while the listing setting is on. The store follows the current state folder and the setting
 * is process-wide, so the order of folder switches, setting changes and scans matters.
 */
#include "API/Inc/Support/DebugFlag.h"
#include "Platform/Core/DebugDatabase.h"
#include "Platform/PluginLoader/KnownPlugins.h"
#include "PluginLoader/LoaderFixture.h"

#include <fstream>

using namespace LoaderTest;
using ML::PluginSupport::AddOrUpdateFXVideoFilter;
using ML::PluginSupport::FindFXVideoModule;
using ML::PluginSupport::FXVideoModule;
using zumcore::utility::WideString;

namespace {

// Has to differ from kEffectFactoryID, because a test relies on the two ids keeping records of the
// same module name apart.
constexpr zumcore::utility::Guid kKnownFactoryID{0x5e1f0002, 0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x7, 0x8, 0x9, 0x2};

// The input parameter is a fixed 3 so that a test can see it come back from the store.
FXVideoModule::SerializedData Record(const char* inModuleID, uint32_t inOutFlags)
{
    FXVideoModule::SerializedData data;
    data.mModuleID = inModuleID;
    data.mOutFlags = inOutFlags;
    data.mTransitionInputParam = 3;
    data.mID = kKnownFactoryID;
    return data;
}

/// A module that keeps its record in the store, as the effect modules do: its out flags are the list's flags.
class KnownModule final : public ML::IPluginModule, public ML::IPluginJSONSerializeable
{
public:
    static constexpr const char* kIndexKey = "Known.Index";

    // The index given here is final for a freshly loaded module; for a restored one ReadCache
    // replaces it.
    KnownModule(InterfaceRef<ML::ITaRL> inTaRL, int32_t inIndex) : mTaRL(std::move(inTaRL)), mIndex(inIndex) {}

    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<ML::IPluginModule, ML::IPluginJSONSerializeable>(this, inIID);
    }
    // Built from the index on each call, so a restored module gets its old name back once
    // ReadCache has run.
    std::string GetModuleID() override { return "Known." + std::to_string(mIndex); }
    // The index is all that is cached; the property list is handed in again when the module is
    // recreated.
    int32_t WriteCache(zumcore::utility::RegistryKey& ioKey, bool& outCacheable) override
    {
        outCacheable = true;
        return ioKey.SetUInt32Value(kIndexKey, uint32_t(mIndex));
    }
    int32_t ReadCache(zumcore::utility::RegistryKey& ioKey) override
    {
        uint32_t index = 0;
        const int32_t result = ioKey.GetUInt32Value(kIndexKey, index);
        mIndex = int32_t(index);
        return result;
    }

    // The text comes from the list passed in, and is empty if that is null, while the flags come
    // from the list held since construction, which must not be null.
    int32_t WriteJSON(const WideString& inPluginPath, const zumcore::utility::Guid& inID,
                      InterfaceRef<ML::ITaRL> inTaRL, bool& outWritten) override
    {
        FXVideoModule::SerializedData data;
        data.mModuleID = GetModuleID();
        data.mPropertyListText = inTaRL ? inTaRL->GetMatchName().ToString() : std::string();
        data.mOutFlags = mTaRL->GetFlags();
        data.mID = inID;
        outWritten = AddOrUpdateFXVideoFilter(inPluginPath, data);
        return 0;
    }
    int32_t ReadJSON(const WideString&, int32_t) override { return 0; }

private:
    InterfaceRef<ML::ITaRL> mTaRL;
    int32_t mIndex;
};

class KnownFactory final : public FactoryBase
{
public:
    // Index 0 is a placeholder until ReadCache supplies the cached one; without that step both
    // restored modules would be Known.0.
    InterfaceRef<ML::IPluginModule> CreateModule(InterfaceRef<ML::IPlugin>, InterfaceRef<ML::ITaRL> inTaRL,
                                                 uint32_t) override
    {
        return InterfaceRef<ML::IPluginModule>(zumcore::classref::MakeShared<KnownModule>(std::move(inTaRL), 0));
    }

    // Makes one module per list and asks for another call while lists remain: with two lists,
    // index 0 answers Next and index 1 answers Done. The index must lie within the lists.
    InterfaceRef<ML::IPluginModule> LoadPlugins(InterfaceRef<ML::IPlugin>, const InterfaceRefVector<ML::ITaRL>& inTaRLs,
                                                int32_t inIndex, uint32_t& outStatus) override
    {
        outStatus = size_t(inIndex) + 1 < inTaRLs.size() ? ML::kPluginLoadStatus_Next : ML::kPluginLoadStatus_Done;
        return InterfaceRef<ML::IPluginModule>(
            zumcore::classref::MakeShared<KnownModule>(inTaRLs[size_t(inIndex)], inIndex));
    }
};

class KnownPlugins : public LoaderFixture
{
protected:
    // The setting outlives the fixture, so it is turned off here to keep later tests from listing.
    void TearDown() override
    {
        SetListing(false);
        LoaderFixture::TearDown();
    }

    static void SetListing(bool inOn)
    {
        zumcore::debug::DebugDatabase::Instance().SetEntry(ML::PluginSupport::kCreateKnownPluginsJSONSetting,
                                                           inOn ? "true" : "false");
    }

    // Widens char by char, which suits ASCII paths only.
    WideString PathOf(const std::filesystem::path& inLibrary) const
    {
        const std::string text = inLibrary.string();
        return WideString(text.begin(), text.end());
    }
};

TEST_F(KnownPlugins, RecordsAreAddedUpdatedInPlaceAndReadBackInOrder)
{
    const WideString path = u"/plugins/a.so";
    EXPECT_FALSE(FindFXVideoModule(path));

    EXPECT_TRUE(AddOrUpdateFXVideoFilter(path, Record("Module.0", 1)));
    EXPECT_TRUE(AddOrUpdateFXVideoFilter(path, Record("Module.1", 2)));
    // Module id and factory id together form the key. Four writes therefore leave three records,
    // and the last one changes the first record's flags from 1 to 7 without moving it.
    FXVideoModule::SerializedData other = Record("Module.0", 5);
    other.mID = kEffectFactoryID; // another factory's module of the same name is a record of its own
    EXPECT_TRUE(AddOrUpdateFXVideoFilter(path, other));
    EXPECT_TRUE(AddOrUpdateFXVideoFilter(path, Record("Module.0", 7)));

    const std::optional<FXVideoModule> known = FindFXVideoModule(path);
    ASSERT_TRUE(known);
    ASSERT_EQ(known->mFilters.size(), 3u);
    EXPECT_EQ(known->mFilters[0].mModuleID, "Module.0");
    EXPECT_EQ(known->mFilters[0].mOutFlags, 7u);
    EXPECT_EQ(known->mFilters[0].mTransitionInputParam, 3u);
    EXPECT_EQ(known->mFilters[0].mID, kKnownFactoryID);
    EXPECT_EQ(known->mFilters[1].mOutFlags, 2u);
    EXPECT_EQ(known->mFilters[2].mID, kEffectFactoryID);
    EXPECT_FALSE(FindFXVideoModule(u"/plugins/b.so"));
}

TEST_F(KnownPlugins, ADamagedStoreKnowsNothingAndIsRebuilt)
{
    std::filesystem::create_directories(mState);
    // The text lacks its last two closing braces. The temporary stream closes at the end of the
    // statement, so the file is complete on disk before the lookup.
    std::ofstream(mState / "known-plugins.json") << "{\"format\": 1, \"plugins\": {\"/p.so\": [{\"moduleID\": 3}]";
    EXPECT_FALSE(FindFXVideoModule(u"/p.so"));
    EXPECT_TRUE(AddOrUpdateFXVideoFilter(u"/p.so", Record("Module.0", 1)));
    ML::PluginSupport::SetStateFolder(mRoot / "elsewhere");
    EXPECT_FALSE(FindFXVideoModule(u"/p.so")) << "each state folder has its own store";
    // Going back to the first folder shows that the rebuilt record was kept there.
    ML::PluginSupport::SetStateFolder(mState);
    ASSERT_TRUE(FindFXVideoModule(u"/p.so"));
}

TEST_F(KnownPlugins, OnlyAListingRunAsksTheModulesForTheirRecords)
{
    const std::filesystem::path library = AddPlugin("two", Sidecar({EffectList("FX.One"), EffectList("FX.Two")}));
    Register<KnownFactory>(kKnownFactoryID);
    // This scan, with listing off, fills the module cache that the second scan restores from.
    Scan();
    EXPECT_FALSE(FindFXVideoModule(PathOf(library)));
    EndRun();

    SetListing(true);
    Register<KnownFactory>(kKnownFactoryID);
    // Two restored modules mean that the records below come from CreateModule and ReadCache, not
    // from LoadPlugins.
    EXPECT_EQ(Scan().mModulesRestored, 2u);
    const std::optional<FXVideoModule> known = FindFXVideoModule(PathOf(library));
    ASSERT_TRUE(known) << "modules restored from the cache write their records too";
    ASSERT_EQ(known->mFilters.size(), 2u);
    EXPECT_EQ(known->mFilters[0].mModuleID, "Known.0");
    EXPECT_EQ(known->mFilters[0].mPropertyListText, "FX.One");
    EXPECT_EQ(known->mFilters[1].mModuleID, "Known.1");
    EXPECT_EQ(known->mFilters[1].mPropertyListText, "FX.Two");
    EXPECT_EQ(known->mFilters[1].mID, kKnownFactoryID);
}

} // namespace
