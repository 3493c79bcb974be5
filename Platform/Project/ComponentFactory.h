#pragma once
// Where the project model gets the components of its intrinsic effects (Motion, Opacity, the graphic group):
// from the factory that the filter module registers when it starts.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Guid.h"

namespace BE {

struct IComponent;

/// Makes the components of the intrinsic effects. Each component is new, owned by the caller.
struct IIntrinsicVideoFilterFactory : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xaa74b18f, 0x1e97, 0x43ff, 0xae, 0x37, 0xda,
                                                 0x0a,       0x48,   0x2c,   0x5a, 0x37};

    /// [main thread]
    virtual zumcore::classref::InterfaceRef<IComponent> CreateMotion() = 0;
    virtual zumcore::classref::InterfaceRef<IComponent> CreateOpacity() = 0;
    virtual zumcore::classref::InterfaceRef<IComponent> CreateGraphicGroup() = 0;
    virtual zumcore::classref::InterfaceRef<IIntrinsicVideoFilterFactory> GetSharedFromThis() = 0;
};

namespace ComponentFactory {

/// Installs the factory, replacing the one there was; an empty reference removes it. The registration holds a
/// reference until it is replaced or removed. [any thread]
void RegisterIntrinsicVideoFilterFactory(zumcore::classref::InterfaceRef<IIntrinsicVideoFilterFactory> inFactory);

/// The installed factory; empty when there is none. [any thread]
zumcore::classref::InterfaceRef<IIntrinsicVideoFilterFactory> GetIntrinsicVideoFilterFactory();

} // namespace ComponentFactory

} // namespace BE
