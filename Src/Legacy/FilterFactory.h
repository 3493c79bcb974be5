#pragma once
// The plug-in module factory of legacy filters: it tells legacy filter libraries from others, wraps them in
// plug-in objects, makes their modules and keeps the list the video filter factory searches. Also the
// arbitrary-data object that legacy filters hand out for opaque parameters, and the meta-plug-in handler for
// the legacy filters inside meta-plug-in libraries.

#include "API/Inc/Filter/FilterModule.h"
#include "Platform/PluginLoader/MetaPluginLoader.h"
#include "Platform/PluginLoader/PluginModule.h"
#include "Platform/Project/Component.h"

#include <memory>
#include <shared_mutex>
#include <vector>

namespace ML {

class TalvioVideoFilterModule;

/// The class-ID names the factory and the arbitrary data are made under.
inline constexpr const char* kTalvioVideoFilterFactoryClassID = "kTalvioVideoFilterFactoryClassID";
inline constexpr const char* kTalvioVideoFilterArbitraryDataClassID = "kTalvioVideoFilterArbitraryDataClassID";

class TalvioVideoFilterFactory final : public IPluginModuleFactory
{
public:
    static constexpr zumcore::utility::Guid kIID{0x0f171034, 0x1dac, 0x4aef, 0xb5, 0xa2, 0x6c,
                                                 0x39,       0xb0,   0xe4,   0x95, 0x3e};

    /// A new factory with no modules. [any thread]
    static std::shared_ptr<TalvioVideoFilterFactory> Create();
    /// The process's factory, from the class factory; none registered breaks the input contract. [any thread]
    static zumcore::classref::InterfaceRef<TalvioVideoFilterFactory> Instance();

    void* QueryInterface(const zumcore::utility::Guid& inIID) override;

    /// A module for the plug-in and property list; neither the application nor the entry is checked, and the
    /// module is not added. [loader thread]
    zumcore::classref::InterfaceRef<IPluginModule> CreateModule(zumcore::classref::InterfaceRef<IPlugin> inPlugin,
                                                                zumcore::classref::InterfaceRef<ITaRL> inTaRL,
                                                                uint32_t inCreationKind) override;
    /// A module for a library that exports the legacy filter entry, with its list inIndex (none when out of
    /// range); outStatus kPluginLoadStatus_Done then, kPluginLoadStatus_Skip when declined. [loader thread]
    zumcore::classref::InterfaceRef<IPluginModule>
    LoadPlugins(zumcore::classref::InterfaceRef<IPlugin> inPlugin,
                const zumcore::classref::InterfaceRefVector<ITaRL>& inTaRLs, int32_t inIndex,
                uint32_t& outStatus) override;
    /// Appends a module this factory made. [loader thread]
    void AddModule(zumcore::classref::InterfaceRef<IPluginModule> inModule) override;
    void TerminateModules() override {}

    /// The first module added with the match name; empty when none. [any thread]
    zumcore::classref::InterfaceRef<IVideoFilterModule>
    FindModuleByMatchName(const zumcore::utility::ImmutableString& inMatchName) const;
    /// Appends every module, in the order they were added. [any thread]
    void GetVideoFilterModules(std::vector<zumcore::classref::InterfaceRef<IVideoFilterModule>>& ioModules) const;

private:
    mutable std::shared_mutex mMutex; ///< leaf lock of the list
    std::vector<std::shared_ptr<TalvioVideoFilterModule>> mModules;
};

/// The arbitrary data of legacy filters: no data flows through it.
struct ITalvioVideoFilterArbitraryDataPrivate : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x1c4d6a0e, 0x52b7, 0x4f0d, 0x8a, 0x61, 0x3e,
                                                 0x9b,       0x27,   0xc4,   0x80, 0x15};

    virtual void SetValue(uint32_t inValue) = 0;
};

class TalvioVideoFilterArbitraryData final : public BE::IVideoFilterArbData,
                                             public ITalvioVideoFilterArbitraryDataPrivate
{
public:
    void* QueryInterface(const zumcore::utility::Guid& inIID) override;

    void Dispose(Handle) override {}
    void Copy(Handle, Handle*) override {}
    void Interpolate(const MF::BinaryData&, const MF::BinaryData&, double, MF::BinaryData&) override {}
    uint32_t Compare(const MF::BinaryData&, const MF::BinaryData&) override { return 0; }
    void Flatten(Handle, MF::BinaryData&) override {}
    Handle Unflatten(const MF::BinaryData&) override { return nullptr; }
    zumcore::classref::InterfaceRef<BE::IVideoFilterArbData> GetSharedFromThis() override;
    void SetValue(uint32_t inValue) override { mValue = inValue; }

private:
    uint32_t mValue = 0;
};

/// The handler of legacy filters inside meta-plug-in libraries: a plug-in object for the entry, named from its
/// property list, and a module in the factory's list. What goes wrong passes to the loader. [loader thread]
void HandleMetaPluginFilter(boost::shared_ptr<MetaPluginModule> inModule, const TLMPGetPluginParam& inRequest);

} // namespace ML
