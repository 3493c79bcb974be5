#include "Platform/PluginSupport/StateFolder.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <unistd.h>

namespace ML::PluginSupport {

namespace {

std::mutex gFolderMutex;
std::filesystem::path gFolder;

constexpr const char* kFolderName = "vantrel";

/// The user's state directory by the XDG rules: $XDG_STATE_HOME when it is absolute, else ~/.local/state.
std::filesystem::path DefaultStateFolder()
{
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        return std::filesystem::path(state) / kFolderName;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::filesystem::path(home) / ".local" / "state" / kFolderName;
    std::error_code ignored;
    return std::filesystem::temp_directory_path(ignored) / kFolderName;
}

} // namespace

void SetStateFolder(const std::filesystem::path& inFolder)
{
    std::lock_guard lock(gFolderMutex);
    gFolder = inFolder;
}

std::filesystem::path GetStateFolder()
{
    {
        std::lock_guard lock(gFolderMutex);
        if (!gFolder.empty())
            return gFolder;
    }
    return DefaultStateFolder();
}

bool WriteStateFile(std::string_view inName, std::string_view inContents) noexcept
{
    static std::atomic<unsigned> sCounter{0};
    try
    {
        const std::filesystem::path folder = GetStateFolder();
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error)
            return false;
        const std::filesystem::path target = folder / std::string(inName);
        // Unique among processes and threads, so that two writers never share a temporary file.
        std::filesystem::path temporary = target;
        temporary += "." + std::to_string(::getpid()) + "." + std::to_string(sCounter.fetch_add(1)) + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(inContents.data(), static_cast<std::streamsize>(inContents.size()));
            out.close();
            if (!out)
            {
                std::filesystem::remove(temporary, error);
                return false;
            }
        }
        std::filesystem::rename(temporary, target, error);
        if (error)
        {
            std::filesystem::remove(temporary, error);
            return false;
        }
        return true;
    }
    catch (...)
    {
        return false;
    }
}

} // namespace ML::PluginSupport
