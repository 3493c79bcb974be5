/*
 * Reverses the bytes of 32-bit pixels with vector code that Highway compiles once per processor
 * target by including this source repeatedly; ReverseBytesRow then picks the variant for the
 * running processor.
 */
#include "Platform/ImageRenderer/RowKernels.h"

#include <cstring>

#undef HWY_TARGET_INCLUDE
// Must name this very file, since foreach_target.h includes it again for each target.
#define HWY_TARGET_INCLUDE "Platform/ImageRenderer/RowKernels.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace IR::detail::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

void ReverseBytesRowVector(const uint8_t* inRow, uint8_t* outRow, size_t inPixels)
{
    constexpr size_t kBytesPerPixel = 4;
    const hn::ScalableTag<uint8_t> d;
    const size_t pixelsPerVector = hn::Lanes(d) / kBytesPerPixel;
    // Byte shuffles work within 16-byte blocks, which hold whole pixels.
    alignas(16) static constexpr uint8_t kReversed[16] = {3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12};
    const auto order = hn::LoadDup128(d, kReversed);
    size_t i = 0;
    for (; i + pixelsPerVector <= inPixels; i += pixelsPerVector)
    {
        // The whole vector is read before it is stored, so both rows may be the same.
        const auto pixels = hn::LoadU(d, inRow + i * kBytesPerPixel);
        hn::StoreU(hn::TableLookupBytes(pixels, order), d, outRow + i * kBytesPerPixel);
    }
    // Pixels short of a full vector: with 32-byte vectors, 19 pixels leave 3 here.
    for (; i < inPixels; ++i)
    {
        uint32_t pixel;
        // Copying through memcpy lets rows have any alignment.
        std::memcpy(&pixel, inRow + i * kBytesPerPixel, kBytesPerPixel);
        pixel = __builtin_bswap32(pixel);
        std::memcpy(outRow + i * kBytesPerPixel, &pixel, kBytesPerPixel);
    }
}

} // namespace IR::detail::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace IR::detail {

HWY_EXPORT(ReverseBytesRowVector);

void ReverseBytesRow(const uint8_t* inRow, uint8_t* outRow, size_t inPixels)
{
    HWY_DYNAMIC_DISPATCH(ReverseBytesRowVector)(inRow, outRow, inPixels);
}

} // namespace IR::detail
#endif
