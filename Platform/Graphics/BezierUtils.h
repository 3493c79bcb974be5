#pragma once
// Cubic Bezier timing curves: easing between two times, as rolls and keyframe eases use them.

#include "Platform/Base/MediaTime.h"

namespace MF {

namespace BezierCore {

/// The cubic Bezier with control values inV0 to inV3 at parameter inU (0 to 1). [any thread]
double GetBezierValue(double inU, double inV0, double inV1, double inV2, double inV3);

} // namespace BezierCore

namespace BezierUtils {

/// The parameter u (0 to 1) at which the cubic Bezier with control values inX0 to inX3 reaches inX; the control
/// values must not decrease. Outside inX0 to inX3 it gives 0 or 1. [any thread]
double GetBezierTValue(double inX, double inX0, double inX1, double inX2, double inX3);
/// The same over times. [any thread]
double GetBezierTValue(zummediatypes::TickTime inTime, zummediatypes::TickTime inTime0, zummediatypes::TickTime inTime1,
                       zummediatypes::TickTime inTime2, zummediatypes::TickTime inTime3);

} // namespace BezierUtils

} // namespace MF
