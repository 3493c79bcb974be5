// Motion paths on the monitor: the span of a path, clicks on keyframe marks and tangent handles, and the drags
// that move them, on Motion and on a Text layer, at zoom 0.5 in a frame rectangle offset from the monitor's
// corner. Expected values come from the monitor geometry: a normalised position v of Motion sits at
// (100 + 960 v.x, 40 + 540 v.y); a layer pixel p of a Text layer without Motion at (100, 40) + p / 2.

#include "HandleFixture.h"

#include "Platform/VideoRenderer/ParamIndexes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace handletests {
namespace {

constexpr uint32_t kPosition = ML::kMotionFilter_PositionIndex;
constexpr uint32_t kConvert = ML::kModifier_Convert;

/// Three keyframes of Motion's position: a manual one, an automatic one and a continuous one.
///   2 s (0.25, 0.50) at (340, 310): tangents (0, -0.1) at (340, 256) and (0, 0.1) at (340, 364)
///   4 s (0.50, 0.25) at (580, 175): tangents (-0.05, 0) at (532, 175) and (0.05, 0) at (628, 175)
///   6 s (0.75, 0.75) at (820, 445): tangents (0, -0.05) at (820, 418) and (0, 0.05) at (820, 472)
const std::vector<KeySpec> kMotionKeys{
    {2.0, {0.25, 0.5}, MF::kSpatialKind_Bezier, 0, {0.0, -0.1}, {0.0, 0.1}},
    {4.0, {0.5, 0.25}, MF::kSpatialKind_Bezier, MF::kSpatialFlag_Automatic, {-0.05, 0.0}, {0.05, 0.0}},
    {6.0, {0.75, 0.75}, MF::kSpatialKind_Bezier, MF::kSpatialFlag_Continuous, {0.0, -0.05}, {0.0, 0.05}},
};

class MotionPath : public HandleFixture
{
protected:
    MotionPath()
    {
        AddMotion();
        SetKeys(kPosition, kMotionKeys);
    }

    /// Forgets the last click, as the mouse going up does.
    void Release()
    {
        ML::FXHandleState& state = Handles().GetState();
        state.mPathKeyframeDragActive = false;
        state.mTangentDragActive = false;
    }

