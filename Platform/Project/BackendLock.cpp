/*
 * Implements the process's one project lock, with its read, upgrade and write modes. A single
 * BackendLock records how often each thread holds each mode, and a request waits on a condition
 * variable until CanTake allows it or the deadline passes. The BackendMutex objects carry no state
 * and lead to that one lock. Releases go through ReleaseBackendLock, which also flushes deferred
 * posts once the thread has let go of every mode.
 */
#include "Platform/Project/BackendLock.h"

#include "Platform/Base/Errors.h"
#include "Platform/Project/ProjectStations.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace BE {

namespace {

// The inner mutex guards only the bookkeeping and is held briefly; the project lock itself is the
// state recorded in the fields. Acquire and TryAcquire check with CanTake and record with Take
// under one hold of that mutex, so no other thread can slip in between.
class BackendLock
{
public:
    bool Acquire(BackendLockMode inMode, std::chrono::system_clock::time_point inDeadline)
    {
        const std::thread::id self = std::this_thread::get_id();
        std::unique_lock lock(mMutex);
        // A system-clock deadline: this compiler's thread sanitizer misreads waits on the steady clock.
        if (!mChanged.wait_until(lock, inDeadline, [&] { return CanTake(inMode, self); }))
            return false;
        Take(inMode, self);
        return true;
    }

    bool TryAcquire(BackendLockMode inMode)
    {
        const std::thread::id self = std::this_thread::get_id();
        std::lock_guard lock(mMutex);
        if (!CanTake(inMode, self))
            return false;
        Take(inMode, self);
        return true;
    }

    void Release(BackendLockMode inMode)
    {
        const std::thread::id self = std::this_thread::get_id();
        {
            std::lock_guard lock(mMutex);
            auto found = mHolders.find(self);
            // Holds are counted by mode and by thread, so a release must come from the thread that
            // took the hold and name the same mode; holding a stronger mode does not count here.
            ZUM_CONTRACT(found != mHolders.end() && CountOf(found->second, inMode) > 0);
            Holds& holds = found->second;
            --CountOf(holds, inMode);
            // Readers are counted by thread, so only a thread's last read hold lowers the number.
            if (inMode == BackendLockMode::kRead && holds.mRead == 0)
                --mReaderThreads;
            if (inMode == BackendLockMode::kUpgrade && holds.mUpgrade == 0)
                mUpgrader = {};
            if (inMode == BackendLockMode::kWrite && holds.mWrite == 0)
                mWriter = {};
            // Dropping the empty entry keeps the map from growing with every thread that ever took
            // the lock.
            if (holds.mRead == 0 && holds.mUpgrade == 0 && holds.mWrite == 0)
                mHolders.erase(found);
        }
        // Waiters want different modes, so all are woken to test again; waking just one could pick
        // a thread that still cannot proceed while another could.
        mChanged.notify_all();
    }

    bool IsHeldBySelf(BackendLockMode inMode)
    {
        const std::thread::id self = std::this_thread::get_id();
        std::lock_guard lock(mMutex);
        auto found = mHolders.find(self);
        if (found == mHolders.end())
            return false;
        const auto& holds = found->second;
        switch (inMode)
        {
        // The upgrade holder and the writer pass as readers even with no read hold of their own.
        case BackendLockMode::kRead: return holds.mRead > 0 || holds.mUpgrade > 0 || holds.mWrite > 0;
        case BackendLockMode::kUpgrade: return holds.mUpgrade > 0 || holds.mWrite > 0;
        case BackendLockMode::kWrite: return holds.mWrite > 0;
        }
        return false;
    }

private:
    struct Holds
    {
        uint32_t mRead = 0;
        uint32_t mUpgrade = 0;
        uint32_t mWrite = 0;
    };

    static uint32_t& CountOf(Holds& inHolds, BackendLockMode inMode)
    {
        switch (inMode)
        {
        case BackendLockMode::kRead: return inHolds.mRead;
        case BackendLockMode::kUpgrade: return inHolds.mUpgrade;
        case BackendLockMode::kWrite: break;
        }
        return inHolds.mWrite;
    }

