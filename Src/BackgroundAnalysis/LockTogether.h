#pragma once
// Holds a module mutex and one mode of the project lock together, taken without ever waiting for one while
// holding the other: lock one, try the other; when that fails release, yield and begin with the other.
//
// A thread that holds the project lock already takes only the mutex, which is the lock order. A thread that
// holds the mutex without the project lock must not come here: releasing its new hold would leave the old
// one, and it would wait for the project lock while holding the mutex.

#include "Platform/Core/RecursiveMutex.h"
#include "Platform/Project/BackendLock.h"

#include <optional>
#include <string_view>
#include <thread>

namespace ML::BackgroundAnalysis {

template <BE::BackendLockMode kMode>
class LockTogether
{
public:
    LockTogether(zumcore::threads::RecursiveMutex& inMutex, std::string_view inSite)
    {
        const BE::BackendMutex<kMode> backend;
        if (backend.IsHeld())
        {
            mBackend.emplace(inSite);
            mMutex.emplace(inMutex, inSite);
            return;
        }
        for (bool mutexFirst = true;; mutexFirst = !mutexFirst)
        {
            if (mutexFirst)
            {
                inMutex.Lock(inSite);
                if (backend.TryLock())
                    break;
                inMutex.Unlock();
            }
            else
            {
                backend.Lock(inSite);
                if (inMutex.TryLock())
                    break;
                backend.Unlock();
            }
            std::this_thread::yield();
        }
        // Both are re-entrant, so the scoped holders take them at once; the raw holds then go.
        mBackend.emplace(inSite);
        mMutex.emplace(inMutex, inSite);
        inMutex.Unlock();
        backend.Unlock();
    }

    zumcore::threads::ScopedLock& Mutex() { return *mMutex; }
    BE::ScopedBackendLock<kMode>& Backend() { return *mBackend; }

private:
    // Released in the reverse order: the mutex, then the project lock.
    std::optional<BE::ScopedBackendLock<kMode>> mBackend;
    std::optional<zumcore::threads::ScopedLock> mMutex;
};

} // namespace ML::BackgroundAnalysis
