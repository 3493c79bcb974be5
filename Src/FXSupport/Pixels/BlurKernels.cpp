/*
 * Computes weighted sums of channel bytes, either along one line or across several rows, and
 * divides them exactly. Both directions widen bytes to 32-bit lanes and hand the sums to one
 * shared division step, which also puts back the centre byte for channels that are not selected.
 * Both process whole vectors only and return the number of bytes done, so the caller must finish
 * the remainder. The code is compiled once per processor target, and the wrappers at the end
 * choose among the variants at run time.
 */
#include "Src/FXSupport/Pixels/BlurKernels.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "Src/FXSupport/Pixels/BlurKernels.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace ML::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// One channel byte a 32-bit lane: the sums need more than 16 bits.
using LaneTag = hn::ScalableTag<int32_t>;

/// The exact quotient and the channel selection shared by both directions.
class BlurDivision
{
public:
    // The divisor must not be zero. Divisor minus one is stored so that a plain greater-than test
    // finds remainders that reach the divisor.
    BlurDivision(uint32_t inDivisor, uint32_t inChannels)
        : mDivisor(hn::Set(LaneTag(), int32_t(inDivisor))), mLastRemainder(hn::Set(LaneTag(), int32_t(inDivisor) - 1)),
          mInverse(hn::Set(hn::Rebind<float, LaneTag>(), 1.0f / float(inDivisor))),
          mChannels(hn::Set(LaneTag(), int32_t(inChannels)))
    {}

    /// sum / divisor for the selected channels of bytes starting at inFirstByte, the centre value elsewhere.
    HWY_INLINE hn::Vec<LaneTag> Apply(hn::Vec<LaneTag> inSum, hn::Vec<LaneTag> inCentre, size_t inFirstByte) const
    {
        const LaneTag d;
        const hn::Rebind<float, LaneTag> df;
        constexpr int32_t kChannelOfByte = 3;
        const auto one = hn::Set(d, 1);
        const auto zero = hn::Zero(d);
        // Below 2^24 the sum is exact in single precision; the rounded reciprocal is off by at most one, which
        // the remainder puts right.
        auto quotient = hn::ConvertTo(d, hn::Mul(hn::ConvertTo(df, inSum), mInverse));
        // With divisor 10 and sum 30, an estimate of 2 leaves remainder 10, which is above 9, so
        // the quotient becomes 3. An estimate one too high shows up as a negative remainder
        // instead.
        const auto remainder = hn::Sub(inSum, hn::Mul(quotient, mDivisor));
        quotient = hn::IfThenElse(hn::Lt(remainder, zero), hn::Sub(quotient, one), quotient);
        quotient = hn::IfThenElse(hn::Gt(remainder, mLastRemainder), hn::Add(quotient, one), quotient);
        // Works out the channel of each lane even when the vector starts in the middle of a pixel:
        // from byte 6 the lanes are channels 2, 3, 0, 1 and so on. A mask of 14 then blurs
        // channels 1 to 3 and keeps byte 0 of each pixel.
        const auto channel = hn::And(hn::Iota(d, int32_t(inFirstByte & kChannelOfByte)), hn::Set(d, kChannelOfByte));
        const auto selected = hn::Ne(hn::And(hn::Shl(one, channel), mChannels), zero);
        return hn::IfThenElse(selected, quotient, inCentre);
    }

private:
    hn::Vec<LaneTag> mDivisor;
    hn::Vec<LaneTag> mLastRemainder;
    hn::Vec<hn::Rebind<float, LaneTag>> mInverse;
    hn::Vec<LaneTag> mChannels;
};

