#pragma once
// The module factory of legacy transition plug-ins: it accepts libraries that export the transition entry,
// keeps one module per accepted plug-in, finds them by match name and makes their transitions.

#include "API/Inc/Filter/TransitionModule.h"
#include "Platform/PluginLoader/MetaPluginLoader.h"
#include "Platform/PluginLoader/PluginModule.h"
#include "Src/Legacy/TransitionModule.h"

#include <memory>
#include <shared_mutex>
#include <vector>

namespace ML {

class VideoTransitionFactory final : public IPluginModuleFactory, public IVideoTransitionFactory
{
public:
    /// The identifier it is registered with the plug-in loader under, which it also answers.
    static constexpr zumcore::utility::Guid kIID{0x3dbe9220, 0xaa71, 0x4c9d, 0x93, 0x42, 0x4c,
                                                 0x23,       0x9a,   0x83,   0xa8, 0x25};

    /// A new factory with no modules. [main thread]
    static std::shared_ptr<VideoTransitionFactory> Create();
    /// The process's factory, from the class factory; none registered breaks the input contract. [any thread]
    static zumcore::classref::InterfaceRef<VideoTransitionFactory> Instance();

    void* QueryInterface(const zumcore::utility::Guid& inIID) override;

    // IPluginModuleFactory
    zumcore::classref::InterfaceRef<IPluginModule> CreateModule(zumcore::classref::InterfaceRef<IPlugin> inPlugin,
                                                                zumcore::classref::InterfaceRef<ITaRL> inTaRL,
                                                                uint32_t inCreationKind) override;
    zumcore::classref::InterfaceRef<IPluginModule>
    LoadPlugins(zumcore::classref::InterfaceRef<IPlugin> inPlugin,
                const zumcore::classref::InterfaceRefVector<ITaRL>& inTaRLs, int32_t inIndex,
                uint32_t& outStatus) override;
    void AddModule(zumcore::classref::InterfaceRef<IPluginModule> inModule) override;
    void TerminateModules() override;

    // IVideoTransitionFactory
    void GetVideoTransitionModules(std::vector<ModuleRef>& ioModules) override;
    ModuleRef FindModuleByMatchName(const zumcore::utility::ImmutableString& inMatchName) override;
    TransitionRef CreateTransitionByMatchName(const zumcore::utility::ImmutableString& inMatchName) override;
    TransitionRef CreateTransition(ModuleRef inModule) override;
    void GetSupportedPixelFormats(ModuleRef inModule, std::vector<zummediatypes::PixelFormat>& ioFormats) override;

private:
    std::vector<zumcore::classref::InterfaceRef<VideoTransitionModule>> Snapshot() const;

    /// Leaf lock of the list; no module is called under it.
    mutable std::shared_mutex mMutex;
    std::vector<zumcore::classref::InterfaceRef<VideoTransitionModule>> mModules;
};

/// The process-wide transition factory, made anew once every holder has let it go. [any thread]
zumcore::classref::InterfaceRef<VideoTransitionFactory> AcquireVideoTransitionFactory();

/// The class factory's creator of the transition factory's class: the process-wide instance. [any thread]
void CreateVideoTransitionFactoryObject(zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase>& ioObject);

/// The handler of transitions inside meta-plug-in libraries: makes the plug-in object and its module. What it
/// meets on the way (a missing entry, a broken property list) passes to the meta-plug-in loader. [loader thread]
void HandleTransitionMetaPlugin(boost::shared_ptr<MetaPluginModule> inModule, const TLMPGetPluginParam& inRequest);

} // namespace ML
