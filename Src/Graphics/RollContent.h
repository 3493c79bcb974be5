#pragma once
// Measuring a rolling graphic's content: which layers count and how, and the union of their boxes at the item's
// start and end. The roll record and the offsets asked for at a time measure through this one code, so that they
// agree. [any thread]

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Graphics/GraphicsBox.h"
#include "Platform/Graphics/GraphicsTransform.h"
#include "Src/Graphics/BoundsRotated.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace BE {
struct IComponent;
struct IComponentChain;
struct ISequence;
struct ITrackItem;
struct IVideoComponentChain;
} // namespace BE

namespace ML::GraphicsFilterUtils {

/// How a layer is measured: text and shape effects with everything they draw, clip layers as the clip's box.
struct MeasuredLayer
{
    uint32_t mLayerID = 0;
    bool mIncludeAll = false;
    zumcore::geom::RectT<int32_t> mClipRect{};
};

/// Empty for a disabled component and for components of other kinds. An effect without its filter throws the
/// null-pointer exception.
std::optional<MeasuredLayer> MeasuredLayerOf(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent);

/// A layer's corners at one time; the two measurements differ only in how they get them.
using CornersAt = std::function<IntegerCorners(const zumcore::classref::InterfaceRef<BE::IComponent>&,
                                               const MeasuredLayer&, zummediatypes::TickTime)>;

/// The content boxes at the item's start and end; false when either has nothing measurable.
bool MeasureContent(const zumcore::classref::InterfaceRef<BE::IComponentChain>& inChain,
                    zummediatypes::TickTime inStart, zummediatypes::TickTime inEnd, const CornersAt& inCornersAt,
                    zumcore::geom::BoxT<int32_t>& outStart, zumcore::geom::BoxT<int32_t>& outEnd);

/// The rolling chain of an item, with what measuring it needs.
struct RollingItem
{
    zumcore::classref::InterfaceRef<BE::IVideoComponentChain> mChain;
    zumcore::classref::InterfaceRef<BE::IComponentChain> mComponents;
    zumcore::classref::InterfaceRef<BE::ISequence> mSequence;
    zummediatypes::TickTime mDuration;
    /// The item's start and end as clip times.
    zummediatypes::TickTime mStart;
    zummediatypes::TickTime mEnd;
};

/// Empty when the item's chain does not roll, the item lasts no time or has no sequence.
std::optional<RollingItem> RollingItemOf(const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem);

/// The chain's roll settings over the defaults.
BE::GraphicsRollSettings RollSettingsOf(const RollingItem& inItem);

} // namespace ML::GraphicsFilterUtils
