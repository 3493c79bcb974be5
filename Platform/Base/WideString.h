#pragma once
// Wide text: UTF-16 in char16_t, on the core allocator.

#include "Platform/Base/Allocator.h"

#include <string>
#include <string_view>

namespace zumcore::utility {

using WideString = std::basic_string<char16_t, std::char_traits<char16_t>, allocator::STLAllocator<char16_t>>;

/// Widens text that is known to be ASCII, such as formatted numbers; each byte becomes one code unit. [any thread]
inline WideString WidenAscii(std::string_view inText)
{
    return WideString(inText.begin(), inText.end());
}

} // namespace zumcore::utility
