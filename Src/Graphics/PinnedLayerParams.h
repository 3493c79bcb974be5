#pragma once
// A pinned layer stores its position relative to the pinned edge of its parent, with the parent's size and
// rotation at the moment of pinning. These convert a layer's parameters for the host: stored to absolute,
// absolute to stored, and for a layer that moves from one group to another; and move a point of a layer through
// its graphic's transform. [any thread]

#include "API/Inc/Filter/Export.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Graphics/GraphicsTransform.h"
#include "Src/Graphics/LayerParams.h"

#include <cstdint>

namespace BE {
struct IComponent;
struct ISequence;
struct ITrackItem;
} // namespace BE

namespace ML::GraphicsFilterUtils {

/// The layer as it shows at a time through its pinning (no groups), with no pin-parent values; its current
/// parameters when it is not pinned or the graphic pins nothing.
VANTREL_EXPORT GraphicsLayerParams
GetAbsoluteGraphicsLayerParams(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
                               const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem,
                               const zummediatypes::TickTime& inTime, const PinData& inPins);

/// Makes absolute parameters relative to the pinned edges of the parent (an empty parent is the frame) and
/// records the parent's size and rotation for the edges pinned. Scale, anchor and rotation stay.
VANTREL_EXPORT void
ConvertAbsoluteToPinnedGraphicsLayerParams(GraphicsLayerParams& ioParams,
                                           const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
                                           const zumcore::classref::InterfaceRef<BE::IComponent>& inParent,
                                           const zumcore::classref::InterfaceRef<BE::ISequence>& inSequence,
                                           const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem,
                                           const zummediatypes::TickTime& inTime, const PinData& inPins);

/// Parameters relative to group inFromGroup's chain made relative to group inToGroup's, for the same picture; 0
/// names no group. inLayer takes no part. Throws the null-pointer exception when a group is named and the item
/// has no graphics transform.
VANTREL_EXPORT GraphicsLayerParams UpdateGraphicsLayerParamsForGroup(
    const GraphicsLayerParams& inParams, uint32_t inLayer, uint32_t inFromGroup, uint32_t inToGroup,
    const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem, const zummediatypes::TickTime& inTime);

/// Moves a position (fractions of the frame) of layer inPinID through the transform: its pinning, sub-groups and
/// root group at inPinTime, then the roll at inRollTime. Unchanged for an empty transform.
VANTREL_EXPORT void GetTransformedPosition(zumcore::geom::PointT<double>& ioPosition, uint32_t inPinID,
                                           const zumcore::classref::InterfaceRef<BE::IGraphicsTransform>& inTransform,
                                           const zummediatypes::TickTime& inPinTime,
                                           const zummediatypes::TickTime& inRollTime);

} // namespace ML::GraphicsFilterUtils
