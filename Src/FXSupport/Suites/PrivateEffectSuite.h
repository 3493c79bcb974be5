#pragma once
// The private effect suite: text conversions, the effect's display name, one deferred idle event, the
// sequence-data serialisation mark, and the renderer's node IDs of effect instances.

#include "API/Inc/Plugin/EffectServiceSuites.h"

#include <cstdint>

namespace ML {

/// One table for versions 3, 5 and 6.
extern const KX_PrivateEffectSuite3 kPrivateEffectSuite;

/// Registers "KX FX Private Effect Suite" 3, 5 and 6; 0, or 1 at the first failure. [main thread]
int32_t RegisterPrivateEffectSuite();

} // namespace ML
