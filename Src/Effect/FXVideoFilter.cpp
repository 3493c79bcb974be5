#include "Src/Effect/FXVideoFilter.h"

#include <type_traits>

static_assert(!std::is_abstract_v<ML::FXVideoFilter>);