    const TickTime mNow = Seconds(4);
};

TEST_F(MotionPath, AKeyframeMarkIsTakenWithinSixPixelsCountedAlongBothAxes)
{
    struct Case
    {
        int32_t mDX, mDY;
        bool mTaken;
    };
    for (const Case& c : {Case{3, 2, true}, Case{-3, -2, true}, Case{5, 0, true}, Case{0, -5, true}, Case{3, 3, false},
                          Case{6, 0, false}, Case{0, 6, false}})
    {
        Release();
        EXPECT_EQ(Handles().ClickMotionPathKeyframe(mNow, MouseAt(580 + c.mDX, 175 + c.mDY)), c.mTaken)
            << c.mDX << ", " << c.mDY;
        EXPECT_EQ(Handles().GetState().mPathKeyframeDragActive, c.mTaken);
    }
    Release();
    // The monitor's coordinates are 16-bit: a point 65536 pixels away is the same point.
    EXPECT_TRUE(Handles().ClickMotionPathKeyframe(mNow, MouseAt(580 + 65536, 175)));
    EXPECT_EQ(Handles().GetState().mPathKeyframe.GetTime(), Seconds(4).GetTicks());
    EXPECT_EQ(Handles().GetState().mPathParamIndex, kPosition);

    // A later keyframe on the same spot is hidden under the earlier one.
    SetKeys(kPosition, {{5.0, {0.5, 0.25}}});
    Release();
    ASSERT_TRUE(Handles().ClickMotionPathKeyframe(mNow, MouseAt(580, 175)));
    EXPECT_EQ(Handles().GetState().mPathKeyframe.GetTime(), Seconds(4).GetTicks());
}

TEST_F(MotionPath, DraggingAKeyframeWritesTheMouseAsItsValueAndUndoes)
{
    ASSERT_TRUE(Handles().ClickMotionPathKeyframe(mNow, MouseAt(583, 177)));
    ML::MultiCompoundAction actions;
    // (676, 229) is (0.6, 0.35) of the frame.
    Handles().DragPathKeyframe(mNow, MouseAt(676, 229), actions);
    EXPECT_FALSE(actions.GetCompoundAction(kPosition)->IsEmpty()) << "collected under the position's index";
    ASSERT_TRUE(Commit(actions));

    const PointKeyframe moved = StoredKey(kPosition, 4.0);
    EXPECT_DOUBLE_EQ(moved.GetValue().x, 0.6);
    EXPECT_DOUBLE_EQ(moved.GetValue().y, 0.35);
    EXPECT_EQ(moved.GetSpatialKind(), MF::kSpatialKind_Bezier) << "the rest of the keyframe stays";
    EXPECT_EQ(moved.GetSpatialFlags(), MF::kSpatialFlag_Automatic);
    EXPECT_EQ(moved.GetSpatialTangent(MF::kfDirection_Outgoing), (PointValue{0.05, 0.0}));
    EXPECT_EQ(StoredKey(kPosition, 2.0).GetValue(), (PointValue{0.25, 0.5})) << "the others stay";

    ASSERT_TRUE(Undo());
    EXPECT_EQ(StoredKey(kPosition, 4.0).GetValue(), (PointValue{0.5, 0.25}));
}

TEST_F(MotionPath, AConvertClickSwitchesTheInterpolationWithTheFirstDragOnly)
{
    ASSERT_TRUE(Handles().ClickMotionPathKeyframe(mNow, MouseAt(580, 175, kConvert)));
    ML::MultiCompoundAction none;
    EXPECT_FALSE(Commit(none));
    EXPECT_EQ(StoredKey(kPosition, 4.0).GetSpatialKind(), MF::kSpatialKind_Bezier) << "a click alone writes nothing";

    // A drag that does not move still writes the switched keyframe.
    ML::MultiCompoundAction actions;
    Handles().DragPathKeyframe(mNow, MouseAt(580, 175), actions);
    ASSERT_TRUE(Commit(actions));
    PointKeyframe straight = StoredKey(kPosition, 4.0);
    EXPECT_EQ(straight.GetSpatialKind(), MF::kSpatialKind_None);
    EXPECT_EQ(straight.GetSpatialFlags(), 0u);
    EXPECT_EQ(straight.GetValue(), (PointValue{0.5, 0.25}));

    // And back: Bezier with automatic tangents.
    Release();
    ASSERT_TRUE(Handles().ClickMotionPathKeyframe(mNow, MouseAt(580, 175, kConvert)));
    ML::MultiCompoundAction back;
    Handles().DragPathKeyframe(mNow, MouseAt(580, 175), back);
    ASSERT_TRUE(Commit(back));
    EXPECT_EQ(StoredKey(kPosition, 4.0).GetSpatialKind(), MF::kSpatialKind_Bezier);
    EXPECT_EQ(StoredKey(kPosition, 4.0).GetSpatialFlags(), MF::kSpatialFlag_Automatic);
}

TEST_F(MotionPath, TheEndsOfThePathHaveOneTangentHandleEach)
{
    struct Case
    {
        const char* mWhat;
        int32_t mX, mY;
        bool mTaken;
        bool mIncoming;
        double mKeySeconds;
    };
    for (const Case& c : {Case{"first keyframe, incoming", 340, 256, false, false, 0.0},
                          Case{"first keyframe, outgoing", 340, 364, true, false, 2.0},
                          Case{"middle keyframe, incoming", 532, 175, true, true, 4.0},
                          Case{"middle keyframe, outgoing", 628, 175, true, false, 4.0},
                          Case{"last keyframe, incoming", 820, 418, true, true, 6.0},
                          Case{"last keyframe, outgoing", 820, 472, false, false, 0.0},
                          Case{"the keyframe itself", 580, 175, false, false, 0.0}})
    {
        Release();
        const bool taken = Handles().ClickMotionPathTangent(mNow, MouseAt(c.mX, c.mY));
        EXPECT_EQ(taken, c.mTaken) << c.mWhat;
        if (!taken || !c.mTaken)
            continue;
        EXPECT_EQ(Handles().GetState().mTangentIncoming, c.mIncoming) << c.mWhat;
        EXPECT_EQ(Handles().GetState().mTangentKeyframe.GetTime(), Seconds(c.mKeySeconds).GetTicks()) << c.mWhat;
    }
}

TEST_F(MotionPath, DraggingAnAutomaticTangentMakesBothContinuous)
{
    ASSERT_TRUE(Handles().ClickMotionPathTangent(mNow, MouseAt(628, 175)));
    ML::MultiCompoundAction actions;
    // (676, 148) is (0.6, 0.2): the outgoing tangent becomes (0.1, -0.05).
    Handles().DragPathTangent(mNow, MouseAt(676, 148), actions);
    ASSERT_TRUE(Commit(actions));

    const PointKeyframe shaped = StoredKey(kPosition, 4.0);
    EXPECT_EQ(shaped.GetSpatialFlags(), MF::kSpatialFlag_Continuous);
    EXPECT_NEAR(shaped.GetSpatialTangent(MF::kfDirection_Outgoing).x, 0.1, 1e-12);
    EXPECT_NEAR(shaped.GetSpatialTangent(MF::kfDirection_Outgoing).y, -0.05, 1e-12);
    // The incoming one turns to point the other way and keeps its length of 0.05.
    const double scale = 0.05 / std::hypot(0.1, 0.05);
    EXPECT_NEAR(shaped.GetSpatialTangent(MF::kfDirection_Incoming).x, -0.1 * scale, 1e-12);
    EXPECT_NEAR(shaped.GetSpatialTangent(MF::kfDirection_Incoming).y, 0.05 * scale, 1e-12);
    EXPECT_EQ(shaped.GetValue(), (PointValue{0.5, 0.25}));

    ASSERT_TRUE(Undo());
    EXPECT_EQ(StoredKey(kPosition, 4.0).GetSpatialFlags(), MF::kSpatialFlag_Automatic);
    EXPECT_EQ(StoredKey(kPosition, 4.0).GetSpatialTangent(MF::kfDirection_Outgoing), (PointValue{0.05, 0.0}));
}

TEST_F(MotionPath, AConvertClickOnAContinuousTangentFreesTheOther)
{
    ASSERT_TRUE(Handles().ClickMotionPathTangent(mNow, MouseAt(820, 418, kConvert)));
    EXPECT_EQ(Handles().GetState().mTangentKeyframe.GetSpatialFlags(), 0u);
    ML::MultiCompoundAction actions;
    // (868, 418) is (0.8, 0.7): the incoming tangent becomes (0.05, -0.05).
    Handles().DragPathTangent(mNow, MouseAt(868, 418), actions);
    ASSERT_TRUE(Commit(actions));
    const PointKeyframe shaped = StoredKey(kPosition, 6.0);
    EXPECT_EQ(shaped.GetSpatialFlags(), 0u);
    EXPECT_NEAR(shaped.GetSpatialTangent(MF::kfDirection_Incoming).x, 0.05, 1e-12);
    EXPECT_NEAR(shaped.GetSpatialTangent(MF::kfDirection_Incoming).y, -0.05, 1e-12);
    EXPECT_EQ(shaped.GetSpatialTangent(MF::kfDirection_Outgoing), (PointValue{0.0, 0.05})) << "left alone";

    // Independent tangents are joined by the next convert click.
    Release();
    ASSERT_TRUE(Handles().ClickMotionPathTangent(mNow, MouseAt(868, 418, kConvert)));
    EXPECT_EQ(Handles().GetState().mTangentKeyframe.GetSpatialFlags(), MF::kSpatialFlag_Continuous);
}

TEST_F(MotionPath, AFrameWithoutSizeWritesNothing)
{
    ASSERT_TRUE(Handles().ClickMotionPathKeyframe(mNow, MouseAt(580, 175)));
    mFilter->SetDisplayRects(kDisplayRect, {100, 40, 0, 0});
    ML::MultiCompoundAction actions;
    Handles().DragPathKeyframe(mNow, MouseAt(676, 229), actions);
    Handles().GetState().mTangentKeyframe = StoredKey(kPosition, 4.0);
    Handles().GetState().mTangentParam = Param(kPosition);
    Handles().DragPathTangent(mNow, MouseAt(676, 229), actions);
    EXPECT_FALSE(Commit(actions));
}

TEST_F(MotionPath, TheWindowIsFifteenSecondsWidenedToTheNearestKeyframesOutside)
{
    const auto still = Param(ML::kMotionFilter_AnchorIndex);
    struct Case
    {
        const char* mWhat;
        BE::Ref<BE::IComponentParam> mParam;
        double mAt, mStart, mEnd;
    };
    // The position's keyframes lie at 2, 4 and 6 s.
    for (const Case& c :
         {Case{"near the start", still, 3.0, 0.0, 15.0}, Case{"in the middle", still, 100.0, 92.5, 107.5},
          Case{"near the end of time", still, 359995.0, 359987.5, 360000.0},
          Case{"a keyframe before the window", Param(kPosition), 30.0, 6.0, 37.5},
          Case{"a keyframe after the window", Param(kPosition), 1.0, 0.0, 15.0}})
    {
        TickTime start, end;
        Handles().GetMotionPathRange(Seconds(c.mAt), c.mParam, start, end);
        EXPECT_EQ(start, Seconds(c.mStart)) << c.mWhat;
        EXPECT_EQ(end, Seconds(c.mEnd)) << c.mWhat;
    }
    SetKeys(kPosition, {{40.0, {0.5, 0.5}}});
    TickTime start, end;
    Handles().GetMotionPathRange(Seconds(20.0), Param(kPosition), start, end);
    EXPECT_EQ(start, Seconds(6.0));
    EXPECT_EQ(end, Seconds(40.0));
}

/// A Text layer with keyframes on its anchor: its path is in layer pixels.
class TextPath : public HandleFixture
{
protected:
    TextPath()
    {
        AddGraphicLayer(true);
        // (0.25, 0.25) is layer (480, 270), on the monitor (340, 175); its outgoing tangent ends at (436, 175).
        SetKeys(ML::kTextFilter_AnchorIndex, {{2.0, {0.25, 0.25}, MF::kSpatialKind_Bezier, 0, {}, {0.1, 0.0}},
                                              {4.0, {0.75, 0.75}, MF::kSpatialKind_Bezier, 0, {-0.1, 0.0}, {}}});
    }

