// Motion's transform box at work on a real instance: what each click takes and what each drag, gesture and arrow
// key writes into the parameters, as keyframes at the event's time that undo through the project's history.
// Unless a test moves it, the layer fills the sequence; a screen pixel is two sequence pixels.

#include "MotionFixture.h"

#include "Platform/Project/KeyframeUtils.h"
#include "Platform/Project/Project.h"

#include <limits>
#include <numbers>
#include <vector>

namespace {

using namespace FXHandlesTest;

constexpr uint32_t kPosition = ML::kMotionFilter_PositionIndex;
constexpr uint32_t kAnchor = ML::kMotionFilter_AnchorIndex;
constexpr uint32_t kHeight = ML::kMotionFilter_ScaleHeightIndex;
constexpr uint32_t kWidth = ML::kMotionFilter_ScaleWidthIndex;
constexpr uint32_t kRotation = ML::kMotionFilter_RotationIndex;
constexpr double kWs = 1920.0;
constexpr double kHs = 1080.0;
constexpr double kExact = 1e-9;
constexpr PointT<int32_t> kCentreOnScreen{580, 320};

PointT<int32_t> Offset(PointT<int32_t> inPoint, int32_t inDx, int32_t inDy)
{
    return {inPoint.x + inDx, inPoint.y + inDy};
}

/// A screen point of the test's monitor in sequence pixels.
PointT<double> OnSequence(PointT<int32_t> inScreen)
{
    return {(inScreen.x - kFrameRect.x) * 2.0, (inScreen.y - kFrameRect.y) * 2.0};
}

/// The angle of the mouse about a centre as the ring measures it: 0 straight up, growing clockwise.
double RingAngle(PointT<double> inCentre, PointT<double> inMouse)
{
    const double degrees = std::atan((inMouse.y - inCentre.y) / (inMouse.x - inCentre.x)) * 180.0 / std::numbers::pi;
    return degrees + (inCentre.x > inMouse.x ? 270.0 : 90.0);
}

void ExpectPoint(PointT<double> inActual, PointT<double> inExpected, double inTolerance = kExact)
{
    EXPECT_NEAR(inActual.x, inExpected.x, inTolerance);
    EXPECT_NEAR(inActual.y, inExpected.y, inTolerance);
}

class TransformBox : public MotionHandles
{
protected:
    /// One drag event of the body, run as its own step.
    bool DragBody(PointT<int32_t> inScreen, uint32_t inModifiers = 0, uint32_t inFlags = 0)
    {
        ML::MultiCompoundAction actions;
        Handles().DragLayerPosition(kEventTime, inScreen, inModifiers, actions, inFlags);
        return Commit(actions);
    }
    bool DragScale(PointT<int32_t> inScreen, uint32_t inModifiers = 0)
    {
        ML::MultiCompoundAction actions;
        Handles().DragScaleHandle(kEventTime, Mouse(inScreen, inModifiers), actions);
        return Commit(actions);
    }
    bool DragRing(PointT<int32_t> inScreen)
    {
        ML::MultiCompoundAction actions;
        Handles().DragRotationRing(kEventTime, Mouse(inScreen), actions);
        return Commit(actions);
    }
    bool DragAnchor(PointT<int32_t> inScreen, uint32_t inModifiers = 0)
    {
        ML::MultiCompoundAction actions;
        Handles().DragAnchorHandle(kEventTime, Mouse(inScreen, inModifiers), actions);
        return Commit(actions);
    }
    int32_t Nudge(int32_t inKeyCode, uint32_t inModifiers = 0, bool* outWrote = nullptr)
    {
        ML::FXHostKeyEvent key;
        key.mKeyCode = inKeyCode;
        key.mModifiers = inModifiers;
        ML::MultiCompoundAction actions;
        const int32_t result = Handles().NudgePosition(kEventTime, key, actions);
        const bool wrote = Commit(actions);
        if (outWrote)
            *outWrote = wrote;
        return result;
    }
    void UndoAll()
    {
        while (mGraphic->Project()->CanUndo())
            ASSERT_TRUE(mGraphic->Project()->Undo());
    }
};

TEST_F(TransformBox, EditsChangeTheKeyframeNearTheEventOrAddOne)
{
    Start();
    graphicsfixtures::Animate<MF::PointValue>(mMotion, kPosition,
                                              {{TickTime(), {0.5, 0.5}}, {TickTime(2 * kSecond), {0.6, 0.5}}});
    const MF::Keyframe<MF::PointValue> first = *KeyAt<MF::PointValue>(kPosition, TickTime());

    // At most the minimum distance after a keyframe, the keyframe itself changes and keeps its time.
    ML::FXHostKeyEvent right;
    right.mKeyCode = -39;
    const TickTime nearSecond = TickTime(2 * kSecond) + BE::kMinKeyframeDistance;
    ML::MultiCompoundAction actions;
    ASSERT_EQ(Handles().NudgePosition(nearSecond, right, actions), ML::FXHandles::kKey_Handled);
    ASSERT_TRUE(Commit(actions));
    EXPECT_EQ(Param(kPosition)->GetKeyframeCount(), 2u);
    ExpectPoint(KeyAt<MF::PointValue>(kPosition, TickTime(2 * kSecond))->GetValue(), {0.6 + 1 / kWs, 0.5});

    // Elsewhere a new keyframe appears at the event's time, from the value there, timed like its neighbour.
    const PointT<double> before = ValueAt<MF::PointValue>(kPosition);
    actions.Clear();
    ASSERT_EQ(Handles().NudgePosition(kEventTime, right, actions), ML::FXHandles::kKey_Handled);
    ASSERT_TRUE(Commit(actions));
    ASSERT_EQ(Param(kPosition)->GetKeyframeCount(), 3u);
    const auto added = KeyAt<MF::PointValue>(kPosition);
    ASSERT_TRUE(added);
    ExpectPoint(added->GetValue(), {before.x + 1 / kWs, before.y});
    EXPECT_EQ(added->GetInterpolationA(), first.GetInterpolationA());
    EXPECT_EQ(added->GetSpatialKind(), first.GetSpatialKind());

    // A parameter that is not animated changes its one value.
    actions.Clear();
    Handles().SetScaleKeyframe(150.0f, kEventTime, kHeight, actions);
    ASSERT_TRUE(Commit(actions));
    EXPECT_EQ(Param(kHeight)->GetKeyframeCount(), 0u);
    EXPECT_EQ(ValueAt<float>(kHeight, TickTime()), 150.0f);

    UndoAll();
    EXPECT_EQ(Param(kPosition)->GetKeyframeCount(), 2u);
    ExpectPoint(KeyAt<MF::PointValue>(kPosition, TickTime(2 * kSecond))->GetValue(), {0.6, 0.5});
    EXPECT_EQ(ValueAt<float>(kHeight), 100.0f);
}

// The whole box at zoom 0.5 on a frame at (100, 50): each edit of one event is one step, and undo takes every
// parameter back.
TEST_F(TransformBox, MoveScaleRotateSnapAndNudgeWriteKeyframesThatUndo)
{
    Start();
    AnimateTransform();
    const auto keyCount = [&] {
        size_t count = 0;
        for (const uint32_t index : {kPosition, kHeight, kWidth, kRotation, kAnchor})
            count += Param(index)->GetKeyframeCount();
        return count;
    };
    ASSERT_EQ(keyCount(), 5u);

    // Move: 10 and 5 screen pixels are 20 and 10 sequence pixels.
    const PointT<int32_t> body = LayerToScreen({600, 400});
    ASSERT_TRUE(Handles().ClickLayerBody(kEventTime, Mouse(body)));
    ASSERT_TRUE(DragBody(Offset(body, 10, 5)));
    Handles().EndDrags();
    const PointT<double> moved{0.5 + 20 / kWs, 0.5 + 10 / kHs};
    ExpectPoint(KeyAt<MF::PointValue>(kPosition)->GetValue(), moved);

    // Scale: the bottom-right corner 20 sequence pixels down, 540 below the anchor; uniform, so both follow.
    const PointT<int32_t> corner = LayerToScreen({1920, 1080});
    ASSERT_TRUE(Handles().ClickScaleHandle(kEventTime, Mouse(corner)));
    EXPECT_EQ(State().mScaleHandleIndex, 2);
    ASSERT_TRUE(DragScale(Offset(corner, 10, 10)));
    Handles().EndDrags();
    const float scaled = 100.0f + 100.0f * 20.0f / 540.0f;
    EXPECT_FLOAT_EQ(KeyAt<float>(kHeight)->GetValue(), scaled);
    EXPECT_FLOAT_EQ(KeyAt<float>(kWidth)->GetValue(), scaled);

    // Rotate: from the ring above the box to the right of the layer's centre.
    const double s = scaled / 100.0;
    const int32_t ringOut = static_cast<int32_t>(24.0 * -2.0 / s);
    const PointT<int32_t> ring = LayerToScreen({960, static_cast<double>(ringOut)});
    ASSERT_TRUE(Handles().ClickRotationRing(kEventTime, Mouse(ring)));
    const PointT<double> centre{kWs * moved.x, kHs * moved.y};
    const PointT<int32_t> rightOfCentre{590 + 100, 325};
    ASSERT_TRUE(DragRing(rightOfCentre));
    Handles().EndDrags();
    double turned = RingAngle(centre, OnSequence(rightOfCentre)) - RingAngle(centre, OnSequence(ring));
    turned -= turned > 180.0 ? 360.0 : 0.0;
    turned += turned < -180.0 ? 360.0 : 0.0;
    EXPECT_NEAR(KeyAt<float>(kRotation)->GetValue(), turned, 1e-3);

    // Anchor snap: dragged with 0x100 to 5 screen pixels off the layer's top-left corner, the anchor lands on the
    // corner and the position follows, so the layer stays where it is.
    const PointT<int32_t> anchor = LayerToScreen({960, 540});
    ASSERT_TRUE(Handles().IsAnchorHandleVisible(kEventTime));
    ASSERT_TRUE(Handles().ClickAnchorHandle(kEventTime, Mouse(anchor)));
    PointT<double> topLeft{0, 0};
    ML::LayerToSequencePoint(mFilter->CopyEffectReference(kEventTime), topLeft, false, false);
    ASSERT_TRUE(DragAnchor(Offset(LayerToScreen({0, 0}), 4, 3), ML::kModifier_Convert));
    EXPECT_EQ(State().mAnchorSnapIndex, 0);
    Handles().EndDrags();
    ExpectPoint(KeyAt<MF::PointValue>(kAnchor)->GetValue(), {0, 0}, 1e-6);
    ExpectPoint(KeyAt<MF::PointValue>(kPosition)->GetValue(), {topLeft.x / kWs, topLeft.y / kHs}, 1e-6);

    // Nudge: ten sequence pixels right with the constraint modifier.
    const PointT<double> beforeNudge = KeyAt<MF::PointValue>(kPosition)->GetValue();
    ASSERT_EQ(Nudge(-39, ML::kModifier_Constrain), ML::FXHandles::kKey_Handled);
    ExpectPoint(KeyAt<MF::PointValue>(kPosition)->GetValue(), {beforeNudge.x + 10 / kWs, beforeNudge.y});

    EXPECT_EQ(keyCount(), 10u) << "one keyframe at the event's time for each parameter";
    UndoAll();
    EXPECT_EQ(keyCount(), 5u);
    ExpectPoint(ValueAt<MF::PointValue>(kPosition), {0.5, 0.5});
    ExpectPoint(ValueAt<MF::PointValue>(kAnchor), {0.5, 0.5});
    EXPECT_EQ(ValueAt<float>(kHeight), 100.0f);
    EXPECT_EQ(ValueAt<float>(kWidth), 100.0f);
    EXPECT_EQ(ValueAt<float>(kRotation), 0.0f);
}

// The monitor's own way in: the instance's event slots hand the click, the drag and the release to the handles.
TEST_F(TransformBox, ClickDragAndReleaseThroughTheEventSlots)
{
    Start();
    Animate<MF::PointValue>(kPosition);
    mFilter->SetViewZoom(1.0f);
    EXPECT_EQ(State().mHitRadius, 12.0);
    mFilter->SetViewZoom(kZoom);
    EXPECT_EQ(State().mHitRadius, 24.0);

    constexpr int32_t kNoContext = 0;
    constexpr int32_t kNoParam = -1;
    const PointT<int32_t> body = LayerToScreen({600, 400});
    ML::FXHostMouseEvent mouse = Mouse(body);
    ML::MultiCompoundAction click;
    ASSERT_TRUE(mFilter->EventMouseDown(kNoContext, kDisplayRect, 0, mouse, kEventTime, kNoParam, &click));
    EXPECT_TRUE(State().mMoveDragActive);
    EXPECT_FALSE(Commit(click)) << "a click writes nothing";

    mouse = Mouse(Offset(body, -15, 20));
    ML::MultiCompoundAction drag;
    EXPECT_EQ(mFilter->EventDrag(kNoContext, kDisplayRect, 0, mouse, kEventTime, kNoParam, &drag, true), 0);
    ASSERT_TRUE(Commit(drag));
    ExpectPoint(KeyAt<MF::PointValue>(kPosition)->GetValue(), {0.5 - 30 / kWs, 0.5 + 40 / kHs});

    ML::MultiCompoundAction release;
    EXPECT_EQ(mFilter->EventMouseUp(kNoContext, kDisplayRect, 0, mouse, kEventTime, kNoParam, &release), 0);
    EXPECT_FALSE(State().mMoveDragActive);
    EXPECT_FALSE(Commit(release));

    UndoAll();
    EXPECT_EQ(Param(kPosition)->GetKeyframeCount(), 1u);
    ExpectPoint(ValueAt<MF::PointValue>(kPosition), {0.5, 0.5});
}

TEST_F(TransformBox, ClickOnTheBodyTakesTheBoxInclusive)
{
    Start();
    EXPECT_TRUE(Handles().ClickLayerBody(kEventTime, Mouse(100, 50))) << "the top-left corner is inside";
    EXPECT_TRUE(Handles().ClickLayerBody(kEventTime, Mouse(1060, 590))) << "so is the bottom-right";
    Handles().EndDrags();
    EXPECT_FALSE(Handles().ClickLayerBody(kEventTime, Mouse(99, 320)));
    EXPECT_FALSE(Handles().ClickLayerBody(kEventTime, Mouse(580, 591)));
    EXPECT_FALSE(State().mMoveDragActive);
    // The point is kept even when the click is not taken.
    ExpectPoint(State().mMoveLastPoint, {960, 1082});
}

TEST_F(TransformBox, MoveHoldsOneAxisAndCatchesUpVerticallyOnRelease)
{
    struct Step
    {
        PointT<int32_t> mScreen;
        uint32_t mModifiers;
        uint32_t mFlags;
        PointT<double> mPosition; ///< in sequence pixels from the start
    };
    struct Case
    {
        const char* mName;
        std::vector<Step> mSteps;
    };
    constexpr uint32_t kConstrain = ML::kModifier_Constrain;
    const Case cases[] = {
        // The larger part of the first step decides; letting go brings y to where the mouse is.
        {"horizontal",
         {{{590, 322}, kConstrain, 0, {20, 0}}, {{600, 340}, kConstrain, 0, {40, 0}}, {{600, 340}, 0, 0, {40, 40}}}},
        // Letting go adds the mouse's vertical way since the click once more, and x stays where it was held.
        {"vertical", {{{582, 340}, kConstrain, 0, {0, 40}}, {{582, 340}, 0, 0, {0, 80}}}},
        // The drag's own flags hold x (2) or y (4) for one event.
        {"flags", {{{590, 330}, 0, 2, {0, 20}}, {{600, 340}, 0, 4, {20, 20}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        Start();
        ASSERT_TRUE(Handles().ClickLayerBody(kEventTime, Mouse(kCentreOnScreen)));
        for (const Step& step : c.mSteps)
        {
            DragBody(step.mScreen, step.mModifiers, step.mFlags);
            ExpectPoint(ValueAt<MF::PointValue>(kPosition),
                        {0.5 + step.mPosition.x / kWs, 0.5 + step.mPosition.y / kHs});
        }
        Handles().EndDrags();
    }
}

TEST_F(TransformBox, ScaleHandlesMoveTheirEdgesAboutTheAnchor)
{
    struct Case
    {
        const char* mName;
        bool mUniform;
        PointT<double> mAnchor;
        float mRotation;
        PointT<double> mHandle; ///< layer point of the handle taken
        PointT<int32_t> mDrag;  ///< screen pixels
        uint32_t mModifiers;
        float mWidth;
        float mHeight;
    };
    // Distances from the anchor at the centre: 960 to the sides, 540 to the top and bottom.
    const float right20 = 100.0f + 100.0f * 20.0f / 960.0f;
    const float down20 = 100.0f + 100.0f * 20.0f / 540.0f;
    const float down40 = 100.0f + 100.0f * 40.0f / 540.0f;
    const PointT<double> centre{0.5, 0.5};
    const Case cases[] = {
        {"uniform corner", true, centre, 0, {1920, 1080}, {10, 10}, 0, down20, down20},
        {"free corner", false, centre, 0, {1920, 1080}, {10, 20}, 0, right20, down40},
        {"free corner with 0x200", false, centre, 0, {1920, 1080}, {10, 20}, ML::kModifier_Constrain, down40, down40},
        {"free right edge", false, centre, 0, {1920, 540}, {10, 0}, 0, right20, 100},
        {"uniform right edge", true, centre, 0, {1920, 540}, {10, 0}, 0, right20, right20},
        {"free top edge", false, centre, 0, {960, 0}, {0, -10}, 0, 100, down20},
        {"rotated a quarter turn", false, centre, 90, {1920, 540}, {0, 10}, 0, right20, 100},
        // An edge through the anchor cannot scale, and a step past twice the anchor's distance is dropped.
        {"edge on the anchor", false, {0, 0.5}, 0, {0, 540}, {-10, 0}, 0, 100, 100},
        {"more than double", false, centre, 0, {1920, 540}, {500, 0}, 0, 100, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        LayerValues values;
        values.mScaleLock = c.mUniform;
        values.mAnchor = c.mAnchor;
        values.mRotation = c.mRotation;
        Start(values);
        const PointT<int32_t> handle = LayerToScreen(c.mHandle);
        ASSERT_TRUE(Handles().ClickScaleHandle(kEventTime, Mouse(handle)));
        const bool wrote = DragScale(Offset(handle, c.mDrag.x, c.mDrag.y), c.mModifiers);
        EXPECT_EQ(wrote, c.mWidth != 100.0f || c.mHeight != 100.0f);
        EXPECT_FLOAT_EQ(ValueAt<float>(kWidth), c.mWidth);
        EXPECT_FLOAT_EQ(ValueAt<float>(kHeight), c.mHeight);
        Handles().EndDrags();
    }
}

TEST_F(TransformBox, RingTurnsAcrossTheSeamTheShortWay)
{
    Start();
    Animate<float>(kRotation);
    // Not on the ring: the angle is kept all the same, 90 degrees to the right of the centre.
    EXPECT_FALSE(Handles().ClickRotationRing(kEventTime, Mouse(700, 320)));
    EXPECT_FLOAT_EQ(State().mRotateLastAngle, 90.0f);

    // The ring point above the box lies straight above the centre: angle 0.
    ASSERT_TRUE(Handles().ClickRotationRing(kEventTime, Mouse(580, 26)));
    EXPECT_TRUE(State().mRotateDragActive);
    EXPECT_FLOAT_EQ(State().mRotateLastAngle, 0.0f);
    const double step = std::atan(20.0 / 114.0) * 180.0 / std::numbers::pi;
    // 114 sequence pixels above the centre and 20 to the left is about 350 degrees: a turn of -10, not +350.
    ASSERT_TRUE(DragRing({570, 263}));
    EXPECT_NEAR(ValueAt<float>(kRotation), -step, 1e-3);
    // ... and 20 to the right about 10 degrees: +20, not -340.
    ASSERT_TRUE(DragRing({590, 263}));
    EXPECT_NEAR(ValueAt<float>(kRotation), step, 1e-3);
    // On the centre the angle is undefined: nothing is written.
    EXPECT_FALSE(DragRing(kCentreOnScreen));
    EXPECT_NEAR(ValueAt<float>(kRotation), step, 1e-3);
    Handles().EndDrags();

    UndoAll();
    EXPECT_EQ(Param(kRotation)->GetKeyframeCount(), 1u);
    EXPECT_EQ(ValueAt<float>(kRotation), 0.0f);
}

TEST_F(TransformBox, AnchorFollowsTheMouseAndSnapsWithTheModifier)
{
    struct Case
    {
        const char* mName;
        PointT<int32_t> mScreen;
        uint32_t mModifiers;
        int32_t mSnap;
        PointT<double> mAnchor;
        PointT<double> mPosition;
    };
    constexpr uint32_t kSnap = ML::kModifier_Convert;
    constexpr uint32_t kAlone = ML::kModifier_AnchorOnly;
    const PointT<double> centre{0.5, 0.5};
    const PointT<double> near{20 / kWs, 20 / kHs}; // (110, 60) on the screen
    const Case cases[] = {
        {"snaps to the corner", {110, 60}, kSnap, 0, {0, 0}, {0, 0}},
        {"follows without the modifier", {110, 60}, 0, -1, near, near},
        {"50 pixels is too far", {140, 80}, kSnap, -1, {80 / kWs, 60 / kHs}, {80 / kWs, 60 / kHs}},
        {"snaps to the right edge's middle", {1050, 315}, kSnap, 6, {1, 0.5}, {1, 0.5}},
        {"snaps to the centre where it is", {585, 322}, kSnap, 8, centre, centre},
        {"alone, the position stays", {110, 60}, kAlone, -1, near, centre},
        // Alone, the layer moves the other way: the snap looks where the layer's anchor point would land.
        {"alone, snaps opposite", {110, 60}, kSnap | kAlone, 2, {1, 1}, centre},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        Start();
        ASSERT_TRUE(Handles().ClickAnchorHandle(kEventTime, Mouse(kCentreOnScreen)));
        const bool wrote = DragAnchor(c.mScreen, c.mModifiers);
        EXPECT_EQ(State().mAnchorSnapIndex, c.mSnap);
        EXPECT_EQ(wrote, c.mAnchor != centre);
        ExpectPoint(ValueAt<MF::PointValue>(kAnchor), c.mAnchor);
        ExpectPoint(ValueAt<MF::PointValue>(kPosition), c.mPosition);
        Handles().EndDrags();
        EXPECT_EQ(State().mAnchorSnapIndex, -1);
    }
}

TEST_F(TransformBox, LettingGoOfAnchorOnlyMeasuresFromWhereTheAnchorIsNow)
{
    Start();
    ASSERT_TRUE(Handles().ClickAnchorHandle(kEventTime, Mouse(kCentreOnScreen)));
    // Alone, the anchor goes to layer pixel (20, 20) and the layer shifts to put it on the unchanged position.
    ASSERT_TRUE(DragAnchor({110, 60}, ML::kModifier_AnchorOnly));
    EXPECT_TRUE(State().mAnchorOnlyMode);
    ExpectPoint(ValueAt<MF::PointValue>(kAnchor), {20 / kWs, 20 / kHs});
    ExpectPoint(ValueAt<MF::PointValue>(kPosition), {0.5, 0.5});

    // Without the modifier the drag goes on from the anchor, now on the screen's centre, not from the last mouse
    // point: 10 screen pixels each way move anchor and position by 20 sequence pixels.
    ASSERT_TRUE(DragAnchor(Offset(kCentreOnScreen, 10, 10)));
    EXPECT_FALSE(State().mAnchorOnlyMode);
    ExpectPoint(ValueAt<MF::PointValue>(kAnchor), {40 / kWs, 40 / kHs});
    ExpectPoint(ValueAt<MF::PointValue>(kPosition), {0.5 + 20 / kWs, 0.5 + 20 / kHs});
    Handles().EndDrags();
}

TEST_F(TransformBox, ArrowKeysNudgeThePosition)
{
    struct Case
    {
        int32_t mKeyCode;
        uint32_t mModifiers;
        bool mHandled;
        PointT<double> mMove; ///< sequence pixels
    };
    const Case cases[] = {
        {-37, 0, true, {-1, 0}},
        {-38, 0, true, {0, -1}},
        {-39, 0, true, {1, 0}},
        {-40, 0, true, {0, 1}},
        {-39, ML::kModifier_Constrain, true, {10, 0}},
        {0x1FFD9, 0, true, {1, 0}}, // read as 16 bits: -39
        {-39, ML::kModifier_Convert, false, {}},
        {-39, ML::kModifier_AnchorOnly, false, {}},
        {65, 0, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mKeyCode << " with " << c.mModifiers);
        Start();
        bool wrote = false;
        EXPECT_EQ(Nudge(c.mKeyCode, c.mModifiers, &wrote),
                  c.mHandled ? ML::FXHandles::kKey_Handled : ML::FXHandles::kKey_NotHandled);
        EXPECT_EQ(wrote, c.mHandled);
        ExpectPoint(ValueAt<MF::PointValue>(kPosition), {0.5 + c.mMove.x / kWs, 0.5 + c.mMove.y / kHs});
    }
}

TEST_F(TransformBox, GesturesWriteOnlyFiniteValuesOfTheirOwnParameters)
{
    Start();
    Animate<float>(kRotation);
    ML::MultiCompoundAction actions;
    MF::Keyframe<float> rotation = ML::FXHandles::ReadKeyframe<float>(Param(kRotation), kEventTime);
    Handles().SetRotationKeyframe(30.0f, kRotation, rotation, actions);
    ASSERT_TRUE(Commit(actions));
    EXPECT_EQ(KeyAt<float>(kRotation)->GetValue(), 30.0f);

    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        actions.Clear();
        rotation = ML::FXHandles::ReadKeyframe<float>(Param(kRotation), kEventTime);
        Handles().SetRotationKeyframe(bad, kRotation, rotation, actions);
        Handles().SetScaleKeyframe(bad, kEventTime, kHeight, actions);
        EXPECT_FALSE(Commit(actions)) << bad;
    }
    actions.Clear();
    Handles().SetRotationKeyframe(30.0f, kRotation, rotation, actions);
    EXPECT_FALSE(Commit(actions)) << "the same value";
    Handles().SetRotationKeyframe(45.0f, 99, rotation, actions);
    Handles().SetScaleKeyframe(50.0f, kEventTime, 99, actions);
    EXPECT_FALSE(Commit(actions)) << "no parameter there";

    Animate<float>(kHeight);
    Handles().SetScaleKeyframe(150.0f, kEventTime, kHeight, actions);
    ASSERT_TRUE(Commit(actions));
    EXPECT_EQ(KeyAt<float>(kHeight)->GetValue(), 150.0f);
    EXPECT_EQ(ValueAt<float>(kHeight, TickTime()), 100.0f);
}

} // namespace
