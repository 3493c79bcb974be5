#pragma once
// Folders the application shares with other programs.

#include <filesystem>

namespace zumcore::filesupport::commondirs {

/// The folder of plug-ins installed for all users; empty while the application has named none. [any thread]
std::filesystem::path AllUserPluginsDir();

/// Names that folder; the application does at start-up. [any thread]
void SetAllUserPluginsDir(std::filesystem::path inFolder);

} // namespace zumcore::filesupport::commondirs
