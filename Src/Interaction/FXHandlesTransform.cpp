// The transform box at work: which handle a click takes, what each drag writes into Motion's parameters, the
// trackpad gestures and the arrow keys.
//
// Every edit goes one way: the keyframe the user would see at the event's time changes (an existing one close to
// that time, else a new one with the parameter's own interpolation), and its action joins the event's collector.

#include "Platform/Base/FloatToInt.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/KeyframeUtils.h"
#include "Platform/VideoRenderer/ParamIndexes.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Effect/MultiCompoundAction.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/FXLayerTransform.h"
#include "Src/FXSupport/FXLayerTransformCallbacks.h"
#include "Src/Interaction/FXHandles.h"

#include <array>
#include <cmath>
#include <optional>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::geom::PointT;
using zumcore::utility::FloatToInt;
using zummediatypes::TickTime;

namespace {

/// A value the handles may store: a NaN or an infinity would poison every later frame of the parameter.
template <class T>
bool IsStorable(const T& inValue)
{
    // One bad coordinate rejects the whole point, so a good x is not stored beside an infinite y.
    if constexpr (std::is_same_v<T, MF::PointValue>)
        return std::isfinite(inValue.x) && std::isfinite(inValue.y);
    else if constexpr (std::is_floating_point_v<T>)
        return std::isfinite(inValue);
    else
        return true;
}

} // namespace

// Gives the keyframe an edit at this time should change. The caller alters the copy and hands it
// to WriteKeyframe or StoreKeyframe; reading by itself adds no keyframe to the parameter.
template <class T>
MF::Keyframe<T> FXHandles::ReadKeyframe(const InterfaceRef<BE::IComponentParam>& inParam, const TickTime& inTime)
{
    MF::Keyframe<T> keyframe;
    TickTime nearby;
    // An existing keyframe within the minimum distance is taken with its own time, so the edit
    // replaces it instead of setting a second one right beside it. If it is found but can't be
    // read, the code below builds a new one.
    if (inParam->FindKeyframeNear(inTime, BE::kMinKeyframeDistance, nearby) && inParam->GetKeyframeAt(nearby, keyframe))
        return keyframe;

    // No keyframe is close: start from the value the parameter has at this moment, then stamp the
    // event's time on it.
    inParam->GetValue(inTime, 0, keyframe);
    keyframe.SetTime(inTime.GetTicks());
    BE::KeyframeUtils::InitializeKeyframeTemporalInterpolationMode(inParam, keyframe);
    // Only points have spatial tangents, so float and bool keyframes get by with the temporal mode
    // alone.
    if constexpr (std::is_same_v<T, MF::PointValue>)
        BE::PointKeyframeUtils::InitializeKeyframeSpatialInterpolationMode(inParam, keyframe);
    return keyframe;
}

// Changes the keyframe and queues it, but only for a new and finite value. On an early return the
// caller's keyframe is untouched and no action is appended, so a drag event that moves nothing
// creates no keyframe.
template <class T>
void FXHandles::WriteKeyframe(const InterfaceRef<BE::IComponentParam>& inParam, uint32_t inParamIndex,
                              MF::Keyframe<T>& ioKeyframe, const T& inValue, MultiCompoundAction& ioActions)
{
    // A NaN compares unequal to everything and so passes the first test; the second one is what
    // stops it.
    if (ioKeyframe.GetValue() == inValue || !IsStorable(inValue))
        return;
    ioKeyframe.SetValue(inValue);
    StoreKeyframe(inParam, inParamIndex, ioKeyframe, ioActions);
}

// Queues the whole keyframe without comparing or checking its value. The path drags need that,
// since a tangent or a flag can change while the value stays the same; callers must rule out
// non-finite values first. The index must be that of the same parameter, because the action is
// filed under it.
void FXHandles::StoreKeyframe(const InterfaceRef<BE::IComponentParam>& inParam, uint32_t inParamIndex,
                              const MF::KeyframeBase& inKeyframe, MultiCompoundAction& ioActions)
{
    const InterfaceRef<BE::IComponentParamEditor> editor(inParam);
    ioActions.AppendAction(inParamIndex, editor->CreateSetKeyframeAction(inKeyframe, false));
}

// The parameter's value exactly at this time. Unlike ReadKeyframe it does not look for a keyframe
// nearby, so the two can differ when one lies a little before or after the event.
template <class T>
T FXHandles::ValueAt(const InterfaceRef<BE::IComponentParam>& inParam, const TickTime& inTime)
{
    MF::Keyframe<T> keyframe;
    inParam->GetValue(inTime, 0, keyframe);
    return keyframe.GetValue();
}

