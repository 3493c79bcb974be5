#pragma once
// Vector kernels of the samplers, chosen for the processor at run time. Each lane computes exactly what the
// per-pixel sampler computes; the tests compare them on every target.

#include "API/Inc/Plugin/EffectWorld.h"

#include <cstdint>

namespace ML {

/// inCount straight bilinear samples from (inX, inY) on by (inStepX, inStepY) each, into outRow; positions wrap as
/// 32-bit numbers. The same pixels as SampleBilinearStraight at each position. [any thread]
void SampleBilinearStraightRow(const KX_LayerDef& inSource, int32_t inCount, int32_t inX, int32_t inY, int32_t inStepX,
                               int32_t inStepY, KX_Pixel* outRow) noexcept;

} // namespace ML
