#pragma once
// The fast blur that get_callback_addr hands out, its small-radius Gaussian engine, and the Gaussian kernel
// callback. Each runs on the calling thread and takes no lock.

#include "API/Inc/Plugin/EffectBlur.h"

#include <cstdint>

namespace ML {

/// Blurs a world of premultiplied pixels in place: small radii with the separable Gaussian engine, larger ones
/// with box blurs of all four channels. KX_Err_BAD_ARGUMENT for a missing in-data or world, or a radius that is
/// NaN, at or below -1 or above kMaxBlurRadius; otherwise the engine's or the progress callback's result.
/// [the plug-in's thread]
KX_Err FX40CB_fast_blur_premul(KX_InData* inData, KX_OutData* outData, double inRadius, KX_BlurProgress* ioProgress,
                               uint32_t inFlags, KX_LayerDef* ioWorld);
/// The same for straight pixels: premultiplied through the in-data's callbacks for the blur and back after it,
/// also when the blur fails.
KX_Err FX40CB_fast_blur_straight(KX_InData* inData, KX_OutData* outData, double inRadius, KX_BlurProgress* ioProgress,
                                 uint32_t inFlags, KX_LayerDef* ioWorld);

/// The separable Gaussian engine: copies inSource into ioDestination (through the in-data's copy when they are
/// different worlds), then blurs rows (KX_FastBlur_HORIZONTAL), then columns (KX_FastBlur_VERTICAL), writing the
/// channels the flags select. An allocation failure answers KX_Err_OUT_OF_MEMORY with a message in outData.
/// [the plug-in's thread]
KX_Err FX40GaussianBlur(KX_InData* inData, KX_OutData* outData, KX_LayerDef* inSource, KX_BlurProgress* ioProgress,
                        double inRadius, uint32_t inFlags, KX_LayerDef* ioDestination);

/// Writes a Gaussian kernel of 2r + 1 columns (r the radius rounded up) and one or 2r + 1 rows into outKernel,
/// and its diameter 2r + 1. KX_Err_BAD_ARGUMENT for a null output, or a radius that is negative, NaN or above
/// kMaxBlurRadius.
KX_Err FX40CB_gaussian_kernel(KX_ProgressInfo inEffectRef, double inRadius, uint32_t inFlags, double inMultiplier,
                              int32_t* outDiameter, int32_t* outKernel);

/// The largest radius the blurs take: radii are 16-bit counts of pixels.
inline constexpr double kMaxBlurRadius = 32767.0;

} // namespace ML
