#pragma once
// The pinning record of a graphics track item: which chain holds its layers, and what the pinning view of its
// graphics transform answers from.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Base/VideoFormat.h"
#include "Platform/Graphics/GraphicsTransform.h"

namespace BE {
struct IComponent;
struct ITrackItem;
struct IVideoComponentChain;
} // namespace BE

namespace ML::GraphicsFilterUtils {

/// The chain that holds a track item's graphic, and its own graphic group when that chain is its master clip's.
struct EffectiveGraphicsChain
{
    zumcore::classref::InterfaceRef<BE::IVideoComponentChain> mChain;
    zumcore::classref::InterfaceRef<BE::IComponent> mGroupComponent;
};

/// The chain is empty when the item has no sequence or no video chain. [any thread]
EffectiveGraphicsChain FindEffectiveGraphicsChain(const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem);

/// The pinning record of a chain; not present when nothing is pinned or grouped. inGroupFlag is passed to the
/// chain's grouping query. [any thread]
BE::GraphicsPinningData
BuildGraphicsPinningData(const zumcore::classref::InterfaceRef<BE::IVideoComponentChain>& inChain,
                         const zumcore::geom::RectT<int32_t>& inFrameRect,
                         const zummediatypes::PixelAspectRatio& inPixelAspectRatio,
                         const zumcore::classref::InterfaceRef<BE::IComponent>& inGroupComponent, bool inGroupFlag);

/// Records one layer under its pin ID; the first recording of a pin ID wins. [any thread]
void AddLayerToPinningData(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent, uint32_t inPinID,
                           BE::GraphicsPinningData& ioData, bool inGroupPresent);

} // namespace ML::GraphicsFilterUtils
