/*
 * Keeps a key's named values in one map of typed variants. The public setters and getters just
 * pick the type and pass it to the two templates: Set stores and succeeds, while Get tells a
 * missing name from a value of another type.
 */
#include "Platform/PluginLoader/RegistryKey.h"

#include "Platform/Base/Errors.h"

namespace zumcore::utility {

template <class T>
int32_t RegistryKey::Set(std::string_view inName, T&& inValue)
{
    // Found by view, so a std::string is made just for a new name. Replacing may change the type:
    // after a boolean overwrites a number, GetUInt32Value reports a mismatch.
    const auto found = mValues.find(inName);
    if (found != mValues.end())
        found->second = Value(std::forward<T>(inValue));
    else
        mValues.emplace(std::string(inName), Value(std::forward<T>(inValue)));
    return config::kResult_Success;
}

template <class T>
int32_t RegistryKey::Get(std::string_view inName, T& outValue) const
{
    const auto found = mValues.find(inName);
    if (found == mValues.end())
        return kResult_RegistryValueNotFound;
    // The stored type must match exactly; a boolean true is not read as the number 1.
    const T* value = std::get_if<T>(&found->second);
    if (!value)
        return kResult_RegistryValueTypeMismatch;
    outValue = *value;
    return config::kResult_Success;
}

int32_t RegistryKey::SetUInt32Value(std::string_view inName, uint32_t inValue)
{
    return Set(inName, inValue);
}

int32_t RegistryKey::SetBooleanValue(std::string_view inName, bool inValue)
{
    return Set(inName, inValue);
}

int32_t RegistryKey::SetStringValue(std::string_view inName, std::string_view inValue)
{
    return Set(inName, std::string(inValue));
}

int32_t RegistryKey::GetUInt32Value(std::string_view inName, uint32_t& outValue) const
{
    return Get(inName, outValue);
}

int32_t RegistryKey::GetBooleanValue(std::string_view inName, bool& outValue) const
{
    return Get(inName, outValue);
}

int32_t RegistryKey::GetStringValue(std::string_view inName, std::string& outValue) const
{
    return Get(inName, outValue);
}

} // namespace zumcore::utility
