#pragma once
// Meta-plug-ins: one library that carries several plug-ins behind one loader. Each plug-in inside it is handed,
// with its request record, to the handler registered for its plug-in type, which makes the plug-in object and
// its module.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginLoader/TaRL.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace ML {

/// Plug-in types of the plug-ins inside a meta-plug-in library.
enum : int32_t
{
    kMetaPluginType_LegacyFilter = 6,
    kMetaPluginType_LegacyTransition = 8,
};

/// The property that makes a property list one plug-in of a meta-plug-in library: its plug-in type and the
/// argument its entry is handed back, each 32 bits, little-endian. The list's entry point names the entry.
inline constexpr uint32_t kTaRLProperty_MetaPlugin = FourCharCode("mPLG");

/// The loader's request for one plug-in inside a meta-plug-in library. Handlers read the three fields at their
/// offsets.
struct TLMPGetPluginParam
{
    uint32_t mPropertyListIndex = 0; ///< the plug-in's list among the library's property lists
    uint32_t mReserved4 = 0;
    uint32_t mEntryArgument = 0; ///< handed back to the entry point with every call
    uint32_t mReserved12 = 0;
    PluginEntryPoint mEntryPoint = nullptr; ///< the plug-in's entry; callers cast it to the entry's signature
};
static_assert(offsetof(TLMPGetPluginParam, mPropertyListIndex) == 0);
static_assert(offsetof(TLMPGetPluginParam, mEntryArgument) == 8);
static_assert(offsetof(TLMPGetPluginParam, mEntryPoint) == 16);

/// One meta-plug-in library. The plug-in objects made of its entries share it, which keeps its library loaded
/// while any of them lives.
class MetaPluginModule
{
public:
    /// Loads the library of inPlugin and keeps it loaded; the plug-in's property lists describe its entries.
    explicit MetaPluginModule(zumcore::classref::InterfaceRef<IPlugin> inPlugin);

    /// Property list inIndex of the library; empty when it has no such list. [any thread]
    zumcore::classref::InterfaceRef<ITaRL> GetTaRL(uint32_t inIndex) const;
    /// The library's plug-in object. [any thread]
    const zumcore::classref::InterfaceRef<IPlugin>& GetPlugin() const { return mPlugin; }

private:
    const zumcore::classref::InterfaceRef<IPlugin> mPlugin;
    const zumcore::classref::InterfaceRefVector<ITaRL> mTaRLs;
    const std::shared_ptr<VSB::Module> mLibrary; ///< null when the library could not be loaded
};

namespace MetaPluginLoader {

using MetaPluginHandlerFunction =
    std::function<void(boost::shared_ptr<MetaPluginModule> inModule, const TLMPGetPluginParam& inRequest)>;

/// Installs the handler of a plug-in type, replacing the one before; an empty function removes it. [any thread]
void RegisterMetaPluginHandlerFunction(int32_t inPluginType, MetaPluginHandlerFunction inHandler);

/// Hands one plug-in of a meta-plug-in library to the handler of its type, which runs without any lock held;
/// false when no handler is registered for it. What the handler throws passes through. [loader thread]
bool HandMetaPlugin(int32_t inPluginType, const boost::shared_ptr<MetaPluginModule>& inModule,
                    const TLMPGetPluginParam& inRequest);

} // namespace MetaPluginLoader

} // namespace ML
