#pragma once
// Reads a yes/no switch from a debug settings database.

#include <string_view>

namespace ML {

/// True exactly when the stored text, or the default when the key is absent, is "true" in lower case: "TRUE",
/// "True" and "1" read as false. [any thread]
template <class Database>
bool GetDebugFlag(const Database& inDatabase, std::string_view inKey, bool inDefault)
{
    return inDatabase.GetEntry(inKey, inDefault ? "true" : "false") == "true";
}

} // namespace ML
