/*
 * Keeps one process-wide switch in an atomic that starts off, so threads can read and set it
 * without a lock.
 */
#include "Platform/Frames/ColorSpaceUtils.h"

#include <atomic>

namespace MF::ColorSpaceUtils {

namespace {
std::atomic<bool> sSemanticAutoToneEnabled{false};
}

bool IsSemanticAutoToneEnabled()
{
    return sSemanticAutoToneEnabled.load(std::memory_order_acquire);
}

void SetSemanticAutoToneEnabled(bool inEnabled)
{
    sSemanticAutoToneEnabled.store(inEnabled, std::memory_order_release);
}

} // namespace MF::ColorSpaceUtils
