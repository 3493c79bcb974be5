#pragma once
// An object that remembers when it was last used, on the platform's high-precision clock. Touching it is
// lock-free, so that readers on any thread can refresh it while another thread ages it.

#include <atomic>
#include <cstdint>

namespace zumcore::utility {

class TimeStampable
{
public:
    /// Stamped with the current time. [any thread]
    TimeStampable() noexcept;
    virtual ~TimeStampable();
    TimeStampable(const TimeStampable&) = delete;
    TimeStampable& operator=(const TimeStampable&) = delete;

    /// Moves the stamp to now; a stamp that is newer already stays. [any thread]
    void Touch() noexcept;
    /// The last use, in HighPrecisionTime stamp units; 0 stands for "now". [any thread]
    uint64_t GetTimeStamp() const noexcept { return mTimeStamp.load(std::memory_order_acquire); }

private:
    /// Raises the stamp to inStamp; it never moves back, whatever order racing touches land in.
    void RaiseTo(uint64_t inStamp) noexcept;

    std::atomic<uint64_t> mTimeStamp{0};
};

} // namespace zumcore::utility
