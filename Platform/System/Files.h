#pragma once
// Whole-file reads and replacements, and a lock that several processes sharing one folder agree on.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace zumcore::system {

/// What one look at a file tells: its size and when it was last written.
struct FileStatus
{
    uintmax_t mSize = 0;
    std::filesystem::file_time_type mLastWrite;
};

/// The file's bytes; nothing when it cannot be read. outStatus, when given, receives the size and last write
/// time of the file as it was opened, which spares a caller that needs both a second look. [any thread]
std::optional<std::string> ReadFileContents(const std::filesystem::path& inPath, FileStatus* outStatus = nullptr);

/// The file's size and last write time, as std::filesystem reports them, from a single call into the system;
/// nothing, with the reason in outError, when the file cannot be examined. [any thread]
std::optional<FileStatus> GetFileStatus(const std::filesystem::path& inPath, std::error_code& outError);

/// Writes the bytes to a new file beside inPath, flushes it and renames it over inPath, so that a reader sees
/// the old file or the new one whole, never a mixture. Creates the folder when needed. Returns false with
/// the reason in outError when the file could not be written; inPath is then unchanged. [any thread]
bool ReplaceFileContents(const std::filesystem::path& inPath, std::string_view inBytes, std::string* outError);

/// Removes the temporaries that ReplaceFileContents leaves in inFolder (not below it) when its process dies
/// between the write and the rename: only names of its own pattern whose process no longer runs, so that a
/// replacement under way in another process stays. Missing or unreadable folders are left alone. [any thread]
void RemoveStaleTemporaries(const std::filesystem::path& inFolder);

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
