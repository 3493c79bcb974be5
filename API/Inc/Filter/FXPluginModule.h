#pragma once
// What the application asks of the module of one effect plug-in beyond any filter module.

#include "Platform/Base/Guid.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/Unknown.h"

namespace ML {

struct IFXPluginVideoFilterModule : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xa22c67f2, 0xf8b1, 0x403b, 0xa4, 0x1a, 0xfe,
                                                 0xac,       0x62,   0x1f,   0x47, 0x8e};

    /// Whether the effect renders on the GPU: it declares a GPU path, and the path is not held back behind a
    /// beta feature that is off. [any thread]
    virtual bool IsGPUPortEnabled() = 0;
    virtual const zumcore::utility::ImmutableString& GetMatchName() = 0;
};

} // namespace ML
