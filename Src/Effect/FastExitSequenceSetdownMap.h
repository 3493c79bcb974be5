#pragma once
// When the application quits the fast way it leaves its objects to the operating system, so no instance would
// ever set its plug-in's data down. Instances with live data register here instead, and the registry sets them
// all down when the application ends it.

#include "Platform/Base/Unknown.h"

#include <memory>
#include <mutex>
#include <set>

namespace ML {

class FXVideoFilter;

/// Whether the application quits the fast way, asked once per process. [any thread]
bool CachedIsFastExitEnabled();

class FastExitSequenceSetdownMap
{
public:
    FastExitSequenceSetdownMap() = default;
    /// Sets down every registered instance that still lives. [the thread that ends the registry]
    ~FastExitSequenceSetdownMap();
    FastExitSequenceSetdownMap(const FastExitSequenceSetdownMap&) = delete;
    FastExitSequenceSetdownMap& operator=(const FastExitSequenceSetdownMap&) = delete;

    /// Ends the process's registry, setting its instances down; afterwards none is made again. The application
    /// calls it as it quits. [the terminating thread, no instance lock held]
    static void DestroyProcessMap();

    /// Registers an instance once, making the registry when needed; nothing once it has been ended or while the
    /// application terminates. [any thread]
    static void Register(FXVideoFilter& inInstance);
    /// Unregisters the instance, when inRegistered and fast exit is on. [any thread]
    static void Remove(FXVideoFilter& inInstance, bool inRegistered);
    /// Whether the instance is registered. [any thread]
    static bool IsRegistered(FXVideoFilter& inInstance);

private:
    /// The process's registry, made when needed; the caller holds the process lock.
    static FastExitSequenceSetdownMap* AccessLocked();
    void Add(const std::weak_ptr<zumcore::classref::UnknownBase>& inInstance);

    using Entries = std::set<std::weak_ptr<zumcore::classref::UnknownBase>,
                             std::owner_less<std::weak_ptr<zumcore::classref::UnknownBase>>>;

    std::mutex mMutex;
    Entries mEntries;
};

} // namespace ML
