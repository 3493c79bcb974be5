#include "Importer/TestClips.h"

#include "Platform/Core/ClassFactory.h"
#include "Platform/Project/ProjectUtils.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/VideoRenderer/MediaRenderer.h"
#include "Platform/VideoRenderer/VideoRenderer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace zummediatypes;
using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;

namespace {

constexpr FrameRate kFrame{kTicksPerSecond / 25};

TickTime Frames(int64_t inCount)
{
    return TickTime(inCount, kFrame);
}

/// A project with two clips of 40 frames each: "low" and "high", which differ in size.
class MediaRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(ML::VideoRenderer::Initialize(), 0);
        testclips::WriteClip(mFolder.Path() / "low.mkv", {});
        testclips::ClipSpec small;
        small.mWidth = 16;
        small.mHeight = 8;
        testclips::WriteClip(mFolder.Path() / "small.mkv", small);
        mProject = BE::CreateProject(u"Render");
        mLow = BE::CreateMasterClip(mProject, u"Low", testclips::OpenMedia(mFolder.Path() / "low.mkv"));
        mSmall = BE::CreateMasterClip(mProject, u"Small", testclips::OpenMedia(mFolder.Path() / "small.mkv"));
    }
    void TearDown() override { ML::VideoRenderer::Shutdown(); }

    BE::SequenceFormat Format() const
    {
        BE::SequenceFormat format;
        format.mWidth = 32;
        format.mHeight = 16;
        format.mFrameRate = kFrame;
        return format;
    }

    int32_t Render(const InterfaceRef<UnknownBase>& inSource, TickTime inTime, VF::FrameRef& outFrame,
                   int32_t inTrackIndex = ML::kRenderFrameNoTrack, zumcore::geom::RectT<int32_t> inOutput = {},
                   PixelFormat inFormat = kPixelFormat_BGRA_4444_8u)
    {
        InterfaceRef<ML::IRenderFrame> render(zumcore::classref::CreateClassInstanceRef(ML::kRenderFrameClassID));
        render->SetOutputRect(inOutput, {1, 1});
        render->SetTrackIndex(inTrackIndex);
        return render->Render(inTime, kFrame, inSource, {inFormat}, true, 1000, {}, outFrame, nullptr, false,
                              kPixelFormat_Invalid, {}, {});
    }

    int32_t IndexAt(const InterfaceRef<UnknownBase>& inSource, TickTime inTime)
    {
        VF::FrameRef frame;
        if (Render(inSource, inTime, frame) != ML::kRenderFrameResult_Rendered)
            return -2;
        return testclips::FrameIndexOf(frame);
    }

    testclips::TempFolder mFolder;
    BE::Ref<BE::IProject> mProject;
    BE::Ref<BE::IMasterClip> mLow;
    BE::Ref<BE::IMasterClip> mSmall;
};

} // namespace

// A track item shows the media frame its in point, speed and direction give at each sequence time.
TEST_F(MediaRendererTest, TrackItemsShowTheMediaFrameOfTheirTiming)
{
    struct Case
    {
        BE::ClipPlacement mPlacement;
        int64_t mSequenceFrame;
        int32_t mMediaFrame;
    };
    const Case cases[] = {
        {{.mStart = Frames(5), .mInPoint = Frames(10), .mDuration = Frames(10)}, 5, 10},
        {{.mStart = Frames(5), .mInPoint = Frames(10), .mDuration = Frames(10)}, 14, 19},
        {{.mStart = Frames(0), .mInPoint = Frames(4), .mDuration = Frames(10), .mSpeed = 2.0}, 3, 11},
        {{.mStart = Frames(0), .mInPoint = Frames(10), .mDuration = Frames(10), .mReversed = true}, 0, 19},
        {{.mStart = Frames(0), .mInPoint = Frames(10), .mDuration = Frames(10), .mReversed = true}, 9, 10},
        {{.mStart = Frames(2), .mInPoint = Frames(0), .mDuration = Frames(20), .mSpeed = 0.5}, 7, 2},
    };
    for (const Case& entry : cases)
    {
        BE::SequenceBuilder edit(mProject, u"Timing", Format());
        edit.AddVideoTracks(1);
        BE::Ref<BE::ITrackItem> item = edit.AddClip(0, mLow, entry.mPlacement);
        const TickTime time = Frames(entry.mSequenceFrame) + TickTime(kFrame.GetTicksPerFrame() / 2);
        EXPECT_EQ(IndexAt(InterfaceRef<UnknownBase>(edit.GetSequence()), time), entry.mMediaFrame)
            << entry.mSequenceFrame;
        EXPECT_EQ(IndexAt(InterfaceRef<UnknownBase>(item), time), entry.mMediaFrame);
        EXPECT_EQ(
            IndexAt(InterfaceRef<UnknownBase>(edit.GetSequence()->GetTrackGroup(BE::kMediaType_Video)->GetTrack(0)),
                    time),
            entry.mMediaFrame);
    }
}

