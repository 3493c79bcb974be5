#pragma once
// Media in the project: a media object stands for one file and holds a stream for each kind of media in it; a
// stream's source says what the importer found (duration, frame size and rate, pixel formats). The importer
// describes a file with an IMediaInfo, and MediaFactory::CreateFileMedia makes the media from it. Pictures are
// not decoded here: whoever renders finds the source through these interfaces and asks the importer behind it.
//
// Everything here but a media's source preferences is fixed when it is made; every getter may be called from
// any thread.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Base/Guid.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Base/VideoFormat.h"
#include "Platform/Base/WideString.h"

#include <cstdint>
#include <map>
#include <vector>

namespace MF {
class BinaryData;
} // namespace MF

namespace BE {

enum MediaType : int32_t
{
    kMediaType_Any = 0,
    kMediaType_Video = 1,
    kMediaType_Audio = 2,
};

} // namespace BE

namespace MF {

using BE::MediaType;
inline constexpr MediaType kMediaType_Video = BE::kMediaType_Video;
inline constexpr MediaType kMediaType_Audio = BE::kMediaType_Audio;

/// Bits of ISource::GetSourceFlags.
enum : uint32_t
{
    kSourceFlag_StillImage = 0x1, ///< one picture held over the whole duration
};

/// One stream of a file as its importer opened it. A video source also answers BE::IVideoSource.
struct ISource : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xcf288ccc, 0xb9b0, 0x4a06, 0xa7, 0x97, 0xc1,
                                                 0x1b,       0xf1,   0x09,   0x60, 0x96};

    virtual MediaType GetMediaType() const = 0;
    /// How long the stream plays. [any thread]
    virtual zummediatypes::TickTime GetDuration() const = 0;
    /// kSourceFlag_... bits; 0 for an ordinary moving picture or sound. [any thread]
    virtual uint32_t GetSourceFlags() const = 0;
};

} // namespace MF

namespace BE {

template <class T>
using Ref = zumcore::classref::InterfaceRef<T>;

struct IMedia;
struct ISequence;

/// The pictures of a video source.
struct IVideoSource : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x43ae9645, 0x7d91, 0x46a0, 0x89, 0xd5, 0xd7,
                                                 0x40,       0x80,   0x9f,   0x53, 0xc3};

    virtual zumcore::geom::RectT<int32_t> GetFrameRect() const = 0;
    virtual zummediatypes::PixelAspectRatio GetPixelAspectRatio() const = 0;
    /// The duration of one frame; kFrameRate_Zero (the largest tick count) for a source without a rate.
    virtual zummediatypes::FrameRate GetFrameRate() const = 0;
    virtual zummediatypes::FieldType GetFieldType() const = 0;
    /// The formats it delivers frames in, the cheapest first; never empty. [any thread]
    virtual std::vector<zummediatypes::PixelFormat> GetSupportedPixelFormats() const = 0;
    /// Which importer made it, for renderers that treat some sources apart; 0 for the ordinary one. [any thread]
    virtual int32_t GetSourceKind() const = 0;
};

/// What an importer found in a file, before the project holds it.
struct IMediaInfo : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x51b7ac6d, 0x6f4d, 0x40ef, 0x84, 0x30, 0xc6,
                                                 0x30,       0xbb,   0x93,   0x52, 0x4c};

    virtual zumcore::utility::WideString GetFilePath() const = 0;
    virtual bool HasStream(MediaType inType) const = 0;
    /// The source of its stream of that type; empty when it has none. [any thread]
    virtual Ref<MF::ISource> GetStreamSource(MediaType inType) const = 0;
};

/// A stream of a media. A video stream also answers IVideoStream and IVideoSegments.
struct IMediaStream : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x83fca374, 0xfcdc, 0x495f, 0x8e, 0x44, 0x1f,
                                                 0x4e,       0x69,   0xe7,   0x7a, 0xba};

    virtual MediaType GetMediaType() const = 0;
    /// Never empty; a video stream's answers IVideoSource. [any thread]
    virtual Ref<MF::ISource> GetSource() const = 0;
    virtual Ref<IMedia> GetMedia() const = 0;
};

struct IVideoStream : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x7f8451ce, 0xd092, 0x458e, 0xb2, 0x9b, 0xe4,
                                                 0xe3,       0xe8,   0x8b,   0x09, 0x16};

    /// The duration of one frame; kFrameRate_Zero when the source has no rate. [any thread]
    virtual zummediatypes::FrameRate GetFrameRate() const = 0;
};

