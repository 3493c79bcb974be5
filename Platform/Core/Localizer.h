#pragma once
// User-visible texts are localisation keys: "$$$/" and a slash-separated path, "=" and the default text, which may
// end in a translator's note after "#{comment}" and may hold numbered placeholders "@0", "@1", ...

#include "Platform/Base/WideString.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

namespace zumcore::config {

/// Translations by key name: the part of a key before "=", such as "$$$/ErrorReport/RenderErrorTitle".
using LocalizationTable = std::map<std::string, std::u16string, std::less<>>;

class Localizer
{
public:
    /// The text of a key: the table's translation, else the key's default text, each without its note. A text
    /// that is not a key comes back unchanged, and so does a key without "=" that the table lacks. [any thread]
    static std::u16string Get(std::string_view inKey);

    /// Get's text in the project's string form. [any thread]
    static utility::WideString GetWide(std::string_view inKey);

    /// The same, with each placeholder "@n" replaced by argument n. Placeholders without an argument stay;
    /// what an argument brings in is not searched again. [any thread]
    static std::u16string Get(std::string_view inKey, std::initializer_list<std::u16string_view> inArguments);

    /// Replaces the translations; returns the previous table. [any thread]
    static LocalizationTable SetTable(LocalizationTable inTable);
};

} // namespace zumcore::config
