// What the mouse is over on Motion's transform box: the radius at a zoom, the cursors of the scale handles and
// the ring by the layer's rotation, which handle wins where several lie under the mouse, when the anchor shows,
// and which parameters belong to a layer's own controls.

#include "MotionFixture.h"

#include <limits>

namespace {

using namespace FXHandlesTest;

// The layer fills the 1920 x 1080 sequence; on the monitor it spans (100, 50) to (1060, 590).
constexpr PointT<int32_t> kTopLeftOnScreen{100, 50};
constexpr PointT<int32_t> kCentreOnScreen{580, 320};

TEST_F(MotionHandles, RadiusIsTwelveScreenPixelsAndStrict)
{
    Start();
    EXPECT_EQ(State().mHitRadius, 24.0);
    for (const float zoom : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        Handles().SetViewZoom(zoom);
        EXPECT_EQ(State().mHitRadius, 24.0) << "a zoom of " << zoom << " keeps the radius";
    }
    Handles().SetViewZoom(2.0f);
    EXPECT_EQ(State().mHitRadius, 6.0);
    EXPECT_TRUE(Handles().IsWithinHitRadius({0.0, 0.0}, {3.0, 5.19}));
    EXPECT_FALSE(Handles().IsWithinHitRadius({0.0, 0.0}, {0.0, 6.0}));
    Handles().SetViewZoom(kZoom);

    // 12 screen pixels right of the top-left handle lie exactly 24 sequence pixels away: not on it.
    EXPECT_EQ(Cursor({112, 50}), ML::kHostCursor_None);
    EXPECT_EQ(Cursor({111, 50}), 25);
}

TEST_F(MotionHandles, CursorsTurnWithTheLayer)
{
    struct Case
    {
        float mRotation;
        int32_t mScale[8]; ///< cursor over each scale handle
        int32_t mRing[8];  ///< over each point of the ring
    };
    // Steps of 45 degrees from the rotation + 22.5; the layer's rotation comes in [0, 360), so -60 counts as 300
    // (seven steps) and -70 as 290 (six).
    const Case cases[] = {
        {0.0f, {25, 27, 25, 27, 22, 21, 22, 21}, {35, 29, 31, 33, 34, 28, 30, 32}},
        {22.0f, {25, 27, 25, 27, 22, 21, 22, 21}, {35, 29, 31, 33, 34, 28, 30, 32}},
        {45.0f, {21, 22, 21, 22, 25, 27, 25, 27}, {28, 30, 32, 34, 35, 29, 31, 33}},
        {-60.0f, {22, 21, 22, 21, 27, 25, 27, 25}, {34, 28, 30, 32, 33, 35, 29, 31}},
        {-70.0f, {27, 25, 27, 25, 21, 22, 21, 22}, {33, 35, 29, 31, 32, 34, 28, 30}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mRotation);
        LayerValues values;
        values.mRotation = c.mRotation;
        Start(values);
        const PointT<double> box[8] = {{0, 0},   {1920, 0}, {1920, 1080}, {0, 1080},
                                       {0, 540}, {960, 0},  {1920, 540},  {960, 1080}};
        for (int index = 0; index < 8; ++index)
            EXPECT_EQ(Cursor(LayerToScreen(box[index])), c.mScale[index]) << "scale handle " << index;
        // At full scale and a radius of 24 the ring lies 33 layer pixels out diagonally and 48 straight out.
        const PointT<double> ring[8] = {{-33, -33}, {1953, -33}, {1953, 1113}, {-33, 1113},
                                        {-48, 540}, {960, -48},  {1968, 540},  {960, 1128}};
        for (int index = 0; index < 8; ++index)
            EXPECT_EQ(Cursor(LayerToScreen(ring[index])), c.mRing[index]) << "ring point " << index;
        EXPECT_EQ(Cursor(LayerToScreen({960, 540})), ML::kHostCursor_Anchor);
        EXPECT_EQ(Cursor(LayerToScreen({960, 540}), ML::kModifier_AnchorOnly), ML::kHostCursor_AnchorOnly);
        EXPECT_EQ(Cursor(LayerToScreen({700, 300})), ML::kHostCursor_None) << "inside the box, on no handle";
    }
}

TEST_F(MotionHandles, OnATinyLayerTheCursorShowsTheLowestHandleAndTheClickTakesTheHighest)
{
    // At 1 % the layer is 19.2 x 10.8 sequence pixels about the centre: every handle lies within the radius of
    // its top-left corner, the ring lies 34 and 48 pixels out, and the anchor hides on so small a layer.
    LayerValues values;
    values.mVScale = 1.0f;
    Start(values);
    const PointT<int32_t> corner = LayerToScreen({0, 0});
    EXPECT_FALSE(Handles().IsAnchorHandleVisible(kEventTime));
    EXPECT_EQ(Cursor(corner), 25);
    EXPECT_EQ(State().mLastCursor, 25);
    ASSERT_TRUE(Handles().ClickScaleHandle(kEventTime, Mouse(corner)));
    EXPECT_TRUE(State().mScaleDragActive);
    EXPECT_EQ(State().mScaleHandleIndex, 7);

    // While a drag lasts the cursor stays, wherever the mouse goes.
    EXPECT_EQ(Cursor(kCentreOnScreen), 25);
    EXPECT_EQ(Cursor({0, 0}), 25);
    Handles().EndDrags();
    EXPECT_FALSE(State().mScaleDragActive);
    EXPECT_EQ(Cursor({0, 0}), ML::kHostCursor_None);
}

TEST_F(MotionHandles, RingOverridesScaleAndAnchorOverridesBoth)
{
    // The ring lies 34 and 48 sequence pixels out at every scale, in whole layer pixels: from 4800 % on that is
    // less than one, and each ring point falls on its scale handle.
    LayerValues values;
    values.mVScale = 5000.0f;
    Start(values);
    const PointT<int32_t> corner = LayerToScreen({0, 0});
    EXPECT_EQ(Cursor(corner), 35) << "the ring's cursor, not the scale handle's 25";
    EXPECT_TRUE(Handles().ClickRotationRing(kEventTime, Mouse(corner)));
    Handles().EndDrags();

    // An anchor 10.8 sequence pixels below the top handle: both under the mouse, the anchor wins.
    values.mVScale = 100.0f;
    values.mAnchor = {0.5, 0.01};
    values.mPosition = {0.5, 0.01};
    Start(values);
    ASSERT_TRUE(Handles().IsAnchorHandleVisible(kEventTime));
    EXPECT_EQ(Cursor(LayerToScreen({960, 0})), ML::kHostCursor_Anchor);
    EXPECT_EQ(Cursor(LayerToScreen({960, -20})), 21) << "the top handle alone";
}

TEST_F(MotionHandles, PathKeyframesAndTangentsOverrideEveryOtherCursor)
{
    // Three keyframes of the position with tangents of their own; a normalised v of Motion's position lies at
    // (100 + 960 v.x, 50 + 540 v.y) on the monitor. At 0 s the layer sits on the first keyframe, so its anchor
    // is under that keyframe, its bottom-right corner under the second and its right midpoint under the third.
    struct Key
    {
        int64_t mSeconds;
        PointT<double> mValue;
        uint32_t mKind;
        PointT<double> mIn;
        PointT<double> mOut;
    };
    const Key keys[] = {
        {0, {0.25, 0.25}, MF::kSpatialKind_Bezier, {-0.05, 0}, {0.05, 0}}, // (340, 185); (292, 185), (388, 185)
        {2, {0.75, 0.75}, MF::kSpatialKind_None, {0, -0.05}, {0, 0.05}},   // (820, 455); (820, 428), (820, 482)
        {4, {0.75, 0.25}, MF::kSpatialKind_Bezier, {-0.05, 0}, {0.05, 0}}, // (820, 185); (772, 185), (868, 185)
    };
    Start();
    InterfaceRef<BE::IComponentParamEditor> editor(Param(ML::kMotionFilter_PositionIndex));
    for (const Key& key : keys)
    {
        MF::Keyframe<MF::PointValue> keyframe;
        keyframe.SetTime(key.mSeconds * kSecond);
        keyframe.SetValue(key.mValue);
        keyframe.SetSpatialKind(key.mKind);
        keyframe.SetSpatialFlags(0);
        keyframe.SetSpatialTangent(MF::kfDirection_Incoming, key.mIn);
        keyframe.SetSpatialTangent(MF::kfDirection_Outgoing, key.mOut);
        editor->CreateSetKeyframeAction(keyframe, true)->Do();
    }

    struct Case
    {
        PointT<int32_t> mScreen;
        uint32_t mModifiers;
        int32_t mCursor;
    };
    constexpr uint32_t kConvert = ML::kModifier_Convert;
    const Case cases[] = {
        {{340, 185}, 0, ML::kHostCursor_PathKeyframe},       // over the anchor's 12
        {{343, 187}, kConvert, ML::kHostCursor_PathConvert}, // 5 pixels off along both axes
        {{343, 188}, 0, ML::kHostCursor_Anchor},             // 6 pixels off: the anchor again
        {{388, 185}, 0, ML::kHostCursor_PathTangent},        // the first keyframe's outgoing tangent
        {{388, 185}, kConvert, ML::kHostCursor_PathConvert}, //
        {{292, 185}, 0, ML::kHostCursor_None},               // ... but not its incoming one
        {{820, 455}, 0, ML::kHostCursor_PathKeyframe},       // over the scale handle's 25
        {{820, 428}, 0, ML::kHostCursor_None},               // a straight keyframe has no tangents
        {{820, 185}, 0, ML::kHostCursor_PathKeyframe},       // over the right midpoint's 22
        {{772, 185}, 0, ML::kHostCursor_PathTangent},        // the last keyframe's incoming tangent
        {{868, 185}, 0, ML::kHostCursor_None},               // ... but not its outgoing one
    };
    for (const Case& c : cases)
    {
        ML::FXHostCursorEvent cursor;
        cursor.mX = c.mScreen.x;
        cursor.mY = c.mScreen.y;
        cursor.mModifiers = c.mModifiers;
        EXPECT_EQ(Handles().AdjustTransformCursor(TickTime(), cursor), c.mCursor)
            << c.mScreen.x << "," << c.mScreen.y << " with " << c.mModifiers;
    }

    // The same layer without a path shows the handles under those keyframes.
    LayerValues values;
    values.mPosition = {0.25, 0.25};
    Start(values);
    for (const Case& c :
         {Case{{340, 185}, 0, ML::kHostCursor_Anchor}, Case{{820, 455}, 0, 25}, Case{{820, 185}, 0, 22}})
    {
        ML::FXHostCursorEvent cursor;
        cursor.mX = c.mScreen.x;
        cursor.mY = c.mScreen.y;
        EXPECT_EQ(Handles().AdjustTransformCursor(TickTime(), cursor), c.mCursor) << c.mScreen.x << "," << c.mScreen.y;
    }
}

TEST_F(MotionHandles, ZeroScaleHasNoRing)
{
    LayerValues values;
    values.mVScale = 0.0f;
    Start(values);
    for (const PointT<int32_t> point : {kTopLeftOnScreen, kCentreOnScreen, PointT<int32_t>{84, 34}})
    {
        EXPECT_FALSE(Handles().ClickRotationRing(kEventTime, Mouse(point)));
        const int32_t cursor = Cursor(point);
        EXPECT_FALSE(cursor >= 28 && cursor <= 35) << cursor;
    }
    EXPECT_FALSE(State().mRotateDragActive);
}

TEST_F(MotionHandles, AnchorShowsOutsideTheLayerOrOnALayerBigEnoughOnTheScreen)
{
    struct Case
    {
        PointT<double> mAnchor;
        float mWidthPercent; ///< of a layer 960 screen pixels wide at 100 %
        bool mVisible;
    };
    // The height stays at 10 %, 54 screen pixels.
    const Case cases[] = {
        {{0.5, 0.5}, 100.0f, true},       {{0.5, 0.5}, 47.0f / 9.6f, false}, // 47 screen pixels wide
        {{0.5, 0.5}, 49.0f / 9.6f, true}, {{1.2, 0.5}, 0.5f, true},  // outside the layer: shown however small the layer
        {{0.5, -0.1}, 0.5f, true},        {{1.0, 0.0}, 0.5f, false}, // on its edge counts as inside
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mAnchor.x << "," << c.mAnchor.y << " at " << c.mWidthPercent << " %");
        LayerValues values;
        values.mScaleLock = false;
        values.mVScale = 10.0f;
        values.mHScale = c.mWidthPercent;
        values.mAnchor = c.mAnchor;
        Start(values);
        EXPECT_EQ(Handles().IsAnchorHandleVisible(kEventTime), c.mVisible);
        // The anchor sits at the layer's position, the centre of the sequence.
        EXPECT_EQ(Handles().ClickAnchorHandle(kEventTime, Mouse(kCentreOnScreen)), c.mVisible);
        EXPECT_EQ(State().mAnchorDragActive, c.mVisible);
    }
}

