#pragma once
// The one conversion from floating point to integer. A plain cast is undefined for NaN and for values out of
// the target's range, and plug-ins hand us both; every conversion goes through here instead.

#include <concepts>
#include <limits>

namespace zumcore::utility {

/// inValue truncated toward zero; values beyond the range of Int give its nearest limit, NaN gives 0. [any thread]
template <std::integral Int, class Float>
requires(!std::same_as<Int, bool> && (std::same_as<Float, float> || std::same_as<Float, double>)) constexpr Int
    FloatToInt(Float inValue) noexcept
{
    using Limits = std::numeric_limits<Int>;
    // Every float is exact as a double; the limits round up to a power of two at worst, which the comparisons
    // below treat correctly because the largest double under that power still fits.
    const double value = inValue;
    if (value != value)
        return 0;
    if (value <= static_cast<double>(Limits::min()))
        return Limits::min();
    if (value >= static_cast<double>(Limits::max()))
        return Limits::max();
    return static_cast<Int>(value);
}

} // namespace zumcore::utility
