#pragma once
// Threads of the platform. Their stacks end in a 1 MiB guard, so that a plug-in's deep recursion with large
// frames, even one built without stack probes, lands on the guard and faults instead of writing over the
// memory below the stack.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace zumcore::system {

inline constexpr std::size_t kThreadStackGuardBytes = std::size_t(1) << 20;

/// A running or finished platform thread; destroying or reassigning a joinable one joins it first.
class Thread
{
public:
    Thread() noexcept = default;
    Thread(Thread&& inOther) noexcept;
    Thread& operator=(Thread&& inOther) noexcept;
    ~Thread();

    bool Joinable() const noexcept { return mJoinable; }

    /// Waits for the thread to end; throws std::system_error when called on the thread itself. [other threads]
    void Join();
    /// Lets the thread run on by itself, for an owner that is going away on that very thread. [owner]
    void Detach();

private:
    friend Thread StartThread(std::function<void()> inBody);

    uint64_t mHandle = 0;
    bool mJoinable = false;
};

/// Runs inBody on a new thread with the platform's stack guard. An exception that escapes inBody ends the
/// process; throws std::system_error when the system refuses a thread. [any thread]
Thread StartThread(std::function<void()> inBody);

} // namespace zumcore::system
