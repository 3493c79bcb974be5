#pragma once
// The module's own view of its start-up state.

#include <cstdint>

namespace ML {

/// How many starts are not yet undone. [any thread]
uint32_t GetModuleStartCount();

} // namespace ML
