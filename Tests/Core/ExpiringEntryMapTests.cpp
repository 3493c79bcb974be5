#include "Platform/Core/ExpiringEntryMap.h"
#include "Platform/Core/MainThread.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace zumcore;
using namespace std::chrono_literals;
using utility::HighPrecisionTime;

namespace {

struct Stamp : utility::TimeStampable
{
    explicit Stamp(std::string inName) : mName(std::move(inName)) {}
    const std::string mName;
};
using StampRef = std::shared_ptr<Stamp>;

/// A map that records what expired.
class RecordingMap : public utility::ExpiringEntryMap<int, StampRef>
{
public:
    using ExpiringEntryMap::ExpiringEntryMap;
    std::vector<int> mExpired;

protected:
    void OnEntryExpired(const int& inKey) override { mExpired.push_back(inKey); }
};

constexpr uint32_t kMaxAge = 60;
constexpr uint32_t kInterval = 30;

class ExpiringEntryMapTest : public ::testing::Test
{
protected:
    ExpiringEntryMapTest() { HighPrecisionTime::Freeze(); }
    ~ExpiringEntryMapTest() override
    {
        // Timer runs still waiting on the clock hold the loop; let them fall due, on maps that are gone.
        Pass(1h);
        HighPrecisionTime::Unfreeze();
    }

    std::shared_ptr<RecordingMap> MakeMap(uint32_t inMinimumKept = 0, uint32_t inMaxAge = kMaxAge)
    {
        return std::make_shared<RecordingMap>(inMaxAge, kInterval, inMinimumKept, mLoop);
    }

    /// Moves the clock and runs whatever timer work fell due.
    void Pass(std::chrono::nanoseconds inStep)
    {
        HighPrecisionTime::Advance(inStep);
        while (mLoop->RunPending() != 0)
        {}
    }

    static std::string NameAt(RecordingMap& inMap, int inKey)
    {
        StampRef found;
        return inMap.Find(inKey, found) ? found->mName : std::string("absent");
    }

    std::shared_ptr<threads::AsyncEventLoopAdaptor> mLoop = threads::AsyncEventLoopAdaptor::Create();
};

TEST_F(ExpiringEntryMapTest, InsertKeepsTheFirstValueAndOverwriteReplacesIt)
{
    auto map = MakeMap();
    EXPECT_TRUE(map->Insert(1, std::make_shared<Stamp>("first")));
    EXPECT_FALSE(map->Insert(1, std::make_shared<Stamp>("second")));
    EXPECT_EQ(NameAt(*map, 1), "first");

    map->InsertOrOverwrite(1, std::make_shared<Stamp>("third"));
    map->InsertOrOverwrite(2, std::make_shared<Stamp>("fourth"));
    EXPECT_EQ(NameAt(*map, 1), "third");
    EXPECT_EQ(NameAt(*map, 2), "fourth");

    StampRef kept = std::make_shared<Stamp>("untouched");
    EXPECT_FALSE(map->Find(3, kept));
    EXPECT_EQ(kept->mName, "untouched");

    map->Clear();
    EXPECT_EQ(NameAt(*map, 1), "absent");
    EXPECT_EQ(NameAt(*map, 2), "absent");
}

TEST_F(ExpiringEntryMapTest, EntriesExpireAMaximumAgeAfterTheirLastLookUp)
{
    auto map = MakeMap();
    map->Insert(1, std::make_shared<Stamp>("read"));
    map->Insert(2, std::make_shared<Stamp>("left"));
    StampRef left;
    ASSERT_TRUE(map->Find(2, left)); // a value taken out stays valid after its entry expires

    Pass(20s);
    StampRef ignored;
    ASSERT_TRUE(map->Find(1, ignored)); // 1 is now 40 s younger than 2
    Pass(10s);                          // the first check, at 30 s: nothing is old enough
    EXPECT_TRUE(map->mExpired.empty());

    Pass(30s); // at 60 s: 2 is exactly the maximum age, 1 is 40 s old
    EXPECT_EQ(map->mExpired, std::vector<int>{2});
    EXPECT_EQ(left->mName, "left");

    // An Insert of a key present keeps the old stamp, so 1 still goes when it falls due.
    EXPECT_FALSE(map->Insert(1, std::make_shared<Stamp>("late")));
    Pass(30s); // at 90 s: 1 is 70 s old
    EXPECT_EQ(map->mExpired, (std::vector<int>{2, 1}));

    // An empty map arms no timer: nothing runs however long the clock goes on.
    Pass(10min);
    EXPECT_EQ(mLoop->RunPending(), 0u);
}

TEST_F(ExpiringEntryMapTest, TheNewestEntriesUpToTheMinimumNeverExpire)
{
    auto map = MakeMap(1);
    map->Insert(5, std::make_shared<Stamp>("5"));
    Pass(1s);
    map->Insert(4, std::make_shared<Stamp>("4"));
    Pass(1s);
    map->Insert(3, std::make_shared<Stamp>("3"));
    map->Insert(1, std::make_shared<Stamp>("1")); // same stamp as 3: the smaller key counts as the older

    HighPrecisionTime::Advance(2min); // everything is old; one run decides, newest first
    map->ExpireEntries();
    EXPECT_EQ(map->mExpired, (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(NameAt(*map, 3), "3");
}

TEST_F(ExpiringEntryMapTest, AMaximumAgeLongerThanTheClockHasRunExpiresNothing)
{
    // The expiry threshold would lie before the clock's origin; it must not wrap round to the far future.
    auto map = MakeMap(0, std::numeric_limits<uint32_t>::max());
    map->Insert(1, std::make_shared<Stamp>("kept"));
    map->ExpireEntries();
    EXPECT_TRUE(map->mExpired.empty());
    EXPECT_EQ(NameAt(*map, 1), "kept");
}

TEST_F(ExpiringEntryMapTest, AMapThatIsGoneIgnoresItsPendingTimer)
{
    auto map = MakeMap();
    map->Insert(1, std::make_shared<Stamp>("one"));
    std::weak_ptr<RecordingMap> weak = map;
    map.reset();
    EXPECT_TRUE(weak.expired());
    Pass(1min);
}

TEST_F(ExpiringEntryMapTest, TouchesOnlyEverMoveTheStampForward)
{
    Stamp stamp("s");
    const uint64_t made = stamp.GetTimeStamp();
    Pass(5s);
    stamp.Touch();
    EXPECT_EQ(stamp.GetTimeStamp() - made, uint64_t(std::chrono::nanoseconds(5s).count()));
}

} // namespace
