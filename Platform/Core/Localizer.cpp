#include "Platform/Core/Localizer.h"

#include <boost/nowide/utf/convert.hpp>

#include <memory>
#include <mutex>
#include <utility>

namespace zumcore::config {

namespace {

constexpr std::string_view kKeyPrefix = "$$$/";
constexpr char kDefaultSeparator = '=';
constexpr std::u16string_view kCommentMarker = u"#{comment}";
constexpr char16_t kPlaceholderMark = u'@';

struct TableHolder
{
    std::mutex mMutex;
    std::shared_ptr<const LocalizationTable> mTable = std::make_shared<const LocalizationTable>();
};

// Never destroyed: static objects of other libraries may localise while the process exits.
TableHolder& Holder()
{
    static TableHolder* sHolder = new TableHolder;
    return *sHolder;
}

std::shared_ptr<const LocalizationTable> CurrentTable()
{
    TableHolder& holder = Holder();
    std::lock_guard lock(holder.mMutex);
    return holder.mTable;
}

std::u16string Widen(std::string_view inText)
{
    return boost::nowide::utf::convert_string<char16_t>(inText.data(), inText.data() + inText.size());
}

std::u16string WithoutNote(std::u16string inText)
{
    const size_t note = inText.find(kCommentMarker);
    if (note != std::u16string::npos)
        inText.erase(note);
    return inText;
}

bool IsDigit(char16_t inCharacter)
{
    return inCharacter >= u'0' && inCharacter <= u'9';
}

// One pass from left to right, so that an argument holding "@1" is not replaced in its turn.
std::u16string ReplacePlaceholders(std::u16string_view inText, std::initializer_list<std::u16string_view> inArguments)
{
    std::u16string result;
    result.reserve(inText.size());
    size_t position = 0;
    while (position < inText.size())
    {
        const size_t mark = inText.find(kPlaceholderMark, position);
        if (mark == std::u16string_view::npos)
            break;
        size_t end = mark + 1;
        size_t number = 0;
        bool inRange = true;
        while (end < inText.size() && IsDigit(inText[end]))
        {
            number = number * 10 + static_cast<size_t>(inText[end] - u'0');
            inRange = inRange && number < inArguments.size();
            ++end;
        }
        result.append(inText, position, mark - position);
        if (end > mark + 1 && inRange)
            result.append(inArguments.begin()[number]);
        else
            result.append(inText, mark, end - mark);
        position = end;
    }
    result.append(inText.substr(position));
    return result;
}

} // namespace

utility::WideString Localizer::GetWide(std::string_view inKey)
{
    const std::u16string text = Get(inKey);
    return utility::WideString(text.begin(), text.end());
}

std::u16string Localizer::Get(std::string_view inKey)
{
    if (!inKey.starts_with(kKeyPrefix))
        return Widen(inKey);
    const size_t separator = inKey.find(kDefaultSeparator);
    const std::string_view name = inKey.substr(0, separator);

    const std::shared_ptr<const LocalizationTable> table = CurrentTable();
    if (auto found = table->find(name); found != table->end())
        return WithoutNote(found->second);
    if (separator == std::string_view::npos)
        return Widen(inKey);
    return WithoutNote(Widen(inKey.substr(separator + 1)));
}

std::u16string Localizer::Get(std::string_view inKey, std::initializer_list<std::u16string_view> inArguments)
{
    return ReplacePlaceholders(Get(inKey), inArguments);
}

LocalizationTable Localizer::SetTable(LocalizationTable inTable)
{
    auto next = std::make_shared<const LocalizationTable>(std::move(inTable));
    std::shared_ptr<const LocalizationTable> previous;
    {
        TableHolder& holder = Holder();
        std::lock_guard lock(holder.mMutex);
        previous = std::exchange(holder.mTable, std::move(next));
    }
    return *previous;
}

} // namespace zumcore::config
