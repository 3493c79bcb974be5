#include "Src/FXSupport/Parameters/ParamText.h"

#include "Platform/Memory/Memory.h"

#include <cstring>

namespace ML::ParamText {

namespace {

// Room for the terminator and one byte more, as these copies have always had.
constexpr size_t kCopySlack = 2;

} // namespace

const char* Duplicate(const char* inText) noexcept
{
    if (!inText)
        return nullptr;
    const size_t length = std::strlen(inText);
    char* copy = TlNewPtr(static_cast<uint32_t>(length + kCopySlack));
    if (copy)
        std::memcpy(copy, inText, length + 1);
    return copy;
}

void Release(const char* inText) noexcept
{
    if (inText)
        TlDisposePtr(const_cast<char*>(inText));
}

std::string_view StoredName(const KX_ParamDef& inDefinition) noexcept
{
    return {inDefinition.name, strnlen(inDefinition.name, KX_PARAM_NAME_SIZE - 1)};
}

} // namespace ML::ParamText
