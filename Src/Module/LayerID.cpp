#include "API/Inc/Filter/LayerID.h"

#include "Platform/Project/Media.h"

namespace ML {

namespace {

// The editing application's own metadata effect: the suites treat its track identifiers as layer identifiers.
constexpr std::string_view kMetadataEffectMatchName = "FX.ORVN Tlvo Metadata";

} // namespace

bool IsAVLayerIDAudio(uint32_t inLayerID)
{
    return (inLayerID & kAVLayerIDKindMask) == kAVLayerIDAudio;
}

uint32_t ConvertAVLayerIDToTrackID(uint32_t inLayerID, BE::MediaType& outMediaType)
{
    if (IsAVLayerIDAudio(inLayerID))
    {
        outMediaType = BE::kMediaType_Audio;
        return inLayerID & ~kAVLayerIDAudio;
    }
    outMediaType = BE::kMediaType_Video;
    return inLayerID;
}

uint32_t ConvertTrackIDToAVLayerID(uint32_t inTrackID, BE::MediaType inMediaType)
{
    return inMediaType == BE::kMediaType_Audio ? (inTrackID | kAVLayerIDAudio) : inTrackID;
}

bool IsMetadataEffect(const zumcore::utility::ImmutableString& inMatchName)
{
    return inMatchName.Contains(kMetadataEffectMatchName);
}

} // namespace ML
