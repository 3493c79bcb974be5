#pragma once
// Reads and writes of the fields of the packed records handed to legacy plug-ins. Their fields sit at any byte,
// so they are copied in and out, never addressed.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ML {

/// The value of type T at inOffset of a packed record. [any thread]
template <class T, class Record>
T ReadRecordField(const Record& inRecord, size_t inOffset)
{
    T value;
    // NOLINTNEXTLINE(bugprone-sizeof-expression): a field may be a pointer
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&inRecord) + inOffset, sizeof(T));
    return value;
}

template <class T, class Record>
void WriteRecordField(Record& ioRecord, size_t inOffset, const T& inValue)
{
    // NOLINTNEXTLINE(bugprone-sizeof-expression): a field may be a pointer
    std::memcpy(reinterpret_cast<uint8_t*>(&ioRecord) + inOffset, &inValue, sizeof(T));
}

} // namespace ML
