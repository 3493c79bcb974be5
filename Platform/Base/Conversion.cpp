/*
 * Accepts stored bool texts by exact, case-sensitive comparison, so "True" and "1" are refused.
 */
#include "Platform/Base/Conversion.h"

#include <string_view>

namespace BE::Conversion {

namespace {

constexpr std::string_view kTrueText = "true";
constexpr std::string_view kFalseText = "false";

} // namespace

bool Result(const char* inText, bool& outValue)
{
    // A string_view must not be built from null.
    if (!inText)
        return false;
    const std::string_view text(inText);
    if (text != kTrueText && text != kFalseText)
        return false;
    outValue = text == kTrueText;
    return true;
}

} // namespace BE::Conversion
