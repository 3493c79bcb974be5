#include "Platform/Core/Locale.h"

#include <mutex>

namespace zumcore::Locale {

namespace {

struct LanguageSetting
{
    std::mutex mMutex;
    utility::ImmutableString mLanguage{"en_US"};
};

LanguageSetting& Setting()
{
    static LanguageSetting sSetting;
    return sSetting;
}

} // namespace

utility::ImmutableString ApplicationLanguage()
{
    std::lock_guard lock(Setting().mMutex);
    return Setting().mLanguage;
}

void SetApplicationLanguage(const utility::ImmutableString& inLanguage)
{
    std::lock_guard lock(Setting().mMutex);
    Setting().mLanguage = inLanguage;
}

} // namespace zumcore::Locale
