#pragma once
// The central video filter factory, as modules ask it about their own filters.

#include "API/Inc/Filter/FilterModule.h"

namespace ML {

/// The factory's class, as the class factory knows it.
inline constexpr const char* kVideoFilterFactoryClassID = "kVideoFilterFactoryClassID";
inline constexpr zumcore::utility::Guid kVideoFilterFactoryClassGuid{0x34e537a8, 0x0694, 0x411f, 0xb6, 0xdc, 0x13,
                                                                     0x77,       0x26,   0x3d,   0xc8, 0x7b};

struct IVideoFilterFactory : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x3ab2ced1, 0x300f, 0x4c9e, 0x85, 0xc6, 0x3e,
                                                 0xc5,       0x4d,   0x2a,   0x7e, 0x5c};

    /// Appends the pixel formats that a filter of the module takes, asking a filter made for the purpose.
    /// [main thread]
    virtual void GetSupportedPixelFormats(zumcore::classref::InterfaceRef<IVideoFilterModule> inModule,
                                          std::vector<zummediatypes::PixelFormat>& ioFormats) = 0;
};

} // namespace ML
