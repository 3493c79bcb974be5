#pragma once
// Texts inside parameter definitions (checkbox and button labels, popup choices). The host keeps its own copies
// in the legacy SDK's pointer memory, as plug-ins expect of a definition's texts.

#include "API/Inc/Plugin/EffectParams.h"

#include <string_view>

namespace ML::ParamText {

/// A copy of a zero-terminated text; null for null, or when memory runs out. [any thread]
const char* Duplicate(const char* inText) noexcept;
/// Releases a copy made by Duplicate; null is ignored. [any thread]
void Release(const char* inText) noexcept;

/// A definition's name as it is stored: what lies before the terminator, within the field's 31 bytes that may
/// hold text. [any thread]
std::string_view StoredName(const KX_ParamDef& inDefinition) noexcept;

} // namespace ML::ParamText
