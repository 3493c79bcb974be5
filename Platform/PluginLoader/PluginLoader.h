#pragma once
// The plug-in loader: finds plug-in files in folders, offers their property lists to the registered module
// factories, and remembers what each factory made of each file, so that a later start makes the same modules
// without loading any library.
//
// A plug-in file is a library "name.so" with its property lists in "name.tarl.json" beside it. What the loader
// remembers lies in the state folder and is shared by every process that uses that folder.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Guid.h"
#include "Platform/PluginLoader/PluginModule.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace ML {

/// The factory of GPU filters written against the effect API. It accepts every list it is offered, so the
/// loader offers it each effect property list of a file and nothing else.
inline constexpr zumcore::utility::Guid kFXGPUVideoFilterFactoryID{0x106f2a5b, 0x3d8d, 0x445a, 0xb5, 0x20, 0x77,
                                                                   0x8e,       0x78,   0x00,   0x75, 0xf3};

/// Registers the factory under its identifier; the loader offers files to factories in registration order.
/// Registering an identifier again replaces its factory in place; an empty reference removes it. The loader
/// holds the factory from then on. [any thread]
void RegisterPluginModuleFactory(const zumcore::utility::Guid& inFactoryID,
                                 zumcore::classref::InterfaceRef<IPluginModuleFactory> inFactory);

struct RegisteredPluginModuleFactory
{
    zumcore::utility::Guid mID;
    zumcore::classref::InterfaceRef<IPluginModuleFactory> mFactory;
};

/// The registered factories, in registration order. [any thread]
std::vector<RegisteredPluginModuleFactory> GetPluginModuleFactories();

/// What one scan did.
struct PluginScanReport
{
    uint32_t mFiles = 0;             ///< plug-in files found
    uint32_t mFilesSkipped = 0;      ///< damaged ones, each reported with one line
    uint32_t mLibrariesLoaded = 0;   ///< files whose library the scan had to load
    uint32_t mModulesAdded = 0;      ///< modules handed to their factories' AddModule
    uint32_t mModulesRestored = 0;   ///< of those, the ones made again from the cache
    uint32_t mFoldersUnreadable = 0; ///< folders that could not be read, each reported with one line
};

/// Scans the folders and their sub-folders and hands every module to its factory. A file that did not change
/// since the cache was written is served from the cache; a damaged file, or a folder that cannot be read, is
/// reported with one line and skipped, and the scan goes on. Several processes may scan with the same state
/// folder at once. [one thread at a time, normally at start-up]
PluginScanReport ScanPluginFolders(const std::vector<std::filesystem::path>& inFolders);

/// Tells every registered factory that its modules are no longer needed. [the scanning thread]
void TerminatePluginModuleFactories();

/// Receives each line about a file that was skipped or a factory that failed. The default writes the line to
/// standard error. Returns the previous sink; an empty function restores the default. [any thread]
using PluginLoaderReportSink = std::function<void(std::string_view inLine)>;
PluginLoaderReportSink SetPluginLoaderReportSink(PluginLoaderReportSink inSink);

} // namespace ML
