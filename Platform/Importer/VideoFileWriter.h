#pragma once
// Writing video files: frames in, one encoded video stream out. The file appears under its name only once it is
// complete; until then, and when writing fails or stops early, it lies beside it under a temporary name that
// is removed again, so an existing file is never damaged.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Frames/VideoFrame.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace ML {

/// Results of the writer: 0 or negative.
enum : int32_t
{
    kWriterResult_Success = 0,
    /// The file could not be created or finished, such as on a full disk.
    kWriterResult_CannotWrite = int32_t(0xA00E0101),
    /// The container of the file's extension, or the codec, is not available.
    kWriterResult_UnsupportedFormat = int32_t(0xA00E0102),
    kWriterResult_EncodeFailed = int32_t(0xA00E0103),
    /// The frame is not 8-bit BGRA of the file's size, or the writer is not open.
    kWriterResult_WrongFrame = int32_t(0xA00E0104),
};

/// How the pictures are coded.
enum class VideoFileCodec
{
    kLosslessRGB, ///< exact RGB, every frame leaning on the ones since its key frame
    kH264,        ///< compact, with the usual small losses, and frames reordered as delivery files have them
};

struct VideoFileSettings
{
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    zummediatypes::FrameRate mFrameDuration{zummediatypes::kTicksPerSecond / 25};
    VideoFileCodec mCodec = VideoFileCodec::kLosslessRGB;
    /// Frames from one key frame to the next.
    int32_t mKeyFrameInterval = 12;
};

/// One file being written. [one thread at a time]
class VideoFileWriter
{
public:
    VideoFileWriter();
    VideoFileWriter(const VideoFileWriter&) = delete;
    VideoFileWriter& operator=(const VideoFileWriter&) = delete;
    /// Removes the unfinished file.
    ~VideoFileWriter();

    /// Starts the file; the container comes from the path's extension. [one thread at a time]
    int32_t Open(const std::filesystem::path& inPath, const VideoFileSettings& inSettings);
    /// Appends one frame, 8-bit BGRA of the file's size. [one thread at a time]
    int32_t WriteFrame(const zumcore::classref::InterfaceRef<MF::IVideoFrame>& inFrame);
    /// Writes what is pending and puts the file in place; after a failure nothing is left. [one thread at a time]
    int32_t Finish();

private:
    struct State;
    std::unique_ptr<State> mState;
};

/// The temporary name a file lies under until it is complete. [any thread]
std::filesystem::path UnfinishedPathOf(const std::filesystem::path& inPath);

/// A line for the user about a writer result, without the file's name; "" for success. [any thread]
const char* DescribeWriterResult(int32_t inResult);

} // namespace ML
