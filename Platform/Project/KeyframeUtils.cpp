/*
 * Prepares a keyframe about to join a parameter's curve, so that it takes on the interpolation in
 * force at its time, and keeps a point's two spatial tangents in line. Both initialisers fall back
 * to fixed defaults when the parameter has no keyframes to follow.
 */
#include "Platform/Project/KeyframeUtils.h"

#include <cmath>

namespace BE {

namespace {

bool HasKeyframes(const Ref<IComponentParam>& inParam)
{
    return inParam->IsTimeVarying() && inParam->GetKeyframeCount() > 0;
}

} // namespace

void KeyframeUtils::InitializeKeyframeTemporalInterpolationMode(const Ref<IComponentParam>& inParam,
                                                                MF::KeyframeBase& ioKeyframe)
{
    if (!HasKeyframes(inParam))
    {
        // A bool has no values between its two states, so it holds; other types start linear.
        const bool holds = inParam->GetValueType() == MF::kParamValueType_Bool;
        ioKeyframe.SetInterpolationA(holds ? kKeyframeInterpolation_Hold : kKeyframeInterpolation_Linear);
        ioKeyframe.SetInterpolationB(ioKeyframe.GetInterpolationA());
        return;
    }
    // The parameter writes its answer into a clone, which has the right value type, so ioKeyframe
    // keeps its own value and takes over only the two modes.
    const boost::shared_ptr<MF::KeyframeBase> governing = ioKeyframe.Clone();
    inParam->GetValue(zummediatypes::TickTime(ioKeyframe.GetTime()), 0, *governing);
    ioKeyframe.SetInterpolationA(governing->GetInterpolationA());
    ioKeyframe.SetInterpolationB(governing->GetInterpolationB());
}

void PointKeyframeUtils::InitializeKeyframeSpatialInterpolationMode(const Ref<IComponentParam>& inParam,
                                                                    MF::Keyframe<MF::PointValue>& ioKeyframe)
{
    if (!HasKeyframes(inParam))
    {
        const MF::Keyframe<MF::PointValue> fresh;
        ioKeyframe.SetSpatialKind(fresh.GetSpatialKind());
        ioKeyframe.SetSpatialFlags(fresh.GetSpatialFlags());
        return;
    }
    MF::Keyframe<MF::PointValue> governing;
    inParam->GetValue(zummediatypes::TickTime(ioKeyframe.GetTime()), 0, governing);
    // Only the kind and flags are copied; the tangents of ioKeyframe stay as they were.
    ioKeyframe.SetSpatialKind(governing.GetSpatialKind());
    ioKeyframe.SetSpatialFlags(governing.GetSpatialFlags());
}

// Turns the other tangent to point exactly opposite the one in inDirection, keeping its own
// length. With (3, 4) leading and (0, 10) following, the lengths are 5 and 10, and the follower
// becomes (-6, -8).
void PointKeyframeUtils::ForceContinuousBezierTangent(MF::KeyframeDirection inDirection,
                                                      MF::Keyframe<MF::PointValue>& ioKeyframe)
{
    const MF::PointValue led = ioKeyframe.GetSpatialTangent(inDirection);
    const MF::KeyframeDirection other =
        inDirection == MF::kfDirection_Incoming ? MF::kfDirection_Outgoing : MF::kfDirection_Incoming;
    const double ledLength = std::hypot(led.x, led.y);
    // A zero tangent has no direction to mirror, and dividing by its length would give NaN.
    if (ledLength == 0.0)
        return;
    const MF::PointValue follower = ioKeyframe.GetSpatialTangent(other);
    const double followerLength = std::hypot(follower.x, follower.y);
    // A follower of zero length borrows the leading length, so (3, 4) yields (-3, -4).
    const double length = followerLength > 0.0 ? followerLength : ledLength;
    ioKeyframe.SetSpatialTangent(other, {-led.x / ledLength * length, -led.y / ledLength * length});
}

} // namespace BE
