#pragma once
// Filling a rectangle of a world with one colour.

#include "API/Inc/Plugin/EffectWorld.h"
#include "API/Inc/Plugin/PluginBase.h"

namespace ML {

/// Fills inRect (the whole world when null; an inverted one is put the right way round; clipped to the world)
/// with *inColor, transparent black when null, in the world's own pixel format. KX_Err_BAD_ARGUMENT for a
/// missing world or pixels. [the plug-in's thread]
KX_Err FX40CB_fill(KX_ProgressInfo inEffectRef, const KX_Pixel* inColor, const KX_Rect* inRect, KX_LayerDef* ioWorld);

} // namespace ML
