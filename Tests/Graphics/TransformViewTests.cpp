// The platform's graphics transform: the pinning view answers from its record, the roll view eases and offsets
// the content, and layer evaluation goes through the registered operator factory.

#include "Platform/Graphics/BezierUtils.h"
#include "Platform/Graphics/GraphicsTransform.h"
#include "Platform/VideoRenderer/MatchNames.h"

#include <gtest/gtest.h>

namespace {

using zumcore::classref::InterfaceRef;
using zummediatypes::FrameRate;
using zummediatypes::TickTime;

// The tests here fill plain pinning or roll records, pass them to CreateGraphicsTransform and
// query the result through the pinning, roll or base transform interface. Nested and Credits
// supply the records, and a test that needs a variant changes its own copy. The Bezier test calls
// the curve functions directly. The last test also goes through the registered operator factory,
// which is shared state and has to be cleared again before the test ends.
constexpr int64_t kSecond = zummediatypes::kTicksPerSecond;
// Built from the ticks in one frame, not from a rate: a twenty-fifth of a second gives 25 frames a
// second.
const FrameRate k25{kSecond / 25};

// The product is a double and the cast drops any fraction of a tick, so a time is exact only where
// seconds times kSecond is whole, as for the whole seconds used here.
TickTime Seconds(double inSeconds)
{
    return TickTime(static_cast<int64_t>(inSeconds * kSecond));
}

BE::GraphicsPinningData Nested()
{
    BE::GraphicsPinningData data;
    data.present = true;
    data.frameRect = {0, 0, 1920, 1080};
    data.pixelAspectRatio = {2, 1};
    data.layers[1] = {ML::kMatchnameText, {}};
    data.layers[2] = {ML::kMatchnameShape, {}};
    data.layers[3] = {ML::kMatchnameGraphicSubGroup, {}};
    data.layers[4] = {ML::kMatchnameGraphicSubGroup, {}};
    data.layers[5] = {ML::kMatchnameGraphicGroup, {}};
    // Child to parent: layer 2 is pinned to layer 1 and layer 1 to the frame. Pins and groups are
    // separate relations, so layer 2 has both a pin parent (1) and an enclosing group (3).
    data.pinMap = {{2, 1}, {1, BE::kVideoFramePinID}};
    // 2 sits in 3, in 4, in the root group 5.
    data.groupMap = {{2, 3}, {3, 4}, {4, 5}};
    // Only layer 1 gets bounds, which lets the test ask for those of layer 2 and expect an empty
    // rectangle.
    data.sourceBounds[1] = {0, 0, 640, 360};
    data.hasRootGroup = true;
    data.rootGroupPinID = 5;
    return data;
}

TEST(GraphicsTransformViews, PinningAnswersFromTheRecordAndUnknownLayersSitOnTheFrame)
{
    const InterfaceRef<BE::IGraphicsPinningTransform> pinning(
        BE::CreateGraphicsTransform(Nested(), BE::GraphicsRollData{}));
    ASSERT_TRUE(pinning);
    EXPECT_TRUE(pinning->IsPinningActive());
    EXPECT_EQ(pinning->GetPinParent(2), 1u);
    EXPECT_EQ(pinning->GetPinParent(1), BE::kVideoFramePinID);
    // Layer 9 is in none of the maps: its parent falls back to the frame, its match name to the
    // empty string and its parameters to an empty list.
    EXPECT_EQ(pinning->GetPinParent(9), BE::kVideoFramePinID);
    EXPECT_EQ(pinning->GetMatchName(2), ML::kMatchnameShape);
    EXPECT_EQ(pinning->GetMatchName(9), zumcore::utility::ImmutableString());
    EXPECT_TRUE(pinning->GetParams(9).empty());
    EXPECT_EQ(pinning->GetFrameRect(), (zumcore::geom::RectT<int32_t>{0, 0, 1920, 1080}));
    EXPECT_EQ(pinning->GetPixelAspectRatio(), (zummediatypes::PixelAspectRatio{2, 1}));
    EXPECT_EQ(pinning->GetSourceBounds(1), (zumcore::geom::RectT<int32_t>{0, 0, 640, 360}));
    EXPECT_EQ(pinning->GetSourceBounds(2), (zumcore::geom::RectT<int32_t>{}));
    EXPECT_TRUE(pinning->HasRootGroup());
    EXPECT_EQ(pinning->GetRootGroupPinID(), 5u);
    EXPECT_EQ(pinning->GetEnclosingGroup(2), 3u);
    // Group 5 is the outermost, with no groupMap entry of its own, so the answer is the "no group"
    // ID.
    EXPECT_EQ(pinning->GetEnclosingGroup(5), BE::kNoGroupPinID);
    // The root group is no sub-group.
    EXPECT_EQ(pinning->GetEnclosingSubGroups(2), (std::vector<uint32_t>{3, 4}));
    EXPECT_TRUE(pinning->GetEnclosingSubGroups(1).empty());
}

TEST(GraphicsTransformViews, SubGroupListEndsAtTheFirstRepeatOfACycle)
{
    BE::GraphicsPinningData data = Nested();
    // Replaces the entry 4 to 5, so the chain from layer 2 runs 2, 3, 4, 3 and never reaches the
    // root. A walk that did not notice the repeated 3 would not end.
    data.groupMap[4] = 3;
    const InterfaceRef<BE::IGraphicsPinningTransform> pinning(
        BE::CreateGraphicsTransform(data, BE::GraphicsRollData{}));
    EXPECT_EQ(pinning->GetEnclosingSubGroups(2), (std::vector<uint32_t>{3, 4}));
}

// The content travels from 980 to -400, which is -1380 pixels, between 1 s and 9 s. The expected
// offsets in the roll tests are worked out from these numbers.
BE::GraphicsRollData Credits()
{
    BE::GraphicsRollData roll;
    roll.present = true;
    roll.frameRate = k25;
    roll.startTime = Seconds(1);
    roll.endTime = Seconds(9);
    roll.startOffset = 980;
    roll.endOffset = -400;
    roll.frameHeight = 1080;
    return roll;
}

TEST(GraphicsTransformViews, LinearRollRunsFromStartOffsetToEndOffsetOverTheMovingTime)
{
    const InterfaceRef<BE::IGraphicsRollTransform> roll(BE::CreateGraphicsTransform({}, Credits()));
    ASSERT_TRUE(roll->IsRolling());
    // Without eases the roll is complete at the start of the last frame, 9 s less 1/25 s = 8.96 s,
    // so that the last frame shown already has the end offset.
    const TickTime lastFrame = Seconds(9).AddFrames(-1, k25);
    EXPECT_EQ(roll->GetRollProgress(Seconds(0)), 0.0f); // clamped
    EXPECT_EQ(roll->GetRollProgress(Seconds(1)), 0.0f);
    EXPECT_EQ(roll->GetRollProgress(lastFrame), 1.0f);
    EXPECT_EQ(roll->GetRollOffsetPixels(Seconds(1)), 980);
    EXPECT_EQ(roll->GetRollOffsetPixels(lastFrame), -400);
    // Halfway between 1 s and 8.96 s is 4.98 s. Progress is 0.5 there, and 980 - 1380 / 2 = 290.
    const TickTime middle((Seconds(1).GetTicks() + lastFrame.GetTicks()) / 2);
    EXPECT_EQ(roll->GetRollOffsetPixels(middle), 290);
    // GetRollOffset gives the same distance as a fraction of the frame height, and only
    // vertically.
    EXPECT_DOUBLE_EQ(roll->GetRollOffset(middle).y, 290.0 / 1080.0);
    EXPECT_EQ(roll->GetRollOffset(middle).x, 0.0);
}

TEST(GraphicsTransformViews, EasedRollHoldsItsEndsAndOverrideWins)
{
    BE::GraphicsRollData eased = Credits();
    eased.easeIn = Seconds(2);
    eased.easeOut = Seconds(2);
    const InterfaceRef<BE::IGraphicsRollTransform> roll(BE::CreateGraphicsTransform({}, eased));
    EXPECT_EQ(roll->GetRollProgress(Seconds(1)), 0.0f);
    EXPECT_EQ(roll->GetRollProgress(Seconds(9)), 1.0f);
    // With equal eases, halfway is expected at 5 s, the middle of 1 s to 9 s, not at 4.98 s as in
    // the linear roll.
    EXPECT_NEAR(roll->GetRollProgress(Seconds(5)), 0.5f, 1e-6f); // symmetric eases
    // Half a second into the 8 s, a linear roll would be at 0.5 / 8 = 0.0625; the ease-in has to
    // lag behind that.
    EXPECT_LT(roll->GetRollProgress(Seconds(1.5)), 0.5f / 8.0f); // slower than linear at first

    // Copied from the eased roll, so the eases are still set when the override is expected to win.
    // At 8 s the eased roll would be well past 0.25.
    BE::GraphicsRollData overridden = eased;
    overridden.hasProgressOverride = true;
    overridden.progressOverride = 0.25f;
    const InterfaceRef<BE::IGraphicsRollTransform> fixed(BE::CreateGraphicsTransform({}, overridden));
    EXPECT_EQ(fixed->GetRollProgress(Seconds(8)), 0.25f);
    EXPECT_EQ(fixed->GetRollOffsetPixels(Seconds(8)), 635); // 980 + (-1380) / 4

    const InterfaceRef<BE::IGraphicsRollTransform> still(BE::CreateGraphicsTransform({}, {}));
    EXPECT_FALSE(still->IsRolling());
    EXPECT_EQ(still->GetRollOffset(Seconds(3)), (zumcore::geom::PointT<double>{}));
}

TEST(GraphicsBezier, TimingCurveInvertsAndEvaluates)
{
    EXPECT_EQ(MF::BezierCore::GetBezierValue(0.0, 0, 0, 1, 1), 0.0);
    EXPECT_EQ(MF::BezierCore::GetBezierValue(1.0, 0, 0, 1, 1), 1.0);
    // The parameter comes first, then the four control values. At 0.5 with 0, 0, 1, 1 the sum is 3
    // * 0.25 * 0.5 + 0.125 = 0.5.
    EXPECT_DOUBLE_EQ(MF::BezierCore::GetBezierValue(0.5, 0, 0, 1, 1), 0.5);
    // Evenly spaced control values make u the fraction of the way.
    EXPECT_NEAR(MF::BezierUtils::GetBezierTValue(2.5, 0, 10.0 / 3, 20.0 / 3, 10), 0.25, 1e-12);
    // Values outside the curve's range clamp: -1 lies below 0 and gives 0, and 4 lies above 3 and
    // gives 1.
    EXPECT_EQ(MF::BezierUtils::GetBezierTValue(-1.0, 0, 1, 2, 3), 0.0);
    EXPECT_EQ(MF::BezierUtils::GetBezierTValue(4.0, 0, 1, 2, 3), 1.0);
    // These control values are not evenly spaced, so u is about 0.282 and not 0.3. Evaluating the
    // curve at u has to lead back to 3.
    const double u = MF::BezierUtils::GetBezierTValue(3.0, 0, 4, 6, 10);
    EXPECT_NEAR(MF::BezierCore::GetBezierValue(u, 0, 4, 6, 10), 3.0, 1e-9);
}

/// Records what the transform asked of it.
class RecordingFactory final : public BE::IGraphicsTransformOperatorFactory
{
public:
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<BE::IGraphicsTransformOperatorFactory>(this, inIID);
    }
    void GetParamsAtTime(uint32_t inPinID, const InterfaceRef<BE::IGraphicsTransform>& inTransform,
                         const TickTime& inTime, BE::GraphicsParams& outParams, bool inWithGroups) override
    {
        mPinID = inPinID;
        // A bare address kept for comparison only; it does not keep the transform alive.
        mTransform = inTransform.GetObject();
        mTime = inTime;
        mWithGroups = inWithGroups;
        // A recognisable value that shows the factory's output reached the caller's params; the
        // other fields stay as they came in.
        outParams.rotation = 12.0f;
    }
    InterfaceRef<BE::IGraphicsTransformOperatorFactory> GetSharedFromThis() override
    {
        // The qualified call picks the base's version; unqualified, this method would call itself
        // without end.
        return InterfaceRef<BE::IGraphicsTransformOperatorFactory>(
            InterfaceRef<zumcore::classref::UnknownBase>(UnknownBase::GetSharedFromThis()));
    }

