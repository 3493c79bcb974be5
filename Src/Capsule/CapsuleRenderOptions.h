#pragma once
// Reading render options back from their JSON text. The text's "version" says which keys it may hold; keys of
// later versions are not read even when present, and a key its version allows but the text lacks takes the
// options' default.

#include "Platform/Capsule/RenderOptions.h"
#include "Platform/Core/Serialization.h"

#include <string_view>

namespace ML::Capsule {

/// The options of the text, unwrapped from "SerializerWrappedObject" when wrapped. Text that leaves nothing
/// throws std::runtime_error ("JSON not well-formed"). [any thread]
duolan::FXRenderOptions RenderOptionsFromText(std::u16string_view inText);

/// The options of a JSON object; a value that is no object throws std::bad_any_cast. Options of another
/// application read as the defaults. [any thread]
duolan::FXRenderOptions RenderOptionsFromJSON(const zumcore::serialization::JSONValue& inValue);

} // namespace ML::Capsule
