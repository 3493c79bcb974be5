#pragma once
// Vector kernels of the pixel services, chosen for the processor at run time. Each is exact: the tests hold a
// plain model of each and compare.

#include <cstddef>
#include <cstdint>

namespace ML {

/// Sets byte 0 (alpha) of each of inPixels 8-bit pixels at ioRow, keeping the three colour bytes. [any thread]
void ReplaceAlphaRow(uint8_t* ioRow, size_t inPixels, uint8_t inAlpha);

} // namespace ML
