#pragma once
// Texts that capsule filters keep in binary data (parameter values, their own state, source settings): UTF-16
// code units, two little-endian bytes each, no terminator and no byte-order mark.

#include "Platform/Base/BinaryData.h"
#include "Platform/Base/WideString.h"

#include <string_view>

namespace ML::Capsule {

/// The bytes of inText. [any thread]
MF::BinaryData TextToBinary(std::u16string_view inText);

/// The text in inData: its size halved is the number of code units; an odd last byte is not part of it.
/// [any thread]
zumcore::utility::WideString BinaryToText(const MF::BinaryData& inData);

} // namespace ML::Capsule
