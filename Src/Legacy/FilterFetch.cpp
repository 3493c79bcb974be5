// The frame-fetch callback of legacy filters: another frame of the filter's input, into a buffer of the
// plug-in's.

#include "Src/Legacy/FilterFetch.h"

#include "Platform/Base/Logging.h"
#include "Platform/Frames/Vmap.h"
#include "Platform/PluginSupport/InstanceIDMap.h"
#include "Platform/PluginSupport/TimeRecord.h"
#include "Platform/Project/Project.h"
#include "Platform/VideoRenderer/MediaRenderer.h"
#include "Platform/VideoRenderer/SubTreeRender.h"
#include "Src/Legacy/Filter.h"

#include <cstdlib>
#include <exception>

namespace ML {

using zumcore::classref::InterfaceRef;
using zummediatypes::TickTime;

namespace {

// Both fetch paths hand this quality to their final copy into the plug-in's port.
constexpr zummediatypes::RenderQuality kCopyQuality = zummediatypes::kRenderQuality_High;

MF::FrameRect RectOf(const TlRect& inRect)
{
    return {inRect.left, inRect.top, inRect.right, inRect.bottom};
}

/// The frame a fetch time in record units names, or nothing for a record without a rate.
std::optional<TickTime> FetchTime(int32_t inTime, const TDB_TimeRecord& inRecord)
{
    // The division below uses sampleSize as divisor, so a zero has to be turned away first.
    if (inRecord.sampleSize == 0)
        return std::nullopt;
    const zummediatypes::FrameRate rate = ConvertTDBToFrameRate(inRecord);
    if (rate == zummediatypes::kFrameRate_Zero)
        return std::nullopt;
    // The integer division drops any part of a frame: with a sampleSize of 1001, times 5005 and
    // 5500 both name frame 5.
    return TickTime(int64_t{inTime} / int64_t{inRecord.sampleSize}, rate);
}

/// The video frame behind a port of the frame library.
VF::FrameRef PortFrame(VmapHand inPort)
{
    return VF::GetVmapHandFrameMapping(inPort);
}

} // namespace

// The values are const from here on, so the fetches read them without a lock; only the atomic
// field index changes later, between the passes of a render.
InterfaceRef<TalvioVideoFilterCallbackData> TalvioVideoFilterCallbackData::Create(Values inValues)
{
    return InterfaceRef<TalvioVideoFilterCallbackData>(
        zumcore::classref::MakeShared<TalvioVideoFilterCallbackData>(std::move(inValues)));
}

void* TalvioVideoFilterCallbackData::QueryInterface(const zumcore::utility::Guid& inIID)
{
    return zumcore::classref::AnswerInterfaces<TalvioVideoFilterCallbackData>(this, inIID);
}

// The box matters to the setup path alone; a render takes its size from the stored width, height
// and scale.
int16_t TalvioVideoFilterCallbackData::Fetch(int32_t inTime, VmapHand inPort, const TlRect& inBox) const
{
    return mValues.mMode == kMode_Render ? FetchForRender(inTime, inPort) : FetchForSetup(inTime, inPort, inBox);
}

int16_t TalvioVideoFilterCallbackData::FetchForRender(int32_t inTime, VmapHand inPort) const
{
    if (!mValues.mFrameSource)
        return kLegacyFetch_Refused;
    // Read once, so that the copy mode and the field copy below work from the same pass.
    const uint8_t fieldIndex = GetFieldIndex();
    int32_t copyMode = VF::kCopyMode_WholeFrame;
    int32_t time = inTime;
    if (mValues.mFieldType != zummediatypes::kFieldType_Progressive)
    {
        // During a field pass times count half frames.
        if (mValues.mFieldType == zummediatypes::kFieldType_UpperFirst)
            copyMode = fieldIndex;
        else if (mValues.mFieldType == zummediatypes::kFieldType_LowerFirst)
            copyMode = fieldIndex ^ 1;
        // Two half frames share one frame. With a sampleSize of 1001, time 2002 becomes 1001 and
        // time 3003 becomes 1501, and FetchTime gives frame 1 for both.
        time /= 2;
    }
    const std::optional<TickTime> fetchTime = FetchTime(time, mValues.mTimeRecord);
    if (!fetchTime)
        return kLegacyFetch_Refused;
    const VF::FrameRef target = PortFrame(inPort);
    if (!target)
        return kLegacyFetch_Refused;

    VF::FrameRef picture;
    // The picture is asked for in the target's own pixel format, and the offset is added only
    // after the time has been cut to a whole frame.
    const int32_t rendered = mValues.mFrameSource->Render(
        *fetchTime + mValues.mTimeOffset, picture, target->GetPixelFormat(), static_cast<int32_t>(mValues.mWidth),
        static_cast<int32_t>(mValues.mHeight), mValues.mScale, false);
    if (rendered < 0 || !picture)
        return kLegacyFetch_Refused;

    // The port can cover an area other than the frame behind it, so both bounds are needed to
    // choose the copy.
    TlRect portBounds{};
    VF::vmapGetBounds(inPort, &portBounds);
    const MF::FrameRect port = RectOf(portBounds);
    const MF::FrameRect targetBounds = target->GetBounds();
    int32_t result = 0;
    // A field copy needs a picture exactly as large as the target, a port that differs from its
    // frame, and a field copy mode. Anything else goes through CopyRect, which takes separate
    // source and target rectangles; when the port matches its frame, the whole frame is copied
    // even in a field pass.
    if (targetBounds != port && picture->GetBounds() == targetBounds &&
        (copyMode == VF::kCopyMode_UpperField || copyMode == VF::kCopyMode_LowerField))
        result = VF::VideoFrameManipulators::CopyField(picture, target, fieldIndex, kCopyQuality);
    else
        result = VF::VideoFrameManipulators::CopyRect(picture, picture->GetBounds(), target, targetBounds, kCopyQuality,
                                                      targetBounds == port ? VF::kCopyMode_WholeFrame : copyMode);
    return result < 0 ? kLegacyFetch_Refused : kLegacyFetch_Done;
}

int16_t TalvioVideoFilterCallbackData::FetchForSetup(int32_t inTime, VmapHand inPort, const TlRect& inBox) const
{
    const MF::FrameRect box = RectOf(inBox);
    if (box.Width() <= 0 || box.Height() <= 0)
        return kLegacyFetch_Refused;
    // The exception ends in the catch of SDKCallback_VideoFilter, so the plug-in sees a refused
    // fetch and the log gets the reason.
    if (!mValues.mTrackItem)
        zumcore::config::DoThrowNullPtrException("BE::ITrackItem");
    if (mValues.mTrackItem->GetType() != BE::kTrackItemType_Clip)
        return kLegacyFetch_Refused;
    const std::optional<TickTime> fetchTime = FetchTime(inTime, mValues.mTimeRecord);
    if (!fetchTime)
        return kLegacyFetch_Refused;

    // The track item's picture at the sequence time, which the renderer maps to its clip's own time.
    RenderFrameRequest request;
    request.source = InterfaceRef<zumcore::classref::UnknownBase>(mValues.mTrackItem);
    request.time = *fetchTime;
    request.frameDuration = ConvertTDBToFrameRate(mValues.mTimeRecord);
    request.pixelFormats = {zummediatypes::kPixelFormat_BGRA_4444_8u};
    // Only the size of the box counts, not its position: a box from 10, 20 to 330, 260 asks for a
    // picture of 320 by 240 at the origin.
    request.outputRect = {0, 0, box.Width(), box.Height()};
    if (mValues.mSquarePixels)
        request.outputPixelAspectRatio = zummediatypes::kPixelAspectRatio_Square;
    VF::FrameRef picture;
    if (RenderMediaFrame(request, picture) < 0 || !picture)
        return kLegacyFetch_Refused;

    const VF::FrameRef target = PortFrame(inPort);
    if (!target)
        return kLegacyFetch_Refused;
    // The picture is spread over the whole target frame, whose bounds need not equal the box.
    const int32_t result = VF::VideoFrameManipulators::CopyRect(
        picture, picture->GetBounds(), target, target->GetBounds(), kCopyQuality, VF::kCopyMode_WholeFrame);
    return result < 0 ? kLegacyFetch_Refused : kLegacyFetch_Done;
}

// The function each legacy record carries as its callback. It checks the plug-in's arguments,
// finds the data of the running call by its ID and lets that serve the fetch. No exception may
// leave it, since the caller is plug-in code.
int16_t TalvioVideoFilter::SDKCallback_VideoFilter(int32_t inTime, VmapHand inPort, const TlRect* inBox,
                                                   intptr_t inCallbackData)
{
    try
    {
        if (inTime < 0 || !inPort || !*inPort || !inBox)
            return kLegacyFetch_Refused;
        // The plug-in's memory is read before anything else happens.
        const TlRect box = *inBox;
        // Callback IDs have 32 bits; going through uint32_t drops the upper half of a 64-bit
        // value, so 0x100000005 gives 5.
        const int32_t id = static_cast<int32_t>(static_cast<uint32_t>(inCallbackData));
        // Filters are registered under such IDs too, so the result is empty unless the ID stands
        // for callback data. The reference keeps the data alive until Fetch returns.
        const InterfaceRef<TalvioVideoFilterCallbackData> data(GetRefFromCallbackInstanceID(id));
        if (!data)
            return kLegacyFetch_Refused;
        return data->Fetch(inTime, inPort, box);
    }
    catch (...)
    {
        zumcore::logging::LogException(std::current_exception(),
                                       zumcore::utility::StringValue("ML::TalvioVideoFilter::SDKCallback_VideoFilter"));
        // The same 16 bits as kLegacyFetch_Refused, so the plug-in need not tell an exception from
        // a refusal.
        return -1;
    }
}

} // namespace ML
