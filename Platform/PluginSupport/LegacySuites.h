#pragma once
// The service tables that legacy plug-ins find in their records: piSuites with the memory, Vmap and file
// functions, and the second, opaque table. Both live as long as the process.

#include "API/Inc/Plugin/LegacySDK.h"

namespace ML {

/// The plug-in suite record. Its file table starts with functions that fail with -1, until the host installs
/// its own into it at start-up, before any plug-in runs. [any thread]
piSuites* GetPluginSuitePtr() noexcept;

/// The second table handed to legacy plug-ins; they only pass it along. [any thread]
const BottleRec* GetBottleneckSuitePtr() noexcept;

} // namespace ML
