#pragma once
// The stream label suite: an effect type names the streams it can render, and asks during a render which one
// is being rendered. Labels belong to the effect's module, shared by all its instances.

#include "API/Inc/Plugin/EffectServiceSuites.h"

#include <cstdint>

namespace ML {

extern const KX_EffectStreamLabelSuite1 kEffectStreamLabelSuite1;

/// Registers "Effect Stream Label Suite" 1; 0, or the support library's refusal. [main thread]
int32_t RegisterEffectStreamLabelSuite();

} // namespace ML
