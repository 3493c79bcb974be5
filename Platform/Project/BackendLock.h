#pragma once
// The project's lock. Readers share it; one upgrade holder shares it with readers and may later write; a writer
// has it alone. Every mode is re-entrant, and a thread that holds a stronger mode may also take a weaker one:
// the writer may read and take the upgrade mode, the upgrade holder may read.
//
// Lock order: the project lock comes before every instance lock and leaf mutex.

#include "Platform/Core/RecursiveMutex.h"

#include <chrono>
#include <cstdint>
#include <string_view>

namespace BE {

enum class BackendLockMode : int32_t
{
    kRead,
    kUpgrade,
    kWrite,
};

namespace detail {

/// Waits until inDeadline at most; false when the mode could not be had by then. [any thread]
bool AcquireBackendLock(BackendLockMode inMode, std::chrono::system_clock::time_point inDeadline);
/// Releases one hold of this thread; releasing a mode this thread does not hold breaks the input contract.
void ReleaseBackendLock(BackendLockMode inMode);
/// Whether this thread holds the mode, or one that includes it. [any thread]
bool HoldsBackendLock(BackendLockMode inMode);

} // namespace detail

/// One mode of the project lock.
template <BackendLockMode kMode>
class BackendMutex
{
public:
    /// Takes the mode; throws zumcore::config::TimeoutException naming inSite when inWait passes first. Taking
    /// the write mode while holding only the read mode waits for the other readers, and so can time out.
    /// [any thread]
    void Lock(std::string_view inSite = {},
              std::chrono::milliseconds inWait = zumcore::threads::kStandardLockWait) const;
    /// Takes the mode only if that needs no wait. [any thread]
    bool TryLock() const;
    /// Releases one hold of this thread. [the holding thread]
    void Unlock() const { detail::ReleaseBackendLock(kMode); }
    /// Whether this thread may act as a holder of this mode (it holds it, or a stronger one). [any thread]
    bool IsHeld() const { return detail::HoldsBackendLock(kMode); }
};

using ReadMutex = BackendMutex<BackendLockMode::kRead>;
using UpgradeMutex = BackendMutex<BackendLockMode::kUpgrade>;
using WriteMutex = BackendMutex<BackendLockMode::kWrite>;

/// The process's project lock, in each of its modes. [any thread]
const ReadMutex& GetBackendReadLock();
const UpgradeMutex& GetBackendUpgradeLock();
const WriteMutex& GetBackendWriteLock();

/// Holds one mode of the project lock for a scope; it can unlock early and lock again.
template <BackendLockMode kMode>
class ScopedBackendLock
{
public:
    explicit ScopedBackendLock(std::string_view inSite = {},
                               std::chrono::milliseconds inWait = zumcore::threads::kStandardLockWait)
        : mSite(inSite), mWait(inWait)
    {
        Lock();
    }
    ~ScopedBackendLock() { Unlock(); }
    ScopedBackendLock(const ScopedBackendLock&) = delete;
    ScopedBackendLock& operator=(const ScopedBackendLock&) = delete;

    void Lock()
    {
        if (!mLocked)
        {
            BackendMutex<kMode>().Lock(mSite, mWait);
            mLocked = true;
        }
    }
    void Unlock()
    {
        if (mLocked)
        {
            mLocked = false;
            BackendMutex<kMode>().Unlock();
        }
    }
    bool IsLocked() const { return mLocked; }

private:
    std::string_view mSite; ///< the caller's text; a string literal in practice
    std::chrono::milliseconds mWait;
    bool mLocked = false;
};

using ScopedReadLock = ScopedBackendLock<BackendLockMode::kRead>;
using ScopedUpgradeLock = ScopedBackendLock<BackendLockMode::kUpgrade>;
using ScopedWriteLock = ScopedBackendLock<BackendLockMode::kWrite>;

} // namespace BE