/// Something a renderer can make pictures of: a video stream, a clip, a clip track, a video track group, a
/// sequence. The renderer asks the same object for its other interfaces to learn what to draw.
struct IVideoSegments : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xdd0d9eea, 0x2665, 0x4332, 0xaf, 0x1b, 0x8c,
                                                 0x9e,       0x56,   0xec,   0xe5, 0x6d};

    virtual zumcore::geom::RectT<int32_t> GetFrameRect() const = 0;
    virtual zummediatypes::PixelAspectRatio GetPixelAspectRatio() const = 0;
    virtual zummediatypes::FrameRate GetFrameRate() const = 0;
    virtual zummediatypes::FieldType GetFieldType() const = 0;
    /// The span it has pictures for, from 0. [any thread]
    virtual zummediatypes::TickTime GetDuration() const = 0;
};

/// What a media file holds, as a flat description: what the tests and the host build media from.
struct MediaInfo
{
    zumcore::utility::WideString mFilePath;
    bool mHasVideo = false;
    bool mHasAudio = false;
    zummediatypes::TickTime mDuration;
    zummediatypes::FrameRate mFrameRate;
    zumcore::geom::RectT<int32_t> mFrameBounds;
    zummediatypes::PixelAspectRatio mPixelAspectRatio;
    zummediatypes::FieldType mFieldType = zummediatypes::kFieldType_Progressive;
    /// The duration of one audio sample.
    zummediatypes::FrameRate mAudioSampleRate{zummediatypes::kTicksPerSecond / 48000};
    /// The time of its first frame: where its timecode starts.
    zummediatypes::TickTime mStartTime;
    /// The video codec's display name, and its four-character code.
    zumcore::utility::WideString mCodecName;
    uint32_t mCodecFourCC = 0;
    /// The file cannot be found now; the project keeps what it knew of it.
    bool mOffline = false;
    /// The application makes its pictures (bars, mattes, leaders) rather than a file.
    bool mSynthetic = false;
};

struct IMedia : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x78bb34bc, 0xc083, 0x4168, 0xb1, 0xb4, 0xc3,
                                                 0x0b,       0x54,   0x9c,   0xe5, 0x4b};

    /// Its description, gathered from its streams. [any thread]
    virtual MediaInfo GetInfo() const = 0;
    /// Whether it holds that kind of media; kMediaType_Any asks for either. [any thread]
    virtual bool HasMediaType(MediaType inType) const = 0;
    /// What the importer found. [any thread]
    virtual Ref<IMediaInfo> GetMediaInfo() const = 0;
    /// Its stream of that type; empty when it has none or for kMediaType_Any. [any thread]
    virtual Ref<IMediaStream> GetMediaStream(MediaType inType) const = 0;
};

/// Kinds of what a clip plays (IContent::GetContentKind).
enum ContentKind : int32_t
{
    kContentKind_Media = 1,    ///< answers IMediaContent
    kContentKind_Sequence = 2, ///< answers ISequenceContent: the clip plays a nested sequence
};

/// What a clip plays.
struct IContent : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x5458e872, 0x9a93, 0x4e3b, 0x8a, 0xa5, 0x71,
                                                 0x92,       0x74,   0x41,   0x40, 0x84};

    virtual ContentKind GetContentKind() const = 0;
};

struct IMediaContent : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x74dd0905, 0x6e5d, 0x4d6b, 0x95, 0xf5, 0x95,
                                                 0xdf,       0x4e,   0x1a,   0xec, 0x1a};

    /// Never empty. [any thread]
    virtual Ref<IMedia> GetMedia() const = 0;
};

struct ISequenceContent : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xba4512df, 0x86da, 0x4a45, 0x82, 0xd3, 0xa4,
                                                 0x9d,       0x19,   0xd7,   0x16, 0x4f};

    /// Empty once the sequence is gone. [any thread]
    virtual Ref<ISequence> GetSequence() const = 0;
};

/// A media object that describes itself from inInfo, with sources that deliver 8-bit BGRA: media for tests and
/// for timelines whose pictures come from elsewhere. [any thread]
Ref<IMedia> CreateMedia(const MediaInfo& inInfo);

namespace MediaFactory {

/// Makes the media of a file from what its importer found, with the settings block as its video-source
/// preferences (IMediaSourcePrefs, SourceSettings.h); the metadata, the rate and the reserved values are
/// accepted and not read.
/// An empty media information breaks the input contract. Returns 0, and the media in outMedia. [any thread]
int32_t CreateFileMedia(const Ref<IMediaInfo>& inMediaInfo, const MF::BinaryData& inSettings,
                        const std::map<zumcore::utility::WideString, zumcore::utility::WideString>& inMetadata,
                        zummediatypes::FrameRate inDefaultFrameRate, bool inReserved1, bool inReserved2,
                        int32_t inReserved3, int32_t inReserved4, Ref<IMedia>& outMedia);

} // namespace MediaFactory

} // namespace BE
