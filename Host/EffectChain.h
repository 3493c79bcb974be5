#pragma once
// The effects of a render, each made through the module's video filter factory, put on the clip as a component
// whose parameters come from the effect's own queries and the command line's settings.

#include "Host/RenderOptions.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/VideoFilter.h"

#include <string>
#include <vector>

namespace VantrelHost {

struct ChainedEffect
{
    std::string mMatchName;
    zumcore::classref::InterfaceRef<BE::IVideoFilter> mFilter;
    BE::ComponentParamVector mParams;
};

/// How building a chain went.
enum class ChainResult
{
    kBuilt,
    kBadUsage, ///< an unknown effect or parameter, or a value it does not take
    kFailed,   ///< an effect that does not set up
};

/// Appends an effect for each request to the track item, attached to it; on failure one line in outError.
/// [main thread]
ChainResult BuildEffectChain(const std::vector<EffectRequest>& inRequests, const BE::Ref<BE::ISequence>& inSequence,
                             const BE::Ref<BE::ITrackItem>& inItem, std::vector<ChainedEffect>& outChain,
                             std::string& outError);

} // namespace VantrelHost
