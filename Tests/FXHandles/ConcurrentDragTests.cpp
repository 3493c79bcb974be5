// Dragging Motion's layer on the main thread while render threads render the same instance: every render
// succeeds and the drag's edits all arrive. Run under ThreadSanitizer, this shows the handles share nothing with
// the renders but the project model and the instance's own copies.

#include "MotionFixture.h"

#include "Platform/Frames/VideoFrame.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/Project/FilterRenderParameters.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace FXHandlesTest;
using FrameRef = InterfaceRef<MF::IVideoFrame>;

constexpr int32_t kSize = 64;
constexpr zummediatypes::FrameRate k25{zummediatypes::kTicksPerSecond / 25};

TEST_F(MotionHandles, DraggingWhileOtherThreadsRenderIsClean)
{
    Start({}, {.mWidth = kSize, .mHeight = kSize});
    // Half size on the monitor again, for the small sequence.
    mFilter->SetDisplayRects(kDisplayRect, {kFrameRect.x, kFrameRect.y, kSize / 2, kSize / 2});
    Animate<MF::PointValue>(ML::kMotionFilter_PositionIndex);
    // The fixture's Motion declares no parameters of its own: the host knows them by their indexes.
    const BE::ComponentParamVector params;
    const auto position = Param(ML::kMotionFilter_PositionIndex);
    BE::FilterRenderParameters request;
    request.SetWidth(kSize);
    request.SetHeight(kSize);
    request.SetFieldType(zummediatypes::kFieldType_Progressive);
    request.SetRenderScale(1.0f);
    request.SetPixelAspectRatio({1, 1});

    constexpr int kThreads = 3;
    constexpr int kDrags = 40;
    std::atomic<bool> dragging{true};
    std::vector<int> renders(kThreads, 0);
    std::vector<int> failures(kThreads, 0);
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
                // At least a few renders each, however quickly the drag ends.
                for (int frame = 0; dragging.load() || frame < 4; ++frame)
                {
                    const TickTime time(frame % 25, k25);
                    FrameRef out;
                    if (mFilter->RenderFilter(time, time, k25, 0, 250, source, {}, {}, {}, request, params, out) !=
                            ML::FXVideoFilter::kResult_Success ||
                        !out)
                        ++failures[t];
                    // What the renderer reads of Motion to place the layer.
                    if (!std::isfinite(ML::FXHandles::ValueAt<MF::PointValue>(position, time).x))
                        ++failures[t];
                    ++renders[t];
                }
            });

        // The layer's centre on the monitor of a 64 x 64 sequence: (116, 66). One screen pixel right per event is
        // two sequence pixels.
        const PointT<int32_t> centre{116, 66};
        ASSERT_TRUE(Handles().ClickLayerBody(kEventTime, Mouse(centre)));
        for (int step = 1; step <= kDrags; ++step)
        {
            ML::MultiCompoundAction actions;
            Handles().DragLayerPosition(kEventTime, {centre.x + step, centre.y}, 0, actions, 0);
            EXPECT_TRUE(Commit(actions));
        }
        Handles().EndDrags();
        dragging = false;
    }
    for (int t = 0; t < kThreads; ++t)
    {
        EXPECT_EQ(failures[t], 0);
        EXPECT_GE(renders[t], 4);
    }
    const PointT<double> moved = ValueAt<MF::PointValue>(ML::kMotionFilter_PositionIndex);
    EXPECT_NEAR(moved.x, 0.5 + 2.0 * kDrags / kSize, 1e-9);
    EXPECT_NEAR(moved.y, 0.5, 1e-9);
}

} // namespace
