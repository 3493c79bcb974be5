#pragma once
// What an effect reference shares beyond itself: the registered callback instance IDs by which host functions
// find an instance again, the opaque data slot that the instances of one effect share, and a process-wide
// registry of effect references by small integers for callers outside the module.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Core/RecursiveMutex.h"

#include <atomic>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>

namespace ML {

class FXEffectReference;
class FXVideoFilter;

/// One registered callback instance ID, given back when the last holder lets go. Held through a shared pointer
/// so that copies of an effect reference share it.
class InstanceID
{
public:
    /// No ID: 0, never registered.
    InstanceID() = default;
    /// Registers the object; a failed registration leaves 0. [any thread]
    explicit InstanceID(const zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase>& inObject);
    ~InstanceID();
    InstanceID(const InstanceID&) = delete;
    InstanceID& operator=(const InstanceID&) = delete;

    int32_t GetID() const { return mID; }

private:
    int32_t mID = 0;
};

/// The plug-in's data shared by the instances of one effect, counted by registrations and acquisitions. All slots
/// of the process share one lock, so that a release that frees the data cannot interleave with an acquisition.
class OpaqueEffectData
{
public:
    OpaqueEffectData() = default;
    OpaqueEffectData(const OpaqueEffectData&) = delete;
    OpaqueEffectData& operator=(const OpaqueEffectData&) = delete;

    /// The data, counted once more; null and uncounted when the slot is empty. [any thread]
    void* Acquire();
    /// Keeps inData when the slot is empty and counts the registration in every case; the data now held, which
    /// for a second registration is the first one's, not inData. [any thread]
    void* Register(void* inData);
    /// Counts one holder less; at zero the slot empties and its data is returned for the caller to free, otherwise
    /// null. An uncounted slot stays as it is. [any thread]
    void* Release();
    /// Whether data is registered; waits for no lock. [any thread]
    bool IsSet() const { return mData.load(std::memory_order_acquire) != nullptr; }
    /// The number of registrations and acquisitions not yet released. [any thread]
    int32_t GetCount() const;

private:
    int32_t mCount = 0;
    // Written only under the slots' lock; atomic so that IsSet may read it while another thread registers or
    // releases.
    std::atomic<void*> mData{nullptr};
};

/// Effect references by small non-zero integers, for callers that cannot hold a pointer. The process has one
/// (Process); each operation takes the registry's lock. [any thread]
class EffectReferenceRegistry
{
public:
    /// inLastID is the ID given out last; the next one follows it.
    explicit EffectReferenceRegistry(int32_t inLastID = 0) : mLastID(static_cast<uint32_t>(inLastID)) {}
    EffectReferenceRegistry(const EffectReferenceRegistry&) = delete;
    EffectReferenceRegistry& operator=(const EffectReferenceRegistry&) = delete;

    static EffectReferenceRegistry& Process();

    /// A new ID for the reference, never 0 and never one still registered; 0 for a null pointer.
    int32_t Register(FXEffectReference* inEffectRef);
    /// Forgets the ID; an unknown one is ignored.
    void Unregister(int32_t inID);
    /// The effect instance behind the ID: empty for 0, an unknown ID or a reference that fails the validity
    /// test, or when the instance is gone or is no effect instance.
    zumcore::classref::InterfaceRef<FXVideoFilter> FindInstance(int32_t inID);
    /// The opaque data slot of the reference behind the ID; empty in the same cases.
    boost::shared_ptr<OpaqueEffectData> FindOpaqueEffectData(int32_t inID);

    /// A new serial number, shared by the process; lock-free.
    static int32_t NextSerial();

private:
    FXEffectReference* FindValid(int32_t inID) const;

    mutable zumcore::threads::RecursiveMutex mMutex;
    std::map<int32_t, FXEffectReference*> mEntries;
    uint32_t mLastID; // unsigned, so that it wraps instead of overflowing
};

} // namespace ML
