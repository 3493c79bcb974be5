#pragma once
// Media time: ticks, 254016000000 to the second, a number that divides evenly by every common frame and sample
// rate. A frame rate is the duration of one frame in ticks.

#include <boost/rational.hpp>

#include <compare>
#include <cstdint>
#include <limits>

namespace zummediatypes {

inline constexpr int64_t kTicksPerSecond = 254016000000;

/// The duration of one frame in ticks. The largest tick count stands for no rate at all.
class FrameRate
{
public:
    /// No rate.
    constexpr FrameRate() = default;
    constexpr explicit FrameRate(int64_t inTicksPerFrame) : mTicksPerFrame(inTicksPerFrame) {}

    constexpr int64_t GetTicksPerFrame() const { return mTicksPerFrame; }

    friend constexpr bool operator==(FrameRate, FrameRate) = default;
    /// Compares as rates: a shorter frame is a higher rate, so every real rate is above kFrameRate_Zero.
    friend constexpr std::strong_ordering operator<=>(FrameRate inA, FrameRate inB)
    {
        return inB.mTicksPerFrame <=> inA.mTicksPerFrame;
    }

private:
    int64_t mTicksPerFrame = std::numeric_limits<int64_t>::max();
};

inline constexpr FrameRate kFrameRate_Zero{};

/// A point or a span of media time. Arithmetic saturates at the limits of the tick count instead of wrapping,
/// since a frame of no rate lasts the largest tick count.
class TickTime
{
public:
    constexpr TickTime() = default;
    constexpr explicit TickTime(int64_t inTicks) : mTicks(inTicks) {}
    /// The start of frame inFrames of inRate. [any thread]
    constexpr TickTime(int64_t inFrames, FrameRate inRate) : mTicks(Multiply(inFrames, inRate.GetTicksPerFrame())) {}

    constexpr int64_t GetTicks() const { return mTicks; }

    /// Whole frames of inRate up to this time, rounded down; a rate must last at least one tick. [any thread]
    int64_t ToFrame64(FrameRate inRate) const;
    /// As ToFrame64, limited to the 32-bit range. [any thread]
    int32_t ToFrame32(FrameRate inRate) const;
    /// The start of the frame of inRate that this time lies in. [any thread]
    TickTime AlignToFrame(FrameRate inRate) const { return TickTime(ToFrame64(inRate), inRate); }
    /// This time moved by inFrames frames of inRate, forward or back. [any thread]
    constexpr TickTime AddFrames(int64_t inFrames, FrameRate inRate) const
    {
        return TickTime(Add(mTicks, Multiply(inFrames, inRate.GetTicksPerFrame())));
    }

    friend constexpr TickTime operator+(TickTime inA, TickTime inB) { return TickTime(Add(inA.mTicks, inB.mTicks)); }
    friend constexpr TickTime operator-(TickTime inA, TickTime inB)
    {
        return TickTime(Subtract(inA.mTicks, inB.mTicks));
    }
    constexpr TickTime operator-() const { return TickTime(Subtract(0, mTicks)); }
    constexpr TickTime& operator+=(TickTime inOther) { return *this = *this + inOther; }
    constexpr TickTime& operator-=(TickTime inOther) { return *this = *this - inOther; }
    /// The ratio of two spans.
    friend constexpr double operator/(TickTime inA, TickTime inB)
    {
        return static_cast<double>(inA.mTicks) / static_cast<double>(inB.mTicks);
    }

    friend constexpr bool operator==(TickTime, TickTime) = default;
    // NOLINTNEXTLINE(modernize-use-nullptr): the defaulted comparison has no literal of ours to replace
    friend constexpr std::strong_ordering operator<=>(TickTime, TickTime) = default;

private:
    static constexpr int64_t Add(int64_t inA, int64_t inB)
    {
        int64_t sum = 0;
        if (!__builtin_add_overflow(inA, inB, &sum))
            return sum;
        return inB > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    static constexpr int64_t Subtract(int64_t inA, int64_t inB)
    {
        int64_t difference = 0;
        if (!__builtin_sub_overflow(inA, inB, &difference))
            return difference;
        return inB < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    static constexpr int64_t Multiply(int64_t inA, int64_t inB)
    {
        int64_t product = 0;
        if (!__builtin_mul_overflow(inA, inB, &product))
            return product;
        return (inA < 0) != (inB < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    }

    int64_t mTicks = 0;
};

inline constexpr TickTime kTime_Zero{};

/// A time given in seconds as a fraction, in ticks rounded down; limited to the range of the tick count.
/// [any thread]
TickTime RatioTimeToTime(const boost::rational<int64_t>& inSeconds);

} // namespace zummediatypes
