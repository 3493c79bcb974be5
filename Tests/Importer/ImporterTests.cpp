/*
 * Checks the importer and the video file writer against clips that the tests make themselves, so
 * the right answer for any frame can be read from its pixels. A clip is written into a temporary
 * folder, opened through the importer factory, and its decoded frames are turned back into frame
 * indices to compare with the time asked for. The writing step also initialises the importer host,
 * so it comes before the first open in each test that reads a file. Further tests cover times
 * outside the clip, damaged input and a writer dropped before it finishes.
 */
#include "Importer/TestClips.h"

#include "Platform/Base/BinaryData.h"
#include "Platform/Importer/Importer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <thread>
#include <vector>

using namespace zummediatypes;
using zumcore::classref::InterfaceRef;

namespace {

// The length of one frame in ticks. It has to match the default frame duration in ClipSpec,
// because the tests turn an index into a time with this value while the clip is written with the
// other.
constexpr FrameRate kFrame{kTicksPerSecond / 25};

int32_t Describe(const std::filesystem::path& inPath, InterfaceRef<BE::IMediaInfo>& outInfo)
{
    InterfaceRef<ML::IMediaInfoFactory> factory(ML::ImporterFactory::Create());
    int32_t streams = 0;
    const std::u8string text = inPath.u8string();
    return factory->GetMediaInfo(zumcore::utility::WideString(text.begin(), text.end()), FrameRate(8475667200),
                                 FrameRate(7938000), {0, 0, 640, 480}, kPixelAspectRatio_Square, false, streams,
                                 outInfo, MF::BinaryData(), {}, true, false);
}

// A failed open is recorded with EXPECT, as the fatal ASSERT macros need a function that returns
// void. The caller gets an empty reference instead and has to test it before use.
InterfaceRef<ML::IVideoFrameSource> OpenFrames(const std::filesystem::path& inPath)
{
    InterfaceRef<BE::IMediaInfo> info;
    EXPECT_EQ(Describe(inPath, info), 0);
    return info ? InterfaceRef<ML::IVideoFrameSource>(info->GetStreamSource(BE::kMediaType_Video)) : nullptr;
}

struct CodecCase
{
    const char* mFile;
    ML::VideoFileCodec mCodec;
    bool mFlatGrey;
};

// Gives -2 when the importer returns an error and -1 when a frame arrives but its pixels do not
// belong to one frame. Neither can be mistaken for an index, so a failed comparison shows which of
// the two happened.
int32_t IndexAt(ML::IVideoFrameSource& inSource, TickTime inTime, bool inFlatGrey = false)
{
    VF::FrameRef frame;
    if (inSource.GetFrame(inTime, kPixelFormat_BGRA_4444_8u, frame) != 0)
        return -2;
    return inFlatGrey ? testclips::GreyFrameIndexOf(frame) : testclips::FrameIndexOf(frame);
}

class ImporterSeeking : public ::testing::TestWithParam<CodecCase>
{};

} // namespace

