#pragma once
// The roll of a graphics track item: the record from which the project model's graphics transform rolls the
// content, and the offsets and progress the host asks for at a time. Both measure the item's text, shape and
// clip layers at its start and end the same way and apply the same rule, so they agree. [any thread]

#include "API/Inc/Filter/Export.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Graphics/GraphicsTransform.h"

#include <cstdint>

namespace BE {
struct ITrackItem;
} // namespace BE

namespace ML::GraphicsFilterUtils {

/// The roll record of a track item whose pinning record is inPinning; not present when the item does not roll,
/// lasts no time, has nothing to measure or is no clip track item.
BE::GraphicsRollData GetRollData(const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem,
                                 const BE::GraphicsPinningData& inPinning);

// Exported.

/// The content's vertical move in frame pixels at a time from the item's start; 0 when it does not roll. The
/// transform may be empty: the item's own is built then.
VANTREL_EXPORT int32_t GetRollOffsetAtFilterTime(
    const zummediatypes::TickTime& inFilterTime, const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem,
    const zumcore::classref::InterfaceRef<BE::IGraphicsTransform>& inTransform);
/// The same at a time of the clip's own (where its keyframes are).
VANTREL_EXPORT int32_t GetRollOffsetAtParamTime(
    const zummediatypes::TickTime& inParamTime, const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem,
    const zumcore::classref::InterfaceRef<BE::IGraphicsTransform>& inTransform);
/// How far the roll has come at a clip time, 0 to 1; 0 when it does not roll.
VANTREL_EXPORT float GetRollPercentageAtParamTime(const zummediatypes::TickTime& inParamTime,
                                                  const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem);

// Internal.

/// The offset at a filter time; the progress goes to *outProgress, untouched when the item does not roll.
int32_t ComputeRollOffset(const zummediatypes::TickTime& inFilterTime,
                          const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem,
                          const zumcore::classref::InterfaceRef<BE::IGraphicsTransform>& inTransform,
                          float* outProgress);
/// A clip time as a time from the item's start; unchanged for an item that is no clip track item.
zummediatypes::TickTime ConvertToFilterTime(const zummediatypes::TickTime& inParamTime,
                                            const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem);

} // namespace ML::GraphicsFilterUtils
