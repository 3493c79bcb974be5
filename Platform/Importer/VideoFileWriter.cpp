/*
 * Turns BGRA frames into one encoded video stream through FFmpeg. Open builds the chain in a fresh
 * State: muxer, encoder, one reusable picture, scaler, partial file and header. WriteFrame
 * converts each frame into that picture, and Encode sends it on and writes whatever packets are
 * ready. Finish flushes the encoder, writes the trailer, closes the file and renames it into
 * place. The calls must come in that order, which mHeaderWritten and mFinished enforce, while
 * State's destructor cleans up after an early end.
 */
#include "Platform/Importer/VideoFileWriter.h"

#include "Platform/Frames/VideoFrameLibrary.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <system_error>

namespace ML {

namespace {

constexpr const char* kPartialSuffix = ".partial";
/// Frames coded after the one they come before in time, as delivery files have them; always used, so that a
/// still picture is coded like any other.
constexpr int kReorderedFrames = 2;

struct CodecChoice
{
    const char* mEncoder;
    AVPixelFormat mPixelFormat;
    // Upper limit on consecutive B-frames, handed to max_b_frames; 0 keeps packets in display
    // order.
    int mBFrames;
    /// Encoder options as name, value pairs; null ends them.
    const char* mOptions[6];
};

CodecChoice ChoiceOf(VideoFileCodec inCodec)
{
    switch (inCodec)
    {
    // BGR0 has the layout of BGRA with the fourth byte unused, so colours stay exact but alpha is
    // not stored.
    case VideoFileCodec::kLosslessRGB: return {"ffv1", AV_PIX_FMT_BGR0, 0, {nullptr}};
    case VideoFileCodec::kH264:
        // With b-adapt=0 x264 places the B-frames at a fixed count instead of deciding by content,
        // which is what makes the reordering happen for still pictures too.
        return {"libx264", AV_PIX_FMT_YUV420P, kReorderedFrames, {"crf", "18", "x264-params", "b-adapt=0", nullptr}};
    }
    // Reached only by a value outside the enumeration, which is then coded losslessly.
    return {"ffv1", AV_PIX_FMT_BGR0, 0, {nullptr}};
}

} // namespace

// Owns every FFmpeg object of one file. Members may still be null when Open stops halfway, and the
// destructor copes with each such stage.
struct VideoFileWriter::State
{
    std::filesystem::path mPath;
    std::filesystem::path mPartialPath;
    VideoFileSettings mSettings;
    AVFormatContext* mFormat = nullptr;
    AVCodecContext* mCodec = nullptr;
    AVStream* mStream = nullptr;
    AVFrame* mFrame = nullptr;
    AVPacket* mPacket = nullptr;
    SwsContext* mScaler = nullptr;
    // Number of the next frame; the encoder's time base is one frame long, so this count is also
    // its timestamp.
    int64_t mNextPts = 0;
    bool mHeaderWritten = false;
    bool mFinished = false;

    ~State()
    {
        sws_freeContext(mScaler);
        av_packet_free(&mPacket);
        av_frame_free(&mFrame);
        avcodec_free_context(&mCodec);
        if (mFormat)
        {
            // avformat_free_context does not close the output, so that is done first, and before
            // the partial file is removed below.
            if (mFormat->pb)
                avio_closep(&mFormat->pb);
            avformat_free_context(mFormat);
        }
        // The path is set only while a partial file of this writer may exist, so a failure earlier
        // in Open removes nothing.
        if (!mFinished && !mPartialPath.empty())
        {
            std::error_code ignored;
            std::filesystem::remove(mPartialPath, ignored);
        }
    }

