#pragma once
// What the plug-in loader asks of the module factories that turn plug-in files into modules, and of the
// modules they make.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Guid.h"
#include "Platform/Base/Unknown.h"
#include "Platform/Base/WideString.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginLoader/RegistryKey.h"
#include "Platform/PluginLoader/TaRL.h"

#include <cstdint>
#include <string>

namespace ML {

/// One module made from a plug-in file: one effect, filter or transition.
struct IPluginModule : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x93a4108c, 0xa51f, 0x4e6b, 0xae, 0xce, 0x45,
                                                 0xfa,       0x47,   0x51,   0xba, 0xdd};

    /// A name for the module within its factory and file. [loader thread]
    virtual std::string GetModuleID() = 0;
    /// Writes what a later start needs to make the module again without loading its library. A negative result
    /// is a failed write: the loader then makes nothing for it at later starts. outCacheable false asks the
    /// loader to offer the file to this module's factory again at every start. [loader thread]
    virtual int32_t WriteCache(zumcore::utility::RegistryKey& ioKey, bool& outCacheable) = 0;
    /// Reads back what WriteCache wrote; negative when the values do not do. [loader thread]
    virtual int32_t ReadCache(zumcore::utility::RegistryKey& ioKey) = 0;
};

/// A module that also keeps a record in the store of known plug-ins.
struct IPluginJSONSerializeable : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xdbb155c7, 0x6604, 0x4958, 0x9e, 0x3e, 0x98,
                                                 0xe2,       0x21,   0x71,   0xf9, 0x2d};

    /// Adds or updates the module's record under the plug-in's path; outWritten tells whether it did.
    virtual int32_t WriteJSON(const zumcore::utility::WideString& inPluginPath, const zumcore::utility::Guid& inID,
                              zumcore::classref::InterfaceRef<ITaRL> inTaRL, bool& outWritten) = 0;
    /// Takes the module's settings from entry inIndex of the plug-in's record, when there is one.
    virtual int32_t ReadJSON(const zumcore::utility::WideString& inPluginPath, int32_t inIndex) = 0;
};

/// What a factory answers about one offered property list.
enum : uint32_t
{
    kPluginLoadStatus_Skip = 0, ///< go on with the next list, if there is one
    kPluginLoadStatus_Next = 1, ///< ask for the next index, also past the last list
    kPluginLoadStatus_Done = 2, ///< this factory wants nothing more of the file
};

/// How a module came to be made, as CreateModule is told.
enum : uint32_t
{
    kPluginCreation_Loader = 0,     ///< by the loader, from a scan or from its cache
    kPluginCreation_MetaPlugin = 1, ///< by a meta-plug-in handler
};

/// A factory of modules of one kind of plug-in, registered with the loader under its own identifier.
struct IPluginModuleFactory : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x04ace1e9, 0xedaa, 0x454d, 0xa2, 0xca, 0xe0,
                                                 0xd3,       0x55,   0x2f,   0x78, 0x4f};

    /// Makes a module for the plug-in and property list (which may be empty) without loading the library or
    /// starting the plug-in. [loader thread]
    virtual zumcore::classref::InterfaceRef<IPluginModule>
    CreateModule(zumcore::classref::InterfaceRef<IPlugin> inPlugin, zumcore::classref::InterfaceRef<ITaRL> inTaRL,
                 uint32_t inCreationKind) = 0;

    /// Offered property list inIndex of the plug-in's lists (an index past the end is offered only after
    /// kPluginLoadStatus_Next): the module the factory makes of it, or an empty reference when it declines;
    /// outStatus says how the walk over the file goes on. [loader thread]
    virtual zumcore::classref::InterfaceRef<IPluginModule>
    LoadPlugins(zumcore::classref::InterfaceRef<IPlugin> inPlugin,
                const zumcore::classref::InterfaceRefVector<ITaRL>& inTaRLs, int32_t inIndex, uint32_t& outStatus) = 0;

    /// Takes a module that the loader accepted, from LoadPlugins or from its cache. [loader thread]
    virtual void AddModule(zumcore::classref::InterfaceRef<IPluginModule> inModule) = 0;

    /// The loader is finished with the factory's modules. [loader thread]
    virtual void TerminateModules() = 0;

    /// A factory that restores its modules itself makes one from the cached key here and sets outCreated;
    /// by default the loader uses CreateModule and the module's ReadCache. [loader thread]
    virtual zumcore::classref::InterfaceRef<IPluginModule>
    CreateModuleFromCache(const zumcore::classref::InterfaceRef<IPlugin>& inPlugin,
                          const zumcore::classref::InterfaceRef<ITaRL>& inTaRL,
                          const zumcore::utility::RegistryKey& inKey, bool& outCreated)
    {
        static_cast<void>(inPlugin);
        static_cast<void>(inTaRL);
        static_cast<void>(inKey);
        outCreated = false;
        return {};
    }
};

} // namespace ML
