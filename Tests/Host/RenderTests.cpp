// vantrel-host render, run as a separate process: exact pixels through a sample effect, frames in order, and
// failures that each end the run with one line and leave no output behind.

#include "Host/HostFixture.h"
#include "Importer/TestClips.h"

#include <vector>

namespace {

using hosttests::HostRun;
using hosttests::Quoted;
using hosttests::ReadFile;
namespace fs = std::filesystem;

const fs::path kFailingPlugins = VANTREL_HOST_TEST_FAILING_PLUGINS;
constexpr int32_t kFrames = 12;
// Blue, green and red in the low three bytes of a BGRA pixel read as a number; the byte above them
// is alpha.
constexpr uint32_t kColourMask = 0x00FFFFFFu;
constexpr const char* kKept = "an earlier render";

class RenderTest : public hosttests::RenderToFolderTest
{
protected:
    void SetUp() override
    {
        RenderToFolderTest::SetUp();
        testclips::WriteClip(mInput, {.mWidth = 24, .mHeight = 10, .mFrames = kFrames});
    }
};

/// A channel through Gain's rule: scaled, rounded, and held at white.
uint32_t Gained(uint32_t inChannel, float inGain)
{
    // Adding a half before the cast cuts off the fraction rounds to the nearest whole: 101 at gain
    // 0.5 gives 51.0 and so 51, while 200 at gain 2 gives 400.5 and is held at 255.
    const float scaled = static_cast<float>(inChannel) * inGain + 0.5f;
    return scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
}

// The samples' rules on 8-bit BGRA, which Gain renders natively and Invert through 8-bit copies: Invert gives 255 - c
// and Gain scales, both keep the alpha. Frame i of the input shows i in blue, so a frame out of place shows too.
TEST_F(RenderTest, EffectsGiveEachFrameTheirRuleAndFramesKeepTheirOrderOnSeveralThreads)
{
    // Gain's range starts at 0, so a negative number cannot be mistaken for a real gain.
    constexpr float kNoGain = -1.0f;
    struct Case
    {
        std::string mEffects;
        bool mInvert;
        std::vector<float> mGains; ///< for each frame; kNoGain without Gain
    };
    const std::vector<float> noGain(kFrames, kNoGain);
    // Keyframes from 0 at 0 s to 2 at 0.4 s: frame 5 lies half way, and from frame 10 on the last keyframe holds.
    std::vector<float> rising(kFrames);
    // The gain climbs by 2 over ten frames, 0.2 a frame: frame 5 gets 1.0, frame 10 gets 2.0, and
    // frame 11 would get 2.2 but is held at 2.0.
    for (int32_t index = 0; index < kFrames; ++index)
        rising[index] = std::min(2.0f, static_cast<float>(index) * 0.2f);
    const Case cases[] = {
        {"--effect 'FX.Sample Invert'", true, noGain},
        {"--effect 'FX.Sample Gain' --set Gain=0.5", false, std::vector<float>(kFrames, 0.5f)},
        {"--effect 'FX.Sample Invert' --effect 'FX.Sample Gain' --set Gain=0@0,2@0.4", true, rising},
    };
    // The first keyframe, the half-way point, the last keyframe and a frame after it, with gains
    // of 0, 1, 2 and 2.
    const std::vector<int32_t> exactFrames = {0, 5, 10, 11};
    for (const Case& testCase : cases)
    {
        const fs::path output = mOutputs / "rendered.mkv";
        const HostRun run =
            RunHost("render " + Quoted(mInput) + " -o " + Quoted(output) + " --threads 4 " + testCase.mEffects);
        ASSERT_EQ(run.mExitCode, 0) << testCase.mEffects << ": " << run.mErrors;
        EXPECT_EQ(run.mErrors, "");
        // A name besides the finished file, such as a leftover temporary, would fail here.
        EXPECT_EQ(Outputs(), std::vector<std::string>{"rendered.mkv"});

        const std::vector<VF::FrameRef> frames = testclips::DecodeAll(output);
        // Stops the test on a wrong count, because the loop below indexes the decoded frames up to
        // kFrames.
        ASSERT_EQ(frames.size(), size_t{kFrames}) << testCase.mEffects;
        for (int32_t index = 0; index < kFrames; ++index)
        {
            // Between keyframes the gain is what the project's blend makes of it; only some frames are exact.
            if (testCase.mGains == rising &&
                std::find(exactFrames.begin(), exactFrames.end(), index) == exactFrames.end())
                continue;
            const MF::FrameRect bounds = frames[index]->GetBounds();
            int32_t wrong = 0;
            for (int32_t row = 0; row < bounds.Height(); ++row)
                for (int32_t column = 0; column < bounds.Width(); ++column)
                {
                    uint32_t expected = testclips::ExpectedPixel(index, row, column);
                    // Flipping the bits of a byte gives 255 minus it, and the mask leaves alpha
                    // alone: 0xFF102030 becomes 0xFFEFDFCF.
                    if (testCase.mInvert)
                        expected = (~expected & kColourMask) | (expected & ~kColourMask);
                    // Gain is applied after Invert, the order in which the last case names the
                    // effects; the other order would give different pixels.
                    if (testCase.mGains[index] != kNoGain)
                    {
                        // Starts from alpha alone and collects the scaled channels, while expected
                        // still holds the values they are read from.
                        uint32_t gained = expected & ~kColourMask;
                        for (int32_t channel = 0; channel < 3; ++channel)
                            gained |= Gained(expected >> (8 * channel) & 0xFF, testCase.mGains[index]) << (8 * channel);
                        expected = gained;
                    }
                    // Wrong pixels are counted, so that a bad frame gives one message and not one
                    // for each pixel.
                    wrong += testclips::PixelAt(frames[index], row, column) != expected;
                }
            EXPECT_EQ(wrong, 0) << testCase.mEffects << ", frame " << index;
        }
        // The next case renders to the same name and has to start without this file.
        fs::remove(output);
    }
}

// The number in the pattern starts at 1, so frame 0 of the clip becomes frame001.png. The clip is
// longer than three frames, so the exact list also shows that --frames ends the series.
TEST_F(RenderTest, APictureSeriesAppearsWhole)
{
    const HostRun run = RunHost("render " + Quoted(mInput) + " -o " + Quoted(mOutputs / "frame%03d.png") +
                                " --frames 3 --effect 'FX.Sample Invert' --effect 'FX.Sample Gain' "
                                "--set Gain=0.5@0,2@0.1");
    ASSERT_EQ(run.mExitCode, 0) << run.mErrors;
    EXPECT_EQ(Outputs(), (std::vector<std::string>{"frame001.png", "frame002.png", "frame003.png"}));
}

TEST_F(RenderTest, EachFailureGivesOneLineItsExitCodeAndNoOutput)
{
    fs::copy_file(mInput, mState / "truncated.mkv");
    // Half of the file is cut off, so the input can be opened but is incomplete.
    fs::resize_file(mState / "truncated.mkv", fs::file_size(mInput) / 2);
    const std::string input = Quoted(mInput);
    const std::string kept = Quoted(mOutputs / "kept.mkv");
    const std::string failing = " --plugins " + Quoted(kFailingPlugins) + " --effect 'FX.Test Fails'";
    struct Case
    {
        // The prefix is put before the host's command in the shell, to set a limit or the
        // variables that the failing plug-in reads. The message is a part of the error line, not
        // the whole of it.
        std::string mArguments;
        std::string mShellPrefix;
        int mExitCode;
        std::string mMessage;
    };
    // Exit code 2 stands for a command line that cannot be carried out as written: an unknown
    // effect or parameter, a bad value, a wrong extension. Exit code 1 stands for a run that fails
    // on its files or in a plug-in. The failing plug-in compares VANTREL_TEST_FAIL_IN with the
    // number of the command it is given, and the expected message names that command.
    const Case cases[] = {
        {"render /no/such/input.mkv -o " + kept, "", 1, "/no/such/input.mkv: "},
        {"render " + Quoted(mState / "truncated.mkv") + " -o " + kept, "", 1, "truncated.mkv: "},
        {"render " + input + " -o " + kept + " --effect 'FX.No Such'", "", 2, "no effect \"FX.No Such\""},
        {"render " + input + " -o " + kept + " --effect 'FX.Sample Gain' --set Level=1", "", 2,
         "FX.Sample Gain has no parameter \"Level\" (it has \"Gain\")"},
        {"render " + input + " -o " + kept + " --effect 'FX.Sample Gain' --set Gain=0@0,12@1", "", 2,
         "FX.Sample Gain: parameter \"Gain\": 12 is outside its range 0 to 10"},
        {"render " + input + " -o " + kept + " --effect 'FX.Sample Gain' --set Gain=loud", "", 2,
         "\"loud\" is not a value of it"},
        {"render " + input + " -o " + kept + " --set Gain=1", "", 2, "--set Gain=1 comes before any --effect"},
        {"render " + input + " -o " + Quoted(mOutputs / "out.avi"), "", 2, "out.avi: the output must end in"},
        {"render " + input + " -o /no/such/folder/out.mkv", "", 1, "/no/such/folder/out.mkv: "},
        // A full disk: the file may grow to 4 KiB.
        {"render " + input + " -o " + kept + " --effect 'FX.Sample Invert'", "ulimit -f 4; ", 1,
         "kept.mkv: the file could not be written"},
        {"render " + input + " -o /no/such/folder/f%02d.png", "", 1,
         "/no/such/folder/f01.png: the file could not be written"},
        {"render " + input + " -o " + kept + failing, "VANTREL_TEST_FAIL_IN=5 ", 1,
         "FX.Test Fails, frame 0: the plug-in failed its sequence set-up command"},
        {"render " + input + " -o " + kept + failing, "VANTREL_TEST_FAIL_IN=10 ", 1,
         "FX.Test Fails, frame 0: the plug-in failed its frame set-up command"},
        {"render " + input + " -o " + kept + failing, "VANTREL_TEST_FAIL_IN=11 ", 1,
         "FX.Test Fails, frame 0: the plug-in failed its render command"},
        {"render " + input + " -o " + kept + failing, "VANTREL_TEST_FAIL_IN=12 ", 1,
         "FX.Test Fails, frame 0: the plug-in failed its frame set-down command"},
        {"render " + input + " -o " + kept + failing, "VANTREL_TEST_FAIL_IN=11 VANTREL_TEST_CRASH=1 ", 1,
         "FX.Test Fails, frame 0: the plug-in crashed in its render command"},
    };
    for (const Case& testCase : cases)
    {
        // Written anew for each case, so that damage done by one case does not show up as a
        // failure of the next.
        std::ofstream(mOutputs / "kept.mkv") << kKept;
        // One thread, so that the failure is always the first frame's.
        const HostRun run = RunHost(testCase.mArguments + " --threads 1", testCase.mShellPrefix);
        EXPECT_EQ(run.mExitCode, testCase.mExitCode) << testCase.mArguments << ": " << run.mErrors;
        EXPECT_NE(run.mErrors.find(testCase.mMessage), std::string::npos)
            << testCase.mShellPrefix << testCase.mArguments << ": " << run.mErrors;
        // One line break means one line of errors, which also rules out further messages after the
        // first.
        EXPECT_EQ(std::count(run.mErrors.begin(), run.mErrors.end(), '\n'), 1) << run.mErrors;
        // Together with the next check this shows that the failed run neither added a file nor
        // touched the earlier render, even where it had already begun to write.
        EXPECT_EQ(Outputs(), std::vector<std::string>{"kept.mkv"}) << testCase.mArguments;
        EXPECT_EQ(ReadFile(mOutputs / "kept.mkv"), kKept) << testCase.mArguments;
    }
}

// However it is named, an input is never written over, not even under the name an output lies under until it is
// complete.
TEST_F(RenderTest, AnOutputThatWouldWriteOverAnInputIsRefused)
{
    const std::string original = ReadFile(mInput);
    fs::create_symlink(mInput, mOutputs / "link.mkv");
    // A hard link has a path of its own that leads to no other path, so comparing resolved paths
    // would not reveal that it is the input; the files themselves have to be compared.
    fs::create_hard_link(mInput, mOutputs / "hard.mkv");
    // The two copies hold the clip's bytes whatever their extension, so both can be compared with
    // the original at the end.
    fs::copy_file(mInput, mOutputs / "next.mkv.partial");
    fs::copy_file(mInput, mOutputs / "f007.png");
    fs::create_symlink(mOutputs / "f007.png", mState / "picture.png");
    // Makes the hard link the second input of a transition, so that the check has to cover --to as
    // well.
    const std::string second = " --to " + Quoted(mOutputs / "hard.mkv") + " --transition 'FX.Sample Dissolve'";
    struct Case
    {
        // Inside the table below, mInput is still the fixture's clip; the case's own path is
        // reached through testCase.
        fs::path mInput;
        fs::path mOutput;
        std::string mMore;
    };
    // The same file is reached by its own path, an unnormalised path, a symbolic link on either
    // side and a hard link. Then come the temporary name of an output and a series whose seventh
    // picture is the input, also through a link. In the last case the first input is a separate
    // copy, so the second input alone is what the output would overwrite.
    const Case cases[] = {
        {mInput, mInput, ""},
        {mInput, mOutputs / ".." / "." / "input.mkv", ""},
        {mOutputs / "link.mkv", mInput, ""},
        {mInput, mOutputs / "link.mkv", ""},
        {mInput, mOutputs / "hard.mkv", ""},
        {mOutputs / "next.mkv.partial", mOutputs / "next.mkv", ""},
        {mOutputs / "f007.png", mOutputs / "f%03d.png", ""},
        {mState / "picture.png", mOutputs / "f%03d.png", ""},
        {mInput, mOutputs / "hard.mkv", second},
        {mOutputs / "f007.png", mOutputs / "hard.mkv", second},
    };
    // Taken after the links and copies are made, so that they count as files which must still be
    // there.
    const std::vector<std::string> before = Outputs();
    for (const Case& testCase : cases)
    {
        const std::string arguments =
            "render " + Quoted(testCase.mInput) + " -o " + Quoted(testCase.mOutput) + testCase.mMore;
        const HostRun run = RunHost(arguments);
        EXPECT_EQ(run.mExitCode, 2) << arguments << ": " << run.mErrors;
        // The message repeats the output as it was given, with its dots or its number pattern, not
        // the path it resolves to.
        EXPECT_NE(run.mErrors.find(testCase.mOutput.string() + ": the output would overwrite the input "),
                  std::string::npos)
            << arguments << ": " << run.mErrors;
        EXPECT_EQ(std::count(run.mErrors.begin(), run.mErrors.end(), '\n'), 1) << run.mErrors;
    }
    // Checked once after all cases, since damage by one of them would last. Reading the input
    // covers both links to it too, while the copies are files of their own and are read below.
    EXPECT_EQ(ReadFile(mInput), original);
    EXPECT_EQ(Outputs(), before);
    for (const char* copy : {"next.mkv.partial", "f007.png"})
        EXPECT_EQ(ReadFile(mOutputs / copy), original) << copy;
}

} // namespace
