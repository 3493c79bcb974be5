#pragma once
// The arithmetic of splitting an outline's segment, shared by the mask and shape path edits. Internal to
// Platform/Graphics.

#include "Platform/Base/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace zumcore::graphics {

/// The index of the point a segment that starts at point inIndex ends at: the next one, or the first for the
/// last point of a closed outline; empty when no segment starts there.
inline std::optional<size_t> SegmentEnd(size_t inCount, bool inClosed, uint32_t inIndex)
{
    if (inIndex >= inCount || inCount < 2)
        return std::nullopt;
    if (inIndex + 1 < inCount)
        return inIndex + 1;
    return inClosed ? std::optional<size_t>(0) : std::nullopt;
}

/// The place inT along a segment; outside 0 to 1 the nearest end. Empty for a position that is not a number, and
/// for a place that a float cannot hold, as when handles near the float's limits sum beyond it: a point written
/// there could not be read back.
inline std::optional<geom::PointT<float>> CubicPointAt(geom::PointT<float> inStart, geom::PointT<float> inStartHandle,
                                                       geom::PointT<float> inEndHandle, geom::PointT<float> inEnd,
                                                       float inT)
{
    if (std::isnan(inT))
        return std::nullopt;
    const double u = std::clamp(static_cast<double>(inT), 0.0, 1.0);
    const double v = 1.0 - u;
    const auto axis = [&](double inA, double inB, double inC, double inD) {
        return v * v * v * inA + 3.0 * v * v * u * inB + 3.0 * v * u * u * inC + u * u * u * inD;
    };
    const double x = axis(inStart.x, inStartHandle.x, inEndHandle.x, inEnd.x);
    const double y = axis(inStart.y, inStartHandle.y, inEndHandle.y, inEnd.y);
    const auto fits = [](double inValue) { return std::abs(inValue) <= std::numeric_limits<float>::max(); };
    if (!fits(x) || !fits(y)) // also false for a NaN
        return std::nullopt;
    return geom::PointT<float>{static_cast<float>(x), static_cast<float>(y)};
}

} // namespace zumcore::graphics
