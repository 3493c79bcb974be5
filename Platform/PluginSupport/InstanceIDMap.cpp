#include "Platform/PluginSupport/InstanceIDMap.h"

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace ML {

namespace {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;

class InstanceIDMap
{
public:
    int32_t Add(std::weak_ptr<UnknownBase> inObject)
    {
        std::unique_lock lock(mMutex);
        if (mExhausted)
            return 0;
        const uint32_t id = mNextID++;
        mExhausted = mNextID == 0;
        mObjects.emplace(static_cast<int32_t>(id), std::move(inObject));
        // An owner that never removes its ID leaves a dead entry, which would keep the object's memory; sweep
        // them whenever the map has doubled since the last sweep.
        if (mObjects.size() >= 2 * mSizeAfterSweep)
        {
            std::erase_if(mObjects, [](const auto& inEntry) { return inEntry.second.expired(); });
            mSizeAfterSweep = std::max<size_t>(mObjects.size(), kMinimumSweepSize);
        }
        return static_cast<int32_t>(id);
    }

    std::shared_ptr<UnknownBase> Find(int32_t inID)
    {
        std::shared_lock lock(mMutex);
        auto found = mObjects.find(inID);
        return found == mObjects.end() ? nullptr : found->second.lock();
    }

    void Remove(int32_t inID)
    {
        std::weak_ptr<UnknownBase> removed; // released after the lock
        std::unique_lock lock(mMutex);
        auto found = mObjects.find(inID);
        if (found == mObjects.end())
            return;
        removed = std::move(found->second);
        mObjects.erase(found);
    }

    size_t Size()
    {
        std::shared_lock lock(mMutex);
        return mObjects.size();
    }

private:
    static constexpr size_t kMinimumSweepSize = 64;

    std::shared_mutex mMutex;
    std::unordered_map<int32_t, std::weak_ptr<UnknownBase>> mObjects;
    uint32_t mNextID = 1; // runs through the negative IDs too, so as to last longer
    bool mExhausted = false;
    size_t mSizeAfterSweep = kMinimumSweepSize;
};

InstanceIDMap& Map()
{
    // Never destroyed: instances may give their IDs back while the process exits.
    static InstanceIDMap* sMap = new InstanceIDMap;
    return *sMap;
}

} // namespace

int32_t CreateUniqueCallbackInstanceID(const InterfaceRef<UnknownBase>& inObject)
{
    if (!inObject)
        return 0;
    return Map().Add(inObject.GetWeakReference());
}

InterfaceRef<UnknownBase> GetRefFromCallbackInstanceID(int32_t inID) noexcept
{
    if (inID == 0)
        return {};
    try
    {
        return InterfaceRef<UnknownBase>(Map().Find(inID));
    }
    catch (...)
    {
        return {};
    }
}

void RemoveIDFromInstanceIDMap(int32_t inID) noexcept
{
    try
    {
        Map().Remove(inID);
    }
    catch (...)
    {}
}

size_t GetInstanceIDMapEntryCount() noexcept
{
    try
    {
        return Map().Size();
    }
    catch (...)
    {
        return 0;
    }
}

} // namespace ML
