// The point handles of plug-in parameters and the instance's view transforms, through effects loaded from disk
// on a clip of a real sequence: hit radii, disabled and invisible points, drags with and without the axis
// constraint, the keyframe a drag edits, keyframe hits, Motion's own position and anchor, and the conversions
// between the monitor and the layer.

#include "FXPointHandles/PointFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using namespace FXPointHandleTests;

// Compares each axis on its own, and inWhat names the case in the failure output. A tolerance of
// 1e-6 is about 0.002 pixel of a 1920-pixel extent, so a result that is off by a whole pixel still
// fails. Values that no drag touched are compared with EXPECT_EQ instead.
void ExpectPoint(PointT<double> inActual, PointT<double> inExpected, const std::string& inWhat)
{
    // The fractions are computed in float, and each Motion step passes 16.16.
    EXPECT_NEAR(inActual.x, inExpected.x, 1e-6) << inWhat;
    EXPECT_NEAR(inActual.y, inExpected.y, 1e-6) << inWhat;
}

// The centre's fractions (0.25, 0.5) of the 960 x 540 clip are layer point (240, 270). Motion
// takes that to sequence (960, 810), and the halved, offset monitor to frame (580, 455).
TEST_F(PointHandles, ClicksHitWithinTheLargeRadiusAndNeverADisabledPoint)
{
    AddMotion();
    Effect points = AddPoints();
    struct Case
    {
        // In frame pixels of the monitor, like all mouse positions given to ClickInPoint.
        PointT<int32_t> mMouse;
        bool mHit;
        const char* mWhat;
    };
    // The distance is the sum of the two offsets: 5 + 10 and 8 + 7 are both 15 and still hit,
    // while 16 along one axis misses. A point that is merely invisible can be taken, a disabled
    // one cannot.
    const Case cases[] = {
        {{580, 455}, true, "on the centre"},
        {{585, 465}, true, "5 right and 10 down: 15"},
        {{572, 448}, true, "8 left and 7 up: 15"},
        {{596, 455}, false, "16 right"},
        {{580, 439}, false, "16 up"},
        {{1060, 455}, false, "on the disabled point"},
        {{820, 320}, true, "on the invisible point"},
        {{340, 320}, false, "where the centre would be without Motion"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(points.mFilter->ClickInPoint({}, Mouse(test.mMouse.x, test.mMouse.y)), test.mHit) << test.mWhat;

    // The small radius picks keyframes out of a path: the 15 of above is too far for it.
    const ML::FXEffectReference effect = points.mFilter->CopyEffectReference({});
    // Asks the parameter itself, past ClickInPoint, because the radius is an argument of
    // HitTestPoint: its last flag selects the small one.
    const ML::FXParameterList::ParamPtr centre = effect.GetParameterList()->GetParameter(kCentre);
    EXPECT_TRUE(centre->HitTestPoint({}, points.Param(kCentre), {585, 465}, effect, false, false));
    EXPECT_FALSE(centre->HitTestPoint({}, points.Param(kCentre), {585, 465}, effect, false, true));
    // 2 right and 3 down make 5, which the small radius still accepts.
    EXPECT_TRUE(centre->HitTestPoint({}, points.Param(kCentre), {582, 458}, effect, false, true)) << "5";
    const ML::FXParameterList::ParamPtr amount = effect.GetParameterList()->GetParameter(kAmount);
    EXPECT_FALSE(amount->HitTestPoint({}, points.Param(kAmount), {0, 0}, effect, false, false)) << "not a point";
}

// Each case clicks, drags and executes through ClickAndDrag, then reads the value back from the
// project's parameter. The monitor halves and Motion doubles, so one frame pixel is one layer
// pixel here: 30 right and 10 down take the centre from (240, 270) to (270, 280).
TEST_F(PointHandles, ADragMovesThePointTheClickTookWithTheConstraintKeepingTheLargerMovement)
{
    AddMotion();
    struct Case
    {
        // Has to lie on a handle, since ClickAndDrag asserts that the click takes a point before
        // it drags.
        PointT<int32_t> mFrom;
        PointT<int32_t> mTo;
        uint32_t mModifiers;
        uint32_t mParam;
        // Fractions of the clip's 960 x 540. With the constraint, the axis of the smaller movement
        // keeps its old fraction. When both movements are 30, x stays at 0.25 and y goes from 270
        // to 300.
        PointT<double> mExpected;
        const char* mWhat;
    };
    // frame (x, y) lies on layer pixel ((x - 100) - 960) / 2 + 240, ((y - 50) - 540) / 2 + 135 of the 960 x 540 clip.
    const Case cases[] = {
        {{580, 455}, {610, 465}, 0, kCentre, {270.0 / 960, 280.0 / 540}, "free"},
        {{580, 455}, {610, 465}, ML::kModifier_Constrain, kCentre, {270.0 / 960, 0.5}, "horizontal"},
        {{580, 455}, {590, 485}, ML::kModifier_Constrain, kCentre, {0.25, 300.0 / 540}, "vertical"},
        {{580, 455}, {610, 485}, ML::kModifier_Constrain, kCentre, {0.25, 300.0 / 540}, "a tie keeps x"},
        {{820, 320}, {830, 330}, 0, kInvisible, {490.0 / 960, 145.0 / 540}, "the invisible point"},
    };
    for (const Case& test : cases)
    {
        // A new effect for each case, so that every drag starts from the default values and not
        // from where the case before left the point.
        Effect points = AddPoints();
        ClickAndDrag(points, test.mFrom, test.mTo, test.mModifiers);
        ExpectPoint(points.ValueAt(test.mParam), test.mExpected, test.mWhat);
        // The points that were not dragged must be exactly what AddPoints wrote, hence no
        // tolerance.
        const PointValues defaults;
        if (test.mParam != kCentre)
        {
            EXPECT_EQ(points.ValueAt(kCentre), defaults.mCentre) << test.mWhat;
        }
        if (test.mParam != kInvisible)
        {
            EXPECT_EQ(points.ValueAt(kInvisible), defaults.mInvisible) << test.mWhat;
        }
        EXPECT_EQ(points.ValueAt(kDisabled), defaults.mDisabled) << test.mWhat;
    }

    // The edit is one undoable step of the project.
    ASSERT_TRUE(mProject->CanUndo());
    Effect points = AddPoints();
    ClickAndDrag(points, {580, 455}, {610, 465});
    // A single Undo has to bring back the old centre, which holds only if Execute recorded the
    // whole drag as one step.
    ASSERT_TRUE(mProject->Undo());
    EXPECT_EQ(points.ValueAt(kCentre), (PointT<double>{0.25, 0.5}));
}

// The same action list goes through all three attempts, so a count of 0 at the end also covers the
// earlier ones.
TEST_F(PointHandles, NothingIsDraggedWithoutAClickThatTookAPoint)
{
    AddMotion();
    Effect points = AddPoints();
    ML::MultiCompoundAction actions;
    points.mFilter->DragPoint({}, Mouse(610, 465), &actions);
    EXPECT_EQ(actions.GetCount(), 0u) << "no click yet";

    EXPECT_FALSE(points.mFilter->ClickInPoint({}, Mouse(1060, 455))) << "the disabled point";
    // The refused click must leave no point taken, so this drag has nothing to move.
    points.mFilter->DragPoint({}, Mouse(1000, 400), &actions);
    EXPECT_EQ(actions.GetCount(), 0u);
    EXPECT_EQ(points.ValueAt(kDisabled), (PointT<double>{0.75, 0.5}));

    // A layer without extent gives the point no fractions to move to.
    Effect motion = AddMotion();
    motion.mFilter->GetEffectReference().SetLayerRect({0, 0, 0, 0});
    // The click must succeed here: only then does the empty action list below come from the drag
    // itself and not from a missed click.
    ASSERT_TRUE(motion.mFilter->ClickInPoint({}, Mouse(0, 0))) << "every position lies on the origin";
    motion.mFilter->DragPoint({}, Mouse(50, 60), &actions);
    EXPECT_EQ(actions.GetCount(), 0u);
}

// Every case has keyframes at 0, 1 and 3 s and drags at 1 s plus an offset. A distance of 2646000
// ticks, before or after, still edits the keyframe at 1 s and leaves three; one tick more adds a
// fourth at the drag's own time.
TEST_F(PointHandles, ADragEditsTheKeyframeWithinTheMinimumDistanceElseAddsOne)
{
    AddMotion();
    struct Case
    {
        // Ticks from the keyframe at 1 s to the time of the click and the drag.
        int64_t mOffset;
        size_t mKeyframes;
        // Where the new value must be found: the time of the existing keyframe if that is edited,
        // not the time of the drag.
        TickTime mEdited;
    };
    const Case cases[] = {
        {0, 3, Seconds(1)},
        {2646000, 3, Seconds(1)},
        {-2646000, 3, Seconds(1)},
        {2646001, 4, Seconds(1) + TickTime(2646001)},
    };
    for (const Case& test : cases)
    {
        Effect points = AddPoints();
        // Keyframes that hold the point still, so that the handle stays at (580, 455).
        InterfaceRef<BE::IComponentParamEditor> editor(points.Param(kCentre));
        for (int64_t second : {0, 1, 3})
        {
            MF::Keyframe<MF::PointValue> keyframe;
            keyframe.SetTime(Seconds(second).GetTicks());
            keyframe.SetValue({0.25, 0.5});
            // Done directly, without ExecuteAction, as this only prepares the parameter.
            editor->CreateSetKeyframeAction(keyframe, true)->Do();
        }
        const TickTime time = Seconds(1) + TickTime(test.mOffset);
        ClickAndDrag(points, {580, 455}, {610, 465}, 0, time);
        EXPECT_EQ(points.Param(kCentre)->GetKeyframeCount(), test.mKeyframes) << test.mOffset;
        MF::Keyframe<MF::PointValue> edited;
        ASSERT_TRUE(points.Param(kCentre)->GetKeyframeAt(test.mEdited, edited)) << test.mOffset;
        ExpectPoint(edited.GetValue(), {270.0 / 960, 280.0 / 540}, std::to_string(test.mOffset));
        // Exact, because an edit near 1 s may not touch the keyframe at 3 s.
        EXPECT_EQ(points.ValueAt(kCentre, Seconds(3)), (PointT<double>{0.25, 0.5})) << "other keyframes stay";
    }
}

// IsMouseAtPointKeyframe takes no time: it looks through the keyframes and returns the parameter
// and the time of the one under the mouse.
TEST_F(PointHandles, KeyframesOfPointsAreHitAtAnyTimeWithTheSmallRadius)
{
    AddMotion();
    Effect points = AddPoints();
    InterfaceRef<BE::IComponentParamEditor> editor(points.Param(kCentre));
    // At 0 the centre lies at frame (580, 455), at 2 s at (820, 455).
    for (const auto& [second, value] : {std::pair{0, PointT<double>{0.25, 0.5}}, {2, PointT<double>{0.5, 0.5}}})
    {
        MF::Keyframe<MF::PointValue> keyframe;
        keyframe.SetTime(Seconds(second).GetTicks());
        keyframe.SetValue(value);
        editor->CreateSetKeyframeAction(keyframe, true)->Do();
    }
    struct Case
    {
        PointT<int32_t> mMouse;
        bool mHit;
        TickTime mTime;
    };
    // From (820, 455), the offsets 2 + 3 = 5 hit and 3 + 3 = 6 miss. (700, 455) is halfway along
    // the path, where no keyframe lies, and the last two are points that have no keyframes.
    const Case cases[] = {
        {{580, 455}, true, Seconds(0)}, {{822, 458}, true, Seconds(2)}, {{823, 458}, false, {}},
        {{700, 455}, false, {}},        {{1060, 455}, false, {}},       {{820, 320}, false, {}},
    };
    for (const Case& test : cases)
    {
        InterfaceRef<BE::IComponentParam> param;
        // Starts at a time that no keyframe has, so that a hit at 0 s cannot pass with a result
        // that was never written.
        TickTime time(-1);
        EXPECT_EQ(points.mFilter->IsMouseAtPointKeyframe(test.mMouse, param, time), test.mHit)
            << test.mMouse.x << "," << test.mMouse.y;
        if (test.mHit)
        {
            EXPECT_EQ(param, points.Param(kCentre));
            EXPECT_EQ(time, test.mTime);
        }
    }
}

// Position (0.5, 0.5) of the layer rectangle is (960, 540). The same fraction of the clip's
// bounds, (480, 270), would lie at frame (340, 185), where the first click must miss.
TEST_F(PointHandles, MotionsPositionIsAFractionOfTheLayerRectangleAndItsAnchorIsLeftToTheBox)
{
    Effect motion = AddMotion();
    // The position (0.5, 0.5) of the 1920 x 1080 layer rectangle, not moved by Motion: frame (580, 320).
    EXPECT_FALSE(motion.mFilter->ClickInPoint({}, Mouse(340, 185))) << "a fraction of the clip's bounds";
    // Motion does not scale its own position, so 100 right and 50 down on the half-size monitor
    // are 200 and 100 in the layer: (1160, 640).
    ClickAndDrag(motion, {580, 320}, {680, 370});
    ExpectPoint(motion.ValueAt(ML::kMotionFilter_PositionIndex), {1160.0 / 1920, 640.0 / 1080}, "position");
    // Motion puts its anchor onto its position, so both lie under the click at (580, 320). The
    // unchanged anchor shows that the position was taken.
    EXPECT_EQ(motion.ValueAt(ML::kMotionFilter_AnchorIndex), (PointT<double>{0.25, 0.25}));

    // Keyframes of the anchor are no keyframes of a point handle.
    InterfaceRef<BE::IComponentParamEditor> editor(motion.Param(ML::kMotionFilter_AnchorIndex));
    for (int64_t second : {0, 1})
    {
        MF::Keyframe<MF::PointValue> keyframe;
        keyframe.SetTime(Seconds(second).GetTicks());
        keyframe.SetValue({0.25, 0.25});
        editor->CreateSetKeyframeAction(keyframe, true)->Do();
    }
    InterfaceRef<BE::IComponentParam> param;
    TickTime time;
    // After the drag the position, and with it the anchor, lies at frame (680, 370). The mouse is
    // therefore right on the anchor's keyframes, and they still must not count.
    EXPECT_FALSE(motion.mFilter->IsMouseAtPointKeyframe({680, 370}, param, time));
    EXPECT_FALSE(param);
}

// For clicks the position is refused and the anchor taken. Drawing is the other way round:
// PointDrawing expects a handle at the position and none at the anchor.
TEST_F(PointHandles, TheBoxTakesClicksOnThePositionsOfTextAndShape)
{
    AddMotion();
    for (const GraphicLayer& kind : kGraphicLayers)
    {
        // Position at frame (580, 455), anchor at (820, 320), as the points effect's centre and invisible point.
        Effect layer = AddGraphicLayer(kind.mMatchName, kind.mContentCount, {0.25, 0.5}, {0.5, 0.25});
        EXPECT_FALSE(layer.mFilter->ClickInPoint({}, Mouse(580, 455))) << kind.mMatchName.View();
        ClickAndDrag(layer, {820, 320}, {830, 330});
        ExpectPoint(layer.ValueAt(kind.mAnchorIndex), {490.0 / 960, 145.0 / 540}, std::string(kind.mMatchName.View()));
        EXPECT_EQ(layer.ValueAt(kind.mPositionIndex), (PointT<double>{0.25, 0.5}));
    }
}

// Both coordinates wrap to 16 bits: 455 - 65536 becomes 455 in every case, 65536 + 580 becomes
// 580, and 32768 becomes -32768.
TEST_F(PointHandles, ClicksReachTheListAsSixteenBitCoordinates)
{
    AddMotion();
    Effect points = AddPoints();
    struct Case
    {
        int32_t mX;
        int32_t mNarrowed;
        bool mHit;
    };
    const Case cases[] = {{32768, -32768, false}, {-32769, 32767, false}, {65536 + 580, 580, true}, {580, 580, true}};
    for (const Case& test : cases)
    {
        EXPECT_EQ(points.mFilter->ClickInPoint({}, Mouse(test.mX, 455 - 65536)), test.mHit) << test.mX;
        // The narrowed position is stored for a miss as well as for a hit.
        EXPECT_EQ(points.mFilter->GetHandles().GetState().mLastClickPoint, (PointT<int32_t>{test.mNarrowed, 455}))
            << test.mX;
    }
}

// Create without a module or SetParameterVector gives an instance that has no parameter list.
// ClickInPoint then returns the drag flag as it stands, so both values are tried; a fixed result
// would fail one of them.
TEST_F(PointHandles, WithoutAParameterListTheHandlesKeepTheirState)
{
    InterfaceRef<ML::FXVideoFilter> bare = ML::FXVideoFilter::Create();
    ML::FXHandleState& state = bare->GetHandles().GetState();
    for (bool previous : {true, false})
    {
        state.mPointParamDragActive = previous;
        // Differs from the click at (0, 0), so that a stored click would show.
        state.mLastClickPoint = {7, 8};
        EXPECT_EQ(bare->ClickInPoint({}, Mouse(0, 0)), previous);
        EXPECT_EQ(state.mPointParamDragActive, previous);
        EXPECT_EQ(state.mLastClickPoint, (PointT<int32_t>{7, 8}));
    }
    ML::MultiCompoundAction actions;
    bare->DragPoint({}, Mouse(1, 1), &actions);
    EXPECT_EQ(actions.GetCount(), 0u);
    InterfaceRef<BE::IComponentParam> param;
    TickTime time;
    EXPECT_FALSE(bare->IsMouseAtPointKeyframe({0, 0}, param, time));
}

// The conversions change the point in place. (240.5, 270.25) becomes sequence (961, 810.5) through
// Motion and then frame (580.5, 455.25); TrackToScreenSource starts from the sequence point and
// ends at the same place.
TEST_F(PointHandles, TrackToScreenTakesLayerPointsThroughMotionAndTheSourceFormSkipsIt)
{
    AddMotion();
    Effect points = AddPoints();
    // Whatever the last render left, the layer of a view transform is the sequence frame.
    points.mFilter->GetEffectReference().SetLayerRect({0, 0, 10, 10});
    PointT<int32_t> integer{240, 270};
    points.mFilter->TrackToScreen(kDisplayRect, kFrameRect, {}, integer);
    EXPECT_EQ(integer, (PointT<int32_t>{580, 455}));
    PointT<float> real{240.5f, 270.25f};
    points.mFilter->TrackToScreen(kDisplayRect, kFrameRect, {}, real);
    EXPECT_EQ(real, (PointT<float>{580.5f, 455.25f}));
    PointT<float> source{961.0f, 810.5f};
    points.mFilter->TrackToScreenSource(kDisplayRect, kFrameRect, {}, source);
    EXPECT_EQ(source, (PointT<float>{580.5f, 455.25f}));
    // Frame x 582 is sequence 964, which is 4 past the position and, at 200 %, 2 past the anchor's
    // 240.
    PointT<int32_t> back{582, 455};
    points.mFilter->ScreenToTrack(kDisplayRect, kFrameRect, {}, back, false);
    EXPECT_EQ(back, (PointT<int32_t>{242, 270}));
}

TEST_F(PointHandles, ScreenToTrackTruncatesTowardZero)
{
    Effect points = AddPoints();
    // Without Motion the clip is centred: layer = sequence - (480, 270). Ten frame pixels to a sequence pixel,
    // from x = 7: frame (4800, 2735) is sequence (479.3, 273.5), layer (-0.7, 3.5).
    const ML::FXRect frame{7, 0, kSequenceWidth * 10, kSequenceHeight * 10};
    PointT<int32_t> point{4800, 2735};
    points.mFilter->ScreenToTrack(kDisplayRect, frame, {}, point, false);
    // Rounding down would give x = -1, and rounding to the nearest would give y = 4; only
    // truncation gives (0, 3).
    EXPECT_EQ(point, (PointT<int32_t>{0, 3}));
}

// The frame point is truncated to a layer pixel before the test, and 0 and 960 x 540 are both
// inside. Frame x 2881 is layer 960.5, cut to 960, and hits; 2882 is 961 and misses. On the left,
// 959 is -0.5, cut to 0, and hits; 958 is -1 and misses.
TEST_F(PointHandles, SelectLayerCountsBothEdgesOfTheLayerBounds)
{
    Effect points = AddPoints();
    // Without Motion the clip's 960 x 540 are centred, from sequence (480, 270); the frame shows the sequence
    // at double size, so that the layer's corners lie at frame (960, 540) and (2880, 1620).
    const ML::FXRect frame{0, 0, kSequenceWidth * 2, kSequenceHeight * 2};
    struct Case
    {
        PointT<int32_t> mPoint;
        bool mOnLayer;
    };
    const Case cases[] = {
        {{960, 540}, true},
        {{2880, 1620}, true},
        {
            {2881, 1621},
            true,
        },
        {{2882, 1620}, false},
        {{2880, 1622}, false},
        {{959, 540}, true},
        {{958, 540}, false},
        {{1920, 538}, false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(points.mFilter->SelectLayer(test.mPoint, kDisplayRect, frame, {}, false), test.mOnLayer)
            << test.mPoint.x << "," << test.mPoint.y;

    // An effect on a master clip without pictures has a layer of no extent.
    BE::MediaInfo sound;
    sound.mFilePath = u"sound.wav";
    sound.mHasAudio = true;
    sound.mDuration = Seconds(5);
    auto silentClip = BE::CreateMasterClip(mProject, u"Sound", BE::CreateMedia(sound));
    // Made without Attach: it gets a master clip, but no sequence, track item or parameters.
    InterfaceRef<ML::FXVideoFilter> onClip = PointPlugins::Get().CreateFilter(kPointsMatchName);
    onClip->SetMasterClip(silentClip);
    EXPECT_FALSE(onClip->SelectLayer({0, 0}, kDisplayRect, kSequenceRect, {}, false));
}

TEST_F(PointHandles, ClicksAndDragsGoOnWhileRenderThreadsCloneTheInstance)
{
    AddMotion();
    Effect points = AddPoints();
    constexpr int32_t kRounds = 200;
    // Each clone for a render copies the parameter list, which a click changes.
    std::thread renders([&] {
        for (int32_t round = 0; round < kRounds; ++round)
        {
            InterfaceRef<ML::FXVideoFilter> clone = points.mFilter->RetrieveOrCreateClone();
            // A failed ASSERT returns from the lambda only, so the clicks below and the join still
            // run.
            ASSERT_TRUE(clone);
            // Drops the clone, so that the next round has to make a new one and copy the list
            // again.
            points.mFilter->ClearAllClones();
        }
    });
    int32_t hits = 0;
    for (int32_t round = 0; round < kRounds; ++round)
    {
        // Alternates between two points, so that each drag must follow the click just before it
        // and not an older one.
        const bool onCentre = round % 2 == 0;
        hits += points.mFilter->ClickInPoint({}, onCentre ? Mouse(580, 455) : Mouse(820, 320)) ? 1 : 0;
        ML::MultiCompoundAction actions;
        points.mFilter->DragPoint({}, Mouse(600, 460), &actions);
        // The count is the dragged parameter's index plus one: 1 for the centre, 3 for the
        // invisible point. The actions are never executed, so both handles stay where the next
        // clicks expect them.
        EXPECT_EQ(actions.GetCount(), onCentre ? kCentre + 1 : kInvisible + 1);
    }
    // The thread uses locals by reference and must be joined before they go. The loop above has
    // only EXPECTs for this reason: an early return would destroy a joinable std::thread, which
    // terminates the program.
    renders.join();
    EXPECT_EQ(hits, kRounds);
}

} // namespace
