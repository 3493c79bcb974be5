#pragma once
// The state folder: where the host keeps its caches, logs and crash records between runs. It is given at
// start-up; by default it is "vantrel" in the user's state directory.

#include <filesystem>
#include <string_view>

namespace ML::PluginSupport {

/// Sets the folder; an empty path restores the default. [any thread]
void SetStateFolder(const std::filesystem::path& inFolder);

/// The folder, which need not exist yet. [any thread]
std::filesystem::path GetStateFolder();

/// Replaces the file inName of the state folder by inContents, creating the folder: the text goes to a new file
/// that is then renamed over the old one, so a reader never sees half of it and a failed write leaves the old
/// file whole. False when any step fails. [any thread]
bool WriteStateFile(std::string_view inName, std::string_view inContents) noexcept;

} // namespace ML::PluginSupport
