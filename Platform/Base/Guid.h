#pragma once
// 16-byte identifiers of classes, interfaces, module factories, clips and state hashes.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zumcore::utility {

struct Guid
{
    uint32_t mData1 = 0;
    uint16_t mData2 = 0;
    uint16_t mData3 = 0;
    uint8_t mData4[8] = {};

    constexpr Guid() = default;
    constexpr Guid(uint32_t inData1, uint16_t inData2, uint16_t inData3, uint8_t in0, uint8_t in1, uint8_t in2,
                   uint8_t in3, uint8_t in4, uint8_t in5, uint8_t in6, uint8_t in7)
        : mData1(inData1), mData2(inData2), mData3(inData3), mData4{in0, in1, in2, in3, in4, in5, in6, in7}
    {}

    /// Reads "1747E402-08B2-4A3A-939C-85D6DBB0C12B", with or without braces, in either case. [any thread]
    static std::optional<Guid> Parse(std::string_view inText);
    /// Like Parse, but a malformed text is an input-contract violation. [any thread]
    static Guid FromString(std::string_view inText);

    /// A new random identifier, never the null Guid: two made in this run or any other do not meet.
    /// [any thread]
    static Guid CreateUnique();

    /// The braced lower-case form, "{1747e402-08b2-4a3a-939c-85d6dbb0c12b}". [any thread]
    std::string ToString() const;

    constexpr bool IsNull() const { return *this == Guid(); }

    friend constexpr bool operator==(const Guid&, const Guid&) = default;
    friend constexpr auto operator<=>(const Guid&, const Guid&) = default;
};

static_assert(sizeof(Guid) == 16);

} // namespace zumcore::utility

template <>
struct std::hash<zumcore::utility::Guid>
{
    size_t operator()(const zumcore::utility::Guid& inGuid) const noexcept;
};
