/*
 * Turns a frame rate, held as ticks per frame, into a scale and a sample size of 32 bits each, and
 * back. The way out divides both tick counts by their common divisor and falls back to continued
 * fractions only when a reduced term is still too large. The way back multiplies before it
 * divides, so that only the final rounding loses anything.
 */
#include "Platform/PluginSupport/TimeRecord.h"

#include <limits>
#include <numeric>

namespace ML {

namespace {

using zummediatypes::FrameRate;
using zummediatypes::kTicksPerSecond;

constexpr uint64_t kLargestTerm = std::numeric_limits<uint32_t>::max();

/// The fraction nearest inNumerator / inDenominator whose terms both fit 32 bits, by continued fractions.
TDB_TimeRecord NearestFraction(uint64_t inNumerator, uint64_t inDenominator)
{
    // Convergents h/k; the last one within the limit is the best approximation of its size.
    uint64_t h0 = 0, h1 = 1, k0 = 1, k1 = 0;
    uint64_t n = inNumerator, d = inDenominator;
    // For 30000 / 1001 the quotients 29, 1 and 32 give 29/1, 30/1 and 989/33, each nearer than the
    // last. The loop ends at remainder 0 or before a term passes 32 bits.
    while (d != 0)
    {
        const uint64_t a = n / d;
        const unsigned __int128 h2 = static_cast<unsigned __int128>(a) * h1 + h0;
        const unsigned __int128 k2 = static_cast<unsigned __int128>(a) * k1 + k0;
        if (h2 > kLargestTerm || k2 > kLargestTerm)
            break;
        h0 = h1, h1 = static_cast<uint64_t>(h2);
        k0 = k1, k1 = static_cast<uint64_t>(k2);
        const uint64_t r = n % d;
        n = d, d = r;
    }
    // k1 is still 0 when the first quotient was already too large; h1 is 0 when the value is too
    // small for a 32-bit denominator.
    if (h1 == 0 || k1 == 0)
        return TDB_TimeRecord{0, 0, 0};
    return TDB_TimeRecord{0, static_cast<uint32_t>(h1), static_cast<uint32_t>(k1)};
}

} // namespace

TDB_TimeRecord ConvertFrameRateToTDB(FrameRate inFrameRate) noexcept
{
    const int64_t ticksPerFrame = inFrameRate.GetTicksPerFrame();
    if (ticksPerFrame <= 0 || inFrameRate == zummediatypes::kFrameRate_Zero)
        return TDB_TimeRecord{0, 0, 0};
    // A frame of one twenty-fifth of a second is itself the divisor, which leaves scale 25 and
    // sample size 1.
    const uint64_t divisor = static_cast<uint64_t>(std::gcd(kTicksPerSecond, ticksPerFrame));
    const uint64_t scale = static_cast<uint64_t>(kTicksPerSecond) / divisor;
    const uint64_t sampleSize = static_cast<uint64_t>(ticksPerFrame) / divisor;
    if (scale <= kLargestTerm && sampleSize <= kLargestTerm)
        return TDB_TimeRecord{0, static_cast<uint32_t>(scale), static_cast<uint32_t>(sampleSize)};
    return NearestFraction(scale, sampleSize);
}

FrameRate ConvertTDBToFrameRate(const TDB_TimeRecord& inRecord) noexcept
{
    if (inRecord.scale == 0 || inRecord.sampleSize == 0)
        return zummediatypes::kFrameRate_Zero;
    const unsigned __int128 scaled = static_cast<unsigned __int128>(kTicksPerSecond) * inRecord.sampleSize;
    // Adding half the scale before dividing rounds to the nearest tick; the 128-bit product cannot
    // overflow.
    const unsigned __int128 ticks = (scaled + inRecord.scale / 2) / inRecord.scale;
    if (ticks == 0 || ticks >= static_cast<unsigned __int128>(std::numeric_limits<int64_t>::max()))
        return zummediatypes::kFrameRate_Zero;
    return FrameRate(static_cast<int64_t>(ticks));
}

} // namespace ML
