// How the effective path is made: generated keyframes give way to the user's near them, the user's keyframes are
// kept inside the frame unless the user took the path over, the static offset is added, and the scale height
// follows the generated scale and the user's override.

#include "Platform/Core/DebugDatabase.h"
#include "Src/BackgroundAnalysis/AutoReframe/AutoReframeFraming.h"
#include "Tests/AutoReframe/ReframeProject.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using namespace ReframeTest;
using ML::AutoReframe::PositionKeyframes;
using ML::AutoReframe::PositionRange;

// Lists the times in the set's own order, so comparing with an ascending list checks the order
// too.
std::vector<double> Seconds(const ML::AutoReframe::PositionKeyframeSet& inSet)
{
    std::vector<double> seconds;
    for (const auto& keyframe : inSet)
        seconds.push_back(static_cast<double>(keyframe.GetTime()) / static_cast<double>(kSecond));
    return seconds;
}

PositionKeyframes KeyframesAt(const std::vector<double>& inSeconds, MF::PointValue inValue = {})
{
    PositionKeyframes keyframes;
    for (double seconds : inSeconds)
        keyframes.push_back(At(seconds, inValue));
    return keyframes;
}

// Times are in seconds. The expected list mixes the surviving generated keyframes with the user's.
struct MergeCase
{
    const char* mName;
    std::vector<double> mGenerated;
    std::vector<double> mUser;
    double mIntervalSeconds;
    std::vector<double> mExpected;
};

TEST(AutoReframeMerge, GeneratedKeyframesGiveWayNearUserKeyframes)
{
    // A user keyframe clears the generated ones from its time minus the interval to its time plus
    // the interval, both ends included. In the first case 2.5 with 1.5 clears 1 to 4, so 0 and 4.5
    // remain. With users at 1 and 4 and 0.75, the cleared stretches are 0.25 to 1.75 and 3.25 to
    // 4.75, which takes out 0.5 and 3.5.
    const std::vector<MergeCase> cases = {
        {"both interval ends count as near", {0, 1, 4, 4.5}, {2.5}, 1.5, {0, 2.5, 4.5}},
        {"no user keyframes keeps all generated", {0, 1, 2}, {}, 1.5, {0, 1, 2}},
        {"no generated keyframes keeps the user's", {}, {1, 3}, 1.5, {1, 3}},
        {"interval zero drops only equal times", {0, 1, 2, 3}, {1, 2.5}, 0, {0, 1, 2, 2.5, 3}},
        {"several user keyframes", {0, 0.5, 2, 3.5, 5, 8}, {1, 4}, 0.75, {0, 1, 2, 4, 5, 8}},
        {"generated after the last user keyframe", {6, 7}, {1}, 1.5, {1, 6, 7}},
    };
    for (const MergeCase& c : cases)
    {
        ML::AutoReframe::PositionKeyframeSet merged;
        ML::AutoReframe::MergeKeyframes(KeyframesAt(c.mGenerated), KeyframesAt(c.mUser),
                                        TickTime(static_cast<int64_t>(c.mIntervalSeconds * kSecond)), merged);
        EXPECT_EQ(Seconds(merged), c.mExpected) << c.mName;
    }
}

TEST(AutoReframeMerge, UserKeyframeWinsAtTheSameTime)
{
    ML::AutoReframe::PositionKeyframeSet merged;
    // The two values differ only to show which keyframe survived. Even with an interval of zero
    // the equal time counts as near, so the generated one goes.
    ML::AutoReframe::MergeKeyframes(KeyframesAt({1}, {0.1, 0.1}), KeyframesAt({1}, {0.9, 0.9}), TickTime(0), merged);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged.begin()->GetValue(), (MF::PointValue{0.9, 0.9}));
}

TEST(AutoReframeMerge, AnIntervalAtTheLimitOfTheTickCountDoesNotWrap)
{
    // Unsaturated, user time + interval would wrap negative and every generated keyframe would survive.
    PositionKeyframes generated = KeyframesAt({0, 10});
    PositionKeyframes user = KeyframesAt({5});
    ML::AutoReframe::PositionKeyframeSet merged;
    // With the sum held at the largest tick count, the stretch around 5 seconds reaches past both
    // generated keyframes, and only the user's is left.
    ML::AutoReframe::MergeKeyframes(generated, user, TickTime(std::numeric_limits<int64_t>::max()), merged);
    EXPECT_EQ(Seconds(merged), std::vector<double>{5});
}

