#pragma once
// How the project shows a time as text: timecode at one of its frame rates, or its default form. Only the type
// code is kept; the project model gives the codes their meaning.

#include <cstdint>

namespace zummediatypes {

class TimeDisplay
{
public:
    /// The code of the project's default display.
    static constexpr int32_t kDefaultTypeCode = 0;

    constexpr TimeDisplay() = default;
    constexpr explicit TimeDisplay(int32_t inTypeCode) : mTypeCode(inTypeCode) {}

    constexpr int32_t GetTypeCode() const { return mTypeCode; }

    friend constexpr bool operator==(TimeDisplay, TimeDisplay) = default;

private:
    int32_t mTypeCode = kDefaultTypeCode;
};

} // namespace zummediatypes
