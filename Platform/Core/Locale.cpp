#include "Platform/Core/Locale.h"

namespace zumcore::Locale {

utility::ImmutableString ApplicationLanguage()
{
    static const utility::ImmutableString sLanguage{"en_US"};
    return sLanguage;
}

} // namespace zumcore::Locale