// The templates are defined in this source file, while the anchor drag in FXHandlesPaths.cpp uses
// them too, so each value type must be instantiated here. A handle that edits another type needs
// its own line, or the program will not link.
#define VANTREL_HANDLE_VALUE_TYPE(T)                                                                                   \
    template MF::Keyframe<T> FXHandles::ReadKeyframe<T>(const InterfaceRef<BE::IComponentParam>&, const TickTime&);    \
    template void FXHandles::WriteKeyframe<T>(const InterfaceRef<BE::IComponentParam>&, uint32_t, MF::Keyframe<T>&,    \
                                              const T&, MultiCompoundAction&);                                         \
    template T FXHandles::ValueAt<T>(const InterfaceRef<BE::IComponentParam>&, const TickTime&);

VANTREL_HANDLE_VALUE_TYPE(float)
VANTREL_HANDLE_VALUE_TYPE(bool)
VANTREL_HANDLE_VALUE_TYPE(MF::PointValue)

#undef VANTREL_HANDLE_VALUE_TYPE

namespace {

// MouseAngle divides by this to get degrees and DragScaleHandle multiplies by it to get radians.
constexpr double kTwoPi = 6.283185307;
constexpr double kFullTurn = 360.0;
// Two successive mouse angles further apart than this are taken to lie on either side of the 0/360
// seam.
constexpr double kHalfTurn = 180.0;
/// Scale parameters are in percent.
constexpr float kPercent = 100.0f;
/// A snap point pulls the anchor from this far on the screen.
constexpr float kAnchorSnapDistance = 48.0f;
/// Arrow keys move the layer by a sequence pixel, or by ten with the constraint modifier.
constexpr double kNudgeStep = 1.0;
constexpr double kNudgeBigStep = 10.0;
// Arrow keys arrive as their virtual-key codes, negated.
constexpr int16_t kKey_Left = -37;
constexpr int16_t kKey_Up = -38;
constexpr int16_t kKey_Right = -39;
constexpr int16_t kKey_Down = -40;
/// Bits of a drag's flags word that hold one axis still.
constexpr uint32_t kDragFlag_HoldX = 2;
// The bits are tested separately, so a flags word of 6 holds both axes and the mouse then moves
// nothing.
constexpr uint32_t kDragFlag_HoldY = 4;

// The values are the positions of the points in BoxPoints: ClickScaleHandle stores the index of
// the point it hit, and DragScaleHandle switches on it. Reordering one side alone would make a
// handle scale the wrong edge.
enum ScaleHandle : int32_t
{
    kHandle_TopLeft = 0,
    kHandle_TopRight = 1,
    kHandle_BottomRight = 2,
    kHandle_BottomLeft = 3,
    kHandle_Left = 4,
    kHandle_Top = 5,
    kHandle_Right = 6,
    kHandle_Bottom = 7,
};

/// What every operation of the box works on: the instance's effect reference at the event's time and its
/// parameters, copied once.
struct BoxView
{
    // Members are initialised in the order they are declared, and the layer bounds are read from
    // this reference, so it must stay ahead of them.
    FXEffectReference mEffect;
    BE::ComponentParamVector mParams;
    FXEffectKinds mKinds;
    FXRect mBounds;
    FXRect mSource;

    BoxView(FXVideoFilter& inOwner, const TickTime& inTime)
        : mEffect(inOwner.CopyEffectReference(inTime)), mParams(inOwner.CopyComponentParams()),
          mKinds(inOwner.GetEffectKinds()), mBounds(mEffect.GetLayerBounds()), mSource(inOwner.GetSourceRect())
    {}

    // The conversions below and the calls for anchor, ring and box points take this same answer,
    // so that clicks and drags agree on whether the enclosing groups count.
    bool InGroup() const { return mKinds.IsInGroup(); }
    // Positions are fractions of the source and anchors are fractions of the bounds. An operation
    // that divides by either size checks it first with these two.
    bool HasSource() const { return mSource.width > 0 && mSource.height > 0; }
    bool HasBounds() const { return mBounds.width > 0 && mBounds.height > 0; }

