#pragma once
// Contract and assertion reports of the effect instance. They name the operation and the source as the
// application's logs and crash triage have always known them, whatever file of this build holds the code.

#include "Platform/Base/Errors.h"

namespace ML::detail {

inline constexpr const char* kFXVideoFilterSource = "Src/FXVideoFilter";

} // namespace ML::detail

/// Checks a caller's input; a failure reports inText for inFunction and throws the input-contract error.
#define FX_VIDEO_FILTER_CONTRACT(expr, inText, inFunction, inLine)                                                     \
    ((expr) ? static_cast<void>(0)                                                                                     \
            : ::zumcore::debug::FailContract(inText, inFunction, ::ML::detail::kFXVideoFilterSource, inLine))

/// Checks an internal expectation; a failure reports inText for inFunction and execution goes on.
#define FX_VIDEO_FILTER_ASSERT(expr, inText, inFunction, inLine)                                                       \
    ((expr) ? static_cast<void>(0)                                                                                     \
            : ::zumcore::debug::DoSimpleAssert(inText, inFunction, ::ML::detail::kFXVideoFilterSource, inLine))
