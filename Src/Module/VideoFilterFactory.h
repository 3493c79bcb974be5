#pragma once
// The video filter factory that the class factory hands out: stateless, a new one for every request, so that
// every caller sees the module lists of the process's plug-in module factories as they stand.

#include "API/Inc/Filter/VideoFilterFactory.h"

namespace ML {

class VideoFilterFactory final : public IVideoFilterFactory
{
public:
    /// The second identifier under which callers ask for the factory interface.
    static constexpr zumcore::utility::Guid kAlternateIID{0xfc84bf0f, 0xa5fe, 0x4191, 0xbc, 0xf2, 0x48,
                                                          0xec,       0x2a,   0x89,   0xf2, 0xdc};

    void* QueryInterface(const zumcore::utility::Guid& inIID) override;

    void GetVideoFilterModules(uint32_t inFilterKind, std::vector<ModuleRef>& ioModules) override;
    ModuleRef FindVideoFilterModule(const MatchName& inMatchName) override;
    FilterRef CreateVideoFilter(const MatchName& inMatchName, uint32_t inFilterKind) override;
    FilterRef CreateVideoFilter(const MatchName& inMatchName) override;
    FilterRef CreateVideoFilter(ModuleRef inModule) override;
    void GetSupportedPixelFormats(ModuleRef inModule, std::vector<zummediatypes::PixelFormat>& ioFormats) override;
    zumcore::classref::InterfaceRef<IVideoFilterFactory> GetSharedFromThis() override;
    ModuleRef FindVideoFilterModuleOfKind(const MatchName& inMatchName, uint32_t inFilterKind) override;
};

/// The class factory's creator of "kVideoFilterFactoryClassID": a new factory into ioObject. [any thread]
void CreateVideoFilterFactory(zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase>& ioObject);

} // namespace ML
