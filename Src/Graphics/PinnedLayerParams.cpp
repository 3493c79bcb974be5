/*
 * Converts a graphics layer's position, scale and rotation between the values stored for it and
 * the values it shows with. Positions are fractions of the sequence frame, while parent boxes come
 * in whole pixels, so each edge offset is divided by the frame's size first. Pinning and group
 * arithmetic is left to the evaluation in PinnedParams; the code here picks which parts of it run
 * and repacks the records. Turning absolute values into pinned ones mirrors that evaluation's edge
 * offsets, so the two must change together.
 */
#include "Src/Graphics/PinnedLayerParams.h"

#include "Platform/Project/Component.h"
#include "Platform/Project/GraphicsModel.h"
#include "Platform/Project/Project.h"
#include "Src/Graphics/BoundsComponent.h"
#include "Src/Graphics/BoundsGeometry.h"
#include "Src/Graphics/GraphicsTransformOperatorFactory.h"
#include "Src/Graphics/PinnedParams.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace ML::GraphicsFilterUtils {

namespace {

using zumcore::classref::InterfaceRef;
using zumcore::geom::BoxT;
using zumcore::geom::PointT;
using zummediatypes::TickTime;

// Pixels as a fraction of the frame: 480 of 1920 gives 0.25. An axis without extent gives 0
// instead of a division by zero.
float FrameShare(float inPixels, int32_t inFrameSize)
{
    return inFrameSize != 0 ? inPixels / static_cast<float>(inFrameSize) : 0.0f;
}

// Ratios a single-precision step apart count as equal, relatively for large ones.
bool NearlyEqual(float inA, float inB)
{
    constexpr float kEpsilon = std::numeric_limits<float>::epsilon();
    const float difference = std::fabs(inA - inB);
    return difference <= kEpsilon || difference < kEpsilon * std::max(std::fabs(inA), std::fabs(inB));
}

} // namespace

GraphicsLayerParams GetAbsoluteGraphicsLayerParams(const InterfaceRef<BE::IComponent>& inComponent,
                                                   const InterfaceRef<BE::ITrackItem>& inTrackItem,
                                                   const TickTime& inTime, const PinData& inPins)
{
    if (!inPins.HasPin())
        return GetCurrentGraphicsLayerParams(inComponent, inTime);
    const InterfaceRef<BE::IGraphicsTransform> transform = GetGraphicsTransform(inTrackItem, false);
    // This also catches an item without a transform, which the evaluation below could not
    // dereference.
    if (!IsPinning(transform))
        return GetCurrentGraphicsLayerParams(inComponent, inTime);

    BE::GraphicsParams shown{};
    PointT<float> growth{};
    std::vector<uint32_t> visited;
    const uint32_t layerID = InterfaceRef<BE::IGraphicsComponent>(inComponent)->GetLayerID();
    // With both group flags off the result excludes sub-groups and the root group, for the layer
    // and for its pin parents alike. The visited list therefore stays empty, and the growth is
    // dropped.
    GetPinnedParamsAtTime(layerID, transform, inTime, shown, growth, visited, false, false);

    GraphicsLayerParams result;
    result.position = shown.position;
    result.anchor = shown.anchor;
    result.hScale = static_cast<float>(shown.scaleX);
    result.vScale = static_cast<float>(shown.scaleY);
    // The lock is derived from the evaluated scales, not read from its parameter: a layer
    // stretched from 1.0 to 1.5 on one axis comes out unlocked.
    result.scaleLock = result.hScale == result.vScale;
    result.rotation = shown.rotation;
    return result;
}

