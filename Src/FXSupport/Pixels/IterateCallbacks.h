#pragma once
// The iterate callbacks: a plug-in's per-pixel function over a rectangle of a world, a table look-up per channel,
// and a plug-in's function spread over the processors. The pixel iterations run on the calling thread; the
// generic one runs its slices on the process's pool, each inside the fault guard.

#include "API/Inc/Plugin/EffectInData.h"

#include <cstdint>
#include <vector>

namespace ML {

/// Calls inFunction for every pixel of inArea (the whole destination when null) in row order, with the source
/// pixel at the same place (null without a source). The rectangle is clipped to the destination and to the
/// source. Progress is reported after each row when inProgressFinal is not 0; 517 from it stops at once. The
/// function's first non-zero result, else the last progress result; KX_Err_BAD_ARGUMENT for a source without
/// pixels or a missing destination, pixels or function. [the plug-in's thread]
KX_Err FX40CB_iterate(KX_InData* inData, int32_t inProgressBase, int32_t inProgressFinal, KX_LayerDef* inSource,
                      const KX_Rect* inArea, void* inRefcon, KX_PixelFunction inFunction, KX_LayerDef* ioDestination);

/// As FX40CB_iterate, the source read at (x - origin x, y - origin y) and a zero pixel where that lies outside
/// it; the rectangle is clipped to the source's size too. 3 for a missing argument.
KX_Err FX40CB_iterate_origin(KX_InData* inData, int32_t inProgressBase, int32_t inProgressFinal, KX_LayerDef* inSource,
                             const KX_Rect* inArea, const KX_Point* inOrigin, void* inRefcon,
                             KX_PixelFunction inFunction, KX_LayerDef* ioDestination);
/// As FX40CB_iterate_origin, without clipping the rectangle to the source's size.
KX_Err FX40CB_iterate_origin_non_clip_src(KX_InData* inData, int32_t inProgressBase, int32_t inProgressFinal,
                                          KX_LayerDef* inSource, const KX_Rect* inArea, const KX_Point* inOrigin,
                                          void* inRefcon, KX_PixelFunction inFunction, KX_LayerDef* ioDestination);

/// Maps each channel of the source pixels (the destination's own without a source) through its table of 256
/// bytes into the destination; a null table leaves its channel as it is. Rectangle and progress as for
/// FX40CB_iterate.
KX_Err FX40CB_iterate_lut(KX_InData* inData, int32_t inProgressBase, int32_t inProgressFinal, KX_LayerDef* inSource,
                          const KX_Rect* inArea, const uint8_t* inAlphaTable, const uint8_t* inRedTable,
                          const uint8_t* inGreenTable, const uint8_t* inBlueTable, KX_LayerDef* ioDestination);

/// Calls inFunction inCount times (once per processor for KX_ITERATE_ONCE_PER_PROCESSOR), in slices over the
/// processors, and returns when all are done. A slice stops at its function's first non-zero result, and a
/// fault or exception in a slice stops it with KX_Err_GENERIC; the call answers the error of the lowest slice
/// that had one, else 0. A count of 0 or below -1 calls nothing. [any thread; the function runs on several]
KX_Err FX40CB_iterate_generic(int32_t inCount, void* inRefcon, KX_IterationFunction inFunction);

/// One slice of a generic iteration: inCount calls from index mStart, each told mTotal as the count.
struct IterateGenericSlice
{
    int32_t mStart = 0;
    int32_t mTotal = 0;
    int32_t mThreadIndex = 0;
    int32_t mCount = 0;

    friend bool operator==(const IterateGenericSlice&, const IterateGenericSlice&) = default;
};

/// How a generic iteration of inCount calls is sliced over inProcessors processors. [any thread]
std::vector<IterateGenericSlice> SliceGenericIteration(int32_t inCount, int32_t inProcessors);

/// The processors a generic iteration is spread over, asked once per process. [any thread]
int32_t GetCPUCount();

} // namespace ML
