#pragma once
// The 3 x 3 matrices that carry points between an effect's layer and its sequence. A point is the row vector
// [x y 1], so a product applies its left factor first; the translation sits in the last row and the third
// column is never divided by (affine only). The primitives append one step to a matrix in place.

#include "API/Inc/Plugin/PluginBase.h"

#include <cstdint>

namespace ML {

/// The identity matrix.
KX_FloatMatrix3 IdentityMatrix3();

/// ioResult := ioResult x inAfter: inAfter is applied after what ioResult did. Returns 0. [any thread]
int32_t ConcatMatrix3(const KX_FloatMatrix3& inAfter, KX_FloatMatrix3& ioResult);
/// Appends a rotation by inDegrees about (inX, inY); a positive angle turns +x towards +y. An angle of exactly 0
/// leaves the matrix as it is, bit for bit. Returns 0. [any thread]
int32_t RotateMatrix3AboutPoint(KX_FloatMatrix3& ioResult, double inDegrees, double inX, double inY);
/// Appends a scale by (inScaleX, inScaleY) about (inX, inY); a scale of exactly (1, 1) leaves the matrix as it is.
/// Returns 0. [any thread]
int32_t ScaleMatrix3AboutPoint(KX_FloatMatrix3& ioResult, double inScaleX, double inScaleY, double inX, double inY);
/// Appends a translation by (inX, inY).
void TranslateMatrix3(KX_FloatMatrix3& ioResult, double inX, double inY);
/// Transforms inCount 16.16 points in place. The products are truncated toward zero, not rounded, as plug-ins
/// have always seen them. Returns 0. [any thread]
int32_t TransformPoints(const KX_FloatMatrix3& inMatrix, int32_t inCount, KX_FixedPoint* ioPoints);

} // namespace ML
