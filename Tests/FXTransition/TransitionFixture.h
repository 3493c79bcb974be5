/*
 * Copies plug-ins into a fresh temporary folder, loads them through the plug-in loader and builds
 * a small project for transitions to be placed in. SetUp depends on its order: the plug-in files
 * and their lists come first, then Initialize, then the scan, and the project last. MakeTransition
 * asks the factory for a transition and hands it to Place, which puts it on a new item and keeps
 * that item in mItems. LastItem and Param look at the newest item, so making another transition
 * changes what they refer to. TearDown releases the project objects before the module, and the
 * module before the library handle.
 */
#pragma once
// A started module with a scratch plug-in folder holding the sample dissolve and the settings transition, and a
// sequence of two real clips, one over the other, for each test.

#include "API/Inc/Filter/TransitionModule.h"
#include "API/Inc/Filter/Vantrel.h"
#include "Importer/TestClips.h"
#include "Platform/PluginLoader/PluginLoader.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/Project/TransitionTrackItem.h"
#include "Platform/Project/VideoFilter.h"
#include "Src/Legacy/TransitionFactory.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace FXTransitionTest {

using zumcore::classref::InterfaceRef;
using zummediatypes::TickTime;
using FrameRef = InterfaceRef<MF::IVideoFrame>;

inline const std::filesystem::path kSettingsLibrary = VANTREL_TEST_PLUGIN_SETTINGS;
inline const std::filesystem::path kDissolveLibrary = VANTREL_SAMPLE_DISSOLVE;

inline constexpr const char* kDissolve = "FX.Sample Dissolve";
/// The settings transition under a name whose settings are carried over, under one whose are not, without start
/// and end parameters, and as a filter.
inline constexpr const char* kInset = "FX.ORVN Inset";
inline constexpr const char* kOtherSettings = "FX.Test Settings";
inline constexpr const char* kPlain = "FX.Test Plain Transition";
inline constexpr const char* kFilter = "FX.Test Filter";
/// The settings transition with start and end parameter numbers beyond its parameters.
inline constexpr const char* kBeyond = "FX.Test Beyond";

inline constexpr int32_t kWidth = 12;
inline constexpr int32_t kHeight = 8;
inline constexpr int32_t kFrames = 10;
// A frame lasts a twenty-fifth of a second in ticks, so the ten frames of a clip make 0.4 seconds.
inline constexpr zummediatypes::FrameRate kRate{zummediatypes::kTicksPerSecond / 25};

class TransitionFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six trailing X's in place, so the pattern has to be a writable
        // string ending in them; afterwards it holds the folder's actual name.
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-fxtransition-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mRoot = pattern;
        const std::filesystem::path plugins = mRoot / "plugins";
        std::filesystem::create_directories(plugins);
        ML::PluginSupport::SetStateFolder(mRoot / "state");
        mPreviousSink = ML::SetPluginLoaderReportSink([](std::string_view) {});

        std::filesystem::copy_file(kDissolveLibrary, plugins / "Dissolve.so");
        std::filesystem::copy_file(kDissolveLibrary.parent_path() / "Dissolve.tarl.json",
                                   plugins / "Dissolve.tarl.json");
        std::filesystem::copy_file(kSettingsLibrary, plugins / "Settings.so");
        std::ofstream list(plugins / "Settings.tarl.json");
        list << "[";
        // The two SettingsMain entries run the same plug-in code and differ only in match name, so
        // a difference in behaviour between them comes from the name alone.
        const std::pair<const char*, const char*> entries[] = {{kInset, "SettingsMain"},
                                                               {kOtherSettings, "SettingsMain"},
                                                               {kPlain, "PlainMain"},
                                                               {kFilter, "FilterMain"},
                                                               {kBeyond, "BeyondMain"}};
        // The comma test compares pointers, not text: each name is copied from the table, so it
        // equals entries[0].first for the first entry only.
        for (const auto& [name, entry] : entries)
            list << (name == entries[0].first ? "" : ", ") << R"({"kind": "eFKT", "matchName": ")" << name
                 << R"(", "title": "Settings", "category": "Tests", "entryPoint": ")" << entry
                 << R"(", "version": 1, "apiVersion": 13, "flags": 0})";
        list << "]";
        // Closing flushes the list to disk before the scan reads it; a list still in the stream's
        // buffer could be found cut short.
        list.close();
        // The library the loader loads, so that what the plug-in counts is at hand.
        mSettings = ::dlopen((plugins / "Settings.so").c_str(), RTLD_NOW);
        ASSERT_NE(mSettings, nullptr) << ::dlerror();
        Call<void (*)()>("TestReset")();

        ASSERT_EQ(ML::Vantrel::Initialize(), 0);
        ML::ScanPluginFolders({plugins});

        testclips::WriteClip(mRoot / "first.mkv", {.mWidth = kWidth, .mHeight = kHeight, .mFrames = kFrames});
        testclips::WriteClip(mRoot / "second.mkv",
                             {.mWidth = kWidth, .mHeight = kHeight, .mFrames = kFrames, .mFlatGrey = true});
        mProject = BE::CreateProject(u"Transitions");
        BE::SequenceFormat format;
        format.mWidth = kWidth;
        format.mHeight = kHeight;
        format.mFrameRate = kRate;
        BE::SequenceBuilder edit(mProject, u"Edit", format);
        edit.AddVideoTracks(2);
        const TickTime length(kFrames, kRate);
        for (size_t track = 0; track < 2; ++track)
        {
            const BE::Ref<BE::IMedia> media = testclips::OpenMedia(mRoot / (track ? "second.mkv" : "first.mkv"));
            ASSERT_TRUE(media);
            edit.AddClip(track, BE::CreateMasterClip(mProject, u"Clip", media), {.mDuration = length});
        }
        mSequence = edit.GetSequence();
    }

    // This also runs when an ASSERT stopped SetUp halfway, hence the check on mSettings. Items,
    // sequence and project go first, because a transition released after the library is unmapped
    // could run code that is no longer there.
    void TearDown() override
    {
        mItems.clear();
        mSequence.Reset();
        mProject.Reset();
        for (const ML::RegisteredPluginModuleFactory& factory : ML::GetPluginModuleFactories())
            ML::RegisterPluginModuleFactory(factory.mID, {});
        ML::Vantrel::Shutdown();
        if (mSettings)
            ::dlclose(mSettings);
        ML::SetPluginLoaderReportSink(std::move(mPreviousSink));
        ML::PluginSupport::SetStateFolder({});
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }

    // F is the full function pointer type and is not checked against the symbol. A name the
    // library does not export gives null, so calling the result is only valid for names it
    // exports.
    template <class F>
    F Call(const char* inName)
    {
        return reinterpret_cast<F>(::dlsym(mSettings, inName));
    }

    static InterfaceRef<ML::VideoTransitionFactory> Factory() { return ML::VideoTransitionFactory::Instance(); }

    /// A transition of that name, carried by a new transition item over the whole sequence; empty when the
    /// factory makes none.
    InterfaceRef<BE::IVideoTransition> Place(InterfaceRef<BE::IVideoTransition> inTransition)
    {
        // An empty transition adds no item, so LastItem and Param go on referring to the
        // transition placed before it.
        if (!inTransition)
            return {};
        InterfaceRef<BE::IVideoTransitionTrackItem> item =
            BE::CreateVideoTransitionTrackItem(mSequence, 0, TickTime(), TickTime(kFrames, kRate));
        item->SetTransition(inTransition);
        mItems.push_back(std::move(item));
        return inTransition;
    }
    InterfaceRef<BE::IVideoTransition> MakeTransition(const std::string& inMatchName)
    {
        return Place(Factory()->CreateTransitionByMatchName(zumcore::utility::ImmutableString(inMatchName)));
    }
    // Needs at least one successful Place in the test, since back() on an empty vector is
    // undefined.
    const InterfaceRef<BE::IVideoTransitionTrackItem>& LastItem() const { return mItems.back(); }

    /// The component parameter of plug-in parameter inNumber (from 1) of the last item's transition.
    BE::Ref<BE::IComponentParam> Param(uint32_t inNumber) const
    {
        // The transition is component 0 of the item's chain. Plug-in numbers count from 1 and
        // GetParam from 0, so number 2 reads index 1; number 0 would wrap around to the largest
        // uint32_t.
        return InterfaceRef<BE::IComponentOwner>(InterfaceRef<BE::IVideoTransitionTrackItem>(LastItem()))
            ->GetComponentChain()
            ->GetComponent(0)
            ->GetParam(inNumber - 1);
    }

    std::filesystem::path mRoot;
    // A handle on the copy in the scratch folder, not on kSettingsLibrary: the dynamic linker
    // treats the copy as a separate library with its own globals, so counters read through the
    // original would not be the ones the loaded plug-in changes.
    void* mSettings = nullptr;
    ML::PluginLoaderReportSink mPreviousSink;
    BE::Ref<BE::IProject> mProject;
    BE::Ref<BE::ISequence> mSequence;
    std::vector<InterfaceRef<BE::IVideoTransitionTrackItem>> mItems;
};

} // namespace FXTransitionTest
