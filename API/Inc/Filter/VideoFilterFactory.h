#pragma once
// The central video filter factory: finds the module that serves a match name, whatever kind of plug-in provides
// it, and has it make the filter. It owns no modules; it asks the plug-in module factories for theirs.

#include "API/Inc/Filter/FilterModule.h"

namespace ML {

/// The factory's class, as the class factory knows it.
inline constexpr const char* kVideoFilterFactoryClassID = "kVideoFilterFactoryClassID";
inline constexpr zumcore::utility::Guid kVideoFilterFactoryClassGuid{0x34e537a8, 0x0694, 0x411f, 0xb6, 0xdc, 0x13,
                                                                     0x77,       0x26,   0x3d,   0xc8, 0x7b};

/// In lookups: legacy filters first, then effect plug-ins.
inline constexpr uint32_t kFilterType_LegacyOrEffect = 0xFFFFFFFFu;

struct IVideoFilterFactory : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x3ab2ced1, 0x300f, 0x4c9e, 0x85, 0xc6, 0x3e,
                                                 0xc5,       0x4d,   0x2a,   0x7e, 0x5c};

    using ModuleRef = zumcore::classref::InterfaceRef<IVideoFilterModule>;
    using FilterRef = zumcore::classref::InterfaceRef<BE::IVideoFilter>;
    using MatchName = zumcore::utility::ImmutableString;

    /// Collects the modules of a kind: legacy and effect kinds append to ioModules, GPU kinds replace its
    /// contents, any other kind leaves it. [any thread]
    virtual void GetVideoFilterModules(uint32_t inFilterKind, std::vector<ModuleRef>& ioModules) = 0;
    /// The legacy filter or else the effect plug-in that serves the name; empty when none does. [any thread]
    virtual ModuleRef FindVideoFilterModule(const MatchName& inMatchName) = 0;
    /// A filter of the module that serves the name among the kind's modules; empty when none does or the effect
    /// is disabled. [main thread]
    virtual FilterRef CreateVideoFilter(const MatchName& inMatchName, uint32_t inFilterKind) = 0;
    /// The same among legacy filters and effect plug-ins. [main thread]
    virtual FilterRef CreateVideoFilter(const MatchName& inMatchName) = 0;
    /// A filter of the module, whatever it put into the result even on failure; empty when the effect is disabled
    /// or the module describes no filter. [main thread]
    virtual FilterRef CreateVideoFilter(ModuleRef inModule) = 0;
    /// Adds the pixel formats that a filter of the module takes, asking a filter made for the purpose; the filter
    /// decides whether it appends or replaces. [main thread]
    virtual void GetSupportedPixelFormats(ModuleRef inModule, std::vector<zummediatypes::PixelFormat>& ioFormats) = 0;
    virtual zumcore::classref::InterfaceRef<IVideoFilterFactory> GetSharedFromThis() = 0;
    /// The module that serves the name among the kind's modules; GPU kinds are never searched by name.
    /// [any thread]
    virtual ModuleRef FindVideoFilterModuleOfKind(const MatchName& inMatchName, uint32_t inFilterKind) = 0;
};

} // namespace ML
