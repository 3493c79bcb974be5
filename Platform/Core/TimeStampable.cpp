/*
 * Keeps the stamp from moving back: construction and Touch both read the clock and hand the value
 * to RaiseTo.
 */
#include "Platform/Core/TimeStampable.h"

#include "Platform/Core/Backoff.h"
#include "Platform/Core/Clock.h"

namespace zumcore::utility {

TimeStampable::TimeStampable() noexcept
{
    RaiseTo(HighPrecisionTime::GetCurrentTimeStamp());
}

TimeStampable::~TimeStampable() = default;

void TimeStampable::Touch() noexcept
{
    RaiseTo(HighPrecisionTime::GetCurrentTimeStamp());
}

void TimeStampable::RaiseTo(uint64_t inStamp) noexcept
{
    threads::Backoff backoff;
    uint64_t current = mTimeStamp.load(std::memory_order_acquire);
    // A failed exchange reloads current, so the loop also ends once another thread has stored an
    // equal or newer stamp.
    while (current < inStamp &&
           !mTimeStamp.compare_exchange_weak(current, inStamp, std::memory_order_acq_rel, std::memory_order_acquire))
        backoff.Pause();
}

} // namespace zumcore::utility
