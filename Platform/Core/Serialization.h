#pragma once
// The core library's JSON facility. A value holds one of: object (keys sorted by their bytes), array, signed or
// unsigned 64-bit integer, double, text, boolean, or nothing. Text forms are UTF-16; keys and text values are
// held as UTF-8 inside.
//
// Conversions of other types to and from values are JSONConverter<T> specialisations, which live beside the
// types they convert; JSONConvert reaches them.

#include "Platform/Base/WideString.h"

#include <nlohmann/json_fwd.hpp>

#include <string_view>

namespace zumcore::serialization {

using JSONValue = nlohmann::json;

/// The value of a JSON text; nothing when the text is not JSON (or is "null"). Never throws for bad text, so
/// stored data that is damaged reads as nothing. [any thread]
JSONValue JSONParse(std::u16string_view inText);

/// The value as JSON text: compact, or indented when inPretty. Non-finite doubles are written as null.
/// [any thread]
utility::WideString GetJSONString(const JSONValue& inValue, bool inPretty);

/// Sets ioObject[inKey], making ioObject an object when it holds nothing; any other kind breaks the input
/// contract. [any thread]
void AddToObject(JSONValue& ioObject, std::string_view inKey, JSONValue inValue);

/// Appends to ioArray, making it an array when it holds nothing; any other kind breaks the input contract.
/// [any thread]
void AppendToArray(JSONValue& ioArray, JSONValue inValue);

/// Whether inValue is an object with that key. [any thread]
bool ObjectHasProperty(const JSONValue& inValue, std::string_view inKey);

/// The value under the key; null when inValue is no object or lacks the key. [any thread]
const JSONValue* GetVariantInObject(const JSONValue& inValue, std::string_view inKey);

/// Specialised for each type that has a JSON form: static JSONValue ToJSON(const T&) and static T
/// FromJSON(const JSONValue&), which throws when the value is not of that form.
template <class T>
struct JSONConverter;

/// The JSON value of inValue (a JSONValue; deduced, so that this header needs no complete JSONValue).
template <class T>
auto JSONConvert(const T& inValue)
{
    return JSONConverter<T>::ToJSON(inValue);
}

/// The value of type T that inValue holds; throws when it is not of T's form.
template <class T>
T JSONConvert(const JSONValue& inValue)
{
    return JSONConverter<T>::FromJSON(inValue);
}

} // namespace zumcore::serialization
