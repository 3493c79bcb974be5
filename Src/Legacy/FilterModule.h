#pragma once
// The module of one legacy filter plug-in: the one path by which its filter instances call the plug-in, the
// plug-in's module-wide answers (pixel formats, pixel-aspect handling, whether it may be cached), which it asks
// once and keeps, and the making of filter instances.

#include "API/Inc/Plugin/LegacySDK.h"
#include "Platform/PluginLoader/PluginModule.h"
#include "Src/Module/PluginVideoFilterModule.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace ML {

class TalvioVideoFilterModule final : public IPluginModule, public PluginVideoFilterModule
{
public:
    static constexpr zumcore::utility::Guid kIID{0xe8b5b6af, 0x21ff, 0x4f17, 0xb7, 0x54, 0xf0,
                                                 0xbc,       0x0a,   0x2b,   0x84, 0x8e};

    /// A new module, to be initialised with its plug-in object and property list. [loader thread]
    static std::shared_ptr<TalvioVideoFilterModule> Create();

    void* QueryInterface(const zumcore::utility::Guid& inIID) override;

    // IPluginModule
    /// The same for every legacy filter module.
    std::string GetModuleID() override;
    /// Writes nothing; outCacheable is false only when the plug-in asks not to be cached. [loader thread]
    int32_t WriteCache(zumcore::utility::RegistryKey& ioKey, bool& outCacheable) override;
    int32_t ReadCache(zumcore::utility::RegistryKey& ioKey) override;

    // IVideoFilterModule
    /// A new filter instance of the plug-in. [main thread]
    int32_t CreateFilter(zumcore::classref::InterfaceRef<BE::IVideoFilter>& outFilter) override;
    uint32_t GetFilterType() override;
    bool IsObsolete() override { return false; }
    bool IsGraphicsEffect() override { return false; }
    bool IsSourceSettingsEffect() override { return false; }

    // IFilterModule
    FilterInfo GetFilterInfo() override;

    /// Sends one selector with the record, which may be null; every selector but the pixel-format question gets
    /// the marker stamped first. The plug-in's answer, or -1 when it has no entry or crashed. [any thread]
    int32_t CallPlugin(uint16_t inSelector, LegacyFilterRecord* ioRecord);
    /// The plug-in's pixel-aspect answer, asked with the fresh record until it is not 0 and kept from then on.
    /// [any thread]
    uint32_t GetAspectFlags(LegacyFilterRecord* ioRecord);
    /// The plug-in's pixel formats, in its order, asked with the fresh record once and kept: the first query
    /// appends them to ioFormats, later ones replace its contents with them. [any thread]
    void GetPixelFormats(std::vector<zummediatypes::PixelFormat>& ioFormats, LegacyFilterRecord* ioRecord);

private:
    std::vector<zummediatypes::PixelFormat> AskPixelFormats(LegacyFilterRecord& ioRecord);

    std::atomic<uint32_t> mAspectFlags{0};
    std::mutex mPixelFormatsMutex; ///< leaf lock of the cache; never held across a plug-in call
    bool mPixelFormatsKnown = false;
    std::vector<zummediatypes::PixelFormat> mPixelFormats;
};

} // namespace ML
