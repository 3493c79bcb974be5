/*
 * Works out where a layer's box lies in the frame and how its corners turn. PlaceLocalBox or
 * PlaceClipBox places a box, AddMargin and AddShadows may grow it, and it ends either in RoundBox
 * or in CornersOf, RotateCorners and TruncateCorners. Growth follows scaling, so margins and
 * shadows keep their frame-pixel size at any scale. Box widths are already divided by the pixel
 * aspect ratio, while pivots are multiplied by it.
 */
#include "Src/Graphics/BoundsGeometry.h"

#include "Platform/Base/FloatToInt.h"

#include <algorithm>
#include <cmath>

namespace ML::GraphicsFilterUtils {

namespace {

using zumcore::geom::PointT;
using zumcore::utility::FloatToInt;

constexpr double kDegreesToRadians = 0.017453292519943295;
// Shadow angles count from the top, clockwise; blur spreads a twentieth of its value.
constexpr double kShadowAngleZero = 90.0;
constexpr double kShadowBlurDivisor = 20.0;

int32_t RoundMember(float inValue)
{
    // Below zero this is not rounding to nearest: 1.6 gives 2, but -1.2 becomes -0.7 and gives 0.
    return FloatToInt<int32_t>(inValue + 0.5f);
}

// The anchor as a fraction of the scaled size; 0 for a size that is not positive or a frame without extent.
float AnchorFraction(int32_t inFrameSize, double inAnchor, float inScaledSize)
{
    return inScaledSize > 0.0f ? static_cast<float>(inFrameSize * inAnchor) / inScaledSize : 0.0f;
}

// The anchor fraction moved to where the scale leaves the content's own origin.
float CompensatedFraction(float inFraction, float inScale, float inLocalSize, float inLocalOrigin)
{
    const float shift =
        static_cast<float>((1.0 - static_cast<double>(inScale)) * inFraction * inLocalSize) + inLocalOrigin;
    // Works out to scale * fraction - origin / size. For a local width of 100 starting at 10,
    // scale 2 and a fraction of 0.5, shift is -40 and the result 0.9; with the position at 500 and
    // a scaled width of 200, the box starts at 500 - 180 = 320.
    return inLocalSize > 0.0f ? (inFraction * inLocalSize - shift) / inLocalSize : inFraction;
}

float FrameFraction(int32_t inFrameSize, double inAnchor)
{
    return inFrameSize != 0 ? static_cast<float>(inFrameSize * inAnchor) / static_cast<float>(inFrameSize) : 0.0f;
}

LayerBoxF BoxAt(float inX, float inY, float inWidth, float inHeight)
{
    // The size is taken back from the single-precision far edge, so it holds only what that edge
    // can express: a width of 0.00001 at x 1000 becomes 0.
    return {inX, inY, (inX + inWidth) - inX, (inY + inHeight) - inY};
}

} // namespace

LayerBoxI RoundBox(const LayerBoxF& inBox)
{
    return {RoundMember(inBox.x), RoundMember(inBox.y), RoundMember(inBox.width), RoundMember(inBox.height)};
}

LayerBoxF PlaceLocalBox(const LocalBox& inLocal, const BE::GraphicsParams& inParams, const LayerBoxI& inFrame,
                        float inPAR)
{
    const auto sx = static_cast<float>(inParams.scaleX);
    const auto sy = static_cast<float>(inParams.scaleY);
    const float scaledWidth = inLocal.width * (sx / inPAR);
    const float scaledHeight = inLocal.height * sy;
    float fx = AnchorFraction(inFrame.width, inParams.anchor.x, scaledWidth);
    float fy = AnchorFraction(inFrame.height, inParams.anchor.y, scaledHeight);
    fx = CompensatedFraction(fx, sx, inLocal.width, inLocal.x);
    fy = CompensatedFraction(fy, sy, inLocal.height, inLocal.y);
    const float x = static_cast<float>(inFrame.width * inParams.position.x) - fx * scaledWidth;
    const float y = static_cast<float>(inFrame.height * inParams.position.y) - fy * scaledHeight;
    return BoxAt(x, y, scaledWidth, scaledHeight);
}

LayerBoxF PlaceClipBox(const BE::GraphicsParams& inParams, const LayerBoxI& inFrame, const LayerBoxI& inClip,
                       float inPAR)
{
    const auto sx = static_cast<float>(inParams.scaleX);
    const auto sy = static_cast<float>(inParams.scaleY);
    const float scaledWidth = (sx / inPAR) * static_cast<float>(inClip.width);
    const float scaledHeight = static_cast<float>(inClip.height) * sy;
    // The anchor is a share of the clip's own scaled width here, not a distance in frame pixels as
    // in PlaceLocalBox. In a frame 1920 wide, position 0.5 and anchor 0.5 put a clip 1000 wide at
    // scale 0.5 at 960 - 250 = 710.
    const float x = static_cast<float>(inFrame.width * inParams.position.x) -
                    FrameFraction(inFrame.width, inParams.anchor.x) * scaledWidth;
    const float y = static_cast<float>(inFrame.height * inParams.position.y) -
                    FrameFraction(inFrame.height, inParams.anchor.y) * scaledHeight;
    return BoxAt(x, y, scaledWidth, scaledHeight);
}

void AddShadows(std::span<const ShadowExtent> inShadows, LayerBoxF& ioBox)
{
    if (inShadows.empty())
        return;
    // Each side keeps the farthest reach of a single shadow, not a sum, and starting at 0 means a
    // shadow cannot shrink the box. A shadow at 90 degrees with distance 10, size 2 and blur 40
    // spreads its blur by 2, adding 14 on the right and 4 at the bottom.
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    for (const ShadowExtent& shadow : inShadows)
    {
        if (!shadow.visible)
            continue;
        const auto blur = static_cast<float>(shadow.blur / kShadowBlurDivisor);
        const double angle = (kShadowAngleZero - shadow.angle) * kDegreesToRadians;
        const auto dx = static_cast<float>(std::cos(angle) * shadow.distance);
        const auto dy = static_cast<float>(std::sin(angle) * -shadow.distance);
        if (dx >= 0.0f)
            right = std::max(right, shadow.size + dx + blur);
        else
            left = std::min(left, dx - shadow.size - blur);
        if (dy >= 0.0f)
            bottom = std::max(bottom, shadow.size + dy + blur);
        else
            top = std::min(top, dy - shadow.size - blur);
    }
    // The far edges are carried through the new origin, as layouts have always been measured.
    const float x = ioBox.x + left;
    ioBox.width = (((ioBox.x + ioBox.width) - x) + x + right) - x;
    ioBox.x = x;
    const float y = ioBox.y + top;
    ioBox.height = (((ioBox.y + ioBox.height) - y) + y + bottom) - y;
    ioBox.y = y;
}

void AddMargin(float inPad, LayerBoxF& ioBox)
{
    ioBox.x -= inPad;
    ioBox.y -= inPad;
    ioBox.width += 2.0f * inPad;
    ioBox.height += 2.0f * inPad;
}

std::vector<PointT<float>> CornersOf(const LayerBoxF& inBox)
{
    const float right = inBox.x + inBox.width;
    const float bottom = inBox.y + inBox.height;
    return {{inBox.x, inBox.y}, {right, inBox.y}, {right, bottom}, {inBox.x, bottom}};
}

PointT<float> PositionPivot(const BE::GraphicsParams& inParams, const LayerBoxI& inFrame, float inPAR)
{
    return {static_cast<float>(inFrame.width * inParams.position.x) * inPAR,
            static_cast<float>(inFrame.height * inParams.position.y)};
}

PointT<float> ClipPivot(const BE::GraphicsParams& inParams, const LayerBoxI& inFrame, const LayerBoxF& inBox,
                        float inPAR)
{
    // Reverses the anchor shift of PlaceClipBox, so for a box placed there the pivot falls on the
    // layer's position, up to rounding.
    return {(FrameFraction(inFrame.width, inParams.anchor.x) * inBox.width + inBox.x) * inPAR,
            FrameFraction(inFrame.height, inParams.anchor.y) * inBox.height + inBox.y};
}

void RotateCorners(float inDegrees, const PointT<float>& inPivot, float inPAR, std::vector<PointT<float>>& ioCorners)
{
    if (inDegrees == 0.0f)
        return;
    const double theta = inDegrees * kDegreesToRadians;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    for (PointT<float>& corner : ioCorners)
    {
        // Both offsets are taken before corner.x is overwritten. The pivot's x is already widened,
        // so only the corner is multiplied: at a ratio of 2, a corner 10 to the right of a pivot
        // at the origin turns by 90 degrees to 20 below it.
        const float dx = corner.x * inPAR - inPivot.x;
        const float dy = corner.y - inPivot.y;
        corner.x = static_cast<float>(c * dx - s * dy + inPivot.x) / inPAR;
        corner.y = static_cast<float>(s * dx + c * dy + inPivot.y);
    }
}

std::vector<PointT<int32_t>> TruncateCorners(const std::vector<PointT<float>>& inCorners)
{
    // Cutting differs from RoundBox: 10.9 gives 10 here and 11 there, so an unrotated layer's
    // corners and its integer box can be a pixel apart.
    std::vector<PointT<int32_t>> corners;
    corners.reserve(inCorners.size());
    for (const PointT<float>& corner : inCorners)
        corners.push_back({FloatToInt<int32_t>(corner.x), FloatToInt<int32_t>(corner.y)});
    return corners;
}

} // namespace ML::GraphicsFilterUtils