// Every frame a seek reaches is the one a decode from the start reaches at that time, in any order, also for
// a codec that reorders frames and leans on earlier ones.
TEST_P(ImporterSeeking, ReachesTheFrameALinearDecodeReaches)
{
    testclips::TempFolder folder;
    const std::filesystem::path clip = folder.Path() / GetParam().mFile;
    testclips::ClipSpec spec;
    spec.mCodec = GetParam().mCodec;
    spec.mFlatGrey = GetParam().mFlatGrey;
    if (spec.mFlatGrey)
    {
        // The encoder reorders frames only in pictures of a few blocks or more.
        spec.mWidth = 64;
        spec.mHeight = 64;
    }
    testclips::WriteClip(clip, spec);
    const bool grey = spec.mFlatGrey;

    InterfaceRef<ML::IVideoFrameSource> frames = OpenFrames(clip);
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->GetFrameCount(), spec.mFrames);
    std::vector<int32_t> linear;
    linear.reserve(static_cast<size_t>(spec.mFrames));
    for (int32_t index = 0; index < spec.mFrames; ++index)
        linear.push_back(IndexAt(*frames, TickTime(index, kFrame), grey));
    // The baseline itself has to be right first. Without this check, two decodes that both gave -1
    // would count as agreeing below.
    for (int32_t index = 0; index < spec.mFrames; ++index)
        ASSERT_EQ(linear[index], index);

    // A second source has decoded nothing yet, so its very first request, 37, is already a seek.
    // With a key frame interval of 12, the order then jumps far back (37 to 3), steps back by one
    // (20 to 19), touches both ends (0 and 39) and runs forward over a multiple of the interval
    // (11, 12, 13).
    InterfaceRef<ML::IVideoFrameSource> fresh = OpenFrames(clip);
    for (int32_t index : {37, 3, 20, 19, 0, 39, 11, 12, 13, 1, 25, 24, 38})
    {
        // Any time within a frame shows that frame.
        EXPECT_EQ(IndexAt(*fresh, TickTime(index, kFrame), grey), linear[index]) << index;
        // This is the last tick of the frame; one more would be the start of index + 1. For index
        // 39 it is also the last time inside the clip.
        EXPECT_EQ(IndexAt(*fresh, TickTime(index, kFrame) + TickTime(kFrame.GetTicksPerFrame() - 1), grey),
                  linear[index]);
    }
}

// Pictures decoded in order and kept stay those frames while decoding goes on; several threads then convert
// them at once, last first.
TEST_P(ImporterSeeking, KeptPicturesConvertLaterOnSeveralThreads)
{
    testclips::TempFolder folder;
    const std::filesystem::path clip = folder.Path() / GetParam().mFile;
    testclips::ClipSpec spec;
    spec.mCodec = GetParam().mCodec;
    spec.mFlatGrey = GetParam().mFlatGrey;
    spec.mWidth = spec.mHeight = 64;
    testclips::WriteClip(clip, spec);

    InterfaceRef<ML::IVideoFrameSource> frames = OpenFrames(clip);
    ASSERT_TRUE(frames);
    std::vector<std::unique_ptr<ML::DecodedPicture>> pictures(spec.mFrames);
    for (int32_t index = 0; index < spec.mFrames; ++index)
        ASSERT_EQ(frames->DecodeFrame(TickTime(index, kFrame), pictures[index]), 0);
    // Time 40 is the first one past a clip of 40 frames. Slot 0 still holds a good picture here,
    // so the call also shows that a failure empties its output. That picture is gone afterwards,
    // which is why the loops below leave out index 0.
    EXPECT_EQ(frames->DecodeFrame(TickTime(spec.mFrames, kFrame), pictures[0]), ML::kImporterResult_TimeOutOfRange);
    EXPECT_FALSE(pictures[0]);

    constexpr int32_t kThreads = 4;
    // A value of -3 that survives marks a picture whose conversion failed, as the index readers
    // return -1 or more. Each thread writes only its own elements, so no lock is needed.
    std::vector<int32_t> shown(spec.mFrames, -3);
    {
        // The threads join when this vector is destroyed at the end of the block. That has to
        // happen before the results are read, and it keeps everything captured by reference alive
        // while the threads run.
        std::vector<std::jthread> threads;
        threads.reserve(kThreads);
        for (int32_t thread = 0; thread < kThreads; ++thread)
            threads.emplace_back([&, thread] {
                // The threads share the pictures by stride: thread 0 takes 39, 35, down to 3, and
                // thread 3 takes 36, 32, down to 4. Together they visit each index from 1 to 39
                // exactly once.
                for (int32_t index = spec.mFrames - 1 - thread; index > 0; index -= kThreads)
                {
                    VF::FrameRef frame;
                    if (pictures[index]->Convert(kPixelFormat_BGRA_4444_8u, frame) == 0)
                        shown[index] =
                            spec.mFlatGrey ? testclips::GreyFrameIndexOf(frame) : testclips::FrameIndexOf(frame);
                    // Releases the picture on the worker thread, while other threads may still be
                    // converting theirs.
                    pictures[index].reset();
                }
            });
    }
    for (int32_t index = 1; index < spec.mFrames; ++index)
        EXPECT_EQ(shown[index], index);
}

