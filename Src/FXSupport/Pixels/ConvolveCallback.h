#pragma once
// Convolving a world with one kernel for each channel.

#include "API/Inc/Plugin/EffectWorld.h"
#include "API/Inc/Plugin/PluginBase.h"

#include <cstdint>

namespace ML {

/// Bits of the convolve callback's flags.
enum KXConvolveFlag : uint32_t
{
    kKXConvolve_OneDimensional = 1u << 0, // a row of inKernelSize weights; else inKernelSize x inKernelSize
    kKXConvolve_NormaliseBySum = 1u << 1, // divide by each kernel's sum (1 when it is 0); else by entries x 255
    kKXConvolve_KeepLowByte = 1u << 2,    // store the low byte of each result; else clamp to 0..255
    kKXConvolve_Vertical = 1u << 5,       // with kKXConvolve_OneDimensional: a column, not a row
};

/// Each destination pixel becomes the weighted sum of the source pixels around the same place, over the
/// destination's size, divided and clamped as inFlags say; window positions outside the destination are left
/// out. Kernels are read row by row, not flipped. Source and destination may be the same world. The area is not
/// read. KX_Err_BAD_ARGUMENT for a missing world,
/// pixels or kernel, a size that is not odd and positive, or a source smaller than the destination.
/// [the plug-in's thread]
KX_Err FX40CB_convolve(KX_ProgressInfo inEffectRef, KX_LayerDef* inSource, const KX_Rect* inArea, uint32_t inFlags,
                       int32_t inKernelSize, const int32_t* inAlphaKernel, const int32_t* inRedKernel,
                       const int32_t* inGreenKernel, const int32_t* inBlueKernel, KX_LayerDef* outDestination);

} // namespace ML
