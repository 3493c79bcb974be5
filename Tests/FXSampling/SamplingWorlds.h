#pragma once
// Worlds for the sampling tests: the shared pixel worlds inside a frame of marker bytes, so that a test can tell
// whether anything next to the world, on any side, was written.

#include "API/Inc/Plugin/EffectSampling.h"
#include "Support/PixelWorlds.h"

#include <cstdint>

namespace SamplingTest {

using namespace TestWorlds;

inline constexpr int32_t kFramePixels = 8;

class GuardedWorld : public PixelWorld
{
public:
    GuardedWorld(int32_t inWidth, int32_t inHeight, Layout inLayout = Layout::kPacked)
        : PixelWorld(inWidth, inHeight, inLayout, kFramePixels)
    {}
};

inline constexpr int32_t kOne = 65536;

} // namespace SamplingTest