    bool CanTake(BackendLockMode inMode, std::thread::id inSelf) const
    {
        const bool noOtherWriter = mWriter == std::thread::id() || mWriter == inSelf;
        // An empty thread ID means that nobody holds the mode. Comparing with the caller as well
        // is what makes the modes re-entrant.
        const bool noOtherUpgrader = mUpgrader == std::thread::id() || mUpgrader == inSelf;
        switch (inMode)
        {
        case BackendLockMode::kRead: return noOtherWriter;
        case BackendLockMode::kUpgrade: return noOtherWriter && noOtherUpgrader;
        case BackendLockMode::kWrite: break;
        }
        auto found = mHolders.find(inSelf);
        // The caller's own reading must not block its write. With three read holds here and one
        // reader elsewhere, ownReads is 1 and mReaderThreads is 2, so the write waits until the
        // other thread leaves. Two readers that both ask to write therefore block each other until
        // one gives up its read hold.
        const size_t ownReads = found != mHolders.end() && found->second.mRead > 0 ? 1 : 0;
        return noOtherWriter && noOtherUpgrader && mReaderThreads == ownReads;
    }

    void Take(BackendLockMode inMode, std::thread::id inSelf)
    {
        Holds& holds = mHolders[inSelf];
        // Tested before the count goes up at the end, so that only a thread's first read hold adds
        // a reader.
        if (inMode == BackendLockMode::kRead && holds.mRead == 0)
            ++mReaderThreads;
        if (inMode == BackendLockMode::kUpgrade)
            mUpgrader = inSelf;
        if (inMode == BackendLockMode::kWrite)
            mWriter = inSelf;
        ++CountOf(holds, inMode);
    }

    std::mutex mMutex;
    std::condition_variable mChanged;
    std::unordered_map<std::thread::id, Holds> mHolders;
    std::thread::id mWriter;
    std::thread::id mUpgrader;
    // The number of threads in mHolders whose read count is above 0, not the number of read holds.
    size_t mReaderThreads = 0;
};

// Never destroyed: threads of other libraries may still take it while the process exits.
BackendLock& TheLock()
{
    static BackendLock* sLock = new BackendLock;
    return *sLock;
}

const char* NameOf(BackendLockMode inMode)
{
    switch (inMode)
    {
    case BackendLockMode::kRead: return "backend read lock";
    case BackendLockMode::kUpgrade: return "backend upgrade lock";
    case BackendLockMode::kWrite: break;
    }
    return "backend write lock";
}

} // namespace

namespace detail {

bool AcquireBackendLock(BackendLockMode inMode, std::chrono::system_clock::time_point inDeadline)
{
    return TheLock().Acquire(inMode, inDeadline);
}

void ReleaseBackendLock(BackendLockMode inMode)
{
    TheLock().Release(inMode);
    // Asking for the read mode covers all three. A writer that also holds a read flushes nothing
    // when it releases the write, only when the read goes too.
    if (!TheLock().IsHeldBySelf(BackendLockMode::kRead))
        FlushDeferredPosts();
}

bool HoldsBackendLock(BackendLockMode inMode)
{
    return TheLock().IsHeldBySelf(inMode);
}

} // namespace detail

template <BackendLockMode kMode>
void BackendMutex<kMode>::Lock(std::string_view inSite, std::chrono::milliseconds inWait) const
{
    // The wait becomes a fixed deadline here, so wake-ups that lead nowhere do not extend it.
    if (!detail::AcquireBackendLock(kMode, std::chrono::system_clock::now() + inWait))
        throw zumcore::config::TimeoutException(std::string("timed out waiting for the ") + NameOf(kMode) +
                                                (inSite.empty() ? "" : " at ") + std::string(inSite));
}

template <BackendLockMode kMode>
bool BackendMutex<kMode>::TryLock() const
{
    return TheLock().TryAcquire(kMode);
}

// Lock and TryLock are defined in this source file, so callers elsewhere link against these
// instantiations; a new mode needs its own line.
template class BackendMutex<BackendLockMode::kRead>;
template class BackendMutex<BackendLockMode::kUpgrade>;
template class BackendMutex<BackendLockMode::kWrite>;

const ReadMutex& GetBackendReadLock()
{
    static const ReadMutex sMutex;
    return sMutex;
}

const UpgradeMutex& GetBackendUpgradeLock()
{
    static const UpgradeMutex sMutex;
    return sMutex;
}

const WriteMutex& GetBackendWriteLock()
{
    static const WriteMutex sMutex;
    return sMutex;
}

} // namespace BE