    /// Sends a frame, or null to flush, and writes the packets that come out.
    int32_t Encode(const AVFrame* inFrame)
    {
        // One frame in does not mean one packet out. With reordering the encoder holds frames
        // back, so the first calls may yield none and a later one several; the loop drains until
        // the encoder wants more input (EAGAIN) or, after a flush, has ended (EOF).
        if (avcodec_send_frame(mCodec, inFrame) < 0)
            return kWriterResult_EncodeFailed;
        for (;;)
        {
            const int received = avcodec_receive_packet(mCodec, mPacket);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return kWriterResult_Success;
            if (received < 0)
                return kWriterResult_EncodeFailed;
            // The muxer may replace the stream's time base when the header is written, so
            // timestamps counted in frames must be converted. With a 1/25 encoder base and a
            // 1/12800 stream base, frame 3 becomes 1536.
            av_packet_rescale_ts(mPacket, mCodec->time_base, mStream->time_base);
            mPacket->stream_index = mStream->index;
            const int written = av_interleaved_write_frame(mFormat, mPacket);
            av_packet_unref(mPacket);
            if (written < 0)
                return kWriterResult_CannotWrite;
        }
    }
};

VideoFileWriter::VideoFileWriter() = default;
VideoFileWriter::~VideoFileWriter() = default;

int32_t VideoFileWriter::Open(const std::filesystem::path& inPath, const VideoFileSettings& inSettings)
{
    // Opening again destroys the earlier State here, so its unfinished file is gone before a new
    // one, perhaps of the same name, is created.
    mState = std::make_unique<State>();
    State& state = *mState;
    state.mPath = inPath;
    state.mSettings = inSettings;
    if (inSettings.mWidth <= 0 || inSettings.mHeight <= 0 || inSettings.mFrameDuration.GetTicksPerFrame() <= 0 ||
        inSettings.mFrameDuration == zummediatypes::kFrameRate_Zero)
        return kWriterResult_WrongFrame;

    // Guessed from the final path, since the partial name ends in a suffix that says nothing about
    // the container.
    const AVOutputFormat* container = av_guess_format(nullptr, inPath.c_str(), nullptr);
    const CodecChoice choice = ChoiceOf(inSettings.mCodec);
    const AVCodec* encoder = avcodec_find_encoder_by_name(choice.mEncoder);
    if (!container || !encoder)
        return kWriterResult_UnsupportedFormat;
    if (avformat_alloc_output_context2(&state.mFormat, container, nullptr, nullptr) < 0)
        return kWriterResult_UnsupportedFormat;
    state.mStream = avformat_new_stream(state.mFormat, nullptr);
    state.mCodec = avcodec_alloc_context3(encoder);
    state.mFrame = av_frame_alloc();
    state.mPacket = av_packet_alloc();
    if (!state.mStream || !state.mCodec || !state.mFrame || !state.mPacket)
        return kWriterResult_EncodeFailed;

    // One tick of the time base is one frame: a frame lasting a twenty-fifth of a second reduces
    // to 1/25, and the inverse, 25/1, is the frame rate.
    AVRational timeBase{};
    av_reduce(&timeBase.num, &timeBase.den, inSettings.mFrameDuration.GetTicksPerFrame(),
              zummediatypes::kTicksPerSecond, INT32_MAX);
    AVCodecContext& codec = *state.mCodec;
    codec.width = inSettings.mWidth;
    codec.height = inSettings.mHeight;
    codec.pix_fmt = choice.mPixelFormat;
    codec.time_base = timeBase;
    codec.framerate = av_inv_q(timeBase);
    codec.gop_size = inSettings.mKeyFrameInterval;
    codec.max_b_frames = choice.mBFrames;
    codec.sample_aspect_ratio = AVRational{1, 1};
    // Containers with this flag keep the codec's headers in the file header rather than in the
    // packets. The encoder must know before it is opened.
    if (state.mFormat->oformat->flags & AVFMT_GLOBALHEADER)
        codec.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    for (int option = 0; choice.mOptions[option]; option += 2)
        av_opt_set(codec.priv_data, choice.mOptions[option], choice.mOptions[option + 1], 0);
    // The parameters are copied after opening because the encoder fills in its header data then.
    if (avcodec_open2(&codec, encoder, nullptr) < 0 ||
        avcodec_parameters_from_context(state.mStream->codecpar, &codec) < 0)
        return kWriterResult_UnsupportedFormat;
    state.mStream->time_base = timeBase;
    state.mStream->avg_frame_rate = codec.framerate;
    state.mStream->sample_aspect_ratio = codec.sample_aspect_ratio;

    state.mFrame->format = codec.pix_fmt;
    state.mFrame->width = codec.width;
    state.mFrame->height = codec.height;
    if (av_frame_get_buffer(state.mFrame, 0) < 0)
        return kWriterResult_EncodeFailed;
    // Width and height are the same on both sides, so this changes only the pixel format.
    state.mScaler = sws_getContext(codec.width, codec.height, AV_PIX_FMT_BGRA, codec.width, codec.height, codec.pix_fmt,
                                   SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!state.mScaler)
        return kWriterResult_UnsupportedFormat;

    state.mPartialPath = UnfinishedPathOf(inPath);
    if (avio_open(&state.mFormat->pb, state.mPartialPath.c_str(), AVIO_FLAG_WRITE) < 0)
    {
        // Nothing was opened, so the path is cleared to keep the destructor from removing a file
        // this writer did not create.
        state.mPartialPath.clear();
        return kWriterResult_CannotWrite;
    }
    if (avformat_write_header(state.mFormat, nullptr) < 0)
        return kWriterResult_CannotWrite;
    // From here on WriteFrame and Finish are accepted; after any earlier return they answer
    // kWriterResult_WrongFrame.
    state.mHeaderWritten = true;
    return kWriterResult_Success;
}

int32_t VideoFileWriter::WriteFrame(const zumcore::classref::InterfaceRef<MF::IVideoFrame>& inFrame)
{
    if (!mState || !mState->mHeaderWritten || mState->mFinished || !inFrame)
        return kWriterResult_WrongFrame;
    State& state = *mState;
    const MF::FrameRect bounds = inFrame->GetBounds();
    zumcore::classref::InterfaceRef<VF::IVideoFrameMemoryAccess> memory(inFrame);
    zumcore::classref::InterfaceRef<VF::IVideoFrame2DPixelMemoryAccess> rows(inFrame);
    if (!memory || !rows || inFrame->GetPixelFormat() != zummediatypes::kPixelFormat_BGRA_4444_8u ||
        bounds.Width() != state.mSettings.mWidth || bounds.Height() != state.mSettings.mHeight)
        return kWriterResult_WrongFrame;
    // The encoder may still hold a reference to the picture sent last. This gives the frame a new
    // buffer in that case, so that pictures waiting to be reordered are not overwritten.
    if (av_frame_make_writable(state.mFrame) < 0)
        return kWriterResult_EncodeFailed;
    // Frames keep the bottom row first; the file wants the top row first.
    const int rowBytes = rows->GetRowBytes();
    // Starts at the last row in memory and walks backwards through a negative stride. With 4 rows
    // of 16 bytes it starts at byte 48 and goes on to 32, 16 and 0. The cast keeps the product
    // from overflowing int on large frames.
    const uint8_t* source[4] = {memory->GetPixels() + static_cast<ptrdiff_t>(bounds.Height() - 1) * rowBytes};
    const int sourceStrides[4] = {-rowBytes};
    sws_scale(state.mScaler, source, sourceStrides, 0, bounds.Height(), state.mFrame->data, state.mFrame->linesize);
    state.mFrame->pts = state.mNextPts++;
    return state.Encode(state.mFrame);
}

std::filesystem::path UnfinishedPathOf(const std::filesystem::path& inPath)
{
    // Appends to the name itself without a separator, so "clip.mp4" becomes "clip.mp4.partial" in
    // the same directory, where the rename in Finish need not cross file systems.
    std::filesystem::path partial = inPath;
    partial += kPartialSuffix;
    return partial;
}

int32_t VideoFileWriter::Finish()
{
    if (!mState || !mState->mHeaderWritten || mState->mFinished)
        return kWriterResult_WrongFrame;
    State& state = *mState;
    // The null frame makes the encoder release the pictures it held back; it accepts no frames
    // after that. The trailer can only follow once these last packets are written.
    int32_t result = state.Encode(nullptr);
    if (result >= 0 && av_write_trailer(state.mFormat) < 0)
        result = kWriterResult_CannotWrite;
    // Closed before the rename because closing writes out buffered data and can still fail, as on
    // a full disk. It also nulls pb, so the destructor does not close it twice.
    if (result >= 0 && avio_closep(&state.mFormat->pb) < 0)
        result = kWriterResult_CannotWrite;
    // mFinished stays false on failure, so the partial file is removed when the State goes.
    if (result < 0)
        return result;
    std::error_code error;
    // Replaces an existing file of that name, which has been left untouched up to this point.
    std::filesystem::rename(state.mPartialPath, state.mPath, error);
    if (error)
        return kWriterResult_CannotWrite;
    state.mFinished = true;
    return kWriterResult_Success;
}

const char* DescribeWriterResult(int32_t inResult)
{
    switch (inResult)
    {
    case kWriterResult_Success: return "";
    case kWriterResult_CannotWrite: return "the file could not be written";
    case kWriterResult_UnsupportedFormat: return "the file's format or codec is not available";
    case kWriterResult_EncodeFailed: return "a frame could not be encoded";
    case kWriterResult_WrongFrame: return "a frame does not fit the file";
    default: return "the file could not be written";
    }
}

} // namespace ML
