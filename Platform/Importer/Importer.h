#pragma once
// The importer host: opens media files and decodes their pictures. A file is described by an IMediaInfo whose
// video source also answers IVideoFrameSource, which hands out the frame shown at a media time; the project
// model makes media of that description (BE::MediaFactory::CreateFileMedia) and renderers find the frame source
// behind a media stream's source.
//
// Seeking is frame-exact: the frame at a time is the one a decode from the start would reach at that time.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Base/VideoFormat.h"
#include "Platform/Base/WideString.h"
#include "Platform/Frames/VideoFrame.h"
#include "Platform/Project/Media.h"

#include <cstdint>
#include <map>
#include <memory>

namespace ML {

/// Results of the importer: 0 or negative.
enum : int32_t
{
    kImporterResult_Success = 0,
    kImporterResult_FileNotFound = int32_t(0xA00E0001),
    /// The file is no media file this importer reads, or it is damaged.
    kImporterResult_UnreadableFile = int32_t(0xA00E0002),
    /// The file ends before its own header says it does.
    kImporterResult_TruncatedFile = int32_t(0xA00E0003),
    /// A picture could not be decoded, or the file ended before it.
    kImporterResult_DecodeFailed = int32_t(0xA00E0004),
    /// The time lies before the start or at or after the end of the stream.
    kImporterResult_TimeOutOfRange = int32_t(0xA00E0005),
    kImporterResult_UnsupportedFormat = int32_t(0xA00E0006),
};

/// A line for the user about an importer result, without the file's name; "" for success. [any thread]
const char* DescribeImporterResult(int32_t inResult);

namespace ImporterHost {

/// Starts the importer; counted, so each call needs a Shutdown. Returns 0. [main thread]
int32_t Initialize();
/// Stops it once the count reaches zero; callable when it is not running. Returns 0. [main thread]
int32_t Shutdown();

} // namespace ImporterHost

/// Describes media files.
struct IMediaInfoFactory : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x2b0f3c61, 0x54de, 0x4f0b, 0x9a, 0x1e, 0x6d,
                                                 0x2c,       0x81,   0x47,   0xb3, 0x05};

    /// Opens the file at inPath and describes it into outMediaInfo. The frame rate, frame rectangle and pixel
    /// aspect ratio given are used where the file states none; the audio rate, the settings block, the metadata
    /// and the reserved values are accepted and not read. outStreamCount receives the number of streams found.
    /// Returns 0, or a kImporterResult_... code with outMediaInfo empty. [any thread]
    virtual int32_t GetMediaInfo(const zumcore::utility::WideString& inPath,
                                 const zummediatypes::FrameRate& inDefaultVideoRate,
                                 const zummediatypes::FrameRate& inDefaultAudioRate,
                                 const zumcore::geom::RectT<int32_t>& inDefaultFrameRect,
                                 const zummediatypes::PixelAspectRatio& inDefaultPixelAspectRatio, bool inReserved1,
                                 int32_t& outStreamCount, zumcore::classref::InterfaceRef<BE::IMediaInfo>& outMediaInfo,
                                 const MF::BinaryData& inSettings,
                                 const std::map<zumcore::utility::WideString, zumcore::utility::WideString>& inMetadata,
                                 bool inReserved2, bool inReserved3) = 0;
};

/// A picture as the decoder left it, before conversion. It holds the decoder's memory for the picture until it
/// goes, and it may go on any thread.
class DecodedPicture
{
public:
    virtual ~DecodedPicture() = default;
    /// The picture as a new frame of its own in inFormat (one of the source's supported formats, or any format
    /// frames can hold). Pictures of one source convert on several threads at once. Returns 0 with the frame,
    /// or a kImporterResult_... code with outFrame empty. [any thread]
    virtual int32_t Convert(zummediatypes::PixelFormat inFormat,
                            zumcore::classref::InterfaceRef<MF::IVideoFrame>& outFrame) = 0;
};

/// The pictures of a decoded video source; its MF::ISource and BE::IVideoSource answer it.
struct IVideoFrameSource : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x8d6a4e27, 0x1f93, 0x4c5a, 0xb0, 0x7e, 0x39,
                                                 0xa4,       0x52,   0xce,   0x18, 0x9d};

    /// The frame shown at media time inTime, as a new frame of its own in inFormat (one of the source's
    /// supported formats, or any format frames can hold). Returns 0 with the frame, or a kImporterResult_... code
    /// with outFrame empty. Calls on one source are served one at a time. [any thread]
    virtual int32_t GetFrame(const zummediatypes::TickTime& inTime, zummediatypes::PixelFormat inFormat,
                             zumcore::classref::InterfaceRef<MF::IVideoFrame>& outFrame) = 0;
    /// The picture shown at media time inTime, decoded but not yet converted, so that one thread that decodes
    /// can feed several that convert; GetFrame is this and the picture's Convert. Returns 0 with the picture, or
    /// a kImporterResult_... code with outPicture empty. Calls on one source are served one at a time. [any thread]
    virtual int32_t DecodeFrame(const zummediatypes::TickTime& inTime, std::unique_ptr<DecodedPicture>& outPicture) = 0;
    /// How many frames the stream holds. [any thread]
    virtual int64_t GetFrameCount() const = 0;
};

namespace ImporterFactory {

/// The importer's factory object; it answers IMediaInfoFactory. [any thread]
zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> Create();

} // namespace ImporterFactory

} // namespace ML
