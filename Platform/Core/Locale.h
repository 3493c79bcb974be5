#pragma once
// The language the application shows its texts in, as a language tag such as "en_US".

#include "Platform/Base/ImmutableString.h"

namespace zumcore::Locale {

/// The application's language: "en_US", the one language this application shows. [any thread]
utility::ImmutableString ApplicationLanguage();

} // namespace zumcore::Locale
