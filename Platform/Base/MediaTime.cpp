/*
 * Converts ticks to frame numbers and rational seconds to ticks, rounding toward minus infinity
 * and clamping what does not fit the result type.
 */
#include "Platform/Base/MediaTime.h"

#include "Platform/Base/Errors.h"

namespace zummediatypes {

namespace {

/// The quotient rounded toward minus infinity; inDivisor is positive.
template <class Int>
Int FloorDivide(Int inDividend, Int inDivisor)
{
    Int quotient = inDividend / inDivisor;
    // Integer division truncates toward zero, so a negative remainder means the quotient is one
    // too high: -7 / 2 gives -3 with remainder -1, corrected to -4.
    if (inDividend % inDivisor < 0)
        --quotient;
    return quotient;
}

} // namespace

int64_t TickTime::ToFrame64(FrameRate inRate) const
{
    // FloorDivide's correction holds only for a positive divisor, and zero would be undefined.
    ZUM_CONTRACT(inRate.GetTicksPerFrame() > 0);
    return FloorDivide(mTicks, inRate.GetTicksPerFrame());
}

int32_t TickTime::ToFrame32(FrameRate inRate) const
{
    const int64_t frames = ToFrame64(inRate);
    if (frames > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (frames < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(frames);
}

TickTime RatioTimeToTime(const boost::rational<int64_t>& inSeconds)
{
    // A normalised rational has a positive denominator; the product needs 128 bits.
    const __int128 ticks =
        FloorDivide<__int128>(__int128(inSeconds.numerator()) * kTicksPerSecond, __int128(inSeconds.denominator()));
    // Clamping must happen in 128 bits, before the cast, which would otherwise drop the high bits.
    if (ticks > std::numeric_limits<int64_t>::max())
        return TickTime(std::numeric_limits<int64_t>::max());
    if (ticks < std::numeric_limits<int64_t>::min())
        return TickTime(std::numeric_limits<int64_t>::min());
    return TickTime(static_cast<int64_t>(ticks));
}

} // namespace zummediatypes
