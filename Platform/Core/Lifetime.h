#pragma once
// Guards something that calls use while it may be replaced or torn down, such as a plug-in's entry point: calls
// hold a keep-alive guard for their whole duration, and a change waits until no call holds one.

#include <condition_variable>
#include <mutex>
#include <utility>

namespace zumcore::utility {

class Lifetime
{
public:
    Lifetime() = default;
    ~Lifetime();
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    /// Shared guard: while one is held, no modify guard is. Waits only while a modification runs, never for one
    /// that merely waits, so a call that nests another call on the same thread cannot deadlock. [any thread]
    class KeepAliveSync
    {
    public:
        KeepAliveSync() = default;
        explicit KeepAliveSync(Lifetime& inLifetime);
        KeepAliveSync(KeepAliveSync&& inOther) noexcept : mLifetime(std::exchange(inOther.mLifetime, nullptr)) {}
        KeepAliveSync& operator=(KeepAliveSync&& inOther) noexcept;
        ~KeepAliveSync() { Release(); }

        /// Ends the guard early; nothing when it is empty.
        void Release() noexcept;
        bool IsHeld() const { return mLifetime != nullptr; }

    private:
        Lifetime* mLifetime = nullptr;
    };

    /// Exclusive guard: waits until every keep-alive guard is gone. A thread must not take it while it holds a
    /// keep-alive guard of the same lifetime: it would wait for itself. [any thread]
    class ModifySync
    {
    public:
        explicit ModifySync(Lifetime& inLifetime);
        ~ModifySync();
        ModifySync(const ModifySync&) = delete;
        ModifySync& operator=(const ModifySync&) = delete;

    private:
        Lifetime& mLifetime;
    };

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    int mKeepAlives = 0;
    bool mModifying = false;
};

} // namespace zumcore::utility
