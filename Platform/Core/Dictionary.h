#pragma once
// A small property dictionary: named texts and integers, kept in the order they were first set. Diagnostic
// reports carry one to say where and on what they were made.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zumcore::utility {

class Dictionary
{
public:
    using Value = std::variant<std::string, int64_t>;

    struct Entry
    {
        std::string mKey;
        Value mValue;
    };

    /// Sets an entry; an existing entry of that name takes the new value and keeps its place.
    void Set(std::string_view inKey, std::string_view inText) { Put(inKey, Value(std::in_place_index<0>, inText)); }
    void Set(std::string_view inKey, int64_t inNumber) { Put(inKey, Value(inNumber)); }

    /// The entry's value; null when there is none.
    const Value* Find(std::string_view inKey) const;
    /// The entry's text; empty when there is none or it holds an integer.
    std::optional<std::string_view> FindText(std::string_view inKey) const;
    /// The entry's integer; empty when there is none or it holds a text.
    std::optional<int64_t> FindInteger(std::string_view inKey) const;

    const std::vector<Entry>& GetEntries() const noexcept { return mEntries; }
    size_t GetCount() const noexcept { return mEntries.size(); }
    bool IsEmpty() const noexcept { return mEntries.empty(); }

private:
    void Put(std::string_view inKey, Value inValue);

    std::vector<Entry> mEntries;
};

} // namespace zumcore::utility
