#pragma once
// Conversions of a run of pixels between straight alpha and alpha premultiplied against a black, white or grey
// matte. With a source other than the destination they convert from one into the other; with a null source, or
// the destination as source, in place. Alpha is kept. 0, or 1 for a null destination. [any thread]

#include "API/Inc/Plugin/EffectProtocol.h"
#include "API/Inc/Plugin/PluginBase.h"

#include <cstdint>

namespace ML {

/// Colours scaled by alpha. In place a transparent pixel becomes all zero, which the formula gives too.
KX_Err PremultiplyScanline(KX_ProgressInfo inEffectRef, int32_t inCount, const KX_Pixel* inSource,
                           KX_Pixel* ioDestination);
/// Colours scaled back up by alpha. In place a transparent pixel becomes all zero; copied, its colours saturate.
KX_Err UnpremultiplyScanline(KX_ProgressInfo inEffectRef, int32_t inCount, const KX_Pixel* inSource,
                             KX_Pixel* ioDestination);
KX_Err PremultiplyScanlineWhite(KX_ProgressInfo inEffectRef, int32_t inCount, const KX_Pixel* inSource,
                                KX_Pixel* ioDestination);
KX_Err UnpremultiplyScanlineWhite(KX_ProgressInfo inEffectRef, int32_t inCount, const KX_Pixel* inSource,
                                  KX_Pixel* ioDestination);
/// Against the middle grey 128.
KX_Err PremultiplyScanlineGrey(KX_ProgressInfo inEffectRef, int32_t inCount, const KX_Pixel* inSource,
                               KX_Pixel* ioDestination);
KX_Err UnpremultiplyScanlineGrey(KX_ProgressInfo inEffectRef, int32_t inCount, const KX_Pixel* inSource,
                                 KX_Pixel* ioDestination);

} // namespace ML
