#pragma once
// What the in-data record and the effect reference read of a loaded effect plug-in module, and how they find a
// module again by its index. The effect plug-in module implements the interface; the module factory answers
// the lookup.

#include "API/Inc/Plugin/PluginBase.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Guid.h"
#include "Platform/Base/ImmutableString.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace VSB {
class Module;
}

namespace ML {

struct IPlugin;

struct IFXEffectModule : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x2bc00f19, 0xb6c5, 0x4288, 0xbf, 0x85, 0xea,
                                                 0x17,       0xc9,   0xbb,   0x57, 0xbe};

    /// The plug-in's global-data handle; null before global set-up. [the thread of a plug-in call]
    virtual KX_Handle GetGlobalDataHandle() const = 0;
    /// The effect's match name. [any thread]
    virtual zumcore::utility::ImmutableString GetMatchName() const = 0;
    /// The plug-in file the module was made from. [any thread]
    virtual zumcore::classref::InterfaceRef<IPlugin> GetPlugin() const = 0;
    /// The library as loaded for the module's calls; empty while it is not loaded. [any thread]
    virtual std::shared_ptr<VSB::Module> GetLoadedLibrary() const = 0;
};

using FXEffectModuleRef = zumcore::classref::InterfaceRef<IFXEffectModule>;

/// Finds the loaded module with an index; empty when none has it.
using FXModuleFinder = std::function<FXEffectModuleRef(int32_t inModuleIndex)>;

/// Installs the lookup of loaded modules by index (the module factory does, when it is made); an empty function
/// removes it. Returns the previous one. [main thread]
FXModuleFinder InstallFXModuleFinder(FXModuleFinder inFinder);

/// The loaded module with the index, empty when none has it. Without an installed lookup there is no factory,
/// which breaks the caller's input contract. [any thread]
FXEffectModuleRef FindFXModuleByIndex(int32_t inModuleIndex);

} // namespace ML
