#pragma once
// A 128-bit digest of a sequence of bytes, fed in pieces. Digests are stored in projects and compared across
// runs, so the function is fixed: Murmur3 x64-128 with seed 0 over all bytes fed, in the order fed. The two
// 64-bit halves h1 and h2 fill the Guid as follows: mData1 = bits 0-31 of h1, mData2 = bits 32-47 of h1,
// mData3 = bits 48-63 of h1, mData4[i] = byte i of h2, least significant first. On x86-64 the Guid's memory
// image is thus the usual 16-byte Murmur3 output. Inputs of 4 GiB and more are digested in 1 GiB pieces whose
// digests are chained: d = H(piece 0), then d = H(d || H(piece i)) for each further piece.

#include "Platform/Base/Allocator.h"
#include "Platform/Base/Guid.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zumcore::utility {

class HashValueMixerState
{
public:
    HashValueMixerState();

private:
    friend void UpdateHashState(HashValueMixerState&, const void*, size_t);
    friend bool GetHashResult(const HashValueMixerState&, Guid&);

    // The hash takes its input in one piece, so the bytes are gathered until the result is asked for.
    std::vector<uint8_t, allocator::STLAllocator<uint8_t>> mBytes;
};

/// The name the analysis code knows the mixer by.
using Murmur3MixerState = HashValueMixerState;

/// Appends inLength bytes to the digested sequence; inBytes may be null only when inLength is 0. [any thread]
void UpdateHashState(HashValueMixerState& ioState, const void* inBytes, size_t inLength);

/// The digest of every byte fed so far; the state stays usable. Always succeeds and returns true. [any thread]
bool GetHashResult(const HashValueMixerState& inState, Guid& outDigest);

} // namespace zumcore::utility
