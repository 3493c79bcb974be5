#pragma once
// What the in-data record and the effect reference read of a loaded effect plug-in module, and how they find a
// module again by its index. The effect plug-in module implements the interface; the module factory answers
// the lookup.

#include "API/Inc/Plugin/EffectInData.h"
#include "API/Inc/Plugin/EffectParams.h"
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

namespace BE {
struct IVideoFilterArbData;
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

/// What the in-data's interact callbacks change and read of a module while its plug-in describes itself or
/// checks out parameters. The effect plug-in module answers it beside IFXEffectModule.
struct IFXEffectModuleSetup : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x6f0b6a53, 0x1d2e, 0x4c7a, 0x9e, 0x41, 0x3b,
                                                 0x8d,       0x52,   0xa7,   0xc0, 0x19};

    using ArbDataRef = zumcore::classref::InterfaceRef<BE::IVideoFilterArbData>;

    /// The object that will keep an arbitrary-data parameter's handles; empty for any other type. [set-up thread]
    virtual ArbDataRef CreateArbitraryData(const KX_ParamDef& inDefinition) = 0;
    /// Inserts a definition the plug-in adds into the module's parameter list; the list's answer (513 for an
    /// index it refuses). [set-up thread]
    virtual KX_Err AppendParam(int32_t inIndex, KX_ParamDef* ioDefinition, ArbDataRef inArbData) = 0;
    /// Keeps a copy of the plug-in's custom user-interface record. [main thread]
    virtual void SetCustomUIInfo(const KX_CustomUIInfo& inInfo) = 0;
    /// The plug-in index of the parameter that takes a transition's other input; 0 when none is registered.
    /// [the thread of a plug-in call]
    virtual int32_t GetTransitionInputParamIndex() const = 0;
    /// Whether the plug-in wants checked-out frames in the render's pixel format. [the thread of a plug-in call]
    virtual bool GetCheckedOutFramesMatchRenderPixelFormat() const = 0;
};

/// Finds the loaded module with an index; empty when none has it.
using FXModuleFinder = std::function<FXEffectModuleRef(int32_t inModuleIndex)>;

/// Installs the lookup of loaded modules by index (the module factory does, when it is made); an empty function
/// removes it. Returns the previous one. [main thread]
FXModuleFinder InstallFXModuleFinder(FXModuleFinder inFinder);

/// The loaded module with the index, empty when none has it. Without an installed lookup there is no factory,
/// which breaks the caller's input contract. [any thread]
FXEffectModuleRef FindFXModuleByIndex(int32_t inModuleIndex);

} // namespace ML