// Subtracts the same edge offset that the pinned evaluation adds. With two opposite edges pinned,
// left wins over right and top over bottom, as it does there. For a parent box at x 480, 960 wide,
// in a 1920 frame, a right pin turns 0.9 into 0.9 - 1440 / 1920 = 0.15.
void ConvertAbsoluteToPinnedGraphicsLayerParams(GraphicsLayerParams& ioParams, const InterfaceRef<BE::IComponent>&,
                                                const InterfaceRef<BE::IComponent>& inParent,
                                                const InterfaceRef<BE::ISequence>& inSequence,
                                                const InterfaceRef<BE::ITrackItem>& inTrackItem, const TickTime& inTime,
                                                const PinData& inPins)
{
    if (!inPins.HasPin())
        return;
    const auto frame = BoxT<int32_t>::FromRect(inSequence->GetFrameRect());
    BE::GraphicsParams parent{};
    BoxT<int32_t> box = frame;
    if (inParent)
        box = GetComponentBounds(inParent, inTrackItem, inSequence, inTime, parent, false, true);

    if (inPins.left)
        ioParams.position.x -= FrameShare(static_cast<float>(box.x), frame.width);
    else if (inPins.right)
        ioParams.position.x -= FrameShare(static_cast<float>(box.x + box.width), frame.width);
    if (inPins.top)
        ioParams.position.y -= FrameShare(static_cast<float>(box.y), frame.height);
    else if (inPins.bottom)
        ioParams.position.y -= FrameShare(static_cast<float>(box.y + box.height), frame.height);

    // Widths are recorded widened by the pixel aspect ratio, heights as they are; the pinned evaluation undoes
    // exactly this.
    if (inPins.left && inPins.right)
        ioParams.pinParentWidth = static_cast<float>(box.width) * RatioOf(inSequence->GetPixelAspectRatio());
    // A recorded field is written only if its pins call for it; otherwise the caller's value
    // stays.
    if (inPins.top && inPins.bottom)
        ioParams.pinParentHeight = static_cast<float>(box.height);
    if (inPins.HasRotation())
        ioParams.pinParentRotation = inParent ? parent.rotation : 0.0f;
}

// Goes through the ungrouped position: the old chain is applied first, then the new chain is
// undone from that result, so the two steps can't be swapped. The pin-parent fields come back as
// 0.
GraphicsLayerParams UpdateGraphicsLayerParamsForGroup(const GraphicsLayerParams& inParams, uint32_t,
                                                      uint32_t inFromGroup, uint32_t inToGroup,
                                                      const InterfaceRef<BE::ITrackItem>& inTrackItem,
                                                      const TickTime& inTime)
{
    BE::GraphicsParams params;
    params.position = inParams.position;
    params.anchor = inParams.anchor;
    params.scaleX = inParams.hScale;
    params.scaleY = inParams.vScale;
    params.rotation = inParams.rotation;
    const InterfaceRef<BE::IGraphicsTransform> transform = GetGraphicsTransform(inTrackItem, true);
    if (inFromGroup != BE::kNoGroupPinID)
    {
        std::vector<uint32_t> visited;
        ApplySubGroupTransforms(inFromGroup, visited, transform, inTime, params);
    }
    // Each direction needs its own visited list. A group enclosing both chains is applied above
    // and must be removed here; a shared list would end the removal at that group.
    if (inToGroup != BE::kNoGroupPinID)
    {
        std::vector<uint32_t> visited;
        RemoveSubGroupTransforms(inToGroup, visited, transform, inTime, params);
    }

    // If both scales go from 1.0 to 0.5, the ratios are 2 and 2 and a set lock stays. Results of
    // 0.5 and 0.25 give 2 and 4 and clear it. A zero scale clears it before the division.
    GraphicsLayerParams result;
    result.position = params.position;
    result.anchor = params.anchor;
    result.rotation = params.rotation;
    result.hScale = static_cast<float>(params.scaleX);
    result.vScale = static_cast<float>(params.scaleY);
    // The lock survives only when both scales changed by the same factor.
    result.scaleLock = inParams.scaleLock && result.hScale != 0.0f && result.vScale != 0.0f &&
                       NearlyEqual(inParams.hScale / result.hScale, inParams.vScale / result.vScale);
    return result;
}

void GetTransformedPosition(PointT<double>& ioPosition, uint32_t inPinID,
                            const InterfaceRef<BE::IGraphicsTransform>& inTransform, const TickTime& inPinTime,
                            const TickTime& inRollTime)
{
    if (!inTransform)
        return;
    BE::GraphicsParams params{};
    params.position = ioPosition;
    if (IsPinning(inTransform))
    {
        PointT<float> growth{};
        std::vector<uint32_t> visited;
        GetPinnedParamsAtTime(inPinID, inTransform, inPinTime, params, growth, visited, true, true);
    }
    // The roll is independent of pinning, so it also moves a graphic that pins nothing. Its offset
    // is added last, in frame fractions, and is not scaled or turned by any group.
    InterfaceRef<BE::IGraphicsRollTransform> roll(inTransform);
    if (roll && roll->IsRolling())
    {
        const PointT<double> offset = roll->GetRollOffset(inRollTime);
        params.position.x += offset.x;
        params.position.y += offset.y;
    }
    ioPosition = params.position;
}

} // namespace ML::GraphicsFilterUtils
