// Where the transform box's handles lie, what the mouse is over, and which cursor that shows.

#include "Platform/Base/FloatToInt.h"
#include "Platform/Project/Component.h"
#include "Platform/VideoRenderer/ParamIndexes.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/FXLayerTransform.h"
#include "Src/FXSupport/FXLayerTransformCallbacks.h"
#include "Src/Interaction/FXHandles.h"

#include <cmath>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::geom::PointT;
using zumcore::utility::FloatToInt;
using zummediatypes::TickTime;

namespace {

/// The radius in screen pixels that SetViewZoom keeps at every zoom.
constexpr float kHitRadiusOnScreen = 12.0f;
/// Below this on-screen length of its top or left edge a layer hides an anchor that lies inside it: the anchor
/// would cover the handles.
constexpr float kMinEdgeForAnchor = 48.0f;

/// How far outside the box the ring lies, in hit radii: the corners diagonally, the midpoints straight out.
constexpr double kRingCornerOffset = -1.41;
constexpr double kRingEdgeOffset = -2.0;

// Cursors in the host's numbering. The scale cursors turn in steps of 45 degrees through a half turn, the ring's
// through a whole turn; each handle starts its count at its own direction.
constexpr int32_t kScaleCursors[4] = {25, 21, 27, 22};
// Indexed in the order of BoxPoints. Opposite handles have the same entry because they share a
// cursor: at step 0 the top left and bottom right corners both pick 25, the top right and bottom
// left ones 27.
constexpr int32_t kScaleCursorOffsets[8] = {0, -2, 0, -2, -1, 1, -1, 1};
constexpr int32_t kRingCursors[8] = {35, 28, 29, 30, 31, 32, 33, 34};
// Indexed in the order of RingPoints. Going clockwise from the top left corner the entries,
// wrapped to eight, count 0 to 7, so at step 0 the top midpoint picks 28 and the bottom right
// corner, with -4 wrapped to 4, picks 31.
constexpr int32_t kRingCursorOffsets[8] = {0, 2, -4, -2, -1, 1, 3, -3};
constexpr double kCursorStep = 45.0;
constexpr double kCursorHalfStep = 22.5;

/// A layer point from whole layer pixels.
PointT<double> LayerPoint(int64_t inX, int64_t inY)
{
    return {static_cast<double>(inX), static_cast<double>(inY)};
}

/// The step of the layer's rotation that the cursors count from; the mask wraps negative counts.
int32_t CursorStep(float inRotation, int32_t inMask)
{
    // A rotation of 30 degrees gives 52.5 / 45, about 1.17, and so step 1. The mask must be one
    // less than a power of two: 3 for the four scale cursors, 7 for the eight ring cursors.
    return FloatToInt<int32_t>((inRotation + kCursorHalfStep) / kCursorStep) & inMask;
}

} // namespace

// An index past the end yields an empty reference instead of a bad read, so callers must test the
// result before they pass it to ValueAt.
InterfaceRef<BE::IComponentParam> FXHandles::ParamAt(const BE::ComponentParamVector& inParams, uint32_t inIndex)
{
    return inIndex < inParams.size() ? inParams[inIndex] : InterfaceRef<BE::IComponentParam>();
}

// Handle points are compared in sequence space, so the mouse is brought there once instead of
// taking each handle to the frame.
PointT<double> FXHandles::MouseToSequence(const FXEffectReference& inEffect, PointT<int32_t> inMouse)
{
    PointT<double> point{static_cast<double>(inMouse.x), static_cast<double>(inMouse.y)};
    FrameToSourcePoint(inEffect, point);
    return point;
}

