#pragma once
// Text in the system code page, as plug-ins write it into their records, to and from wide text. The system code
// page is UTF-8.

#include "Platform/Base/WideString.h"

#include <string>
#include <string_view>

namespace MF {

/// The text as UTF-16; a byte that is no valid UTF-8 becomes U+FFFD. [any thread]
zumcore::utility::WideString CodePageMultiByteToUTF16(std::string_view inText);

/// The text in the system code page; a lone surrogate becomes U+FFFD. [any thread]
std::string UTF16ToCodePageMultiByte(std::u16string_view inText);

} // namespace MF
