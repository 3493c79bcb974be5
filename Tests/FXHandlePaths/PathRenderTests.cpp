// Dragging a keyframe of Motion's path and drawing the path on the main thread while render threads render the
// same instance: every render succeeds and every drag arrives. Run under ThreadSanitizer, this shows the path
// handles share nothing with the renders but the project model and the instance's own copies.

#include "HandleFixture.h"
#include "RecordingDrawing.h"

#include "Platform/Frames/VideoFrame.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/Project/FilterRenderParameters.h"
#include "Platform/VideoRenderer/ParamIndexes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace handletests {
namespace {

using FrameRef = InterfaceRef<MF::IVideoFrame>;

constexpr int32_t kSize = 64;
constexpr uint32_t kPosition = ML::kMotionFilter_PositionIndex;

class ConcurrentPath : public HandleFixture
{};

TEST_F(ConcurrentPath, DraggingAndDrawingAPathWhileOtherThreadsRenderIsClean)
{
    UseFormat(kSize, kSize, k30fps);
    AddMotion();
    // Half size on the monitor: the frame is 32 x 32 from (100, 40).
    mFilter->SetDisplayRects(kDisplayRect, {100, 40, kSize / 2, kSize / 2});
    SetKeys(kPosition, {{2.0, {0.25, 0.5}}, {4.0, {0.5, 0.25}}});
    BE::FilterRenderParameters request;
    request.SetWidth(kSize);
    request.SetHeight(kSize);
    request.SetFieldType(zummediatypes::kFieldType_Progressive);
    request.SetRenderScale(1.0f);
    request.SetPixelAspectRatio({1, 1});
    const BE::ComponentParamVector params;
    const auto position = Param(kPosition);

    constexpr int kThreads = 3;
    constexpr int kDrags = 21;
    std::atomic<bool> dragging{true};
    std::vector<int> renders(kThreads, 0);
    std::vector<int> failures(kThreads, 0);
    RecordingDrawing drawing;
    {
        std::vector<std::jthread> threads;
        threads.reserve(kThreads);
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                FrameRef source;
                if (VF::CreateVideoFrame(source, zummediatypes::kPixelFormat_BGRA_4444_8u, kSize, kSize, {}, false,
                                         false) < 0)
                {
                    ++failures[t];
                    return;
                }
                for (int frame = 0; dragging.load() || frame < 4; ++frame)
                {
                    const TickTime time(60 + frame % 90, k30fps);
                    FrameRef out;
                    if (mFilter->RenderFilter(time, time, k30fps, 0, 250, source, {}, {}, {}, request, params, out) !=
                            ML::FXVideoFilter::kResult_Success ||
                        !out)
                        ++failures[t];
                    MF::Keyframe<PointValue> value;
                    position->GetValue(time, 0, value);
                    if (!std::isfinite(value.GetValue().x))
                        ++failures[t];
                    ++renders[t];
                }
            });

        // The keyframe at 4 s sits at (116, 48); each event moves it one screen pixel, 1/32 of the frame.
        const TickTime now = Seconds(3);
        ASSERT_TRUE(Handles().ClickMotionPathKeyframe(now, MouseAt(116, 48)));
        for (int step = 1; step <= kDrags; ++step)
        {
            ML::MultiCompoundAction actions;
            Handles().DragPathKeyframe(now, MouseAt(116 + step % 8, 48), actions);
            EXPECT_TRUE(Commit(actions));
            Handles().DrawMotionPath(now, position, drawing.GetDrawingRef());
        }
        dragging = false;
    }
    for (int t = 0; t < kThreads; ++t)
    {
        EXPECT_EQ(failures[t], 0);
        EXPECT_GE(renders[t], 4);
    }
    EXPECT_DOUBLE_EQ(StoredKey(kPosition, 4.0).GetValue().x, 0.5 + (kDrags % 8) / 32.0);
    EXPECT_EQ(RecordingDrawing::Strokes(0.5f).size(), size_t(kDrags) * (450 + 2));
}

} // namespace
} // namespace handletests
