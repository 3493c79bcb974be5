/*
 * Answers small questions about the user's environment from the state folder, the locale variables
 * and the text of a path.
 */
#include "Platform/PluginSupport/SourceLibrary.h"

#include "Platform/PluginSupport/CodePage.h"
#include "Platform/PluginSupport/StateFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace VSB {

using zumcore::utility::WideString;

namespace {

constexpr char16_t kSeparator = u'/';
constexpr const char* kDefaultLanguage = "en_US";

} // namespace

WideString DirectoryRegistry::FindDirectory(std::string_view inKey)
{
    if (inKey != kDocumentsDirectory)
        return {};
    const std::filesystem::path folder = ML::PluginSupport::GetStateFolder();
    // The error code keeps a failed creation from throwing; the path is returned in that case too.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    WideString text = MF::CodePageMultiByteToUTF16(folder.string());
    if (text.empty() || text.back() != kSeparator)
        text += kSeparator;
    return text;
}

std::string GetLanguageString()
{
    // The variables in the order the C library consults them for messages.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset, so the next one is tried.
        if (!value || !*value)
            continue;
        std::string_view locale(value);
        // "de_DE.UTF-8@euro" names the language "de_DE".
        locale = locale.substr(0, locale.find_first_of(".@"));
        // Stops instead of trying the next variable: LC_ALL=C outranks LANG=de_DE and gives
        // "en_US". "C.UTF-8" has already been cut to "C" here.
        if (locale.empty() || locale == "C" || locale == "POSIX")
            break;
        return std::string(locale);
    }
    return kDefaultLanguage;
}

WideString PathUtils::GetFullFilePart(const WideString& inPath)
{
    const size_t separator = inPath.rfind(kSeparator);
    // In "/a/b.mov" the last separator is at 2, so the part starts at 3. For "/a/" that start
    // equals the length, which substr accepts and answers with an empty text.
    return separator == WideString::npos ? inPath : inPath.substr(separator + 1);
}

} // namespace VSB
