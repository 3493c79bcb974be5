#pragma once
// A few consecutive keyframes of a parameter, kept by a caller that evaluates the parameter at many nearby times
// (one drawing pass of a motion path), so that the project model need not search all keyframes each time.

#include "API/Inc/Keyframe/Keyframe.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace MF {

class KeyframeCacheBase
{
public:
    virtual ~KeyframeCacheBase() = default;
    /// Whether inTicks lies between the first and the last cached keyframe, both included; never for an empty
    /// cache. [the owner's thread]
    virtual bool ContainsTime(int64_t inTicks) const = 0;
    /// Empties the cache down to inCount placeholder keyframes (at most the capacity) that contain no time.
    virtual void Reset(uint32_t inCount) = 0;

protected:
    KeyframeCacheBase() = default;
    KeyframeCacheBase(const KeyframeCacheBase&) = default;
    KeyframeCacheBase& operator=(const KeyframeCacheBase&) = default;
};

template <class K>
class KeyframeCache final : public KeyframeCacheBase
{
public:
    static constexpr uint32_t kCapacity = 5;
    /// Placeholder times: after every real time before the middle entry, before every real time after it, so that
    /// a reset cache spans nothing.
    static constexpr int64_t kPlaceholderTicks = 91445760000000000; // 360000 s

    bool ContainsTime(int64_t inTicks) const override
    {
        return !mPlaceholders && mCount > 0 && inTicks >= mEntries[0].GetTime() &&
               inTicks <= mEntries[mCount - 1].GetTime();
    }

    void Reset(uint32_t inCount) override
    {
        mCount = std::min(inCount, kCapacity);
        mPlaceholders = true;
        for (uint32_t i = 0; i < mCount; ++i)
        {
            mEntries[i] = K();
            const uint32_t middle = mCount / 2;
            mEntries[i].SetTime(i < middle ? kPlaceholderTicks : i > middle ? -kPlaceholderTicks : 0);
        }
    }

    uint32_t GetCount() const { return mCount; }
    const K& GetEntry(uint32_t inIndex) const { return mEntries[inIndex]; }

    /// Replaces the contents by up to kCapacity consecutive keyframes, in time order.
    template <class Iterator>
    void Assign(Iterator inFirst, Iterator inLast)
    {
        mCount = 0;
        mPlaceholders = false;
        for (; inFirst != inLast && mCount < kCapacity; ++inFirst)
            mEntries[mCount++] = *inFirst;
    }

private:
    std::array<K, kCapacity> mEntries{};
    uint32_t mCount = 0;
    /// A single placeholder sits at time 0 and would span it: until real keyframes arrive, nothing is contained.
    bool mPlaceholders = false;
};

} // namespace MF
