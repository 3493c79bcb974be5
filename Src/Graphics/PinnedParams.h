#pragma once
// A graphics layer's parameters at a time through its graphic's pinning: its own values, moved, stretched and
// turned with the edges of its pin parent (parents first), then optionally carried through the sub-groups it
// sits in and the graphic's root group. The graphics transform calls in here through its operator factory; the
// module's geometry calls in directly. Pin and group relations that form a cycle stop at the first repeated ID.
//
// Nothing here keeps state or takes a lock; an empty pinning view or parameter throws the null-pointer exception.

#include "API/Inc/Filter/Export.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Graphics/GraphicsParams.h"
#include "Platform/Graphics/GraphicsTransform.h"

#include <cstdint>
#include <vector>

namespace ML::GraphicsFilterUtils {

/// Whether inTransform is there and its pinning is on. [any thread]
bool IsPinning(const zumcore::classref::InterfaceRef<BE::IGraphicsTransform>& inTransform);

/// The layer's params at inTime through its pinning; with inWithGroups also through its sub-groups and the root
/// group. [any thread]
VANTREL_EXPORT void
GetParamsAtTimeWithPinning(uint32_t inPinID, const zumcore::classref::InterfaceRef<BE::IGraphicsTransform>& inTransform,
                           const zummediatypes::TickTime& inTime, BE::GraphicsParams& outParams, bool inWithGroups);

/// The worker: outParams is refilled from the layer's own parameters when the pinning view knows the layer, else
/// kept as given. outPinGrowth receives the pixels by which stretching against a layer parent grew the layer.
/// ioVisited collects the sub-groups applied, so that one evaluation applies none twice. [any thread]
void GetPinnedParamsAtTime(uint32_t inPinID, const zumcore::classref::InterfaceRef<BE::IGraphicsTransform>& inTransform,
                           const zummediatypes::TickTime& inTime, BE::GraphicsParams& ioParams,
                           zumcore::geom::PointT<float>& outPinGrowth, std::vector<uint32_t>& ioVisited,
                           bool inWithRootGroup, bool inWithSubGroups);

/// The graphic's root group applied to ioParams, when it has one. [any thread]
void ApplyRootGroupTransform(uint32_t inPinID,
                             const zumcore::classref::InterfaceRef<BE::IGraphicsTransform>& inTransform,
                             const zummediatypes::TickTime& inTime, BE::GraphicsParams& ioParams);
/// The sub-groups from inGroupID outwards applied to ioParams, innermost first; groups at their identity values and
/// those already in ioVisited are skipped. [any thread]
void ApplySubGroupTransforms(uint32_t inGroupID, std::vector<uint32_t>& ioVisited,
                             const zumcore::classref::InterfaceRef<BE::IGraphicsTransform>& inTransform,
                             const zummediatypes::TickTime& inTime, BE::GraphicsParams& ioParams);
/// The inverse: the sub-groups from inGroupID outwards taken off ioParams, outermost first. [any thread]
void RemoveSubGroupTransforms(uint32_t inGroupID, std::vector<uint32_t>& ioVisited,
                              const zumcore::classref::InterfaceRef<BE::IGraphicsTransform>& inTransform,
                              const zummediatypes::TickTime& inTime, BE::GraphicsParams& ioParams);

/// Turns ioPoint (frame pixels) by inDegrees about inCenter, x distances widened by inRatio for the turn.
void RotatePointAroundCenter(float inDegrees, const zumcore::geom::PointT<float>& inCenter,
                             zumcore::geom::PointT<float>& ioPoint, float inRatio);

/// The top-left of a shape layer's path at a time, x narrowed by inRatio; (0, 0) for other layers and for a path
/// that cannot be read.
zumcore::geom::PointT<float> GetShapePathOrigin(const zumcore::utility::ImmutableString& inMatchName,
                                                const BE::GraphicsParamList& inParams, float inRatio,
                                                zummediatypes::TickTime inTime);

} // namespace ML::GraphicsFilterUtils
