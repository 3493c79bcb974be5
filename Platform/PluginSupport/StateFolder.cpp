/*
 * Holds the folder set at start-up behind a mutex and works out a default from the environment
 * while none is set. The default is not stored, so each call reads the environment again.
 */
#include "Platform/PluginSupport/StateFolder.h"

#include "Platform/System/Files.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

namespace ML::PluginSupport {

namespace {

std::mutex gFolderMutex;
std::filesystem::path gFolder;

constexpr const char* kFolderName = "vantrel";

/// The user's state directory by the XDG rules: $XDG_STATE_HOME when it is absolute, else ~/.local/state.
std::filesystem::path DefaultStateFolder()
{
    // A relative or empty value is passed over, since it would make the folder depend on the
    // current directory.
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
        // The folder is copied into the return value before the lock is released, so a concurrent
        // SetStateFolder cannot change it midway.
        std::lock_guard lock(gFolderMutex);
        if (!gFolder.empty())
            return gFolder;
    }
    return DefaultStateFolder();
}

bool WriteStateFile(std::string_view inName, std::string_view inContents) noexcept
{
    try
    {
        // The name must be relative: joining an absolute path would replace the state folder.
        return zumcore::system::ReplaceFileContents(GetStateFolder() / std::string(inName), inContents, nullptr);
    }
    catch (...)
    {
        return false;
    }
}

} // namespace ML::PluginSupport
