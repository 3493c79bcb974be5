#pragma once
// The two module factories of GPU filters. Plain GPU filters are started as soon as the plug-in loader offers
// their file, which tells the factory whether the file holds more; GPU filters described by an effect's property
// list are only named from it and start when first needed. Both keep every module they are handed.

#include "API/Inc/Filter/FilterModule.h"
#include "Platform/PluginLoader/PluginLoader.h"
#include "Platform/PluginLoader/PluginModule.h"

#include <memory>
#include <mutex>
#include <vector>

namespace ML {

class GPUVideoFilterModule;

class GPUVideoFilterFactoryBase
{
public:
    using ModuleRef = zumcore::classref::InterfaceRef<IVideoFilterModule>;

    /// Copies the modules handed to the factory so far, in that order, into outModules. [any thread]
    void GetModules(std::vector<ModuleRef>& outModules) const;

protected:
    ~GPUVideoFilterFactoryBase() = default;
    void Append(ModuleRef inModule);
    /// A module of the plug-in and property list at index 0, not started.
    static std::shared_ptr<GPUVideoFilterModule> MakeModule(zumcore::classref::InterfaceRef<IPlugin> inPlugin,
                                                            zumcore::classref::InterfaceRef<ITaRL> inTaRL);
    static zumcore::classref::InterfaceRef<IPluginModule>
    MakePluginModule(zumcore::classref::InterfaceRef<IPlugin> inPlugin, zumcore::classref::InterfaceRef<ITaRL> inTaRL);
    /// The list at inIndex; empty past either end.
    static zumcore::classref::InterfaceRef<ITaRL> ListAt(const zumcore::classref::InterfaceRefVector<ITaRL>& inTaRLs,
                                                         int32_t inIndex);

private:
    mutable std::mutex mMutex; ///< leaf lock of the list; no module is called under it
    std::vector<ModuleRef> mModules;
};

/// Shared by both factories: CreateModule, AddModule, TerminateModules and the interface lookup.
template <class Derived>
class GPUVideoFilterFactoryImpl : public GPUVideoFilterFactoryBase, public IPluginModuleFactory
{
public:
    zumcore::classref::InterfaceRef<IPluginModule> CreateModule(zumcore::classref::InterfaceRef<IPlugin> inPlugin,
                                                                zumcore::classref::InterfaceRef<ITaRL> inTaRL,
                                                                uint32_t inCreationKind) override
    {
        static_cast<void>(inCreationKind);
        return MakePluginModule(std::move(inPlugin), std::move(inTaRL));
    }
    void AddModule(zumcore::classref::InterfaceRef<IPluginModule> inModule) override
    {
        Append(ModuleRef(std::move(inModule)));
    }
    void TerminateModules() override {}
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<IPluginModuleFactory, Derived>(static_cast<Derived*>(this), inIID);
    }
};

class GPUVideoFilterFactory final : public GPUVideoFilterFactoryImpl<GPUVideoFilterFactory>
{
public:
    /// Also the identifier under which the factory is registered with the plug-in loader.
    static constexpr zumcore::utility::Guid kIID{0x624e610b, 0x0372, 0x4082, 0xb6, 0x25, 0x73,
                                                 0x86,       0x5c,   0x15,   0x93, 0x2b};

    /// Starts filter inIndex of the file; the module when it started. The filter asks for the next index by
    /// changing the one it is given. [loader thread]
    zumcore::classref::InterfaceRef<IPluginModule>
    LoadPlugins(zumcore::classref::InterfaceRef<IPlugin> inPlugin,
                const zumcore::classref::InterfaceRefVector<ITaRL>& inTaRLs, int32_t inIndex,
                uint32_t& outStatus) override;
};

class FXGPUVideoFilterFactory final : public GPUVideoFilterFactoryImpl<FXGPUVideoFilterFactory>
{
public:
    static constexpr zumcore::utility::Guid kIID = kFXGPUVideoFilterFactoryID;

    /// A module named from property list inIndex, not started, when the file exports the GPU entry; an index
    /// without a list breaks the input contract. [loader thread]
    zumcore::classref::InterfaceRef<IPluginModule>
    LoadPlugins(zumcore::classref::InterfaceRef<IPlugin> inPlugin,
                const zumcore::classref::InterfaceRefVector<ITaRL>& inTaRLs, int32_t inIndex,
                uint32_t& outStatus) override;
};

} // namespace ML