// The lossless codec can carry an exact value in each pixel, while H.264 gets flat grey, read with
// a tolerance of 2 around steps of 6. A centre value of 117 gives (117 + 3) / 6 = 20. The
// brightest frame, 39, has grey 234; indices above 42 would no longer fit in a byte.
INSTANTIATE_TEST_SUITE_P(Codecs, ImporterSeeking,
                         ::testing::Values(CodecCase{"lossless.mkv", ML::VideoFileCodec::kLosslessRGB, false},
                                           CodecCase{"reordered.mp4", ML::VideoFileCodec::kH264, true}));

TEST(Importer, DescribesTheFileAndConvertsToOtherFormats)
{
    testclips::TempFolder folder;
    const std::filesystem::path clip = folder.Path() / "clip.mkv";
    testclips::ClipSpec spec;
    spec.mFrames = 10;
    testclips::WriteClip(clip, spec);

    InterfaceRef<BE::IMediaInfo> info;
    ASSERT_EQ(Describe(clip, info), 0);
    EXPECT_TRUE(info->HasStream(BE::kMediaType_Video));
    EXPECT_FALSE(info->HasStream(BE::kMediaType_Audio));
    InterfaceRef<BE::IVideoSource> video(info->GetStreamSource(BE::kMediaType_Video));
    ASSERT_TRUE(video);
    EXPECT_EQ(video->GetFrameRect(), (zumcore::geom::RectT<int32_t>{0, 0, spec.mWidth, spec.mHeight}));
    EXPECT_EQ(video->GetFrameRate(), kFrame);
    EXPECT_EQ(video->GetPixelAspectRatio(), kPixelAspectRatio_Square);
    EXPECT_EQ(info->GetStreamSource(BE::kMediaType_Video)->GetDuration(), TickTime(10, kFrame));

    InterfaceRef<ML::IVideoFrameSource> frames(video);
    VF::FrameRef frame;
    // One tick before the start and the first tick after the last frame are the nearest times that
    // must be refused.
    EXPECT_EQ(frames->GetFrame(TickTime(-1), kPixelFormat_BGRA_4444_8u, frame), ML::kImporterResult_TimeOutOfRange);
    EXPECT_EQ(frames->GetFrame(TickTime(10, kFrame), kPixelFormat_BGRA_4444_8u, frame),
              ML::kImporterResult_TimeOutOfRange);
    EXPECT_FALSE(frame);

    ASSERT_EQ(frames->GetFrame(TickTime(7, kFrame), kPixelFormat_BGRA_4444_32f, frame), 0);
    ASSERT_EQ(frame->GetPixelFormat(), kPixelFormat_BGRA_4444_32f);
    InterfaceRef<VF::IVideoFrameMemoryAccess> memory(frame);
    InterfaceRef<VF::IVideoFrame2DPixelMemoryAccess> rows(frame);
    // The top row (last in memory), column 3: blue is the index, green the row, red the column.
    const auto* top =
        reinterpret_cast<const float*>(memory->GetPixels() + ptrdiff_t{spec.mHeight - 1} * rows->GetRowBytes());
    // Pixel 3 starts at float 12, four channels to a pixel. Conversion maps the byte range 0 to
    // 255 onto 0 to 1, so frame 7 has blue 7/255 and the opaque alpha byte 255 becomes 1.
    EXPECT_FLOAT_EQ(top[3 * 4 + 0], 7.0f / 255.0f);
    EXPECT_FLOAT_EQ(top[3 * 4 + 1], 0.0f);
    EXPECT_FLOAT_EQ(top[3 * 4 + 2], 3.0f / 255.0f);
    EXPECT_FLOAT_EQ(top[3 * 4 + 3], 1.0f);
}

