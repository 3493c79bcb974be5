#pragma once
// A graphics layer's unrotated box in sequence-frame pixels: where its content lies once its position, anchor
// and scale are applied, optionally with what it draws around the content (stroke, margins, shadows). Rotation
// is applied by the rotated rectangles. [any thread]

#include "Platform/Base/Geometry.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Base/VideoFormat.h"
#include "Platform/Graphics/GraphicsBox.h"
#include "Platform/Graphics/GraphicsParams.h"
#include "Platform/Graphics/GraphicsTransform.h"

#include <cstdint>

namespace ML::GraphicsFilterUtils {

/// The clip rectangle scaled and placed by the layer's anchor.
zumcore::geom::BoxT<float> GetClipLayerBounds(const BE::GraphicsParams& inParams, const BE::GraphicsParamList& inList,
                                              float inPAR, const zumcore::geom::BoxT<int32_t>& inFrame,
                                              const zumcore::geom::BoxT<int32_t>& inClip,
                                              zummediatypes::TickTime inTime);
/// A group's content is the whole frame.
zumcore::geom::BoxT<float> GetGroupLayerBounds(const BE::GraphicsParams& inParams, const BE::GraphicsParamList& inList,
                                               float inPAR, const zumcore::geom::BoxT<int32_t>& inFrame,
                                               zummediatypes::TickTime inTime);
/// The path's bounds grown by its stroke, with inIncludeDecorations its shadows; all zero for a path that cannot
/// be read.
zumcore::geom::BoxT<float> GetShapeLayerBounds(const BE::GraphicsParams& inParams, const BE::GraphicsParamList& inList,
                                               float inPAR, const zumcore::geom::BoxT<int32_t>& inFrame,
                                               zummediatypes::TickTime inTime, bool inIncludeDecorations);
/// The laid-out document's bounds, with inIncludeStroke grown by its stroke, with inIncludeDecorations by its
/// margins and shadows; all zero when the document cannot be laid out.
zumcore::geom::BoxT<float> GetTextLayerBounds(const BE::GraphicsParams& inParams, const BE::GraphicsParamList& inList,
                                              float inPAR, const zumcore::geom::BoxT<int32_t>& inFrame,
                                              zummediatypes::TickTime inTime, bool inIncludeDecorations,
                                              bool inIncludeStroke);

/// The box of a layer of any kind, by its match name; all zero for a match name of no layer kind. inClip is the
/// bounds of the clip behind a clip layer.
zumcore::geom::BoxT<float>
GetLayerBoundsF32(const zumcore::utility::ImmutableString& inMatchName, const BE::GraphicsParams& inParams,
                  const BE::GraphicsParamList& inList, const zummediatypes::PixelAspectRatio& inPixelAspectRatio,
                  const zumcore::geom::RectT<int32_t>& inFrame, const zumcore::geom::RectT<int32_t>& inClip,
                  zummediatypes::TickTime inTime, bool inIncludeDecorations, bool inIncludeStroke);
/// The same in whole pixels: each member plus 0.5, truncated toward zero.
zumcore::geom::BoxT<int32_t> GetLayerBounds(const zumcore::utility::ImmutableString& inMatchName,
                                            const BE::GraphicsParams& inParams, const BE::GraphicsParamList& inList,
                                            const zummediatypes::PixelAspectRatio& inPixelAspectRatio,
                                            const zumcore::geom::RectT<int32_t>& inFrame,
                                            const zumcore::geom::RectT<int32_t>& inClip, zummediatypes::TickTime inTime,
                                            bool inIncludeDecorations, bool inIncludeStroke);

} // namespace ML::GraphicsFilterUtils
