#pragma once
// The JSON file of property lists that lies beside each plug-in library.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/PluginLoader/TaRL.h"
#include "Platform/System/Files.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace ML {

inline constexpr std::string_view kSidecarSuffix = ".tarl.json";
inline constexpr std::string_view kLibrarySuffix = ".so";

/// "dir/name.so" gives "dir/name.tarl.json".
std::filesystem::path SidecarPathFor(const std::filesystem::path& inLibrary);
/// "dir/name.tarl.json" gives "dir/name.so".
std::filesystem::path LibraryPathFor(const std::filesystem::path& inSidecar);

/// Reads the property lists of inLibrary from inSidecar, in file order. False, with one line of reason in
/// outError and outLists untouched, when the file is missing or is not an array of property lists with values
/// of the right types. Keys the reader does not know are left to other readers. outStatus, when given, receives
/// the size and last write time of the file that was read. [any thread]
bool ReadSidecar(const std::filesystem::path& inSidecar, const std::filesystem::path& inLibrary,
                 zumcore::classref::InterfaceRefVector<ITaRL>& outLists, std::string& outError,
                 zumcore::system::FileStatus* outStatus = nullptr);

} // namespace ML
