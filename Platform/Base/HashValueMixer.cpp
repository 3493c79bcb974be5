/*
 * Gathers the fed bytes in one buffer and hashes them only when the result is asked for, so the
 * split between calls does not matter: "ab" then "c" digests like "abc". Asking leaves the state
 * unchanged, so more bytes can follow, at the price of hashing everything again next time.
 */
#include "Platform/Base/HashValueMixer.h"

#include "Platform/Base/Errors.h"

#include <murmurhash.h>

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

namespace zumcore::utility {

namespace {

constexpr uint32_t kSeed = 0;
// A typical keyframe digest takes about a hundred bytes.
constexpr size_t kTypicalInput = 128;
// The hash takes an unsigned int length; larger inputs go in pieces of this size.
constexpr size_t kPieceSize = size_t(1) << 30;
// The limit between the two hashing paths: they give different digests, so moving it or kPieceSize
// would change results for large inputs.
constexpr size_t kLargestSinglePiece = std::numeric_limits<unsigned int>::max();

using Digest = std::array<uint64_t, 2>;

Digest Hash(const void* inBytes, size_t inLength)
{
    Digest out{};
    lmmh_x64_128(inBytes, static_cast<unsigned int>(inLength), kSeed, out.data());
    return out;
}

// Needs at least kPieceSize bytes, as the first piece is read in full; GetHashResult calls it only
// above kLargestSinglePiece. For 4.5 GiB, five pieces are hashed, the last of 0.5 GiB.
Digest HashInPieces(const uint8_t* inBytes, size_t inLength)
{
    Digest digest = Hash(inBytes, kPieceSize);
    for (size_t offset = kPieceSize; offset < inLength; offset += kPieceSize)
    {
        const Digest piece = Hash(inBytes + offset, std::min(kPieceSize, inLength - offset));
        // Running digest first, new piece second; the order is part of the stored result.
        const std::array<uint64_t, 4> pair{digest[0], digest[1], piece[0], piece[1]};
        digest = Hash(pair.data(), sizeof(pair));
    }
    return digest;
}

} // namespace

HashValueMixerState::HashValueMixerState()
{
    mBytes.reserve(kTypicalInput);
}

void UpdateHashState(HashValueMixerState& ioState, const void* inBytes, size_t inLength)
{
    ZUM_CONTRACT(inBytes != nullptr || inLength == 0);
    const auto* bytes = static_cast<const uint8_t*>(inBytes);
    ioState.mBytes.insert(ioState.mBytes.end(), bytes, bytes + inLength);
}

bool GetHashResult(const HashValueMixerState& inState, Guid& outDigest)
{
    // The library reads its input as native 64-bit words; stored digests were made on little-endian machines.
    static_assert(std::endian::native == std::endian::little);
    const auto& bytes = inState.mBytes;
    const Digest digest = bytes.size() <= kLargestSinglePiece ? Hash(bytes.data(), bytes.size())
                                                              : HashInPieces(bytes.data(), bytes.size());
    outDigest.mData1 = static_cast<uint32_t>(digest[0]);
    outDigest.mData2 = static_cast<uint16_t>(digest[0] >> 32);
    outDigest.mData3 = static_cast<uint16_t>(digest[0] >> 48);
    for (size_t i = 0; i < sizeof(outDigest.mData4); ++i)
        outDigest.mData4[i] = static_cast<uint8_t>(digest[1] >> (8 * i));
    return true;
}

} // namespace zumcore::utility
