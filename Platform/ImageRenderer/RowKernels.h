#pragma once
// Vector kernels of the image renderer, chosen for the processor at run time. Each is exact: the tests hold a
// plain model of each and compare.

#include <cstddef>
#include <cstdint>

namespace IR::detail {

/// Reverses the four bytes of each of inPixels 32-bit pixels from inRow into outRow, which may be the same row:
/// 8-bit BGRA to ARGB and back. [any thread]
void ReverseBytesRow(const uint8_t* inRow, uint8_t* outRow, size_t inPixels);

} // namespace IR::detail
