// The frame fetch of legacy transitions: a plug-in asks, during its render or its dialog, for a frame of one of
// the two sources of the call at a time of its own.

#include "Platform/Base/Logging.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/Frames/Vmap.h"
#include "Platform/PluginSupport/TimeRecord.h"
#include "Platform/Project/ProjectUtils.h"
#include "Platform/VideoRenderer/RenderFrame.h"
#include "Src/Legacy/TransitionCallbackData.h"
#include "Src/Legacy/TransitionModule.h"

#include <algorithm>
#include <limits>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;
using zummediatypes::TickTime;

namespace {

constexpr int32_t kFetchDone = kLegacyTransitionFetch_Done;
constexpr int32_t kFetchRefused = kLegacyTransitionFetch_Refused;
constexpr int32_t kFetchFault = kLegacyTransitionFetch_Fault;
constexpr uint16_t kSourceSecond = 0;
constexpr uint16_t kSourceFirst = 1;
constexpr int64_t kNoFrameRate = std::numeric_limits<int64_t>::max();

/// What a setup fetch asks of the renderer, as the setup previews are made.
constexpr int32_t kSetupRenderMode = 2;
constexpr int32_t kSetupRenderSubMode = 0;
constexpr int32_t kSetupRenderQuality = 4;
constexpr int32_t kSetupRenderOption = 0;
constexpr int32_t kSetupRenderOptionValue = 1000;

/// Copies the whole of inFrame into the plug-in's buffer at inBounds; the buffer must be one of ours.
int32_t DeliverInto(const VF::FrameRef& inFrame, VmapHand inTarget, const TlRect& inBounds)
{
    if (!inFrame || !VF::GetVmapHandFrameMapping(inTarget))
        return kFetchRefused;
    const VmapHand source = VF::NewVmapFromVideoFrame(inFrame);
    const int32_t copied = VF::vmapCopy(source, inTarget, nullptr, &inBounds, 0);
    VF::DisposeVmapFromVideoFrame(source);
    return copied < 0 ? kFetchRefused : kFetchDone;
}

zummediatypes::PixelAspectRatio PixelAspectOf(const InterfaceRef<BE::ITrackItem>& inItem)
{
    const InterfaceRef<BE::IVideoClip> clip(BE::TrackItemUtils::GetClip(inItem));
    return clip ? clip->GetPixelAspectRatio() : zummediatypes::kPixelAspectRatio_Square;
}

/// Frames of the current sequence time plus the plug-in's time, in the frame rate of the call.
bool FetchTime(const TransitionCallbackData::Values& inData, uint32_t inTime, TickTime& outTime)
{
    const TDB_TimeRecord rate = ConvertFrameRateToTDB(inData.mFrameRate);
    if (rate.sampleSize == 0)
        return false;
    outTime = TickTime(int64_t(inTime / rate.sampleSize), inData.mFrameRate) + inData.mTime;
    return true;
}

int32_t FetchFromRenderObject(const TransitionCallbackData::Values& inData, int32_t inTime, uint16_t inSource,
                              VmapHand inTarget, const TlRect& inBounds)
{
    uint32_t time = uint32_t(inTime);
    // Times count fields in a field render, while the render objects make whole frames.
    if (time > 0 && inData.mFields)
        time >>= 1;
    const InterfaceRef<SubTreeRender>& render =
        inSource == kSourceFirst ? inData.mFirstRenderObject : inData.mSecondRenderObject;
    if (!render)
        return kFetchRefused;
    TickTime frameTime;
    if (!FetchTime(inData, time, frameTime))
        return kFetchRefused;
    const VF::FrameRef target = VF::GetVmapHandFrameMapping(inTarget);
    if (!target)
        return kFetchRefused;
    VF::FrameRef rendered;
    const int32_t result = render->Render(frameTime, rendered, target->GetPixelFormat(), int32_t(inData.mWidth),
                                          int32_t(inData.mHeight), inData.mScale, inSource == kSourceSecond);
    if (result < 0 || !rendered)
        return kFetchRefused;
    return DeliverInto(rendered, inTarget, inBounds);
}

/// A frame of a track item, made through the renderer, or a blank one when the item has no picture to give.
int32_t FetchFromItem(const TransitionCallbackData::Values& inData, int32_t inTime, uint16_t inSource,
                      VmapHand inTarget, const TlRect& inBounds)
{
    const InterfaceRef<BE::ITrackItem>& item = inSource == kSourceFirst ? inData.mFirstSource : inData.mSecondSource;
    const int32_t width = inBounds.right - inBounds.left;
    const int32_t height = inBounds.bottom - inBounds.top;
    VF::FrameRef frame;
    int32_t status = 0;
    if (item && item->GetType() == BE::kTrackItemType_Clip)
    {
        InterfaceRef<IRenderFrame> renderFrame(zumcore::classref::CreateClassInstanceRef(kRenderFrameClassID));
        if (!renderFrame)
            zumcore::config::DoThrowNullPtrException("ML::IRenderFrame");
        renderFrame->SetMode(kSetupRenderMode);
        renderFrame->SetSubMode(kSetupRenderSubMode);
        renderFrame->SetQuality(kSetupRenderQuality);
        renderFrame->SetOption(kSetupRenderOption);
        const zummediatypes::PixelAspectRatio aspect =
            inData.mSquarePixels ? zummediatypes::kPixelAspectRatio_Square : PixelAspectOf(item);
        renderFrame->SetOutputRect({0, 0, width, height}, aspect);
        TickTime time;
        if (!FetchTime(inData, uint32_t(inTime), time))
            return kFetchRefused;
        // The renderer draws a track item at a sequence time: the item's own span, up to its last frame.
        const TickTime last = item->GetEnd() - TickTime(1, inData.mFrameRate);
        time = std::max(item->GetStart(), std::min(time, last));
        status = renderFrame->Render(time, inData.mFrameRate, InterfaceRef<UnknownBase>(item),
                                     {zummediatypes::kPixelFormat_BGRA_4444_8u}, true, kSetupRenderOptionValue, {},
                                     frame, nullptr, false, zummediatypes::kPixelFormat_Invalid, {}, {});
    }
    else
    {
        status = VF::CreateVideoFrame(frame, zummediatypes::kPixelFormat_BGRA_4444_8u, width, height,
                                      zummediatypes::kPixelAspectRatio_Square, true, true);
    }
    if (status < 0)
        return kFetchRefused;
    return DeliverInto(frame, inTarget, inBounds);
}

int32_t Fetch(int32_t inTime, uint16_t inSource, VmapHand* outFrame, const TlRect* inBounds, intptr_t inCallbackDataID)
{
    if (!outFrame || !*outFrame || !inBounds)
        return kFetchRefused;
    // The plug-in's memory is read once, before anything else.
    const TlRect bounds = *inBounds;
    const VmapHand target = *outFrame;
    if (bounds.right <= bounds.left || bounds.bottom <= bounds.top || inTime < 0 || inSource > kSourceFirst ||
        inCallbackDataID == 0 || inCallbackDataID < std::numeric_limits<int32_t>::min() ||
        inCallbackDataID > std::numeric_limits<int32_t>::max())
        return kFetchRefused;
    const InterfaceRef<TransitionCallbackData> data(GetRefFromCallbackInstanceID(int32_t(inCallbackDataID)));
    if (!data)
        return kFetchRefused;
    const TransitionCallbackData::Values& values = data->Get();
    if (values.mTime < zummediatypes::kTime_Zero || values.mFrameRate.GetTicksPerFrame() == kNoFrameRate)
        return kFetchRefused;
    if (values.mMode == TransitionCallbackData::kMode_Render && values.mFirstRenderObject && values.mSecondRenderObject)
        return FetchFromRenderObject(values, inTime, inSource, target, bounds);
    return FetchFromItem(values, inTime, inSource, target, bounds);
}

} // namespace

int16_t VideoTransitionModule::SDKCallback_VideoTransition(int32_t inTime, uint16_t inSource, VmapHand* outFrame,
                                                           const TlRect* inBounds, intptr_t inCallbackDataID)
{
    try
    {
        return static_cast<int16_t>(Fetch(inTime, inSource, outFrame, inBounds, inCallbackDataID));
    }
    catch (...)
    {
        zumcore::logging::LogException(
            std::current_exception(),
            zumcore::utility::StringValue("ML::VideoTransitionModule::SDKCallback_VideoTransition"));
        return kFetchFault;
    }
}

} // namespace ML