    // The library call rewrites the point it is given, so this and the next three methods take a
    // copy and return it.
    PointT<double> ToSequence(PointT<double> inLayer) const
    {
        LayerToSequencePoint(mEffect, inLayer, InGroup(), false);
        return inLayer;
    }
    PointT<double> ToLayer(PointT<double> inSequence) const
    {
        SequenceToLayerPoint(mEffect, inSequence, InGroup(), false);
        return inSequence;
    }
    PointT<double> ScreenToSequence(PointT<double> inScreen) const
    {
        FrameToSourcePoint(mEffect, inScreen);
        return inScreen;
    }
    PointT<double> SequenceToScreen(PointT<double> inSequence) const
    {
        SourceToFramePoint(mEffect, inSequence);
        return inSequence;
    }
    // Layer to sequence to screen; ScreenToLayer takes the same two steps backwards, so a point
    // sent through both comes back, apart from rounding, when the transform can be inverted.
    PointT<double> LayerToScreen(PointT<double> inLayer) const { return SequenceToScreen(ToSequence(inLayer)); }
    PointT<double> ScreenToLayer(PointT<double> inScreen) const { return ToLayer(ScreenToSequence(inScreen)); }
};

PointT<double> ScreenPoint(int32_t inX, int32_t inY)
{
    return {static_cast<double>(inX), static_cast<double>(inY)};
}

/// The angle of the mouse about the centre, 0 to 360 degrees; none on the centre itself.
std::optional<float> MouseAngle(PointT<double> inMouse, PointT<double> inCentre)
{
    if (inMouse == inCentre)
        return std::nullopt;
    // The arctangent spans only -90 to 90 degrees, so the side of the centre picks the offset.
    // With y growing downwards the angle runs clockwise from the top: straight above gives -90 +
    // 90 = 0, right 0 + 90 = 90, below 90 + 90 = 180 and left 0 + 270 = 270. Straight above or
    // below divides by zero, which yields an infinity whose arctangent is still 90 degrees either
    // way.
    const float angle =
        static_cast<float>(std::atan((inMouse.y - inCentre.y) / (inMouse.x - inCentre.x)) * kFullTurn / kTwoPi);
    return angle + (inCentre.x > inMouse.x ? 270.0f : 90.0f);
}

/// How far a drag moved an edge, as a fraction of the anchor's distance from it; 0 when the edge is on the
/// anchor or the step would more than double that distance in one event.
float EdgeFactor(double inDelta, double inDistance)
{
    // The distance is signed. With an anchor at 1.25 of a 1920 wide source the right edge is at (1
    // - 1.25) * 1920 = -480, so a step of 48 to the right gives -0.1: the edge nears the anchor
    // and the layer shrinks.
    if (inDistance == 0.0)
        return 0.0f;
    const float factor = static_cast<float>(inDelta) / static_cast<float>(inDistance);
    return std::isfinite(factor) && factor >= -1.0f && factor <= 1.0f ? factor : 0.0f;
}

PointT<double> Midpoint(PointT<double> inA, PointT<double> inB)
{
    return {(inA.x + inB.x) / 2.0, (inA.y + inB.y) / 2.0};
}

} // namespace

// Takes the click when the mouse is on the anchor. Motion must also show its anchor handle at this
// time; the other transform effects skip that test.
bool FXHandles::ClickAnchorHandle(const TickTime& inTime, const FXHostMouseEvent& inMouse)
{
    const FXEffectKinds kinds = mOwner.GetEffectKinds();
    if (!kinds.IsTransformEffect() || (kinds.mIsMotion && !IsAnchorHandleVisible(inTime)))
        return false;
    const BoxView view(mOwner, inTime);
    const auto anchorParam = ParamAt(view.mParams, kMotionFilter_AnchorIndex);
    if (!anchorParam)
        return false;
    const PointT<double> anchor =
        AnchorToSequence(view.mEffect, ValueAt<MF::PointValue>(anchorParam, inTime), view.InGroup());
    if (!IsWithinHitRadius(anchor, MouseToSequence(view.mEffect, {inMouse.mX, inMouse.mY})))
        return false;
    // The drag measures from the anchor, not from the mouse. If the click lands 3 pixels beside
    // it, the first drag event includes those 3 pixels and brings the anchor under the mouse.
    mState.mAnchorRefPoint = anchor;
    mState.mAnchorDragActive = true;
    return true;
}

// Turns are measured about the layer's position, which is a fraction of the source: 0.5, 0.5 in a
// 1920 by 1080 source puts the centre at 960, 540.
bool FXHandles::ClickRotationRing(const TickTime& inTime, const FXHostMouseEvent& inMouse)
{
    if (!mOwner.GetEffectKinds().IsTransformEffect())
        return false;
    const BoxView view(mOwner, inTime);
    const auto positionParam = ParamAt(view.mParams, kMotionFilter_PositionIndex);
    if (!positionParam)
        return false;
    const PointT<double> mouse = MouseToSequence(view.mEffect, {inMouse.mX, inMouse.mY});
    const PointT<double> position = ValueAt<MF::PointValue>(positionParam, inTime);
    const PointT<double> centre{view.mSource.width * position.x, view.mSource.height * position.y};
    // Stored even if the click then misses the ring. On the centre itself there is no angle, and
    // the previous one stays.
    if (const std::optional<float> angle = MouseAngle(mouse, centre))
        mState.mRotateLastAngle = *angle;

    HandlePoints ring;
    if (!RingPoints(view.mEffect, view.mParams, view.InGroup(), ring))
        return false;
    bool taken = false;
    for (const PointT<double>& point : ring)
        taken = IsWithinHitRadius(point, mouse) || taken;
    if (taken)
        mState.mRotateDragActive = true;
    return taken;
}

