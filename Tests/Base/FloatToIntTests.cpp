/*
 * Runs tables of floating-point inputs through the conversion to an integer type and compares each
 * result with the integer expected. CheckTable takes one table per target type, and a row that
 * fails prints its input and lets the rest run. The last lines of the test convert float inputs
 * and make one call at compile time.
 */
#include "Platform/Base/FloatToInt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using zumcore::utility::FloatToInt;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// A power of two is exact in a double. The largest int64_t, one less, is not, and would round up
// to this value.
constexpr double kTwoTo63 = 9223372036854775808.0;

template <class Int>
struct Case
{
    double mIn;
    Int mExpected;
};

template <class Int, size_t N>
void CheckTable(const Case<Int> (&inCases)[N])
{
    for (const auto& c : inCases)
        EXPECT_EQ(FloatToInt<Int>(c.mIn), c.mExpected) << "input " << c.mIn;
}

} // namespace

TEST(FloatToInt, TruncatesSaturatesAndMapsNaNToZero)
{
    using I32 = std::numeric_limits<int32_t>;
    // The rows close in on the limit from both sides: 2147483646.9 still truncates to 2147483646,
    // while 2147483648.0 no longer fits and gives the maximum.
    const Case<int32_t> int32Cases[] = {
        {kNaN, 0},
        {-kNaN, 0},
        {0.0, 0},
        {-0.0, 0},
        {1.9, 1},
        {-1.9, -1},
        {0.5, 0},
        {2147483646.9, 2147483646},
        {2147483647.0, I32::max()},
        {2147483647.9, I32::max()},
        {2147483648.0, I32::max()},
        {-2147483648.9, I32::min()},
        {-2147483649.0, I32::min()},
        {1e300, I32::max()},
        {-1e300, I32::min()},
        {kInf, I32::max()},
        {-kInf, I32::min()},
    };
    CheckTable(int32Cases);

    using I64 = std::numeric_limits<int64_t>;
    // The largest double below 2^63 still converts exactly.
    const Case<int64_t> int64Cases[] = {
        {kTwoTo63, I64::max()},
        {kTwoTo63 - 1024.0, 9223372036854774784},
        {-kTwoTo63, I64::min()},
        {-kTwoTo63 - 4096.0, I64::min()},
        {kNaN, 0},
        {-123456789012.75, -123456789012},
    };
    // Doubles just below 2^63 lie 1024 apart, so 2^63 - 1024 = 9223372036854774784 is the last
    // input before saturation sets in.
    CheckTable(int64Cases);

    // Two rules meet at 0 here: -0.9 truncates to it, while -1.0 is out of range and saturates to
    // it.
    const Case<uint8_t> uint8Cases[] = {
        {-1.0, 0}, {-0.9, 0}, {255.9, 255}, {256.0, 255}, {kNaN, 0}, {127.5, 127},
    };
    CheckTable(uint8Cases);

    // 18446744073709551616 is 2^64, one more than uint64_t can hold.
    const Case<uint64_t> uint64Cases[] = {
        {18446744073709551616.0, std::numeric_limits<uint64_t>::max()},
        {-kInf, 0},
    };
    CheckTable(uint64Cases);

    EXPECT_EQ(FloatToInt<int32_t>(3e9f), I32::max());
    EXPECT_EQ(FloatToInt<int16_t>(std::nanf("")), 0);
    EXPECT_EQ(FloatToInt<int16_t>(-40000.0f), std::numeric_limits<int16_t>::min());
    static_assert(FloatToInt<int32_t>(-7.5) == -7, "usable in constant expressions");
}
