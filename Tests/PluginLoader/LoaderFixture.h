#pragma once
// A scratch plug-in folder and state folder for each test, with real libraries copied in and sidecars written
// from the test's own text.

#include "Platform/PluginSupport/StateFolder.h"
#include "PluginLoader/TestFactories.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace LoaderTest {

inline const std::filesystem::path kEffectLibrary = VANTREL_TEST_EFFECT_LIBRARY;
inline const std::filesystem::path kPlainLibrary = VANTREL_TEST_PLAIN_LIBRARY;

/// One property list of an effect, as a sidecar holds it.
inline std::string EffectList(const std::string& inMatchName, const std::string& inMore = "")
{
    return R"({"kind": "eFKT", "matchName": ")" + inMatchName +
           R"(", "title": "T", "category": "Tests", )"
           R"("entryPoint": "EffectMain", "version": 1, "apiVersion": 13, "flags": 0)" +
           (inMore.empty() ? "" : ", " + inMore) + "}";
}

inline std::string Sidecar(const std::vector<std::string>& inLists)
{
    std::string text = "[";
    for (size_t i = 0; i < inLists.size(); ++i)
        text += (i ? ", " : "") + inLists[i];
    return text + "]";
}

/// Whether the library at inPath is loaded into this process.
inline bool IsLoaded(const std::filesystem::path& inPath)
{
    void* handle = ::dlopen(inPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

class LoaderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-loader-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mRoot = pattern;
        mPlugins = mRoot / "plugins";
        mState = mRoot / "state";
        std::filesystem::create_directories(mPlugins);
        ML::PluginSupport::SetStateFolder(mState);
        mPreviousSink = ML::SetPluginLoaderReportSink([this](std::string_view inLine) { mLines.emplace_back(inLine); });
    }

    void TearDown() override
    {
        for (const ML::RegisteredPluginModuleFactory& factory : ML::GetPluginModuleFactories())
            ML::RegisterPluginModuleFactory(factory.mID, {});
        ML::SetPluginLoaderReportSink(std::move(mPreviousSink));
        ML::PluginSupport::SetStateFolder({});
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }

    /// Writes name.tarl.json and, unless inLibrary is empty, copies the library to name.so.
    std::filesystem::path AddPlugin(const std::string& inName, const std::string& inSidecar,
                                    const std::filesystem::path& inLibrary = kEffectLibrary)
    {
        const std::filesystem::path library = mPlugins / (inName + ".so");
        if (!inLibrary.empty())
            std::filesystem::copy_file(inLibrary, library, std::filesystem::copy_options::overwrite_existing);
        std::ofstream(mPlugins / (inName + ".tarl.json")) << inSidecar;
        return library;
    }

    /// Fresh factories, registered as a new start of the application would.
    template <class Factory>
    std::shared_ptr<Factory> Register(const zumcore::utility::Guid& inID)
    {
        auto factory = zumcore::classref::MakeShared<Factory>();
        ML::RegisterPluginModuleFactory(inID, InterfaceRef<ML::IPluginModuleFactory>(factory));
        return factory;
    }

    std::shared_ptr<EffectFactory> RegisterEffects() { return Register<EffectFactory>(kEffectFactoryID); }

    ML::PluginScanReport Scan() { return ML::ScanPluginFolders({mPlugins}); }

    /// Lets every factory and module go, as the end of a run does, so that their libraries unload.
    void EndRun()
    {
        for (const ML::RegisteredPluginModuleFactory& factory : ML::GetPluginModuleFactories())
            ML::RegisterPluginModuleFactory(factory.mID, {});
    }

    std::filesystem::path mRoot;
    std::filesystem::path mPlugins;
    std::filesystem::path mState;
    std::vector<std::string> mLines;
    ML::PluginLoaderReportSink mPreviousSink;
};

} // namespace LoaderTest
