#pragma once
// A keyed cache whose entries go away when nobody has looked at them for a while. Each value carries a time
// stamp that a lookup refreshes; a timer on the map's own executor ages the entries every check interval while
// there are any. The map is always owned by a shared pointer, and the timer holds it only weakly, so a map that
// its owner lets go dies at once and its pending timer run does nothing.

#include "Platform/Base/Errors.h"
#include "Platform/Base/Executor.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/Executors.h"
#include "Platform/Core/QueueOnlyOnce.h"
#include "Platform/Core/RecursiveMutex.h"
#include "Platform/Core/TimeStampable.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zumcore::utility {

/// The executor an expiring map runs its timer on: one task at a time, over inParent (the process's pool when
/// empty). [any thread]
std::shared_ptr<threads::AsyncThreadedExecutor>
CreateExpiringEntryMapExecutor(std::shared_ptr<threads::AsyncExecutor> inParent);
/// Lets go of an executor made by CreateExpiringEntryMapExecutor; tasks already queued still run. [any thread]
void DestroyExpiringEntryMapExecutor(std::shared_ptr<threads::AsyncThreadedExecutor>& ioExecutor);

/// Ages values that are shared pointers to TimeStampable objects by their stamp.
template <class Value>
struct TimestampExpiredEvictionCondition
{
    /// The value's last use; 0 stands for "now".
    static uint64_t TimeStampOf(const Value& inValue) { return inValue ? inValue->GetTimeStamp() : 0; }
    /// An entry last used at or before inThreshold is expired.
    static bool IsExpired(uint64_t inStamp, uint64_t inThreshold) { return inStamp <= inThreshold; }
    /// Marks the value as used now.
    static void Touch(const Value& inValue)
    {
        if (inValue)
            inValue->Touch();
    }
};

template <class Key, class Value, class Compare = std::less<Key>,
          class EvictionCondition = TimestampExpiredEvictionCondition<Value>>
class ExpiringEntryMap : public std::enable_shared_from_this<ExpiringEntryMap<Key, Value, Compare, EvictionCondition>>
{
public:
    using Entries = std::map<Key, Value, Compare>;

    /// A map whose entries expire inMaxAgeSeconds after their last use, checked every inCheckIntervalSeconds;
    /// the inMinimumKept newest entries never expire. The timer runs over inExecutor (the process's pool when
    /// empty). [any thread]
    static std::shared_ptr<ExpiringEntryMap> Create(uint32_t inMaxAgeSeconds, uint32_t inCheckIntervalSeconds,
                                                    uint32_t inMinimumKept,
                                                    std::shared_ptr<threads::AsyncExecutor> inExecutor)
    {
        return std::make_shared<ExpiringEntryMap>(inMaxAgeSeconds, inCheckIntervalSeconds, inMinimumKept,
                                                  std::move(inExecutor));
    }

    /// Prefer Create; a map must be owned by a shared pointer before its first insertion.
    ExpiringEntryMap(uint32_t inMaxAgeSeconds, uint32_t inCheckIntervalSeconds, uint32_t inMinimumKept,
                     std::shared_ptr<threads::AsyncExecutor> inExecutor)
        : mExecutor(CreateExpiringEntryMapExecutor(std::move(inExecutor))), mMinimumKept(inMinimumKept),
          mMaxAgeSeconds(inMaxAgeSeconds), mCheckIntervalSeconds(inCheckIntervalSeconds)
    {}

    virtual ~ExpiringEntryMap() { DestroyExpiringEntryMapExecutor(mExecutor); }

    ExpiringEntryMap(const ExpiringEntryMap&) = delete;
    ExpiringEntryMap& operator=(const ExpiringEntryMap&) = delete;

    /// The value stored under inKey, marked as used now; false, with outValue untouched, when there is
    /// none. [any thread]
    bool Find(const Key& inKey, Value& outValue)
    {
        threads::ScopedLock lock(mMutex, Site(kFind));
        const auto found = mEntries.find(inKey);
        if (found == mEntries.end())
            return false;
        EvictionCondition::Touch(found->second);
        outValue = found->second;
        return true;
    }

    /// Stores inValue when inKey is absent; an entry present already stays and inValue is dropped (false).
    /// Either way the timer is armed. [any thread]
    bool Insert(const Key& inKey, Value inValue)
    {
        threads::ScopedLock lock(mMutex, Site(kInsert));
        const bool inserted = mEntries.try_emplace(inKey, std::move(inValue)).second;
        ScheduleTimer(lock);
        return inserted;
    }

    /// Stores inValue under inKey, replacing a present value, and arms the timer. [any thread]
    void InsertOrOverwrite(const Key& inKey, Value inValue)
    {
        threads::ScopedLock lock(mMutex, Site(kInsertOrOverwrite));
        mEntries.insert_or_assign(inKey, std::move(inValue));
        ScheduleTimer(lock);
    }

    /// Drops every entry; the values are released after the lock. [any thread]
    void Clear()
    {
        Entries dropped;
        {
            threads::ScopedLock lock(mMutex, Site(kClear));
            dropped.swap(mEntries);
        }
    }

