#pragma once
// The modules of every effect in one plug-in file, made once for the test program by the module's effect factory
// and kept by match name, with a state folder of their own while they live. Benchmarks use it too, so it needs no
// test framework.

#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Src/Module/FXVideoFilterFactory.h"
#include "Src/Module/FXVideoFilterModule.h"
#include "Src/Module/ModuleFactories.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

namespace VantrelTest {

class LibraryModules
{
public:
    /// Throws when the state folder cannot be made or an effect of the file does not start.
    LibraryModules(const std::filesystem::path& inLibrary, const std::string& inPrefix)
    {
        std::string folder = (std::filesystem::temp_directory_path() / (inPrefix + "-XXXXXX")).string();
        if (::mkdtemp(folder.data()) == nullptr)
            throw std::runtime_error("no state folder");
        mFolder = folder;
        ML::PluginSupport::SetStateFolder(mFolder / "state");
        ML::RegisterModuleClasses();
        mFactory = ML::AcquireFXVideoFilterFactory();
        auto plugin = ML::PluginImpl::Create(inLibrary);
        for (const auto& list : plugin->GetTaRLs())
        {
            zumcore::classref::InterfaceRef<ML::FXVideoFilterModule> module(mFactory->CreateModule(
                zumcore::classref::InterfaceRef<ML::IPlugin>(plugin), list, ML::kPluginCreation_Loader));
            if (!module)
                throw std::runtime_error("a fixture effect of " + inLibrary.string() + " does not start");
            mModules.emplace(std::string(module->GetMatchName().View()), module);
        }
    }
    ~LibraryModules()
    {
        mModules.clear();
        if (mFactory)
            mFactory->TerminateModules();
        mFactory.Reset();
        ML::PluginSupport::SetStateFolder({});
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
    LibraryModules(const LibraryModules&) = delete;
    LibraryModules& operator=(const LibraryModules&) = delete;

    /// The module of the effect inMatchName; throws when the file has none.
    const zumcore::classref::InterfaceRef<ML::FXVideoFilterModule>& Get(const std::string& inMatchName) const
    {
        const auto found = mModules.find(inMatchName);
        if (found == mModules.end())
            throw std::invalid_argument("no fixture effect " + inMatchName);
        return found->second;
    }

private:
    std::filesystem::path mFolder;
    zumcore::classref::InterfaceRef<ML::FXVideoFilterFactory> mFactory;
    std::map<std::string, zumcore::classref::InterfaceRef<ML::FXVideoFilterModule>> mModules;
};

} // namespace VantrelTest
