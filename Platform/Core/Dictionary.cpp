/*
 * Stores entries in a sequence that is searched from the front by key, so the cost of a lookup
 * grows with the number of entries. Put keeps keys unique, and the typed finders build on Find.
 */
#include "Platform/Core/Dictionary.h"

#include <algorithm>

namespace zumcore::utility {

namespace {

template <class Entries>
auto Position(Entries& inEntries, std::string_view inKey)
{
    return std::find_if(inEntries.begin(), inEntries.end(), [&](const auto& inEntry) { return inEntry.mKey == inKey; });
}

} // namespace

void Dictionary::Put(std::string_view inKey, Value inValue)
{
    auto found = Position(mEntries, inKey);
    // A known key keeps its place and only its value changes, even to another type; a new key goes
    // to the end.
    if (found != mEntries.end())
        found->mValue = std::move(inValue);
    else
        mEntries.push_back(Entry{std::string(inKey), std::move(inValue)});
}

const Dictionary::Value* Dictionary::Find(std::string_view inKey) const
{
    auto found = Position(mEntries, inKey);
    return found == mEntries.end() ? nullptr : &found->mValue;
}

// Gives nothing both for a missing key and for a value that is not text. The view refers to the
// stored string, so it must not be used once that entry is replaced or the dictionary is gone.
std::optional<std::string_view> Dictionary::FindText(std::string_view inKey) const
{
    const Value* value = Find(inKey);
    const std::string* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

std::optional<int64_t> Dictionary::FindInteger(std::string_view inKey) const
{
    const Value* value = Find(inKey);
    const int64_t* number = value ? std::get_if<int64_t>(value) : nullptr;
    return number ? std::optional<int64_t>(*number) : std::nullopt;
}

} // namespace zumcore::utility
