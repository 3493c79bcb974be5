#pragma once
// The unrotated integer box of one layer of a track item's graphic, as shown at a time: through the graphic's
// pinning when its transform pins, else from the layer's own parameters. [any thread]

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Graphics/GraphicsBox.h"
#include "Platform/Graphics/GraphicsParams.h"

#include <cstdint>

namespace BE {
struct IComponent;
struct ISequence;
struct ITrackItem;
} // namespace BE

namespace ML::GraphicsFilterUtils {

/// outParams receives the layer parameters the box was measured with.
zumcore::geom::BoxT<int32_t> GetComponentBounds(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
                                                const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem,
                                                const zumcore::classref::InterfaceRef<BE::ISequence>& inSequence,
                                                const zummediatypes::TickTime& inTime, BE::GraphicsParams& outParams,
                                                bool inIncludeDecorations, bool inIncludeStroke);

} // namespace ML::GraphicsFilterUtils
