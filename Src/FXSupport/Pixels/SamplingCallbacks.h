#pragma once
// Reading a world at fractional positions: nearest pixel, bilinear and box-filtered, each for premultiplied and
// for straight alpha. Positions are 16.16 pixels; integer x is the pixel whose left edge is x. Outside the world
// the samplers see transparent black. The callbacks are what plug-ins get; the Sample* functions are the same
// operations without the guard, for the batch samplers. None allocates or locks. [any thread]

#include "API/Inc/Plugin/EffectInData.h"
#include "API/Inc/Plugin/EffectProtocol.h"
#include "API/Inc/Plugin/EffectSampling.h"

#include <cstdint>

namespace ML {

/// The pixel whose centre is nearest to (inX, inY); halves round up.
KX_Pixel SampleNearest(const KX_LayerDef& inSource, int32_t inX, int32_t inY) noexcept;
/// Bilinear, all four channels weighted alike.
KX_Pixel SampleBilinearPremul(const KX_LayerDef& inSource, int32_t inX, int32_t inY) noexcept;
/// Bilinear, colours weighted by their alpha, so that a transparent neighbour lends no colour.
KX_Pixel SampleBilinearStraight(const KX_LayerDef& inSource, int32_t inX, int32_t inY) noexcept;
/// The coverage-weighted mean of all four channels over the record's box; transparent when the box covers
/// nothing.
KX_Pixel SampleAreaPremul(const KX_SampleRecord& inRecord, int32_t inX, int32_t inY) noexcept;
/// Colours weighted by alpha and coverage over the record's box; alpha is the covered alpha over the record's
/// area, at most 255.
KX_Pixel SampleAreaStraight(const KX_SampleRecord& inRecord, int32_t inX, int32_t inY) noexcept;
// The callbacks. Each answers 0; KX_Err_BAD_ARGUMENT for a null record, source or out pixel.
KX_Err FX40CB_begin_sampling(KX_ProgressInfo inEffectRef, int32_t inQuality, uint32_t inModeFlags,
                             KX_SampleRecord* ioRecord);
KX_Err FX40CB_end_sampling(KX_ProgressInfo inEffectRef, int32_t inQuality, uint32_t inModeFlags,
                           KX_SampleRecord* ioRecord);
KX_Err FX40CB_subpixel_sample_nnsample(KX_ProgressInfo inEffectRef, KX_Fixed inX, KX_Fixed inY,
                                       const KX_SampleRecord* inRecord, KX_Pixel* outPixel);
KX_Err FX40CB_area_sample_nnsample(KX_ProgressInfo inEffectRef, KX_Fixed inX, KX_Fixed inY,
                                   const KX_SampleRecord* inRecord, KX_Pixel* outPixel);
KX_Err FX40CB_subpixel_sample_premul(KX_ProgressInfo inEffectRef, KX_Fixed inX, KX_Fixed inY,
                                     const KX_SampleRecord* inRecord, KX_Pixel* outPixel);
KX_Err FX40CB_subpixel_sample_straight(KX_ProgressInfo inEffectRef, KX_Fixed inX, KX_Fixed inY,
                                       const KX_SampleRecord* inRecord, KX_Pixel* outPixel);
KX_Err FX40CB_area_sample_premul(KX_ProgressInfo inEffectRef, KX_Fixed inX, KX_Fixed inY,
                                 const KX_SampleRecord* inRecord, KX_Pixel* outPixel);
KX_Err FX40CB_area_sample_straight(KX_ProgressInfo inEffectRef, KX_Fixed inX, KX_Fixed inY,
                                   const KX_SampleRecord* inRecord, KX_Pixel* outPixel);

} // namespace ML
