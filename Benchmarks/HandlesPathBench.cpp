// Drawing a motion path on the monitor: Motion's position with three keyframes, 15 s at 30 frames per second
// (450 dots and three keyframe marks), drawn by the built-in handles through the drawing suites into a drawing
// in memory, against the same dots and marks stroked straight into a Cairo image surface of the same size. Our
// side also evaluates the path at every frame and acquires the suites for every point. The two sides are timed
// in turns within each sample; the baseline reports what was taken beside each run of our side.

#include "GraphicsFixture.h"

#include "Platform/Core/MainThread.h"
#include "Platform/Drawing/ImageDrawing.h"
#include "Platform/UI/Theme.h"
#include "Src/Effect/FXVideoFilter.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace VantrelBench {
namespace {

using zumcore::classref::InterfaceRef;
using zummediatypes::TickTime;

constexpr int64_t kSecond = zummediatypes::kTicksPerSecond;
const zummediatypes::FrameRate k30fps{kSecond / 30};
constexpr int32_t kMonitorWidth = 1200;
constexpr int32_t kMonitorHeight = 700;
const ML::FXRect kFrameRect{100, 40, 960, 540};
const TickTime kNow{3 * kSecond};
constexpr int kFrames = 450;

struct Key
{
    double mSeconds;
    MF::PointValue mValue;
    MF::PointValue mIn;
    MF::PointValue mOut;
};
const std::array<Key, 3> kKeys{{{2.0, {0.25, 0.5}, {0.0, -0.1}, {0.0, 0.1}},
                                {4.0, {0.5, 0.25}, {-0.05, 0.0}, {0.05, 0.0}},
                                {6.0, {0.75, 0.75}, {0.0, -0.05}, {0.0, 0.05}}}};

/// Motion with a keyframed position on a graphic's track item, shown at zoom 0.5.
class PathScene
{
public:
    PathScene()
    {
        mMainThread = zumcore::threads::AsyncEventLoopAdaptor::Create();
        zumcore::threads::RegisterMainThread(mMainThread);
        zumui::plotkin::RegisterDrawingSuites();
        mGraphic = std::make_unique<graphicsfixtures::Graphic>(
            graphicsfixtures::Graphic::Format{.mDuration = TickTime(60 * kSecond), .mFrameRate = k30fps});
        mComponent = mGraphic->AddMotion({});
        InterfaceRef<BE::IComponentParamEditor> editor(mComponent->GetParam(ML::kMotionFilter_PositionIndex));
        for (const Key& key : kKeys)
        {
            MF::Keyframe<MF::PointValue> keyframe;
            keyframe.SetTime(static_cast<int64_t>(key.mSeconds * kSecond));
            keyframe.SetValue(key.mValue);
            keyframe.SetSpatialFlags(0);
            keyframe.SetSpatialTangent(MF::kfDirection_Incoming, key.mIn);
            keyframe.SetSpatialTangent(MF::kfDirection_Outgoing, key.mOut);
            editor->CreateSetKeyframeAction(keyframe, true)->Do();
        }
        mFilter = InterfaceRef<ML::FXVideoFilter>(mComponent->GetVideoFilter());
        std::vector<BE::Ref<BE::IComponentParam>> params;
        for (size_t index = 0; index < mComponent->GetParamCount(); ++index)
            params.push_back(mComponent->GetParam(index));
        mFilter->SetParameterVector(BE::ComponentParamVector(params.begin(), params.end()));
        mFilter->SetSequence(mGraphic->Sequence());
        mFilter->SetTrackItem(mGraphic->Item());
        mFilter->SetDisplayRects({0, 0, kMonitorWidth, kMonitorHeight}, kFrameRect);
        mFilter->GetHandles().SetViewZoom(0.5f);
    }

    void DrawOurs(zumui::plotkin::ImageDrawing& ioDrawing)
    {
        mFilter->GetHandles().DrawMotionPath(kNow, Position(), ioDrawing.GetDrawingRef());
    }

