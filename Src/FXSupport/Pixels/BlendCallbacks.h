#pragma once
// Cross-fading two worlds, and compositing a rectangle of one world behind the pixels of another.

#include "API/Inc/Plugin/EffectWorld.h"
#include "API/Inc/Plugin/PluginBase.h"

#include <cstdint>

namespace ML {

/// Mixes the two sources into the destination byte by byte, inRatio (16.16) of the second: at or below 0 the
/// first, at or above 1 the second. The destination's size is mixed; each world keeps its own row stride.
/// KX_Err_BAD_ARGUMENT for a missing world or pixels, or a source smaller than the destination.
/// [the plug-in's thread]
KX_Err FX40CB_blend_premul(KX_ProgressInfo inEffectRef, const KX_LayerDef* inFirst, const KX_LayerDef* inSecond,
                           KX_Fixed inRatio, KX_LayerDef* outDestination);
/// As FX40CB_blend_premul for straight pixels: the colours are weighted by each source's share of the alpha.
KX_Err FX40CB_blend_straight(KX_ProgressInfo inEffectRef, const KX_LayerDef* inFirst, const KX_LayerDef* inSecond,
                             KX_Fixed inRatio, KX_LayerDef* outDestination);

/// Composites inSourceRect of the source (the whole source when null) behind the destination's pixels with its
/// top-left at (inDestX, inDestY), at the opacity in the low byte of inOpacity; field 0 takes every row, 1 the
/// even destination rows, any other the odd ones. The rectangle is clipped to both worlds. The transfer mode is
/// not read: the pixels always go behind. KX_Err_BAD_ARGUMENT for a missing world or pixels.
KX_Err FX40CB_composite_rect_best_premul(KX_ProgressInfo inEffectRef, const KX_Rect* inSourceRect, int32_t inOpacity,
                                         KX_LayerDef* inSource, int32_t inDestX, int32_t inDestY, int32_t inField,
                                         int32_t inTransferMode, KX_LayerDef* ioDestination);
KX_Err FX40CB_composite_rect_draft_premul(KX_ProgressInfo inEffectRef, const KX_Rect* inSourceRect, int32_t inOpacity,
                                          KX_LayerDef* inSource, int32_t inDestX, int32_t inDestY, int32_t inField,
                                          int32_t inTransferMode, KX_LayerDef* ioDestination);
KX_Err FX40CB_composite_rect_best_straight(KX_ProgressInfo inEffectRef, const KX_Rect* inSourceRect, int32_t inOpacity,
                                           KX_LayerDef* inSource, int32_t inDestX, int32_t inDestY, int32_t inField,
                                           int32_t inTransferMode, KX_LayerDef* ioDestination);
KX_Err FX40CB_composite_rect_draft_straight(KX_ProgressInfo inEffectRef, const KX_Rect* inSourceRect, int32_t inOpacity,
                                            KX_LayerDef* inSource, int32_t inDestX, int32_t inDestY, int32_t inField,
                                            int32_t inTransferMode, KX_LayerDef* ioDestination);

} // namespace ML
