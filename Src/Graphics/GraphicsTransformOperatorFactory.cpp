/*
 * Builds a track item's graphics transform and evaluates layers on a transform's behalf.
 * GetGraphicsTransform finds the item's effective component chain, makes pinning data from it,
 * then makes roll data from the item and that pinning, and creates a transform from both records.
 * The registered callback sends its requests through the same function with the group flag off.
 * The factory class forwards evaluation to the pinning code.
 */
#include "Src/Graphics/GraphicsTransformOperatorFactory.h"

#include "Platform/Project/GraphicsModel.h"
#include "Platform/Project/Project.h"
#include "Platform/VideoRenderer/VideoRenderer.h"
#include "Src/Graphics/PinnedParams.h"
#include "Src/Graphics/PinningData.h"
#include "Src/Graphics/RollData.h"

#include <boost/make_shared.hpp>

namespace ML {

using zumcore::classref::InterfaceRef;

// The pointer goes out without a reference being added here, and any other ID gives null.
void* GraphicsTransformOperatorFactory::QueryInterface(const zumcore::utility::Guid& inIID)
{
    // Only the factory's own interface: the project model asks for nothing else.
    if (inIID == zumcore::classref::InterfaceID<BE::IGraphicsTransformOperatorFactory>())
        return static_cast<BE::IGraphicsTransformOperatorFactory*>(this);
    return nullptr;
}

void GraphicsTransformOperatorFactory::GetParamsAtTime(uint32_t inPinID,
                                                       const InterfaceRef<BE::IGraphicsTransform>& inTransform,
                                                       const zummediatypes::TickTime& inTime,
                                                       BE::GraphicsParams& outParams, bool inWithGroups)
{
    GraphicsFilterUtils::GetParamsAtTimeWithPinning(inPinID, inTransform, inTime, outParams, inWithGroups);
}

// The base class gives a reference typed to itself, so it is wrapped again as the operator-factory
// interface that callers expect.
InterfaceRef<BE::IGraphicsTransformOperatorFactory> GraphicsTransformOperatorFactory::GetSharedFromThis()
{
    return InterfaceRef<BE::IGraphicsTransformOperatorFactory>(
        InterfaceRef<zumcore::classref::UnknownBase>(UnknownBase::GetSharedFromThis()));
}

namespace GraphicsFilterUtils {

InterfaceRef<BE::IGraphicsTransform> GetGraphicsTransform(const InterfaceRef<BE::ITrackItem>& inTrackItem,
                                                          bool inGroupFlag)
{
    if (!inTrackItem)
        return {};
    const EffectiveGraphicsChain found = FindEffectiveGraphicsChain(inTrackItem);
    if (!found.mChain)
        return {};
    const InterfaceRef<BE::ISequence> sequence = inTrackItem->GetSequence();
    const BE::GraphicsPinningData pinning = BuildGraphicsPinningData(
        found.mChain, sequence->GetFrameRect(), sequence->GetPixelAspectRatio(), found.mGroupComponent, inGroupFlag);
    // Roll data takes the pinning as input, so the pinning must be built first. Either record
    // alone is enough for a transform.
    const BE::GraphicsRollData roll = GetRollData(inTrackItem, pinning);
    if (!pinning.present && !roll.present)
        return {};
    return BE::CreateGraphicsTransform(pinning, roll);
}

void RegisterGraphicsTransformCallback()
{
    auto callback = boost::make_shared<GraphicsTransformCallback>(
        [](const InterfaceRef<BE::ITrackItem>& inTrackItem) { return GetGraphicsTransform(inTrackItem, false); });
    SetGraphicsTransformCallback(std::move(callback));
}

void DeregisterGraphicsTransformCallback()
{
    ResetGraphicsCallback();
}

} // namespace GraphicsFilterUtils

} // namespace ML
