#pragma once
// The filter module's side of the project model's graphics transform: it builds a track item's transform from
// the item's pinning and roll records, hands the renderer a callback for it, and evaluates layers for the
// transform through the operator factory.

#include "API/Inc/Filter/Export.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Graphics/GraphicsTransform.h"

namespace BE {
struct ITrackItem;
} // namespace BE

namespace ML {

class GraphicsTransformOperatorFactory final : public BE::IGraphicsTransformOperatorFactory
{
public:
    void* QueryInterface(const zumcore::utility::Guid& inIID) override;
    /// Forwards to GraphicsFilterUtils::GetParamsAtTimeWithPinning. [any thread]
    void GetParamsAtTime(uint32_t inPinID, const zumcore::classref::InterfaceRef<BE::IGraphicsTransform>& inTransform,
                         const zummediatypes::TickTime& inTime, BE::GraphicsParams& outParams,
                         bool inWithGroups) override;
    zumcore::classref::InterfaceRef<BE::IGraphicsTransformOperatorFactory> GetSharedFromThis() override;
};

namespace GraphicsFilterUtils {

/// The track item's graphics transform; empty when it pins, groups and rolls nothing. inGroupFlag reaches the
/// chain's grouping query. [any thread]
VANTREL_EXPORT zumcore::classref::InterfaceRef<BE::IGraphicsTransform>
GetGraphicsTransform(const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem, bool inGroupFlag);

/// Hands the renderer GetGraphicsTransform as its callback, and takes it back. [main thread]
void RegisterGraphicsTransformCallback();
void DeregisterGraphicsTransformCallback();

} // namespace GraphicsFilterUtils

} // namespace ML
