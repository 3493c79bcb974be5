#pragma once
// The small vocabulary of JSON values in which capsule filters store their state and read render options.
//
// Decoders read the value under a key of an object; a key that is missing (or a value that is no object)
// gives the decoder's missing value. A value of a JSON type the decoder does not accept throws
// std::bad_any_cast, except for the text decoder, which reads it as empty text.

#include "Platform/Base/Geometry.h"
#include "Platform/Capsule/CapsuleParams.h"
#include "Platform/Core/Serialization.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace ML::Capsule {

using zumcore::serialization::JSONValue;

// Encoders.
JSONValue EncodeInt32(int32_t inValue);
JSONValue EncodeUInt32(uint32_t inValue);
/// {"x", "y"}.
JSONValue EncodePoint(const zumcore::geom::PointT<int32_t>& inValue);
/// {"topleft": (left, top), "size": (width, height)}. Width and height that do not fit 32 bits keep their low
/// 32 bits, as the frame's decoder reads them.
JSONValue EncodeRect(const zumcore::geom::RectT<int32_t>& inValue);
JSONValue EncodeCapsuleParams(const duolan::CapsuleParams& inValue);
/// An array, one element per entry in order; large lists are converted in parallel.
JSONValue EncodeSpreadsheetDataList(const std::vector<duolan::SpreadsheetData>& inValue);
/// {"activeRows", "columnValues"}.
JSONValue EncodeSpreadsheetValue(const duolan::SpreadsheetValue& inValue);

/// Sets ioObject[inKey] to inEncoded. [any thread]
void AddEncoded(JSONValue& ioObject, std::string_view inKey, JSONValue inEncoded);

// Decoders of the value under a key; a missing key gives the value in brackets.

/// A signed or unsigned integer, cut to 32 bits [0].
uint32_t DecodeUInt32(const JSONValue& inObject, std::string_view inKey);
int32_t DecodeInt32(const JSONValue& inObject, std::string_view inKey);
/// A signed or unsigned integer [0].
uint64_t DecodeUInt64(const JSONValue& inObject, std::string_view inKey);
/// A double or an integer [0.0].
double DecodeDouble(const JSONValue& inObject, std::string_view inKey);
/// A boolean, an integer (not zero is true), or the text "true" or "false" [false].
bool DecodeBool(const JSONValue& inObject, std::string_view inKey);
/// A text; a value of any other type gives empty text [empty].
zumcore::utility::WideString DecodeString(const JSONValue& inObject, std::string_view inKey);
/// An object whose "x" and "y" are read as 32-bit unsigned, a missing one as 0 [(0, 0)].
zumcore::geom::PointT<int32_t> DecodePoint(const JSONValue& inObject, std::string_view inKey);
/// An array of integers, each cut to a byte [empty].
std::vector<uint8_t> DecodeByteList(const JSONValue& inObject, std::string_view inKey);
/// An array; each element through the link's converter, large arrays in parallel [empty].
std::vector<duolan::SpreadsheetData> DecodeSpreadsheetDataList(const JSONValue& inObject, std::string_view inKey);
/// The link's converter [no values].
duolan::CapsuleParamValues DecodeCapsuleParamValues(const JSONValue& inObject, std::string_view inKey);

// Decoders of a value itself; no value, or one that is no object, throws std::bad_any_cast.

/// {"topleft", "size"} read as points: (topleft x, topleft y) and a width and height of size.
zumcore::geom::RectT<int32_t> DecodeRect(const JSONValue* inValue);
/// "activeRows" read as 32-bit signed and kept unsigned, "columnValues" as a spreadsheet data list.
duolan::SpreadsheetValue DecodeSpreadsheetValue(const JSONValue* inValue);

/// Writes the decoded value into ioValue only when the key is there. [any thread]
template <class T, class Decoder>
void DecodeIfPresent(const JSONValue& inObject, std::string_view inKey, Decoder inDecoder, T& ioValue)
{
    if (zumcore::serialization::ObjectHasProperty(inObject, inKey))
        ioValue = inDecoder(inObject, inKey);
}

/// Converts entries [0, inCount) with inConvert(i): on the calling thread below kParallelMinimum entries,
/// otherwise in pieces of kParallelPiece over the CPU-bound executor and the calling thread. Returns when every
/// piece has finished, then rethrows the first exception one threw. [any thread]
void ConvertEntries(size_t inCount, const std::function<void(size_t)>& inConvert);

inline constexpr size_t kParallelMinimum = 128;
inline constexpr size_t kParallelPiece = 32;
/// Spreadsheet lists longer than this are converted in parallel.
inline constexpr size_t kSpreadsheetSerialMaximum = 512;

} // namespace ML::Capsule
