#pragma once
// The project model's conversions of stored property and preference texts into values.

namespace BE::Conversion {

/// Writes the value of "true" or "false" into outValue and returns true. Any other text, or none, leaves
/// outValue as it was and returns false. [any thread]
bool Result(const char* inText, bool& outValue);

} // namespace BE::Conversion