// Upper tracks cover lower ones; a track index limits the tracks; an empty time is transparent; a clip renders
// at media time, a media stream too.
TEST_F(MediaRendererTest, SequencesCompositeTheirTracksFromTheBottomUp)
{
    BE::SequenceBuilder edit(mProject, u"Layers", Format());
    edit.AddVideoTracks(2);
    edit.AddClip(0, mLow, {.mStart = Frames(0), .mInPoint = Frames(0), .mDuration = Frames(20)});
    edit.AddClip(1, mLow, {.mStart = Frames(5), .mInPoint = Frames(30), .mDuration = Frames(5)});
    const InterfaceRef<UnknownBase> sequence(edit.GetSequence());

    EXPECT_EQ(IndexAt(sequence, Frames(2)), 2);
    EXPECT_EQ(IndexAt(sequence, Frames(6)), 31);
    VF::FrameRef frame;
    ASSERT_EQ(Render(sequence, Frames(6), frame, 0), ML::kRenderFrameResult_Rendered);
    EXPECT_EQ(testclips::FrameIndexOf(frame), 6);
    ASSERT_EQ(Render(sequence, Frames(25), frame), ML::kRenderFrameResult_Rendered);
    EXPECT_EQ(testclips::PixelAt(frame, 3, 3), 0u);

    EXPECT_EQ(IndexAt(InterfaceRef<UnknownBase>(mLow->GetClip(BE::kMediaType_Video)), Frames(33)), 33);
    EXPECT_EQ(IndexAt(InterfaceRef<UnknownBase>(mLow->GetMedia()->GetMediaStream(BE::kMediaType_Video)), Frames(39)),
              39);
    EXPECT_EQ(
        Render(InterfaceRef<UnknownBase>(mLow->GetMedia()->GetMediaStream(BE::kMediaType_Video)), Frames(40), frame),
        ML::kImporterResult_TimeOutOfRange);
    EXPECT_FALSE(frame);
}

// A smaller clip is centred at its own size or fitted; the output takes the asked size and format.
TEST_F(MediaRendererTest, FitsClipsAndScalesAndConvertsTheOutput)
{
    BE::SequenceBuilder edit(mProject, u"Fitting", Format());
    edit.AddVideoTracks(2);
    edit.AddClip(0, mSmall, {.mStart = Frames(0), .mInPoint = Frames(0), .mDuration = Frames(10)});
    edit.AddClip(
        1, mSmall,
        {.mStart = Frames(10), .mInPoint = Frames(0), .mDuration = Frames(10), .mFrameFitting = BE::kFrameFitting_Fit});
    const InterfaceRef<UnknownBase> sequence(edit.GetSequence());

    VF::FrameRef frame;
    ASSERT_EQ(Render(sequence, Frames(3), frame), ML::kRenderFrameResult_Rendered);
    ASSERT_EQ(frame->GetBounds().Width(), 32);
    // Centred: 8 columns and 4 rows of transparency around it.
    EXPECT_EQ(testclips::PixelAt(frame, 0, 0), 0u);
    EXPECT_EQ(testclips::PixelAt(frame, 4, 8), testclips::ExpectedPixel(3, 0, 0));
    EXPECT_EQ(testclips::PixelAt(frame, 11, 23), testclips::ExpectedPixel(3, 7, 15));
    EXPECT_EQ(testclips::PixelAt(frame, 12, 24), 0u);

    ASSERT_EQ(Render(sequence, Frames(12), frame), ML::kRenderFrameResult_Rendered);
    EXPECT_EQ(testclips::PixelAt(frame, 0, 0) & 0xFF0000FFu, testclips::ExpectedPixel(2, 0, 0) & 0xFF0000FFu);
    EXPECT_EQ(testclips::PixelAt(frame, 15, 31) >> 24, 0xFFu);

    ASSERT_EQ(Render(sequence, Frames(3), frame, ML::kRenderFrameNoTrack, {0, 0, 16, 8}, kPixelFormat_BGRA_4444_32f),
              ML::kRenderFrameResult_Rendered);
    EXPECT_EQ(frame->GetBounds(), (zumcore::geom::RectT<int32_t>{0, 0, 16, 8}));
    EXPECT_EQ(frame->GetPixelFormat(), kPixelFormat_BGRA_4444_32f);
}

// Sequences inside sequences render; nesting that runs on without end stops with a failure.
TEST_F(MediaRendererTest, NestedSequencesRenderAndEndlessNestingStops)
{
    BE::SequenceBuilder inner(mProject, u"Nested 0", Format());
    inner.AddVideoTracks(1);
    inner.AddClip(0, mLow, {.mStart = Frames(0), .mInPoint = Frames(20), .mDuration = Frames(20)});
    BE::Ref<BE::ISequence> current = inner.GetSequence();
    for (int depth = 1; depth <= 20; ++depth)
    {
        BE::SequenceBuilder outer(mProject, u"Nested", Format());
        outer.AddVideoTracks(1);
        outer.AddClip(0, current->GetMasterClip(),
                      {.mStart = Frames(0), .mInPoint = Frames(0), .mDuration = Frames(20)});
        current = outer.GetSequence();
        if (depth == 4)
        {
            EXPECT_EQ(IndexAt(InterfaceRef<UnknownBase>(current), Frames(5)), 25);
        }
    }
    VF::FrameRef frame;
    EXPECT_EQ(Render(InterfaceRef<UnknownBase>(current), Frames(5), frame), ML::kMediaRenderResult_NestedTooDeep);
    EXPECT_FALSE(frame);
}

// Renders on several threads at once share the decoder of one file and each get their own frame.
TEST_F(MediaRendererTest, ThreadsRenderOneFileTogether)
{
    BE::SequenceBuilder edit(mProject, u"Threads", Format());
    edit.AddVideoTracks(1);
    edit.AddClip(0, mLow, {.mStart = Frames(0), .mInPoint = Frames(0), .mDuration = Frames(40)});
    const InterfaceRef<UnknownBase> sequence(edit.GetSequence());
    constexpr int kThreads = 4;
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int thread = 0; thread < kThreads; ++thread)
        threads.emplace_back([&, thread] {
            // Each thread walks the clip from its own starting frame, so the decoder seeks back and forth.
            for (int step = 0; step < 20; ++step)
            {
                const int index = (thread * 10 + step * 7) % 40;
                if (IndexAt(sequence, Frames(index)) != index)
                    ++wrong[thread];
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
}
