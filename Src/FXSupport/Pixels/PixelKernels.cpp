/*
 * Overwrites the alpha byte of a row of pixels, a vector at a time. Highway compiles the kernel
 * once for each enabled instruction set, and ReplaceAlphaRow calls the build that suits the
 * processor.
 */
#include "Src/FXSupport/Pixels/PixelKernels.h"

#undef HWY_TARGET_INCLUDE
// The path foreach_target.h includes again for each further target; it has to follow this source
// if that moves.
#define HWY_TARGET_INCLUDE "Src/FXSupport/Pixels/PixelKernels.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace ML::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

void ReplaceAlphaRowVector(uint8_t* HWY_RESTRICT ioRow, size_t inPixels, uint8_t inAlpha)
{
    // A pixel is one 32-bit lane; alpha, its first byte, is the lane's low byte.
    const hn::ScalableTag<uint32_t> d;
    const size_t lanes = hn::Lanes(d);
    const auto colours = hn::Set(d, 0xFFFFFF00u);
    const auto alpha = hn::Set(d, uint32_t{inAlpha});
    size_t i = 0;
    for (; i + lanes <= inPixels; i += lanes)
    {
        uint8_t* at = ioRow + i * sizeof(uint32_t);
        const auto pixels = hn::LoadU(d, reinterpret_cast<const uint32_t*>(at));
        hn::StoreU(hn::Or(hn::And(pixels, colours), alpha), d, reinterpret_cast<uint32_t*>(at));
    }
    // Pixels that fill no whole vector: with 8 lanes and 19 pixels the loop above does 16 and this
    // one 3.
    for (; i < inPixels; ++i)
        ioRow[i * sizeof(uint32_t)] = inAlpha;
}

} // namespace ML::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace ML {

HWY_EXPORT(ReplaceAlphaRowVector);

void ReplaceAlphaRow(uint8_t* ioRow, size_t inPixels, uint8_t inAlpha)
{
    HWY_DYNAMIC_DISPATCH(ReplaceAlphaRowVector)(ioRow, inPixels, inAlpha);
}

} // namespace ML
#endif
