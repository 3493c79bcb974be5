#pragma once
// Threads that the platform starts. Their stacks end in a guard region of kStackGuardSize bytes: a plug-in with
// large stack frames must hit the guard on overflow instead of stepping over it into other memory.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace zumcore::system {

inline constexpr size_t kStackGuardSize = size_t(1) << 20;

class Thread
{
public:
    Thread() = default;
    /// Starts inBody on a new thread; throws std::system_error when the system refuses. [any thread]
    explicit Thread(std::function<void()> inBody);
    Thread(Thread&& inOther) noexcept;
    Thread& operator=(Thread&& inOther) noexcept;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    /// A thread still joinable here is detached, so that an owner's unwinding never ends the process.
    ~Thread();

    bool IsJoinable() const { return mJoinable; }
    /// Waits for the thread to end. Not on the thread itself. [owner]
    void Join();
    /// Lets the thread run on its own. [owner]
    void Detach();

private:
    uintptr_t mHandle = 0;
    bool mJoinable = false;
};

} // namespace zumcore::system
