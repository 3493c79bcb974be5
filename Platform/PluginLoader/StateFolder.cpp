#include "Platform/PluginLoader/StateFolder.h"

#include <cstdlib>
#include <mutex>

namespace ML {

namespace {

std::mutex sMutex;
std::filesystem::path sFolder;

std::filesystem::path DefaultStateFolder()
{
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
        return std::filesystem::path(state) / "vantrel";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "state" / "vantrel";
    return std::filesystem::temp_directory_path() / "vantrel-state";
}

} // namespace

std::filesystem::path GetStateFolder()
{
    std::lock_guard lock(sMutex);
    return sFolder.empty() ? DefaultStateFolder() : sFolder;
}

void SetStateFolder(const std::filesystem::path& inFolder)
{
    std::lock_guard lock(sMutex);
    sFolder = inFolder;
}

} // namespace ML
