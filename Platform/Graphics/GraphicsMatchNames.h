#pragma once
// Match names of the layers and groups of a graphic. Like every match name they compare by identity of their
// interned text; they are built when the platform library loads, so no static initialiser of it reads them.

#include "Platform/Base/ImmutableString.h"

namespace ML {

extern const zumcore::utility::ImmutableString kMatchnameText;
extern const zumcore::utility::ImmutableString kMatchnameShape;
extern const zumcore::utility::ImmutableString kMatchnameClip;
extern const zumcore::utility::ImmutableString kMatchnameGraphicGroup;
extern const zumcore::utility::ImmutableString kMatchnameGraphicSubGroup;

} // namespace ML