TEST_F(MotionHandles, TextAnchorShowsItsCursorWithinTheRadius)
{
    LayerValues values;
    values.mPosition = {0.5, 0.3};
    StartWith([&](Graphic& ioGraphic) { return ioGraphic.AddText(1, graphicsfixtures::TextOf(u"Title"), values); });
    // The position (960, 324) of the 1920 x 1080 layer is (580, 212) on the monitor.
    struct Case
    {
        PointT<int32_t> mScreen;
        uint32_t mModifiers;
        bool mTaken;
        int32_t mCursor;
    };
    const Case cases[] = {
        {{580, 212}, 0, true, ML::kHostCursor_Anchor},
        {{591, 212}, ML::kModifier_AnchorOnly, true, ML::kHostCursor_AnchorOnly},
        {{592, 212}, 0, false, -1}, // 24 sequence pixels away
    };
    for (const Case& c : cases)
    {
        ML::FXHostCursorEvent cursor;
        cursor.mX = c.mScreen.x;
        cursor.mY = c.mScreen.y;
        cursor.mModifiers = c.mModifiers;
        cursor.mCursor = -1;
        EXPECT_EQ(Handles().AdjustGraphicAnchorCursor(kEventTime, cursor, ML::kTextFilter_PositionIndex), c.mTaken)
            << c.mScreen.x;
        EXPECT_EQ(cursor.mCursor, c.mCursor);
    }
    ML::FXHostCursorEvent outside;
    EXPECT_FALSE(Handles().AdjustGraphicAnchorCursor(kEventTime, outside, 999)) << "no parameter there";
}

