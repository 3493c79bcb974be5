#pragma once
// How the application sees the modules of video transitions and the factory that finds them and makes
// transition instances.

#include "API/Inc/Filter/FilterModule.h"

#include <cstdint>
#include <vector>

namespace BE {
struct IVideoTransition;
} // namespace BE

namespace ML {

/// What every transition module answers, whatever kind of plug-in it comes from.
struct ITransitionModule : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x2f1e529d, 0xc3b5, 0x4799, 0x97, 0x5e, 0xf4,
                                                 0xe7,       0xd9,   0x59,   0x47, 0x96};

    /// The media the module's transitions mix. [any thread]
    virtual BE::MediaType GetMediaType() = 0;
    /// Whether the transition is kept only for old projects and should not be offered for new use. [any thread]
    virtual bool IsObsolete() = 0;
    /// A description for lists of plug-ins. [any thread]
    virtual FilterInfo GetFilterInfo() = 0;
};

/// One video transition type: its identity, the options its plug-in declares, and its effect types.
struct IVideoTransitionModule : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x122300d7, 0x6234, 0x4191, 0xa1, 0xa1, 0xec,
                                                 0x10,       0x03,   0x76,   0x00, 0x8c};

    virtual zumcore::utility::WideString GetTitle() = 0;
    virtual zumcore::utility::ImmutableString GetMatchName() = 0;
    virtual int32_t GetVersion() = 0;
    virtual zumcore::utility::WideString GetCategory() = 0;
    /// The plug-in's description, localised when it is a localisation key. [main thread]
    virtual zumcore::utility::WideString GetDescription() = 0;
    /// The option bytes of the plug-in's description as the project reads them; false or empty when the
    /// plug-in declares none. Bytes 4 and 5 come as their single-bit values, lowest first. [any thread]
    virtual std::vector<uint8_t> GetOptionByte4Bits() = 0;
    virtual std::vector<uint8_t> GetOptionByte5Bits() = 0;
    virtual bool IsOptionByte6Bit0Set() = 0;
    virtual bool IsOptionByte7Set() = 0;
    virtual bool IsOptionByte8Set() = 0;
    virtual bool IsOptionByte6Bit2Set() = 0;
    virtual bool IsOptionByte9Set() = 0;
    virtual bool IsOptionByte10Set() = 0;
    virtual bool IsOptionByte11Set() = 0;
    virtual bool IsOptionByte6Bit1Set() = 0;
    virtual bool IsOptionByte6Bit6Set() = 0;
    /// True when the plug-in declares its options and byte 6 bit 3 is clear. [any thread]
    virtual bool IsOptionByte6Bit3Clear() = 0;
    /// The module's effect types, from the cache of earlier runs when it has them. [any thread]
    virtual zumcore::classref::InterfaceRefVector<IEffectType> GetEffectTypes() = 0;
};

/// The transition factory's class, as the class factory knows it.
inline constexpr const char* kVideoTransitionFactoryClassID = "kVideoTransitionFactoryClassID";
inline constexpr zumcore::utility::Guid kVideoTransitionFactoryClassGuid{0xe051defb, 0xe6db, 0x4085, 0xb9, 0x34, 0x26,
                                                                         0x73,       0xa9,   0x66,   0x73, 0x3c};

/// Finds transition modules by match name and makes transition instances.
struct IVideoTransitionFactory : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xd11ec2b8, 0xf36e, 0x4645, 0xba, 0x8f, 0x70,
                                                 0x66,       0xca,   0x8b,   0x13, 0xf3};

    using ModuleRef = zumcore::classref::InterfaceRef<IVideoTransitionModule>;
    using TransitionRef = zumcore::classref::InterfaceRef<BE::IVideoTransition>;

    /// Appends every transition module: legacy ones, then effect plug-ins that are transitions. [any thread]
    virtual void GetVideoTransitionModules(std::vector<ModuleRef>& ioModules) = 0;
    /// The module of that match name, compared without a leading "FX."; empty when none has it. [any thread]
    virtual ModuleRef FindModuleByMatchName(const zumcore::utility::ImmutableString& inMatchName) = 0;
    /// A new transition of the module of that name; empty when there is none or it is disabled. [main thread]
    virtual TransitionRef CreateTransitionByMatchName(const zumcore::utility::ImmutableString& inMatchName) = 0;
    /// A new transition of the module; empty for an empty or disabled module. [main thread]
    virtual TransitionRef CreateTransition(ModuleRef inModule) = 0;
    /// Appends the pixel formats a transition of the module renders in. [main thread]
    virtual void GetSupportedPixelFormats(ModuleRef inModule, std::vector<zummediatypes::PixelFormat>& ioFormats) = 0;
};

} // namespace ML
