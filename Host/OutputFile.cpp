/*
 * Turns an output name into a destination for rendered frames and hides the three destinations
 * behind one interface. OutputKindOf reads the kind from the name, OutputWritesOver tests that
 * kind against a file to be kept, and OpenOutput builds the matching object. After that the caller
 * hands over frames in order through Write and calls Finish once. Video goes to the library's
 * writer, while pictures are encoded here, one file per frame. The PNG output leans on the name
 * check in OutputKindOf, because it uses the path itself as a printf format.
 */
#include "Host/OutputFile.h"

#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/Importer/VideoFileWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <cstdio>
#include <regex>
#include <vector>

namespace VantrelHost {

namespace {

using FrameRef = zumcore::classref::InterfaceRef<MF::IVideoFrame>;

constexpr int kBytesPerPixel = 4;
/// Channel positions of 8-bit BGRA.
constexpr int kBlue = 0;
constexpr int kGreen = 1;
constexpr int kRed = 2;
constexpr int kAlpha = 3;

// Accepts each frame and reports success, so a render can run to its end without touching the
// disk.
class DiscardOutput final : public FrameOutput
{
public:
    bool Write(const FrameRef&, std::string&) override { return true; }
    bool Finish(std::string&) override { return true; }
};

// Adapts the video writer to the frame interface: its numeric results become a bool and a line
// that starts with the output's path.
class VideoOutput final : public FrameOutput
{
public:
    explicit VideoOutput(std::filesystem::path inPath) : mPath(std::move(inPath)) {}

    bool Open(const ML::VideoFileSettings& inSettings, std::string& outError)
    {
        return Check(mWriter.Open(mPath, inSettings), outError);
    }
    bool Write(const FrameRef& inFrame, std::string& outError) override
    {
        return Check(mWriter.WriteFrame(inFrame), outError);
    }
    bool Finish(std::string& outError) override { return Check(mWriter.Finish(), outError); }

private:
    // Zero and positive results count as success and leave outError as it was; only negative ones
    // are described.
    bool Check(int32_t inResult, std::string& outError) const
    {
        if (inResult >= 0)
            return true;
        outError = mPath.string() + ": " + ML::DescribeWriterResult(inResult);
        return false;
    }

    std::filesystem::path mPath;
    ML::VideoFileWriter mWriter;
};

/// Numbered PNG pictures, each written beside its name and renamed once the last one is written.
class PNGSeriesOutput final : public FrameOutput
{
public:
    explicit PNGSeriesOutput(std::filesystem::path inPattern) : mPattern(std::move(inPattern)) {}
    // Covers an Open that failed halfway as well, since the FFmpeg free functions accept pointers
    // that are still null. The files in mPartials are those not yet put in place, so destroying
    // the object without a completed Finish abandons the series. Removal errors are ignored
    // because a destructor has nobody to report them to.
    ~PNGSeriesOutput() override
    {
        avcodec_free_context(&mCodec);
        av_frame_free(&mFrame);
        av_packet_free(&mPacket);
        for (const std::filesystem::path& partial : mPartials)
        {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
        }
    }

    bool Open(int32_t inWidth, int32_t inHeight, std::string& outError)
    {
        const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_PNG);
        mCodec = encoder ? avcodec_alloc_context3(encoder) : nullptr;
        mFrame = av_frame_alloc();
        mPacket = av_packet_alloc();
        if (!mCodec || !mFrame || !mPacket)
            return Fail("the PNG encoder is not available", outError);
        mCodec->width = inWidth;
        mCodec->height = inHeight;
        mCodec->pix_fmt = AV_PIX_FMT_RGBA;
        // The encoder needs a valid time base to open, though single pictures carry no timing; any
        // positive fraction would do.
        mCodec->time_base = AVRational{1, 1};
        if (avcodec_open2(mCodec, encoder, nullptr) < 0)
            return Fail("the PNG encoder is not available", outError);
        mFrame->format = AV_PIX_FMT_RGBA;
        mFrame->width = inWidth;
        mFrame->height = inHeight;
        // Allocates from the format and size set just above, so those three fields must come
        // first. Rows may be padded for alignment, which is why CopyPicture steps by linesize.
        if (av_frame_get_buffer(mFrame, 0) < 0)
            return Fail("out of memory", outError);
        return true;
    }

    bool Write(const FrameRef& inFrame, std::string& outError) override
    {
        if (!CopyPicture(inFrame))
            return Fail("a frame does not fit the pictures", outError);
        // PNG compresses each picture by itself, so one frame sent gives one packet back at once,
        // with no draining at the end.
        if (avcodec_send_frame(mCodec, mFrame) < 0 || avcodec_receive_packet(mCodec, mPacket) < 0)
            return Fail("a frame could not be encoded", outError);
        const std::filesystem::path target = NameOf(mNextNumber++);
        const std::filesystem::path partial = ML::UnfinishedPathOf(target);
        // Listed before the file is written, so that a file cut short by a full disk is also
        // removed by the destructor.
        mPartials.push_back(partial);
        const bool written = WriteWhole(partial, mPacket->data, static_cast<size_t>(mPacket->size));
        // Released ahead of the check, so the success and failure paths both let the packet's data
        // go.
        av_packet_unref(mPacket);
        if (!written)
            return Fail(target.string() + ": the file could not be written", outError, false);
        return true;
    }

