#pragma once
// The module factory of effect plug-ins: the plug-in loader offers it every property list of every plug-in file;
// it makes a module of each effect whose entry point exists and that starts, and keeps them. The rest of the
// module finds effect modules here, by index or by match name.

#include "API/Inc/Filter/FilterModule.h"
#include "Platform/PluginLoader/PluginModule.h"
#include "Src/Module/FXPluginVideoFilterModule.h"

#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ML {

/// The factory's class, as the class factory knows it.
inline constexpr const char* kFXVideoFilterFactoryClassID = "kFXVideoFilterFactoryClassID";
inline constexpr zumcore::utility::Guid kFXVideoFilterFactoryClassGuid{0xd29f967f, 0xbd87, 0x4473, 0xa6, 0x3a, 0x61,
                                                                       0x6c,       0x34,   0xfe,   0x48, 0xbb};

class FXVideoFilterFactory final : public IPluginModuleFactory
{
public:
    static constexpr zumcore::utility::Guid kIID{0x9ee18075, 0x33c9, 0x482a, 0xb1, 0xa3, 0xf2,
                                                 0xab,       0x00,   0x7a,   0x5a, 0x07};

    /// A new factory, which also answers the effect references' lookup of modules by index while it lives.
    /// [main thread]
    static std::shared_ptr<FXVideoFilterFactory> Create();
    /// The process's factory, from the class factory; none registered breaks the input contract. [any thread]
    static zumcore::classref::InterfaceRef<FXVideoFilterFactory> Instance();

    ~FXVideoFilterFactory() override;

    void* QueryInterface(const zumcore::utility::Guid& inIID) override;

    zumcore::classref::InterfaceRef<IPluginModule> CreateModule(zumcore::classref::InterfaceRef<IPlugin> inPlugin,
                                                                zumcore::classref::InterfaceRef<ITaRL> inTaRL,
                                                                uint32_t inCreationKind) override;
    zumcore::classref::InterfaceRef<IPluginModule>
    LoadPlugins(zumcore::classref::InterfaceRef<IPlugin> inPlugin,
                const zumcore::classref::InterfaceRefVector<ITaRL>& inTaRLs, int32_t inIndex,
                uint32_t& outStatus) override;
    void AddModule(zumcore::classref::InterfaceRef<IPluginModule> inModule) override;
    void TerminateModules() override;

    /// The first available module with the index; empty when none. [any thread]
    zumcore::classref::InterfaceRef<FXVideoFilterModule> FindModuleByIndex(int32_t inModuleIndex) const;
    /// The first available module of the match name, a leading "FX." ignored on both sides. [any thread]
    zumcore::classref::InterfaceRef<IVideoFilterModule>
    FindModuleByMatchName(const zumcore::utility::ImmutableString& inMatchName) const;
    /// Appends every available module that is a filter, not a transition. [any thread]
    void GetVideoFilterModules(std::vector<zumcore::classref::InterfaceRef<IVideoFilterModule>>& ioModules) const;
    /// Appends, in load order, every available module that is a transition. [any thread]
    void
    GetVideoTransitionModules(std::vector<zumcore::classref::InterfaceRef<IVideoTransitionModule>>& ioModules) const;

private:
    using ModulePtr = std::shared_ptr<FXPluginVideoFilterModule>;
    FXVideoFilterFactory() = default;

    /// Makes a module, in the list while it is initialised; a module whose initialisation throws leaves it.
    ModulePtr MakeModule(const zumcore::classref::InterfaceRef<IPlugin>& inPlugin,
                         zumcore::classref::InterfaceRef<ITaRL> inTaRL, uint32_t inTaRLIndex, uint32_t inCreationKind);
    /// Whether the module starts, or counts as started when only the known-plug-ins record is made.
    static bool AcceptModule(FXPluginVideoFilterModule& inModule);
    void Append(const ModulePtr& inModule);
    void Remove(const ModulePtr& inModule);
    std::vector<ModulePtr> Snapshot() const;

    /// Leaf lock of the list and its indexes; no module is called under it.
    mutable std::shared_mutex mMutex;
    std::vector<ModulePtr> mModules; ///< in creation order
    // The indexes share the modules, so that a lookup hands out a reference without asking the module for it.
    std::unordered_map<int32_t, std::vector<ModulePtr>> mByIndex;
    struct TextHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view inText) const noexcept { return std::hash<std::string_view>()(inText); }
    };
    /// By match name without "FX.", each in creation order.
    std::unordered_map<std::string, std::vector<ModulePtr>, TextHash, std::equal_to<>> mByMatchName;
};

} // namespace ML
