#pragma once
// Waiting between attempts of a lock-free retry loop: a few short spins that double in length, then giving the
// processor away, so that a loop that loses many races does not starve the thread it races with.

#include <cstdint>
#include <thread>

namespace zumcore::threads {

class Backoff
{
public:
    /// Waits a little longer than the previous call did. [the thread that owns the backoff]
    void Pause() noexcept
    {
        if (mRound < kSpinRounds)
        {
            for (uint32_t i = 0, count = 1u << mRound; i < count; ++i)
                RelaxProcessor();
            ++mRound;
        }
        else
        {
            std::this_thread::yield();
        }
    }

    /// Starts again from the shortest wait.
    void Reset() noexcept { mRound = 0; }

private:
    // Past 2^6 spins a yield costs less than spinning on.
    static constexpr uint32_t kSpinRounds = 6;

    static void RelaxProcessor() noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    uint32_t mRound = 0;
};

} // namespace zumcore::threads