    /// Drops the entries unused for longer than the maximum age, but never the minimum kept of the newest, and
    /// arms the timer again while entries remain. OnEntryExpired hears of each dropped key, after the lock.
    /// [the map's executor, or any thread]
    void ExpireEntries()
    {
        std::vector<Key> expiredKeys;
        std::vector<typename Entries::node_type> expired;
        {
            threads::ScopedLock lock(mMutex, Site(kExpireEntries));
            if (mEntries.size() <= mMinimumKept)
                return;
            const uint64_t now = HighPrecisionTime::GetCurrentTimeStamp();
            if (const std::optional<uint64_t> threshold = Threshold(now))
            {
                for (const auto& position : ExpiryOrder(now, *threshold))
                {
                    expiredKeys.push_back(position->first);
                    expired.push_back(mEntries.extract(position));
                }
            }
            if (!mEntries.empty())
                ScheduleTimer(lock);
        }
        for (const Key& key : expiredKeys)
            OnEntryExpired(key);
    }

protected:
    /// Hears of each key ExpireEntries dropped, in the order dropped. [the thread that expired it]
    virtual void OnEntryExpired(const Key& inKey) { (void)inKey; }

private:
    enum Operation
    {
        kFind,
        kInsert,
        kInsertOrOverwrite,
        kClear,
        kExpireEntries,
        kOperationCount,
    };

    /// The lock site of an operation: the instantiated class's name and the operation's.
    static std::string_view Site(Operation inOperation)
    {
        static const std::string kSites[kOperationCount] = {
            Qualified("Find"),  Qualified("Insert"),        Qualified("InsertOrOverwrite"),
            Qualified("Clear"), Qualified("ExpireEntries"),
        };
        return kSites[inOperation];
    }
    static std::string Qualified(const char* inOperation)
    {
        return debug::GetTypeName<ExpiringEntryMap>() + "::" + inOperation;
    }

    /// The newest stamp that counts as expired at inNow; none while the clock has not yet run for the maximum
    /// age, since nothing can be that old and the subtraction would wrap.
    std::optional<uint64_t> Threshold(uint64_t inNow) const
    {
        const uint64_t nowNanos = HighPrecisionTime::ConvertToNanos(inNow);
        const uint64_t maxAgeNanos = uint64_t(mMaxAgeSeconds) * kNanosPerSecond;
        if (nowNanos < maxAgeNanos)
            return std::nullopt;
        return HighPrecisionTime::ConvertFromNanos(nowNanos - maxAgeNanos);
    }

    /// The entries to drop: the entries by stamp (0 read as inNow), oldest first and the smaller key first
    /// among equals; walked from the newest, the first minimum-kept survive and any other one at or before
    /// inThreshold goes. Call under the lock.
    std::vector<typename Entries::iterator> ExpiryOrder(uint64_t inNow, uint64_t inThreshold)
    {
        struct Aged
        {
            uint64_t mStamp;
            typename Entries::iterator mPosition;
        };
        std::vector<Aged> aged;
        aged.reserve(mEntries.size());
        for (auto position = mEntries.begin(); position != mEntries.end(); ++position)
        {
            const uint64_t stamp = EvictionCondition::TimeStampOf(position->second);
            aged.push_back({stamp == 0 ? inNow : stamp, position});
        }
        // The entries are in key order already, so a stable sort keeps the smaller key first among equal stamps.
        std::stable_sort(aged.begin(), aged.end(),
                         [](const Aged& inA, const Aged& inB) { return inA.mStamp < inB.mStamp; });

        std::vector<typename Entries::iterator> dropped;
        uint64_t count = 0;
        for (auto entry = aged.rbegin(); entry != aged.rend(); ++entry, ++count)
        {
            if (count >= mMinimumKept && EvictionCondition::IsExpired(entry->mStamp, inThreshold))
                dropped.push_back(entry->mPosition);
        }
        return dropped;
    }

    /// Arms the timer, making it on first use; requests while a run is pending coalesce into it. Call with the
    /// lock held, as inHeld.
    void ScheduleTimer(const threads::ScopedLock& inHeld)
    {
        (void)inHeld;
        if (!mTimer)
        {
            std::weak_ptr<ExpiringEntryMap> weakSelf = this->weak_from_this();
            ZUM_ASSERT(!weakSelf.expired());
            mTimer = threads::QueueOnlyOnce::Create(
                [weakSelf] {
                    if (const std::shared_ptr<ExpiringEntryMap> self = weakSelf.lock())
                        self->ExpireEntries();
                },
                mExecutor, mCheckIntervalSeconds * kMillisPerSecond, kTimerPriority);
        }
        mTimer->Request();
    }

    static constexpr uint64_t kNanosPerSecond = 1000000000;
    static constexpr uint32_t kMillisPerSecond = 1000;
    static constexpr uint32_t kTimerPriority = 0;

    threads::RecursiveMutex mMutex;
    Entries mEntries;
    std::shared_ptr<threads::AsyncThreadedExecutor> mExecutor;
    const uint32_t mMinimumKept;
    const uint32_t mMaxAgeSeconds;
    const uint32_t mCheckIntervalSeconds;
    std::shared_ptr<threads::QueueOnlyOnce> mTimer;
};

} // namespace zumcore::utility
