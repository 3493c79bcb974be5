#pragma once
// What every filter module made from a plug-in file shares: its identity, taken from the effect's property list
// when it has one and from the plug-in file otherwise, its description, and its effect types, which are kept
// between runs under the match name.

#include "API/Inc/Filter/FilterModule.h"
#include "Platform/PluginLoader/EffectTypeRegistry.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginLoader/TaRL.h"

#include <atomic>
#include <mutex>
#include <string_view>

namespace ML {

/// True when the all-users plug-in folder is named and inPath (UTF-8) does not begin with it, byte for byte.
bool IsPathOutsideAllUserPluginsDir(std::string_view inPath);

class PluginVideoFilterModule : public IVideoFilterModule, public IFilterModule
{
public:
    /// Takes the plug-in file and the property list (which may be empty); the plug-in must be a plug-in object
    /// of the plug-in support library. [the creating factory, once, before any other call]
    void Init(const zumcore::classref::InterfaceRef<IPlugin>& inPlugin, zumcore::classref::InterfaceRef<ITaRL> inTaRL);

    BE::MediaType GetMediaType() override;
    const zumcore::utility::WideString& GetTitle() override { return mTitle; }
    const zumcore::utility::ImmutableString& GetMatchName() override { return mMatchName; }
    FilterInfo GetFilterInfo() override;
    zumcore::utility::WideString GetCategory() override { return mCategory; }
    void GetSupportedPixelFormats(std::vector<zummediatypes::PixelFormat>& ioFormats) override;
    /// Reads the cache at most once; on a miss builds the list from the formats a filter of the module takes
    /// and stores it. Concurrent first calls build once. [any thread; a miss on the main thread]
    EffectTypeVector GetEffectTypes() override;
    virtual int32_t GetVersion() { return mVersion; }

    /// The property list; empty when the module has none. [any thread]
    zumcore::classref::InterfaceRef<ITaRL> GetTaRL() const { return HasTaRL() ? mTaRL : nullptr; }
    zumcore::classref::InterfaceRef<PluginImpl> GetPluginImpl() const { return mPlugin; }

    void* QueryInterface(const zumcore::utility::Guid& inIID) override;

protected:
    PluginVideoFilterModule() = default;
    bool HasTaRL() const { return mTaRL && mTaRL.GetObject(); }

private:
    void BuildEffectTypes();

    std::mutex mEffectTypesMutex; ///< serialises the first GetEffectTypes
    EffectTypeVector mEffectTypes;
    std::atomic<bool> mEffectTypesReady{false};
    zumcore::classref::InterfaceRef<PluginImpl> mPlugin;
    zumcore::classref::InterfaceRef<ITaRL> mTaRL;
    // The identity, fixed by Init: neither source changes once it is read.
    zumcore::utility::WideString mTitle;
    zumcore::utility::ImmutableString mMatchName;
    zumcore::utility::WideString mCategory;
    int32_t mVersion = 0;
};

} // namespace ML