    /// Where the path's dots fall on the monitor, frame by frame.
    std::vector<std::array<float, 2>> DotPoints() const
    {
        std::vector<std::array<float, 2>> points;
        for (int frame = 0; frame < kFrames; ++frame)
        {
            MF::Keyframe<MF::PointValue> value;
            Position()->GetValue(TickTime(frame, k30fps), 0, value);
            points.push_back(ScreenOf(value.GetValue()));
        }
        return points;
    }

    static std::array<float, 2> ScreenOf(MF::PointValue inValue)
    {
        return {static_cast<float>(kFrameRect.x + kFrameRect.width * inValue.x),
                static_cast<float>(kFrameRect.y + kFrameRect.height * inValue.y)};
    }

private:
    BE::Ref<BE::IComponentParam> Position() const { return mComponent->GetParam(ML::kMotionFilter_PositionIndex); }

    std::shared_ptr<zumcore::threads::AsyncEventLoopAdaptor> mMainThread;
    std::unique_ptr<graphicsfixtures::Graphic> mGraphic;
    BE::Ref<BE::IComponent> mComponent;
    InterfaceRef<ML::FXVideoFilter> mFilter;
};

PathScene& Scene()
{
    static PathScene sScene;
    return sScene;
}

void LinesTo(cairo_t* inCairo, std::initializer_list<std::array<float, 2>> inPoints)
{
    bool first = true;
    for (const auto& point : inPoints)
    {
        (first ? cairo_move_to : cairo_line_to)(inCairo, point[0], point[1]);
        first = false;
    }
}

/// The same dots and marks stroked with Cairo into an image surface of the monitor's size.
class StraightDrawing
{
public:
    StraightDrawing()
        : mDots(Scene().DotPoints()),
          mSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kMonitorWidth, kMonitorHeight)),
          mCairo(cairo_create(mSurface))
    {
        const PK_ColorRGBA color =
            zumui::skins::utilities::GetInteractiveControlColor(zumui::ui::GetDefaultThemeProvider());
        cairo_set_source_rgba(mCairo, color.red, color.green, color.blue, color.alpha);
        cairo_set_line_width(mCairo, 0.5);
        cairo_set_antialias(mCairo, CAIRO_ANTIALIAS_BEST);
    }
    ~StraightDrawing()
    {
        cairo_destroy(mCairo);
        cairo_surface_destroy(mSurface);
    }
    StraightDrawing(const StraightDrawing&) = delete;
    StraightDrawing& operator=(const StraightDrawing&) = delete;

    void Draw()
    {
        for (const auto& [x, y] : mDots)
        {
            LinesTo(mCairo, {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}, {x, y}});
            cairo_stroke(mCairo);
        }
        // The keyframe marks: a square, four brackets and the tangent handles.
        for (size_t index = 0; index < kKeys.size(); ++index)
        {
            const auto [x, y] = PathScene::ScreenOf(kKeys[index].mValue);
            LinesTo(mCairo, {{x - 1, y - 1}, {x + 2, y - 1}, {x + 2, y + 2}, {x - 1, y + 2}, {x - 1, y - 1}});
            LinesTo(mCairo, {{x - 2, y - 1}, {x - 2, y - 2}, {x, y - 2}});
            LinesTo(mCairo, {{x + 2, y - 2}, {x + 3, y - 2}, {x + 3, y}});
            LinesTo(mCairo, {{x + 3, y + 2}, {x + 3, y + 3}, {x, y + 3}});
            LinesTo(mCairo, {{x - 2, y + 2}, {x - 2, y + 3}, {x, y + 3}});
            // The first keyframe has no incoming handle, the last no outgoing one.
            for (const bool incoming : {true, false})
            {
                if ((incoming && index == 0) || (!incoming && index + 1 == kKeys.size()))
                    continue;
                const MF::PointValue tangent = incoming ? kKeys[index].mIn : kKeys[index].mOut;
                const auto [tx, ty] =
                    PathScene::ScreenOf({kKeys[index].mValue.x + tangent.x, kKeys[index].mValue.y + tangent.y});
                LinesTo(mCairo, {{x, y}, {tx, ty}});
                LinesTo(mCairo, {{tx, ty - 2}, {tx + 3, ty + 1}});
                LinesTo(mCairo, {{tx, ty - 1}, {tx + 2, ty + 1}});
                LinesTo(mCairo, {{tx - 1, ty - 1}, {tx + 2, ty + 2}});
                LinesTo(mCairo, {{tx - 1, ty}, {tx + 1, ty + 2}});
                LinesTo(mCairo, {{tx - 2, ty}, {tx + 1, ty + 3}});
            }
            cairo_stroke(mCairo);
        }
        cairo_surface_flush(mSurface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(mSurface));
    }

