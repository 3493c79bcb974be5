#pragma once
// The transform that Motion, a graphic group or a graphic sub-group applies to an effect's layer, rebuilt from
// their parameters at the effect's current time, as matrices between the layer and the sequence, and the point
// conversions that chain those matrices through the nesting of a graphic's groups. Nothing is cached: every call
// reads the project model again.

#include "API/Inc/Plugin/PluginBase.h"
#include "Platform/Base/Geometry.h"

#include <cstdint>

namespace ML {

class FXEffectReference;

/// What a transform component says about the layer: anchor as a fraction of the layer bounds, position as a
/// fraction of the layer rectangle, scale factors, rotation in degrees in [0, 360), anti-flicker in [0, 1].
struct FXLayerTransform
{
    zumcore::geom::PointT<double> mAnchor{0.5, 0.5};
    zumcore::geom::PointT<double> mPosition{0.5, 0.5};
    zumcore::geom::PointT<double> mScale{1.0, 1.0};
    float mRotation = 0.0f;
    float mAntiFlicker = 0.0f;
};

/// The transform of Motion (inIsGraphic false), of the graphic group (inIsGraphic, inSubGroupIndex 0) or of the
/// graphic sub-group rendering that layer index; the defaults when the chain holds no such component, the
/// later of two. Throws the null-pointer exception when the project model hands out an empty reference.
/// [the thread of the plug-in call]
FXLayerTransform EvaluateLayerTransform(const FXEffectReference& inEffect, bool inIsGraphic, uint32_t inSubGroupIndex);

/// Layer to composition (sequence) pixels. inLayerPAR widens the layer bounds by the clip's pixel aspect ratio
/// against the layer's. False, with the identity in outMatrix, when a pixel aspect ratio is zero.
bool GetLayerToCompMatrix(const FXEffectReference& inEffect, KX_FloatMatrix3& outMatrix, bool inLayerPAR,
                          bool inIsGraphic, uint32_t inSubGroupIndex);
/// The exact inverse. False, with the identity in outMatrix, when it does not exist: a zero scale or a zero pixel
/// aspect ratio.
bool GetCompToLayerMatrix(const FXEffectReference& inEffect, KX_FloatMatrix3& outMatrix, bool inLayerPAR,
                          bool inIsGraphic, uint32_t inSubGroupIndex);

/// One matrix step on a point in pixels, through 16.16 as plug-ins see it: rounded half away from zero into
/// fixed point, transformed with truncation, and back.
void LayerToSequencePointOnly(const KX_FloatMatrix3& inMatrix, zumcore::geom::PointT<double>& ioPoint);

/// A sequence point into the layer: through Motion, then (inIncludeGraphics) the graphic group, the enclosing
/// sub-groups outermost first, and unless inStopBeforeOwnSubGroup the layer's own sub-group. A step whose
/// matrix does not exist leaves the point where it is.
void SequenceToLayerPoint(const FXEffectReference& inEffect, zumcore::geom::PointT<double>& ioPoint,
                          bool inIncludeGraphics, bool inStopBeforeOwnSubGroup);
/// A layer point into the sequence: without inIncludeGraphics through Motion alone; else through the layer's own
/// sub-group and the enclosing ones innermost first (when the effect has a graphics transform), the graphic
/// group, and unless inStopBeforeMotion Motion.
void LayerToSequencePoint(const FXEffectReference& inEffect, zumcore::geom::PointT<double>& ioPoint,
                          bool inIncludeGraphics, bool inStopBeforeMotion);

} // namespace ML
