// The sample dissolve between two real clips: every pixel of every frame is the outgoing clip's mixed into the
// incoming one's by the part of the transition that has passed, rendered through the instance, its clone and
// vantrel-host.

#include "FXTransition/TransitionFixture.h"
#include "Host/HostFixture.h"
#include "Platform/Frames/VideoFrameLibrary.h"

#include <fstream>

namespace {

using namespace FXTransitionTest;

/// A channel of frame inIndex of inFrames: a + (b - a) * i / n, rounded half up.
uint8_t Dissolved(uint8_t inOutgoing, uint8_t inIncoming, int32_t inIndex, int32_t inFrames)
{
    const int32_t mixed = inOutgoing * (inFrames - inIndex) + inIncoming * inIndex;
    return uint8_t((2 * mixed + inFrames) / (2 * inFrames));
}

uint32_t DissolvedPixel(uint32_t inOutgoing, uint32_t inIncoming, int32_t inIndex, int32_t inFrames)
{
    uint32_t pixel = 0;
    for (int32_t shift = 0; shift < 32; shift += 8)
        pixel |= uint32_t(Dissolved(uint8_t(inOutgoing >> shift), uint8_t(inIncoming >> shift), inIndex, inFrames))
                 << shift;
    return pixel;
}

/// The number of pixels of frame inIndex that differ from the dissolve of the two clips.
int32_t WrongPixels(const FrameRef& inFrame, const FrameRef& inOutgoing, const FrameRef& inIncoming, int32_t inIndex,
                    int32_t inFrames)
{
    int32_t wrong = 0;
    for (int32_t row = 0; row < kHeight; ++row)
        for (int32_t column = 0; column < kWidth; ++column)
            wrong += testclips::PixelAt(inFrame, row, column) !=
                     DissolvedPixel(testclips::PixelAt(inOutgoing, row, column),
                                    testclips::PixelAt(inIncoming, row, column), inIndex, inFrames);
    return wrong;
}

using DissolveTest = TransitionFixture;

TEST_F(DissolveTest, EachFrameIsTheRuleOfADissolveAtItsProgress)
{
    const std::vector<VF::FrameRef> outgoing = testclips::DecodeAll(mRoot / "first.mkv");
    const std::vector<VF::FrameRef> incoming = testclips::DecodeAll(mRoot / "second.mkv");
    ASSERT_EQ(outgoing.size(), size_t{kFrames});
    ASSERT_EQ(incoming.size(), size_t{kFrames});
    // The two clips differ everywhere, so that a frame of either alone would show.
    ASSERT_NE(testclips::PixelAt(outgoing[3], 2, 2), testclips::PixelAt(incoming[3], 2, 2));

    // Found without its prefix too; the clone renders on an item of its own.
    const InterfaceRef<BE::IVideoTransition> dissolve = MakeTransition("Sample Dissolve");
    ASSERT_TRUE(dissolve);
    const InterfaceRef<BE::IVideoTransition> clone(
        Place(InterfaceRef<BE::IVideoTransition>(InterfaceRef<BE::ITransition>(dissolve)->CloneTransition())));
    ASSERT_TRUE(clone);
    BE::VideoTransitionSettings settings;
    settings.mRenderQuality = zummediatypes::kRenderQuality_High;
    for (const InterfaceRef<BE::IVideoTransition>& transition : {dissolve, clone})
        for (int32_t index = 0; index < kFrames; ++index)
        {
            FrameRef destination;
            ASSERT_EQ(VF::CreateVideoFrame(destination, zummediatypes::kPixelFormat_BGRA_4444_8u, kWidth, kHeight,
                                           {1, 1}, true, true),
                      0);
            ASSERT_GE(transition->RenderTransitionFrame(settings, outgoing[index], incoming[index], destination, {}, {},
                                                        uint32_t(index), kFrames, TickTime(index, kRate), kRate, 0),
                      0);
            EXPECT_EQ(WrongPixels(destination, outgoing[index], incoming[index], index, kFrames), 0)
                << "frame " << index;
        }
    // Frame 0 is the outgoing clip alone; the middle one lies half way.
    FrameRef first;
    ASSERT_EQ(
        VF::CreateVideoFrame(first, zummediatypes::kPixelFormat_BGRA_4444_8u, kWidth, kHeight, {1, 1}, true, true), 0);
    ASSERT_GE(dissolve->RenderTransitionFrame(settings, outgoing[0], incoming[0], first, {}, {}, 0, kFrames, TickTime(),
                                              kRate, 0),
              0);
    EXPECT_EQ(testclips::PixelAt(first, 3, 5), testclips::ExpectedPixel(0, 3, 5));
}

using HostDissolveTest = hosttests::HostTest;

TEST_F(HostDissolveTest, TheHostTakesAClipOverToAnotherThroughTheDissolve)
{
    const std::filesystem::path first = mState / "first.mkv";
    const std::filesystem::path second = mState / "second.mkv";
    const std::filesystem::path output = mState / "dissolved.mkv";
    testclips::WriteClip(first, {.mWidth = kWidth, .mHeight = kHeight, .mFrames = kFrames});
    testclips::WriteClip(second, {.mWidth = kWidth, .mHeight = kHeight, .mFrames = kFrames, .mFlatGrey = true});
    const hosttests::HostRun run = RunHost("render " + hosttests::Quoted(first) + " --to " + hosttests::Quoted(second) +
                                           " --transition 'FX.Sample Dissolve' -o " + hosttests::Quoted(output) +
                                           " --threads 3 --plugins " + hosttests::Quoted(VANTREL_SAMPLE_PLUGINS));
    ASSERT_EQ(run.mExitCode, 0) << run.mErrors;
    EXPECT_EQ(run.mErrors, "");

    const std::vector<VF::FrameRef> frames = testclips::DecodeAll(output);
    const std::vector<VF::FrameRef> outgoing = testclips::DecodeAll(first);
    const std::vector<VF::FrameRef> incoming = testclips::DecodeAll(second);
    ASSERT_EQ(frames.size(), size_t{kFrames});
    for (int32_t index = 0; index < kFrames; ++index)
        EXPECT_EQ(WrongPixels(frames[index], outgoing[index], incoming[index], index, kFrames), 0) << "frame " << index;
}

TEST_F(HostDissolveTest, AKnownTransitionThatFailsToSetUpIsAFailureNotAnUnknownName)
{
    const std::filesystem::path first = mState / "first.mkv";
    const std::filesystem::path plugins = mState / "plugins";
    testclips::WriteClip(first, {.mWidth = kWidth, .mHeight = kHeight, .mFrames = kFrames});
    std::filesystem::create_directories(plugins);
    std::filesystem::copy_file(kSettingsLibrary, plugins / "Settings.so");
    std::ofstream(plugins / "Settings.tarl.json")
        << R"([{"kind": "eFKT", "matchName": "FX.Test Plain Transition", "title": "Plain", "category": "Tests",)"
        << R"( "entryPoint": "PlainMain", "version": 1, "apiVersion": 13, "flags": 0}])";
    const std::string render = "render " + hosttests::Quoted(first) + " --to " + hosttests::Quoted(first) +
                               " --discard --threads 2 --plugins " + hosttests::Quoted(plugins) + " --transition ";

    // The first run sets the plug-in up and caches it as a transition; the second finds it in the caches.
    const hosttests::HostRun known = RunHost(render + "'FX.Test Plain Transition'");
    ASSERT_EQ(known.mExitCode, 0) << known.mErrors;
    const hosttests::HostRun failing = RunHost(render + "'FX.Test Plain Transition'", "VANTREL_TEST_FAIL_SETUP=1 ");
    EXPECT_EQ(failing.mExitCode, 1) << failing.mErrors;
    EXPECT_NE(failing.mErrors.find("FX.Test Plain Transition"), std::string::npos) << failing.mErrors;
    EXPECT_EQ(failing.mErrors.find("no such transition"), std::string::npos) << failing.mErrors;

    const hosttests::HostRun unknown = RunHost(render + "'FX.Test Nothing'");
    EXPECT_EQ(unknown.mExitCode, 2) << unknown.mErrors;
    EXPECT_NE(unknown.mErrors.find("no such transition"), std::string::npos) << unknown.mErrors;
}

} // namespace
