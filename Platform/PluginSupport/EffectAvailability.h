#pragma once
// Which effects the application lets its users apply. Every effect is enabled until the application withdraws
// it, for example one it does not license; a withdrawn effect stays loaded but is never created.

#include "Platform/Base/ImmutableString.h"

namespace ML {

/// Whether the effect of that match name may be used. [any thread]
bool IsEffectEnabled(const zumcore::utility::ImmutableString& inMatchName) noexcept;

/// Withdraws the effect, or gives it back. [any thread]
void SetEffectEnabled(const zumcore::utility::ImmutableString& inMatchName, bool inEnabled);

} // namespace ML
