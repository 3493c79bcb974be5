#pragma once
// The core library's named recursive mutex. Every wait has a limit; a lock that cannot be had in time throws
// instead of hanging the application, so a deadlock shows up as an error that names the lock site.

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>

namespace zumcore::threads {

/// The wait limit every lock of the module uses.
inline constexpr std::chrono::milliseconds kStandardLockWait{60000};

class RecursiveMutex
{
public:
    /// inName names the mutex in timeout reports; most mutexes have none.
    explicit RecursiveMutex(std::string inName = {}) : mName(std::move(inName)) {}
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;

    /// Takes the mutex, again if this thread holds it; throws zumcore::config::TimeoutException naming the mutex
    /// and inSite when inWait passes first. [any thread]
    void Lock(std::string_view inSite = {}, std::chrono::milliseconds inWait = kStandardLockWait);
    /// Takes the mutex only if that needs no wait. [any thread]
    bool TryLock() { return mMutex.try_lock(); }
    /// Releases one hold of this thread. [the holding thread]
    void Unlock() { mMutex.unlock(); }

    const std::string& GetName() const { return mName; }

private:
    std::recursive_timed_mutex mMutex;
    std::string mName;
};

/// Holds a RecursiveMutex for a scope. It carries the lock site and the wait limit, so that it can lock again
/// after an early Unlock.
class ScopedLock
{
public:
    /// Locks at once; throws as RecursiveMutex::Lock does. [any thread]
    explicit ScopedLock(RecursiveMutex& inMutex, std::string_view inSite = {},
                        std::chrono::milliseconds inWait = kStandardLockWait)
        : mMutex(inMutex), mSite(inSite), mWait(inWait)
    {
        Lock();
    }
    /// Takes the mutex only if that needs no wait; IsLocked tells. A later Lock waits the standard limit.
    ScopedLock(RecursiveMutex& inMutex, std::try_to_lock_t) : mMutex(inMutex), mWait(kStandardLockWait)
    {
        mLocked = mMutex.TryLock();
    }
    ~ScopedLock()
    {
        if (mLocked)
            mMutex.Unlock();
    }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

    /// Takes the mutex again after Unlock; the site and wait limit are those given at construction.
    void Lock()
    {
        if (!mLocked)
        {
            mMutex.Lock(mSite, mWait);
            mLocked = true;
        }
    }
    void Unlock()
    {
        if (mLocked)
        {
            mLocked = false;
            mMutex.Unlock();
        }
    }
    bool IsLocked() const { return mLocked; }

private:
    RecursiveMutex& mMutex;
    std::string_view mSite; ///< the caller's text; a string literal in practice
    std::chrono::milliseconds mWait;
    bool mLocked = false;
};

} // namespace zumcore::threads
