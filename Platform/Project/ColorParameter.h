#pragma once
// Colour parameter values. A colour is kept as one unsigned 64-bit number: alpha, red, green and blue from the
// top, 16 bits each, as channel x 257 on the scale 0 to 255. Bytes round-trip exactly; fractions of a byte
// survive to within 1/514.

#include <cstdint>

namespace BE {

/// Splits a colour into its channels, each on the scale 0 to 255. [any thread]
void ConvertColorParameterToValue(uint64_t inColor, float& outAlpha, float& outRed, float& outGreen, float& outBlue);

/// Packs channels on the scale 0 to 255; values outside it are clamped, and NaN counts as 0. [any thread]
uint64_t ConvertValueToColorParameter(float inAlpha, float inRed, float inGreen, float inBlue);

} // namespace BE
