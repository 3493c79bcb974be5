#pragma once
// Converting 8-bit ARGB pixels between straight and premultiplied alpha, against a black, white, grey or any
// matte. The scanline converters are also what the transfer-mode engine converts its rows with.

#include "API/Inc/Plugin/EffectWorld.h"
#include "API/Inc/Plugin/PluginBase.h"
#include "Src/FXSupport/Pixels/MatteScanlines.h"

#include <cstdint>

namespace ML {

/// Premultiplies (inForward non-zero) or unpremultiplies every pixel of the world in place against black. 0;
/// KX_Err_BAD_ARGUMENT for a missing world or pixels; KX_Err_OUT_OF_MEMORY before the tables are built.
/// [the plug-in's thread]
KX_Err FX40CB_premultiply(KX_ProgressInfo inEffectRef, int32_t inForward, KX_LayerDef* ioWorld);

/// The source into the destination, premultiplied or unpremultiplied against *inMatte (black when null); the
/// pixels both worlds have. 1 when a world is missing; else the iterate callback's result.
KX_Err FX40CB_premultiply_color(KX_ProgressInfo inEffectRef, KX_LayerDef* inSource, const KX_Pixel* inMatte,
                                int32_t inForward, KX_LayerDef* outDestination);

// The scanline converters are MatteScanlines.h's.

/// The pixel functions of premultiply_color; inMatte is the matte pixel. [any thread]
KX_Err PremultiplyWithColorPixel(void* inMatte, int32_t inX, int32_t inY, KX_Pixel* inPixel, KX_Pixel* outPixel);
KX_Err UnpremultiplyWithColorPixel(void* inMatte, int32_t inX, int32_t inY, KX_Pixel* inPixel, KX_Pixel* outPixel);

} // namespace ML