    bool Finish(std::string& outError) override
    {
        for (size_t index = 0; index < mPartials.size(); ++index)
        {
            std::error_code error;
            // The names are rebuilt from the position in the list: entry 0 is picture 1, entry 9
            // is picture 10. This holds because Write adds exactly one entry for each number it
            // takes.
            std::filesystem::rename(mPartials[index], NameOf(static_cast<int64_t>(index) + kFirstNumber), error);
            if (error)
                return Fail("the pictures could not be put in place", outError);
        }
        // With the list empty, the destructor has nothing left to delete.
        mPartials.clear();
        return true;
    }

private:
    /// Pictures are numbered as a video's frames are counted by people: from 1.
    static constexpr int64_t kFirstNumber = 1;

    // Returns false so that callers can fail in one statement. Pass false for inNamePattern when
    // the text already names the exact picture.
    bool Fail(const std::string& inWhat, std::string& outError, bool inNamePattern = true) const
    {
        outError = inNamePattern ? mPattern.string() + ": " + inWhat : inWhat;
        return false;
    }

    std::filesystem::path NameOf(int64_t inNumber) const
    {
        const std::string pattern = mPattern.string();
        // The first call only measures, the second writes. With "out%04d.png" and 7 the length is
        // 11, the buffer 12 with room for the terminator, and the result "out0007.png". The
        // argument is cast because %d reads an int.
        const int length = std::snprintf(nullptr, 0, pattern.c_str(), static_cast<int>(inNumber));
        std::string name(static_cast<size_t>(length) + 1, '\0');
        std::snprintf(name.data(), name.size(), pattern.c_str(), static_cast<int>(inNumber));
        name.resize(static_cast<size_t>(length));
        return name;
    }

    /// Frames keep the bottom row first and BGRA; the picture wants the top row first and RGBA.
    bool CopyPicture(const FrameRef& inFrame)
    {
        zumcore::classref::InterfaceRef<VF::IVideoFrameMemoryAccess> memory(inFrame);
        zumcore::classref::InterfaceRef<VF::IVideoFrame2DPixelMemoryAccess> rows(inFrame);
        const MF::FrameRect bounds = inFrame->GetBounds();
        // The encoder was opened for one size and one pixel format, so a frame that differs is
        // refused, not scaled. The encoder may still hold the previous picture's buffer; making
        // the frame writable gives it a buffer of its own before the pixels are overwritten.
        if (!memory || !rows || inFrame->GetPixelFormat() != zummediatypes::kPixelFormat_BGRA_4444_8u ||
            bounds.Width() != mCodec->width || bounds.Height() != mCodec->height || av_frame_make_writable(mFrame) < 0)
            return false;
        for (int32_t row = 0; row < bounds.Height(); ++row)
        {
            // Flips the picture: at height 1080, target row 0 reads source row 1079 and target row
            // 1079 reads source row 0. Both sides step by their own row size, which may exceed
            // width times 4.
            const uint8_t* source =
                memory->GetPixels() + static_cast<ptrdiff_t>(bounds.Height() - 1 - row) * rows->GetRowBytes();
            uint8_t* target = mFrame->data[0] + static_cast<ptrdiff_t>(row) * mFrame->linesize[0];
            for (int32_t column = 0; column < bounds.Width(); ++column, source += kBytesPerPixel)
            {
                *target++ = source[kRed];
                *target++ = source[kGreen];
                *target++ = source[kBlue];
                *target++ = source[kAlpha];
            }
        }
        return true;
    }

    static bool WriteWhole(const std::filesystem::path& inPath, const uint8_t* inBytes, size_t inSize)
    {
        std::FILE* file = std::fopen(inPath.c_str(), "wb");
        if (!file)
            return false;
        const bool written = std::fwrite(inBytes, 1, inSize, file) == inSize;
        // Closing flushes what is still buffered, so a write error can surface only here. It
        // stands first in the condition so that the file is closed even after a short write.
        return std::fclose(file) == 0 && written;
    }