// A file that is missing, no media, or cut short fails when it is opened, with a result that says which.
TEST(Importer, RefusesMissingDamagedAndTruncatedFiles)
{
    testclips::TempFolder folder;
    const std::filesystem::path clip = folder.Path() / "whole.mkv";
    testclips::ClipSpec spec;
    spec.mWidth = 64;
    spec.mHeight = 64;
    spec.mFrames = 50;
    testclips::WriteClip(clip, spec);
    const auto size = std::filesystem::file_size(clip);

    // Copies the whole clip and cuts the copy, leaving the original intact for the next call. Each
    // name must be new, since copy_file throws when the target exists.
    auto copyPrefix = [&](const char* inName, uintmax_t inBytes) {
        std::filesystem::path path = folder.Path() / inName;
        std::filesystem::copy_file(clip, path);
        std::filesystem::resize_file(path, inBytes);
        return path;
    };
    // Half of the file still has its beginning, so it is recognised as media and reported as
    // truncated. The 40 bytes kept below are too few for that and give the same result as plain
    // text.
    const std::filesystem::path half = copyPrefix("half.mkv", size / 2);
    const std::filesystem::path header = copyPrefix("header.mkv", 40);
    const std::filesystem::path text = folder.Path() / "notes.mkv";
    std::ofstream(text) << "not a video at all, only some words that fill the file with text";

    struct Case
    {
        std::filesystem::path mPath;
        int32_t mResult;
    };
    for (const Case& entry :
         {Case{folder.Path() / "absent.mkv", ML::kImporterResult_FileNotFound},
          Case{half, ML::kImporterResult_TruncatedFile}, Case{header, ML::kImporterResult_UnreadableFile},
          Case{text, ML::kImporterResult_UnreadableFile}})
    {
        InterfaceRef<BE::IMediaInfo> info;
        EXPECT_EQ(Describe(entry.mPath, info), entry.mResult) << entry.mPath;
        EXPECT_FALSE(info);
        EXPECT_STRNE(ML::DescribeImporterResult(entry.mResult), "");
    }
}

// The writer puts a file in place only when it is finished, and never where it cannot write.
TEST(VideoFileWriter, LeavesNoFileUnlessFinished)
{
    testclips::TempFolder folder;
    ML::VideoFileSettings settings;
    settings.mWidth = 16;
    settings.mHeight = 16;
    const std::filesystem::path unfinished = folder.Path() / "unfinished.mkv";
    {
        ML::VideoFileWriter writer;
        ASSERT_EQ(writer.Open(unfinished, settings), 0);
        VF::FrameRef frame;
        ASSERT_EQ(VF::CreateVideoFrame(frame, kPixelFormat_BGRA_4444_8u, 16, 16, {1, 1}, true, true), 0);
        // A frame is accepted first, so the writer is dropped with real work under way and not
        // merely opened.
        EXPECT_EQ(writer.WriteFrame(frame), 0);
        VF::FrameRef wrongSize;
        ASSERT_EQ(VF::CreateVideoFrame(wrongSize, kPixelFormat_BGRA_4444_8u, 8, 16, {1, 1}, true, true), 0);
        EXPECT_EQ(writer.WriteFrame(wrongSize), ML::kWriterResult_WrongFrame);
    }
    // The writer was destroyed at the end of the block without Finish. Checking the whole folder,
    // not just the target name, also catches a leftover under any other name.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));

    // The parent folder was never created, so the error has to come from Open itself, before any
    // frame is offered.
    ML::VideoFileWriter nowhere;
    EXPECT_EQ(nowhere.Open(folder.Path() / "missing" / "clip.mkv", settings), ML::kWriterResult_CannotWrite);
}
