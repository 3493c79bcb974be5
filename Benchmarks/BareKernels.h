#pragma once
// Pixel work for the baselines, written apart from the product's so that a baseline never runs our code.

#include <cstddef>
#include <cstdint>

namespace VantrelBench {

/// Reverses the four bytes of each 32-bit pixel, with the best vector instructions the processor has: 8-bit BGRA
/// to ARGB and back, as fast as it can be done.
void ReverseBytes(const uint8_t* inSource, uint8_t* outDestination, size_t inPixels);

} // namespace VantrelBench