    const TickTime mNow = Seconds(3);
};

TEST_F(TextPath, KeyframesOfAnyPointParameterAreTakenAndDraggedInLayerPixels)
{
    ASSERT_TRUE(Handles().ClickMotionPathKeyframe(mNow, MouseAt(341, 176)));
    EXPECT_EQ(Handles().GetState().mPathParamIndex, ML::kTextFilter_AnchorIndex);
    ML::MultiCompoundAction actions;
    // (388, 199) is layer (576, 318).
    Handles().DragPathKeyframe(mNow, MouseAt(388, 199), actions);
    ASSERT_TRUE(Commit(actions));
    EXPECT_DOUBLE_EQ(StoredKey(ML::kTextFilter_AnchorIndex, 2.0).GetValue().x, 576.0 / 1920.0);
    EXPECT_DOUBLE_EQ(StoredKey(ML::kTextFilter_AnchorIndex, 2.0).GetValue().y, 318.0 / 1080.0);
}

TEST_F(TextPath, TangentsAreTakenOnThePositionAloneAndHiddenPathsNotAtAll)
{
    EXPECT_FALSE(Handles().ClickMotionPathTangent(mNow, MouseAt(436, 175))) << "the anchor's tangent";
    SetKeys(ML::kTextFilter_PositionIndex,
            {{2.0, {0.25, 0.25}, MF::kSpatialKind_Bezier, 0, {}, {0.1, 0.0}}, {4.0, {0.5, 0.5}}});
    EXPECT_TRUE(Handles().ClickMotionPathTangent(mNow, MouseAt(436, 175)));
    EXPECT_EQ(Handles().GetState().mTangentParamIndex, ML::kTextFilter_PositionIndex);

    // The position's keyframe lies on the anchor's; with the position's path hidden the anchor is found.
    InterfaceRef<BE::IComponentParamEditor>(Param(ML::kTextFilter_PositionIndex))->SetMotionPathHidden(true);
    ASSERT_TRUE(Handles().ClickMotionPathKeyframe(mNow, MouseAt(340, 175)));
    EXPECT_EQ(Handles().GetState().mPathParamIndex, ML::kTextFilter_AnchorIndex);
    InterfaceRef<BE::IComponentParamEditor>(Param(ML::kTextFilter_AnchorIndex))->SetMotionPathHidden(true);
    Handles().GetState().mPathKeyframeDragActive = false;
    EXPECT_FALSE(Handles().ClickMotionPathKeyframe(mNow, MouseAt(340, 175)));
    EXPECT_FALSE(Handles().GetState().mPathKeyframeDragActive);
}

} // namespace
} // namespace handletests