FXHandles::HandlePoints FXHandles::BoxPoints(const FXEffectReference& inEffect, bool inInGroup)
{
    const FXRect bounds = inEffect.GetLayerBounds();
    // The edges are held in 64 bits so that adding the size to the origin cannot overflow a 32-bit
    // sum.
    const int64_t left = bounds.x;
    const int64_t top = bounds.y;
    const int64_t right = left + bounds.width;
    const int64_t bottom = top + bounds.height;
    // Whole-pixel division drops the odd half: a left edge of 10 and a width of 101 give a middle
    // of 60 and a right edge of 111.
    const int64_t midX = left + bounds.width / 2;
    const int64_t midY = top + bounds.height / 2;
    // Corners clockwise from the top left, then the left, top, right and bottom midpoints. The
    // cursor offset tables are indexed by this order, so a change here must be made there and in
    // RingPoints too.
    HandlePoints points{LayerPoint(left, top),    LayerPoint(right, top),  LayerPoint(right, bottom),
                        LayerPoint(left, bottom), LayerPoint(left, midY),  LayerPoint(midX, top),
                        LayerPoint(right, midY),  LayerPoint(midX, bottom)};
    for (PointT<double>& point : points)
        LayerToSequencePoint(inEffect, point, inInGroup, false);
    return points;
}

// Returns false and leaves outPoints as it was when a scale parameter is absent or a scale cannot
// be divided by. Callers may read the points only after true.
bool FXHandles::RingPoints(const FXEffectReference& inEffect, const BE::ComponentParamVector& inParams, bool inInGroup,
                           HandlePoints& outPoints) const
{
    const auto heightParam = ParamAt(inParams, kMotionFilter_ScaleHeightIndex);
    const auto widthParam = ParamAt(inParams, kMotionFilter_ScaleWidthIndex);
    const auto uniformParam = ParamAt(inParams, kMotionFilter_ScaleUniformIndex);
    if (!heightParam || !widthParam || !uniformParam)
        return false;
    const TickTime time = inEffect.GetCurrentTime();
    const double sy = ValueAt<float>(heightParam, time) / 100.0;
    // With uniform scaling the height's value serves both axes and the width's is ignored. The
    // switch is read at the default time, not the current one, so a change of it over time has no
    // effect here.
    const double sx = ValueAt<bool>(uniformParam, TickTime()) ? sy : ValueAt<float>(widthParam, time) / 100.0;
    // A layer scaled to nothing has no ring to hold: its offsets would be infinite.
    if (!std::isfinite(sx) || !std::isfinite(sy) || sx == 0.0 || sy == 0.0)
        return false;

    // The offsets are in layer pixels, so they are divided by the scale that the layer's transform
    // applies afterwards. With a radius of 12 and a scale of 50 percent, ex is 12 * -2 / 0.5 = -48
    // layer pixels, which shrink to 24, or two radii, in the sequence.
    const double radius = mState.mHitRadius;
    const int64_t cx = FloatToInt<int32_t>(radius * kRingCornerOffset / sx);
    const int64_t cy = FloatToInt<int32_t>(radius * kRingCornerOffset / sy);
    const int64_t ex = FloatToInt<int32_t>(radius * kRingEdgeOffset / sx);
    const int64_t ey = FloatToInt<int32_t>(radius * kRingEdgeOffset / sy);
    const FXRect bounds = inEffect.GetLayerBounds();
    const int64_t l = bounds.x;
    const int64_t t = bounds.y;
    const int64_t w = bounds.width;
    const int64_t h = bounds.height;
    // Same order as BoxPoints. The midpoints are taken from the widened rectangle but come out
    // level with the box's own: for t = 0, h = 100 and ey = -24 the height is -24 + 148 / 2 = 50.
    outPoints = {LayerPoint(l + cx, t + cy),
                 LayerPoint(l + w - cx, t + cy),
                 LayerPoint(l + w - cx, t + h - cy),
                 LayerPoint(l + cx, t + h - cy),
                 LayerPoint(l + ex, t + ey + (h - 2 * ey) / 2),
                 LayerPoint(l + ex + (w - 2 * ex) / 2, t + ey),
                 LayerPoint(l + w - ex, t + ey + (h - 2 * ey) / 2),
                 LayerPoint(l + ex + (w - 2 * ex) / 2, t + h - ey)};
    for (PointT<double>& point : outPoints)
        LayerToSequencePoint(inEffect, point, inInGroup, false);
    return true;
}