TEST(AutoReframeFraming, AllowedRangeIsWhereTheScaledClipCoversTheFrame)
{
    struct Case
    {
        const char* mName;
        Size mClip;
        Size mFrame;
        float mGeneratedPercent;
        PositionRange mX;
        PositionRange mY;
    };
    // With s as the scaled clip size over the frame size, the centre may lie from 1 - s/2 to s/2.
    // Twice the frame gives 0 to 1, and the exact size leaves only the middle, 0.5. At half the
    // width this becomes 0.75 to 0.25, so code that clamps to a range must cope with a minimum
    // above the maximum.
    const std::vector<Case> cases = {
        {"twice the frame", {1920, 1080}, {1920, 1080}, 200.0f, {0.0f, 1.0f}, {0.0f, 1.0f}},
        {"exactly the frame", {1920, 1080}, {1920, 1080}, 100.0f, {0.5f, 0.5f}, {0.5f, 0.5f}},
        // Narrower than the frame: the range comes out inverted.
        {"narrower than the frame", {960, 1080}, {1920, 1080}, 100.0f, {0.75f, 0.25f}, {0.5f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        ReframeProject project(c.mClip, c.mFrame);
        project.Set(ML::kAutoReframeFilter_GeneratedScaleIndex, c.mGeneratedPercent);
        PositionRange x;
        PositionRange y;
        ASSERT_TRUE(ML::AutoReframe::GetAllowedPositionRange(project.mComponent, project.mItem, x, y)) << c.mName;
        EXPECT_FLOAT_EQ(x.mMin, c.mX.mMin) << c.mName;
        EXPECT_FLOAT_EQ(x.mMax, c.mX.mMax) << c.mName;
        EXPECT_FLOAT_EQ(y.mMin, c.mY.mMin) << c.mName;
        EXPECT_FLOAT_EQ(y.mMax, c.mY.mMax) << c.mName;
    }

    ReframeProject project;
    PositionRange x;
    PositionRange y;
    // Without a component the call reports failure, and the ranges are then wide, reaching beyond
    // the frame on both sides, so a value inside the frame is not restricted by them.
    EXPECT_FALSE(ML::AutoReframe::GetAllowedPositionRange({}, project.mItem, x, y));
    EXPECT_FLOAT_EQ(x.mMin, -0.5f);
    EXPECT_FLOAT_EQ(y.mMax, 1.5f);
}

// Starts each test with a constant generated path at 0, 1, 4 and 4.5 seconds. The tests add what
// the user did, run the update and compare the effective path.
class AutoReframeFramingPath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The debug database is shared by the process, and one test below changes this entry.
        // Setting it here keeps that change from reaching the next test.
        zumcore::debug::DebugDatabase::Instance().SetEntry("AutoReframe.AdjustFramingInterval", "1.5");
        // Twice the frame's size leaves the centre free between 0 and 1 on both axes, so the
        // generated 0.25 is not moved by clamping.
        mProject.Set(ML::kAutoReframeFilter_GeneratedScaleIndex, 200.0f);
        for (double seconds : {0.0, 1.0, 4.0, 4.5})
            mProject.Set(ML::kAutoReframeFilter_GeneratedPositionIndex, MF::PointValue{0.25, 0.5},
                         static_cast<int64_t>(seconds * kSecond), true);
    }

    // Reads the effective position, the one the update writes, as pairs of seconds and value; the
    // generated and user positions are not looked at.
    std::vector<std::pair<double, MF::PointValue>> Position() const
    {
        std::vector<std::pair<double, MF::PointValue>> path;
        for (const auto& keyframe : mProject.Keyframes(ML::kAutoReframeFilter_PositionIndex))
            path.emplace_back(static_cast<double>(keyframe.GetTime()) / static_cast<double>(kSecond),
                              keyframe.GetValue());
        return path;
    }

    ReframeProject mProject;
};

