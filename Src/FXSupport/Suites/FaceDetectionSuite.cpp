#include "Src/FXSupport/Suites/FaceDetectionSuite.h"

#include "API/Inc/Support/Future.h"
#include "Platform/Base/FloatToInt.h"
#include "Platform/PluginSupport/InstanceIDMap.h"
#include "Platform/PluginSupport/TimelineSuiteObject.h"
#include "Platform/Project/Media.h"
#include "Platform/Project/Project.h"
#include "Src/BackgroundAnalysis/ProviderRegistry.h"
#include "Src/FXSupport/Suites/HostCall.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace ML {

namespace {

using Faces = std::vector<MLFeatureWrappers::FaceDetection::FaceDetectionResult>;
using Rectangles = std::vector<std::vector<tlRect>>;

// Every blocking wait of the module gives up after a day.
constexpr std::chrono::hours kWaitLimit{24};

/// Plug-ins have always received each edge narrowed to 16 bits and widened again, so far-off edges wrap.
int32_t Edge(float inValue)
{
    return int32_t(int16_t(zumcore::utility::FloatToInt<int32_t>(inValue)));
}

/// The faces of one frame: a ready empty list for a timeline object without a render source.
zumcore::async::Future<Faces> FacesOf(FaceDetection::IFaceDetectionAPIProvider& inProvider,
                                      const KX_FaceDetectionFrameInfo& inFrame)
{
    const zumcore::classref::InterfaceRef<TimelineSuiteObject> timeline(
        GetRefFromCallbackInstanceID(inFrame.timeline_id));
    if (!timeline)
        zumcore::config::DoThrowNullPtrException("ML::TimelineSuiteObject");
    const zumcore::classref::InterfaceRef<BE::IVideoSegments> source(timeline->GetCutlistProvider());
    if (!source)
        return zumcore::async::MakeReadyFuture(Faces());
    return inProvider.DetectFaces(source, zummediatypes::TickTime(inFrame.time));
}

Rectangles ToRectangles(const std::vector<Faces>& inFrames)
{
    Rectangles rectangles;
    rectangles.reserve(inFrames.size());
    for (const Faces& faces : inFrames)
    {
        std::vector<tlRect>& frame = rectangles.emplace_back();
        frame.reserve(faces.size());
        for (const auto& face : faces)
            frame.push_back(FaceRectangle(face));
    }
    return rectangles;
}

/// Frees what it holds unless released: the arrays of a hand-off that could not be completed.
class Allocations
{
public:
    ~Allocations()
    {
        for (void* block : mBlocks)
            std::free(block);
    }
    void Add(void* inBlock) { mBlocks.push_back(inBlock); }
    void Release() { mBlocks.clear(); }

private:
    std::vector<void*> mBlocks;
};

/// Gives the plug-in its arrays, on its own thread: all frames or, when memory runs out, none.
KX_Err HandOff(const Rectangles& inRectangles, tlRect** outFaces, int32_t* outCounts)
{
    Allocations allocations;
    std::vector<tlRect*> arrays;
    arrays.reserve(inRectangles.size());
    for (const std::vector<tlRect>& frame : inRectangles)
    {
        auto* array = static_cast<tlRect*>(std::malloc(frame.size() * sizeof(tlRect)));
        if (!array && !frame.empty())
            return KX_Err_BAD_ARGUMENT;
        allocations.Add(array);
        if (!frame.empty())
            std::memcpy(array, frame.data(), frame.size() * sizeof(tlRect));
        arrays.push_back(array);
    }
    allocations.Release();
    for (size_t frame = 0; frame < inRectangles.size(); ++frame)
    {
        outFaces[frame] = arrays[frame];
        outCounts[frame] = int32_t(inRectangles[frame].size());
    }
    return KX_Err_NONE;
}

} // namespace

tlRect FaceRectangle(const MLFeatureWrappers::FaceDetection::FaceDetectionResult& inFace)
{
    tlRect rectangle;
    rectangle.top = Edge(std::floor(inFace.mY));
    rectangle.left = Edge(std::floor(inFace.mX));
    rectangle.bottom = Edge(std::ceil(inFace.mY + inFace.mHeight));
    rectangle.right = Edge(std::ceil(inFace.mX + inFace.mWidth));
    return rectangle;
}

KX_Err FXKOTA_DetectFaces(KX_ProgressInfo /*inEffectRef*/, const KX_FaceDetectionFrameInfo* inFrames,
                          int32_t inFrameCount, tlRect** outFaces, int32_t* outCounts)
{
    const bool hasFrames = inFrameCount > 0;
    return HostCall(
        "ML::FXKOTA_DetectFaces", RequiredArgs(!hasFrames || (inFrames && outFaces && outCounts)), [&]() -> KX_Err {
            const auto provider = FaceDetection::GetFaceDetectionAPIProvider();
            if (!provider)
                return KX_Err_BAD_ARGUMENT;

            // Every frame is asked for before the one wait, so the provider may work on all at once.
            std::vector<zumcore::async::Future<Faces>> frames;
            frames.reserve(static_cast<size_t>(inFrameCount));
            for (int32_t frame = 0; frame < inFrameCount; ++frame)
                frames.push_back(FacesOf(*provider, inFrames[frame]));
            const auto all = zumcore::async::AllOf(std::move(frames));
            const auto rectangles = all.OnSuccessWithExecutor(all.GetExecutor(), ToRectangles);

            zumcore::async::WaitForUntypedUntil(rectangles, std::chrono::steady_clock::now() + kWaitLimit, true);
            if (zumcore::config::ExtractResultFromException(rectangles.GetException()) < 0)
                return KX_Err_BAD_ARGUMENT;
            // Only here, after a wait that succeeded, does anything reach the plug-in's memory: an
            // answer that comes later finds the call returned and its arrays never touched.
            return HandOff(rectangles.Get(), outFaces, outCounts);
        });
}

const KX_FaceDetectionSuite1 kFaceDetectionSuite1 = {&FXKOTA_DetectFaces};

} // namespace ML
