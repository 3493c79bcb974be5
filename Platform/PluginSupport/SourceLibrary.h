#pragma once
// The source-library foundation's small services: where the application keeps its files, the user's language,
// and the parts of a path.

#include "Platform/Base/WideString.h"

#include <string>
#include <string_view>

namespace VSB {

namespace DirectoryRegistry {

/// The application's documents: logs such as "Plugin Loading.log" go here. It is the state folder.
inline constexpr std::string_view kDocumentsDirectory = "talviodocuments";

/// The folder registered under the key, made when it is missing, ending in a separator so that a file name can
/// be appended to the text; empty for a key that names no folder. [any thread]
zumcore::utility::WideString FindDirectory(std::string_view inKey);

} // namespace DirectoryRegistry

/// The user's language as language and region, such as "en_US", from the locale settings of the environment;
/// "en_US" when they name none. [any thread]
std::string GetLanguageString();

namespace PathUtils {

/// The last part of a path, name and extension: "b.mov" of "/a/b.mov"; empty when the path ends in a separator.
/// [any thread]
zumcore::utility::WideString GetFullFilePart(const zumcore::utility::WideString& inPath);

} // namespace PathUtils

} // namespace VSB
