#pragma once
// The module's life cycle as the application drives it. The application normally starts the module through its
// initializer-registry entry "Vantrel"; these functions are the same start and stop, for callers that manage
// the order themselves.

#include "API/Inc/Filter/Export.h"

#include <cstdint>

namespace ML::Vantrel {

/// Starts the module; the first call registers its classes and factories, later ones only count. Returns 0;
/// failure is an exception, after which the module counts as not started. [main thread]
VANTREL_EXPORT int32_t Initialize();

/// With true, the next start from scratch leaves the text engine alone. Returns 0. [main thread, before start-up]
VANTREL_EXPORT int32_t PreInitializeOverride(bool inSkipTextEngine);

/// Undoes one Initialize; the last one releases what start-up built. Without a start to undo it does nothing.
/// Returns 0. [main thread]
VANTREL_EXPORT int32_t Shutdown();

} // namespace ML::Vantrel
