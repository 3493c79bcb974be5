/*
 * Highway's foreach_target includes this file again for each processor target, so the kernel is
 * compiled once per target and ReverseBytes picks the best one at run time.
 */
#include "BareKernels.h"

#include <cstring>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "Benchmarks/BareKernels.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace VantrelBench::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// The two buffers must not overlap, so a picture cannot be reversed in place.
void ReverseBytesVector(const uint8_t* HWY_RESTRICT inSource, uint8_t* HWY_RESTRICT outDestination, size_t inPixels)
{
    const hn::ScalableTag<uint8_t> d;
    const size_t bytes = inPixels * 4;
    alignas(16) static constexpr uint8_t kOrder[16] = {3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12};
    // Table lookups index within each 16-byte block, so every block needs its own copy of the
    // order.
    const auto order = hn::LoadDup128(d, kOrder);
    size_t i = 0;
    for (; i + hn::Lanes(d) <= bytes; i += hn::Lanes(d))
        hn::StoreU(hn::TableLookupBytes(hn::LoadU(d, inSource + i), order), d, outDestination + i);
    // With 16-byte vectors, 5 pixels are 20 bytes: one vector above, then one pixel here.
    for (; i < bytes; i += 4)
    {
        uint32_t pixel;
        std::memcpy(&pixel, inSource + i, 4);
        pixel = __builtin_bswap32(pixel);
        std::memcpy(outDestination + i, &pixel, 4);
    }
}

} // namespace VantrelBench::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace VantrelBench {

HWY_EXPORT(ReverseBytesVector);

void ReverseBytes(const uint8_t* inSource, uint8_t* outDestination, size_t inPixels)
{
    HWY_DYNAMIC_DISPATCH(ReverseBytesVector)(inSource, outDestination, inPixels);
}

} // namespace VantrelBench
#endif
