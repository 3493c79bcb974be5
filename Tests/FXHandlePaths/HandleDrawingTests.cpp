// Drawing of the built-in handles, recorded through drawing suites that keep what they are asked to draw: the
// transform box with its handles, policies and snap indicator, and motion paths with a dot per frame and a
// mark per keyframe. Motion sits on a 1920 x 1080 sequence at 30 frames per second, shown at zoom 0.5 from
// (100, 40), so a normalised position v is drawn at (100 + 960 v.x, 40 + 540 v.y).

#include "HandleFixture.h"
#include "RecordingDrawing.h"

#include "API/Inc/Keyframe/KeyframeCache.h"
#include "Platform/Core/DebugDatabase.h"
#include "Platform/UI/Theme.h"
#include "Platform/VideoRenderer/ParamIndexes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace handletests {
namespace {

constexpr uint32_t kPosition = ML::kMotionFilter_PositionIndex;
constexpr float kPathPen = 0.5f;
constexpr float kBoxPen = 1.0f;
constexpr float kSnapPen = 2.0f;

bool IsSuiteRegistered(const char* inName, int32_t inVersion)
{
    const LDBasicSuite* basic = ML::LindellSupport::SDKCallback_GetLDBasicSuite();
    const void* table = nullptr;
    if (basic->AcquireSuite(inName, inVersion, &table) != kLDErr_None)
        return false;
    basic->ReleaseSuite(inName, inVersion);
    return true;
}

bool SameColor(const PK_ColorRGBA& inA, const PK_ColorRGBA& inB)
{
    return inA.red == inB.red && inA.green == inB.green && inA.blue == inB.blue && inA.alpha == inB.alpha;
}

PK_ColorRGBA ColorA()
{
    return zumui::skins::utilities::GetInteractiveControlColor(zumui::ui::GetDefaultThemeProvider());
}

PK_ColorRGBA ColorB()
{
    return zumui::skins::utilities::GetSliderThumbFillColor(zumui::ui::GetDefaultThemeProvider());
}

/// A dot is the outline of a one-pixel square from its corner.
bool IsDot(const RecordedPaint& inPaint)
{
    return inPaint.mSteps.size() == 5 && inPaint.mSteps[0].mKind == PathStep::kMove;
}

std::vector<float> At(float inX, float inY)
{
    return {inX, inY};
}

class HandleDrawing : public HandleFixture
{
protected:
    HandleDrawing() { AddMotion(); }

    /// Three keyframes of the position, at (340, 310), (580, 175) and (820, 445); the box then follows them.
    void AnimatePosition()
    {
        SetKeys(kPosition,
                {{2.0, {0.25, 0.5}, MF::kSpatialKind_Bezier, 0, {0.0, -0.1}, {0.0, 0.1}},
                 {4.0, {0.5, 0.25}, MF::kSpatialKind_Bezier, MF::kSpatialFlag_Automatic, {-0.05, 0.0}, {0.05, 0.0}},
                 {6.0, {0.75, 0.75}, MF::kSpatialKind_Bezier, MF::kSpatialFlag_Continuous, {0.0, -0.05}, {0.0, 0.05}}});
    }

    /// Checks that the drawing left the surface and the supplier as it found them.
    static void ExpectBalanced()
    {
        EXPECT_EQ(RecordingDrawing::Record().mSaveDepth, 0);
        EXPECT_EQ(RecordingDrawing::Record().mLiveObjects, 0);
        for (const auto& [name, version] : {std::pair{kPKDrawSuite, 1},
                                            {kPKSupplierSuite, 1},
                                            {kPKSurfaceSuite, 1},
                                            {kPKSurfaceSuite, 2},
                                            {kPKPathSuite, 1}})
            EXPECT_EQ(ML::LindellSupport::GetOutstandingAcquisitions(name, version), 0) << name << " " << version;
    }

