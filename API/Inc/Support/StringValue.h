#pragma once
// The core library's text value: a narrow text and a second, usually empty, text. Catch-all handlers name the
// place they caught an exception with one built from a literal.

#include "Platform/Base/Allocator.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zumcore::utility {

using NarrowString = std::basic_string<char, std::char_traits<char>, allocator::STLAllocator<char>>;

class StringValue
{
public:
    StringValue() = default;
    StringValue(NarrowString inText, NarrowString inSecond) : mText(std::move(inText)), mSecond(std::move(inSecond)) {}

    /// From a literal; its terminating zero is not part of the text.
    template <size_t N>
    StringValue(const char (&inLiteral)[N]) : mText(inLiteral, N - 1)
    {}

    const NarrowString& GetText() const { return mText; }
    const NarrowString& GetSecondText() const { return mSecond; }
    std::string_view View() const { return {mText.data(), mText.size()}; }

private:
    NarrowString mText;
    NarrowString mSecond;
};

} // namespace zumcore::utility
