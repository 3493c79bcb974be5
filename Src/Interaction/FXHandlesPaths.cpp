// Motion paths and the anchors of Text and Shape layers: where a path's points lie on the monitor, clicks on
// keyframe marks and tangent handles, the drags that move them, and the anchor drag that keeps a graphic layer
// in place while its anchor moves.
//
// A click keeps a copy of the keyframe it took; every drag event rewrites the whole keyframe from that copy,
// so the keyframe keeps its time, interpolation and the tangent that is not dragged.

#include "API/Inc/Keyframe/KeyframeVector.h"
#include "Platform/Base/FloatToInt.h"
#include "Platform/Core/Trace.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/KeyframeUtils.h"
#include "Platform/VideoRenderer/ParamIndexes.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Effect/MultiCompoundAction.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/FXLayerTransform.h"
#include "Src/FXSupport/FXLayerTransformCallbacks.h"
#include "Src/Interaction/FXHandles.h"

#include <cmath>
#include <cstdlib>
#include <locale>
#include <mutex>
#include <optional>
#include <sstream>

namespace ML {

namespace {

using zumcore::classref::InterfaceRef;
using zummediatypes::TickTime;
using ParamRef = InterfaceRef<BE::IComponentParam>;
using PointKeyframe = MF::Keyframe<MF::PointValue>;
using PointRange = MF::KeyframeRange<MF::PointValue, PointKeyframe>;

// The window of a path: 15 s about the event, inside the longest span a sequence can have.
constexpr TickTime kPathSpan{15 * zummediatypes::kTicksPerSecond};
constexpr TickTime kPathHalfSpan{kPathSpan.GetTicks() / 2};
constexpr TickTime kPathLimit{360000 * zummediatypes::kTicksPerSecond};

/// A path point is hit within this many screen pixels, counted along both axes (|dx| + |dy|).
constexpr int64_t kPathPointHitDistance = 6;

/// The spatial flag that goes with continuity and automation: cleared whenever either changes.
constexpr uint32_t kSpatialFlag_Linked = 1;

constexpr std::string_view kHandleTraceCategory = "HOST";
constexpr int32_t kHandleTraceLevel = 7;

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kPercent = 100.0;

/// The parameters of a graphic layer that its anchor drag reads and writes.
struct GraphicLayerParams
{
    uint32_t mAnchor;
    uint32_t mPosition;
    uint32_t mRotation;
    uint32_t mHScale;
    uint32_t mVScale;
    uint32_t mScaleLock;
};

constexpr GraphicLayerParams kTextLayerParams{kTextFilter_AnchorIndex,   kTextFilter_PositionIndex,
                                              kTextFilter_RotationIndex, kTextFilter_HScaleIndex,
                                              kTextFilter_VScaleIndex,   kTextFilter_ScaleLockIndex};
constexpr GraphicLayerParams kShapeLayerParams{kShapeFilter_AnchorIndex,   kShapeFilter_PositionIndex,
                                               kShapeFilter_RotationIndex, kShapeFilter_HScaleIndex,
                                               kShapeFilter_VScaleIndex,   kShapeFilter_ScaleLockIndex};

bool IsFinite(MF::PointValue inPoint)
{
    return std::isfinite(inPoint.x) && std::isfinite(inPoint.y);
}

MF::PointValue operator+(MF::PointValue inA, MF::PointValue inB)
{
    return {inA.x + inB.x, inA.y + inB.y};
}

MF::PointValue operator-(MF::PointValue inA, MF::PointValue inB)
{
    return {inA.x - inB.x, inA.y - inB.y};
}

/// The frame of the effect's source, read under the instance lock.
FXRect SourceRectOf(FXVideoFilter& inOwner)
{
    zumcore::threads::ScopedLock lock(*inOwner.GetEffectMutex(), "FXHandles::SourceRect");
    return inOwner.GetSourceRect();
}

/// A normalised value of Motion's position on the monitor, whose frame rectangle shows the whole frame.
zumcore::geom::PointT<float> FramePointToScreen(const FXRect& inFrame, MF::PointValue inValue)
{
    return {static_cast<float>(inFrame.x + inFrame.width * inValue.x),
            static_cast<float>(inFrame.y + inFrame.height * inValue.y)};
}

/// A normalised value of a layer's point parameter in the layer's pixels.
MF::PointValue LayerPointOf(const FXEffectReference& inEffect, MF::PointValue inValue)
{
    const FXRect bounds = inEffect.GetLayerBounds();
    return {bounds.x + bounds.width * inValue.x, bounds.y + bounds.height * inValue.y};
}

/// The keyframes of inParam in the path window about inTime, in time order.
PointRange PathKeyframes(const FXHandles& inHandles, const TickTime& inTime, const ParamRef& inParam)
{
    TickTime start, end;
    inHandles.GetMotionPathRange(inTime, inParam, start, end);
    PointRange range;
    inParam->GetKeyframes(start, end, range);
    return range;
}

/// Whether the handle traces are written; asked again only after a trace level changed.
bool HandleTracesEnabled()
{
    static std::mutex sMutex;
    static std::optional<uint32_t> sSeenChanges;
    static bool sEnabled = false;
    const std::lock_guard lock(sMutex);
    const uint32_t changes = zumcore::debug::TraceChangeCount();
    if (sSeenChanges != changes)
    {
        sEnabled = zumcore::debug::TraceEnabled(kHandleTraceCategory, kHandleTraceLevel);
        sSeenChanges = changes;
    }
    return sEnabled;
}

/// "anchor: 0.5, 0.25" and a line end, numbers as a stream writes them by default.
void TraceHandlePoint(std::string_view inLabel, MF::PointValue inPoint)
{
    if (!HandleTracesEnabled())
        return;
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << inLabel << inPoint.x << ", " << inPoint.y << "\r\n";
    zumcore::debug::Trace(kHandleTraceCategory, kHandleTraceLevel, text.str());
}

} // namespace

// Path geometry.

void FXHandles::GetMotionPathRange(const TickTime& inTime, const ParamRef& inParam, TickTime& outStart,
                                   TickTime& outEnd) const
{
    outStart = inTime - kPathHalfSpan;
    if (outStart <= zummediatypes::kTime_Zero)
        outStart = zummediatypes::kTime_Zero;
    outEnd = std::min(outStart + kPathSpan, kPathLimit);

    // A keyframe just outside the window belongs to the path's shape near its ends.
    TickTime previous = inTime;
    inParam->FindPreviousKeyframeTime(previous);
    if (previous != BE::kNoKeyframeTime && previous < outStart)
        outStart = previous;
    TickTime next = inTime;
    inParam->FindNextKeyframeTime(next);
    if (next != BE::kNoKeyframeTime && next > outEnd)
        outEnd = next;
}

zumcore::geom::PointT<float> FXHandles::PathPointToScreen(const FXEffectReference& inEffect, MF::PointValue inValue,
                                                          const KX_FloatMatrix3& inLayerToSequence) const
{
    if (mOwner.GetEffectKinds().IsTransformEffect())
    {
        const FXRect frame = mOwner.GetMonitorFrameRect();
        return PlacePathPoint(&frame, inEffect, inValue, inLayerToSequence);
    }
    return PlacePathPoint(nullptr, inEffect, inValue, inLayerToSequence);
}

zumcore::geom::PointT<float> FXHandles::PlacePathPoint(const FXRect* inMonitorFrame, const FXEffectReference& inEffect,
                                                       MF::PointValue inValue, const KX_FloatMatrix3& inLayerToSequence)
{
    if (inMonitorFrame)
        return FramePointToScreen(*inMonitorFrame, inValue);
    MF::PointValue point = LayerPointOf(inEffect, inValue);
    LayerToSequencePointOnly(inLayerToSequence, point);
    SourceToFramePoint(inEffect, point);
    return {static_cast<float>(point.x), static_cast<float>(point.y)};
}

bool FXHandles::IsMouseAtPathPoint(const FXEffectReference& inEffect, zumcore::geom::PointT<int32_t> inMouse,
                                   MF::PointValue inValue) const
{
    zumcore::geom::PointT<float> screen;
    if (mOwner.GetEffectKinds().IsTransformEffect())
    {
        screen = FramePointToScreen(mOwner.GetMonitorFrameRect(), inValue);
    }
    else
    {
        MF::PointValue point = LayerPointOf(inEffect, inValue);
        LayerToSequencePoint(inEffect, point, false, false);
        SourceToFramePoint(inEffect, point);
        screen = {static_cast<float>(point.x), static_cast<float>(point.y)};
    }
    // The monitor's coordinates are 16-bit.
    const int64_t dx = zumcore::utility::FloatToInt<int32_t>(screen.x) - static_cast<int16_t>(inMouse.x);
    const int64_t dy = zumcore::utility::FloatToInt<int32_t>(screen.y) - static_cast<int16_t>(inMouse.y);
    return std::llabs(dx) + std::llabs(dy) < kPathPointHitDistance;
}

// Clicks on paths.

namespace {

/// Whether the mouse is at inValue of a keyframe at inKeyframeTime, placed as the layer stands at that time.
/// ioEffect's current time becomes the keyframe's.
bool IsMouseAtKeyframePoint(const FXHandles& inHandles, FXVideoFilter& inOwner, FXEffectReference& ioEffect,
                            const TickTime& inKeyframeTime, const TickTime& inEventTime,
                            zumcore::geom::PointT<int32_t> inMouse, MF::PointValue inValue)
{
    ioEffect.SetCurrentTime(inKeyframeTime, zummediatypes::kTime_Zero);
    inOwner.ApplyGraphicsTransform(ioEffect, inKeyframeTime, inEventTime, inValue);
    return inHandles.IsMouseAtPathPoint(ioEffect, inMouse, inValue);
}

/// Calls inVisit(param, index) for every point parameter whose path is shown, in host order, until it answers
/// true; whether one did.
template <class Visit>
bool ForEachPathParam(FXVideoFilter& inOwner, Visit&& inVisit)
{
    const BE::ComponentParamVector params = inOwner.CopyComponentParams();
    for (uint32_t index = 0; index < params.size(); ++index)
    {
        const ParamRef& param = params[index];
        if (param && param->GetControlKind() == BE::kParamControlKind_Point && !param->IsMotionPathHidden() &&
            inVisit(param, index))
            return true;
    }
    return false;
}

} // namespace

bool FXHandles::ClickPathKeyframeOfParam(const TickTime& inTime, const FXHostMouseEvent& inMouse,
                                         const ParamRef& inParam, uint32_t inParamIndex)
{
    FXEffectReference effect = mOwner.CopyEffectReference(inTime);
    const PointRange range = PathKeyframes(*this, inTime, inParam);
    bool taken = false;
    for (const PointKeyframe& keyframe : range.GetKeyframes())
    {
        taken = IsMouseAtKeyframePoint(*this, mOwner, effect, TickTime(keyframe.GetTime()), inTime,
                                       {inMouse.mX, inMouse.mY}, keyframe.GetValue());
        if (taken)
        {
            mState.mPathKeyframe = keyframe;
            mState.mPathParam = inParam;
            mState.mPathParamIndex = inParamIndex;
            break;
        }
    }
    if (!taken)
        return false;
    mState.mPathKeyframeDragActive = true;

    // The switch reaches the project with the first drag: a click alone changes nothing.
    if ((inMouse.mModifiers & kModifier_Convert) != 0)
    {
        PointKeyframe& keyframe = mState.mPathKeyframe;
        const uint32_t flags = keyframe.GetSpatialFlags();
        if (keyframe.GetSpatialKind() == MF::kSpatialKind_Bezier)
        {
            keyframe.SetSpatialKind(MF::kSpatialKind_None);
            keyframe.SetSpatialFlags(flags &
                                     ~(kSpatialFlag_Linked | MF::kSpatialFlag_Continuous | MF::kSpatialFlag_Automatic));
        }
        else
        {
            keyframe.SetSpatialKind(MF::kSpatialKind_Bezier);
            keyframe.SetSpatialFlags((flags & ~(kSpatialFlag_Linked | MF::kSpatialFlag_Continuous)) |
                                     MF::kSpatialFlag_Automatic);
        }
    }
    return true;
}

bool FXHandles::ClickMotionPathKeyframe(const TickTime& inTime, const FXHostMouseEvent& inMouse)
{
    const FXEffectKinds kinds = mOwner.GetEffectKinds();
    if (kinds.IsTransformEffect())
    {
        const ParamRef position = FXHandles::ParamAt(mOwner.CopyComponentParams(), kMotionFilter_PositionIndex);
        return position && ClickPathKeyframeOfParam(inTime, inMouse, position, kMotionFilter_PositionIndex);
    }
    return ForEachPathParam(mOwner, [&](const ParamRef& inParam, uint32_t inIndex) {
        return ClickPathKeyframeOfParam(inTime, inMouse, inParam, inIndex);
    });
}

bool FXHandles::ClickPathTangentOfParam(const TickTime& inTime, const FXHostMouseEvent& inMouse,
                                        const ParamRef& inParam, uint32_t inParamIndex)
{
    FXEffectReference effect = mOwner.CopyEffectReference(inTime);
    const PointRange range = PathKeyframes(*this, inTime, inParam);
    const MF::KeyframeVector<PointKeyframe>& keyframes = range.GetKeyframes();
    const zumcore::geom::PointT<int32_t> mouse{inMouse.mX, inMouse.mY};
    bool taken = false;
    // The first keyframe has no incoming handle and the last no outgoing one.
    for (size_t index = 0; index < keyframes.size() && !taken; ++index)
    {
        const PointKeyframe& keyframe = keyframes[index];
        if (keyframe.GetSpatialKind() != MF::kSpatialKind_Bezier)
            continue;
        const TickTime time(keyframe.GetTime());
        effect.SetCurrentTime(time, zummediatypes::kTime_Zero);
        MF::PointValue value = keyframe.GetValue();
        mOwner.ApplyGraphicsTransform(effect, time, inTime, value);
        const auto isAt = [&](MF::KeyframeDirection inDirection) {
            return IsMouseAtPathPoint(effect, mouse, value + keyframe.GetSpatialTangent(inDirection));
        };
        bool incoming = false;
        if (index != 0 && isAt(MF::kfDirection_Incoming))
            taken = incoming = true;
        else if (index + 1 != keyframes.size() && isAt(MF::kfDirection_Outgoing))
            taken = true;
        if (taken)
        {
            mState.mTangentDragActive = true;
            mState.mTangentIncoming = incoming;
            mState.mTangentKeyframe = keyframe;
            mState.mTangentParam = inParam;
            mState.mTangentParamIndex = inParamIndex;
        }
    }
    if (taken && (inMouse.mModifiers & kModifier_Convert) != 0)
    {
        PointKeyframe& keyframe = mState.mTangentKeyframe;
        const uint32_t flags = keyframe.GetSpatialFlags();
        const uint32_t cleared =
            flags & ~(kSpatialFlag_Linked | MF::kSpatialFlag_Continuous | MF::kSpatialFlag_Automatic);
        // Linked tangents come apart; independent ones are joined.
        if ((flags & (MF::kSpatialFlag_Continuous | MF::kSpatialFlag_Automatic)) != 0)
            keyframe.SetSpatialFlags(cleared);
        else
            keyframe.SetSpatialFlags(cleared | MF::kSpatialFlag_Continuous);
    }
    return taken;
}

bool FXHandles::ClickMotionPathTangent(const TickTime& inTime, const FXHostMouseEvent& inMouse)
{
    const FXEffectKinds kinds = mOwner.GetEffectKinds();
    std::optional<uint32_t> positionIndex;
    if (kinds.IsTransformEffect())
        positionIndex = kMotionFilter_PositionIndex;
    else if (kinds.mIsText)
        positionIndex = kTextFilter_PositionIndex;
    else if (kinds.mIsShape)
        positionIndex = kShapeFilter_PositionIndex;
    if (positionIndex)
    {
        const ParamRef position = FXHandles::ParamAt(mOwner.CopyComponentParams(), *positionIndex);
        return position && ClickPathTangentOfParam(inTime, inMouse, position, *positionIndex);
    }
    return ForEachPathParam(mOwner, [&](const ParamRef& inParam, uint32_t inIndex) {
        return ClickPathTangentOfParam(inTime, inMouse, inParam, inIndex);
    });
}

// Drags on paths.

namespace {

/// The mouse as a normalised value of the dragged keyframe's parameter, the layer placed at the keyframe's time;
/// nothing when the layer or the frame has no size.
std::optional<MF::PointValue> NormalisedMouse(FXVideoFilter& inOwner, const TickTime& inTime,
                                              const FXHostMouseEvent& inMouse, const PointKeyframe& inKeyframe)
{
    const FXEffectKinds kinds = inOwner.GetEffectKinds();
    MF::PointValue point;
    if (kinds.IsTransformEffect())
    {
        const FXRect frame = inOwner.GetMonitorFrameRect();
        point = {static_cast<double>(int64_t(inMouse.mX) - frame.x) / frame.width,
                 static_cast<double>(int64_t(inMouse.mY) - frame.y) / frame.height};
    }
    else
    {
        const TickTime keyframeTime(inKeyframe.GetTime());
        FXEffectReference effect = inOwner.CopyEffectReference(keyframeTime);
        MF::PointValue mouse{static_cast<double>(inMouse.mX), static_cast<double>(inMouse.mY)};
        FrameToSourcePoint(effect, mouse);
        SequenceToLayerPoint(effect, mouse, false, false);
        const FXRect bounds = effect.GetLayerBounds();
        point = {(mouse.x - bounds.x) / bounds.width, (mouse.y - bounds.y) / bounds.height};
        // The keyframe is drawn where the graphics transform puts it; the drag moves it by as much.
        MF::PointValue shown = inKeyframe.GetValue();
        inOwner.ApplyGraphicsTransform(effect, keyframeTime, inTime, shown);
        point = point + (inKeyframe.GetValue() - shown);
    }
    if (!IsFinite(point))
        return std::nullopt;
    return point;
}

} // namespace

void FXHandles::DragPathKeyframe(const TickTime& inTime, const FXHostMouseEvent& inMouse,
                                 MultiCompoundAction& ioActions)
{
    const std::optional<MF::PointValue> value = NormalisedMouse(mOwner, inTime, inMouse, mState.mPathKeyframe);
    if (!value)
        return;
    mState.mPathKeyframe.SetValue(*value);
    StoreKeyframe(mState.mPathParam, mState.mPathParamIndex, mState.mPathKeyframe, ioActions);
}

void FXHandles::DragPathTangent(const TickTime& inTime, const FXHostMouseEvent& inMouse, MultiCompoundAction& ioActions)
{
    PointKeyframe& keyframe = mState.mTangentKeyframe;
    const std::optional<MF::PointValue> mouse = NormalisedMouse(mOwner, inTime, inMouse, keyframe);
    if (!mouse)
        return;
    // Once the user shapes an automatic tangent it is theirs, and the two stay in line.
    uint32_t flags = keyframe.GetSpatialFlags();
    if ((flags & MF::kSpatialFlag_Automatic) != 0)
    {
        flags = (flags & ~(kSpatialFlag_Linked | MF::kSpatialFlag_Automatic)) | MF::kSpatialFlag_Continuous;
        keyframe.SetSpatialFlags(flags);
    }
    const MF::KeyframeDirection direction =
        mState.mTangentIncoming ? MF::kfDirection_Incoming : MF::kfDirection_Outgoing;
    keyframe.SetSpatialTangent(direction, *mouse - keyframe.GetValue());
    if ((flags & MF::kSpatialFlag_Continuous) != 0)
        BE::PointKeyframeUtils::ForceContinuousBezierTangent(direction, keyframe);
    StoreKeyframe(mState.mTangentParam, mState.mTangentParamIndex, keyframe, ioActions);
}

// Text and Shape anchors.

namespace {

/// Whether the mouse is on the anchor of a graphic layer, which sits at the layer's position; inPositionIndex
/// names the layer's position parameter.
bool IsMouseAtGraphicAnchor(const FXHandles& inHandles, FXVideoFilter& inOwner, const TickTime& inTime,
                            const FXHostMouseEvent& inMouse, uint32_t inPositionIndex, MF::PointValue& outMouse)
{
    const ParamRef position = FXHandles::ParamAt(inOwner.CopyComponentParams(), inPositionIndex);
    if (!position)
        return false;
    const FXEffectReference effect = inOwner.CopyEffectReference(inTime);
    MF::PointValue mouse{static_cast<double>(inMouse.mX), static_cast<double>(inMouse.mY)};
    FrameToSourcePoint(effect, mouse);
    MF::PointValue value = FXHandles::ValueAt<MF::PointValue>(position, inTime);
    inOwner.ApplyGraphicsTransform(effect, inTime, inTime, value);
    MF::PointValue anchor = LayerPointOf(effect, value);
    LayerToSequencePoint(effect, anchor, false, false);
    outMouse = mouse;
    return inHandles.IsWithinHitRadius(mouse, anchor);
}

} // namespace

bool FXHandles::ClickTextAnchor(const TickTime& inTime, const FXHostMouseEvent& inMouse, int32_t inParamIndex)
{
    // The anchor belongs to the layer's transform group; clicks for the text's own controls pass by.
    if (!mOwner.GetEffectKinds().mIsText || inParamIndex != int32_t(kTextFilter_TransformGroupStartParamIndex))
        return false;
    MF::PointValue mouse;
    if (!IsMouseAtGraphicAnchor(*this, mOwner, inTime, inMouse, kTextFilter_PositionIndex, mouse))
        return false;
    mState.mGraphicAnchorLastPoint = mouse;
    mState.mGraphicAnchorDragActive = true;
    return true;
}

bool FXHandles::ClickShapeAnchor(const TickTime& inTime, const FXHostMouseEvent& inMouse, int32_t inParamIndex)
{
    // The path and the end of the transform group have handles of their own.
    if (!mOwner.GetEffectKinds().mIsShape || inParamIndex == int32_t(kShapeFilter_TransformGroupEndParamIndex) ||
        inParamIndex == int32_t(kShapeFilter_PathParamIndex))
        return false;
    MF::PointValue mouse;
    if (!IsMouseAtGraphicAnchor(*this, mOwner, inTime, inMouse, kShapeFilter_PositionIndex, mouse))
        return false;
    mState.mGraphicAnchorLastPoint = mouse;
    mState.mGraphicAnchorDragActive = true;
    return true;
}

namespace {

/// The anchor drag of a Text or Shape layer: the anchor follows the mouse in the layer's own unrotated,
/// unscaled pixels, and unless only the anchor moves, the position follows in the frame, so that the layer
/// stays where it is.
void DragGraphicAnchor(FXVideoFilter& inOwner, FXHandleState& ioState, const GraphicLayerParams& inLayer,
                       const TickTime& inTime, const FXHostMouseEvent& inMouse, MultiCompoundAction& ioActions,
                       bool inSkip)
{
    const BE::ComponentParamVector params = inOwner.CopyComponentParams();
    const ParamRef anchorParam = FXHandles::ParamAt(params, inLayer.mAnchor);
    const ParamRef positionParam = FXHandles::ParamAt(params, inLayer.mPosition);
    const ParamRef rotationParam = FXHandles::ParamAt(params, inLayer.mRotation);
    const ParamRef hScaleParam = FXHandles::ParamAt(params, inLayer.mHScale);
    const ParamRef vScaleParam = FXHandles::ParamAt(params, inLayer.mVScale);
    const ParamRef scaleLockParam = FXHandles::ParamAt(params, inLayer.mScaleLock);
    if (!anchorParam || !positionParam || !rotationParam || !hScaleParam || !vScaleParam || !scaleLockParam)
        return;

    const FXEffectReference effect = inOwner.CopyEffectReference(inTime);
    PointKeyframe anchorKeyframe = FXHandles::ReadKeyframe<MF::PointValue>(anchorParam, inTime);
    const MF::PointValue anchor = anchorKeyframe.GetValue();
    ioState.mAnchorOnlyMode = (inMouse.mModifiers & kModifier_AnchorOnly) != 0;

    // The layer's own pixels lie inside the graphic's groups.
    MF::PointValue last = ioState.mGraphicAnchorLastPoint;
    SequenceToLayerPoint(effect, last, true, false);
    MF::PointValue mouseInSequence{static_cast<double>(inMouse.mX), static_cast<double>(inMouse.mY)};
    FrameToSourcePoint(effect, mouseInSequence);
    MF::PointValue mouse = mouseInSequence;
    SequenceToLayerPoint(effect, mouse, true, false);
    const MF::PointValue moved = mouse - last;
    ioState.mGraphicAnchorLastPoint = mouseInSequence;
    if (inSkip)
        return;

    // The anchor is measured in the layer before its own rotation and scale.
    const float rotation = FXHandles::ValueAt<float>(rotationParam, inTime);
    if (rotation != 0.0f)
    {
        const double angle = -static_cast<double>(rotation) * kRadiansPerDegree;
        const MF::PointValue offset = last - mouse;
        last = {mouse.x + offset.x * std::cos(angle) - offset.y * std::sin(angle),
                mouse.y + offset.y * std::cos(angle) + offset.x * std::sin(angle)};
    }
    const double scaleY = FXHandles::ValueAt<float>(vScaleParam, inTime) / kPercent;
    const double scaleX = FXHandles::ValueAt<bool>(scaleLockParam, inTime)
                              ? scaleY
                              : FXHandles::ValueAt<float>(hScaleParam, inTime) / kPercent;
    if (scaleX != 0.0 && scaleY != 0.0)
    {
        mouse = {mouse.x / scaleX, mouse.y / scaleY};
        last = {last.x / scaleX, last.y / scaleY};
    }

    const FXRect bounds = effect.GetLayerBounds();
    const MF::PointValue newAnchor{(mouse.x - last.x) / bounds.width + anchor.x,
                                   (mouse.y - last.y) / bounds.height + anchor.y};
    if (newAnchor == anchor || !IsFinite(newAnchor))
        return;
    TraceHandlePoint("anchor: ", newAnchor);
    FXHandles::WriteKeyframe(anchorParam, inLayer.mAnchor, anchorKeyframe, newAnchor, ioActions);
    if (ioState.mAnchorOnlyMode)
        return;

    // The position is a fraction of the source frame and moves as far as the mouse did there.
    PointKeyframe positionKeyframe = FXHandles::ReadKeyframe<MF::PointValue>(positionParam, inTime);
    const MF::PointValue position = positionKeyframe.GetValue();
    const FXRect source = SourceRectOf(inOwner);
    const MF::PointValue newPosition{position.x + moved.x / source.width, position.y + moved.y / source.height};
    if (newPosition == position || !IsFinite(newPosition))
        return;
    TraceHandlePoint("position: ", newPosition);
    FXHandles::WriteKeyframe(positionParam, inLayer.mPosition, positionKeyframe, newPosition, ioActions);
}

} // namespace

void FXHandles::DragTextAnchor(const TickTime& inTime, const FXHostMouseEvent& inMouse, MultiCompoundAction& ioActions,
                               bool inSkip)
{
    DragGraphicAnchor(mOwner, mState, kTextLayerParams, inTime, inMouse, ioActions, inSkip);
}

void FXHandles::DragShapeAnchor(const TickTime& inTime, const FXHostMouseEvent& inMouse, MultiCompoundAction& ioActions,
                                bool inSkip)
{
    DragGraphicAnchor(mOwner, mState, kShapeLayerParams, inTime, inMouse, ioActions, inSkip);
}

} // namespace ML
