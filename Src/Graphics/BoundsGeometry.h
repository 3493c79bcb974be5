#pragma once
// The arithmetic of a graphics layer's box in sequence-frame pixels: placing a layer's local content box by its
// position, anchor and scale, growing it by what the layer draws around its content, and turning its corners by
// the layer's rotation. The steps keep their single-precision intermediates, since stored projects were laid
// out with them and handles must land on the same pixels.

#include "Platform/Base/Geometry.h"
#include "Platform/Graphics/GraphicsBox.h"
#include "Platform/Graphics/GraphicsParams.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ML::GraphicsFilterUtils {

using LayerBoxF = zumcore::geom::BoxT<float>;
using LayerBoxI = zumcore::geom::BoxT<int32_t>;

/// Each member plus 0.5, truncated toward zero.
LayerBoxI RoundBox(const LayerBoxF& inBox);

/// A layer's content in its own pixels: size and origin.
struct LocalBox
{
    float width = 0.0f;
    float height = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
};

/// Places a local box by the layer's position, anchor and scale in the frame inFrame, whose horizontal pixels
/// are inPAR wide. A size that is not positive keeps its anchor fraction at 0, so the box stays finite.
LayerBoxF PlaceLocalBox(const LocalBox& inLocal, const BE::GraphicsParams& inParams, const LayerBoxI& inFrame,
                        float inPAR);
/// A clip layer's box: the clip rectangle inClip scaled and placed by its anchor.
LayerBoxF PlaceClipBox(const BE::GraphicsParams& inParams, const LayerBoxI& inFrame, const LayerBoxI& inClip,
                       float inPAR);

/// One drop shadow, in frame pixels; the angle in degrees, 90 casting to the right.
struct ShadowExtent
{
    bool visible = false;
    float angle = 0.0f;
    float distance = 0.0f;
    float size = 0.0f;
    float blur = 0.0f;
};

/// Grows the box by the visible shadows, each by its offset, size and blur; unscaled.
void AddShadows(std::span<const ShadowExtent> inShadows, LayerBoxF& ioBox);
/// Grows the box by inPad on every side.
void AddMargin(float inPad, LayerBoxF& ioBox);

/// The four corners top-left, top-right, bottom-right, bottom-left.
std::vector<zumcore::geom::PointT<float>> CornersOf(const LayerBoxF& inBox);
/// The pivot a text, shape or group layer turns about: its position in frame pixels, x already widened by inPAR.
zumcore::geom::PointT<float> PositionPivot(const BE::GraphicsParams& inParams, const LayerBoxI& inFrame, float inPAR);
/// The pivot a clip layer turns about: its anchor inside its box, x already widened by inPAR.
zumcore::geom::PointT<float> ClipPivot(const BE::GraphicsParams& inParams, const LayerBoxI& inFrame,
                                       const LayerBoxF& inBox, float inPAR);
/// Turns the corners clockwise on screen by inDegrees about inPivot; x distances are widened by inPAR before the
/// turn and narrowed after it. A rotation of exactly 0 leaves them as they are.
void RotateCorners(float inDegrees, const zumcore::geom::PointT<float>& inPivot, float inPAR,
                   std::vector<zumcore::geom::PointT<float>>& ioCorners);
/// The corners truncated toward zero.
std::vector<zumcore::geom::PointT<int32_t>> TruncateCorners(const std::vector<zumcore::geom::PointT<float>>& inCorners);

/// A pixel aspect ratio as the single-precision factor the geometry works with.
template <class Ratio>
float RatioOf(const Ratio& inRatio)
{
    return static_cast<float>(inRatio.GetNumerator()) / static_cast<float>(inRatio.GetDenominator());
}

} // namespace ML::GraphicsFilterUtils
