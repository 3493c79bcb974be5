#pragma once
// The byte readers and writers of the graphics formats: little-endian values in order, every read checked
// against the end of the data. Internal to Platform/Graphics.

#include "Platform/Base/BinaryData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zumcore::graphics {

/// Reads little-endian values in order and remembers the first read that would pass the end.
class ByteReader
{
public:
    ByteReader(const void* inData, size_t inSize) : mData(static_cast<const uint8_t*>(inData)), mSize(inSize) {}

    bool Magic(const std::array<char, 4>& inMagic)
    {
        const uint8_t* bytes = Take(inMagic.size());
        return bytes && std::memcmp(bytes, inMagic.data(), inMagic.size()) == 0;
    }
    uint16_t U16()
    {
        const uint8_t* bytes = Take(2);
        return bytes ? static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)) : 0;
    }
    uint32_t U32()
    {
        const uint8_t* bytes = Take(4);
        return bytes ? static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24)
                     : 0;
    }
    float F32()
    {
        const uint32_t bits = U32();
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    /// Whether inCount items of inItemSize bytes are left; refuses counts the data cannot hold before anything
    /// is allocated for them.
    bool Holds(uint64_t inCount, size_t inItemSize) const { return mGood && inCount <= (mSize - mOffset) / inItemSize; }
    bool Good() const { return mGood; }
    bool AtEnd() const { return mGood && mOffset == mSize; }

private:
    const uint8_t* Take(size_t inCount)
    {
        if (!mGood || mSize - mOffset < inCount)
        {
            mGood = false;
            return nullptr;
        }
        const uint8_t* bytes = mData + mOffset;
        mOffset += inCount;
        return bytes;
    }

    const uint8_t* mData;
    size_t mSize;
    size_t mOffset = 0;
    bool mGood = true;
};

class ByteWriter
{
public:
    void Bytes(const void* inData, size_t inSize)
    {
        const auto* bytes = static_cast<const uint8_t*>(inData);
        mBytes.insert(mBytes.end(), bytes, bytes + inSize);
    }
    void U16(uint16_t inValue)
    {
        const uint8_t bytes[] = {static_cast<uint8_t>(inValue), static_cast<uint8_t>(inValue >> 8)};
        Bytes(bytes, sizeof bytes);
    }
    void U32(uint32_t inValue)
    {
        const uint8_t bytes[] = {static_cast<uint8_t>(inValue), static_cast<uint8_t>(inValue >> 8),
                                 static_cast<uint8_t>(inValue >> 16), static_cast<uint8_t>(inValue >> 24)};
        Bytes(bytes, sizeof bytes);
    }
    void F32(float inValue)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &inValue, sizeof bits);
        U32(bits);
    }
    MF::BinaryData Finish() const { return MF::BinaryData(mBytes.data(), mBytes.size()); }

private:
    std::vector<uint8_t> mBytes;
};

} // namespace zumcore::graphics
