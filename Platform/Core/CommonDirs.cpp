/*
 * Keeps one folder path behind a mutex; the getter copies it while the lock is held, so a
 * concurrent change cannot disturb the caller's copy.
 */
#include "Platform/Core/CommonDirs.h"

#include <mutex>

namespace zumcore::filesupport::commondirs {
namespace {

std::mutex sMutex;
std::filesystem::path sAllUserPluginsDir;

} // namespace

std::filesystem::path AllUserPluginsDir()
{
    std::lock_guard lock(sMutex);
    return sAllUserPluginsDir;
}

void SetAllUserPluginsDir(std::filesystem::path inFolder)
{
    std::lock_guard lock(sMutex);
    sAllUserPluginsDir = std::move(inFolder);
}

} // namespace zumcore::filesupport::commondirs
