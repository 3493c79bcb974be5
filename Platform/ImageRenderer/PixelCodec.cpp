/*
 * Translates rows between the stored pixel formats and float RGBA. Templates over channel type and
 * channel order, or YUV matrix, generate a decode and encode pair per format, and a constant table
 * ties each pair to its format code. FindCodec hands out pointers into that table, and callers run
 * whole rows through the function pointers found there. Full scale is 1.0 in the float form, and
 * range limits are applied only when storing integer channels.
 */
#include "Platform/ImageRenderer/PixelCodec.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <type_traits>

namespace IR::detail {
namespace {

// Names the channels in the order they lie in memory, lowest address first.
enum class Order
{
    BGRA,
    ARGB,
    VUYA,
};

// Luma weights of red and blue; green takes the rest.
struct Matrix
{
    // Passed to the templates by reference as a constant, so the green weight is worked out at
    // compile time: 1 - 0.299 - 0.114 = 0.587 for kMatrix601.
    float kr;
    float kb;
};
constexpr Matrix kMatrix601{0.299f, 0.114f};
constexpr Matrix kMatrix709{0.2126f, 0.0722f};

// Memory positions of the four channels: red (or Cr), green (or Cb), blue (or luma), alpha.
struct Positions
{
    int c0;
    int c1;
    int c2;
    int alpha;
};
// Gives channel indices, not byte offsets; Load and Store multiply by the channel size. In ARGB,
// alpha is at 0 and red at 1, so a 16-bit red starts at byte 2.
constexpr Positions PositionsOf(Order inOrder)
{
    switch (inOrder)
    {
    case Order::BGRA: return {2, 1, 0, 3};
    case Order::ARGB: return {1, 2, 3, 0};
    case Order::VUYA: return {0, 1, 2, 3};
    }
    return {};
}

// The value of a full channel of each type, and where luma and chroma sit in a YUV format of that type.
struct ChannelScale
{
    float full;
    float lumaOffset;
    float lumaRange;
    float chromaOffset;
    float chromaRange;
};

// Eight-bit luma runs from 16 to 235, and chroma spans 224 steps centred on 128. The 15-bit type
// has 32768, not 32767, as its full value, with chroma centred on 16384. Float chroma is centred
// on 0 and so can be negative.
constexpr ChannelScale ScaleOf(ChannelType inType)
{
    switch (inType)
    {
    case ChannelType::U8: return {255.0f, 16.0f, 219.0f, 128.0f, 224.0f};
    case ChannelType::U15: return {32768.0f, 0.0f, 32768.0f, 16384.0f, 32768.0f};
    case ChannelType::F32: return {1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
    }
    return {};
}

template <ChannelType kType>
struct Channel
{
    using Type = std::conditional_t<kType == ChannelType::U8, uint8_t,
                                    std::conditional_t<kType == ChannelType::U15, uint16_t, float>>;
    static constexpr ChannelScale kScale = ScaleOf(kType);
};

// Returns the stored number unscaled; the decoders divide by the range. memcpy avoids any demand
// on the row's alignment.
template <ChannelType kType>
float Load(const uint8_t* inPixel, int inChannel)
{
    typename Channel<kType>::Type value;
    std::memcpy(&value, inPixel + inChannel * sizeof(value), sizeof(value));
    return static_cast<float>(value);
}

template <ChannelType kType>
void Store(uint8_t* outPixel, int inChannel, float inValue)
{
    using C = Channel<kType>;
    typename C::Type value;
    if constexpr (kType == ChannelType::F32)
        value = inValue;
    else
    {
        // NaN and anything out of range end at the container's limits; rounding is half up.
        const float clamped = std::clamp(inValue, 0.0f, C::kScale.full);
        value = static_cast<typename C::Type>(clamped == clamped ? std::floor(clamped + 0.5f) : 0.0f);
    }
    std::memcpy(outPixel + inChannel * sizeof(value), &value, sizeof(value));
}

template <ChannelType kType, Order kOrder>
void DecodeRGB(const uint8_t* inRow, RGBA* outPixels, int32_t inWidth)
{
    using C = Channel<kType>;
    constexpr Positions p = PositionsOf(kOrder);
    constexpr int kBytes = 4 * sizeof(typename C::Type);
    for (int32_t x = 0; x < inWidth; ++x, inRow += kBytes)
        outPixels[x] = {Load<kType>(inRow, p.c0) / C::kScale.full, Load<kType>(inRow, p.c1) / C::kScale.full,
                        Load<kType>(inRow, p.c2) / C::kScale.full, Load<kType>(inRow, p.alpha) / C::kScale.full};
}

template <ChannelType kType, Order kOrder>
void EncodeRGB(const RGBA* inPixels, uint8_t* outRow, int32_t inWidth)
{
    using C = Channel<kType>;
    constexpr Positions p = PositionsOf(kOrder);
    constexpr int kBytes = 4 * sizeof(typename C::Type);
    for (int32_t x = 0; x < inWidth; ++x, outRow += kBytes)
    {
        Store<kType>(outRow, p.c0, inPixels[x].r * C::kScale.full);
        Store<kType>(outRow, p.c1, inPixels[x].g * C::kScale.full);
        Store<kType>(outRow, p.c2, inPixels[x].b * C::kScale.full);
        Store<kType>(outRow, p.alpha, inPixels[x].a * C::kScale.full);
    }
}

template <ChannelType kType, const Matrix& kM>
void DecodeYUV(const uint8_t* inRow, RGBA* outPixels, int32_t inWidth)
{
    using C = Channel<kType>;
    constexpr Positions p = PositionsOf(Order::VUYA);
    constexpr int kBytes = 4 * sizeof(typename C::Type);
    constexpr float kg = 1.0f - kM.kr - kM.kb;
    for (int32_t x = 0; x < inWidth; ++x, inRow += kBytes)
    {
        // Chroma becomes a signed value around 0, and luma 0 to 1 over its nominal range. Stored
        // values outside that range are not clamped: an 8-bit luma of 255 gives 239 / 219, about
        // 1.09.
        const float cr = (Load<kType>(inRow, p.c0) - C::kScale.chromaOffset) / C::kScale.chromaRange;
        const float cb = (Load<kType>(inRow, p.c1) - C::kScale.chromaOffset) / C::kScale.chromaRange;
        const float y = (Load<kType>(inRow, p.c2) - C::kScale.lumaOffset) / C::kScale.lumaRange;
        const float r = y + 2.0f * (1.0f - kM.kr) * cr;
        const float b = y + 2.0f * (1.0f - kM.kb) * cb;
        // Solves the luma equation for green, so red and blue must be computed first.
        const float g = (y - kM.kr * r - kM.kb * b) / kg;
        outPixels[x] = {r, g, b, Load<kType>(inRow, p.alpha) / C::kScale.full};
    }
}

template <ChannelType kType, const Matrix& kM>
void EncodeYUV(const RGBA* inPixels, uint8_t* outRow, int32_t inWidth)
{
    using C = Channel<kType>;
    constexpr Positions p = PositionsOf(Order::VUYA);
    constexpr int kBytes = 4 * sizeof(typename C::Type);
    constexpr float kg = 1.0f - kM.kr - kM.kb;
    for (int32_t x = 0; x < inWidth; ++x, outRow += kBytes)
    {
        const RGBA& c = inPixels[x];
        // Inverts DecodeYUV. Pure red in 8 bits with kMatrix601 has y = 0.299, cr = 0.5 and cb of
        // about -0.169, stored as luma 81, Cr 240 and Cb 90.
        const float y = kM.kr * c.r + kg * c.g + kM.kb * c.b;
        const float cb = (c.b - y) / (2.0f * (1.0f - kM.kb));
        const float cr = (c.r - y) / (2.0f * (1.0f - kM.kr));
        Store<kType>(outRow, p.c0, cr * C::kScale.chromaRange + C::kScale.chromaOffset);
        Store<kType>(outRow, p.c1, cb * C::kScale.chromaRange + C::kScale.chromaOffset);
        Store<kType>(outRow, p.c2, y * C::kScale.lumaRange + C::kScale.lumaOffset);
        // Alpha uses the full scale even where luma and chroma use a narrower range.
        Store<kType>(outRow, p.alpha, c.a * C::kScale.full);
    }
}

// Takes the pixel size from the channel type: 4, 8 or 16 bytes for U8, U15 and F32. The type and
// order given here must match inFormat, as nothing compares them.
template <ChannelType kType, Order kOrder>
constexpr PixelCodec RGBCodec(const zummediatypes::PixelFormat& inFormat)
{
    return {inFormat.GetCode(), kType, 4 * static_cast<int32_t>(sizeof(typename Channel<kType>::Type)),
            &DecodeRGB<kType, kOrder>, &EncodeRGB<kType, kOrder>};
}

template <ChannelType kType, const Matrix& kM>
constexpr PixelCodec YUVCodec(const zummediatypes::PixelFormat& inFormat)
{
    return {inFormat.GetCode(), kType, 4 * static_cast<int32_t>(sizeof(typename Channel<kType>::Type)),
            &DecodeYUV<kType, kM>, &EncodeYUV<kType, kM>};
}

using namespace zummediatypes;
using CT = ChannelType;

// NOLINTNEXTLINE(cert-err58-cpp): built as the library loads, where only a failed allocation throws
const std::array kCodecs{
    RGBCodec<CT::U8, Order::BGRA>(kPixelFormat_BGRA_4444_8u),
    RGBCodec<CT::U8, Order::ARGB>(kPixelFormat_ARGB_4444_8u),
    YUVCodec<CT::U8, kMatrix601>(kPixelFormat_VUYA_4444_8u),
    YUVCodec<CT::U8, kMatrix709>(kPixelFormat_VUYA_4444_8u_709),
    RGBCodec<CT::U15, Order::BGRA>(kPixelFormat_BGRA_4444_15u),
    RGBCodec<CT::U15, Order::ARGB>(kPixelFormat_ARGB_4444_15u),
    YUVCodec<CT::U15, kMatrix601>(kPixelFormat_VUYA_4444_15u),
    RGBCodec<CT::F32, Order::BGRA>(kPixelFormat_BGRA_4444_32f),
    RGBCodec<CT::F32, Order::ARGB>(kPixelFormat_ARGB_4444_32f),
    YUVCodec<CT::F32, kMatrix601>(kPixelFormat_VUYA_4444_32f),
    YUVCodec<CT::F32, kMatrix709>(kPixelFormat_VUYA_4444_32f_709),
};

} // namespace

// Returns a pointer into a table that is never altered, so callers need not free it and may
// compare two results by address to tell whether the formats are equal. An unknown code gives
// null.
const PixelCodec* FindCodec(IRPixelFormat inFormat)
{
    for (const PixelCodec& codec : kCodecs)
        if (codec.code == inFormat)
            return &codec;
    return nullptr;
}

// A thread count of 0 makes OpenCV run its loops on the calling thread instead of its pool. The
// setting belongs to OpenCV as a whole, not to one call, so it also affects other code sharing
// that library. call_once applies it a single time, even if several threads arrive together, and
// holds the others until it is done.
void UseCallerThreadsOnly()
{
    static std::once_flag sOnce;
    std::call_once(sOnce, [] { cv::setNumThreads(0); });
}

} // namespace IR::detail