// The anchor is a fraction of the layer's size: 0.5 on a layer that starts at 10 and is 200 wide
// lies at 110. It is not clamped, so an anchor below 0 or above 1 keeps its place outside the
// layer.
PointT<double> FXHandles::AnchorToSequence(const FXEffectReference& inEffect, PointT<double> inAnchor, bool inInGroup)
{
    const FXRect bounds = inEffect.GetLayerBounds();
    PointT<double> point{bounds.x + bounds.width * inAnchor.x, bounds.y + bounds.height * inAnchor.y};
    LayerToSequencePoint(inEffect, point, inInGroup, false);
    return point;
}

// The radius depends on the zoom, so this must run after a zoom change and before the next hit
// test. The negated comparison turns away NaN as well as zero and negative zooms.
void FXHandles::SetViewZoom(float inZoom)
{
    // No zoom makes no radius: keep the one there is.
    if (!(inZoom > 0.0f))
        return;
    // Hit tests run in sequence units, so the radius shrinks as the view grows: 24 at a zoom of
    // 0.5, 6 at a zoom of 2.
    mState.mHitRadius = static_cast<double>(kHitRadiusOnScreen / inZoom);
}

// A new drag flag must be cleared here as well. One left set, such as mAnchorDragActive, makes
// AdjustTransformCursor return before its hit tests. The hit radius and the last cursor are kept,
// as they do not belong to a single drag.
void FXHandles::EndDrags()
{
    mState.mPointParamDragActive = false;
    mState.mMoveDragActive = false;
    mState.mMoveAxisLatched = false;
    mState.mScaleDragActive = false;
    mState.mRotateDragActive = false;
    mState.mAnchorDragActive = false;
    mState.mGraphicAnchorDragActive = false;
    mState.mAnchorOnlyMode = false;
    mState.mTangentDragActive = false;
    mState.mPathKeyframeDragActive = false;
    mState.mMoveStartCaptured = false;
    mState.mAnchorSnapIndex = FXHandleState::kNoHandle;
}

// The result is a length on screen only if both points have already been taken to the frame, as
// IsAnchorHandleVisible does.
float FXHandles::ScreenDistance(PointT<double> inA, PointT<double> inB)
{
    const float dx = static_cast<float>(inA.x - inB.x);
    const float dy = static_cast<float>(inA.y - inB.y);
    return std::sqrt(dx * dx + dy * dy);
}

// Both points must be in sequence space, the space of the radius. The comparison is strict: with a
// radius of 12, a point 6 across and 8 down is 10 away and hits, while one exactly 12 away misses.
bool FXHandles::IsWithinHitRadius(PointT<double> inA, PointT<double> inB) const
{
    const double dx = inA.x - inB.x;
    const double dy = inA.y - inB.y;
    return std::sqrt(dx * dx + dy * dy) < mState.mHitRadius;
}

bool FXHandles::IsAnchorHandleVisible(const TickTime& inTime)
{
    const auto anchorParam = ParamAt(mOwner.CopyComponentParams(), kMotionFilter_AnchorIndex);
    if (!anchorParam)
        return false;
    const FXEffectReference effect = mOwner.CopyEffectReference(inTime);
    const PointT<double> anchor = ValueAt<MF::PointValue>(anchorParam, inTime);
    // An anchor outside the layer is shown at any layer size. The values 0 and 1 themselves count
    // as inside, so an anchor on an edge still has to pass the size test below.
    if (anchor.x < 0.0 || anchor.x > 1.0 || anchor.y < 0.0 || anchor.y > 1.0)
        return true;

    const FXRect bounds = effect.GetLayerBounds();
    // The edges are measured after the view's transform, so zooming out can hide the anchor of a
    // layer that has not changed.
    const auto toScreen = [&](double inX, double inY) {
        PointT<double> point{inX, inY};
        LayerToSequencePoint(effect, point, false, false);
        SourceToFramePoint(effect, point);
        return point;
    };
    const PointT<double> topLeft = toScreen(bounds.x, bounds.y);
    const PointT<double> topRight = toScreen(double(bounds.x) + bounds.width, bounds.y);
    const PointT<double> bottomLeft = toScreen(bounds.x, double(bounds.y) + bounds.height);
    // Both edges must be long enough: a layer shown at 200 by 40 hides its inner anchor because 40
    // is below 48.
    return ScreenDistance(topLeft, topRight) >= kMinEdgeForAnchor &&
           ScreenDistance(topLeft, bottomLeft) >= kMinEdgeForAnchor;
}

