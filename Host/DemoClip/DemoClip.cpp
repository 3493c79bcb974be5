// vantrel-democlip OUTPUT [SECONDS]: writes a short synthetic clip for the demo, so that no media needs to be
// kept in the repository. Colour bars that drift to the right over a gradient, with a white square crossing the
// picture, so that both the effects and the motion show.

#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/Importer/Importer.h"
#include "Platform/Importer/VideoFileWriter.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace {

// The drawing and the encoder settings both take the picture size from here, so the frames match
// what the writer was opened for.
constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 360;
constexpr int32_t kFramesPerSecond = 25;
constexpr int32_t kDefaultSeconds = 4;
constexpr int32_t kBarCount = 7;
constexpr int32_t kSquareSize = 60;
constexpr int32_t kDriftPerFrame = 3;
// A clip that could not be written exits with 1, a wrong command line with 2, so a calling script
// can tell them apart.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

/// The classic seven bars, as BGR.
constexpr uint8_t kBars[kBarCount][3] = {{192, 192, 192}, {0, 192, 192}, {192, 192, 0}, {0, 192, 0},
                                         {192, 0, 192},   {0, 0, 192},   {192, 0, 0}};

// Paints each pixel of one frame from its position and inIndex alone, so the same arguments give
// the same clip each time. inFrameCount only sets the pace of the square.
void DrawFrame(const VF::FrameRef& inFrame, int32_t inIndex, int32_t inFrameCount)
{
    zumcore::classref::InterfaceRef<VF::IVideoFrameMemoryAccess> memory(inFrame);
    zumcore::classref::InterfaceRef<VF::IVideoFrame2DPixelMemoryAccess> rows(inFrame);
    // The square's left edge runs from 0 on the first frame to 580 on the last: with 100 frames,
    // index 50 gives 580 * 50 / 99 = 292. The lower bound of 1 keeps a single-frame clip from
    // dividing by zero.
    const int32_t squareLeft = (kWidth - kSquareSize) * inIndex / std::max(1, inFrameCount - 1);
    const int32_t squareTop = (kHeight - kSquareSize) / 2;
    for (int32_t y = 0; y < kHeight; ++y)
    {
        // Frames keep the bottom row first; y counts from the top.
        uint8_t* pixel = memory->GetPixels() + static_cast<ptrdiff_t>(kHeight - 1 - y) * rows->GetRowBytes();
        for (int32_t x = 0; x < kWidth; ++x, pixel += 4)
        {
            const bool inSquare =
                x >= squareLeft && x < squareLeft + kSquareSize && y >= squareTop && y < squareTop + kSquareSize;
            // Each bar is about 91 pixels wide: on frame 0, x = 91 gives 637 / 640 = 0 and x = 92
            // gives 644 / 640 = 1. The modulo keeps the index inside kBars once the drift pushes
            // the sum past the picture's width.
            const int32_t bar = ((x + inIndex * kDriftPerFrame) * kBarCount / kWidth) % kBarCount;
            const bool barRow = y < kHeight * 2 / 3;
            // The square covers the bars, which fill the top 240 rows, and the gradient below
            // them. The gradient's channels rise at one, two and three thirds of full strength, so
            // its right edge reaches 85, 170 and 255 in blue, green and red.
            for (int32_t channel = 0; channel < 3; ++channel)
                pixel[channel] = inSquare ? 255
                                 : barRow ? kBars[bar][channel]
                                          : static_cast<uint8_t>(x * 255 / (kWidth - 1) * (channel + 1) / 3);
            pixel[3] = 255;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    int32_t seconds = kDefaultSeconds;
    if (argc < 2 || argc > 3 ||
        (argc == 3 &&
         (std::from_chars(argv[2], argv[2] + std::char_traits<char>::length(argv[2]), seconds).ec != std::errc() ||
          seconds <= 0)))
    {
        std::fprintf(stderr, "usage: vantrel-democlip OUTPUT [SECONDS]\n");
        return kExitUsage;
    }
    ML::ImporterHost::Initialize();
    ML::VideoFileSettings settings;
    settings.mWidth = kWidth;
    settings.mHeight = kHeight;
    // The length of one frame in ticks, not a rate, despite the type's name.
    settings.mFrameDuration = zummediatypes::FrameRate(zummediatypes::kTicksPerSecond / kFramesPerSecond);
    settings.mCodec = ML::VideoFileCodec::kH264;
    ML::VideoFileWriter writer;
    int32_t result = writer.Open(argv[1], settings);
    const int32_t frameCount = seconds * kFramesPerSecond;
    // The first negative result ends the loop and is kept, so the message below reports the call
    // that failed first.
    for (int32_t index = 0; result >= 0 && index < frameCount; ++index)
    {
        VF::FrameRef frame;
        result = VF::CreateVideoFrame(frame, zummediatypes::kPixelFormat_BGRA_4444_8u, kWidth, kHeight, {1, 1}, false,
                                      false);
        if (result >= 0)
        {
            DrawFrame(frame, index, frameCount);
            result = writer.WriteFrame(frame);
        }
    }
    // The file is finished only when all frames went in. Shutdown follows on success and failure
    // alike, to pair with Initialize.
    if (result >= 0)
        result = writer.Finish();
    ML::ImporterHost::Shutdown();
    if (result < 0)
    {
        std::fprintf(stderr, "vantrel-democlip: %s: %s\n", argv[1], ML::DescribeWriterResult(result));
        return kExitFailure;
    }
    return 0;
}
