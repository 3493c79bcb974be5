/*
 * Answers each instruction-set question with the compiler's run-time processor check, so the
 * answers describe the machine that runs the code and not the build target.
 */
#include "Platform/System/Processor.h"

namespace zumcore::utility {

bool ProcessorSupportsMMX() noexcept
{
    return __builtin_cpu_supports("mmx");
}

bool ProcessorSupportsSSE() noexcept
{
    return __builtin_cpu_supports("sse");
}

bool ProcessorSupportsSSE2() noexcept
{
    return __builtin_cpu_supports("sse2");
}

bool ProcessorSupportsSSE3() noexcept
{
    return __builtin_cpu_supports("sse3");
}

} // namespace zumcore::utility
