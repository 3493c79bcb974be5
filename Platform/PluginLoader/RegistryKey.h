#pragma once
// A registry key: the named values that one plug-in module keeps between runs. The plug-in loader hands a
// module its key to fill (WriteCache) and, on a later start, the same values to read back (ReadCache).

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace zumcore::utility {

enum : int32_t
{
    kResult_RegistryValueNotFound = int32_t(0xF0000101),
    kResult_RegistryValueTypeMismatch = int32_t(0xF0000102),
};

class RegistryKey
{
public:
    using Value = std::variant<uint32_t, bool, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    RegistryKey() = default;
    explicit RegistryKey(Values inValues) : mValues(std::move(inValues)) {}

    /// Each setter stores or replaces the value and returns 0. [one thread at a time]
    int32_t SetUInt32Value(std::string_view inName, uint32_t inValue);
    int32_t SetBooleanValue(std::string_view inName, bool inValue);
    /// The text is UTF-8.
    int32_t SetStringValue(std::string_view inName, std::string_view inValue);

    /// Each getter returns 0 with the value, kResult_RegistryValueNotFound when the key holds no such name,
    /// or kResult_RegistryValueTypeMismatch when it holds a value of another type; outValue is then untouched.
    int32_t GetUInt32Value(std::string_view inName, uint32_t& outValue) const;
    int32_t GetBooleanValue(std::string_view inName, bool& outValue) const;
    int32_t GetStringValue(std::string_view inName, std::string& outValue) const;

    const Values& GetValues() const noexcept { return mValues; }

private:
    template <class T>
    int32_t Set(std::string_view inName, T&& inValue);
    template <class T>
    int32_t Get(std::string_view inName, T& outValue) const;

    Values mValues;
};

} // namespace zumcore::utility
