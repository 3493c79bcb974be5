#pragma once
// Copying a rectangle of one world into a rectangle of another, scaled to fit. Identical whole worlds are copied
// row by row; scaled copies of worlds the image renderer knows go to it; the rest are resampled through the
// sampling callbacks (best copies) or by repeating and dropping pixels (draft copies).
//
// A null rectangle, or one equal to its whole world, counts as the whole world. Any other rectangle is used as
// given, but a copy does nothing when a rectangle is empty, inverted or wholly outside its world; the sampling
// copies alone accept an inverted source rectangle, which mirrors the picture.

#include "API/Inc/Plugin/EffectWorld.h"
#include "API/Inc/Plugin/PluginBase.h"

namespace ML {

/// Best quality for premultiplied pixels: a row copy, else the premultiplied samplers. 3 for a missing world or
/// pixels. [the plug-in's thread]
KX_Err FX40CB_copy_best_premul(KX_ProgressInfo inEffectRef, KX_LayerDef* inSource, KX_LayerDef* outDestination,
                               const KX_Rect* inSourceRect, const KX_Rect* inDestRect);
/// Best quality for straight pixels: the image renderer, else a row copy, else the straight samplers. 3 for a
/// missing world or pixels.
KX_Err FX40CB_copy_best_straight(KX_ProgressInfo inEffectRef, KX_LayerDef* inSource, KX_LayerDef* outDestination,
                                 const KX_Rect* inSourceRect, const KX_Rect* inDestRect);
/// Draft quality: the image renderer, else a row copy, else pixel repetition. KX_Err_BAD_ARGUMENT for a missing
/// world or pixels.
KX_Err FX40CB_copy_draft(KX_ProgressInfo inEffectRef, KX_LayerDef* inSource, KX_LayerDef* outDestination,
                         const KX_Rect* inSourceRect, const KX_Rect* inDestRect);
/// The mosaic effect's best copy: a row copy, else the straight samplers; never the image renderer. 3 for a
/// missing world or pixels.
KX_Err FX40CB_MOSAIC_copy_best_straight(KX_ProgressInfo inEffectRef, KX_LayerDef* inSource, KX_LayerDef* outDestination,
                                        const KX_Rect* inSourceRect, const KX_Rect* inDestRect);
/// The mosaic effect's draft copy: a row copy, else pixel repetition, whose hard edges the effect relies on.
/// KX_Err_BAD_ARGUMENT for a missing world or pixels.
KX_Err FX40CB_MOSAIC_copy_draft(KX_ProgressInfo inEffectRef, KX_LayerDef* inSource, KX_LayerDef* outDestination,
                                const KX_Rect* inSourceRect, const KX_Rect* inDestRect);

} // namespace ML