// Tests the box, the ring, the anchor and the motion path in that order, and a later hit replaces
// an earlier one. Where handles overlap, the path therefore wins over the anchor, the anchor over
// the ring and the ring over the box. Moving a block changes which handle the cursor announces.
int32_t FXHandles::AdjustTransformCursor(const TickTime& inTime, const FXHostCursorEvent& inCursor)
{
    // During a drag the cursor of the last hover stays, even when the mouse has left the handle,
    // and nothing is tested again.
    if (mState.IsDragging())
        return mState.mLastCursor;
    const bool anchorOnly = (inCursor.mModifiers & kModifier_AnchorOnly) != 0;
    const int32_t anchorCursor = anchorOnly ? kHostCursor_AnchorOnly : kHostCursor_Anchor;
    if (mState.mAnchorDragActive)
        return anchorCursor;

    const FXEffectKinds kinds = mOwner.GetEffectKinds();
    const bool inGroup = kinds.IsInGroup();
    const FXEffectReference effect = mOwner.CopyEffectReference(inTime);
    const BE::ComponentParamVector params = mOwner.CopyComponentParams();
    const PointT<int32_t> screenMouse{inCursor.mX, inCursor.mY};
    const PointT<double> mouse = MouseToSequence(effect, screenMouse);
    int32_t cursor = kHostCursor_None;

    const uint32_t layerIndex = kinds.mIsGraphicSubGroup ? effect.GetGraphicsLayerIndex() : 0;
    const float rotation = EvaluateLayerTransform(effect, inGroup, layerIndex).mRotation;
    const HandlePoints box = BoxPoints(effect, inGroup);
    for (size_t index = 0; index < box.size(); ++index)
        if (IsWithinHitRadius(box[index], mouse))
        {
            // The step is 0 to 3 and the offset -2 to 1, so adding 4 keeps the sum positive before
            // the mask. At 30 degrees the step is 1; the top right corner gives 1 - 2 = -1, then
            // 3, and so cursor 22.
            const int32_t step = CursorStep(rotation, 3) + kScaleCursorOffsets[index];
            cursor = kScaleCursors[(step + 4) & 3];
            break;
        }

    HandlePoints ring;
    // The ring is tested even after a box hit, and its points are read only when RingPoints has
    // filled them.
    if (RingPoints(effect, params, inGroup, ring))
        for (size_t index = 0; index < ring.size(); ++index)
            if (IsWithinHitRadius(ring[index], mouse))
            {
                // The same count over eight cursors: at 30 degrees the bottom right corner gives 1
                // - 4 = -3, then 5, and so cursor 32.
                const int32_t step = CursorStep(rotation, 7) + kRingCursorOffsets[index];
                cursor = kRingCursors[(step + 8) & 7];
                break;
            }

    if (const auto anchorParam = ParamAt(params, kMotionFilter_AnchorIndex);
        anchorParam && IsAnchorHandleVisible(inTime))
    {
        const PointT<double> anchor = ValueAt<MF::PointValue>(anchorParam, inTime);
        if (IsWithinHitRadius(AnchorToSequence(effect, anchor, inGroup), mouse))
            cursor = anchorCursor;
    }

    if (const auto position = ParamAt(params, kMotionFilter_PositionIndex))
    {
        const bool convert = (inCursor.mModifiers & kModifier_Convert) != 0;
        TickTime start;
        TickTime end;
        // Only keyframes between these two times are fetched, so the rest of the path cannot be
        // hit.
        GetMotionPathRange(inTime, position, start, end);
        MF::KeyframeRange<MF::PointValue, MF::Keyframe<MF::PointValue>> range;
        position->GetKeyframes(start, end, range);
        const auto& keyframes = range.GetKeyframes();
        for (size_t index = 0; index < keyframes.size(); ++index)
        {
            const MF::Keyframe<MF::PointValue>& keyframe = keyframes[index];
            const PointT<double> value = keyframe.GetValue();
            const auto tangentPoint = [&](MF::KeyframeDirection inDirection) {
                // A tangent is stored relative to its keyframe: a value of (0.5, 0.5) with a
                // tangent of (0.1, -0.2) puts the handle at (0.6, 0.3).
                const PointT<double> tangent = keyframe.GetSpatialTangent(inDirection);
                return PointT<double>{value.x + tangent.x, value.y + tangent.y};
            };
            bool tangentHit = false;
            // The first fetched keyframe has no segment before it and the last none after it, so
            // those outer tangents are not tested. Keyframes that are not Bezier have no tangent
            // handles to test.
            if (keyframe.GetSpatialKind() == MF::kSpatialKind_Bezier)
                tangentHit =
                    (index > 0 && IsMouseAtPathPoint(effect, screenMouse, tangentPoint(MF::kfDirection_Incoming))) ||
                    (index + 1 < keyframes.size() &&
                     IsMouseAtPathPoint(effect, screenMouse, tangentPoint(MF::kfDirection_Outgoing)));
            // Tangents come before their own keyframe, so a tangent of zero length, which lies
            // right on the point, shows the tangent cursor. The first keyframe with a hit ends the
            // search.
            if (tangentHit)
            {
                cursor = convert ? kHostCursor_PathConvert : kHostCursor_PathTangent;
                break;
            }
            if (IsMouseAtPathPoint(effect, screenMouse, value))
            {
                cursor = convert ? kHostCursor_PathConvert : kHostCursor_PathKeyframe;
                break;
            }
        }
    }

    // Stored even when nothing was hit, so a drag that starts next does not show the cursor of an
    // older hover.
    mState.mLastCursor = cursor;
    return cursor;
}

