#pragma once
// The evaluated transform of one layer of a graphic, as the project model's graphics transform hands it around.

#include "Platform/Base/Geometry.h"

#include <cstddef>

namespace BE {

/// Position and anchor are fractions of the sequence frame (pixel = value x frame width or height); the scales
/// are factors (1 is 100 percent); the rotation is in degrees, clockwise on screen.
struct GraphicsParams
{
    zumcore::geom::PointT<double> position{};
    zumcore::geom::PointT<double> anchor{};
    double scaleX = 0.0;
    double scaleY = 0.0;
    float rotation = 0.0f;
};

static_assert(offsetof(GraphicsParams, position) == 0);
static_assert(offsetof(GraphicsParams, anchor) == 16);
static_assert(offsetof(GraphicsParams, scaleX) == 32);
static_assert(offsetof(GraphicsParams, scaleY) == 40);
static_assert(offsetof(GraphicsParams, rotation) == 48);

} // namespace BE
