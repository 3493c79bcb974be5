#include "Platform/Core/Serialization.h"

#include "Platform/Base/Errors.h"

#include <boost/nowide/utf/convert.hpp>
#include <nlohmann/json.hpp>

#include <string>

namespace zumcore::serialization {

namespace {

constexpr int kPrettyIndent = 2;

} // namespace

JSONValue JSONParse(std::u16string_view inText)
{
    // Ill-formed UTF-16 becomes U+FFFD, which is valid JSON text inside a string and an error elsewhere.
    const std::string narrow = boost::nowide::utf::convert_string<char>(inText.data(), inText.data() + inText.size());
    // The parser keeps its own stack of open containers, so deep nesting in damaged data cannot overflow ours.
    JSONValue value = JSONValue::parse(narrow, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded())
        return JSONValue();
    // Moved, never copied: copying recurses into every level of what may be hostile nesting.
    return value;
}

utility::WideString GetJSONString(const JSONValue& inValue, bool inPretty)
{
    // Every text was made from UTF-16 or parsed as UTF-8, so it is valid; replacing keeps the writer total.
    const std::string narrow =
        inValue.dump(inPretty ? kPrettyIndent : -1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::u16string wide =
        boost::nowide::utf::convert_string<char16_t>(narrow.data(), narrow.data() + narrow.size());
    return utility::WideString(wide.begin(), wide.end());
}

void AddToObject(JSONValue& ioObject, std::string_view inKey, JSONValue inValue)
{
    ZUM_CONTRACT(ioObject.is_null() || ioObject.is_object());
    ioObject[std::string(inKey)] = std::move(inValue);
}

void AppendToArray(JSONValue& ioArray, JSONValue inValue)
{
    ZUM_CONTRACT(ioArray.is_null() || ioArray.is_array());
    ioArray.push_back(std::move(inValue));
}

bool ObjectHasProperty(const JSONValue& inValue, std::string_view inKey)
{
    return GetVariantInObject(inValue, inKey) != nullptr;
}

const JSONValue* GetVariantInObject(const JSONValue& inValue, std::string_view inKey)
{
    if (!inValue.is_object())
        return nullptr;
    const auto found = inValue.find(inKey);
    return found == inValue.end() ? nullptr : &*found;
}

} // namespace zumcore::serialization
