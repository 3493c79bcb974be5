#include "API/Inc/Filter/RenderFile.h"

#include "Platform/Base/BinaryData.h"
#include "Platform/Base/Errors.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/Importer/Importer.h"
#include "Platform/Project/Media.h"
#include "Platform/VideoRenderer/RenderFrame.h"

#include <map>

namespace ML {

namespace {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;
using zumcore::utility::WideString;
using zummediatypes::FrameRate;

/// What the importer assumes of a file that states no rate: 29.97 frames and 32000 samples a second.
constexpr FrameRate kDefaultVideoRate{8475667200};
constexpr FrameRate kDefaultAudioRate{7938000};
/// The frame the attribute queries assume of a file that states no size.
constexpr zumcore::geom::RectT<int> kDefaultFrameRect{0, 0, 640, 480};

/// Render settings of the one frame: the renderer's own vocabulary.
constexpr int32_t kRenderFrameSetting = 0;
constexpr int32_t kRenderFromFileOption = 910;

#define RENDER_FILE_CONTRACT(expr)                                                                                     \
    ((expr) ? static_cast<void>(0)                                                                                     \
            : ::zumcore::debug::FailContract(#expr, "ML::RenderFrameFromFileWithPixelFormats", "Src/RenderFile",       \
                                             __LINE__))

template <class T>
void RequireNonNull(const InterfaceRef<T>& inRef)
{
    if (!inRef)
        zumcore::config::DoThrowNullPtrException(zumcore::debug::GetTypeName<T>());
}

/// What the importer finds in the file; its result, negative on failure.
int32_t GetMediaInfo(const WideString& inPath, const zumcore::geom::RectT<int>& inFrameRect,
                     const zummediatypes::PixelAspectRatio& inPixelAspectRatio,
                     InterfaceRef<BE::IMediaInfo>& outMediaInfo, const MF::BinaryData& inSettings,
                     const std::map<WideString, WideString>& inMetadata)
{
    InterfaceRef<IMediaInfoFactory> factory(ImporterFactory::Create());
    RequireNonNull(factory);
    int32_t streams = 0;
    return factory->GetMediaInfo(inPath, kDefaultVideoRate, kDefaultAudioRate, inFrameRect, inPixelAspectRatio, false,
                                 streams, outMediaInfo, inSettings, inMetadata, true, false);
}

} // namespace

int32_t GetFileVideoAttributes(const WideString& inPath, FileVideoAttributes& outAttributes)
{
    InterfaceRef<BE::IMediaInfo> info;
    const int32_t result =
        GetMediaInfo(inPath, kDefaultFrameRect, zummediatypes::kPixelAspectRatio_Square, info, MF::BinaryData(), {});
    if (result < 0)
        return result;
    RequireNonNull(info);
    InterfaceRef<MF::ISource> source;
    if (info->HasStream(MF::kMediaType_Video))
        source = info->GetStreamSource(MF::kMediaType_Video);
    if (!source)
        return kRenderFileResult_NoVideoSource;
    outAttributes.duration = source->GetDuration();
    outAttributes.sourceFlag = source->GetSourceFlags() != 0;
    InterfaceRef<BE::IVideoSource> video(source);
    RequireNonNull(video);
    outAttributes.bounds = video->GetFrameRect();
    outAttributes.pixelAspectRatio = video->GetPixelAspectRatio();
    return result;
}

int32_t GetFileVideoBounds(const WideString& inPath, int& outWidth, int& outHeight,
                           zummediatypes::PixelAspectRatio& outPixelAspectRatio)
{
    FileVideoAttributes attributes;
    const int32_t result = GetFileVideoAttributes(inPath, attributes);
    if (result >= 0)
    {
        outWidth = attributes.bounds.Width();
        outHeight = attributes.bounds.Height();
        outPixelAspectRatio = attributes.pixelAspectRatio;
    }
    return result;
}

int32_t RenderFrameFromFileWithPixelFormats(const WideString& inPath, const zummediatypes::TickTime& inTime,
                                            const zumcore::geom::RectT<int>& inFrameRect,
                                            const zummediatypes::PixelAspectRatio& inPixelAspectRatio,
                                            const std::vector<zummediatypes::PixelFormat>& inPixelFormats,
                                            InterfaceRef<MF::IVideoFrame>& outFrame)
{
    RENDER_FILE_CONTRACT(inTime >= zummediatypes::kTime_Zero);
    RENDER_FILE_CONTRACT(inPixelAspectRatio.GetNumerator() > 0 && inPixelAspectRatio.GetDenominator() > 0);

    InterfaceRef<BE::IMediaInfo> info;
    const MF::BinaryData settings;
    const std::map<WideString, WideString> metadata;
    int32_t result = GetMediaInfo(inPath, inFrameRect, inPixelAspectRatio, info, settings, metadata);
    if (result < 0)
        return result;
    InterfaceRef<BE::IMedia> media;
    result = BE::MediaFactory::CreateFileMedia(info, settings, metadata, kDefaultVideoRate, false, true, -1, 0, media);
    if (result < 0)
        return result;
    RequireNonNull(media);

    InterfaceRef<BE::IVideoStream> stream(media->GetMediaStream(MF::kMediaType_Video));
    InterfaceRef<BE::IVideoSegments> segments(stream);
    InterfaceRef<BE::IMediaStream> mediaStream(stream);
    RequireNonNull(mediaStream);
    InterfaceRef<BE::IVideoSource> source(mediaStream->GetSource());
    if (!segments)
        return result;

    FrameRate rate = stream->GetFrameRate();
    if (rate == zummediatypes::kFrameRate_Zero)
        rate = kDefaultVideoRate;

    InterfaceRef<IRenderFrame> render(zumcore::classref::CreateClassInstanceRef(kRenderFrameClassID));
    RequireNonNull(render);
    render->SetOutputRect(inFrameRect, inPixelAspectRatio);
    render->SetOption(kRenderFrameSetting);

    std::vector<zummediatypes::PixelFormat> formats = inPixelFormats;
    if (formats.empty())
    {
        RequireNonNull(source);
        formats = source->GetSupportedPixelFormats();
    }
    return render->Render(inTime, rate, InterfaceRef<UnknownBase>(segments), formats, true, kRenderFromFileOption, {},
                          outFrame, nullptr, false, zummediatypes::kPixelFormat_Invalid, {}, {});
}

int32_t RenderFrameFromFile(const WideString& inPath, const zummediatypes::TickTime& inTime,
                            const zumcore::geom::RectT<int>& inFrameRect,
                            const zummediatypes::PixelAspectRatio& inPixelAspectRatio,
                            InterfaceRef<MF::IVideoFrame>& outFrame)
{
    return RenderFrameFromFileWithPixelFormats(inPath, inTime, inFrameRect, inPixelAspectRatio,
                                               {zummediatypes::kPixelFormat_BGRA_4444_8u}, outFrame);
}

} // namespace ML
