#pragma once
// How the application sees any module of video filters: one effect of a plug-in file, a legacy filter or a GPU
// filter. The module describes itself and makes filter instances.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Guid.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/VideoFormat.h"
#include "Platform/Base/WideString.h"

#include <cstdint>
#include <string>
#include <vector>

namespace BE {
enum MediaType : int32_t;
struct IVideoFilter;
} // namespace BE

namespace ML {

struct IEffectType;

/// Kinds of filter a module makes.
enum : uint32_t
{
    kFilterType_Legacy = 1,
    kFilterType_Effect = 2,
    kFilterType_GPU = 4,
    kFilterType_EffectGPU = 5,
};

/// What the application shows about a module; texts are UTF-8.
struct FilterInfo
{
    zumcore::utility::ImmutableString mMatchName;
    std::string mPath;
    std::string mTitle;
    std::string mCategory;
    std::string mTypeName; ///< the localised kind of plug-in; the module's class fills it
    std::string mVersion;  ///< decimal
    /// True when the file lies outside the folder of plug-ins shared by all users.
    bool mIsOutsideAllUserPluginsDir = false;
    bool mIsSourceSettingsEffect = false;
};

struct IFilterModule : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x04c005fc, 0x0477, 0x49d5, 0xbe, 0x15, 0x41,
                                                 0x3b,       0x38,   0x40,   0x23, 0xb8};

    /// The media the module's filters work on. [any thread]
    virtual BE::MediaType GetMediaType() = 0;
    virtual const zumcore::utility::WideString& GetTitle() = 0;
    virtual const zumcore::utility::ImmutableString& GetMatchName() = 0;
    /// A description for lists of plug-ins. [any thread]
    virtual FilterInfo GetFilterInfo() = 0;
};

struct IVideoFilterModule : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x799f8f20, 0xd8cf, 0x4312, 0xba, 0xfb, 0x03,
                                                 0xac,       0xd1,   0x70,   0xa7, 0x53};

    /// Makes one filter instance into outFilter; negative on failure. [main thread]
    virtual int32_t CreateFilter(zumcore::classref::InterfaceRef<BE::IVideoFilter>& outFilter) = 0;
    virtual zumcore::utility::WideString GetCategory() = 0;
    /// One of the kFilterType_ kinds. [any thread]
    virtual uint32_t GetFilterType() = 0;
    /// Appends the formats the module's filters take; keeps what ioFormats held. [any thread]
    virtual void GetSupportedPixelFormats(std::vector<zummediatypes::PixelFormat>& ioFormats) = 0;
    /// The module's effect types, from the cache of earlier runs when it has them. [any thread]
    virtual zumcore::classref::InterfaceRefVector<IEffectType> GetEffectTypes() = 0;
    virtual bool IsObsolete() = 0;
    virtual bool IsGraphicsEffect() = 0;
    virtual bool IsSourceSettingsEffect() = 0;
};

} // namespace ML
