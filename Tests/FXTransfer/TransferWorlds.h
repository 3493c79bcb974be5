#pragma once
// The shared pixel worlds for the transfer tests, and random pixels heavy in the values the transfer formulas
// treat apart.

#include "Support/PixelWorlds.h"

#include <cstdint>
#include <iterator>

namespace TransferTest {

using namespace TestWorlds;
using World = PixelWorld;

template <class Random>
KX_Pixel RandomPixel(Random& ioRandom)
{
    // Half the values are the edges the formulas treat apart.
    static constexpr uint8_t kEdges[] = {0, 255, 128, 127, 1, 254};
    auto value = [&] {
        const uint32_t r = ioRandom();
        return (r & 1) ? kEdges[(r >> 1) % std::size(kEdges)] : uint8_t(r >> 8);
    };
    return KX_Pixel{value(), value(), value(), value()};
}

template <class Random>
void Randomise(World& ioWorld, Random& ioRandom)
{
    for (int32_t y = 0; y < ioWorld.Height(); ++y)
        for (int32_t x = 0; x < ioWorld.Width(); ++x)
            ioWorld.At(x, y) = RandomPixel(ioRandom);
}

} // namespace TransferTest
