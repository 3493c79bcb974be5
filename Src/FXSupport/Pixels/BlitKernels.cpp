/*
 * Does the byte arithmetic of blending, premultiplying, widening and convolving on whole vectors
 * of pixels. The code between the HWY namespace macros is compiled once per processor target, and
 * the wrappers at the end, compiled once, forward each call to the variant picked at run time.
 * Blending, premultiplying and widening finish the bytes that do not fill a vector in a plain loop
 * with the same results. The convolution has no such loop: it returns the pixel where it stopped,
 * and its caller must carry on from there.
 */
#include "Src/FXSupport/Pixels/BlitKernels.h"

#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file named here again for each further target, so the path must
// keep naming this very file if it is moved.
#define HWY_TARGET_INCLUDE "Src/FXSupport/Pixels/BlitKernels.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

#include <array>
#include <cstddef>

HWY_BEFORE_NAMESPACE();
namespace ML::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// A pixel is one 32-bit lane, alpha in its low byte; channel k is the lane's byte k.
constexpr int kChannels = 4;
constexpr uint32_t kByteMask = 0xFF;

// The output must not overlap either source, as HWY_RESTRICT promises the compiler.
void BlendPremultipliedBytesVector(const uint8_t* HWY_RESTRICT inFirst, const uint8_t* HWY_RESTRICT inSecond,
                                   uint8_t* HWY_RESTRICT outBytes, size_t inCount, uint32_t inRatio)
{
    // s1 * 65536 is a whole multiple of 65536, so the sum shifts to s1 + ((s2 - s1) * r + 32768) >> 16, which
    // fits 32 signed bits.
    const hn::ScalableTag<int32_t> d;
    const size_t lanes = hn::Lanes(d);
    const auto mask = hn::Set(d, int32_t{kByteMask});
    const auto ratio = hn::Set(d, static_cast<int32_t>(inRatio));
    const auto half = hn::Set(d, int32_t{1 << 15});
    size_t i = 0;
    for (; i + lanes * kChannels <= inCount; i += lanes * kChannels)
    {
        const auto first = hn::LoadU(d, reinterpret_cast<const int32_t*>(inFirst + i));
        const auto second = hn::LoadU(d, reinterpret_cast<const int32_t*>(inSecond + i));
        auto result = hn::Zero(d);
        for (int channel = 0; channel < kChannels; ++channel)
        {
            const int shift = 8 * channel;
            // The signed shift drags the top bit along for channel 3; the mask removes those
            // copies and leaves a plain 0..255.
            const auto a = hn::And(hn::ShiftRightSame(first, shift), mask);
            const auto b = hn::And(hn::ShiftRightSame(second, shift), mask);
            // The shift must round toward minus infinity to agree with the plain formula when b is
            // below a. With a = 200, b = 100 and ratio 16384, the product plus half is -1605632,
            // which shifts to -25 and gives 175, as the loop below does.
            const auto mixed = hn::Add(a, hn::ShiftRight<16>(hn::Add(hn::Mul(hn::Sub(b, a), ratio), half)));
            result = hn::Or(result, hn::ShiftLeftSame(mixed, shift));
        }
        hn::StoreU(result, d, reinterpret_cast<int32_t*>(outBytes + i));
    }
    // The two weights add up to 65536, so the sum is at most 255 * 65536 + 32768 and cannot
    // overflow 32 unsigned bits.
    for (; i < inCount; ++i)
        outBytes[i] = static_cast<uint8_t>((inSecond[i] * inRatio + inFirst[i] * (65536u - inRatio) + 32768u) >> 16);
}