    std::filesystem::path mPattern;
    // These three are owned by the object and reused for every picture; Write expects a successful
    // Open to have filled them.
    AVCodecContext* mCodec = nullptr;
    AVFrame* mFrame = nullptr;
    AVPacket* mPacket = nullptr;
    int64_t mNextNumber = kFirstNumber;
    std::vector<std::filesystem::path> mPartials;
};

/// The text as a regular expression that matches only itself.
std::string Literally(const std::string& inText)
{
    static const std::regex kSpecial(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(inText, kSpecial, R"(\$&)");
}

/// A pattern for every name a series' name pattern gives, finished or not: each "%0Nd" matches a number.
std::string SeriesPicturePattern(const std::string& inNamePattern)
{
    // The same number form that OutputKindOf accepts: "%d", "%4d" or "%04d".
    static const std::regex kNumber(R"(%0?[0-9]*d)");
    std::string pattern;
    auto literalStart = inNamePattern.cbegin();
    for (std::sregex_iterator number(inNamePattern.begin(), inNamePattern.end(), kNumber), end; number != end; ++number)
    {
        pattern += Literally(std::string(literalStart, inNamePattern.cbegin() + number->position()));
        // The space is there because a width without a zero, such as "%4d", pads with spaces. Any
        // count of digits matches, so "shot%04d.png" also covers numbers past the last frame.
        pattern += "[ 0-9]+";
        literalStart = inNamePattern.cbegin() + number->position() + number->length();
    }
    pattern += Literally(std::string(literalStart, inNamePattern.cend()));
    // The unfinished form of an empty path gives just the ending that is added to a name, so this
    // relies on UnfinishedPathOf appending to it.
    return pattern + "(" + Literally(ML::UnfinishedPathOf("").string()) + ")?";
}

} // namespace

// Extensions are compared exactly, so ".MP4" gives kNone, as does a ".png" name without a number.
// The series test looks at the whole path, so a second "%" in a folder's name rules it out too.
// kDiscard is not reached from a name; the caller chooses it.
OutputKind OutputKindOf(const std::filesystem::path& inPath)
{
    const std::string extension = inPath.extension().string();
    if (extension == ".mp4")
        return OutputKind::kMP4;
    if (extension == ".mkv")
        return OutputKind::kMKV;
    // One number and no other conversion, since the name becomes a format string.
    static const std::regex kSeries(R"(^[^%]*%0?[0-9]*d[^%]*\.png$)");
    if (extension == ".png" && std::regex_match(inPath.string(), kSeries))
        return OutputKind::kPNGSeries;
    return OutputKind::kNone;
}

// Errors from the file system count as no match: a file that does not exist cannot be the same as
// another.
bool OutputWritesOver(OutputKind inKind, const std::filesystem::path& inOutput, const std::filesystem::path& inFile)
{
    std::error_code ignored;
    switch (inKind)
    {
    case OutputKind::kMP4:
    case OutputKind::kMKV:
        // equivalent() compares the files themselves, so other spellings and links of the same file count too.
        return std::filesystem::equivalent(inFile, inOutput, ignored) ||
               std::filesystem::equivalent(inFile, ML::UnfinishedPathOf(inOutput), ignored);
    case OutputKind::kPNGSeries:
    {
        // The series' pictures need not exist yet, so the file is matched by name: as given, and after its links
        // are followed.
        const std::regex picture(SeriesPicturePattern(inOutput.filename().string()));
        // A bare file name has an empty parent path, which equivalent() could not look up, so the
        // current folder stands in.
        const std::filesystem::path folder = inOutput.parent_path().empty() ? "." : inOutput.parent_path();
        const auto matches = [&](const std::filesystem::path& inName) {
            const std::filesystem::path nameFolder = inName.parent_path().empty() ? "." : inName.parent_path();
            return std::regex_match(inName.filename().string(), picture) &&
                   std::filesystem::equivalent(nameFolder, folder, ignored);
        };
        // Empty when the file cannot be resolved; then only the name as given is tested.
        const std::filesystem::path resolved = std::filesystem::canonical(inFile, ignored);
        return matches(inFile) || (!resolved.empty() && matches(resolved));
    }
    case OutputKind::kNone:
    case OutputKind::kDiscard: break;
    }
    return false;
}

std::unique_ptr<FrameOutput> OpenOutput(OutputKind inKind, const std::filesystem::path& inPath, int32_t inWidth,
                                        int32_t inHeight, zummediatypes::FrameRate inFrameDuration,
                                        std::string& outError)
{
    switch (inKind)
    {
    case OutputKind::kDiscard: return std::make_unique<DiscardOutput>();
    case OutputKind::kMP4:
    case OutputKind::kMKV:
    {
        ML::VideoFileSettings settings;
        settings.mWidth = inWidth;
        settings.mHeight = inHeight;
        settings.mFrameDuration = inFrameDuration;
        // The container decides the codec: .mp4 gets H.264, .mkv keeps the RGB values without
        // loss.
        settings.mCodec = inKind == OutputKind::kMP4 ? ML::VideoFileCodec::kH264 : ML::VideoFileCodec::kLosslessRGB;
        auto output = std::make_unique<VideoOutput>(inPath);
        if (!output->Open(settings, outError))
            return nullptr;
        return output;
    }
    case OutputKind::kPNGSeries:
    {
        auto output = std::make_unique<PNGSeriesOutput>(inPath);
        if (!output->Open(inWidth, inHeight, outError))
            return nullptr;
        return output;
    }
    // Leaves the switch for the shared error below, which is also how a name of no known kind gets
    // its message.
    case OutputKind::kNone: break;
    }
    outError = inPath.string() + ": the output must end in .mp4, .mkv or %04d.png";
    return nullptr;
}

} // namespace VantrelHost
