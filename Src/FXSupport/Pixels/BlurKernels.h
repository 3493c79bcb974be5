#pragma once
// The vector kernel of the small-radius Gaussian blur, chosen for the processor at run time. It computes exactly
// what the blur's integer rules give; the tests compare it with a plain model on every target the processor has.

#include <cstddef>
#include <cstdint>

namespace ML {

/// Blurs the channel bytes [inFirst, inEnd) of a line of 8-bit pixels, all of whose taps lie inside the line:
/// byte i becomes (w[0] in[i] + the sum over k of w[k] (in[i - 4k] + in[i + 4k])) / inDivisor, truncated, when
/// its channel's bit (1 << (i % 4)) is in inChannels, else in[i]. Sums must stay below 2^24. Handles whole
/// vectors only and answers the bytes done from inFirst; the rest is the caller's. [any thread]
size_t BlurLineInterior(const uint8_t* inLine, uint8_t* outLine, size_t inFirst, size_t inEnd, const int32_t* inWeights,
                        int32_t inReach, uint32_t inDivisor, uint32_t inChannels);

/// Blurs across rows: byte i of outRow becomes (the sum over j of inWeights[j] inRows[j][i]) / inDivisor,
/// truncated, when its channel's bit is in inChannels, else inCentre[i]. Sums must stay below 2^24. Handles whole
/// vectors of the inBytes bytes only and answers the bytes done; the rest is the caller's. [any thread]
size_t BlurAcrossRows(const uint8_t* const* inRows, const int32_t* inWeights, size_t inRowCount,
                      const uint8_t* inCentre, uint8_t* outRow, size_t inBytes, uint32_t inDivisor,
                      uint32_t inChannels);

} // namespace ML
