/*
 * Holds two independent shut-down flags, and a record of the highest stage reached with the
 * callbacks that wait for later stages. DestroyOnAppState fills that record and SetAppState
 * empties it as stages are reported, both under one mutex, so a callback is either kept before its
 * stage is reported or refused after it. The flags are plain atomics, and setting them does not
 * change the stage.
 */
#include "Platform/Core/AppStateManager.h"

#include "Platform/Base/Logging.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace zumcore::appstatemanager {

namespace {

std::atomic<bool> sWillTerminate{false};
std::atomic<bool> sFastExit{false};

/// No stage reached yet.
constexpr AppState kNoAppState = -1;

struct Destroyers
{
    std::mutex mMutex;
    // Starts below 0, so stage 0 counts as not reached until it is reported; after that the value
    // only rises.
    AppState mReached = kNoAppState;
    std::vector<std::pair<AppState, std::function<void()>>> mPending;
};

/// Never destroyed: destroyers may be handed in by libraries that unload after this one.
Destroyers& AccessDestroyers()
{
    static Destroyers* sDestroyers = new Destroyers;
    return *sDestroyers;
}

} // namespace

bool WillTerminate() noexcept
{
    return sWillTerminate.load(std::memory_order_acquire);
}

void SetWillTerminate(bool inWillTerminate) noexcept
{
    sWillTerminate.store(inWillTerminate, std::memory_order_release);
}

bool IsFastExitEnabled() noexcept
{
    return sFastExit.load(std::memory_order_acquire);
}

void SetFastExitEnabled(bool inEnabled) noexcept
{
    sFastExit.store(inEnabled, std::memory_order_release);
}

bool HasReachedAppStateAlready(AppState inState) noexcept
{
    Destroyers& destroyers = AccessDestroyers();
    std::lock_guard<std::mutex> lock(destroyers.mMutex);
    return destroyers.mReached >= inState;
}

void SetAppState(AppState inState)
{
    Destroyers& destroyers = AccessDestroyers();
    std::vector<std::pair<AppState, std::function<void()>>> due;
    {
        std::lock_guard<std::mutex> lock(destroyers.mMutex);
        destroyers.mReached = std::max(destroyers.mReached, inState);
        auto& pending = destroyers.mPending;
        // Later stages stay in front and due ones move to the back, both in the order they were
        // handed in. With A for 5, B for 3 and C for 5 pending, reporting 3 runs B and keeps A and
        // C; reporting 5 straight away runs C, B, A.
        const auto firstDue = std::stable_partition(pending.begin(), pending.end(),
                                                    [inState](const auto& inEntry) { return inEntry.first > inState; });
        due.assign(std::make_move_iterator(firstDue), std::make_move_iterator(pending.end()));
        pending.erase(firstDue, pending.end());
    }
    // Outside the lock: a destroyer may hand in another, or ask which stage has been reached.
    for (auto entry = due.rbegin(); entry != due.rend(); ++entry)
    {
        try
        {
            entry->second();
        }
        catch (...)
        {
            zumcore::logging::LogException(std::current_exception(),
                                           zumcore::utility::StringValue("zumcore::appstatemanager::SetAppState"));
        }
    }
}

bool DestroyOnAppState(AppState inState, std::function<void()> inDestroy)
{
    Destroyers& destroyers = AccessDestroyers();
    std::lock_guard<std::mutex> lock(destroyers.mMutex);
    // Tested under the same lock that stores the entry, so the stage cannot be reached in between
    // and leave the entry behind.
    if (destroyers.mReached >= inState)
        return false;
    destroyers.mPending.emplace_back(inState, std::move(inDestroy));
    return true;
}

} // namespace zumcore::appstatemanager
