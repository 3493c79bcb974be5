// Built without stack probes (see CMakeLists.txt): each frame touches only its lowest byte.
#include "PluginFaults.h"

#include <cstddef>

namespace faults {

namespace {

constexpr std::size_t kHugeFrameBytes = std::size_t{256} * 1024;

volatile int gNeverReachedUnprobed = -1;

} // namespace

__attribute__((noinline, no_sanitize("address", "thread", "undefined"))) int RecurseWithoutStackProbes(int inDepth)
{
    volatile char frame[kHugeFrameBytes];
    frame[0] = static_cast<char>(inDepth);
    if (inDepth == gNeverReachedUnprobed)
        return 0;
    return RecurseWithoutStackProbes(inDepth + 1) + frame[0];
}

} // namespace faults
