#pragma once
// The host's borders and soft edges of legacy transitions. The plug-in first renders a matte of its wipe (the
// first source opaque, the second clear); the edge of that matte is then painted over with the border colour
// and blurred, in passes that each widen the band by one pixel on either side.
//
// Every loop here works on one pixel layout of four channels: 8-bit, 16-bit or float, alpha first or last.

#include "Platform/Base/VideoFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace ML {

/// One locked pixel buffer: the top row at mTop, each next row mRowBytes further (negative for frames stored
/// bottom row first).
struct PixelRows
{
    uint8_t* mTop = nullptr;
    int32_t mRowBytes = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;

    uint8_t* Row(int32_t inY) const { return mTop + ptrdiff_t(inY) * mRowBytes; }
    size_t PixelCount() const { return size_t(mWidth) * size_t(mHeight); }
};

/// The pixel layouts the edge processing knows.
enum class EdgeLayout : uint8_t
{
    k8uAlphaFirst,
    k8uAlphaLast,
    k16uAlphaFirst,
    k16uAlphaLast,
    k32fAlphaFirst,
    k32fAlphaLast,
};

/// The layout of a pixel format; nothing for a format the edge processing cannot handle. [any thread]
std::optional<EdgeLayout> EdgeLayoutOf(zummediatypes::PixelFormat inFormat) noexcept;

/// Bytes of one saved alpha value of the layout. [any thread]
size_t AlphaBytes(EdgeLayout inLayout) noexcept;

/// The matte's values: the pixel came from the first source, or from the second.
inline constexpr uint8_t kMatteFirst = 255;
inline constexpr uint8_t kMatteSecond = 0;

/// Sets every alpha to opaque (255 at both integer depths, 1.0 in float), or to 0. [any thread]
void FillAlpha(EdgeLayout inLayout, const PixelRows& inRows, bool inOpaque) noexcept;
/// Copies every alpha, row by row, into outSaved (PixelCount() times AlphaBytes entries). [any thread]
void SaveAlpha(EdgeLayout inLayout, const PixelRows& inRows, uint8_t* outSaved) noexcept;
/// Puts back what SaveAlpha saved. [any thread]
void RestoreAlpha(EdgeLayout inLayout, const PixelRows& inRows, const uint8_t* inSaved) noexcept;
/// One matte byte per pixel: kMatteFirst where alpha is not zero, else kMatteSecond. [any thread]
void ExtractMatte(EdgeLayout inLayout, const PixelRows& inRows, uint8_t* outMatte) noexcept;

/// Paints inBorderPixel (one pixel of the layout) over the matte's edge, in inPasses passes. The first pass
/// leaves only the edge band in the matte; each later one widens the band by a pixel on either side.
/// [any thread]
bool PaintBorder(EdgeLayout inLayout, const PixelRows& inRows, uint8_t* ioMatte, const void* inBorderPixel,
                 uint32_t inPasses) noexcept;
/// Blurs the pixels on the matte's edge with their four neighbours, in inPasses passes; each pass leaves the
/// band it blurred as the matte of the next. False when the working rows cannot be had. [any thread]
bool SoftenEdge(EdgeLayout inLayout, const PixelRows& inRows, uint8_t* ioMatte, uint32_t inPasses) noexcept;

} // namespace ML
