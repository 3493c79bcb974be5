#pragma once
// Whether an effect plug-in's GPU render path is in use. Some effects got a GPU path of their own that ships
// behind a beta feature until it has proved itself; every other effect that declares GPU rendering uses it.

#include "API/Inc/Plugin/EffectProtocol.h"
#include "Platform/Base/ImmutableString.h"

#include <cstdint>

namespace ML {

/// Whether the out flags 2 of global set-up declare GPU rendering.
constexpr bool HasGPUOutFlags(uint32_t inOutFlags2)
{
    return (inOutFlags2 & (KX_OutFlag2_GPU_A | KX_OutFlag2_GPU_B)) != 0;
}

/// False without GPU out flags; else, for an effect whose GPU path is a beta feature, whether that feature is
/// enabled, and true for every other effect. [any thread]
bool IsGPUPortEnabled(uint32_t inOutFlags2, const zumcore::utility::ImmutableString& inMatchName);

} // namespace ML
