/*
 * Each test writes a small video clip and a silent sound file into a temporary folder, then asks
 * for the video's attributes or for a single rendered frame. The renderer is initialised before
 * each test and shut down after it. Frames are checked through the index that can be read back
 * from their picture, and failures through result codes or exceptions.
 */
#include "Importer/TestClips.h"

#include "API/Inc/Filter/RenderFile.h"
#include "Platform/Base/Errors.h"
#include "Platform/VideoRenderer/RenderFrame.h"
#include "Platform/VideoRenderer/VideoRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

using namespace zummediatypes;
using zumcore::utility::WideString;

namespace {

constexpr FrameRate kFrame{kTicksPerSecond / 25};

WideString Wide(const std::filesystem::path& inPath)
{
    const std::u8string text = inPath.u8string();
    return WideString(text.begin(), text.end());
}

/// A second of silence: a file with sound and no pictures.
void WriteSilence(const std::filesystem::path& inPath)
{
    // 8000 samples at 8000 per second make one second.
    const uint32_t kRate = 8000, kSamples = 8000;
    std::ofstream file(inPath, std::ios::binary);
    // Writes the lowest inBytes bytes of the value as they lie in memory, which on a little-endian
    // machine is the byte order RIFF asks for.
    auto word = [&](uint32_t inValue, int inBytes) { file.write(reinterpret_cast<const char*>(&inValue), inBytes); };
    file << "RIFF";
    // The size of all that follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for
    // the data header and 16000 of samples, 16036 together.
    word(36 + kSamples * 2, 4);
    file << "WAVEfmt ";
    word(16, 4);
    word(1, 2); // plain samples
    word(1, 2); // one channel
    word(kRate, 4);
    // Bytes per second: 8000 samples of two bytes, 16000. The next two fields are the bytes per
    // sample and the bits per sample.
    word(kRate * 2, 4);
    word(2, 2);
    word(16, 2);
    file << "data";
    word(kSamples * 2, 4);
    for (uint32_t sample = 0; sample < kSamples; ++sample)
        word(0, 2);
}

class RenderFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ML::VideoRenderer::Initialize();
        testclips::WriteClip(mClip, {});
        WriteSilence(mSilence);
    }
    void TearDown() override { ML::VideoRenderer::Shutdown(); }

    // Declared before the two paths, since their initialisers use it and members are initialised
    // in order of declaration.
    testclips::TempFolder mFolder;
    std::filesystem::path mClip = mFolder.Path() / "clip.mkv";
    std::filesystem::path mSilence = mFolder.Path() / "silence.wav";
};

} // namespace

TEST_F(RenderFileTest, DescribesTheVideoOfAFile)
{
    ML::FileVideoAttributes attributes;
    ASSERT_EQ(ML::GetFileVideoAttributes(Wide(mClip), attributes), 0);
    EXPECT_EQ(attributes.bounds, (zumcore::geom::RectT<int>{0, 0, 32, 16}));
    EXPECT_EQ(attributes.pixelAspectRatio, kPixelAspectRatio_Square);
    // 40 frames at 25 per second, 1.6 seconds.
    EXPECT_EQ(attributes.duration, TickTime(40, kFrame));
    EXPECT_FALSE(attributes.sourceFlag);

    int width = 0, height = 0;
    // Starts at a ratio that is not square, so the check below proves it was written.
    PixelAspectRatio ratio{3, 2};
    ASSERT_EQ(ML::GetFileVideoBounds(Wide(mClip), width, height, ratio), 0);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 16);
    EXPECT_EQ(ratio, kPixelAspectRatio_Square);

    // Without pictures, or without the file, the outputs stay as they were.
    ML::FileVideoAttributes untouched;
    untouched.duration = TickTime(77);
    EXPECT_EQ(ML::GetFileVideoAttributes(Wide(mSilence), untouched), ML::kRenderFileResult_NoVideoSource);
    EXPECT_EQ(untouched.duration, TickTime(77));
    EXPECT_EQ(ML::GetFileVideoBounds(Wide(mFolder.Path() / "absent.mkv"), width, height, ratio),
              ML::kImporterResult_FileNotFound);
    // Still the width from the successful call above: the failed one left it alone.
    EXPECT_EQ(width, 32);
}

TEST_F(RenderFileTest, RendersTheFrameAtATimeInTheAskedFormatAndSize)
{
    VF::FrameRef frame;
    // Half a frame past the start of frame 7. The frame showing at that moment is expected, not
    // the nearest or the next one.
    const TickTime time = TickTime(7, kFrame) + TickTime(kFrame.GetTicksPerFrame() / 2);
    ASSERT_EQ(ML::RenderFrameFromFile(Wide(mClip), time, {0, 0, 32, 16}, {1, 1}, frame),
              ML::kRenderFrameResult_Rendered);
    // The call names no format, and 8-bit BGRA is what it delivers.
    EXPECT_EQ(frame->GetPixelFormat(), kPixelFormat_BGRA_4444_8u);
    EXPECT_EQ(testclips::FrameIndexOf(frame), 7);

    // No formats: one the file's video delivers.
    ASSERT_EQ(
        ML::RenderFrameFromFileWithPixelFormats(Wide(mClip), TickTime(39, kFrame), {0, 0, 32, 16}, {1, 1}, {}, frame),
        ML::kRenderFrameResult_Rendered);
    // Frame 39 is the last of the 40.
    EXPECT_EQ(testclips::FrameIndexOf(frame), 39);

    // Half the clip's width and height, in floating point: both size and format follow the
    // request.
    ASSERT_EQ(ML::RenderFrameFromFileWithPixelFormats(Wide(mClip), time, {0, 0, 16, 8}, {1, 1},
                                                      {kPixelFormat_BGRA_4444_32f}, frame),
              ML::kRenderFrameResult_Rendered);
    EXPECT_EQ(frame->GetPixelFormat(), kPixelFormat_BGRA_4444_32f);
    EXPECT_EQ(frame->GetBounds(), (zumcore::geom::RectT<int32_t>{0, 0, 16, 8}));
}

TEST_F(RenderFileTest, RefusesBadArgumentsAndFilesWithoutPictures)
{
    VF::FrameRef frame;
    // With a missing file, an exception shows that the arguments were judged first; otherwise the
    // call would return the file-not-found code.
    const WideString absent = Wide(mFolder.Path() / "absent.mkv");
    // The contracts are checked before the file is looked for.
    EXPECT_THROW(ML::RenderFrameFromFile(absent, TickTime(-1), {0, 0, 32, 16}, {1, 1}, frame),
                 zumcore::config::InputContractException);
    EXPECT_THROW(ML::RenderFrameFromFile(absent, TickTime(0), {0, 0, 32, 16}, kPixelAspectRatio_Unknown, frame),
                 zumcore::config::InputContractException);
    // With valid arguments the missing file is reported by a result code, not by an exception.
    EXPECT_EQ(ML::RenderFrameFromFile(absent, TickTime(0), {0, 0, 32, 16}, {1, 1}, frame),
              ML::kImporterResult_FileNotFound);
    // A file without pictures throws here, whereas GetFileVideoAttributes returns a code for the
    // same file.
    EXPECT_THROW(ML::RenderFrameFromFile(Wide(mSilence), TickTime(0), {0, 0, 32, 16}, {1, 1}, frame),
                 zumcore::config::NullPtrException);
    // None of the refused calls put anything into the frame.
    EXPECT_FALSE(frame);
}
