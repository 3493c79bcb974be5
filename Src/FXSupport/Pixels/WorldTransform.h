#pragma once
// Drawing one world into another under a 3 x 3 matrix, composited with a transfer mode, an optional mask and a
// field choice, and motion-blurred along a series of matrices. Pure translations become a rectangle transfer;
// every other matrix is sampled row by row in 16.16 steps. [any thread]

#include "API/Inc/Plugin/EffectSampling.h"
#include "Src/FXSupport/Pixels/TransferModes.h"

namespace ML {

/// Result of an inversion whose pivot vanishes.
inline constexpr KX_Err kTransformErr_Singular = 6;

/// The inverse of inMatrix, by elimination with partial pivoting; kTransformErr_Singular, outInverse unspecified,
/// when a pivot is below 1e-20 in magnitude.
KX_Err InvertMatrix(const KX_FloatMatrix3& inMatrix, KX_FloatMatrix3& outInverse);

/// The bounding box of inRect under the affine part of inMatrix, in whole pixels (halves up), clamped to the
/// 16.16 range.
KX_Rect TransformRectBounds(const KX_FloatMatrix3& inMatrix, const KX_Rect& inRect);

/// The transform with the caller's scratch rows. [any thread]
KX_Err TransformWorldImpl(KX_ProgressInfo inEffectRef, int32_t inQuality, uint32_t inModeFlags, int32_t inField,
                          const KX_LayerDef* inSource, const KX_TransferSettings* inSettings,
                          const KX_MaskLayer* inMask, const KX_FloatMatrix3* inMatrices, int32_t inMatrixCount,
                          bool inSourceToDestination, const KX_Rect* inDestRect, TransferScratchRows& ioScratch,
                          KX_LayerDef* ioDestination);

/// The utility callback: draws inSource into inDestRect of ioDestination under the matrices (source to destination
/// when inSourceToDestination, else destination to source); quality 1 is best. 0 also when nothing is drawn, as
/// for a matrix that cannot be inverted; 1 for a mask that does not cover the destination; KX_Err_BAD_ARGUMENT for
/// a null argument, no matrices or an unknown mask kind; the codes of the sampling and transfer steps.
KX_Err FX40CB_transform_world(KX_ProgressInfo inEffectRef, int32_t inQuality, uint32_t inModeFlags, int32_t inField,
                              KX_LayerDef* inSource, const KX_TransferSettings* inSettings, const KX_MaskLayer* inMask,
                              const KX_FloatMatrix3* inMatrices, int32_t inMatrixCount,
                              KX_Boolean inSourceToDestination, const KX_Rect* inDestRect, KX_LayerDef* ioDestination);

} // namespace ML
