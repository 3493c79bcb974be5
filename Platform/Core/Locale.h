#pragma once
// The language the application shows its texts in, as a language tag such as "en_US".

#include "Platform/Base/ImmutableString.h"

namespace zumcore::Locale {

/// The application's language; "en_US" until the application sets another. [any thread]
utility::ImmutableString ApplicationLanguage();

/// Set by the application at start-up, before texts are shown. [main thread]
void SetApplicationLanguage(const utility::ImmutableString& inLanguage);

} // namespace zumcore::Locale
