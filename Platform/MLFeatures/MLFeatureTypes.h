#pragma once
// Records that cross to the application's machine-learning analysis: what the providers deliver, and what the
// person-selection encoder and decoder pass between them. Layouts of the first two are fixed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace MLUtils {

/// The nine colour corrections an auto tone provider delivers, in this order.
struct AutoToneParams
{
    float mTemperature = 0.0f;
    float mTint = 0.0f;
    float mExposure = 0.0f;
    float mContrast = 0.0f;
    float mHighlights = 0.0f;
    float mShadows = 0.0f;
    float mWhites = 0.0f;
    float mBlacks = 0.0f;
    float mSaturation = 0.0f;
};
static_assert(sizeof(AutoToneParams) == 36);
static_assert(offsetof(AutoToneParams, mSaturation) == 32);

/// What the person-selection encoder makes of one frame; only the decoder reads it.
struct PersonSelectionEncoderParams
{
    int64_t mFrameTime = 0;       ///< the clip-relative time the frame was taken at
    std::vector<float> mFeatures; ///< the encoder's output
};

/// The decoder's result for one time: a matrix of 32-bit values, stored column by column (row r, column c at
/// r + c * rows).
struct PersonSelectionDecoderParams
{
    std::shared_ptr<const std::vector<int32_t>> mData; ///< rows * columns values; null for an empty matrix
    int32_t mRows = 0;
    int32_t mColumns = 0;

    const int32_t* GetData() const { return mData ? mData->data() : nullptr; }
};

} // namespace MLUtils

namespace MLFeatureWrappers::FaceDetection {

/// One face found in a frame: x, y, width and height in the frame's pixels, and a score.
struct FaceDetectionResult
{
    float mX = 0.0f;
    float mY = 0.0f;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    float mScore = 0.0f;
};
static_assert(sizeof(FaceDetectionResult) == 20);

} // namespace MLFeatureWrappers::FaceDetection
