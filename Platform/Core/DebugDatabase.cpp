#include "Platform/Core/DebugDatabase.h"

#include <charconv>

namespace zumcore::debug {

DebugDatabase& DebugDatabase::Instance()
{
    static DebugDatabase* sInstance = new DebugDatabase;
    return *sInstance;
}

std::string DebugDatabase::GetEntry(std::string_view inKey, std::string_view inDefault) const
{
    std::lock_guard lock(mMutex);
    auto found = mEntries.find(inKey);
    return std::string(found == mEntries.end() ? inDefault : std::string_view(found->second));
}

void DebugDatabase::SetEntry(std::string_view inKey, std::string_view inValue)
{
    std::lock_guard lock(mMutex);
    auto found = mEntries.find(inKey);
    if (found == mEntries.end())
        mEntries.emplace(inKey, inValue);
    else if (found->second != inValue)
        found->second = inValue;
    else
        return;
    // Counted after the store: a reader that sees the new count then reads the new text, never the old one.
    mChangeCount.fetch_add(1, std::memory_order_release);
}

namespace {

constexpr int kDefaultPrecision = 17;

bool StartsWithSign(std::string_view inText)
{
    return !inText.empty() && (inText.front() == '+' || inText.front() == '-');
}

// Reads a leading number as the C library's strtod does in the "C" locale: leading white space and one sign are
// skipped, a "0x" prefix starts a hexadecimal number, trailing text is ignored, and no number at all reads as 0.0.
double ParseLeadingDouble(std::string_view inText)
{
    size_t start = inText.find_first_not_of(" \t\n\v\f\r");
    if (start == std::string_view::npos)
        return 0.0;
    inText.remove_prefix(start);
    bool negative = false;
    if (StartsWithSign(inText))
    {
        negative = inText.front() == '-';
        inText.remove_prefix(1);
    }
    // The parser below would take a second sign as its own, and knows no "0x" prefix.
    if (StartsWithSign(inText))
        return 0.0;
    std::chars_format format = std::chars_format::general;
    if (inText.size() > 2 && inText[0] == '0' && (inText[1] == 'x' || inText[1] == 'X') &&
        !StartsWithSign(inText.substr(2)))
    {
        format = std::chars_format::hex;
        inText.remove_prefix(2);
    }
    double value = 0.0;
    auto [end, error] = std::from_chars(inText.data(), inText.data() + inText.size(), value, format);
    // "0x" without hexadecimal digits is the number 0 followed by text.
    if (error == std::errc::invalid_argument && format == std::chars_format::hex)
        return 0.0;
    // A number beyond the range of a double is no use as a setting either.
    if (error != std::errc())
        return 0.0;
    return negative ? -value : value;
}

} // namespace

double GetDebugDatabaseDouble(const DebugDatabase& inDatabase, std::string_view inKey, double inDefault)
{
    char digits[64];
    auto [end, error] =
        std::to_chars(digits, digits + sizeof(digits), inDefault, std::chars_format::general, kDefaultPrecision);
    const std::string_view defaultText(digits, error == std::errc() ? size_t(end - digits) : 0);
    return ParseLeadingDouble(inDatabase.GetEntry(inKey, defaultText));
}

} // namespace zumcore::debug
