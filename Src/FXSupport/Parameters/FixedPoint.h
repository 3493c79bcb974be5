#pragma once
// 16.16 fixed-point numbers, as plug-ins give points, fixed sliders and angles.

#include "Platform/Base/FloatToInt.h"

#include <cstdint>

namespace ML::FixedPoint {

inline constexpr double kOne = 65536.0;
inline constexpr float kOneOverOne = 1.0f / 65536.0f;

/// A real number rounded half away from zero to the nearest integer; beyond the 32-bit range it saturates, and
/// NaN gives 0. [any thread]
inline int32_t RoundHalfAway(double inValue)
{
    return zumcore::utility::FloatToInt<int32_t>(inValue + (inValue < 0.0 ? -0.5 : 0.5));
}

/// inValue in 16.16, rounded half away from zero. [any thread]
inline int32_t FromReal(double inValue)
{
    return RoundHalfAway(inValue * kOne);
}

/// As FromReal, with the product formed in single precision, as float values always were. [any thread]
inline int32_t FromFloat(float inValue)
{
    const float scaled = inValue * static_cast<float>(kOne);
    return RoundHalfAway(static_cast<double>(scaled));
}

/// A 16.16 value as a float. [any thread]
inline float ToFloat(int32_t inFixed)
{
    return static_cast<float>(inFixed) * kOneOverOne;
}

} // namespace ML::FixedPoint