    const TickTime mNow = Seconds(3);
};

// Runs first, in a process where nothing has registered the surface suites yet: the tests that install drawing
// suites are all below it or in files that sort after this one.
TEST_F(HandleDrawing, NothingIsDrawnWithoutTheSurfaceSuite)
{
    AnimatePosition();
    if (IsSuiteRegistered(kPKSurfaceSuite, kPKSurfaceSuiteVersion1) ||
        IsSuiteRegistered(kPKSurfaceSuite, kPKSurfaceSuiteVersion2))
        GTEST_SKIP() << "the surface suites were registered by an earlier test";
    RecordingDrawing drawing(false);
    Handles().DrawTransformBox(mNow, drawing.GetDrawingRef());
    Handles().DrawMotionPath(mNow, Param(kPosition), drawing.GetDrawingRef());
    EXPECT_EQ(RecordingDrawing::Record().mCalls, 0);
    ExpectBalanced();
}

TEST_F(HandleDrawing, APathHasADotForEveryFrameOfItsWindowAndNoneWhereItJumps)
{
    AnimatePosition();
    RecordingDrawing drawing;
    Handles().DrawMotionPath(mNow, Param(kPosition), drawing.GetDrawingRef());
    ExpectBalanced();
    const std::vector<RecordedPaint> strokes = RecordingDrawing::Strokes(kPathPen);
    ASSERT_EQ(strokes.size(), 450u + 3u) << "15 s at 30 frames per second, and the three keyframes";
    for (size_t index = 0; index < 450; ++index)
        ASSERT_TRUE(IsDot(strokes[index])) << index;
    // The dot of 4 s, frame 120, lies on the keyframe there.
    EXPECT_EQ(strokes[120].mSteps[0].mArgs, At(580, 175));
    EXPECT_EQ(strokes[120].mSteps[2].mArgs, At(581, 176));
    EXPECT_TRUE(SameColor(strokes[0].mColor, ColorA()));
    // Each point is a drawing call of its own, with the best policies.
    EXPECT_EQ(RecordingDrawing::Record().mAntiAlias.size(), 453u);
    EXPECT_EQ(RecordingDrawing::Record().mAntiAlias.front(), (std::pair<int32_t, int32_t>{kPKPolicy_Best, 1}));
    EXPECT_EQ(RecordingDrawing::Record().mInterpolation.back(), kPKPolicy_Best);

    // From a hold keyframe at 2 s the value jumps at 4 s: the 59 frames between have no dot.
    PointKeyframe hold = StoredKey(kPosition, 2.0);
    hold.SetInterpolationA(BE::kKeyframeInterpolation_Hold);
    InterfaceRef<BE::IComponentParamEditor>(Param(kPosition))->CreateSetKeyframeAction(hold, true)->Do();
    RecordingDrawing::Record() = {};
    Handles().DrawMotionPath(mNow, Param(kPosition), drawing.GetDrawingRef());
    EXPECT_EQ(RecordingDrawing::Strokes(kPathPen).size(), 450u - 59u + 3u);
}

TEST_F(HandleDrawing, WithoutAFrameDurationOnlyTheKeyframesAreDrawn)
{
    UseFormat(1920, 1080, zummediatypes::kFrameRate_Zero);
    AddMotion();
    AnimatePosition();
    RecordingDrawing drawing;
    Handles().DrawMotionPath(mNow, Param(kPosition), drawing.GetDrawingRef());
    const std::vector<RecordedPaint> strokes = RecordingDrawing::Strokes(kPathPen);
    ASSERT_EQ(strokes.size(), 3u);
    for (const RecordedPaint& stroke : strokes)
        EXPECT_FALSE(IsDot(stroke));
    ExpectBalanced();
}

// The path's dots are evaluated through a keyframe cache that holds a few keyframes at a time: across a path
// longer than the cache, with automatic tangents that depend on keyframes outside it and a hold, every frame
// must give what the parameter gives without the cache.
TEST_F(HandleDrawing, TheKeyframeCacheGivesThePlainValueAtEveryFrame)
{
    SetKeys(kPosition,
            {{0.0, {0.3, 0.3}, MF::kSpatialKind_Bezier, MF::kSpatialFlag_Automatic},
             {1.0, {0.1, 0.9}, MF::kSpatialKind_Bezier, MF::kSpatialFlag_Automatic},
             {2.5, {0.8, 0.2}, MF::kSpatialKind_Bezier, 0, {-0.1, 0.0}, {0.2, 0.1}},
             {3.0, {0.5, 0.5}, MF::kSpatialKind_None},
             {4.0, {0.9, 0.9}, MF::kSpatialKind_Bezier, MF::kSpatialFlag_Continuous, {0.0, -0.1}, {0.0, 0.1}},
             {5.5,
              {0.2, 0.6},
              MF::kSpatialKind_Bezier,
              MF::kSpatialFlag_Automatic,
              {},
              {},
              BE::kKeyframeInterpolation_Hold},
             {7.0, {0.4, 0.1}, MF::kSpatialKind_Bezier, MF::kSpatialFlag_Automatic},
             {8.0, {0.7, 0.7}, MF::kSpatialKind_Bezier, MF::kSpatialFlag_Automatic}});
    const auto position = Param(kPosition);
    MF::KeyframeCache<PointKeyframe> cache;
    cache.Reset(3);
    for (int64_t frame = 0; frame <= int64_t{9} * 30; ++frame)
    {
        const TickTime t(frame, k30fps);
        PointKeyframe plain, cached;
        position->GetValue(t, 0, plain);
        position->GetValueWithCache(t, &cache, cached);
        ASSERT_NEAR(cached.GetValue().x, plain.GetValue().x, 1e-12) << "frame " << frame;
        ASSERT_NEAR(cached.GetValue().y, plain.GetValue().y, 1e-12) << "frame " << frame;
        ASSERT_EQ(cached.GetTime(), t.GetTicks());
    }

    // However few entries a reset leaves, they stand for no keyframe: the first evaluation reads the parameter.
    for (uint32_t count : {0u, 1u, 2u, 3u, 5u, 9u})
    {
        cache.Reset(count);
        EXPECT_EQ(cache.GetCount(), std::min(count, MF::KeyframeCache<PointKeyframe>::kCapacity));
        for (int64_t ticks : {int64_t{0}, kSecond, -kSecond})
            EXPECT_FALSE(cache.ContainsTime(ticks)) << count << " at " << ticks;
        PointKeyframe cached;
        position->GetValueWithCache(TickTime(0), &cache, cached);
        EXPECT_EQ(cached.GetValue(), (PointValue{0.3, 0.3})) << "reset to " << count;
    }
}

TEST_F(HandleDrawing, KeyframeMarksShowTheirTangentsButAtTheEndsOfThePath)
{
    AnimatePosition();
    RecordingDrawing drawing;
    Handles().DrawMotionPath(mNow, Param(kPosition), drawing.GetDrawingRef());
    const std::vector<RecordedPaint> strokes = RecordingDrawing::Strokes(kPathPen);
    ASSERT_EQ(strokes.size(), 453u);
    const RecordedPaint& first = strokes[450];
    const RecordedPaint& middle = strokes[451];
    const RecordedPaint& last = strokes[452];
    // A mark is a square and four corner brackets (17 steps); a handle is a mark of five strokes (10 steps),
    // with a line from the keyframe (2 steps) unless the tangents are automatic.
    EXPECT_EQ(first.mSteps.size(), 17u + 2u + 10u) << "outgoing only";
    EXPECT_EQ(middle.mSteps.size(), 17u + 10u + 10u) << "both, without lines";
    EXPECT_EQ(last.mSteps.size(), 17u + 2u + 10u) << "incoming only";
    EXPECT_EQ(first.mSteps[0].mArgs, At(339, 309));
    // The first keyframe's outgoing tangent (0, 0.1) ends at (340, 364).
    EXPECT_EQ(first.mSteps[17].mArgs, At(340, 310));
    EXPECT_EQ(first.mSteps[18].mArgs, At(340, 364));
    EXPECT_EQ(first.mSteps[19].mArgs, At(340, 362));
    // The middle one's handles at (532, 175) and (628, 175); the last one's incoming at (820, 418).
    EXPECT_EQ(middle.mSteps[17].mArgs, At(532, 173));
    EXPECT_EQ(middle.mSteps[27].mArgs, At(628, 173));
    EXPECT_EQ(last.mSteps[18].mArgs, At(820, 418));
}

TEST_F(HandleDrawing, TheBoxOutlinesTheLayerWithFilledHandlesAtCornersAndMidpoints)
{
    RecordingDrawing drawing;
    Handles().DrawTransformBox(mNow, drawing.GetDrawingRef());
    ExpectBalanced();
    const std::vector<RecordedPaint> outlines = RecordingDrawing::Strokes(kBoxPen);
    ASSERT_EQ(outlines.size(), 1u + 8u);
    const std::vector<std::vector<float>> box{At(100, 40), At(1060, 40), At(1060, 580), At(100, 580), At(100, 40)};
    for (size_t index = 0; index < box.size(); ++index)
        EXPECT_EQ(outlines[0].mSteps[index].mArgs, box[index]) << index;
    const std::vector<PK_Point> handles{{100, 40},  {1060, 40}, {1060, 580}, {100, 580},
                                        {100, 310}, {580, 40},  {1060, 310}, {580, 580}};
    std::vector<RecordedPaint> fills;
    for (const RecordedPaint& paint : RecordingDrawing::Record().mPaints)
        if (!paint.mStroke)
            fills.push_back(paint);
    ASSERT_EQ(fills.size(), 8u);
    for (size_t index = 0; index < handles.size(); ++index)
    {
        EXPECT_EQ(fills[index].mTranslation.x, handles[index].x) << index;
        EXPECT_EQ(fills[index].mTranslation.y, handles[index].y) << index;
        EXPECT_EQ(fills[index].mFillRule, kPKFillRule_Winding);
        EXPECT_TRUE(SameColor(fills[index].mColor, ColorB()));
        EXPECT_EQ(outlines[index + 1].mTranslation.x, handles[index].x) << index;
        EXPECT_TRUE(SameColor(outlines[index + 1].mColor, ColorA()));
    }
    // A circle of radius 3 about the handle's point.
    EXPECT_EQ(fills[0].mSteps.front().mArgs, At(0, -3));
    EXPECT_EQ(fills[0].mSteps.size(), 6u);
    EXPECT_TRUE(RecordingDrawing::Strokes(kSnapPen).empty()) << "no snap, no indicator";
}

TEST_F(HandleDrawing, TheSnapIndicatorFramesTheSnapPoint)
{
    RecordingDrawing drawing;
    struct Case
    {
        int32_t mIndex;
        PK_Point mAt;
    };
    for (const Case& c : {Case{8, {580, 310}}, Case{3, {100, 580}}, Case{5, {580, 40}}})
    {
        RecordingDrawing::Record() = {};
        Handles().GetState().mAnchorSnapIndex = c.mIndex;
        Handles().DrawTransformBox(mNow, drawing.GetDrawingRef());
        const std::vector<RecordedPaint> indicator = RecordingDrawing::Strokes(kSnapPen);
        ASSERT_EQ(indicator.size(), 1u) << c.mIndex;
        const std::vector<PathStep>& steps = indicator[0].mSteps;
        ASSERT_EQ(steps.size(), 10u);
        // From the left edge 2.5 above its bottom corner, round the rounded square.
        EXPECT_EQ(steps[0].mArgs, At(c.mAt.x - 10.0f, c.mAt.y + 7.5f)) << c.mIndex;
        EXPECT_EQ(steps[2].mKind, PathStep::kArc);
        EXPECT_EQ(steps[2].mArgs, (std::vector<float>{c.mAt.x - 7.5f, c.mAt.y - 7.5f, 2.5f, 180.0f, 90.0f}));
        EXPECT_EQ(steps[6].mArgs, (std::vector<float>{c.mAt.x + 7.5f, c.mAt.y + 7.5f, 2.5f, 0.0f, 90.0f}));
        EXPECT_EQ(steps[9].mKind, PathStep::kClose);
    }
    ExpectBalanced();
}

TEST_F(HandleDrawing, TheBoxPoliciesComeFromTheDebugSettingsClampedToTheirRange)
{
    RecordingDrawing drawing;
    auto& settings = zumcore::debug::DebugDatabase::Instance();
    struct Case
    {
        const char* mAntiAlias;
        const char* mInterpolation;
        int32_t mExpectedAntiAlias, mExpectedInterpolation;
    };
    for (const Case& c : {Case{nullptr, nullptr, kPKPolicy_Fast, kPKPolicy_None}, Case{"7", "2", 2, 2},
                          Case{"-1", "1", 0, 1}, Case{"0", "99999999999999999999", 0, 2}, Case{"x", "-5", 0, 0}})
    {
        if (c.mAntiAlias)
        {
            settings.SetEntry("DM.Handles.Motion.AntiAlias", c.mAntiAlias);
            settings.SetEntry("DM.Handles.Motion.Interpolation", c.mInterpolation);
        }
        RecordingDrawing::Record() = {};
        Handles().DrawTransformBox(mNow, drawing.GetDrawingRef());
        ASSERT_EQ(RecordingDrawing::Record().mAntiAlias.size(), 1u);
        EXPECT_EQ(RecordingDrawing::Record().mAntiAlias[0], (std::pair{c.mExpectedAntiAlias, 1}))
            << (c.mAntiAlias ? c.mAntiAlias : "default");
        EXPECT_EQ(RecordingDrawing::Record().mInterpolation, std::vector<int32_t>{c.mExpectedInterpolation});
    }
    settings.SetEntry("DM.Handles.Motion.AntiAlias", "1");
    settings.SetEntry("DM.Handles.Motion.Interpolation", "0");
}

} // namespace
} // namespace handletests
