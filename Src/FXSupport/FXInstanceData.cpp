/*
 * Keeps the process-wide bookkeeping by which code holding only a number reaches an effect again,
 * and counts the holders of the data that instances share. A registry entry does not own its
 * reference: it is a raw pointer, tested for validity under the registry's lock at each lookup. A
 * data slot is filled by its first registration and emptied by the release that brings its count
 * to zero.
 */
#include "Src/FXSupport/FXInstanceData.h"

#include "Platform/Base/Guid.h"
#include "Platform/PluginSupport/InstanceIDMap.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/FXSupport/FXEffectReference.h"

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;

InstanceID::InstanceID(const InterfaceRef<UnknownBase>& inObject) : mID(CreateUniqueCallbackInstanceID(inObject)) {}

InstanceID::~InstanceID()
{
    if (mID != 0)
        RemoveIDFromInstanceIDMap(mID);
}

namespace {

// One lock for every slot of the process.
zumcore::threads::RecursiveMutex& OpaqueDataMutex()
{
    // A local static is built at first use, so a slot may be used during static initialisation
    // too.
    static zumcore::threads::RecursiveMutex sMutex;
    return sMutex;
}

} // namespace

void* OpaqueEffectData::Acquire()
{
    zumcore::threads::ScopedLock lock(OpaqueDataMutex(), "FXVideoFilter::OpaqueEffectData::Acquire");
    void* data = mData.load(std::memory_order_relaxed);
    if (data)
        ++mCount;
    return data;
}

void* OpaqueEffectData::Register(void* inData)
{
    zumcore::threads::ScopedLock lock(OpaqueDataMutex(), "FXVideoFilter::OpaqueEffectData::Register");
    if (!mData.load(std::memory_order_relaxed))
        mData.store(inData, std::memory_order_release);
    ++mCount;
    return mData.load(std::memory_order_relaxed);
}

void* OpaqueEffectData::Release()
{
    zumcore::threads::ScopedLock lock(OpaqueDataMutex(), "FXVideoFilter::OpaqueEffectData::Release");
    if (mCount == 0)
        return nullptr;
    // After a Register and an Acquire the count is 2: the first Release returns null, the second
    // the data.
    if (--mCount > 0)
        return nullptr;
    return mData.exchange(nullptr, std::memory_order_acq_rel);
}

int32_t OpaqueEffectData::GetCount() const
{
    zumcore::threads::ScopedLock lock(OpaqueDataMutex());
    return mCount;
}

EffectReferenceRegistry& EffectReferenceRegistry::Process()
{
    static EffectReferenceRegistry sRegistry;
    return sRegistry;
}

int32_t EffectReferenceRegistry::Register(FXEffectReference* inEffectRef)
{
    if (!inEffectRef)
        return 0;
    zumcore::threads::ScopedLock lock(mMutex);
    int32_t id = 0;
    do
    {
        // Skips 0 on wrap-around: 4294967295 goes to 0 and then 1. IDs above 2147483647 come out
        // negative, so callers may test for 0 but not for a positive sign.
        if (++mLastID == 0)
            mLastID = 1;
        id = static_cast<int32_t>(mLastID);
    } while (mEntries.contains(id));
    mEntries.emplace(id, inEffectRef);
    return id;
}

void EffectReferenceRegistry::Unregister(int32_t inID)
{
    zumcore::threads::ScopedLock lock(mMutex);
    mEntries.erase(inID);
}

// Takes no lock, so the caller must hold mMutex, and keep it while using the pointer: the entry
// could otherwise be unregistered meanwhile.
FXEffectReference* EffectReferenceRegistry::FindValid(int32_t inID) const
{
    if (inID == 0)
        return nullptr;
    const auto entry = mEntries.find(inID);
    if (entry == mEntries.end() || !entry->second || !FXEffectReference::IsValidEffectRef(entry->second))
        return nullptr;
    return entry->second;
}

InterfaceRef<FXVideoFilter> EffectReferenceRegistry::FindInstance(int32_t inID)
{
    zumcore::threads::ScopedLock lock(mMutex);
    FXEffectReference* effectRef = FindValid(inID);
    if (!effectRef)
        return {};
    return FindEffectInstance(*effectRef);
}

boost::shared_ptr<OpaqueEffectData> EffectReferenceRegistry::FindOpaqueEffectData(int32_t inID)
{
    zumcore::threads::ScopedLock lock(mMutex);
    FXEffectReference* effectRef = FindValid(inID);
    return effectRef ? effectRef->GetOpaqueEffectData() : boost::shared_ptr<OpaqueEffectData>();
}

int32_t EffectReferenceRegistry::NextSerial()
{
    static std::atomic<int32_t> sSerial{0};
    // The first number given out is 1.
    return ++sSerial;
}

} // namespace ML