bool FXHandles::ClickScaleHandle(const TickTime& inTime, const FXHostMouseEvent& inMouse)
{
    if (!mOwner.GetEffectKinds().IsTransformEffect())
        return false;
    const BoxView view(mOwner, inTime);
    const PointT<double> mouse = MouseToSequence(view.mEffect, {inMouse.mX, inMouse.mY});
    // Both are set before the test, so a miss leaves no handle from an earlier click behind.
    mState.mScaleLastPoint = mouse;
    mState.mScaleHandleIndex = FXHandleState::kNoHandle;
    // Every handle under the mouse takes the click in turn, so the last one in handle order keeps it.
    const HandlePoints box = BoxPoints(view.mEffect, view.InGroup());
    for (size_t index = 0; index < box.size(); ++index)
        if (IsWithinHitRadius(box[index], mouse))
        {
            mState.mScaleDragActive = true;
            mState.mScaleHandleIndex = static_cast<int32_t>(index);
        }
    return mState.mScaleHandleIndex != FXHandleState::kNoHandle;
}

bool FXHandles::ClickLayerBody(const TickTime& inTime, const FXHostMouseEvent& inMouse)
{
    if (!mOwner.GetEffectKinds().IsTransformEffect())
        return false;
    const BoxView view(mOwner, inTime);
    const PointT<double> mouse = MouseToSequence(view.mEffect, {inMouse.mX, inMouse.mY});
    mState.mMoveLastPoint = mouse;
    mState.mMoveCatchUpPoint = mouse;
    const PointT<double> layer = view.ToLayer(mouse);
    // The test runs in the layer's own pixels, so it holds for a rotated or scaled layer as well.
    // The sums below are 64-bit so that a large offset plus a size can't overflow, and both edges
    // count: bounds from 0 with width 100 take x = 0 and x = 100.
    const int64_t x = FloatToInt<int32_t>(layer.x);
    const int64_t y = FloatToInt<int32_t>(layer.y);
    const FXRect& bounds = view.mBounds;
    if (!view.HasBounds() || x < bounds.x || x > int64_t(bounds.x) + bounds.width || y < bounds.y ||
        y > int64_t(bounds.y) + bounds.height)
        return false;
    // A new drag starts without a chosen axis, and its first event records the position that a
    // constraint returns to.
    mState.mMoveAxisLatched = false;
    mState.mMoveStartCaptured = false;
    mState.mMoveDragActive = true;
    return true;
}

// Adds the turn since the last event to the rotation. The sum is not wrapped, so several rounds of
// the ring build up past 360 degrees.
void FXHandles::DragRotationRing(const TickTime& inTime, const FXHostMouseEvent& inMouse,
                                 MultiCompoundAction& ioActions)
{
    const BoxView view(mOwner, inTime);
    const auto positionParam = ParamAt(view.mParams, kMotionFilter_PositionIndex);
    const auto rotationParam = ParamAt(view.mParams, kMotionFilter_RotationIndex);
    if (!positionParam || !rotationParam)
        return;
    const PointT<double> mouse = MouseToSequence(view.mEffect, {inMouse.mX, inMouse.mY});
    const PointT<double> position = ValueAt<MF::PointValue>(positionParam, inTime);
    const PointT<double> centre{view.mSource.width * position.x, view.mSource.height * position.y};
    MF::Keyframe<float> rotation = ReadKeyframe<float>(rotationParam, inTime);
    const std::optional<float> angle = MouseAngle(mouse, centre);
    // On the centre the mouse has no direction. The last angle is kept, so the next event measures
    // from it.
    if (!angle)
        return;

    // Crossing the 0/360 seam is a small turn, not a whole one back.
    const float last = mState.mRotateLastAngle;
    float delta = *angle - last;
    // From 350 to 10 the raw difference is -340, and adding 360 makes it 20. From 10 to 350 it is
    // 340, and taking 360 away makes it -20.
    if (*angle > last + kHalfTurn)
        delta -= kFullTurn;
    else if (last - kHalfTurn > *angle)
        delta += kFullTurn;
    mState.mRotateLastAngle = *angle;
    WriteKeyframe(rotationParam, kMotionFilter_RotationIndex, rotation, rotation.GetValue() + delta, ioActions);
}