TEST_F(MotionHandles, MouseUpEndsEveryDrag)
{
    Start();
    ML::FXHandleState& state = Handles().GetState();
    state.mPointParamDragActive = state.mMoveDragActive = state.mMoveAxisLatched = state.mScaleDragActive = true;
    state.mRotateDragActive = state.mAnchorDragActive = state.mGraphicAnchorDragActive = true;
    state.mAnchorOnlyMode = state.mTangentDragActive = state.mPathKeyframeDragActive = true;
    state.mMoveStartCaptured = state.mMoveAxisHorizontal = state.mTangentIncoming = true;
    state.mAnchorSnapIndex = 3;
    state.mLastCursor = 27;
    Handles().EndDrags();
    EXPECT_FALSE(state.mPointParamDragActive || state.mMoveDragActive || state.mMoveAxisLatched ||
                 state.mScaleDragActive || state.mRotateDragActive || state.mAnchorDragActive ||
                 state.mGraphicAnchorDragActive || state.mAnchorOnlyMode || state.mTangentDragActive ||
                 state.mPathKeyframeDragActive || state.mMoveStartCaptured);
    EXPECT_EQ(state.mAnchorSnapIndex, ML::FXHandleState::kNoHandle);
    EXPECT_TRUE(state.mMoveAxisHorizontal && state.mTangentIncoming) << "kept until the next click sets them";
    EXPECT_EQ(state.mLastCursor, 27);
}

