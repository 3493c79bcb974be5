#pragma once
// Components made for a filter: outside any clip's chain, the intrinsic effects' components, which the project
// model asks the module's intrinsic filter factory for; in an item's chain, an effect used as a transition.

#include "API/Inc/Keyframe/ParamValueType.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Project/Component.h"

#include <cstdint>
#include <vector>

namespace BE {

/// One parameter of a component whose filter is missing: the value type its keyframes hold.
struct OfflineComponentParam
{
    MF::ParamValueType mValueType = MF::kParamValueType_Float;
    /// Kept with the parameter for the project; no behaviour depends on it.
    bool mFlag = false;
};

namespace ComponentFactory {

/// A new component of the filter: its match name, display name and one parameter for each of the filter's,
/// made from the filter's own answers (value type, control kind, default, range). The filter gets the
/// component's parameters. An empty filter breaks the input contract. [main thread]
Ref<IComponent> CreateVideoFilterComponent(Ref<IVideoFilter> inFilter);

/// The same component, appended to the chain of inOwner, whose project its parameters' edits then go to. An
/// empty owner or filter breaks the input contract. [main thread]
Ref<IComponent> AddVideoFilterComponent(const Ref<IComponentOwner>& inOwner, Ref<IVideoFilter> inFilter);

/// A new component without a filter, standing for the effect of inMatchName (a filter of kind inFilterKind)
/// when no plug-in can serve it; each parameter holds the default value of its type. A value type that
/// parameters cannot hold breaks the input contract. [main thread]
Ref<IComponent> CreateOfflineVideoFilterComponent(const zumcore::utility::ImmutableString& inMatchName,
                                                  uint32_t inFilterKind,
                                                  const std::vector<OfflineComponentParam>& inParams);

} // namespace ComponentFactory

} // namespace BE
