#pragma once
// JSON files of the state folder that several processes read and update: the registry and the plug-in cache.
// Internal to the plug-in loader library.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>

namespace ML::detail {

/// The document in the file, an object with "format" equal to inFormat. A file that is missing, damaged or of
/// another format gives an empty object, so that its content is built again. [any thread]
nlohmann::json ReadJsonStore(const std::filesystem::path& inFile, int inFormat);

/// Under a lock that every process shares, reads the file as ReadJsonStore does, lets inChange edit the
/// document and replaces the file with the result, so that concurrent updates of different entries all
/// survive. Returns the document written, or nothing with the reason in outError. [any thread]
bool UpdateJsonStore(const std::filesystem::path& inFile, int inFormat,
                     const std::function<void(nlohmann::json&)>& inChange, nlohmann::json* outWritten,
                     std::string* outError);

} // namespace ML::detail