private:
    std::vector<std::array<float, 2>> mDots;
    cairo_surface_t* mSurface;
    cairo_t* mCairo;
};

// Each sample draws both sides this often, alternating which goes first, and keeps each side's fastest, so that a
// load that comes and goes on a shared machine falls on both.
constexpr int kRoundsPerSample = 3;

struct PairedSample
{
    double mOurs = std::numeric_limits<double>::infinity();
    double mStraight = std::numeric_limits<double>::infinity();
};

template <class Draw>
double TimeOnce(Draw&& inDraw)
{
    const auto start = std::chrono::steady_clock::now();
    inDraw();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

PairedSample SamplePair(zumui::plotkin::ImageDrawing& ioDrawing, StraightDrawing& ioStraight)
{
    PairedSample sample;
    const auto ours = [&] {
        Scene().DrawOurs(ioDrawing);
        benchmark::DoNotOptimize(ioDrawing.GetPixels());
    };
    const auto straight = [&] { ioStraight.Draw(); };
    for (int round = 0; round < kRoundsPerSample; ++round)
    {
        const bool oursFirst = round % 2 == 0;
        const double first = oursFirst ? TimeOnce(ours) : TimeOnce(straight);
        const double second = oursFirst ? TimeOnce(straight) : TimeOnce(ours);
        sample.mOurs = std::min(sample.mOurs, oursFirst ? first : second);
        sample.mStraight = std::min(sample.mStraight, oursFirst ? second : first);
    }
    return sample;
}

// The straight figure of each run of our side, taken with it, for the baseline's run of the same number. The
// harness runs every repetition of one benchmark before the next benchmark.
std::deque<double>& PendingStraightFigures()
{
    static std::deque<double> sFigures;
    return sFigures;
}

void HandlesPathOurs(benchmark::State& state)
{
    zumui::plotkin::ImageDrawing drawing(kMonitorWidth, kMonitorHeight);
    StraightDrawing straight;
    double straightTotal = 0.0;
    int64_t samples = 0;
    for (auto _ : state)
    {
        const PairedSample sample = SamplePair(drawing, straight);
        state.SetIterationTime(sample.mOurs);
        straightTotal += sample.mStraight;
        ++samples;
    }
    if (samples > 0)
        PendingStraightFigures().push_back(straightTotal / static_cast<double>(samples));
    state.counters["dots"] = kFrames;
}

void HandlesPathBaseline(benchmark::State& state)
{
    std::deque<double>& pending = PendingStraightFigures();
    std::optional<double> paired;
    if (!pending.empty())
    {
        paired = pending.front();
        pending.pop_front();
    }
    zumui::plotkin::ImageDrawing drawing(kMonitorWidth, kMonitorHeight);
    StraightDrawing straight;
    for (auto _ : state)
    {
        if (paired)
        {
            state.SetIterationTime(*paired);
            continue;
        }
        // Run on its own (a filter that leaves out our side): sample the pair here.
        state.SetIterationTime(SamplePair(drawing, straight).mStraight);
    }
    state.counters["dots"] = kFrames;
}

} // namespace

BENCHMARK(HandlesPathOurs)->Name("handles.path/ours")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(HandlesPathBaseline)->Name("handles.path/baseline")->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace VantrelBench
