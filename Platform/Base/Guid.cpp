/*
 * Converts identifiers between text and a 16-byte struct, draws random ones and hashes them. Parse
 * does all the checking and signals bad text with nullopt; FromString builds on it and raises a
 * contract failure instead. ToString writes a form that Parse reads back to the same value.
 */
#include "Platform/Base/Guid.h"

#include "Platform/Base/Errors.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace zumcore::utility {

namespace {

int HexDigit(char inChar)
{
    if (inChar >= '0' && inChar <= '9')
        return inChar - '0';
    if (inChar >= 'a' && inChar <= 'f')
        return inChar - 'a' + 10;
    if (inChar >= 'A' && inChar <= 'F')
        return inChar - 'A' + 10;
    return -1;
}

} // namespace

std::optional<Guid> Guid::Parse(std::string_view inText)
{
    // Braces come off only as a pair: 38 characters with one brace missing fail the length check
    // below.
    if (inText.size() == 38 && inText.front() == '{' && inText.back() == '}')
        inText = inText.substr(1, 36);
    if (inText.size() != 36)
        return std::nullopt;

    // Digits of the five groups, read as one run of 32 nibbles.
    uint8_t bytes[16] = {};
    int nibble = 0;
    for (size_t i = 0; i < inText.size(); ++i)
    {
        const bool dashPosition = i == 8 || i == 13 || i == 18 || i == 23;
        if (dashPosition)
        {
            if (inText[i] != '-')
                return std::nullopt;
            continue;
        }
        const int value = HexDigit(inText[i]);
        if (value < 0)
            return std::nullopt;
        // Each byte takes two digits, high one first: for "17", 0x01 is stored, then 0x01 << 4 | 7
        // gives 0x17.
        bytes[nibble / 2] = static_cast<uint8_t>(bytes[nibble / 2] << 4 | value);
        ++nibble;
    }

    Guid result;
    // Assembled by shifts, so the numbers match the text on any byte order: "1747e402" gives
    // 0x1747e402.
    result.mData1 = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    result.mData2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
    result.mData3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
    std::memcpy(result.mData4, bytes + 8, 8);
    return result;
}

Guid Guid::FromString(std::string_view inText)
{
    const std::optional<Guid> parsed = Parse(inText);
    ZUM_CONTRACT(parsed.has_value());
    return *parsed;
}

std::string Guid::ToString() const
{
    // 38 characters plus the terminator.
    char text[39];
    std::snprintf(text, sizeof text, "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", mData1, mData2, mData3,
                  mData4[0], mData4[1], mData4[2], mData4[3], mData4[4], mData4[5], mData4[6], mData4[7]);
    return text;
}

Guid Guid::CreateUnique()
{
    // The generator keeps state that is not safe to share between threads.
    static std::mutex sMutex;
    static boost::uuids::random_generator sGenerator;
    Guid id;
    do
    {
        boost::uuids::uuid uuid;
        {
            // Held for the draw alone; the copy and null test use locals.
            std::lock_guard lock(sMutex);
            uuid = sGenerator();
        }
        static_assert(sizeof(uuid.data) == sizeof(id));
        std::memcpy(&id, uuid.data, sizeof(id));
    } while (id.IsNull());
    return id;
}

} // namespace zumcore::utility

size_t std::hash<zumcore::utility::Guid>::operator()(const zumcore::utility::Guid& inGuid) const noexcept
{
    // Copying avoids the aliasing and alignment trouble of reading the struct as 64-bit words;
    // there is no padding that could differ between equal Guids.
    uint64_t halves[2];
    std::memcpy(halves, &inGuid, sizeof halves);
    return std::hash<uint64_t>()(halves[0] * 0x9E3779B97F4A7C15ull ^ halves[1]);
}
