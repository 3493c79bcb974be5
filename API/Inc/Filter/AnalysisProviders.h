#pragma once
// The analysis providers the application plugs in: classes of the class factory that answer one of the
// interfaces below. The application registers each provider's class identifier; the module makes a new
// instance for every analysis it runs. Registering the null Guid makes a feature unavailable again.

#include "API/Inc/Filter/Export.h"
#include "API/Inc/Support/Future.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Base/Guid.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/MLFeatures/MLFeatureTypes.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/Media.h"
#include "Platform/Project/Project.h"

#include <boost/variant.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace ML::AutoReframe {

/// A frame size in square pixels.
struct FrameSize
{
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

/// The four tuning values of a motion preset, handed to the provider unchanged.
struct MotionPresetValues
{
    float mValues[4] = {};
};

/// Crop rectangles of a clip, per clip time, in the pixels of the clip scaled to fill the sequence frame.
using CropRectangles = std::map<zummediatypes::TickTime, zumcore::geom::RectT<int32_t>>;

struct IAutoReframeAPIProvider : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x4f8071dd, 0xf998, 0x4de9, 0x8a, 0x9c, 0x5a,
                                                 0xfc,       0x87,   0x95,   0x7b, 0x1c};

    /// Where to crop the clip, scaled to inTargetSize, to frame it in a sequence of inSequenceSize. inProgress
    /// may be called from any thread with the fraction done. [any thread]
    virtual zumcore::async::Future<CropRectangles> AnalyzeClip(const zumcore::classref::InterfaceRef<BE::IClip>& inClip,
                                                               std::function<void(float)> inProgress,
                                                               FrameSize inTargetSize, FrameSize inSequenceSize,
                                                               const MotionPresetValues& inPreset) = 0;
};

/// Makes the class registered under inClassID the reframing provider. [main thread]
VANTREL_EXPORT void RegisterAutoReframeAPIProvider(const zumcore::utility::Guid& inClassID);

} // namespace ML::AutoReframe

namespace ML::SemanticAutoTone {

/// What an auto tone analysis looks at: a clip on a timeline, or a source clip.
using AutoToneTarget =
    boost::variant<zumcore::classref::InterfaceRef<BE::ITrackItem>, zumcore::classref::InterfaceRef<BE::IMasterClip>>;

struct ISemanticAutoToneAPIProvider : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x75082e6a, 0x95b1, 0x4bb8, 0xb1, 0xe6, 0xae,
                                                 0x83,       0x8e,   0xe0,   0xee, 0x2f};

    /// The corrections for inTarget (at inTime, when given), for the colour effect inComponent. inProgress may
    /// be called from any thread with the fraction done. [any thread]
    virtual zumcore::async::Future<MLUtils::AutoToneParams>
    GetAutoToneParams(AutoToneTarget inTarget, std::optional<zummediatypes::TickTime> inTime,
                      const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
                      std::function<void(float)> inProgress) = 0;
};

VANTREL_EXPORT void RegisterAutoToneAPIProvider(const zumcore::utility::Guid& inClassID);

} // namespace ML::SemanticAutoTone

namespace ML::FaceDetection {

struct IFaceDetectionAPIProvider : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xf5675e50, 0xf512, 0x4439, 0x99, 0x37, 0xfe,
                                                 0x20,       0x6d,   0x2a,   0x51, 0xb6};

    /// The faces in the frame of inSource at inTime. [any thread]
    virtual zumcore::async::Future<std::vector<MLFeatureWrappers::FaceDetection::FaceDetectionResult>>
    DetectFaces(const zumcore::classref::InterfaceRef<BE::IVideoSegments>& inSource,
                zummediatypes::TickTime inTime) = 0;
};

VANTREL_EXPORT void RegisterFaceDetectionAPIProvider(const zumcore::utility::Guid& inClassID);

} // namespace ML::FaceDetection
