#pragma once
// JSON forms of the link's values. Each reads back exactly what it writes; reading anything else throws
// duolan::exCapsuleFormat and builds nothing, so damaged stored data never yields a half-read value.

#include "Platform/Capsule/CapsuleParams.h"
#include "Platform/Core/Serialization.h"

#include <stdexcept>

namespace duolan {

/// A JSON value that is not the form of the link value asked for.
class exCapsuleFormat : public std::runtime_error
{
public:
    explicit exCapsuleFormat(const char* inWhat) : std::runtime_error(inWhat) {}
};

} // namespace duolan

namespace zumcore::serialization {

template <>
struct JSONConverter<duolan::CapsuleParams>
{
    static JSONValue ToJSON(const duolan::CapsuleParams& inValue);
    static duolan::CapsuleParams FromJSON(const JSONValue& inValue);
};

template <>
struct JSONConverter<duolan::CapsuleParamValues>
{
    static JSONValue ToJSON(const duolan::CapsuleParamValues& inValue);
    static duolan::CapsuleParamValues FromJSON(const JSONValue& inValue);
};

template <>
struct JSONConverter<duolan::TextEditInfo>
{
    static JSONValue ToJSON(const duolan::TextEditInfo& inValue);
    static duolan::TextEditInfo FromJSON(const JSONValue& inValue);
};

template <>
struct JSONConverter<duolan::SpreadsheetData>
{
    static JSONValue ToJSON(const duolan::SpreadsheetData& inValue);
    static duolan::SpreadsheetData FromJSON(const JSONValue& inValue);
};

} // namespace zumcore::serialization
