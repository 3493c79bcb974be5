#pragma once
// Single-pixel colour conversions between 8-bit ARGB and the HLS and YIQ models, and measures of a pixel, in
// integer and 16.16 arithmetic that gives the same bits everywhere. HLS is hue in degrees (0 to 360), lightness
// and saturation (0 to 1); YIQ is three 16.16 numbers. The premultiplied forms unpremultiply their input pixel
// first, or premultiply the pixel they write, through the divide and multiply tables; the straight forms ignore
// alpha and leave the alpha of a pixel they write as the caller set it.
//
// Each answers 0; KX_Err_BAD_ARGUMENT for a null pixel or value; KX_Err_OUT_OF_MEMORY for a premultiplied form
// before the tables are built; KX_Err_GENERIC after a caught exception. [any thread]

#include "API/Inc/Plugin/PluginBase.h"

#include <cstdint>

namespace ML {

KX_Err FX40CB_RGBtoHLS_straight(KX_ProgressInfo inEffectRef, const KX_Pixel* inPixel, KX_Fixed* outHLS);
KX_Err FX40CB_RGBtoHLS_premul(KX_ProgressInfo inEffectRef, const KX_Pixel* inPixel, KX_Fixed* outHLS);
KX_Err FX40CB_HLStoRGB_straight(KX_ProgressInfo inEffectRef, const KX_Fixed* inHLS, KX_Pixel* ioPixel);
KX_Err FX40CB_HLStoRGB_premul(KX_ProgressInfo inEffectRef, const KX_Fixed* inHLS, KX_Pixel* ioPixel);
KX_Err FX40CB_RGBtoYIQ_straight(KX_ProgressInfo inEffectRef, const KX_Pixel* inPixel, KX_Fixed* outYIQ);
KX_Err FX40CB_RGBtoYIQ_premul(KX_ProgressInfo inEffectRef, const KX_Pixel* inPixel, KX_Fixed* outYIQ);
KX_Err FX40CB_YIQtoRGB_straight(KX_ProgressInfo inEffectRef, const KX_Fixed* inYIQ, KX_Pixel* ioPixel);
KX_Err FX40CB_YIQtoRGB_premul(KX_ProgressInfo inEffectRef, const KX_Fixed* inYIQ, KX_Pixel* ioPixel);
/// 30 R + 59 G + 11 B: luminance in hundredths of a channel step, 0 to 25500.
KX_Err FX40CB_Luminance_straight(KX_ProgressInfo inEffectRef, const KX_Pixel* inPixel, uint32_t* outLuminance);
KX_Err FX40CB_Luminance_premul(KX_ProgressInfo inEffectRef, const KX_Pixel* inPixel, uint32_t* outLuminance);
/// The HLS hue scaled to a byte's range, 0 to 256.
KX_Err FX40CB_Hue_straight(KX_ProgressInfo inEffectRef, const KX_Pixel* inPixel, uint32_t* outHue);
KX_Err FX40CB_Hue_premul(KX_ProgressInfo inEffectRef, const KX_Pixel* inPixel, uint32_t* outHue);
/// The mean of the largest and smallest channel, 0 to 255.
KX_Err FX40CB_Lightness_straight(KX_ProgressInfo inEffectRef, const KX_Pixel* inPixel, uint32_t* outLightness);
KX_Err FX40CB_Lightness_premul(KX_ProgressInfo inEffectRef, const KX_Pixel* inPixel, uint32_t* outLightness);
/// Saturation in the product form, 0 to 255; not the quotient RGBtoHLS gives, which plug-ins tell apart.
KX_Err FX40CB_Saturation_straight(KX_ProgressInfo inEffectRef, const KX_Pixel* inPixel, uint32_t* outSaturation);
KX_Err FX40CB_Saturation_premul(KX_ProgressInfo inEffectRef, const KX_Pixel* inPixel, uint32_t* outSaturation);

/// a / b in 16.16, 0x80000000 when b is 0 or the quotient does not fit. [any thread]
KX_Fixed FixDiv(KX_Fixed inA, KX_Fixed inB);
/// One channel of an HLS colour from the model's two levels and the channel's hue (16.16 degrees). [any thread]
KX_Fixed HLSValue(KX_Fixed inLow, KX_Fixed inHigh, KX_Fixed inHue);

} // namespace ML
