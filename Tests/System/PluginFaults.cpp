#include "PluginFaults.h"

#include <cstddef>

#define FAULTY_PLUGIN_CODE __attribute__((noinline, no_sanitize("address", "thread", "undefined")))

namespace faults {

namespace {

constexpr std::size_t kLargeFrameBytes = std::size_t{64} * 1024;

// Never equal to a depth, yet unknown to the compiler, so the recursion is not seen as infinite.
volatile int gNeverReached = -1;

} // namespace

FAULTY_PLUGIN_CODE void WriteThroughNull()
{
    int* volatile target = nullptr;
    *static_cast<volatile int*>(target) = 1;
}

FAULTY_PLUGIN_CODE int DivideByZero(int inNumerator)
{
    volatile int zero = 0;
    return inNumerator / zero;
}

void ExecuteIllegalInstruction()
{
    __builtin_trap();
}

FAULTY_PLUGIN_CODE int ReadBeyondEndOfFile(const volatile char* inMapped)
{
    return inMapped[0];
}

FAULTY_PLUGIN_CODE int RecurseWithLargeFrames(int inDepth)
{
    volatile char frame[kLargeFrameBytes];
    frame[0] = static_cast<char>(inDepth);
    if (inDepth == gNeverReached)
        return 0;
    return RecurseWithLargeFrames(inDepth + 1) + frame[0];
}

} // namespace faults
