#pragma once
// The identifiers under which the renderer knows the effects in its render graphs. A filter gets its node ID
// the first time it is asked for and keeps it while it lives; the table holds filters weakly, so a dead filter's
// ID finds nothing. IDs are non-zero and never given out twice.

#include "API/Inc/Support/InterfaceRef.h"
#include <cstdint>

namespace BE {
struct IVideoFilter;
} // namespace BE

namespace ML {

/// The filter's node ID, made on first request; 0 for an empty reference. [any thread]
uint32_t GetEffectNodeIDFromVideoFilter(const zumcore::classref::InterfaceRef<BE::IVideoFilter>& inFilter);

/// The filter with the node ID; empty when none has it or it has died. [any thread]
zumcore::classref::InterfaceRef<BE::IVideoFilter> GetVideoFilterFromEffectNodeID(int32_t inNodeID) noexcept;

} // namespace ML
