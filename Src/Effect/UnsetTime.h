#pragma once
// The module's value for a time that was never set.

#include "Platform/Base/MediaTime.h"

namespace ML {

/// -400000 seconds: far before any time a clip or sequence can have.
inline constexpr zummediatypes::TickTime kTime_Unset{-400000 * zummediatypes::kTicksPerSecond};

} // namespace ML
