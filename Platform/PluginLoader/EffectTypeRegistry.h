#pragma once
// The effect-type cache: for each match name, the effect types a module offers, kept between runs in a JSON
// file of the state folder that several processes may share.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/Unknown.h"
#include "Platform/Base/VideoFormat.h"

#include <vector>

namespace ML {

/// One effect type of a module: the effect rendered in one pixel format.
struct IEffectType : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x7fdb677d, 0xe6ec, 0x4a25, 0xa0, 0xc3, 0xf7,
                                                 0xf7,       0x84,   0xca,   0xdf, 0xa7};

    virtual zummediatypes::PixelFormat GetPixelFormat() const = 0;
};

using EffectTypeVector = zumcore::classref::InterfaceRefVector<IEffectType>;

/// A new effect type for the pixel format. [any thread]
zumcore::classref::InterfaceRef<IEffectType> CreateEffectType(zummediatypes::PixelFormat inFormat);

/// Appends one effect type for each format, in order, that the list does not hold yet. [any thread]
void AddPixelFormatEffects(const std::vector<zummediatypes::PixelFormat>& inFormats, EffectTypeVector& ioTypes);

/// Replaces outTypes by the list stored under the match name and returns true; false, with outTypes
/// untouched, when nothing is stored under it. A damaged file counts as holding nothing. [any thread]
bool ReadFromRegistry(const zumcore::utility::ImmutableString& inMatchName, EffectTypeVector& outTypes);

/// Stores the list under the match name, replacing what was there. False when the file could not be written;
/// the list is then still answered in this process. [any thread]
bool WriteToRegistry(const zumcore::utility::ImmutableString& inMatchName, const EffectTypeVector& inTypes);

/// Forgets what is stored under the match names, so that their modules build their lists again: the plug-in
/// loader calls it for the effects of a file that changed. [any thread]
void RemoveFromRegistry(const std::vector<zumcore::utility::ImmutableString>& inMatchNames);

} // namespace ML
