#include "Platform/System/Files.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zumcore::system {

namespace {

std::string ErrnoText(const char* inWhat, const std::filesystem::path& inPath)
{
    const int error = errno;
    char buffer[256];
    // The GNU form, which gives the text itself (perhaps a constant one) and, unlike strerror, any thread may call.
    return std::string(inWhat) + " " + inPath.string() + ": " + ::strerror_r(error, buffer, sizeof buffer);
}

bool WriteAll(int inDescriptor, std::string_view inBytes)
{
    while (!inBytes.empty())
    {
        const ssize_t written = ::write(inDescriptor, inBytes.data(), inBytes.size());
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        inBytes.remove_prefix(size_t(written));
    }
    return true;
}

/// A temporary is its file's name, this, the writing process's ID, a dot and a count.
constexpr std::string_view kTemporaryInfix = ".tmp.";

// Unique across the processes and threads that may write the same file at once.
std::filesystem::path TemporaryBeside(const std::filesystem::path& inPath)
{
    static std::atomic<uint64_t> sCounter{0};
    std::filesystem::path temporary = inPath;
    temporary +=
        std::string(kTemporaryInfix) + std::to_string(::getpid()) + "." + std::to_string(sCounter.fetch_add(1));
    return temporary;
}

bool AllDigits(std::string_view inText)
{
    return !inText.empty() && inText.find_first_not_of("0123456789") == std::string_view::npos;
}

/// The ID of the process that wrote the temporary of that name; 0 for a name that is not a temporary.
pid_t WriterOfTemporary(std::string_view inName)
{
    const size_t infix = inName.rfind(kTemporaryInfix);
    if (infix == std::string_view::npos || infix == 0)
        return 0;
    const std::string_view rest = inName.substr(infix + kTemporaryInfix.size());
    const size_t dot = rest.find('.');
    if (dot == std::string_view::npos || !AllDigits(rest.substr(0, dot)) || !AllDigits(rest.substr(dot + 1)))
        return 0;
    const std::string_view id = rest.substr(0, dot);
    pid_t process = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), process);
    return error == std::errc() && end == id.data() + id.size() ? process : 0;
}

bool ProcessRuns(pid_t inProcess)
{
    // A process of another user answers EPERM: it runs.
    return ::kill(inProcess, 0) == 0 || errno != ESRCH;
}

// The same clock and epoch as std::filesystem::last_write_time, so that stamps stored by either compare equal.
FileStatus StatusOf(const struct ::stat& inStatus)
{
    using namespace std::chrono;
    const sys_time<nanoseconds> written{seconds(inStatus.st_mtim.tv_sec) + nanoseconds(inStatus.st_mtim.tv_nsec)};
    return FileStatus{uintmax_t(inStatus.st_size), file_clock::from_sys(written)};
}

} // namespace

std::optional<std::string> ReadFileContents(const std::filesystem::path& inPath, FileStatus* outStatus)
{
    // Plain reads: a scan reads many small files, and a stream costs more to set up than the read itself.
    const int descriptor = ::open(inPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    if (outStatus)
    {
        struct ::stat status = {};
        if (::fstat(descriptor, &status) != 0)
        {
            ::close(descriptor);
            return std::nullopt;
        }
        *outStatus = StatusOf(status);
    }
    std::string bytes;
    char chunk[16 * 1024];
    bool failed = false;
    for (;;)
    {
        const ssize_t count = ::read(descriptor, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
        {
            failed = count < 0;
            break;
        }
        bytes.append(chunk, size_t(count));
    }
    ::close(descriptor);
    if (failed)
        return std::nullopt;
    return bytes;
}

std::optional<FileStatus> GetFileStatus(const std::filesystem::path& inPath, std::error_code& outError)
{
    struct ::stat status = {};
    if (::stat(inPath.c_str(), &status) != 0)
    {
        outError = std::error_code(errno, std::generic_category());
        return std::nullopt;
    }
    outError.clear();
    return StatusOf(status);
}

bool ReplaceFileContents(const std::filesystem::path& inPath, std::string_view inBytes, std::string* outError)
{
    auto fail = [&](std::string inReason) {
        if (outError)
            *outError = std::move(inReason);
        return false;
    };
    std::error_code ignored;
    if (inPath.has_parent_path())
        std::filesystem::create_directories(inPath.parent_path(), ignored);

    const std::filesystem::path temporary = TemporaryBeside(inPath);
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return fail(ErrnoText("cannot create", temporary));
    const bool written = WriteAll(descriptor, inBytes) && ::fsync(descriptor) == 0;
    const std::string writeError = written ? std::string() : ErrnoText("cannot write", temporary);
    ::close(descriptor);
    if (!written)
    {
        ::unlink(temporary.c_str());
        return fail(writeError);
    }
    if (::rename(temporary.c_str(), inPath.c_str()) != 0)
    {
        const std::string renameError = ErrnoText("cannot replace", inPath);
        ::unlink(temporary.c_str());
        return fail(renameError);
    }
    return true;
}

void RemoveStaleTemporaries(const std::filesystem::path& inFolder)
{
    std::error_code error;
    for (std::filesystem::directory_iterator entry(inFolder, error), end; !error && entry != end;
         entry.increment(error))
    {
        const pid_t writer = WriterOfTemporary(entry->path().filename().native());
        std::error_code ignored;
        if (writer > 0 && writer != ::getpid() && !ProcessRuns(writer) && entry->is_regular_file(ignored))
            std::filesystem::remove(entry->path(), ignored);
    }
}

FileLock::FileLock(const std::filesystem::path& inLockFile)
{
    std::error_code ignored;
    if (inLockFile.has_parent_path())
        std::filesystem::create_directories(inLockFile.parent_path(), ignored);
    mDescriptor = ::open(inLockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (mDescriptor < 0)
        return;
    // flock belongs to the open file description, so two threads with their own FileLock exclude each other too.
    while (::flock(mDescriptor, LOCK_EX) != 0)
    {
        if (errno != EINTR)
        {
            ::close(mDescriptor);
            mDescriptor = -1;
            return;
        }
    }
}

FileLock::~FileLock()
{
    if (mDescriptor >= 0)
    {
        ::flock(mDescriptor, LOCK_UN);
        ::close(mDescriptor);
    }
}

} // namespace zumcore::system
