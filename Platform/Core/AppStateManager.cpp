#include "Platform/Core/AppStateManager.h"

#include <atomic>

namespace zumcore::appstatemanager {

namespace {

std::atomic<bool> sWillTerminate{false};
std::atomic<bool> sFastExit{false};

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

} // namespace zumcore::appstatemanager