TEST_F(MotionHandles, OnlyTransformEffectsTakeClicks)
{
    Graphic graphic({});
    auto text = graphic.AddText(1, graphicsfixtures::TextOf(u"Title"), {});
    InterfaceRef<ML::FXVideoFilter> filter(text->GetVideoFilter());
    ASSERT_TRUE(filter);
    ML::FXHandles& handles = filter->GetHandles();
    const ML::FXHostMouseEvent mouse = Mouse(kCentreOnScreen);
    EXPECT_FALSE(handles.ClickAnchorHandle(kEventTime, mouse));
    EXPECT_FALSE(handles.ClickRotationRing(kEventTime, mouse));
    EXPECT_FALSE(handles.ClickScaleHandle(kEventTime, mouse));
    EXPECT_FALSE(handles.ClickLayerBody(kEventTime, mouse));

    // The parameters that belong to the layer's own controls.
    EXPECT_TRUE(handles.IsTextDocumentParam(ML::kTextFilter_DocumentParamIndex));
    EXPECT_TRUE(handles.IsTextGroupEndParam(ML::kTextFilter_TransformGroupEndParamIndex));
    EXPECT_FALSE(handles.IsTextGroupEndParam(ML::kTextFilter_PositionIndex));
    EXPECT_FALSE(handles.IsShapePathOrGroupEndParam(ML::kShapeFilter_PathParamIndex)) << "not a Shape";
    auto shape = graphic.AddShape(2, graphicsfixtures::Rectangle(0, 0, 10, 10), {}, {});
    ML::FXHandles& shapeHandles = InterfaceRef<ML::FXVideoFilter>(shape->GetVideoFilter())->GetHandles();
    EXPECT_TRUE(shapeHandles.IsShapePathOrGroupEndParam(ML::kShapeFilter_PathParamIndex));
    EXPECT_TRUE(shapeHandles.IsShapePathOrGroupEndParam(ML::kShapeFilter_TransformGroupEndParamIndex));
    EXPECT_FALSE(shapeHandles.IsShapePathOrGroupEndParam(ML::kShapeFilter_StyleParamIndex));
    EXPECT_FALSE(shapeHandles.IsTextDocumentParam(ML::kTextFilter_DocumentParamIndex));
}

} // namespace