// Scales the layer so that the dragged edge follows the mouse while the anchor stays put. Each
// event works from the step since the last one and from the scale read at this time.
void FXHandles::DragScaleHandle(const TickTime& inTime, const FXHostMouseEvent& inMouse, MultiCompoundAction& ioActions)
{
    const BoxView view(mOwner, inTime);
    const auto heightParam = ParamAt(view.mParams, kMotionFilter_ScaleHeightIndex);
    const auto widthParam = ParamAt(view.mParams, kMotionFilter_ScaleWidthIndex);
    const auto uniformParam = ParamAt(view.mParams, kMotionFilter_ScaleUniformIndex);
    const auto rotationParam = ParamAt(view.mParams, kMotionFilter_RotationIndex);
    const auto anchorParam = ParamAt(view.mParams, kMotionFilter_AnchorIndex);
    if (!heightParam || !widthParam || !uniformParam || !rotationParam || !anchorParam)
        return;

    const PointT<double> mouse = MouseToSequence(view.mEffect, {inMouse.mX, inMouse.mY});
    const PointT<double> delta{mouse.x - mState.mScaleLastPoint.x, mouse.y - mState.mScaleLastPoint.y};
    // Moved on before the size checks, so a step that can't be used is dropped and not added to a
    // later one.
    mState.mScaleLastPoint = mouse;
    if (!view.HasBounds() || !view.HasSource())
        return;

    // The movement in the layer's own axes.
    double turns = std::fmod(ValueAt<float>(rotationParam, inTime), kFullTurn);
    // The remainder keeps the sign of the rotation, so -90 becomes 270 here.
    if (turns < 0.0)
        turns += kFullTurn;
    const double theta = turns / kFullTurn * kTwoPi;
    // Turns the step back by the layer's rotation. At 90 degrees du is delta.y and dv is -delta.x,
    // so pulling the mouse down the screen works on the layer's width.
    const double du = delta.x * std::cos(theta) + delta.y * std::sin(theta);
    const double dv = delta.y * std::cos(theta) - delta.x * std::sin(theta);

    const bool uniform = ValueAt<bool>(uniformParam, inTime);
    MF::Keyframe<float> heightKey = ReadKeyframe<float>(heightParam, inTime);
    MF::Keyframe<float> widthKey = ReadKeyframe<float>(widthParam, inTime);
    const float sy0 = heightKey.GetValue();
    // With uniform scale the height's value stands for both axes, whatever the width parameter
    // holds.
    const float sx0 = uniform ? sy0 : widthKey.GetValue();
    const double ws = view.mSource.width;
    const double hs = view.mSource.height;
    // The edge distances below are measured in the source frame; this ratio brings the result back
    // to the layer's own size.
    const float rx = static_cast<float>(ws / view.mBounds.width);
    const float ry = static_cast<float>(hs / view.mBounds.height);
    const PointT<double> anchor = ValueAt<MF::PointValue>(anchorParam, inTime);

    // All four edges are worked out and the handle picks from them. Left and top subtract because
    // moving against the axis enlarges the layer. Source 1920, layer 960 wide, anchor 0.5, step 96
    // to the right: the factor is 96 / 960 = 0.1 and the ratio 2, so the right edge goes from 100
    // to 120 percent. The same step on the left edge gives 80.
    const float left = sx0 - EdgeFactor(du, anchor.x * ws) * rx * kPercent;
    const float right = sx0 + EdgeFactor(du, (1.0 - anchor.x) * ws) * rx * kPercent;
    const float top = sy0 - EdgeFactor(dv, anchor.y * hs) * ry * kPercent;
    const float bottom = sy0 + EdgeFactor(dv, (1.0 - anchor.y) * hs) * ry * kPercent;

    float width = sx0;
    float height = sy0;
    bool corner = false;
    switch (mState.mScaleHandleIndex)
    {
    case kHandle_TopLeft: width = left, height = top, corner = true; break;
    case kHandle_TopRight: width = right, height = top, corner = true; break;
    case kHandle_BottomRight: width = right, height = bottom, corner = true; break;
    case kHandle_BottomLeft: width = left, height = bottom, corner = true; break;
    case kHandle_Left: width = left, height = uniform ? width : sy0; break;
    case kHandle_Right: width = right, height = uniform ? width : sy0; break;
    case kHandle_Top: height = top, width = uniform ? height : sx0; break;
    case kHandle_Bottom: height = bottom, width = uniform ? height : sx0; break;
    // Without a handle from a click there is nothing to scale.
    default: return;
    }
    // A constrained or uniform corner takes its scale from the vertical movement alone; the width
    // just copies it.
    if (corner && ((inMouse.mModifiers & kModifier_Constrain) != 0 || uniform))
        width = height;

    // The comparison is with the starting scale. An edge handle on a layer that is not uniform
    // leaves the other axis at its start, so only one parameter gets a keyframe.
    if (height != sy0)
        WriteKeyframe(heightParam, kMotionFilter_ScaleHeightIndex, heightKey, height, ioActions);
    // The width is kept even while the scale is uniform, for when it is not.
    if (width != sx0)
        WriteKeyframe(widthParam, kMotionFilter_ScaleWidthIndex, widthKey, width, ioActions);
}

