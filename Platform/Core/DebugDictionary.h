#pragma once
// Dictionaries that diagnostic reports (failed checks, machine exceptions, trails) carry: where the report was
// made and what it is about.

#include "API/Inc/Support/StringValue.h"
#include "Platform/Core/Dictionary.h"

#include <cstdint>
#include <string_view>

namespace zumcore::debug {

/// Entry names that reports share.
inline constexpr std::string_view kDebugFile = "file";
inline constexpr std::string_view kDebugLine = "line";
inline constexpr std::string_view kDebugFunction = "function";
inline constexpr std::string_view kDebugExpression = "expression";
inline constexpr std::string_view kDebugModule = "module";

/// A dictionary that names the source file, line and function of the code that makes it. [any thread]
utility::Dictionary CreateDebugDictionary(const utility::StringValue& inSourcePath, int32_t inLine,
                                          const utility::StringValue& inFunction = {});

} // namespace zumcore::debug
