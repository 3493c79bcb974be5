#pragma once
// The folder where the platform keeps what outlives a run: the registry, the plug-in cache, logs.

#include <filesystem>

namespace ML {

/// The state folder: the one set by SetStateFolder, else "$XDG_STATE_HOME/vantrel", else
/// "$HOME/.local/state/vantrel". It is not created here. [any thread]
std::filesystem::path GetStateFolder();

/// Replaces the state folder for everything that is read or written from now on; an empty path restores the
/// default. [any thread, before the files are used]
void SetStateFolder(const std::filesystem::path& inFolder);

} // namespace ML
