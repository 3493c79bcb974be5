#pragma once
// Rows of any known format to and from straight RGBA in floats, 0 to 1: the one place that knows how each
// format lays out its channels.

#include "Platform/ImageRenderer/ImageRenderer.h"

#include <cstdint>

namespace IR::detail {

struct RGBA
{
    float r;
    float g;
    float b;
    float a;
};

enum class ChannelType
{
    U8,
    U15,
    F32,
};

struct PixelCodec
{
    IRPixelFormat code;
    ChannelType channelType;
    int32_t bytesPerPixel;
    void (*decode)(const uint8_t* inRow, RGBA* outPixels, int32_t inWidth);
    void (*encode)(const RGBA* inPixels, uint8_t* outRow, int32_t inWidth);
};

/// The codec of inFormat, or null for a format the renderer does not know. [any thread]
const PixelCodec* FindCodec(IRPixelFormat inFormat);

/// Address of row inRow of a block whose rows lie inRowBytes apart. [any thread]
inline uint8_t* RowAddress(void* inPixels, int32_t inRowBytes, int32_t inRow)
{
    return static_cast<uint8_t*>(inPixels) + static_cast<intptr_t>(inRowBytes) * inRow;
}
inline const uint8_t* RowAddress(const void* inPixels, int32_t inRowBytes, int32_t inRow)
{
    return static_cast<const uint8_t*>(inPixels) + static_cast<intptr_t>(inRowBytes) * inRow;
}

/// Makes sure the resampling library runs on the calling thread only. [any thread]
void UseCallerThreadsOnly();

} // namespace IR::detail
