#pragma once
// The platform's one clock, and the delayed posting that is measured on it. Tests freeze the clock and move it
// by hand, so that delayed work runs exactly when a test says, and nothing in them waits for real time.

#include "Platform/Base/Executor.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace zumcore::utility {

class HighPrecisionTime
{
public:
    /// Now, in stamp units from an arbitrary origin; never goes back. [any thread]
    static uint64_t GetCurrentTimeStamp() noexcept;
    /// Stamps count nanoseconds.
    static uint64_t ConvertToNanos(uint64_t inStamp) noexcept { return inStamp; }
    static uint64_t ConvertFromNanos(uint64_t inNanos) noexcept { return inNanos; }

    /// Stops the clock where it stands; it then moves only with Advance. [tests]
    static void Freeze();
    /// Moves the clock forward; delayed tasks that fall due are handed to their executors before this returns.
    /// [tests]
    static void Advance(std::chrono::nanoseconds inStep);
    /// Lets a frozen clock run again, from where it stood. [tests]
    static void Unfreeze();
};

} // namespace zumcore::utility

namespace zumcore::threads {

/// Queues inTask on inExecutor once inDelay has passed on the platform clock; at once when inDelay is not
/// positive. Until then the executor is kept alive. False for an empty executor, or when it refused the task
/// right away. [any thread]
bool CallAsyncAfter(std::shared_ptr<AsyncExecutor> inExecutor, std::function<void()> inTask,
                    std::chrono::milliseconds inDelay, int inPriority = kDefaultPriority);

} // namespace zumcore::threads
