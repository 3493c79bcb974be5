#pragma once
// The video format vocabulary of render requests and frames: field order, pixel aspect ratio, pixel format.

#include "Platform/Base/Geometry.h"

#include <boost/rational.hpp>

#include <cstdint>

namespace zummediatypes {

/// Field order of a frame.
enum FieldType : int32_t
{
    kFieldType_Invalid = -1, ///< never set
    kFieldType_Progressive = 0,
    kFieldType_UpperFirst = 1,
    kFieldType_LowerFirst = 2,
    kFieldType_Unknown = 3,
};

/// The width of a pixel over its height, in lowest terms. Two values that are no ratio stand for a source
/// whose ratio is not known and for a request that takes any ratio; neither has a positive numerator.
class PixelAspectRatio
{
public:
    /// Square pixels.
    constexpr PixelAspectRatio() = default;
    /// Reduced to lowest terms with a positive denominator; a zero denominator throws boost::bad_rational.
    constexpr PixelAspectRatio(int inNumerator, int inDenominator) : mValue(inNumerator, inDenominator) {}
    constexpr explicit PixelAspectRatio(const boost::rational<int>& inValue) : mValue(inValue) {}

    constexpr int GetNumerator() const { return mValue.numerator(); }
    constexpr int GetDenominator() const { return mValue.denominator(); }
    constexpr const boost::rational<int>& GetValue() const { return mValue; }
    double ToDouble() const { return boost::rational_cast<double>(mValue); }

    friend constexpr bool operator==(const PixelAspectRatio& inA, const PixelAspectRatio& inB)
    {
        return inA.mValue == inB.mValue;
    }

private:
    boost::rational<int> mValue{1};
};

inline constexpr PixelAspectRatio kPixelAspectRatio_Square{1, 1};
inline constexpr PixelAspectRatio kPixelAspectRatio_Unknown{0, 1};
inline constexpr PixelAspectRatio kPixelAspectRatio_Any{-1, 1};

/// Bits of a pixel format's description word.
enum : uint32_t
{
    /// The depth code and the flags below are meaningful: a packed format of four channels.
    kPixelTraits_Packed = 0x80000,
    /// Depth code in bits 1 to 3: 0 for 8 bits a channel, 1 for 10, 2 and 3 for 16, 4 for 24, 5 for 32.
    kPixelTraits_DepthShift = 1,
    kPixelTraits_Depth8 = 0u << kPixelTraits_DepthShift,
    kPixelTraits_Depth16 = 2u << kPixelTraits_DepthShift,
    kPixelTraits_Depth32 = 5u << kPixelTraits_DepthShift,
    /// Channels are floating point.
    kPixelTraits_Float = 0x10,
};

/// A pixel layout: the format's 32-bit code in the low word and its description in the high word, so that
/// frame code can read depth and kind without a table. Equal when both words are.
class PixelFormat
{
public:
    /// The invalid format.
    constexpr PixelFormat() = default;
    constexpr PixelFormat(int32_t inCode, uint32_t inTraits) : mCode(inCode), mTraits(inTraits) {}

    constexpr int32_t GetCode() const { return mCode; }
    constexpr uint32_t GetTraits() const { return mTraits; }

    friend constexpr bool operator==(PixelFormat, PixelFormat) = default;

private:
    int32_t mCode = 0;
    uint32_t mTraits = 0;
};
static_assert(sizeof(PixelFormat) == 8);

inline constexpr PixelFormat kPixelFormat_Invalid{};

inline constexpr uint32_t kPixelTraits_Packed8 = kPixelTraits_Packed | kPixelTraits_Depth8;
inline constexpr uint32_t kPixelTraits_Packed16 = kPixelTraits_Packed | kPixelTraits_Depth16;
inline constexpr uint32_t kPixelTraits_Packed32f = kPixelTraits_Packed | kPixelTraits_Depth32 | kPixelTraits_Float;

// Four channels each. 8-bit channels run 0 to 255, 16-bit ("15u") channels 0 to 32768, float channels 0 to 1.
// VUYA holds Cr, Cb, luma and alpha in that memory order: 8-bit luma runs 16 to 235 and chroma 16 to 240 about
// 128; 16-bit luma runs 0 to 32768 with chroma about 16384; float luma runs 0 to 1 with chroma about 0. Its
// matrix is the standard-definition one unless the name ends in 709.

/// Bytes in memory blue, green, red, alpha.
inline constexpr PixelFormat kPixelFormat_BGRA_4444_8u{4, kPixelTraits_Packed8};
/// Bytes in memory alpha, red, green, blue.
inline constexpr PixelFormat kPixelFormat_ARGB_4444_8u{4100, kPixelTraits_Packed8};
inline constexpr PixelFormat kPixelFormat_VUYA_4444_8u{-7, kPixelTraits_Packed8};
inline constexpr PixelFormat kPixelFormat_VUYA_4444_8u_709{-2, kPixelTraits_Packed8};
inline constexpr PixelFormat kPixelFormat_BGRA_4444_15u{1028, kPixelTraits_Packed16};
inline constexpr PixelFormat kPixelFormat_ARGB_4444_15u{5124, kPixelTraits_Packed16};
inline constexpr PixelFormat kPixelFormat_VUYA_4444_15u{-5, kPixelTraits_Packed16};
inline constexpr PixelFormat kPixelFormat_BGRA_4444_32f{2053, kPixelTraits_Packed32f};
inline constexpr PixelFormat kPixelFormat_ARGB_4444_32f{6149, kPixelTraits_Packed32f};
inline constexpr PixelFormat kPixelFormat_VUYA_4444_32f{-3, kPixelTraits_Packed32f};
inline constexpr PixelFormat kPixelFormat_VUYA_4444_32f_709{-4, kPixelTraits_Packed32f};

/// How carefully a frame is resampled: the low two are drafts, the top one the best there is.
enum RenderQuality : int32_t
{
    kRenderQuality_Lowest = 1,
    kRenderQuality_Low = 2,
    kRenderQuality_Medium = 3,
    kRenderQuality_High = 4,
};

/// The rectangle a frame of inRect shows as with square pixels: the width is multiplied by the pixel aspect
/// ratio and rounded to the nearest pixel; the height and origin stay. An unknown or non-positive ratio counts
/// as square. [any thread]
zumcore::geom::RectT<int32_t> AdjustPixelAspectRectToSquarePixelRect(const zumcore::geom::RectT<int32_t>& inRect,
                                                                     const PixelAspectRatio& inPixelAspectRatio);

} // namespace zummediatypes
