#include "Src/FXSupport/Pixels/BlurKernels.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "Src/FXSupport/Pixels/BlurKernels.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace ML::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

size_t BlurLineInteriorVector(const uint8_t* HWY_RESTRICT inLine, uint8_t* HWY_RESTRICT outLine, size_t inFirst,
                              size_t inEnd, const int32_t* HWY_RESTRICT inWeights, int32_t inReach, uint32_t inDivisor,
                              uint32_t inChannels)
{
    // One channel byte a 32-bit lane: the sums need more than 16 bits.
    const hn::ScalableTag<int32_t> d;
    const hn::Rebind<uint8_t, decltype(d)> d8;
    const hn::Rebind<float, decltype(d)> df;
    const size_t lanes = hn::Lanes(d);
    constexpr size_t kPixelBytes = 4;
    constexpr int32_t kChannelOfByte = 3;

    const auto divisor = hn::Set(d, int32_t(inDivisor));
    const auto lastRemainder = hn::Set(d, int32_t(inDivisor) - 1);
    const auto inverse = hn::Set(df, 1.0f / float(inDivisor));
    const auto one = hn::Set(d, 1);
    const auto zero = hn::Zero(d);
    const auto channels = hn::Set(d, int32_t(inChannels));
    const auto channelOfLane = hn::Iota(d, 0);

    size_t i = inFirst;
    for (; i + lanes <= inEnd; i += lanes)
    {
        const auto centre = hn::PromoteTo(d, hn::LoadU(d8, inLine + i));
        auto sum = hn::Mul(centre, hn::Set(d, inWeights[0]));
        for (int32_t k = 1; k <= inReach; ++k)
        {
            const size_t offset = kPixelBytes * size_t(k);
            const auto pair = hn::Add(hn::PromoteTo(d, hn::LoadU(d8, inLine + i - offset)),
                                      hn::PromoteTo(d, hn::LoadU(d8, inLine + i + offset)));
            sum = hn::Add(sum, hn::Mul(pair, hn::Set(d, inWeights[k])));
        }
        // Below 2^24 the sum is exact in single precision; the rounded reciprocal is off by at most one, which
        // the remainder puts right.
        auto quotient = hn::ConvertTo(d, hn::Mul(hn::ConvertTo(df, sum), inverse));
        const auto remainder = hn::Sub(sum, hn::Mul(quotient, divisor));
        quotient = hn::IfThenElse(hn::Lt(remainder, zero), hn::Sub(quotient, one), quotient);
        quotient = hn::IfThenElse(hn::Gt(remainder, lastRemainder), hn::Add(quotient, one), quotient);

        const auto channel = hn::And(hn::Add(channelOfLane, hn::Set(d, int32_t(i))), hn::Set(d, kChannelOfByte));
        const auto selected = hn::Ne(hn::And(hn::Shl(one, channel), channels), zero);
        hn::StoreU(hn::DemoteTo(d8, hn::IfThenElse(selected, quotient, centre)), d8, outLine + i);
    }
    return i - inFirst;
}

} // namespace ML::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace ML {

HWY_EXPORT(BlurLineInteriorVector);

size_t BlurLineInterior(const uint8_t* inLine, uint8_t* outLine, size_t inFirst, size_t inEnd, const int32_t* inWeights,
                        int32_t inReach, uint32_t inDivisor, uint32_t inChannels)
{
    return HWY_DYNAMIC_DISPATCH(BlurLineInteriorVector)(inLine, outLine, inFirst, inEnd, inWeights, inReach, inDivisor,
                                                        inChannels);
}

} // namespace ML
#endif
