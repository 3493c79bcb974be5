#pragma once
// A started module with a scratch plug-in folder and state folder for each test, the test wipe transition copied
// into it beside a property list the test describes, and the plug-in's script and log at hand.

#include "API/Inc/Filter/Vantrel.h"
#include "Platform/PluginLoader/PluginLoader.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Src/Legacy/TransitionFactory.h"
#include "Src/Legacy/TransitionInstance.h"
#include "WipeScript.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace TransitionTest {

using zumcore::classref::InterfaceRef;

inline const std::filesystem::path kWipeLibrary = VANTREL_TEST_PLUGIN_WIPE;
inline const std::filesystem::path kMetaWipeLibrary = VANTREL_TEST_PLUGIN_METAWIPE;
inline constexpr const char* kWipeMatchName = "TL.Test Wipe";

/// The options property: bytes 4 to 11 and the word at 12.
struct Options
{
    uint8_t mByte4 = 0;
    uint8_t mByte5 = 0;
    uint8_t mByte6 = 0;
    std::array<uint8_t, 5> mBytes7To11{};
    uint32_t mWord = 0;

    std::string ToJSON() const
    {
        std::array<uint8_t, 16> bytes{};
        bytes[4] = mByte4;
        bytes[5] = mByte5;
        bytes[6] = mByte6;
        for (size_t i = 0; i < mBytes7To11.size(); ++i)
            bytes[7 + i] = mBytes7To11[i];
        for (size_t i = 0; i < 4; ++i)
            bytes[12 + i] = uint8_t(mWord >> (8 * i));
        std::string text = "[";
        for (size_t i = 0; i < bytes.size(); ++i)
            text += (i ? ", " : "") + std::to_string(bytes[i]);
        return text + "]";
    }
};

/// Options with the border option (byte 9) on.
inline Options WithBorder()
{
    Options options;
    options.mBytes7To11[2] = 1;
    return options;
}

class TransitionFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-transition-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mRoot = pattern;
        mPlugins = mRoot / "plugins";
        std::filesystem::create_directories(mPlugins);
        ML::PluginSupport::SetStateFolder(mRoot / "state");
        mPreviousSink = ML::SetPluginLoaderReportSink([](std::string_view) {});
        ASSERT_EQ(ML::Vantrel::Initialize(), 0);
    }

    void TearDown() override
    {
        EndRun();
        ML::Vantrel::Shutdown();
        if (mWipe)
            ::dlclose(mWipe);
        ML::SetPluginLoaderReportSink(std::move(mPreviousSink));
        ML::PluginSupport::SetStateFolder({});
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }

    /// The wipe under a match name, with its options and description; its script is reset.
    void AddWipe(const Options& inOptions = WithBorder(), const std::string& inText = "A test wipe",
                 const std::string& inMatchName = kWipeMatchName)
    {
        const std::filesystem::path library = mPlugins / "Wipe.so";
        // A loaded library is never written over; a later call only describes it anew.
        if (!mWipe)
            std::filesystem::copy_file(kWipeLibrary, library);
        std::ofstream(mPlugins / "Wipe.tarl.json")
            << R"([{"kind": "TLtr", "matchName": ")" << inMatchName
            << R"(", "title": "Test Wipe", "category": "Tests", "version": 2, "properties": {"pOPT": )"
            << inOptions.ToJSON() << R"(, "TEXT": ")" << inText << R"("}}])";
        // The same library the loader loads, so that the script and log are the plug-in's own.
        if (!mWipe)
            mWipe = ::dlopen(library.c_str(), RTLD_NOW);
        ASSERT_NE(mWipe, nullptr) << ::dlerror();
        mScript = reinterpret_cast<WipeTestScriptFunction>(::dlsym(mWipe, "WipeTestScript"))();
        mLog = reinterpret_cast<WipeTestLogFunction>(::dlsym(mWipe, "WipeTestLog"))();
        reinterpret_cast<WipeTestResetFunction>(::dlsym(mWipe, "WipeTestReset"))();
    }

    ML::PluginScanReport Scan() { return ML::ScanPluginFolders({mPlugins}); }

    /// Ends the run as the application does, and starts the next, whose factories know nothing yet.
    void Restart()
    {
        EndRun();
        ML::Vantrel::Shutdown();
        ASSERT_EQ(ML::Vantrel::Initialize(), 0);
    }

    static InterfaceRef<ML::VideoTransitionFactory> Factory() { return ML::VideoTransitionFactory::Instance(); }

    /// A transition of the wipe, found by match name, with a sequence of none.
    InterfaceRef<ML::VideoTransition> MakeWipe(const std::string& inMatchName = kWipeMatchName)
    {
        InterfaceRef<ML::VideoTransition> transition(
            Factory()->CreateTransitionByMatchName(zumcore::utility::ImmutableString(inMatchName)));
        if (transition)
            transition->SetSequence({});
        return transition;
    }

    static void EndRun()
    {
        for (const ML::RegisteredPluginModuleFactory& factory : ML::GetPluginModuleFactories())
            ML::RegisterPluginModuleFactory(factory.mID, {});
    }

    std::filesystem::path mRoot;
    std::filesystem::path mPlugins;
    void* mWipe = nullptr;
    WipeScript* mScript = nullptr;
    WipeLog* mLog = nullptr;
    ML::PluginLoaderReportSink mPreviousSink;
};

} // namespace TransitionTest