    uint32_t mPinID = 0;
    const void* mTransform = nullptr;
    TickTime mTime;
    bool mWithGroups = false;
};

TEST(GraphicsTransformViews, LayersAreEvaluatedByTheRegisteredFactoryOnly)
{
    const InterfaceRef<BE::IGraphicsTransform> transform = BE::CreateGraphicsTransform(Nested(), {});
    BE::GraphicsParams params;
    // With no factory registered the call reports false and leaves params alone. This holds only
    // if no earlier test in the same process left one registered.
    EXPECT_FALSE(transform->GetParamsAtTime(2, Seconds(1), params, true));
    EXPECT_EQ(params.rotation, 0.0f);

    auto factory = zumcore::classref::MakeShared<RecordingFactory>();
    // The transform already exists at this point, so it has to look the factory up when it
    // evaluates, not when it is created.
    BE::RegisterGraphicsTransformOperatorFactory(InterfaceRef<BE::IGraphicsTransformOperatorFactory>(factory));
    EXPECT_TRUE(transform->GetParamsAtTime(2, Seconds(1), params, true));
    // Cleared before the checks, so a failing expectation cannot leave this factory registered for
    // later tests.
    BE::RegisterGraphicsTransformOperatorFactory({});
    EXPECT_EQ(params.rotation, 12.0f);
    EXPECT_EQ(factory->mPinID, 2u);
    EXPECT_EQ(factory->mTransform, transform.GetObject());
    EXPECT_EQ(factory->mTime, Seconds(1));
    EXPECT_TRUE(factory->mWithGroups);
    EXPECT_FALSE(BE::GetGraphicsTransformOperatorFactory());
}

} // namespace