// Moves the position by the mouse's step since the last event. The constraint modifier holds the
// layer to one axis through the value it had when the drag began.
void FXHandles::DragLayerPosition(const TickTime& inTime, PointT<int32_t> inMouse, uint32_t inModifiers,
                                  MultiCompoundAction& ioActions, uint32_t inFlags)
{
    const BoxView view(mOwner, inTime);
    const auto positionParam = ParamAt(view.mParams, kMotionFilter_PositionIndex);
    if (!positionParam)
        return;
    const PointT<double> mouse = MouseToSequence(view.mEffect, inMouse);
    const bool constrain = (inModifiers & kModifier_Constrain) != 0;

    // Letting go of the constraint catches up with the mouse, vertically only: users keep that jump.
    if (!constrain && mState.mMoveAxisLatched)
    {
        // The step below then spans all the vertical travel since the click or the last release.
        // Clicked at y = 100 and released at y = 165, the layer gets 65 at once, while x continues
        // from the last event.
        mState.mMoveLastPoint.y = mState.mMoveCatchUpPoint.y;
        mState.mMoveCatchUpPoint = mouse;
        mState.mMoveAxisLatched = false;
        mState.mMoveStartCaptured = false;
    }

    PointT<double> from = mState.mMoveLastPoint;
    PointT<double> to = mouse;
    // Both ends are converted before they are subtracted, so the step is in the frame of the
    // sub-group's content. The stored last point stays in sequence pixels, as the click left it.
    if (view.mKinds.mIsGraphicSubGroup)
    {
        SequenceToLayerPoint(view.mEffect, from, true, true);
        SequenceToLayerPoint(view.mEffect, to, true, true);
    }
    PointT<double> delta{to.x - from.x, to.y - from.y};
    mState.mMoveLastPoint = mouse;
    if ((inFlags & kDragFlag_HoldX) != 0)
        delta.x = 0.0;
    if ((inFlags & kDragFlag_HoldY) != 0)
        delta.y = 0.0;

    MF::Keyframe<MF::PointValue> position = ReadKeyframe<MF::PointValue>(positionParam, inTime);
    const PointT<double> value = position.GetValue();
    // Read before this drag's first edit, so a constraint pressed later still returns to where the
    // layer started.
    if (!mState.mMoveStartCaptured)
    {
        mState.mMoveStartValue = value;
        mState.mMoveStartCaptured = true;
    }
    if (!view.HasSource())
        return;
    PointT<double> moved{value.x + delta.x / view.mSource.width, value.y + delta.y / view.mSource.height};

    if (constrain)
    {
        const PointT<double>& start = mState.mMoveStartValue;
        if (!mState.mMoveAxisLatched)
        {
            // The axis is chosen once and kept until the modifier is released; a tie goes to the
            // vertical. The distances are fractions of the frame, not pixels: in a 1920 by 1080
            // source, 19 pixels across is 0.0099 and 11 down is 0.0102, so the vertical wins.
            mState.mMoveAxisHorizontal = std::abs(start.x - moved.x) > std::abs(start.y - moved.y);
            mState.mMoveAxisLatched = true;
        }
        // The other axis goes back to its starting value, which also undoes what it moved before
        // the modifier was pressed.
        if (mState.mMoveAxisHorizontal)
            moved.y = start.y;
        else
            moved.x = start.x;
    }
    WriteKeyframe(positionParam, kMotionFilter_PositionIndex, position, moved, ioActions);
}

