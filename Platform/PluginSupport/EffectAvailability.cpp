#include "Platform/PluginSupport/EffectAvailability.h"

#include <atomic>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>

namespace ML {

namespace {

std::shared_mutex gMutex;
std::set<std::string, std::less<>> gDisabled;
/// Lets every filter creation of an application that withdraws nothing skip the lock.
std::atomic<bool> gAnyDisabled{false};

} // namespace

bool IsEffectEnabled(const zumcore::utility::ImmutableString& inMatchName) noexcept
{
    if (!gAnyDisabled.load(std::memory_order_acquire))
        return true;
    std::shared_lock lock(gMutex);
    return !gDisabled.contains(inMatchName.View());
}

void SetEffectEnabled(const zumcore::utility::ImmutableString& inMatchName, bool inEnabled)
{
    std::unique_lock lock(gMutex);
    if (!inEnabled)
        gDisabled.insert(inMatchName.ToString());
    else if (const auto found = gDisabled.find(inMatchName.View()); found != gDisabled.end())
        gDisabled.erase(found);
    gAnyDisabled.store(!gDisabled.empty(), std::memory_order_release);
}

} // namespace ML