// The taps reach 4 * inReach bytes to either side, so inFirst must be at least that far from the
// line's start and inEnd from its end. The output must be a separate buffer, because later bytes
// still read their unblurred neighbours.
size_t BlurLineInteriorVector(const uint8_t* HWY_RESTRICT inLine, uint8_t* HWY_RESTRICT outLine, size_t inFirst,
                              size_t inEnd, const int32_t* HWY_RESTRICT inWeights, int32_t inReach, uint32_t inDivisor,
                              uint32_t inChannels)
{
    const LaneTag d;
    const hn::Rebind<uint8_t, LaneTag> d8;
    const size_t lanes = hn::Lanes(d);
    constexpr size_t kPixelBytes = 4;
    const BlurDivision division(inDivisor, inChannels);
    size_t i = inFirst;
    for (; i + lanes <= inEnd; i += lanes)
    {
        const auto centre = hn::PromoteTo(d, hn::LoadU(d8, inLine + i));
        auto sum = hn::Mul(centre, hn::Set(d, inWeights[0]));
        for (int32_t k = 1; k <= inReach; ++k)
        {
            const size_t offset = kPixelBytes * size_t(k);
            // Bytes at equal distance share a weight, so they are added before the one
            // multiplication. With bytes 10, 20, 30, weights 2 and 1 and divisor 4, the sum is 2 *
            // 20 + 1 * 40 = 80 and the result 20.
            const auto pair = hn::Add(hn::PromoteTo(d, hn::LoadU(d8, inLine + i - offset)),
                                      hn::PromoteTo(d, hn::LoadU(d8, inLine + i + offset)));
            sum = hn::Add(sum, hn::Mul(pair, hn::Set(d, inWeights[k])));
        }
        hn::StoreU(hn::DemoteTo(d8, division.Apply(sum, centre, i)), d8, outLine + i);
    }
    return i - inFirst;
}

size_t BlurAcrossRowsVector(const uint8_t* const* HWY_RESTRICT inRows, const int32_t* HWY_RESTRICT inWeights,
                            size_t inRowCount, const uint8_t* HWY_RESTRICT inCentre, uint8_t* HWY_RESTRICT outRow,
                            size_t inBytes, uint32_t inDivisor, uint32_t inChannels)
{
    const LaneTag d;
    const hn::Rebind<uint8_t, LaneTag> d8;
    const size_t lanes = hn::Lanes(d);
    const BlurDivision division(inDivisor, inChannels);
    size_t i = 0;
    for (; i + lanes <= inBytes; i += lanes)
    {
        auto sum = hn::Zero(d);
        // Here a weight belongs to a row by index and is not mirrored: the caller supplies one for
        // each row, unlike the line version, where the index is a distance.
        for (size_t j = 0; j < inRowCount; ++j)
            sum = hn::Add(sum, hn::Mul(hn::PromoteTo(d, hn::LoadU(d8, inRows[j] + i)), hn::Set(d, inWeights[j])));
        const auto centre = hn::PromoteTo(d, hn::LoadU(d8, inCentre + i));
        hn::StoreU(hn::DemoteTo(d8, division.Apply(sum, centre, i)), d8, outRow + i);
    }
    // For 30 bytes and 8 lanes this is 24, and bytes 24 to 29 of outRow have not been written.
    return i;
}

} // namespace ML::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace ML {

HWY_EXPORT(BlurLineInteriorVector);
HWY_EXPORT(BlurAcrossRowsVector);

size_t BlurLineInterior(const uint8_t* inLine, uint8_t* outLine, size_t inFirst, size_t inEnd, const int32_t* inWeights,
                        int32_t inReach, uint32_t inDivisor, uint32_t inChannels)
{
    return HWY_DYNAMIC_DISPATCH(BlurLineInteriorVector)(inLine, outLine, inFirst, inEnd, inWeights, inReach, inDivisor,
                                                        inChannels);
}

size_t BlurAcrossRows(const uint8_t* const* inRows, const int32_t* inWeights, size_t inRowCount,
                      const uint8_t* inCentre, uint8_t* outRow, size_t inBytes, uint32_t inDivisor, uint32_t inChannels)
{
    return HWY_DYNAMIC_DISPATCH(BlurAcrossRowsVector)(inRows, inWeights, inRowCount, inCentre, outRow, inBytes,
                                                      inDivisor, inChannels);
}

} // namespace ML
#endif