// Returns true only when it has set the cursor; on false ioCursor is unchanged and the caller can
// go on with another test. It does not update mLastCursor.
bool FXHandles::AdjustGraphicAnchorCursor(const TickTime& inTime, FXHostCursorEvent& ioCursor, uint32_t inPositionIndex)
{
    const auto positionParam = ParamAt(mOwner.CopyComponentParams(), inPositionIndex);
    if (!positionParam)
        return false;
    const FXEffectReference effect = mOwner.CopyEffectReference(inTime);
    PointT<double> position = ValueAt<MF::PointValue>(positionParam, inTime);
    // The position goes through the graphics transform first, because AnchorToSequence then takes
    // it as a fraction of the layer's bounds.
    mOwner.ApplyGraphicsTransform(effect, inTime, inTime, position);
    const PointT<double> mouse = MouseToSequence(effect, {ioCursor.mX, ioCursor.mY});
    if (!IsWithinHitRadius(AnchorToSequence(effect, position, false), mouse))
        return false;
    ioCursor.mCursor = (ioCursor.mModifiers & kModifier_AnchorOnly) != 0 ? kHostCursor_AnchorOnly : kHostCursor_Anchor;
    return true;
}

bool FXHandles::IsTextDocumentParam(int32_t inParamIndex) const
{
    // The index alone does not identify the parameter, since other kinds of effect number theirs
    // separately. The cast keeps the comparison signed, so a negative index matches nothing.
    return mOwner.GetEffectKinds().mIsText && inParamIndex == static_cast<int32_t>(kTextFilter_DocumentParamIndex);
}

bool FXHandles::IsTextGroupEndParam(int32_t inParamIndex) const
{
    return mOwner.GetEffectKinds().mIsText &&
           inParamIndex == static_cast<int32_t>(kTextFilter_TransformGroupEndParamIndex);
}

bool FXHandles::IsShapePathOrGroupEndParam(int32_t inParamIndex) const
{
    // Either index is accepted, but only in a shape effect.
    return mOwner.GetEffectKinds().mIsShape &&
           (inParamIndex == static_cast<int32_t>(kShapeFilter_TransformGroupEndParamIndex) ||
            inParamIndex == static_cast<int32_t>(kShapeFilter_PathParamIndex));
}

} // namespace ML
