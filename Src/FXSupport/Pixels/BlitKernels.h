#pragma once
// Vector kernels of the copy, blend, convolve and premultiply callbacks, chosen for the processor at run time.
// Each computes exactly what the callback's plain arithmetic gives; the tests compare them with a model on every
// target the processor has.

#include <cstddef>
#include <cstdint>

namespace ML {

/// Per byte, (inSecond * inRatio + inFirst * (65536 - inRatio) + 32768) >> 16 for inRatio in 1..65535.
/// [any thread]
void BlendPremultipliedBytes(const uint8_t* inFirst, const uint8_t* inSecond, uint8_t* outBytes, size_t inCount,
                             uint32_t inRatio);

/// Scales the colours of inPixels 8-bit ARGB pixels by their alpha through the multiply table's formula, alpha
/// kept. inSource and outDestination are the same run or disjoint. [any thread]
void PremultiplyPixels(const uint8_t* inSource, uint8_t* outDestination, size_t inPixels);

/// Lanes of the widest vector target, in 32-bit numbers: weights are laid out for it.
inline constexpr size_t kConvolveWeightLanes = 16;

/// One position of a convolution window, with its weights: alpha, red, green, blue, repeated across a vector.
struct ConvolveTap
{
    int32_t mRow = 0;    // index into the window's row pointers
    int32_t mColumn = 0; // offset in pixels from the pixel being computed
    float mWeights[kConvolveWeightLanes] = {};
};

/// A convolution whose sums and divisors are integers below 2^24, which single precision holds exactly, and
/// whose quotients stay below 2^22, which the vector division gets right.
struct ConvolvePlan
{
    const ConvolveTap* mTaps = nullptr;
    size_t mTapCount = 0;
    float mDivisors[kConvolveWeightLanes] = {}; // positive: a negative divisor's sign is moved into the weights
    float mInverses[kConvolveWeightLanes] = {};
    bool mKeepLowByte = false; // else clamped to 0..255
};

/// Widens inCount channel bytes to floats, for the vector convolution. [any thread]
void WidenToFloats(const uint8_t* inBytes, float* outFloats, size_t inCount);

/// Computes pixels inFirst up to (not including) inEnd of a destination row whose windows lie wholly inside the
/// source, from the window's source rows widened to floats; returns where it stopped (the rest, less than a
/// vector, is the caller's). [any thread]
int32_t ConvolveRowSpan(const ConvolvePlan& inPlan, const float* const* inRows, uint8_t* outRow, int32_t inFirst,
                        int32_t inEnd);

} // namespace ML
