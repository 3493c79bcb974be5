#pragma once
// Makes the components of the intrinsic effects (Motion, Opacity, the graphic group) for the project model: from
// the effect plug-in of the effect's match name, or, when none can be used, as an offline component whose
// parameters have the effect's value types.

#include "Platform/Project/ComponentFactory.h"

namespace ML {

class IntrinsicVideoFilterFactory final : public BE::IIntrinsicVideoFilterFactory
{
public:
    void* QueryInterface(const zumcore::utility::Guid& inIID) override;

    zumcore::classref::InterfaceRef<BE::IComponent> CreateMotion() override;
    zumcore::classref::InterfaceRef<BE::IComponent> CreateOpacity() override;
    zumcore::classref::InterfaceRef<BE::IComponent> CreateGraphicGroup() override;
    zumcore::classref::InterfaceRef<BE::IIntrinsicVideoFilterFactory> GetSharedFromThis() override;
};

/// Installs a new factory with the project model; start-up calls it. [main thread]
void RegisterIntrinsicVideoFilterFactory();

/// Removes the factory; the last stop calls it. [main thread]
void UnregisterIntrinsicVideoFilterFactory();

} // namespace ML
