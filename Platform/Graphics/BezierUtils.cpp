#include "Platform/Graphics/BezierUtils.h"

namespace MF {

namespace {

/// Halving the parameter interval this often leaves it below a double's resolution over [0, 1].
constexpr int kBisectionSteps = 60;

} // namespace

double BezierCore::GetBezierValue(double inU, double inV0, double inV1, double inV2, double inV3)
{
    const double v = 1.0 - inU;
    return v * v * v * inV0 + 3.0 * v * v * inU * inV1 + 3.0 * v * inU * inU * inV2 + inU * inU * inU * inV3;
}

double BezierUtils::GetBezierTValue(double inX, double inX0, double inX1, double inX2, double inX3)
{
    if (!(inX > inX0))
        return 0.0;
    if (!(inX < inX3))
        return 1.0;
    // Non-decreasing control values make the curve monotone, so bisection always closes in on the one answer.
    double low = 0.0;
    double high = 1.0;
    for (int step = 0; step < kBisectionSteps; ++step)
    {
        const double middle = 0.5 * (low + high);
        if (BezierCore::GetBezierValue(middle, inX0, inX1, inX2, inX3) < inX)
            low = middle;
        else
            high = middle;
    }
    return 0.5 * (low + high);
}

double BezierUtils::GetBezierTValue(zummediatypes::TickTime inTime, zummediatypes::TickTime inTime0,
                                    zummediatypes::TickTime inTime1, zummediatypes::TickTime inTime2,
                                    zummediatypes::TickTime inTime3)
{
    // Measured from the first control time, so the ticks of long timelines keep their precision.
    const auto offset = [&](zummediatypes::TickTime inValue) {
        return static_cast<double>((inValue - inTime0).GetTicks());
    };
    return GetBezierTValue(offset(inTime), 0.0, offset(inTime1), offset(inTime2), offset(inTime3));
}

} // namespace MF
