#include "Platform/PluginLoader/JsonStore.h"

#include "Platform/System/Files.h"

namespace ML::detail {

namespace {

constexpr const char* kFormatKey = "format";

std::filesystem::path LockFileFor(const std::filesystem::path& inFile)
{
    std::filesystem::path lock = inFile;
    lock += ".lock";
    return lock;
}

} // namespace

nlohmann::json ReadJsonStore(const std::filesystem::path& inFile, int inFormat)
{
    const std::optional<std::string> text = zumcore::system::ReadFileContents(inFile);
    if (!text)
        return nlohmann::json::object();
    nlohmann::json document = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    const auto format = document.is_object() ? document.find(kFormatKey) : document.end();
    if (document.is_discarded() || !document.is_object() || format == document.end() || *format != inFormat)
        return nlohmann::json::object();
    return document;
}

bool UpdateJsonStore(const std::filesystem::path& inFile, int inFormat,
                     const std::function<void(nlohmann::json&)>& inChange, nlohmann::json* outWritten,
                     std::string* outError)
{
    const zumcore::system::FileLock lock(LockFileFor(inFile));
    nlohmann::json document = ReadJsonStore(inFile, inFormat);
    inChange(document);
    document[kFormatKey] = inFormat;
    if (!zumcore::system::ReplaceFileContents(inFile, document.dump(1), outError))
        return false;
    if (outWritten)
        *outWritten = std::move(document);
    return true;
}

} // namespace ML::detail
