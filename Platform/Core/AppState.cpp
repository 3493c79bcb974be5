/*
 * Keeps one process-wide termination flag; a reader that sees a stored value also sees what the
 * storing thread wrote before it.
 */
#include "Platform/Core/AppState.h"

#include <atomic>

namespace zumcore::appstatemanager {

namespace {
std::atomic<bool> sWillTerminate{false};
}

bool WillTerminate() noexcept
{
    return sWillTerminate.load(std::memory_order_acquire);
}

void SetWillTerminate(bool inWillTerminate) noexcept
{
    sWillTerminate.store(inWillTerminate, std::memory_order_release);
}

} // namespace zumcore::appstatemanager
