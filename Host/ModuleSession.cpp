#include "Host/ModuleSession.h"

#include "Platform/Core/AppStateManager.h"
#include "Platform/Core/InitializerRegistry.h"
#include "Platform/PluginLoader/PluginLoader.h"
#include "Platform/PluginSupport/FileRegistration.h"

#include <string>
#include <system_error>
#include <vector>

namespace VantrelHost {

bool ModuleSession::Start(const std::filesystem::path& inModulePath, std::string& outError)
{
    // The application's own suites are there before any plug-in can ask for them.
    if (ML::PluginSupport::RegisterFileRegistrationSuite() != 0)
    {
        outError = "cannot publish the file registration suite";
        return false;
    }
    mModule = zumcore::system::Library::Open(inModulePath);
    if (!mModule.IsOpen())
    {
        outError = "cannot load the module " + inModulePath.string() + ": " + mModule.ErrorText();
        return false;
    }
    // Loading the module added its entry to the registry; the application starts every entry of its kind.
    std::vector<std::string> failed;
    mStarted = true;
    if (!zumcore::config::InitializerRegistry::RunInitializers(zumcore::config::kInitializerContext_Application,
                                                               &failed))
    {
        outError = "the module did not start:";
        for (const std::string& name : failed)
            outError += " " + name;
        return false;
    }
    return true;
}

ModuleSession::~ModuleSession()
{
    if (mStarted)
    {
        // The application is quitting: what lives until then (live plug-in data among it) goes now, while the
        // module still runs.
        zumcore::appstatemanager::SetAppState(zumcore::appstatemanager::kAppState_Quitting);
        ML::TerminatePluginModuleFactories();
        zumcore::config::InitializerRegistry::RunTerminators();
    }
    // The module is linked never to unload; closing would only drop our hold.
    mModule.Leak();
}

std::filesystem::path BuildFolder()
{
    std::error_code error;
    const std::filesystem::path host = std::filesystem::read_symlink("/proc/self/exe", error);
    return host.parent_path().parent_path();
}

} // namespace VantrelHost
