// Merging a generated reframing path with the user's keyframes grows with the path: the figure is the merge of
// 100,000 generated keyframes against the same merge of 10,000, which a linear walk with logarithmic inserts keeps near
// twelve.

#include "Src/BackgroundAnalysis/AutoReframe/AutoReframeFraming.h"

#include <benchmark/benchmark.h>

namespace {

using ML::AutoReframe::PositionKeyframe;
using ML::AutoReframe::PositionKeyframes;

constexpr int64_t kFrame = zummediatypes::kTicksPerSecond / 25;
// One user keyframe to every this many generated ones, and the interval around it: two frames.
constexpr size_t kUserSpacing = 50;
constexpr zummediatypes::TickTime kInterval{2 * kFrame};

struct Paths
{
    PositionKeyframes mGenerated;
    PositionKeyframes mUser;
};

Paths MakePaths(size_t inCount)
{
    Paths paths;
    paths.mGenerated.reserve(inCount);
    for (size_t i = 0; i < inCount; ++i)
    {
        PositionKeyframe keyframe;
        keyframe.SetTime(static_cast<int64_t>(i) * kFrame);
        keyframe.SetValue({0.5 + static_cast<double>(i % 7) * 0.01, 0.5});
        paths.mGenerated.push_back(keyframe);
        if (i % kUserSpacing == kUserSpacing / 2)
        {
            keyframe.SetTime(keyframe.GetTime() + kFrame / 2);
            paths.mUser.push_back(keyframe);
        }
    }
    return paths;
}

void Merge(benchmark::State& state, size_t inCount)
{
    const Paths paths = MakePaths(inCount);
    for (auto _ : state)
    {
        ML::AutoReframe::PositionKeyframeSet merged;
        ML::AutoReframe::MergeKeyframes(paths.mGenerated, paths.mUser, kInterval, merged);
        benchmark::DoNotOptimize(merged);
    }
}

void ReframeScaleOurs(benchmark::State& state)
{
    Merge(state, 100000);
}

void ReframeScaleBaseline(benchmark::State& state)
{
    Merge(state, 10000);
}

} // namespace

BENCHMARK(ReframeScaleOurs)->Name("reframe.scale/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ReframeScaleBaseline)->Name("reframe.scale/baseline")->Unit(benchmark::kMillisecond);
