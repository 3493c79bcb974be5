#pragma once
// Helpers of the project model for code that makes keyframes the way the user's own edits do: a new keyframe
// takes its interpolation from the parameter it goes into.

#include "API/Inc/Keyframe/Keyframe.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Project/Component.h"

namespace BE {

/// Keyframes closer than this are one keyframe to an edit: an edit at a time this near an existing keyframe
/// changes that keyframe instead of adding one.
inline constexpr zummediatypes::TickTime kMinKeyframeDistance{2646000};

namespace KeyframeUtils {

/// Gives a keyframe that is about to be added to inParam the temporal interpolation of the keyframe that governs
/// its time (the one before it, else the first), or linear when the parameter has none; a parameter whose
/// values cannot blend (a checkbox) holds. [any thread]
void InitializeKeyframeTemporalInterpolationMode(const Ref<IComponentParam>& inParam, MF::KeyframeBase& ioKeyframe);

} // namespace KeyframeUtils

namespace PointKeyframeUtils {

/// Gives a new point keyframe the spatial interpolation of the keyframe that governs its time, or automatic
/// Bezier tangents when the parameter has none. [any thread]
void InitializeKeyframeSpatialInterpolationMode(const Ref<IComponentParam>& inParam,
                                                MF::Keyframe<MF::PointValue>& ioKeyframe);

/// Keeps the tangents of a continuous keyframe in line: the tangent opposite inDirection turns to point away
/// from it, keeping its own length (or taking the other's when it has none). Any other direction fails the
/// input contract. [any thread]
void ForceContinuousBezierTangent(MF::KeyframeDirection inDirection, MF::Keyframe<MF::PointValue>& ioKeyframe);

} // namespace PointKeyframeUtils

} // namespace BE
