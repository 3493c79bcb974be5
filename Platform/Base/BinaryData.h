#pragma once
// An opaque block of bytes with value semantics: binary parameter data, flattened instance data and the like.

#include "Platform/Base/Allocator.h"
#include "Platform/Base/Errors.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace MF {

class BinaryData
{
public:
    BinaryData() = default;

    /// A copy of inSize bytes at inData; inData may be null only when inSize is 0. [any thread]
    BinaryData(const void* inData, size_t inSize)
    {
        ZUM_CONTRACT(inData != nullptr || inSize == 0);
        const auto* bytes = static_cast<const uint8_t*>(inData);
        mBytes.assign(bytes, bytes + inSize);
    }

    size_t GetSize() const { return mBytes.size(); }
    /// The bytes; may be null when the block is empty. [any thread]
    const uint8_t* GetData() const { return mBytes.data(); }

    friend bool operator==(const BinaryData& inLeft, const BinaryData& inRight)
    {
        return inLeft.mBytes.size() == inRight.mBytes.size() &&
               (inLeft.mBytes.empty() ||
                std::memcmp(inLeft.mBytes.data(), inRight.mBytes.data(), inLeft.mBytes.size()) == 0);
    }

private:
    std::vector<uint8_t, zumcore::allocator::STLAllocator<uint8_t>> mBytes;
};

} // namespace MF
