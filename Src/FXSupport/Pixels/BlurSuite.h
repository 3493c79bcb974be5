#pragma once
// The "FLT Blur Suite": a Gaussian blur of one world into another and a directional blur at any angle, which
// shears the picture line by line so that the blur runs along one axis, and shears it back. Any thread; no
// locks.

#include "API/Inc/Plugin/EffectBlur.h"

#include <cstdint>

namespace ML {

/// Blurs inSource into outDestination, both of one format of 8-bit or float BGRA or VUYA; a radius of 0 or less
/// leaves that direction unblurred. KX_Err_UNRECOGNIZED_PARAM_TYPE for any other or differing formats,
/// KX_Err_BAD_ARGUMENT for a missing world or a radius that is not finite or above kMaxBlurRadius.
KX_Err FastBlur(void* inContext, const KX_LayerDef* inSource, float inRadiusX, float inRadiusY,
                KX_LayerDef* outDestination);
/// Does nothing and answers 0.
KX_Err BoxBlur(void* inContext, const KX_LayerDef* inSource, float inRadiusX, float inRadiusY,
               KX_LayerDef* outDestination);
/// The margins of a directional blur: the length times the factor times the sine (x) or cosine (y) of the angle,
/// rounded up. KX_Err_BAD_ARGUMENT for a null output or input that is not finite.
KX_Err ComputeDirectionalBlurRadii(double inHorizontalFactor, double inVerticalFactor, double inAngle, double inLength,
                                   int32_t* outRadiusX, int32_t* outRadiusY);
/// Blurs the 8-bit inSource along the angle into outDestination, placed by the worlds' origins; a length of 0
/// or less touches nothing. KX_Err_BAD_ARGUMENT for a missing world, input that is not finite or a blur radius
/// above kMaxBlurRadius; KX_Err_OUT_OF_MEMORY without work worlds.
KX_Err DirectionalBlur(FLT_BlurContext* inContext, void* inReserved, double inHorizontalFactor, double inVerticalFactor,
                       double inLength, double inAngle, const KX_LayerDef* inSource, KX_LayerDef* outDestination);

/// The suite's table, in slot order.
extern const FLT_BlurSuite1 kBlurSuite1;

/// Shifts line inLine of ioWorld by inOffset pixels (16.16; positive toward higher x) with linear weights;
/// what comes in from outside the line is transparent black. The line is first copied to row inScratchRow of
/// ioScratch, which answers 1, untouched, when it is narrower than the line.
int32_t ShiftRowSubpixel8(KX_LayerDef& ioWorld, int64_t inOffset, int32_t inLine, int32_t inScratchRow,
                          KX_LayerDef& ioScratch);
/// The same for a column, positive offsets toward higher y.
int32_t ShiftColumnSubpixel8(KX_LayerDef& ioWorld, int64_t inOffset, int32_t inLine, int32_t inScratchRow,
                             KX_LayerDef& ioScratch);

} // namespace ML
