// vantrel-host: drives the module the way the application does, from the command line.

#include "Host/ExitCodes.h"
#include "Host/ListCommand.h"
#include "Host/ModuleSession.h"
#include "Platform/PluginSupport/StateFolder.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace {

constexpr const char* kModuleFile = "lib/libVantrel.so";
constexpr const char* kSamplesFolder = "plugins";

} // namespace

int main(int argc, char** argv)
{
    using namespace VantrelHost;
    CLI::App app("Finds, loads and drives video effect plug-ins through the Vantrel module.", "vantrel-host");
    app.require_subcommand(1);

    std::vector<std::filesystem::path> pluginFolders;
    std::filesystem::path stateFolder;
    app.add_option("--plugins", pluginFolders,
                   "A folder of plug-ins, searched with its sub-folders (default: the samples)")
        ->check(CLI::ExistingDirectory);
    app.add_option("--state", stateFolder,
                   "Where caches, logs and crash records are kept (default: the XDG state folder)");

    ListOptions list;
    CLI::App* listCommand = app.add_subcommand("list", "List every effect found, with its parameters");
    listCommand->fallthrough();
    listCommand->add_flag("--json", list.mJSON, "Write JSON");

    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::ParseError& error)
    {
        const int code = app.exit(error);
        return code == 0 ? kExit_Success : kExit_Usage;
    }

    const std::filesystem::path build = BuildFolder();
    if (!stateFolder.empty())
        ML::PluginSupport::SetStateFolder(stateFolder);
    list.mPluginFolders = pluginFolders.empty() ? std::vector{build / kSamplesFolder} : pluginFolders;

    try
    {
        ModuleSession session;
        std::string error;
        if (!session.Start(build / kModuleFile, error))
        {
            std::cerr << "vantrel-host: " << error << '\n';
            return kExit_Failure;
        }
        return RunList(list, std::cout, std::cerr);
    }
    catch (const std::exception& exception)
    {
        std::cerr << "vantrel-host: " << exception.what() << '\n';
        return kExit_Failure;
    }
}
