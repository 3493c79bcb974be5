#include "Platform/PluginSupport/CodePage.h"

#include <boost/nowide/utf/convert.hpp>

namespace MF {

zumcore::utility::WideString CodePageMultiByteToUTF16(std::string_view inText)
{
    const std::u16string wide =
        boost::nowide::utf::convert_string<char16_t>(inText.data(), inText.data() + inText.size());
    return zumcore::utility::WideString(wide.begin(), wide.end());
}

std::string UTF16ToCodePageMultiByte(std::u16string_view inText)
{
    return boost::nowide::utf::convert_string<char>(inText.data(), inText.data() + inText.size());
}

} // namespace MF
