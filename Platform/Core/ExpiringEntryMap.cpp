#include "Platform/Core/ExpiringEntryMap.h"

namespace zumcore::utility {

namespace {

// The timer's runs never overlap, so one at a time suffices.
constexpr uint32_t kTimerConcurrency = 1;

} // namespace

std::shared_ptr<threads::AsyncThreadedExecutor>
CreateExpiringEntryMapExecutor(std::shared_ptr<threads::AsyncExecutor> inParent)
{
    return threads::CreateSubExecutor(std::move(inParent), kTimerConcurrency);
}

void DestroyExpiringEntryMapExecutor(std::shared_ptr<threads::AsyncThreadedExecutor>& ioExecutor)
{
    ioExecutor.reset();
}

} // namespace zumcore::utility
