#pragma once
// The file side of an effect module: the plug-in's library and the entry point found in it. Calls read the
// entry point under a keep-alive guard, so that a set-down can neither clear it nor let the library go while a
// call still runs inside the plug-in.

#include "API/Inc/Plugin/EffectProtocol.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Core/Lifetime.h"
#include "Platform/PluginLoader/LibraryModule.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginLoader/TaRL.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace ML {

/// Property-list flag: the library stays loaded once it has been loaded, for plug-ins that leave threads or
/// callbacks behind.
inline constexpr uint32_t kTaRLFlag_NeverUnload = 8;

/// The entry point's name as the property list gives it, "EffectMain" when it names none. [any thread]
zumcore::utility::WideString FXEntryPointName(const zumcore::classref::InterfaceRef<ITaRL>& inTaRL);

/// The plug-in's entry point by that name; failing that, "main" (never "EffectMain" for a list that names
/// another). Null when neither exists. [any thread]
KX_EffectEntryPoint FindFXEntryPoint(IPlugin& inPlugin, const zumcore::classref::InterfaceRef<ITaRL>& inTaRL);

/// The entry point held for one call. While it lives, the entry point is neither reset nor unloaded.
class FXEntryPointLease
{
public:
    FXEntryPointLease() = default;
    FXEntryPointLease(zumcore::utility::Lifetime::KeepAliveSync&& inKeepAlive,
                      std::shared_ptr<const KX_EffectEntryPoint> inCell)
        : mKeepAlive(std::move(inKeepAlive)), mCell(std::move(inCell))
    {}

    /// Null when the plug-in cannot be called.
    KX_EffectEntryPoint Get() const { return mCell ? *mCell : nullptr; }

private:
    zumcore::utility::Lifetime::KeepAliveSync mKeepAlive;
    std::shared_ptr<const KX_EffectEntryPoint> mCell;
};

class FXPluginEntryPoint
{
public:
    FXPluginEntryPoint();
    FXPluginEntryPoint(const FXPluginEntryPoint&) = delete;
    FXPluginEntryPoint& operator=(const FXPluginEntryPoint&) = delete;

    /// Loads the library and finds the entry point: the one the property list names, else "EffectMain"; failing
    /// that, "main". Stores null when neither exists; changes nothing without a plug-in object. Waits for calls
    /// in progress. [set-up; never from inside a call into this plug-in]
    void Resolve(const zumcore::classref::InterfaceRef<IPlugin>& inPlugin,
                 const zumcore::classref::InterfaceRef<ITaRL>& inTaRL);

    /// Forgets the entry point once no call uses it. [set-down; never from inside a call into this plug-in]
    void Reset();

    /// The entry point for one call. [any thread]
    FXEntryPointLease Acquire();

    /// Loads the plug-in's library; empty without a plug-in object or when it cannot be loaded. The first load
    /// keeps the library for good when the property list asks for it. [any thread]
    std::shared_ptr<VSB::Module> LoadLibrary(const zumcore::classref::InterfaceRef<IPlugin>& inPlugin,
                                             const zumcore::classref::InterfaceRef<ITaRL>& inTaRL);

private:
    zumcore::utility::Lifetime mLifetime;
    std::shared_ptr<const KX_EffectEntryPoint> mCell; ///< replaced only under the modify guard
    std::atomic<bool> mLoadedOnce{false};
};

} // namespace ML
