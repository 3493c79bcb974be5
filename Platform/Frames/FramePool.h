#pragma once
// The recycling pool of frame pixel memory. A frame's block goes back to the pool when the frame dies and
// serves the next frame of the same size; a block always comes out zeroed.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace VF {

class FramePool
{
public:
    /// Alignment of every block and of every row the frame library lays out.
    static constexpr size_t kAlignment = 64;

    /// A zeroed block of inBytes bytes that returns to the pool when the last owner lets go; empty when no
    /// memory is left. [any thread]
    static std::shared_ptr<uint8_t> Acquire(size_t inBytes);

    /// Blocks owned by frames now, over all sizes; for leak checks. [any thread]
    static int64_t GetLiveBlockCount();
    /// Blocks waiting in the pool for reuse. [any thread]
    static int64_t GetIdleBlockCount();
    /// Gives every idle block back to the system. [any thread]
    static void Trim();
};

} // namespace VF
