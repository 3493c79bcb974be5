/*
 * Answers legacy plug-ins that ask about a media file by its path: the video time base, one
 * rendered frame or the frame size. InstallLegacyFileCallbacks puts the functions into the shared
 * suite table, and plug-ins then call them through its pointers. The three that do work run inside
 * Guarded, which turns exceptions into the failure code, and get their path from PathOf. The frame
 * call also uses the time base, to turn a frame number into a time at the file's own rate. Nothing
 * is kept here between calls.
 */
#include "Src/Legacy/FilterFileCallbacks.h"

#include "API/Inc/Filter/RenderFile.h"
#include "API/Inc/Plugin/LegacySDK.h"
#include "Platform/Base/BinaryData.h"
#include "Platform/Base/Logging.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/Frames/Vmap.h"
#include "Platform/Importer/Importer.h"
#include "Platform/PluginSupport/CodePage.h"
#include "Platform/PluginSupport/LegacySuites.h"
#include "Platform/PluginSupport/TimeRecord.h"
#include "Platform/Project/Media.h"

#include <cstddef>
#include <cstring>
#include <exception>
#include <limits>
#include <map>
#include <optional>

namespace ML {

namespace {

using zumcore::classref::InterfaceRef;
using zumcore::utility::WideString;
using zummediatypes::TickTime;

// Negative results of the module's own functions are folded into the one failure code, so a
// plug-in learns that a call failed but not why.
constexpr int32_t kFileCallDone = 0;
constexpr int32_t kFileCallFailed = -1;

/// What the importer assumes of a file that states no rate or size.
constexpr zummediatypes::FrameRate kDefaultVideoRate{8475667200};
constexpr zummediatypes::FrameRate kDefaultAudioRate{7938000};
constexpr zumcore::geom::RectT<int32_t> kDefaultFrameRect{0, 0, 640, 480};

// The path is a multi-byte C string at a fixed offset inside the file spec. There is no null check
// here, so the callbacks test the spec before they call.
WideString PathOf(const void* inFileSpec)
{
    return MF::CodePageMultiByteToUTF16(static_cast<const char*>(inFileSpec) + kTlFileSpecPathOffset);
}

/// Runs a callback's work; every exception is logged under the callback's name and becomes a failure.
template <size_t N, class Work>
int32_t Guarded(const char (&inName)[N], Work&& inWork) noexcept
{
    // The function is noexcept, so an exception that got past this block would end the process
    // instead of returning to the plug-in.
    try
    {
        return inWork();
    }
    catch (...)
    {
        zumcore::logging::LogException(std::current_exception(), zumcore::utility::StringValue(inName));
        return kFileCallFailed;
    }
}

/// The video time base of the file: its rate, and its duration in the rate's units; nothing when the file has
/// no video or a duration the record cannot hold.
std::optional<TDB_TimeRecord> VideoTimebase(const WideString& inPath)
{
    const InterfaceRef<IMediaInfoFactory> factory(ImporterFactory::Create());
    if (!factory)
        return std::nullopt;
    InterfaceRef<BE::IMediaInfo> info;
    int32_t streams = 0;
    // A negative result and an empty info both count as failure; the defaults only stand in for
    // what the file leaves unstated.
    if (factory->GetMediaInfo(inPath, kDefaultVideoRate, kDefaultAudioRate, kDefaultFrameRect,
                              zummediatypes::kPixelAspectRatio_Square, false, streams, info, MF::BinaryData(), {}, true,
                              false) < 0 ||
        !info)
        return std::nullopt;
    const InterfaceRef<MF::ISource> source = info->GetStreamSource(MF::kMediaType_Video);
    // A file without a video stream ends up with an empty reference here, which the next test
    // turns into no time base.
    const InterfaceRef<BE::IVideoSource> video(source);
    if (!video)
        return std::nullopt;
    const zummediatypes::FrameRate rate = video->GetFrameRate();
    TDB_TimeRecord record = ConvertFrameRateToTDB(rate);
    if (record.sampleSize == 0)
        return std::nullopt;
    // The duration goes to whole frames first and then to record units: 100 frames at a sampleSize
    // of 1001 make 100100.
    const int64_t units = source->GetDuration().ToFrame64(rate) * int64_t{record.sampleSize};
    // The record's value has 32 bits. At 1001 units per frame the longest duration that fits is
    // 4290676 frames; a longer one is refused rather than wrapped round.
    if (units < 0 || units > int64_t{std::numeric_limits<uint32_t>::max()})
        return std::nullopt;
    record.value = static_cast<uint32_t>(units);
    return record;
}

// The caller's record is written only on success, so after a failure it still holds what it held
// before.
int32_t SDKCallback_GetFileTimebase(const void* inFileSpec, int32_t inAudio, TDB_TimeRecord* outTimebase)
{
    return Guarded("ML::SDKCallback_GetFileTimebase", [&] {
        // The host renders video only: there is no audio time base to give.
        if (!inFileSpec || !outTimebase || inAudio != 0)
            return kFileCallFailed;
        const std::optional<TDB_TimeRecord> timebase = VideoTimebase(PathOf(inFileSpec));
        if (!timebase)
            return kFileCallFailed;
        *outTimebase = *timebase;
        return kFileCallDone;
    });
}

int32_t SDKCallback_GetFileVideo(const void* inFileSpec, int32_t inFrame, VmapHand inTarget, const TlRect* inRect)
{
    return Guarded("ML::SDKCallback_GetFileVideo", [&] {
        if (!inFileSpec || !inTarget || !inRect)
            return kFileCallFailed;
        // Copied up front, so that later steps do not depend on the plug-in's memory staying
        // unchanged.
        const TlRect rect = *inRect;
        const WideString path = PathOf(inFileSpec);
        TickTime time;
        // Frame 0 lies at time zero whatever the rate, so it skips opening the file for its time
        // base.
        if (inFrame != 0)
        {
            // The frame's time at the file's own rate, exactly: a rounded rate drifts away from the frame.
            const std::optional<TDB_TimeRecord> timebase = VideoTimebase(path);
            if (!timebase)
                return kFileCallFailed;
            time = TickTime(inFrame, ConvertTDBToFrameRate(*timebase));
        }
        const VF::FrameRef target = VF::GetVmapHandFrameMapping(inTarget);
        if (!target)
            return kFileCallFailed;
        VF::FrameRef frame;
        // The rectangle from the plug-in goes to the renderer, while the pixel aspect ratio comes
        // from the target frame.
        if (RenderFrameFromFileWithPixelFormats(path, time, {rect.left, rect.top, rect.right, rect.bottom},
                                                target->GetPixelAspectRatio(), {}, frame) < 0 ||
            !frame)
            return kFileCallFailed;
        // The copy fills the target's whole bounds, whatever position the requested rectangle had.
        if (VF::VideoFrameManipulators::CopyRect(frame, frame->GetBounds(), target, target->GetBounds(),
                                                 zummediatypes::kRenderQuality_High, VF::kCopyMode_WholeFrame) < 0)
            return kFileCallFailed;
        return kFileCallDone;
    });
}

// The size is gathered in locals first, so the plug-in's rectangle stays untouched when the file
// cannot be read.
int32_t SDKCallback_GetFileVideoBounds(const void* inFileSpec, TlRect* outBounds)
{
    return Guarded("ML::SDKCallback_GetFileVideoBounds", [&] {
        if (!inFileSpec || !outBounds)
            return kFileCallFailed;
        int width = 0;
        int height = 0;
        zummediatypes::PixelAspectRatio ratio;
        if (GetFileVideoBounds(PathOf(inFileSpec), width, height, ratio) < 0)
            return kFileCallFailed;
        *outBounds = TlRect{0, 0, width, height};
        return kFileCallDone;
    });
}

// Fills the table slot of a call the host does not serve: a plug-in that makes it gets an ordinary
// failure code.
int32_t RefusedFileCall()
{
    return kFileCallFailed;
}

} // namespace

int32_t InstallLegacyFileCallbacks()
{
    piSuites* suites = GetPluginSuitePtr();
    // Copying the bytes of the pointer makes no assumption about its alignment or const-ness
    // inside the table.
    TlFileFuncs* functions = nullptr;
    // NOLINTNEXTLINE(bugprone-sizeof-expression): the field is a pointer, copied as one
    std::memcpy(&functions, reinterpret_cast<const uint8_t*>(suites) + offsetof(piSuites, fileFuncs), sizeof functions);
    if (!functions)
        return 0;
    // The local pointer leads to the shared function table itself, so these writes reach every
    // plug-in that uses it.
    functions->getFileTimebase = SDKCallback_GetFileTimebase;
    functions->getFileVideo = SDKCallback_GetFileVideo;
    functions->refused32 = RefusedFileCall;
    functions->getFileVideoBounds = SDKCallback_GetFileVideoBounds;
    return 0;
}

int32_t RemoveLegacyFileCallbacks()
{
    return 0;
}

} // namespace ML
