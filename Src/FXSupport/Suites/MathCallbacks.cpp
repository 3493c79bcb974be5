// The C library's maths and string functions for plug-ins, and the Gaussian profile.

#include "Src/FXSupport/Suites/UtilityCallbacks.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace ML {

double FX40CB_ANSI_atan(double inX)
{
    return std::atan(inX);
}

double FX40CB_ANSI_atan2(double inY, double inX)
{
    return std::atan2(inY, inX);
}

double FX40CB_ANSI_ceil(double inX)
{
    return std::ceil(inX);
}

double FX40CB_ANSI_cos(double inX)
{
    return std::cos(inX);
}

double FX40CB_ANSI_exp(double inX)
{
    return std::exp(inX);
}

double FX40CB_ANSI_fabs(double inX)
{
    return std::fabs(inX);
}

double FX40CB_ANSI_floor(double inX)
{
    return std::floor(inX);
}

double FX40CB_ANSI_fmod(double inX, double inY)
{
    return std::fmod(inX, inY);
}

// The squares are summed as they are, so 3 and 4 give sqrt(9 + 16) = 5.
double FX40CB_ANSI_hypot(double inX, double inY)
{
    return std::sqrt(inX * inX + inY * inY);
}

double FX40CB_ANSI_log(double inX)
{
    return std::log(inX);
}

double FX40CB_ANSI_log10(double inX)
{
    return std::log10(inX);
}

double FX40CB_ANSI_pow(double inX, double inY)
{
    return std::pow(inX, inY);
}

double FX40CB_ANSI_sin(double inX)
{
    return std::sin(inX);
}

double FX40CB_ANSI_sqrt(double inX)
{
    return std::sqrt(inX);
}

double FX40CB_ANSI_tan(double inX)
{
    return std::tan(inX);
}

// Answers the number of characters written, without the terminating zero, or -1 for a null
// argument, when the buffer stays as it was.
int32_t FX40CB_ANSI_sprintf(char* outBuffer, const char* inFormat, ...)
{
    if (!outBuffer || !inFormat)
        return -1;
    va_list args;
    va_start(args, inFormat);
    // The interface carries no length: the plug-in promises a buffer large enough.
    const int written = std::vsprintf(outBuffer, inFormat, args);
    // The list must be closed in the function that opened it, so the count is held in a local
    // until then.
    va_end(args);
    return written;
}

// With either pointer null nothing is copied, and the destination comes back as it was given.
char* FX40CB_ANSI_strcpy(char* outDestination, const char* inSource)
{
    if (outDestination && inSource)
        std::strcpy(outDestination, inSource);
    return outDestination;
}

double FX40CB_ANSI_asin(double inX)
{
    return std::asin(inX);
}

double FX40CB_ANSI_acos(double inX)
{
    return std::acos(inX);
}

// Falls from 1 at 0 through about 0.506 at 0.5 to about 0.0002 at 1.
double KXp_GaussianValue(double inX)
{
    constexpr double kFalloff = 2.378;
    // Stretching the drop brings the curve down almost to zero at 1; the bare exponential would
    // still be near 0.093 there.
    constexpr double kStretch = 1.102;
    // Further out the stretched curve would go below zero, towards -0.102.
    if (inX > 1.0)
        return 0.0;
    return 1.0 - (1.0 - std::exp(-kFalloff * inX * inX)) * kStretch;
}

} // namespace ML