// Moves the anchor within the layer and, unless only the anchor is to move, the position by the
// same travel in the frame. A snap replaces the mouse point first, so everything after it works
// from the snapped point.
void FXHandles::DragAnchorHandle(const TickTime& inTime, const FXHostMouseEvent& inMouse,
                                 MultiCompoundAction& ioActions)
{
    const BoxView view(mOwner, inTime);
    const auto anchorParam = ParamAt(view.mParams, kMotionFilter_AnchorIndex);
    const auto positionParam = ParamAt(view.mParams, kMotionFilter_PositionIndex);
    if (!anchorParam || !positionParam || !view.HasBounds() || !view.HasSource())
        return;

    MF::Keyframe<MF::PointValue> anchorKey = ReadKeyframe<MF::PointValue>(anchorParam, inTime);
    const PointT<double> anchor = anchorKey.GetValue();
    const FXRect& bounds = view.mBounds;
    const double ox = bounds.width * anchor.x;
    const double oy = bounds.height * anchor.y;
    PointT<double> screen = ScreenPoint(inMouse.mX, inMouse.mY);

    if ((inMouse.mModifiers & kModifier_AnchorOnly) != 0)
        mState.mAnchorOnlyMode = true;
    else if (mState.mAnchorOnlyMode)
    {
        // Back to moving the layer with its anchor: measure from where the anchor is now.
        mState.mAnchorOnlyMode = false;
        mState.mAnchorRefPoint = AnchorToSequence(view.mEffect, anchor, view.InGroup());
    }
    const bool anchorOnly = mState.mAnchorOnlyMode;
    const PointT<double> ref = mState.mAnchorRefPoint;
    // Where the last event's point lies in the layer. The anchor's change is measured from here.
    const PointT<double> refLayer = view.ToLayer(ref);
    // Reset for each event, so the index names a snap point only while this event snaps to one.
    mState.mAnchorSnapIndex = FXHandleState::kNoHandle;

    if ((inMouse.mModifiers & kModifier_Convert) != 0)
    {
        // The corners, the edges' midpoints and the centre of the layer on the screen.
        std::array<PointT<double>, 9> snaps;
        const int64_t l = bounds.x;
        const int64_t t = bounds.y;
        // The first eight points follow the order of ScaleHandle, corners then left, top, right
        // and bottom; index 8 is the centre.
        snaps[0] = view.LayerToScreen({double(l), double(t)});
        snaps[1] = view.LayerToScreen({double(l + bounds.width), double(t)});
        snaps[2] = view.LayerToScreen({double(l + bounds.width), double(t + bounds.height)});
        snaps[3] = view.LayerToScreen({double(l), double(t + bounds.height)});
        // NOLINTNEXTLINE(bugprone-integer-division): the centre snaps to a whole layer pixel
        snaps[8] = view.LayerToScreen({double(l + bounds.width / 2), double(t + bounds.height / 2)});
        snaps[4] = Midpoint(snaps[0], snaps[3]);
        snaps[5] = Midpoint(snaps[0], snaps[1]);
        snaps[6] = Midpoint(snaps[1], snaps[2]);
        snaps[7] = Midpoint(snaps[3], snaps[2]);

        // Alone, the anchor moves against the layer: the candidate is where the layer's anchor would land.
        PointT<double> candidate = screen;
        if (anchorOnly)
        {
            const PointT<double> mouseLayer = view.ScreenToLayer(screen);
            candidate = view.LayerToScreen({ox + refLayer.x - mouseLayer.x, oy + refLayer.y - mouseLayer.y});
        }
        size_t nearest = 0;
        float nearestDistance = ScreenDistance(snaps[0], candidate);
        // The strict comparison gives a tie to the lower index, so a corner wins over a midpoint
        // at the same distance.
        for (size_t index = 1; index < snaps.size(); ++index)
            if (const float distance = ScreenDistance(snaps[index], candidate); distance < nearestDistance)
            {
                nearest = index;
                nearestDistance = distance;
            }
        if (nearestDistance < kAnchorSnapDistance)
        {
            mState.mAnchorSnapIndex = static_cast<int32_t>(nearest);
            screen = snaps[nearest];
            if (anchorOnly)
            {
                const PointT<double> snapLayer = view.ScreenToLayer(snaps[nearest]);
                // Picks the mouse point that makes the anchor land on the snap point. Bounds 100
                // wide from 0, anchor 0.25, last point at 40 and snap at 100: the point becomes 40
                // - 25 + 100 = 115, and the anchor below comes to (115 - 40) / 100 + 0.25 = 1, the
                // right edge.
                screen = view.LayerToScreen({refLayer.x - ox + snapLayer.x, refLayer.y - oy + snapLayer.y});
            }
        }
    }

    const PointT<double> mouse = view.ScreenToSequence(screen);
    PointT<double> delta{mouse.x - ref.x, mouse.y - ref.y};
    if (view.InGroup())
    {
        // Inside a group the layer moves in its group's frame, not in the sequence's.
        const auto throughGroups = [&](PointT<double> inPoint) {
            SequenceToLayerPoint(view.mEffect, inPoint, true, false);
            LayerToSequencePoint(view.mEffect, inPoint, true, true);
            return inPoint;
        };
        const PointT<double> from = throughGroups(ref);
        const PointT<double> to = throughGroups(mouse);
        delta = {to.x - from.x, to.y - from.y};
    }
    // The snapped point is stored, not the raw mouse, so that the next step starts from where the
    // anchor really went.
    mState.mAnchorRefPoint = mouse;

    const PointT<double> mouseLayer = view.ToLayer(mouse);
    // Layer pixels become a fraction of the bounds: 48 pixels on a 960 wide layer move the anchor
    // by 0.05.
    const PointT<double> moved{(mouseLayer.x - refLayer.x) / bounds.width + anchor.x,
                               (mouseLayer.y - refLayer.y) / bounds.height + anchor.y};
    // Leaves before either write. WriteKeyframe would refuse a non-finite anchor by itself, but
    // the position would still move without it.
    if (moved == anchor || !std::isfinite(moved.x) || !std::isfinite(moved.y))
        return;
    WriteKeyframe(anchorParam, kMotionFilter_AnchorIndex, anchorKey, moved, ioActions);

    // The position follows the anchor, so that the layer stays where it is on the screen.
    if (!anchorOnly)
    {
        MF::Keyframe<MF::PointValue> positionKey = ReadKeyframe<MF::PointValue>(positionParam, inTime);
        const PointT<double> position = positionKey.GetValue();
        // The step is in frame pixels here, so the source's size divides it and not the layer's.
        WriteKeyframe(
            positionParam, kMotionFilter_PositionIndex, positionKey,
            PointT<double>{position.x + delta.x / view.mSource.width, position.y + delta.y / view.mSource.height},
            ioActions);
    }
}