// The pointers carry no HWY_RESTRICT because both may name the same run; each step loads its
// pixels before it stores them.
void PremultiplyPixelsVector(const uint8_t* inSource, uint8_t* outDestination, size_t inPixels)
{
    // Each 16-bit half of a pixel holds two channels; round(a * c / 255) = ((a * c + 128) * 257) >> 16, exact in
    // 16 bits since a * c + 128 < 65536. A target of single lanes has no halves to split a pixel into.
    size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<uint32_t> d32;
    const hn::Repartition<uint16_t, decltype(d32)> d16;
    const size_t lanes = hn::Lanes(d32);
    const auto alphaMask = hn::Set(d32, kByteMask);
    const auto lowBytes = hn::Set(d16, uint16_t{kByteMask});
    const auto rounding = hn::Set(d16, uint16_t{128});
    const auto scale = hn::Set(d16, uint16_t{257});
    for (; i + lanes <= inPixels; i += lanes)
    {
        const auto pixels = hn::LoadU(d32, reinterpret_cast<const uint32_t*>(inSource) + i);
        const auto alpha = hn::And(pixels, alphaMask);
        // The alpha is copied into both 16-bit halves, so that one 16-bit multiply scales two
        // channels of the pixel at once.
        const auto alpha16 = hn::BitCast(d16, hn::Or(alpha, hn::ShiftLeft<16>(alpha)));
        const auto halves = hn::BitCast(d16, pixels);
        const auto even = hn::And(halves, lowBytes); // alpha, green
        const auto odd = hn::ShiftRight<8>(halves);  // red, blue
        // MulHigh keeps the upper 16 bits of the product, which is the shift by 16. For alpha 128
        // and colour 200: 25600 + 128 = 25728, times 257 is 6612096, and its upper half is 100.
        const auto evenScaled = hn::MulHigh(hn::Add(hn::Mul(even, alpha16), rounding), scale);
        const auto oddScaled = hn::MulHigh(hn::Add(hn::Mul(odd, alpha16), rounding), scale);
        const auto scaled = hn::BitCast(d32, hn::Or(evenScaled, hn::ShiftLeft<8>(oddScaled)));
        // The alpha was multiplied by itself along with the colours (128 would have become 64), so
        // the original is put back.
        const auto result = hn::Or(hn::AndNot(alphaMask, scaled), alpha);
        hn::StoreU(result, d32, reinterpret_cast<uint32_t*>(outDestination) + i);
    }
#endif
    // Takes the pixels left over, or all of them on the single-lane target.
    for (; i < inPixels; ++i)
    {
        const uint8_t* in = inSource + i * kChannels;
        uint8_t* out = outDestination + i * kChannels;
        const uint32_t a = in[0];
        out[0] = in[0];
        for (int channel = 1; channel < kChannels; ++channel)
            out[channel] = static_cast<uint8_t>(((a * in[channel] + 128) * 257) >> 16);
    }
}

void WidenToFloatsVector(const uint8_t* HWY_RESTRICT inBytes, float* HWY_RESTRICT outFloats, size_t inCount)
{
    // Rebind keeps the lane count while changing the lane type, so one step reads exactly as many
    // bytes as it writes floats.
    const hn::ScalableTag<float> df;
    const hn::Rebind<int32_t, decltype(df)> di;
    const hn::Rebind<uint8_t, decltype(df)> d8;
    const size_t lanes = hn::Lanes(df);
    size_t i = 0;
    for (; i + lanes <= inCount; i += lanes)
        hn::StoreU(hn::ConvertTo(df, hn::PromoteTo(di, hn::LoadU(d8, inBytes + i))), df, outFloats + i);
    for (; i < inCount; ++i)
        outFloats[i] = float(inBytes[i]);
}

// Vectors computed side by side, so that their sums do not wait on one another.
constexpr int32_t kConvolveUnroll = 4;