TEST_F(AutoReframeFramingPath, ConstantUserPositionTakesTheGeneratedPathWithTheOffset)
{
    // The offset is added to each generated value: 0.25 + 0.125 = 0.375 and 0.5 - 0.25 = 0.25.
    // These fractions are exact in binary, so the path can be compared for equality. There are no
    // user keyframes, so all four times remain.
    mProject.Set(ML::kAutoReframeFilter_UserStaticTransformIndex, MF::PointValue{0.125, -0.25});
    ML::AutoReframe::UpdatePositionKeyframes(mProject.mItem, true);
    const std::vector<std::pair<double, MF::PointValue>> expected = {
        {0.0, {0.375, 0.25}}, {1.0, {0.375, 0.25}}, {4.0, {0.375, 0.25}}, {4.5, {0.375, 0.25}}};
    EXPECT_EQ(Position(), expected);
    EXPECT_TRUE(mProject.Param(ML::kAutoReframeFilter_PositionIndex)->IsTimeVarying());
    // The effective path is derived from other parameters, and rewriting it leaves the user no
    // undo step.
    EXPECT_FALSE(mProject.mProject->CanUndo());
}

TEST_F(AutoReframeFramingPath, UserPathIsClampedAndMergedUnlessAdjustFramingIsOn)
{
    // At 200 % of a frame-sized clip the centre may move anywhere in (0, 1); 1.25 lies outside.
    mProject.Set(ML::kAutoReframeFilter_UserPositionIndex, MF::PointValue{1.25, 0.5}, 2 * kSecond + kSecond / 2, true);

    // The user keyframe at 2.5 seconds clears 1 to 4 with the interval of 1.5, and its 1.25 is
    // pulled in to the limit, 1.0.
    ML::AutoReframe::UpdatePositionKeyframes(mProject.mItem, true);
    std::vector<std::pair<double, MF::PointValue>> expected = {
        {0.0, {0.25, 0.5}}, {2.5, {1.0, 0.5}}, {4.5, {0.25, 0.5}}};
    EXPECT_EQ(Position(), expected);

    // With the box ticked the user has taken the path over: the generated keyframes are gone from
    // the effective path and 1.25 stays unclamped. The second update has to replace the earlier
    // result, not add to it.
    mProject.Set(ML::kAutoReframeFilter_AdjustFramingCheckboxIndex, true);
    ML::AutoReframe::UpdatePositionKeyframes(mProject.mItem, true);
    expected = {{2.5, {1.25, 0.5}}};
    EXPECT_EQ(Position(), expected);
}

TEST_F(AutoReframeFramingPath, IntervalSettingZeroDropsOnlyKeyframesAtUserTimes)
{
    // Changed after SetUp has written 1.5, so the update must read the setting when it runs.
    zumcore::debug::DebugDatabase::Instance().SetEntry("AutoReframe.AdjustFramingInterval", "0");
    mProject.Set(ML::kAutoReframeFilter_UserPositionIndex, MF::PointValue{0.5, 0.5}, 1 * kSecond, true);
    ML::AutoReframe::UpdatePositionKeyframes(mProject.mItem, true);
    const std::vector<std::pair<double, MF::PointValue>> expected = {
        {0.0, {0.25, 0.5}}, {1.0, {0.5, 0.5}}, {4.0, {0.25, 0.5}}, {4.5, {0.25, 0.5}}};
    EXPECT_EQ(Position(), expected);
    // Zero is a setting in its own right and is not taken for a missing one.
    EXPECT_EQ(ML::AutoReframe::GetAdjustFramingInterval(), TickTime(0));
}

TEST_F(AutoReframeFramingPath, ScaleHeightFollowsGeneratedScaleAndOverride)
{
    // Both factors are percentages: 200 % generated times 110 % override is 220 %, not 310. The
    // position update writes the scale height as well, so one call brings both up to date.
    mProject.Set(ML::kAutoReframeFilter_UserScaleOverrideIndex, 110.0f);
    ML::AutoReframe::UpdatePositionKeyframes(mProject.mItem, true);
    EXPECT_FLOAT_EQ(mProject.Value<float>(ML::kAutoReframeFilter_ScaleHeightIndex), 220.0f);
}

TEST(AutoReframeFraming, ItemWithoutTheEffectThrowsAndChangesNothing)
{
    // The last argument leaves the effect off the item, so the update finds no component to work
    // on.
    ReframeProject project({1920, 1080}, {1920, 1080}, false);
    const uint64_t changes = project.mProject->GetChangeCount();
    EXPECT_THROW(ML::AutoReframe::UpdatePositionKeyframes(project.mItem, false), zumcore::config::NullPtrException);
    EXPECT_EQ(project.mProject->GetChangeCount(), changes);
    // The exception must not leave the upgrade lock held, or later users of it would be blocked.
    EXPECT_FALSE(BE::GetBackendUpgradeLock().IsHeld());
}

} // namespace
