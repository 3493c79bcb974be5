/*
 * Measures one layer by fetching the track item's graphics transform, resolving the layer's
 * parameters and parameter list through it, and passing them to GetLayerBounds with the sequence's
 * pixel aspect ratio and frame. The box ignores the layer's rotation, which a caller can still
 * read from the returned parameters.
 */
#include "Src/Graphics/BoundsComponent.h"

#include "Platform/Project/Component.h"
#include "Platform/Project/Project.h"
#include "Src/Graphics/BoundsLayer.h"
#include "Src/Graphics/BoundsRotated.h"
#include "Src/Graphics/GraphicsTransformOperatorFactory.h"

namespace ML::GraphicsFilterUtils {

using zumcore::classref::InterfaceRef;

zumcore::geom::BoxT<int32_t> GetComponentBounds(const InterfaceRef<BE::IComponent>& inComponent,
                                                const InterfaceRef<BE::ITrackItem>& inTrackItem,
                                                const InterfaceRef<BE::ISequence>& inSequence,
                                                const zummediatypes::TickTime& inTime, BE::GraphicsParams& outParams,
                                                bool inIncludeDecorations, bool inIncludeStroke)
{
    const InterfaceRef<BE::IGraphicsTransform> transform = GetGraphicsTransform(inTrackItem, false);
    // Pinning only: the box is the layer's place among its siblings, before groups move them all.
    const ResolvedLayer layer = ResolveLayer(inComponent, transform, inTime, false);
    // Filled before measuring because the call below reads its parameters from here, so the caller
    // holds the same values even when the box comes back all zero.
    outParams = layer.mParams;
    return GetLayerBounds(inComponent->GetMatchName(), outParams, layer.mList, inSequence->GetPixelAspectRatio(),
                          inSequence->GetFrameRect(), layer.mClipRect, inTime, inIncludeDecorations, inIncludeStroke);
}

} // namespace ML::GraphicsFilterUtils
