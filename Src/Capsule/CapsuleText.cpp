/*
 * Converts between UTF-16 text and its little-endian bytes, working by shifts and masks so that
 * the result does not depend on the machine's byte order.
 */
#include "Src/Capsule/CapsuleText.h"

#include <cstdint>
#include <vector>

namespace ML::Capsule {

namespace {

constexpr size_t kBytesPerUnit = 2;
constexpr unsigned kBitsPerByte = 8;
constexpr unsigned kByteMask = 0xFF;

} // namespace

MF::BinaryData TextToBinary(std::u16string_view inText)
{
    std::vector<uint8_t> bytes(inText.size() * kBytesPerUnit);
    for (size_t i = 0; i < inText.size(); ++i)
    {
        // Low byte first: U+20AC is stored as AC 20.
        bytes[i * kBytesPerUnit] = uint8_t(inText[i] & kByteMask);
        bytes[i * kBytesPerUnit + 1] = uint8_t(inText[i] >> kBitsPerByte);
    }
    return MF::BinaryData(bytes.data(), bytes.size());
}

zumcore::utility::WideString BinaryToText(const MF::BinaryData& inData)
{
    // Rounds down, so five bytes give two code units and the loop never reads past the data.
    const size_t count = inData.GetSize() / kBytesPerUnit;
    const uint8_t* bytes = inData.GetData();
    zumcore::utility::WideString text(count, u'\0');
    for (size_t i = 0; i < count; ++i)
        text[i] = char16_t(bytes[i * kBytesPerUnit] | (bytes[i * kBytesPerUnit + 1] << kBitsPerByte));
    return text;
}

} // namespace ML::Capsule
