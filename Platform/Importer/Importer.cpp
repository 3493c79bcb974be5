#include "Platform/Importer/Importer.h"

#include "Platform/Base/Errors.h"
#include "Platform/Frames/VideoFrameLibrary.h"
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

namespace ML {

using zumcore::classref::AnswerInterfaces;
using zumcore::classref::InterfaceRef;
using zumcore::classref::MakeShared;
using zumcore::classref::UnknownBase;
using zumcore::utility::Guid;
using zumcore::utility::WideString;
using zummediatypes::FrameRate;
using zummediatypes::PixelAspectRatio;
using zummediatypes::PixelFormat;
using zummediatypes::TickTime;

namespace {

struct FormatCloser
{
    void operator()(AVFormatContext* inContext) const { avformat_close_input(&inContext); }
};
struct CodecCloser
{
    void operator()(AVCodecContext* inContext) const { avcodec_free_context(&inContext); }
};
struct FrameFreer
{
    void operator()(AVFrame* inFrame) const { av_frame_free(&inFrame); }
};
struct PacketFreer
{
    void operator()(AVPacket* inPacket) const { av_packet_free(&inPacket); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;

/// Going forward by up to this many frames decodes on; a longer step, or any step back, seeks.
constexpr int64_t kForwardDecodeLimit = 100;
/// How far before the stated end the end of a file is read to find its last picture, in seconds.
constexpr int64_t kEndScanSeconds = 4;

/// Threads of a decoder. Decoding costs a fraction of converting, which callers spread over threads of their
/// own, and each of the decoder's threads keeps pictures of its own: a few keep ahead, more only take memory.
constexpr int kDecoderThreads = 6;

/// How decoders may spread their work over threads.
int DecoderThreadTypes()
{
#if defined(__SANITIZE_THREAD__)
    // The decoders hand frames between their own threads through atomics inside the uninstrumented library,
    // which the thread sanitizer cannot see and reports as races; slices alone synchronise through calls it sees.
    return FF_THREAD_SLICE;
#else
    return FF_THREAD_FRAME | FF_THREAD_SLICE;
#endif
}

/// The time base's ticks of a media time, rounded down, and back to the nearest frame index.
int64_t StreamTimeOfTicks(int64_t inTicks, AVRational inTimeBase)
{
    const __int128 numerator = static_cast<__int128>(inTicks) * inTimeBase.den;
    const __int128 denominator = static_cast<__int128>(inTimeBase.num) * zummediatypes::kTicksPerSecond;
    __int128 quotient = numerator / denominator;
    if (numerator % denominator != 0 && numerator < 0)
        --quotient;
    return static_cast<int64_t>(quotient);
}

int64_t FrameIndexOfStreamTime(int64_t inStreamTime, AVRational inTimeBase, FrameRate inFrameDuration)
{
    const __int128 numerator = static_cast<__int128>(inStreamTime) * inTimeBase.num * zummediatypes::kTicksPerSecond;
    const __int128 denominator = static_cast<__int128>(inTimeBase.den) * inFrameDuration.GetTicksPerFrame();
    // Nearest frame: containers round their stamps to their own time base.
    const __int128 doubled = 2 * numerator + denominator;
    __int128 quotient = doubled / (2 * denominator);
    if (doubled % (2 * denominator) != 0 && doubled < 0)
        --quotient;
    return static_cast<int64_t>(quotient);
}

FrameRate FrameDurationOfRate(AVRational inRate)
{
    return FrameRate(static_cast<int64_t>(
        (static_cast<__int128>(zummediatypes::kTicksPerSecond) * inRate.den + inRate.num / 2) / inRate.num));
}

zummediatypes::FieldType FieldTypeOf(AVFieldOrder inOrder)
{
    switch (inOrder)
    {
    case AV_FIELD_TT:
    case AV_FIELD_TB: return zummediatypes::kFieldType_UpperFirst;
    case AV_FIELD_BB:
    case AV_FIELD_BT: return zummediatypes::kFieldType_LowerFirst;
    default: return zummediatypes::kFieldType_Progressive;
    }
}

/// What a video stream is, as found when the file was opened.
struct VideoDescription
{
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    FrameRate mFrameDuration;
    PixelAspectRatio mPixelAspectRatio;
    zummediatypes::FieldType mFieldType = zummediatypes::kFieldType_Progressive;
    int64_t mFrameCount = 0;
};

/// A scaler together with the colour details last given to it, which are costly to set again.
struct Scaler
{
    SwsContext* mContext = nullptr;
    int mColorSpace = -1;
    int mFullRange = -1;
};

/// Converts a stream's pictures to BGRA frames, on any number of threads at once: each conversion borrows a
/// scaler of its own from those that are idle.
class PictureConverter
{
public:
    explicit PictureConverter(const VideoDescription& inDescription) : mDescription(inDescription) {}
    PictureConverter(const PictureConverter&) = delete;
    PictureConverter& operator=(const PictureConverter&) = delete;
    ~PictureConverter()
    {
        for (Scaler& scaler : mIdle)
            sws_freeContext(scaler.mContext);
    }

    const VideoDescription& GetDescription() const { return mDescription; }

    /// inPicture in BGRA, bottom row first, into outFrame. [any thread]
    int32_t ConvertToBGRA(const AVFrame& inPicture, InterfaceRef<MF::IVideoFrame>& outFrame)
    {
        Scaler scaler = Borrow();
        const int32_t result = Convert(scaler, inPicture, outFrame);
        GiveBack(scaler);
        return result;
    }

private:
    Scaler Borrow()
    {
        std::lock_guard lock(mMutex);
        if (mIdle.empty())
            return {};
        Scaler scaler = mIdle.back();
        mIdle.pop_back();
        return scaler;
    }

    void GiveBack(const Scaler& inScaler)
    {
        std::lock_guard lock(mMutex);
        mIdle.push_back(inScaler);
    }

    int32_t Convert(Scaler& ioScaler, const AVFrame& inPicture, InterfaceRef<MF::IVideoFrame>& outFrame) const
    {
        const auto sourceFormat = static_cast<AVPixelFormat>(inPicture.format);
        // The picture keeps its size, so the filter only interpolates chroma: bilinear does that well, at a small
        // part of the bicubic filter's cost, which dominated a whole render.
        SwsContext* context =
            sws_getCachedContext(ioScaler.mContext, inPicture.width, inPicture.height, sourceFormat,
                                 mDescription.mWidth, mDescription.mHeight, AV_PIX_FMT_BGRA,
                                 SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
        if (context != ioScaler.mContext)
            ioScaler = Scaler{context};
        if (!context)
            return kImporterResult_UnsupportedFormat;
        const int colorSpace = inPicture.colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : inPicture.colorspace;
        const int fullRange = inPicture.color_range == AVCOL_RANGE_JPEG ? 1 : 0;
        if (colorSpace != ioScaler.mColorSpace || fullRange != ioScaler.mFullRange)
        {
            const int kUnitBrightness = 0, kUnitContrast = 1 << 16, kUnitSaturation = 1 << 16;
            sws_setColorspaceDetails(context, sws_getCoefficients(colorSpace), fullRange,
                                     sws_getCoefficients(SWS_CS_DEFAULT), 1, kUnitBrightness, kUnitContrast,
                                     kUnitSaturation);
            ioScaler.mColorSpace = colorSpace;
            ioScaler.mFullRange = fullRange;
        }

        VF::FrameRef frame;
        if (VF::CreateVideoFrame(frame, zummediatypes::kPixelFormat_BGRA_4444_8u, mDescription.mWidth,
                                 mDescription.mHeight, mDescription.mPixelAspectRatio, true, true) < 0)
            return kImporterResult_DecodeFailed;
        frame->SetFieldType(mDescription.mFieldType);
        InterfaceRef<VF::IVideoFrameMemoryAccess> memory(frame);
        InterfaceRef<VF::IVideoFrame2DPixelMemoryAccess> rows(frame);
        if (!memory || !rows)
            return kImporterResult_DecodeFailed;
        // Frames keep the bottom row first: the scaler writes the top row into the last memory row.
        const int rowBytes = rows->GetRowBytes();
        uint8_t* destination[4] = {memory->GetPixels() + static_cast<ptrdiff_t>(mDescription.mHeight - 1) * rowBytes};
        const int destinationStrides[4] = {-rowBytes};
        sws_scale(context, inPicture.data, inPicture.linesize, 0, inPicture.height, destination, destinationStrides);
        outFrame = std::move(frame);
        return kImporterResult_Success;
    }

    const VideoDescription mDescription;
    std::mutex mMutex;
    std::vector<Scaler> mIdle;
};

/// Converts a picture into a frame of any format: straight to BGRA, and on from there to others.
int32_t ConvertPicture(PictureConverter& inConverter, const AVFrame& inPicture, PixelFormat inFormat,
                       InterfaceRef<MF::IVideoFrame>& outFrame)
{
    outFrame.Reset();
    InterfaceRef<MF::IVideoFrame> decoded;
    const int32_t result = inConverter.ConvertToBGRA(inPicture, decoded);
    if (result < 0)
        return result;
    if (inFormat == zummediatypes::kPixelFormat_BGRA_4444_8u)
    {
        outFrame = std::move(decoded);
        return kImporterResult_Success;
    }
    const VideoDescription& description = inConverter.GetDescription();
    VF::FrameRef converted;
    if (VF::CreateVideoFrame(converted, inFormat, description.mWidth, description.mHeight,
                             description.mPixelAspectRatio, true, true) < 0 ||
        VF::VideoFrameManipulators::CopyFrame(decoded, converted, zummediatypes::kRenderQuality_High) < 0)
        return kImporterResult_UnsupportedFormat;
    converted->SetFieldType(description.mFieldType);
    outFrame = std::move(converted);
    return kImporterResult_Success;
}

/// A decoded picture with the converter of its stream, which it keeps alive.
class FilePicture final : public DecodedPicture
{
public:
    FilePicture(FramePtr inPicture, std::shared_ptr<PictureConverter> inConverter)
        : mPicture(std::move(inPicture)), mConverter(std::move(inConverter))
    {}
    int32_t Convert(PixelFormat inFormat, InterfaceRef<MF::IVideoFrame>& outFrame) override
    {
        return ConvertPicture(*mConverter, *mPicture, inFormat, outFrame);
    }

private:
    const FramePtr mPicture;
    const std::shared_ptr<PictureConverter> mConverter;
};

/// One open file with a decoder for its video stream; frame by frame, never from two threads at once.
class VideoDecoder
{
public:
    /// Opens and checks the file: its streams, its real end and its first picture.
    int32_t Open(const std::string& inPath, const VideoDescription& inDefaults, bool& outHasAudio,
                 TickTime& outAudioDuration)
    {
        std::error_code error;
        if (!std::filesystem::is_regular_file(inPath, error))
            return kImporterResult_FileNotFound;
        AVFormatContext* format = nullptr;
        if (avformat_open_input(&format, inPath.c_str(), nullptr, nullptr) < 0)
            return kImporterResult_UnreadableFile;
        mFormat.reset(format);
        if (avformat_find_stream_info(format, nullptr) < 0)
            return kImporterResult_UnreadableFile;

        const int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        outHasAudio = audio >= 0;
        if (outHasAudio)
            outAudioDuration = StreamDuration(format->streams[audio]);

        const AVCodec* codec = nullptr;
        mStreamIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (mStreamIndex < 0)
            return mStreamIndex == AVERROR_STREAM_NOT_FOUND ? kImporterResult_Success
                                                            : kImporterResult_UnsupportedFormat;
        AVStream* stream = format->streams[mStreamIndex];
        mTimeBase = stream->time_base;
        mStartTime = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;

        mCodec.reset(avcodec_alloc_context3(codec));
        if (!mCodec || avcodec_parameters_to_context(mCodec.get(), stream->codecpar) < 0)
            return kImporterResult_UnsupportedFormat;
        mCodec->thread_count = kDecoderThreads;
        mCodec->thread_type = DecoderThreadTypes();
        if (avcodec_open2(mCodec.get(), codec, nullptr) < 0)
            return kImporterResult_UnsupportedFormat;

        Describe(*stream, inDefaults);
        const int32_t scanned = FindFrameCount(*stream);
        if (scanned < 0)
            return scanned;
        mFrame.reset(av_frame_alloc());
        mCurrent.reset(av_frame_alloc());
        mPacket.reset(av_packet_alloc());
        if (!mFrame || !mCurrent || !mPacket)
            return kImporterResult_DecodeFailed;
        // A file whose pictures cannot be decoded is refused now rather than at its first render.
        return Decode(0);
    }

    bool HasVideo() const { return mStreamIndex >= 0; }
    const VideoDescription& GetDescription() const { return mDescription; }

    /// Makes the decoded picture of frame inIndex current. [one thread at a time]
    int32_t Decode(int64_t inIndex)
    {
        if (mCurrentIndex == inIndex)
            return kImporterResult_Success;
        const bool forward =
            mPositionValid && inIndex > mCurrentIndex && inIndex - mCurrentIndex <= kForwardDecodeLimit;
        if (!forward)
        {
            const int32_t result = SeekBefore(inIndex, false);
            if (result < 0)
                return result;
        }
        return DecodeUpTo(inIndex);
    }

    /// A new reference to the current picture, which stays valid whatever the decoder does next.
    FramePtr ShareCurrent() const { return FramePtr(av_frame_clone(mCurrent.get())); }

private:
    TickTime StreamDuration(const AVStream* inStream) const
    {
        if (inStream->duration != AV_NOPTS_VALUE)
            return TickTime(static_cast<int64_t>(static_cast<__int128>(inStream->duration) * inStream->time_base.num *
                                                 zummediatypes::kTicksPerSecond / inStream->time_base.den));
        if (mFormat->duration != AV_NOPTS_VALUE)
            return TickTime(static_cast<int64_t>(static_cast<__int128>(mFormat->duration) *
                                                 zummediatypes::kTicksPerSecond / AV_TIME_BASE));
        return TickTime();
    }

    void Describe(const AVStream& inStream, const VideoDescription& inDefaults)
    {
        mDescription.mWidth = inStream.codecpar->width;
        mDescription.mHeight = inStream.codecpar->height;
        if (mDescription.mWidth <= 0 || mDescription.mHeight <= 0)
        {
            mDescription.mWidth = inDefaults.mWidth;
            mDescription.mHeight = inDefaults.mHeight;
        }
        AVRational rate = inStream.avg_frame_rate;
        if (rate.num <= 0 || rate.den <= 0)
            rate = inStream.r_frame_rate;
        mDescription.mFrameDuration =
            rate.num > 0 && rate.den > 0 ? FrameDurationOfRate(rate) : inDefaults.mFrameDuration;
        AVRational aspect = inStream.sample_aspect_ratio;
        if (aspect.num <= 0 || aspect.den <= 0)
            aspect = inStream.codecpar->sample_aspect_ratio;
        mDescription.mPixelAspectRatio =
            aspect.num > 0 && aspect.den > 0 ? PixelAspectRatio(aspect.num, aspect.den) : inDefaults.mPixelAspectRatio;
        mDescription.mFieldType = FieldTypeOf(inStream.codecpar->field_order);
    }

    /// Reads the packets at the end of the file for its last picture, which fixes the frame count, and refuses a
    /// file that ends before its header says.
    int32_t FindFrameCount(const AVStream& inStream)
    {
        const bool statedByHeader = mFormat->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE;
        const TickTime stated = statedByHeader ? StreamDuration(&inStream) : TickTime();
        const FrameRate duration = mDescription.mFrameDuration;
        const int64_t statedFrames = stated.ToFrame64(duration);

        // Only the last seconds need reading; a short file, or one that cannot seek, is read whole.
        const TickTime scanStart = stated - TickTime(kEndScanSeconds * zummediatypes::kTicksPerSecond);
        if (scanStart > TickTime() &&
            av_seek_frame(mFormat.get(), mStreamIndex, mStartTime + StreamTimeOfTicks(scanStart.GetTicks(), mTimeBase),
                          AVSEEK_FLAG_BACKWARD) < 0)
            SeekToStart();
        PacketPtr packet(av_packet_alloc());
        int64_t last = -1;
        while (packet && av_read_frame(mFormat.get(), packet.get()) >= 0)
        {
            if (packet->stream_index == mStreamIndex && packet->pts != AV_NOPTS_VALUE &&
                !(packet->flags & (AV_PKT_FLAG_CORRUPT | AV_PKT_FLAG_DISCARD)))
                last = std::max(last, FrameIndexOfStreamTime(packet->pts - mStartTime, mTimeBase, duration));
            av_packet_unref(packet.get());
        }
        if (last < 0)
            return kImporterResult_TruncatedFile;
        mDescription.mFrameCount = last + 1;
        // One frame of slack: containers round the stated end to their own time base.
        if (statedFrames > 0 && mDescription.mFrameCount + 1 < statedFrames)
            return kImporterResult_TruncatedFile;
        SeekToStart();
        return kImporterResult_Success;
    }

    void SeekToStart()
    {
        avformat_seek_file(mFormat.get(), mStreamIndex, INT64_MIN, mStartTime, mStartTime, AVSEEK_FLAG_BACKWARD);
        if (mCodec)
            avcodec_flush_buffers(mCodec.get());
        mCurrentIndex = -1;
        mPositionValid = true;
        mDraining = false;
    }

    /// Moves the demuxer to the key frame at or before frame inIndex, or to the start.
    int32_t SeekBefore(int64_t inIndex, bool inFromStart)
    {
        const int64_t ticks = TickTime(inIndex, mDescription.mFrameDuration).GetTicks();
        const int64_t target = mStartTime + StreamTimeOfTicks(ticks, mTimeBase);
        if (inFromStart || inIndex == 0 || av_seek_frame(mFormat.get(), mStreamIndex, target, AVSEEK_FLAG_BACKWARD) < 0)
        {
            SeekToStart();
            return kImporterResult_Success;
        }
        avcodec_flush_buffers(mCodec.get());
        mCurrentIndex = -1;
        mPositionValid = true;
        mDraining = false;
        return kImporterResult_Success;
    }

    /// Decodes on until frame inIndex is current; a frame the stream skips shows the one before it.
    int32_t DecodeUpTo(int64_t inIndex)
    {
        bool decodedSinceSeek = mCurrentIndex >= 0;
        bool retriedFromStart = false;
        for (;;)
        {
            const int received = avcodec_receive_frame(mCodec.get(), mFrame.get());
            if (received == 0)
            {
                const int64_t pts = mFrame->best_effort_timestamp;
                const int64_t index = pts == AV_NOPTS_VALUE ? mCurrentIndex + 1
                                                            : FrameIndexOfStreamTime(pts - mStartTime, mTimeBase,
                                                                                     mDescription.mFrameDuration);
                if (index < 0)
                {
                    av_frame_unref(mFrame.get());
                    continue;
                }
                if (index > inIndex)
                {
                    if (!decodedSinceSeek && !retriedFromStart)
                    {
                        // The key frame the container pointed at lies after the frame: start over from the top.
                        av_frame_unref(mFrame.get());
                        SeekBefore(inIndex, true);
                        retriedFromStart = true;
                        continue;
                    }
                    if (!decodedSinceSeek)
                        Keep(index);
                    // The demuxer is past the frame now; the next request seeks.
                    mCurrentIndex = inIndex;
                    mPositionValid = false;
                    av_frame_unref(mFrame.get());
                    return kImporterResult_Success;
                }
                Keep(index);
                decodedSinceSeek = true;
                if (index == inIndex)
                    return kImporterResult_Success;
                continue;
            }
            if (received == AVERROR_EOF)
            {
                mPositionValid = false;
                mCurrentIndex = -1;
                return kImporterResult_DecodeFailed;
            }
            if (received != AVERROR(EAGAIN))
                return Fail();
            if (mDraining)
                return Fail();
            const int read = av_read_frame(mFormat.get(), mPacket.get());
            if (read == AVERROR_EOF)
            {
                mDraining = true;
                avcodec_send_packet(mCodec.get(), nullptr);
                continue;
            }
            if (read < 0)
                return Fail();
            if (mPacket->stream_index == mStreamIndex)
            {
                const int sent = avcodec_send_packet(mCodec.get(), mPacket.get());
                if (sent < 0 && sent != AVERROR(EAGAIN))
                {
                    av_packet_unref(mPacket.get());
                    return Fail();
                }
            }
            av_packet_unref(mPacket.get());
        }
    }

    void Keep(int64_t inIndex)
    {
        av_frame_unref(mCurrent.get());
        av_frame_move_ref(mCurrent.get(), mFrame.get());
        mCurrentIndex = inIndex;
    }

    int32_t Fail()
    {
        mPositionValid = false;
        mCurrentIndex = -1;
        return kImporterResult_DecodeFailed;
    }

    FormatPtr mFormat;
    CodecPtr mCodec;
    FramePtr mFrame;
    FramePtr mCurrent;
    PacketPtr mPacket;
    int mStreamIndex = -1;
    AVRational mTimeBase{1, 1};
    int64_t mStartTime = 0;
    VideoDescription mDescription;
    /// The frame mCurrent holds; -1 for none.
    int64_t mCurrentIndex = -1;
    /// Whether the demuxer stands where decoding on from mCurrentIndex continues.
    bool mPositionValid = false;
    bool mDraining = false;
};

/// The video stream of an opened file.
class FileVideoSource final : public MF::ISource, public BE::IVideoSource, public IVideoFrameSource
{
public:
    FileVideoSource(std::unique_ptr<VideoDecoder> inDecoder)
        : mDecoder(std::move(inDecoder)), mDescription(mDecoder->GetDescription())
    {}

    void* QueryInterface(const Guid& inIID) override
    {
        return AnswerInterfaces<MF::ISource, BE::IVideoSource, IVideoFrameSource>(this, inIID);
    }
    BE::MediaType GetMediaType() const override { return BE::kMediaType_Video; }
    TickTime GetDuration() const override { return TickTime(mDescription.mFrameCount, mDescription.mFrameDuration); }
    uint32_t GetSourceFlags() const override { return 0; }

    zumcore::geom::RectT<int32_t> GetFrameRect() const override
    {
        return {0, 0, mDescription.mWidth, mDescription.mHeight};
    }
    PixelAspectRatio GetPixelAspectRatio() const override { return mDescription.mPixelAspectRatio; }
    FrameRate GetFrameRate() const override { return mDescription.mFrameDuration; }
    zummediatypes::FieldType GetFieldType() const override { return mDescription.mFieldType; }
    std::vector<PixelFormat> GetSupportedPixelFormats() const override
    {
        return {zummediatypes::kPixelFormat_BGRA_4444_8u};
    }
    int32_t GetSourceKind() const override { return 0; }

    int64_t GetFrameCount() const override { return mDescription.mFrameCount; }

    int32_t GetFrame(const TickTime& inTime, PixelFormat inFormat, InterfaceRef<MF::IVideoFrame>& outFrame) override
    {
        outFrame.Reset();
        std::unique_ptr<DecodedPicture> picture;
        const int32_t result = DecodeFrame(inTime, picture);
        return result < 0 ? result : picture->Convert(inFormat, outFrame);
    }

    int32_t DecodeFrame(const TickTime& inTime, std::unique_ptr<DecodedPicture>& outPicture) override
    {
        outPicture.reset();
        if (inTime < TickTime())
            return kImporterResult_TimeOutOfRange;
        const int64_t index = inTime.ToFrame64(mDescription.mFrameDuration);
        if (index >= mDescription.mFrameCount)
            return kImporterResult_TimeOutOfRange;
        FramePtr picture;
        {
            std::lock_guard lock(mMutex);
            const int32_t result = mDecoder->Decode(index);
            if (result < 0)
                return result;
            picture = mDecoder->ShareCurrent();
        }
        if (!picture)
            return kImporterResult_DecodeFailed;
        outPicture = std::make_unique<FilePicture>(std::move(picture), mConverter);
        return kImporterResult_Success;
    }

private:
    std::mutex mMutex;
    const std::unique_ptr<VideoDecoder> mDecoder;
    const VideoDescription mDescription;
    const std::shared_ptr<PictureConverter> mConverter = std::make_shared<PictureConverter>(mDescription);
};

/// A stream that is only described: the importer reads pictures, not sound.
class DescribedAudioSource final : public MF::ISource
{
public:
    explicit DescribedAudioSource(TickTime inDuration) : mDuration(inDuration) {}
    void* QueryInterface(const Guid& inIID) override { return AnswerInterfaces<MF::ISource>(this, inIID); }
    BE::MediaType GetMediaType() const override { return BE::kMediaType_Audio; }
    TickTime GetDuration() const override { return mDuration; }
    uint32_t GetSourceFlags() const override { return 0; }

private:
    const TickTime mDuration;
};

class FileMediaInfo final : public BE::IMediaInfo
{
public:
    FileMediaInfo(WideString inPath, InterfaceRef<MF::ISource> inVideo, InterfaceRef<MF::ISource> inAudio)
        : mPath(std::move(inPath)), mVideo(std::move(inVideo)), mAudio(std::move(inAudio))
    {}
    void* QueryInterface(const Guid& inIID) override { return AnswerInterfaces<BE::IMediaInfo>(this, inIID); }
    WideString GetFilePath() const override { return mPath; }
    bool HasStream(BE::MediaType inType) const override { return static_cast<bool>(GetStreamSource(inType)); }
    InterfaceRef<MF::ISource> GetStreamSource(BE::MediaType inType) const override
    {
        switch (inType)
        {
        case BE::kMediaType_Video: return mVideo;
        case BE::kMediaType_Audio: return mAudio;
        case BE::kMediaType_Any: break;
        }
        return {};
    }

private:
    const WideString mPath;
    const InterfaceRef<MF::ISource> mVideo;
    const InterfaceRef<MF::ISource> mAudio;
};

class ImporterFactoryImpl final : public IMediaInfoFactory
{
public:
    void* QueryInterface(const Guid& inIID) override { return AnswerInterfaces<IMediaInfoFactory>(this, inIID); }

    int32_t GetMediaInfo(const WideString& inPath, const FrameRate& inDefaultVideoRate, const FrameRate&,
                         const zumcore::geom::RectT<int32_t>& inDefaultFrameRect,
                         const PixelAspectRatio& inDefaultPixelAspectRatio, bool, int32_t& outStreamCount,
                         InterfaceRef<BE::IMediaInfo>& outMediaInfo, const MF::BinaryData&,
                         const std::map<WideString, WideString>&, bool, bool) override
    {
        outMediaInfo.Reset();
        outStreamCount = 0;
        VideoDescription defaults;
        defaults.mWidth = inDefaultFrameRect.Width();
        defaults.mHeight = inDefaultFrameRect.Height();
        defaults.mFrameDuration = inDefaultVideoRate;
        defaults.mPixelAspectRatio = inDefaultPixelAspectRatio;

        auto decoder = std::make_unique<VideoDecoder>();
        bool hasAudio = false;
        TickTime audioDuration;
        const int32_t result = decoder->Open(PathOf(inPath), defaults, hasAudio, audioDuration);
        if (result < 0)
            return result;
        InterfaceRef<MF::ISource> video, audio;
        if (decoder->HasVideo())
            video = InterfaceRef<MF::ISource>(MakeShared<FileVideoSource>(std::move(decoder)));
        if (hasAudio)
            audio = InterfaceRef<MF::ISource>(MakeShared<DescribedAudioSource>(audioDuration));
        outStreamCount = (video ? 1 : 0) + (audio ? 1 : 0);
        outMediaInfo = InterfaceRef<BE::IMediaInfo>(MakeShared<FileMediaInfo>(inPath, video, audio));
        return kImporterResult_Success;
    }

private:
    static std::string PathOf(const WideString& inPath)
    {
        const std::u8string text = std::filesystem::path(std::u16string(inPath.begin(), inPath.end())).u8string();
        return std::string(text.begin(), text.end());
    }
};

std::atomic<int32_t> sStartCount{0};

} // namespace

const char* DescribeImporterResult(int32_t inResult)
{
    switch (inResult)
    {
    case kImporterResult_Success: return "";
    case kImporterResult_FileNotFound: return "the file does not exist";
    case kImporterResult_UnreadableFile: return "the file is not a media file that can be read, or it is damaged";
    case kImporterResult_TruncatedFile: return "the file is truncated";
    case kImporterResult_DecodeFailed: return "a picture of the file could not be decoded";
    case kImporterResult_TimeOutOfRange: return "the time lies outside the file's video";
    case kImporterResult_UnsupportedFormat: return "the file's video format is not supported";
    default: return "the file could not be read";
    }
}

int32_t ImporterHost::Initialize()
{
    // The libraries' own messages would interleave with the host's progress; failures come back as results.
    if (sStartCount.fetch_add(1) == 0)
        av_log_set_level(AV_LOG_QUIET);
    return kImporterResult_Success;
}

int32_t ImporterHost::Shutdown()
{
    int32_t count = sStartCount.load();
    while (count > 0 && !sStartCount.compare_exchange_weak(count, count - 1))
    {}
    return kImporterResult_Success;
}

InterfaceRef<UnknownBase> ImporterFactory::Create()
{
    return InterfaceRef<UnknownBase>(MakeShared<ImporterFactoryImpl>());
}

} // namespace ML
