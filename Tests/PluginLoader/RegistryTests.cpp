/*
 * Checks the store that keeps a list of effect types per match name in the state folder, and the
 * typed key class beside it. The store can answer from memory for the current state folder, so a
 * test that wants proof of what reached the file calls Reread before it reads. Switching to
 * another folder and back is also how the tests show that each folder has its own contents.
 */
#include "PluginLoader/LoaderFixture.h"

#include "Platform/PluginLoader/EffectTypeRegistry.h"
#include "Platform/PluginLoader/RegistryKey.h"

using namespace LoaderTest;
using zumcore::utility::ImmutableString;
using zumcore::utility::RegistryKey;
using zummediatypes::PixelFormat;

namespace {

class Registry : public LoaderFixture
{
protected:
    /// Makes this process read the file again, as a new run would.
    void Reread()
    {
        // Setting the folder alone is not relied on: the read in between makes the store turn to
        // the other folder, so that coming back to mState has to read the file again.
        ML::PluginSupport::SetStateFolder(mRoot / "elsewhere");
        ML::EffectTypeVector ignored;
        ML::ReadFromRegistry(ImmutableString("FX.Nothing"), ignored);
        ML::PluginSupport::SetStateFolder(mState);
    }
};

std::vector<PixelFormat> FormatsOf(const ML::EffectTypeVector& inTypes)
{
    std::vector<PixelFormat> formats;
    for (const auto& type : inTypes)
        formats.push_back(type->GetPixelFormat());
    return formats;
}

const PixelFormat kBGRA = zummediatypes::kPixelFormat_BGRA_4444_8u;
const PixelFormat kARGB = zummediatypes::kPixelFormat_ARGB_4444_8u;
const PixelFormat kFloat = zummediatypes::kPixelFormat_BGRA_4444_32f;

} // namespace

// Needs no fixture, as the test touches no file. Setting Index twice replaces 7 by the largest
// 32-bit value. A failed Get tells an unknown name from a wrong type and leaves the caller's
// variable alone, so 5 stays 5.
TEST(RegistryKey, AnswersEachValueByNameAndType)
{
    RegistryKey key;
    EXPECT_EQ(key.SetUInt32Value("Index", 7), 0);
    EXPECT_EQ(key.SetBooleanValue("Flag", true), 0);
    EXPECT_EQ(key.SetStringValue("Name", "FX.Sample"), 0);
    EXPECT_EQ(key.SetUInt32Value("Index", 0xFFFFFFFF), 0);

    uint32_t index = 0;
    bool flag = false;
    std::string name;
    EXPECT_EQ(key.GetUInt32Value("Index", index), 0);
    EXPECT_EQ(index, 0xFFFFFFFFu);
    EXPECT_EQ(key.GetBooleanValue("Flag", flag), 0);
    EXPECT_TRUE(flag);
    EXPECT_EQ(key.GetStringValue("Name", name), 0);
    EXPECT_EQ(name, "FX.Sample");

    uint32_t untouched = 5;
    EXPECT_EQ(key.GetUInt32Value("Missing", untouched), zumcore::utility::kResult_RegistryValueNotFound);
    EXPECT_EQ(key.GetUInt32Value("Flag", untouched), zumcore::utility::kResult_RegistryValueTypeMismatch);
    EXPECT_EQ(untouched, 5u);
}

TEST_F(Registry, KeepsEachListUnderItsMatchNameAcrossRuns)
{
    ML::EffectTypeVector types;
    // Formats already in the vector are left out and the order of first appearance is kept, also
    // across calls: BGRA, ARGB, BGRA and then ARGB, Float give BGRA, ARGB, Float.
    ML::AddPixelFormatEffects({kBGRA, kARGB, kBGRA}, types);
    ML::AddPixelFormatEffects({kARGB, kFloat}, types);
    ASSERT_EQ(FormatsOf(types), (std::vector<PixelFormat>{kBGRA, kARGB, kFloat}));

    const ImmutableString name("FX.Sample Invert");
    const ImmutableString empty("FX.Nothing");
    EXPECT_TRUE(ML::WriteToRegistry(name, types));
    EXPECT_TRUE(ML::WriteToRegistry(empty, {}));

    // Another state folder is another store.
    ML::PluginSupport::SetStateFolder(mRoot / "elsewhere");
    ML::EffectTypeVector read;
    EXPECT_FALSE(ML::ReadFromRegistry(name, read));
    ML::PluginSupport::SetStateFolder(mState);

    ASSERT_TRUE(ML::ReadFromRegistry(name, read));
    EXPECT_EQ(FormatsOf(read), FormatsOf(types));
    // Puts an entry in, so that the empty list read next proves that a read replaces the vector's
    // contents.
    read.push_back(ML::CreateEffectType(kBGRA));
    ASSERT_TRUE(ML::ReadFromRegistry(empty, read)) << "an empty list is stored, not missing";
    EXPECT_TRUE(read.empty());
    EXPECT_FALSE(ML::ReadFromRegistry(ImmutableString("FX.Unknown"), read));

    ML::RemoveFromRegistry({name});
    EXPECT_FALSE(ML::ReadFromRegistry(name, read));
    EXPECT_TRUE(ML::ReadFromRegistry(empty, read));
}

TEST_F(Registry, DamagedFileIsRebuilt)
{
    // SetUp itself creates just the plug-in folder, and an output stream does not create
    // directories.
    std::filesystem::create_directories(mState);
    std::ofstream(mState / "effect-types.json") << R"({"format": 1, "effectTypes": {"FX.A": [[4, 0]], )";

    ML::EffectTypeVector read;
    EXPECT_FALSE(ML::ReadFromRegistry(ImmutableString("FX.A"), read));
    ML::EffectTypeVector types;
    ML::AddPixelFormatEffects({kARGB}, types);
    EXPECT_TRUE(ML::WriteToRegistry(ImmutableString("FX.B"), types));

    Reread();
    ASSERT_TRUE(ML::ReadFromRegistry(ImmutableString("FX.B"), read));
    EXPECT_EQ(FormatsOf(read), std::vector<PixelFormat>{kARGB});
}

TEST_F(Registry, WritesKeepWhatAnotherProcessStoredMeanwhile)
{
    ML::EffectTypeVector types;
    ML::AddPixelFormatEffects({kBGRA}, types);
    // Comes first so that the state folder exists and this process already knows the file when it
    // is rewritten from outside.
    EXPECT_TRUE(ML::WriteToRegistry(ImmutableString("FX.Ours"), types));

    // Another process adds its entry to the file after this one read it.
    std::ofstream(mState / "effect-types.json")
        << R"({"format": 1, "effectTypes": {"FX.Ours": [[4, 0]], "FX.Theirs": [[4100, 0]]}})";
    // Has to merge with the file: writing back just what this process knew would lose FX.Theirs.
    EXPECT_TRUE(ML::WriteToRegistry(ImmutableString("FX.Later"), types));

    Reread();
    ML::EffectTypeVector read;
    EXPECT_TRUE(ML::ReadFromRegistry(ImmutableString("FX.Theirs"), read));
    // A stored pair holds the two arguments of PixelFormat, here 4100 and 0.
    EXPECT_EQ(FormatsOf(read), std::vector<PixelFormat>{PixelFormat(4100, 0)});
    EXPECT_TRUE(ML::ReadFromRegistry(ImmutableString("FX.Ours"), read));
    EXPECT_TRUE(ML::ReadFromRegistry(ImmutableString("FX.Later"), read));
}
