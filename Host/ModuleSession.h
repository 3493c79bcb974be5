#pragma once
// The module as the host drives it: loaded from the build's lib folder, started through the initializer registry
// as the application starts it, pointed at the plug-in folders, and stopped again at the end.

#include "Platform/System/Library.h"

#include <filesystem>
#include <string>

namespace VantrelHost {

class ModuleSession
{
public:
    /// Loads and starts the module; false, with one line in outError, when it cannot. [main thread]
    bool Start(const std::filesystem::path& inModulePath, std::string& outError);
    /// Releases the plug-ins and stops the module; the library stays loaded. [main thread]
    ~ModuleSession();

private:
    zumcore::system::Library mModule;
    bool mStarted = false;
};

/// The build's folders, found from the running host: bin/ holds the host, lib/ the module, plugins/ the samples.
std::filesystem::path BuildFolder();

} // namespace VantrelHost
