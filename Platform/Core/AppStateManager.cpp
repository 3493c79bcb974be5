#include "Platform/Core/AppStateManager.h"

#include <atomic>

namespace zumcore::appstatemanager {
namespace {

std::atomic<bool> sFastExit{false};

} // namespace

bool IsFastExitEnabled() noexcept
{
    return sFastExit.load(std::memory_order_acquire);
}

void SetFastExitEnabled(bool inEnabled) noexcept
{
    sFastExit.store(inEnabled, std::memory_order_release);
}

} // namespace zumcore::appstatemanager
