#pragma once
// The private face detection suite: asks the registered face-detection provider for every frame at once, waits
// for all of them, and hands the plug-in one array of rectangles per frame.

#include "API/Inc/Plugin/FaceDetectionSuite.h"
#include "Platform/MLFeatures/MLFeatureTypes.h"

#include <vector>

namespace ML {

/// The faces of inFrameCount frames; see KX_FaceDetectionSuite1. The effect reference is not used. Blocks the
/// plug-in's thread for at most a day. [the plug-in's thread]
KX_Err FXKOTA_DetectFaces(KX_ProgressInfo inEffectRef, const KX_FaceDetectionFrameInfo* inFrames, int32_t inFrameCount,
                          tlRect** outFaces, int32_t* outCounts);

/// A face as the plug-in gets it: its box rounded outwards, each edge kept to 16 bits as plug-ins have always
/// received it. [any thread]
tlRect FaceRectangle(const MLFeatureWrappers::FaceDetection::FaceDetectionResult& inFace);

extern const KX_FaceDetectionSuite1 kFaceDetectionSuite1;

} // namespace ML
