#pragma once
// Layer identifiers as effect plug-ins see them: a track identifier, in which one bit marks an audio track, so
// that one number names a track of either kind. Also the test for the application's metadata effect.

#include "API/Inc/Filter/Export.h"
#include "Platform/Base/ImmutableString.h"

#include <cstdint>

namespace BE {
enum MediaType : int32_t;
} // namespace BE

namespace ML {

/// The bits that mark a layer identifier's kind, and the pattern of an audio track.
inline constexpr uint32_t kAVLayerIDKindMask = 0xC0000000;
inline constexpr uint32_t kAVLayerIDAudio = 0x40000000;

/// The track identifier behind a layer identifier, and in outMediaType the kind of its track. [any thread]
VANTREL_EXPORT uint32_t ConvertAVLayerIDToTrackID(uint32_t inLayerID, BE::MediaType& outMediaType);
/// The layer identifier of a track: an audio track's gets the audio bit, anything else stays as it is; a
/// track identifier that already has the top bit set keeps it, and is then not seen as audio. [any thread]
VANTREL_EXPORT uint32_t ConvertTrackIDToAVLayerID(uint32_t inTrackID, BE::MediaType inMediaType);
/// Whether the layer identifier names an audio track. [any thread]
VANTREL_EXPORT bool IsAVLayerIDAudio(uint32_t inLayerID);
/// Whether the match name is, or contains, that of the application's metadata effect. [any thread]
VANTREL_EXPORT bool IsMetadataEffect(const zumcore::utility::ImmutableString& inMatchName);

} // namespace ML
