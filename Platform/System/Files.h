#pragma once
// Whole-file reads and replacements, and a lock that several processes sharing one folder agree on.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zumcore::system {

/// The file's bytes; nothing when it cannot be read. [any thread]
std::optional<std::string> ReadFileContents(const std::filesystem::path& inPath);

/// Writes the bytes to a new file beside inPath, flushes it and renames it over inPath, so that a reader sees
/// the old file or the new one whole, never a mixture. Creates the folder when needed. Returns false with
/// the reason in outError when the file could not be written; inPath is then unchanged. [any thread]
bool ReplaceFileContents(const std::filesystem::path& inPath, std::string_view inBytes, std::string* outError);

/// An exclusive lock on a lock file, held while the object lives; other holders, in this process or another,
/// wait for it. The lock file is created when missing and left in place. When the file cannot be opened the
/// lock is not held (IsHeld false), and the caller goes on without it. [any thread]
class FileLock
{
public:
    explicit FileLock(const std::filesystem::path& inLockFile);
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    bool IsHeld() const noexcept { return mDescriptor >= 0; }

private:
    int mDescriptor = -1;
};

} // namespace zumcore::system
