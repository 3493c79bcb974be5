#pragma once
// The outline of a graphics layer as shown in the sequence frame: its box turned by its rotation, as four corners
// top-left, top-right, bottom-right, bottom-left of the unturned box; and the turned boxes of a text selection.
// The component forms resolve the layer through its graphic's pinning when the transform pins. An empty
// reference throws the null-pointer exception. [any thread]

#include "API/Inc/Filter/Export.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Base/VideoFormat.h"
#include "Platform/Graphics/GraphicsBox.h"
#include "Platform/Graphics/GraphicsParams.h"
#include "Platform/Graphics/GraphicsTransform.h"

#include <cstdint>
#include <vector>

namespace BE {
struct IComponent;
struct ISequence;
} // namespace BE

namespace ML::GraphicsFilterUtils {

using Corners = std::vector<zumcore::geom::PointT<float>>;
using IntegerCorners = std::vector<zumcore::geom::PointT<int32_t>>;

// Exported.

/// The layer's corners at a parameter time, truncated toward zero; none for a layer of no known kind.
VANTREL_EXPORT IntegerCorners
GetRotatedGraphicsRect(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
                       const zumcore::classref::InterfaceRef<BE::IGraphicsTransform>& inTransform,
                       const zumcore::classref::InterfaceRef<BE::ISequence>& inSequence,
                       const zummediatypes::TickTime& inTime, bool inIncludeDecorations, bool inIncludeStroke);
VANTREL_EXPORT Corners
GetRotatedGraphicsRectF32(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
                          const zumcore::classref::InterfaceRef<BE::IGraphicsTransform>& inTransform,
                          const zumcore::classref::InterfaceRef<BE::ISequence>& inSequence,
                          const zummediatypes::TickTime& inTime, bool inIncludeDecorations, bool inIncludeStroke);
/// A group's frame-sized box turned about its position.
VANTREL_EXPORT Corners GetRotatedGraphicGroupBox(const BE::GraphicsParams& inParams,
                                                 const BE::GraphicsParamList& inList,
                                                 const zummediatypes::PixelAspectRatio& inPixelAspectRatio,
                                                 const zumcore::geom::RectT<int32_t>& inFrame,
                                                 const zummediatypes::TickTime& inTime);
/// One turned outline for each box the text engine gives for characters [inStart, inEnd), in its order; none
/// when the document cannot be laid out.
VANTREL_EXPORT std::vector<Corners>
GetRotatedTextSelectionRects(int32_t inStart, int32_t inEnd, const BE::GraphicsParams& inParams,
                             const BE::GraphicsParamList& inList,
                             const zummediatypes::PixelAspectRatio& inPixelAspectRatio,
                             const zumcore::geom::RectT<int32_t>& inFrame, const zummediatypes::TickTime& inTime);
VANTREL_EXPORT std::vector<Corners> GetRotatedTextSelectionRects(
    int32_t inStart, int32_t inEnd, const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
    const zumcore::classref::InterfaceRef<BE::IGraphicsTransform>& inTransform,
    const zumcore::classref::InterfaceRef<BE::ISequence>& inSequence, const zummediatypes::TickTime& inTime);

// Internal.

/// A layer's params and parameter list at a time: through the transform's pinning when it pins (with inWithGroups,
/// also through its sub-groups and root group), else its own. With its clip rectangle for a clip layer.
struct ResolvedLayer
{
    BE::GraphicsParams mParams{};
    BE::GraphicsParamList mList;
    zumcore::geom::RectT<int32_t> mClipRect{};
};
ResolvedLayer ResolveLayer(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
                           const zumcore::classref::InterfaceRef<BE::IGraphicsTransform>& inTransform,
                           zummediatypes::TickTime inTime, bool inWithGroups);
/// The component's parameters in index order.
BE::GraphicsParamList ParamListOf(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent);
/// The bounds of the clip a clip layer shows.
zumcore::geom::RectT<int32_t> ClipRectOf(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent);

/// The corners by match name; none for a match name of no layer kind.
Corners GetRotatedLayerRectF32(const zumcore::utility::ImmutableString& inMatchName, const BE::GraphicsParams& inParams,
                               const BE::GraphicsParamList& inList,
                               const zummediatypes::PixelAspectRatio& inPixelAspectRatio,
                               const zumcore::geom::RectT<int32_t>& inFrame,
                               const zumcore::geom::RectT<int32_t>& inClip, zummediatypes::TickTime inTime,
                               bool inIncludeDecorations, bool inIncludeStroke);
IntegerCorners GetRotatedLayerRect(const zumcore::utility::ImmutableString& inMatchName,
                                   const BE::GraphicsParams& inParams, const BE::GraphicsParamList& inList,
                                   const zummediatypes::PixelAspectRatio& inPixelAspectRatio,
                                   const zumcore::geom::RectT<int32_t>& inFrame,
                                   const zumcore::geom::RectT<int32_t>& inClip, zummediatypes::TickTime inTime,
                                   bool inIncludeDecorations, bool inIncludeStroke);
Corners GetRotatedClipRect(const BE::GraphicsParams& inParams, const BE::GraphicsParamList& inList,
                           const zummediatypes::PixelAspectRatio& inPixelAspectRatio,
                           const zumcore::geom::RectT<int32_t>& inFrame, const zumcore::geom::RectT<int32_t>& inClip,
                           zummediatypes::TickTime inTime);
Corners GetRotatedShapeRect(const BE::GraphicsParams& inParams, const BE::GraphicsParamList& inList,
                            const zummediatypes::PixelAspectRatio& inPixelAspectRatio,
                            const zumcore::geom::RectT<int32_t>& inFrame, zummediatypes::TickTime inTime,
                            bool inIncludeDecorations);
Corners GetRotatedTextRect(const BE::GraphicsParams& inParams, const BE::GraphicsParamList& inList,
                           const zummediatypes::PixelAspectRatio& inPixelAspectRatio,
                           const zumcore::geom::RectT<int32_t>& inFrame, zummediatypes::TickTime inTime,
                           bool inIncludeDecorations, bool inIncludeStroke);
/// The text engine's selection boxes, placed in the frame.
std::vector<zumcore::geom::BoxT<float>>
GetTextSelectionRects(int32_t inStart, int32_t inEnd, const BE::GraphicsParams& inParams,
                      const BE::GraphicsParamList& inList, const zummediatypes::PixelAspectRatio& inPixelAspectRatio,
                      const zumcore::geom::RectT<int32_t>& inFrame, zummediatypes::TickTime inTime);

} // namespace ML::GraphicsFilterUtils
