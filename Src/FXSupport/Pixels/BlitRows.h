#pragma once
// Row and pixel addressing shared by the copy, blend, convolve and premultiply callbacks. Worlds present the top
// row first; the row stride may be negative or larger than the row.

#include "API/Inc/Plugin/EffectWorld.h"

#include <cstddef>
#include <cstdint>

namespace ML::blit {

/// Bytes of one pixel of the 8-bit worlds, and where each channel sits in it.
inline constexpr int32_t kPixelBytes = 4;
enum Channel : int32_t
{
    kAlpha = 0,
    kRed = 1,
    kGreen = 2,
    kBlue = 3,
};
inline constexpr int32_t kChannelMax = 255;
/// One in the 16.16 numbers of ratios, steps and positions.
inline constexpr int64_t kFixedOne = 65536;

inline uint8_t* Row(const KX_LayerDef& inWorld, int32_t inRow)
{
    return reinterpret_cast<uint8_t*>(inWorld.data) + ptrdiff_t(inRow) * inWorld.rowbytes;
}

inline uint8_t* PixelAt(const KX_LayerDef& inWorld, int32_t inX, int32_t inY)
{
    return Row(inWorld, inY) + ptrdiff_t(inX) * kPixelBytes;
}

/// A world the callbacks can work on: present, with pixels, and a size that is not negative.
inline bool HasPixels(const KX_LayerDef* inWorld)
{
    return inWorld && inWorld->data && inWorld->width >= 0 && inWorld->height >= 0;
}

/// The bytes of one row's pixels.
inline size_t RowBytes(int32_t inWidth)
{
    return size_t(inWidth) * kPixelBytes;
}

} // namespace ML::blit
