// vantrel-host render --to --transition, run as a separate process: the sample wipe takes a clip over to a
// second one frame by frame, on several threads, and a transition it cannot find is bad usage.

#include "Host/HostFixture.h"
#include "Importer/TestClips.h"

#include <vector>

namespace {

using hosttests::HostRun;
using hosttests::Quoted;
using HostTransitionTest = hosttests::HostTest;
namespace fs = std::filesystem;

// Drives the host program through its command line and judges it by exit code, error text and the
// pixels of the file it writes. The wipe test builds its own second clip by inverting the first,
// so the expected value of every pixel can be computed from the frame index and column alone. The
// other test runs a table of incomplete or wrong command lines.
const fs::path kSamples = VANTREL_SAMPLE_PLUGINS;
constexpr int32_t kFrames = 12;
constexpr int32_t kWidth = 24;
// Covers the three low bytes of a pixel; the top byte is left out because the comparison expects
// it unchanged.
constexpr uint32_t kColourMask = 0x00FFFFFFu;

TEST_F(HostTransitionTest, TheSampleWipeTakesTheClipOverToTheSecondOne)
{
    const fs::path input = mState / "input.mkv";
    const fs::path inverted = mState / "inverted.mkv";
    const fs::path output = mState / "wiped.mkv";
    testclips::WriteClip(input, {.mWidth = kWidth, .mHeight = 10, .mFrames = kFrames});
    const std::string plugins = " --plugins " + Quoted(kSamples);
    HostRun run =
        RunHost("render " + Quoted(input) + " -o " + Quoted(inverted) + " --effect 'FX.Sample Invert'" + plugins);
    ASSERT_EQ(run.mExitCode, 0) << run.mErrors;
    // Frames are compared by index below, so with three threads this also checks that they are
    // written in order.
    run = RunHost("render " + Quoted(input) + " --to " + Quoted(inverted) + " --transition 'TL.Sample Wipe' -o " +
                  Quoted(output) + " --threads 3" + plugins);
    ASSERT_EQ(run.mExitCode, 0) << run.mErrors;
    EXPECT_EQ(run.mErrors, "");

    const std::vector<VF::FrameRef> frames = testclips::DecodeAll(output);
    ASSERT_EQ(frames.size(), size_t{kFrames});
    for (int32_t index = 0; index < kFrames; ++index)
    {
        // Frame i of 12 has the second clip in from the left up to column 24 * i / 12.
        const int32_t edge = kWidth * index / kFrames;
        // Counts mismatches so that a bad frame gives one failure and not up to 240.
        int32_t wrong = 0;
        for (int32_t row = 0; row < 10; ++row)
            for (int32_t column = 0; column < kWidth; ++column)
            {
                uint32_t expected = testclips::ExpectedPixel(index, row, column);
                // Inverts the colour and keeps the top byte: 0xFF102030 becomes 0xFFEFDFCF. At
                // frame 5 the edge is 10, so columns 0 to 9 are inverted; frame 0 has none and
                // frame 11 still shows the first clip in its last two columns.
                if (column < edge)
                    expected = (~expected & kColourMask) | (expected & ~kColourMask);
                wrong += testclips::PixelAt(frames[index], row, column) != expected;
            }
        EXPECT_EQ(wrong, 0) << "frame " << index;
    }
}

TEST_F(HostTransitionTest, ATransitionNeedsItsSecondClipAndAName)
{
    const fs::path input = mState / "input.mkv";
    testclips::WriteClip(input, {.mWidth = kWidth, .mHeight = 10, .mFrames = 2});
    const std::string plugins = " --plugins " + Quoted(kSamples);
    // Exit code 2 stands for bad usage and 1 for a file that cannot be found. An empty mError
    // means the error text is not compared, not that it must be empty.
    const struct
    {
        std::string mArguments;
        int mExitCode;
        std::string mError;
    } cases[] = {
        {" --to " + Quoted(input) + " --transition 'TL.Sample Nothing'", 2,
         "vantrel-host: transition TL.Sample Nothing: no such transition\n"},
        {" --to " + Quoted(input), 2, ""},
        {" --transition 'TL.Sample Wipe'", 2, ""},
        {" --to " + Quoted(mState / "missing.mkv") + " --transition 'TL.Sample Wipe'", 1,
         "vantrel-host: " + (mState / "missing.mkv").string() + ": the file does not exist\n"},
    };
    for (const auto& test : cases)
    {
        const HostRun run = RunHost("render " + Quoted(input) + " --discard" + test.mArguments + plugins);
        EXPECT_EQ(run.mExitCode, test.mExitCode) << test.mArguments;
        if (!test.mError.empty())
        {
            EXPECT_EQ(run.mErrors, test.mError) << test.mArguments;
        }
    }
}

} // namespace
