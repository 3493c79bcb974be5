#include "Platform/Graphics/GraphicsMatchNames.h"

namespace ML {

using zumcore::utility::ImmutableString;

// NOLINTBEGIN(cert-err58-cpp): interned as the library loads, where only a failed allocation throws
const ImmutableString kMatchnameText{"FX.Vantrel Text"};
const ImmutableString kMatchnameShape{"FX.Vantrel Shape"};
const ImmutableString kMatchnameClip{"FX.Vantrel Clip"};
const ImmutableString kMatchnameGraphicGroup{"FX.Vantrel Graphic Group"};
const ImmutableString kMatchnameGraphicSubGroup{"FX.Vantrel Graphic Sub Group"};
// NOLINTEND(cert-err58-cpp)

} // namespace ML
