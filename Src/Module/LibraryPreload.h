#pragma once
// Companion libraries that lie beside the module are loaded into the process with it, so that later users of
// them find them loaded. Their absence is silent: features that need them report it when they are used.

#include <string_view>

namespace ML {

/// Loads the library of base name inBaseName (".so" appended) from the folder of the file that holds
/// inAnchor, into the global namespace of the process; null when the path cannot be made or the library does
/// not load. Reports nothing and never throws. [any thread]
void* PreloadLibraryBeside(const void* inAnchor, std::string_view inBaseName) noexcept;

} // namespace ML
