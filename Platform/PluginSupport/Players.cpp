// The registry of players: weak entries, so that a dropped registration needs no call to leave.

#include "Platform/PluginSupport/Players.h"

#include <mutex>
#include <vector>

namespace ML {

namespace {

using StopFunction = std::function<void()>;

struct Registry
{
    std::mutex mMutex;
    std::vector<std::weak_ptr<StopFunction>> mPlayers;
};

Registry& Players()
{
    static Registry sRegistry;
    return sRegistry;
}

} // namespace

PlayerRegistration RegisterPlayer(std::function<void()> inStop)
{
    auto entry = std::make_shared<StopFunction>(std::move(inStop));
    Registry& registry = Players();
    const std::lock_guard lock(registry.mMutex);
    std::erase_if(registry.mPlayers, [](const std::weak_ptr<StopFunction>& inEntry) { return inEntry.expired(); });
    registry.mPlayers.push_back(entry);
    return entry;
}

void StopAllPlayers()
{
    std::vector<std::shared_ptr<StopFunction>> live;
    {
        Registry& registry = Players();
        const std::lock_guard lock(registry.mMutex);
        for (const std::weak_ptr<StopFunction>& entry : registry.mPlayers)
        {
            if (std::shared_ptr<StopFunction> player = entry.lock())
                live.push_back(std::move(player));
        }
    }
    // A player that stops may register or drop others; it does so outside the registry's lock.
    for (const std::shared_ptr<StopFunction>& player : live)
    {
        if (*player)
            (*player)();
    }
}

} // namespace ML