// Writes through the caller's keyframe, which then holds the new value, so one copy can serve
// several calls. An equal or non-finite value changes nothing.
void FXHandles::SetRotationKeyframe(float inValue, uint32_t inParamIndex, MF::Keyframe<float>& ioKeyframe,
                                    MultiCompoundAction& ioActions)
{
    const auto param = ParamAt(mOwner.CopyComponentParams(), inParamIndex);
    if (!param)
        return;
    WriteKeyframe(param, inParamIndex, ioKeyframe, inValue, ioActions);
}

void FXHandles::SetScaleKeyframe(float inValue, const TickTime& inTime, uint32_t inParamIndex,
                                 MultiCompoundAction& ioActions)
{
    const auto param = ParamAt(mOwner.CopyComponentParams(), inParamIndex);
    // StoreKeyframe does not check the value, so the finite test has to be made here.
    if (!param || !std::isfinite(inValue))
        return;
    MF::Keyframe<float> keyframe = ReadKeyframe<float>(param, inTime);
    // Goes past WriteKeyframe, so the keyframe is stored and the change reported even if the scale
    // is the same as before.
    keyframe.SetValue(inValue);
    StoreKeyframe(param, inParamIndex, keyframe, ioActions);
    // Plug-ins have always been told of a pinch at time zero.
    mOwner.DoUserChangedParam(TickTime(), inParamIndex, &ioActions);
}

int32_t FXHandles::NudgePosition(const TickTime& inTime, const FXHostKeyEvent& inKey, MultiCompoundAction& ioActions)
{
    // With either of these modifiers the key is left to others.
    if ((inKey.mModifiers & (kModifier_Convert | kModifier_AnchorOnly)) != 0)
        return kKey_NotHandled;
    const BoxView view(mOwner, inTime);
    const auto positionParam = ParamAt(view.mParams, kMotionFilter_PositionIndex);
    if (!positionParam || !view.HasSource())
        return kKey_NotHandled;

    MF::Keyframe<MF::PointValue> position = ReadKeyframe<MF::PointValue>(positionParam, inTime);
    const double step = (inKey.mModifiers & kModifier_Constrain) != 0 ? kNudgeBigStep : kNudgeStep;
    // One pixel as a fraction of the source: a plain step in a 1920 wide source is 1 / 1920, a big
    // one 10 / 1920.
    const double stepX = step / view.mSource.width;
    const double stepY = step / view.mSource.height;
    PointT<double> moved = position.GetValue();
    // The code is read as a signed 16-bit number, so one that arrives as 65499 (0xFFDB) becomes
    // -37, the left arrow.
    switch (static_cast<int16_t>(inKey.mKeyCode))
    {
    case kKey_Left: moved.x -= stepX; break;
    case kKey_Up: moved.y -= stepY; break;
    case kKey_Right: moved.x += stepX; break;
    case kKey_Down: moved.y += stepY; break;
    default: return kKey_NotHandled;
    }
    // A step too small to change the stored number counts as not handled, and no action is queued.
    if (moved == position.GetValue())
        return kKey_NotHandled;
    WriteKeyframe(positionParam, kMotionFilter_PositionIndex, position, moved, ioActions);
    return kKey_Handled;
}

} // namespace ML
