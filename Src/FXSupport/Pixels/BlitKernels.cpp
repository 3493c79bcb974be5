#include "Src/FXSupport/Pixels/BlitKernels.h"

#undef HWY_TARGET_INCLUDE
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
            const auto a = hn::And(hn::ShiftRightSame(first, shift), mask);
            const auto b = hn::And(hn::ShiftRightSame(second, shift), mask);
            const auto mixed = hn::Add(a, hn::ShiftRight<16>(hn::Add(hn::Mul(hn::Sub(b, a), ratio), half)));
            result = hn::Or(result, hn::ShiftLeftSame(mixed, shift));
        }
        hn::StoreU(result, d, reinterpret_cast<int32_t*>(outBytes + i));
    }
    for (; i < inCount; ++i)
        outBytes[i] = static_cast<uint8_t>((inSecond[i] * inRatio + inFirst[i] * (65536u - inRatio) + 32768u) >> 16);
}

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
        const auto alpha16 = hn::BitCast(d16, hn::Or(alpha, hn::ShiftLeft<16>(alpha)));
        const auto halves = hn::BitCast(d16, pixels);
        const auto even = hn::And(halves, lowBytes); // alpha, green
        const auto odd = hn::ShiftRight<8>(halves);  // red, blue
        const auto evenScaled = hn::MulHigh(hn::Add(hn::Mul(even, alpha16), rounding), scale);
        const auto oddScaled = hn::MulHigh(hn::Add(hn::Mul(odd, alpha16), rounding), scale);
        const auto scaled = hn::BitCast(d32, hn::Or(evenScaled, hn::ShiftLeft<8>(oddScaled)));
        const auto result = hn::Or(hn::AndNot(alphaMask, scaled), alpha);
        hn::StoreU(result, d32, reinterpret_cast<uint32_t*>(outDestination) + i);
    }
#endif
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

int32_t ConvolveRowSpanVector(const ConvolvePlan& inPlan, const uint8_t* const* inRows, uint8_t* outRow,
                              int32_t inFirst, int32_t inEnd)
{
    const hn::ScalableTag<int32_t> d;
    const hn::Rebind<float, decltype(d)> df;
    const int32_t lanes = static_cast<int32_t>(hn::Lanes(d));
    const auto mask = hn::Set(d, int32_t{kByteMask});
    const auto zero = hn::Zero(d);
    const auto one = hn::Set(d, 1);
    const auto top = hn::Set(d, int32_t{kByteMask});
    int32_t x = inFirst;
    for (; x + lanes <= inEnd; x += lanes)
    {
        auto sums = std::array<hn::Vec<decltype(d)>, kChannels>{zero, zero, zero, zero};
        for (size_t t = 0; t < inPlan.mTapCount; ++t)
        {
            const ConvolveTap& tap = inPlan.mTaps[t];
            const auto pixels = hn::LoadU(
                d, reinterpret_cast<const int32_t*>(inRows[tap.mRow] + ptrdiff_t(x + tap.mColumn) * kChannels));
            for (int channel = 0; channel < kChannels; ++channel)
            {
                const auto value = hn::And(hn::ShiftRightSame(pixels, 8 * channel), mask);
                sums[channel] = hn::Add(sums[channel], hn::Mul(value, hn::Set(d, tap.mWeights[channel])));
            }
        }
        auto result = zero;
        for (int channel = 0; channel < kChannels; ++channel)
        {
            // Truncating division of |sum| by a reciprocal estimate, put right by one step either way.
            const auto sum = sums[channel];
            const auto divisor = hn::Set(d, inPlan.mDivisors[channel]);
            const auto magnitude = hn::Abs(sum);
            const auto inverse = hn::Set(df, 1.0f / static_cast<float>(inPlan.mDivisors[channel]));
            auto quotient = hn::ConvertTo(d, hn::Mul(hn::ConvertTo(df, magnitude), inverse));
            const auto remainder = hn::Sub(magnitude, hn::Mul(quotient, divisor));
            quotient = hn::IfThenElse(hn::Gt(zero, remainder), hn::Sub(quotient, one), quotient);
            quotient = hn::IfThenElse(hn::Gt(remainder, hn::Sub(divisor, one)), hn::Add(quotient, one), quotient);
            const auto sign = hn::ShiftRight<31>(sum);
            auto value = hn::Sub(hn::Xor(quotient, sign), sign);
            value = inPlan.mKeepLowByte ? hn::And(value, mask) : hn::Min(hn::Max(value, zero), top);
            result = hn::Or(result, hn::ShiftLeftSame(value, 8 * channel));
        }
        hn::StoreU(result, d, reinterpret_cast<int32_t*>(outRow + ptrdiff_t(x) * kChannels));
    }
    return x;
}

} // namespace ML::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace ML {

HWY_EXPORT(BlendPremultipliedBytesVector);
HWY_EXPORT(PremultiplyPixelsVector);
HWY_EXPORT(ConvolveRowSpanVector);

void BlendPremultipliedBytes(const uint8_t* inFirst, const uint8_t* inSecond, uint8_t* outBytes, size_t inCount,
                             uint32_t inRatio)
{
    HWY_DYNAMIC_DISPATCH(BlendPremultipliedBytesVector)(inFirst, inSecond, outBytes, inCount, inRatio);
}

void PremultiplyPixels(const uint8_t* inSource, uint8_t* outDestination, size_t inPixels)
{
    HWY_DYNAMIC_DISPATCH(PremultiplyPixelsVector)(inSource, outDestination, inPixels);
}

int32_t ConvolveRowSpan(const ConvolvePlan& inPlan, const uint8_t* const* inRows, uint8_t* outRow, int32_t inFirst,
                        int32_t inEnd)
{
    return HWY_DYNAMIC_DISPATCH(ConvolveRowSpanVector)(inPlan, inRows, outRow, inFirst, inEnd);
}

} // namespace ML
#endif
