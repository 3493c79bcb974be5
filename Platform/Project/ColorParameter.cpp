/*
 * Converts between four float channels and one packed 64-bit colour, with Pack and Unpack sharing
 * the same shifts and scale so that each undoes the other up to rounding.
 */
#include "Platform/Project/ColorParameter.h"

#include <cmath>

namespace BE {

namespace {

constexpr int kChannelBits = 16;
constexpr uint64_t kChannelMask = 0xFFFF;
constexpr float kByteMax = 255.0f;
// A byte b is stored as b * 257, which maps 0..255 onto the whole 16-bit range.
constexpr double kChannelScale = 257.0;

enum : int
{
    kBlueShift = 0,
    kGreenShift = kChannelBits,
    kRedShift = 2 * kChannelBits,
    kAlphaShift = 3 * kChannelBits,
};

uint64_t Pack(float inValue, int inShift)
{
    const float clamped = std::isnan(inValue) ? 0.0f : std::fmin(std::fmax(inValue, 0.0f), kByteMax);
    // Clamping keeps the product within 0 to 65535, so no channel spills into its neighbour; 300
    // is stored as 65535. The widening to 64 bits must come before the shift, which reaches 48.
    return static_cast<uint64_t>(std::lround(static_cast<double>(clamped) * kChannelScale)) << inShift;
}

float Unpack(uint64_t inColor, int inShift)
{
    // The mask drops the channels above this one, which the shift leaves in place.
    return static_cast<float>(static_cast<double>((inColor >> inShift) & kChannelMask) / kChannelScale);
}

} // namespace

void ConvertColorParameterToValue(uint64_t inColor, float& outAlpha, float& outRed, float& outGreen, float& outBlue)
{
    outAlpha = Unpack(inColor, kAlphaShift);
    outRed = Unpack(inColor, kRedShift);
    outGreen = Unpack(inColor, kGreenShift);
    outBlue = Unpack(inColor, kBlueShift);
}

uint64_t ConvertValueToColorParameter(float inAlpha, float inRed, float inGreen, float inBlue)
{
    return Pack(inAlpha, kAlphaShift) | Pack(inRed, kRedShift) | Pack(inGreen, kGreenShift) | Pack(inBlue, kBlueShift);
}

} // namespace BE
