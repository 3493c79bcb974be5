/*
 * Numbers filter objects and finds them again through two tables under one mutex: object address
 * to ID, and ID to weak reference. Asking for an ID enters an unknown filter in both, and the way
 * back turns the weak reference into a strong one after the lock is released.
 */
#include "Platform/VideoRenderer/EffectNodeID.h"

#include "Platform/Project/VideoFilter.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace ML {

namespace {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;

class EffectNodeTable
{
public:
    uint32_t IDOf(const InterfaceRef<BE::IVideoFilter>& inFilter)
    {
        const UnknownBase* object = inFilter.GetObject();
        std::lock_guard lock(mMutex);
        auto known = mIDs.find(object);
        if (known != mIDs.end() && !mFilters[known->second].expired())
            return known->second;
        // A new object at a dead one's address gets an ID of its own.
        SweepIfLarge();
        // Counting starts at 1, which leaves 0 to mean no filter. If filter 1 dies and a new one
        // takes its address, the new one gets 2, and ID 1 keeps pointing at the dead object until
        // a sweep.
        const uint32_t id = mNextID++;
        mIDs[object] = id;
        mFilters[id] = inFilter.GetWeakReference();
        return id;
    }

    InterfaceRef<BE::IVideoFilter> Find(uint32_t inID)
    {
        std::weak_ptr<UnknownBase> weak;
        {
            std::lock_guard lock(mMutex);
            auto found = mFilters.find(inID);
            if (found == mFilters.end())
                return {};
            weak = found->second;
        }
        // The conversion asks the object, which must not happen under the table's lock.
        return InterfaceRef<BE::IVideoFilter>(InterfaceRef<UnknownBase>(weak));
    }

private:
    static constexpr size_t kMinimumSweepSize = 64;

    // Waits until the table has doubled since the last sweep, which keeps the average cost per new
    // filter small. The first sweep comes at 128 entries; if 100 survive, the next comes at 200,
    // and if 10 survive, at 128 again.
    void SweepIfLarge()
    {
        if (mFilters.size() < 2 * mSizeAfterSweep)
            return;
        // Must come before mFilters is swept: it looks up each ID there, and operator[] would
        // insert an empty entry for an ID already erased.
        std::erase_if(mIDs, [&](const auto& inEntry) { return mFilters[inEntry.second].expired(); });
        std::erase_if(mFilters, [](const auto& inEntry) { return inEntry.second.expired(); });
        mSizeAfterSweep = std::max(mFilters.size(), kMinimumSweepSize);
    }

    std::mutex mMutex;
    std::unordered_map<const UnknownBase*, uint32_t> mIDs;
    std::unordered_map<uint32_t, std::weak_ptr<UnknownBase>> mFilters;
    uint32_t mNextID = 1;
    size_t mSizeAfterSweep = kMinimumSweepSize;
};

EffectNodeTable& Table()
{
    // Never destroyed: filters may be asked about while the process exits.
    static EffectNodeTable* sTable = new EffectNodeTable;
    return *sTable;
}

} // namespace

uint32_t GetEffectNodeIDFromVideoFilter(const InterfaceRef<BE::IVideoFilter>& inFilter)
{
    if (!inFilter)
        return 0;
    return Table().IDOf(inFilter);
}

InterfaceRef<BE::IVideoFilter> GetVideoFilterFromEffectNodeID(int32_t inNodeID) noexcept
{
    if (inNodeID == 0)
        return {};
    // Locking and reference conversion can throw, which would end the process in a noexcept
    // function, so a failure reads as not found.
    try
    {
        // Undoes the signed passage of the ID: -1 stands for 4294967295, so IDs above the int32_t
        // range still find their filter.
        return Table().Find(static_cast<uint32_t>(inNodeID));
    }
    catch (...)
    {
        return {};
    }
}

} // namespace ML