// The count is a constant, so that the sums stay in registers.
template <int32_t inCount, class DF>
HWY_INLINE void ConvolveVectors(DF df, const ConvolvePlan& inPlan, const float* const* inRows, uint8_t* outRow,
                                int32_t inX)
{
    // Computes inCount neighbouring vectors of output starting at pixel inX. Every tap reads that
    // full width from its row, so the caller must make sure the windows of all these pixels lie
    // inside the rows.
    const hn::Rebind<int32_t, DF> di;
    const hn::Rebind<uint8_t, DF> d8;
    const int32_t lanes = static_cast<int32_t>(hn::Lanes(df));
    const auto zero = hn::Zero(df);
    hn::Vec<DF> sums[inCount];
#pragma GCC unroll 4
    for (int32_t k = 0; k < inCount; ++k)
        sums[k] = zero;
    for (size_t t = 0; t < inPlan.mTapCount; ++t)
    {
        const ConvolveTap& tap = inPlan.mTaps[t];
        const auto weights = hn::LoadU(df, tap.mWeights);
        // The rows hold one float per channel, so the offset counts channels: pixel 10 with column
        // -2 starts at float 32.
        const float* at = inRows[tap.mRow] + ptrdiff_t(inX + tap.mColumn) * kChannels;
#pragma GCC unroll 4
        for (int32_t k = 0; k < inCount; ++k)
            sums[k] = hn::MulAdd(hn::LoadU(df, at + ptrdiff_t(k) * lanes), weights, sums[k]);
    }
    // Truncating division of |sum| by a reciprocal estimate, put right by one step either way; every
    // intermediate is an integer below 2^24.
    const auto one = hn::Set(df, 1.0f);
    const auto divisor = hn::LoadU(df, inPlan.mDivisors);
    const auto inverse = hn::LoadU(df, inPlan.mInverses);
    const auto byteMask = hn::Set(di, int32_t{kByteMask});
    const auto zeroInt = hn::Zero(di);
#pragma GCC unroll 4
    for (int32_t k = 0; k < inCount; ++k)
    {
        // Dividing the magnitude and restoring the sign afterwards truncates toward zero, as
        // integer division does: -7 / 2 gives -3, not -4.
        const auto magnitude = hn::Abs(sums[k]);
        auto quotient = hn::Trunc(hn::Mul(magnitude, inverse));
        // If 27 / 9 were estimated as 2, the remainder 9 would reach the divisor and raise the
        // quotient to 3. The remainder is not recomputed between the two corrections, since it
        // cannot be both negative and at least the positive divisor.
        const auto remainder = hn::Sub(magnitude, hn::Mul(quotient, divisor));
        quotient = hn::IfThenElse(hn::Lt(remainder, zero), hn::Sub(quotient, one), quotient);
        quotient = hn::IfThenElse(hn::Ge(remainder, divisor), hn::Add(quotient, one), quotient);
        auto value = hn::ConvertTo(di, hn::IfThenElse(hn::Lt(sums[k], zero), hn::Neg(quotient), quotient));
        // Either branch leaves 0..255, so the narrowing store changes nothing. A quotient of 300
        // becomes 44 when the low byte is kept and 255 when clamped; -3 becomes 253 or 0.
        value = inPlan.mKeepLowByte ? hn::And(value, byteMask) : hn::Min(hn::Max(value, zeroInt), byteMask);
        hn::StoreU(hn::DemoteTo(d8, value), d8, outRow + ptrdiff_t(inX) * kChannels + ptrdiff_t(k) * lanes);
    }
}

int32_t ConvolveRowSpanVector(const ConvolvePlan& inPlan, const float* const* inRows, uint8_t* outRow, int32_t inFirst,
                              int32_t inEnd)
{
    // Each lane holds one channel of one pixel, so a vector must be a whole number of pixels.
    const hn::ScalableTag<float> df;
    const int32_t lanes = static_cast<int32_t>(hn::Lanes(df));
    // Returning inFirst says that nothing was computed, which leaves the whole span to the caller.
    if (lanes % kChannels != 0)
        return inFirst;
    const int32_t pixelsPerVector = lanes / kChannels;
    int32_t x = inFirst;
    // With 8 lanes a vector holds 2 pixels. For the span 0 to 21 this loop stops at 16, the next
    // one at 20, and 20 is returned with one pixel left.
    for (; x + kConvolveUnroll * pixelsPerVector <= inEnd; x += kConvolveUnroll * pixelsPerVector)
        ConvolveVectors<kConvolveUnroll>(df, inPlan, inRows, outRow, x);
    for (; x + pixelsPerVector <= inEnd; x += pixelsPerVector)
        ConvolveVectors<1>(df, inPlan, inRows, outRow, x);
    return x;
}

} // namespace ML::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace ML {

// Each export builds the table of one function's per-target variants that HWY_DYNAMIC_DISPATCH
// looks up, so a new kernel needs an export here as well as a wrapper.
HWY_EXPORT(BlendPremultipliedBytesVector);
HWY_EXPORT(PremultiplyPixelsVector);
HWY_EXPORT(ConvolveRowSpanVector);
HWY_EXPORT(WidenToFloatsVector);

void BlendPremultipliedBytes(const uint8_t* inFirst, const uint8_t* inSecond, uint8_t* outBytes, size_t inCount,
                             uint32_t inRatio)
{
    HWY_DYNAMIC_DISPATCH(BlendPremultipliedBytesVector)(inFirst, inSecond, outBytes, inCount, inRatio);
}

void PremultiplyPixels(const uint8_t* inSource, uint8_t* outDestination, size_t inPixels)
{
    HWY_DYNAMIC_DISPATCH(PremultiplyPixelsVector)(inSource, outDestination, inPixels);
}

void WidenToFloats(const uint8_t* inBytes, float* outFloats, size_t inCount)
{
    HWY_DYNAMIC_DISPATCH(WidenToFloatsVector)(inBytes, outFloats, inCount);
}

int32_t ConvolveRowSpan(const ConvolvePlan& inPlan, const float* const* inRows, uint8_t* outRow, int32_t inFirst,
                        int32_t inEnd)
{
    return HWY_DYNAMIC_DISPATCH(ConvolveRowSpanVector)(inPlan, inRows, outRow, inFirst, inEnd);
}

} // namespace ML
#endif
