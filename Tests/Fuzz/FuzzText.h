#pragma once
// UTF-16 text from fuzz bytes. The JSON readers under test take UTF-16; mutating pairs of bytes would seldom
// give JSON, so the bytes are taken one unit each, unless they start with the mark kRawUTF16Mark, after which
// they are taken two at a time, little-endian, to reach the readers' handling of any unit at all.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace FuzzSupport {

inline constexpr std::string_view kRawUTF16Mark = "\xff\xfe";

inline std::u16string TextOf(const uint8_t* inData, size_t inSize)
{
    const std::string_view bytes(reinterpret_cast<const char*>(inData), inSize);
    std::u16string text;
    if (bytes.starts_with(kRawUTF16Mark))
    {
        for (size_t i = kRawUTF16Mark.size(); i + 1 < inSize; i += 2)
            text.push_back(char16_t(inData[i] | inData[i + 1] << 8));
        return text;
    }
    for (size_t i = 0; i < inSize; ++i)
        text.push_back(char16_t(inData[i]));
    return text;
}

} // namespace FuzzSupport
