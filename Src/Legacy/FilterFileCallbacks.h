#pragma once
// The file functions of the legacy plug-ins' suite table: a media file's time base, one of its frames and its
// frame size, served by the module's render-from-file functions.

#include <cstdint>

namespace ML {

/// Writes the module's file functions into the suite table; nothing when the table has no file functions.
/// Returns 0. [start-up, before any legacy plug-in runs]
int32_t InstallLegacyFileCallbacks();

/// Leaves the table as it is: the module stays loaded as long as the process, so its functions stay valid.
/// Returns 0. [shut-down]
int32_t RemoveLegacyFileCallbacks();

} // namespace ML
