// The graphics transform of a large graphic against that of one a tenth its size: building the transform of a
// rolling graphic (its pinning record and its roll measurement) and evaluating every layer through it, with
// pins and nested sub-groups. Every layer's evaluation is bounded by its own pin chain and groups, so the work
// should grow with the layers, not faster. The two sides are timed in turns within each sample, so that a load
// on a shared machine falls on both; the baseline reports what was taken beside each run of the large side.

#include "GraphicsFixture.h"

#include "Platform/Graphics/GraphicsTransform.h"
#include "Src/Graphics/GraphicsTransformOperatorFactory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <limits>
#include <optional>

namespace VantrelBench {
namespace {

using graphicsfixtures::Graphic;
using graphicsfixtures::LayerValues;
using zumcore::classref::InterfaceRef;

constexpr uint32_t kLayersPerGroup = 10;
constexpr uint32_t kPinChain = 4;

/// Layers 1 to N: a text at the head of every pin chain, shapes pinned each to the one before it; every ten in
/// a sub-group of their own, all sub-groups in one outer sub-group.
class LargeGraphic
{
public:
    explicit LargeGraphic(uint32_t inLayers) : mLayers(inLayers)
    {
        static const bool sStarted = [] {
            KRXWrapper::Initialize();
            BE::RegisterGraphicsTransformOperatorFactory(InterfaceRef<BE::IGraphicsTransformOperatorFactory>(
                zumcore::classref::MakeShared<ML::GraphicsTransformOperatorFactory>()));
            return true;
        }();
        static_cast<void>(sStarted);
        const uint32_t groups = (inLayers + kLayersPerGroup - 1) / kLayersPerGroup;
        const uint32_t outer = inLayers + groups + 1;
        LayerValues outerValues;
        outerValues.mVScale = outerValues.mHScale = 90.0f;
        mGraphic.AddGroup(outer, true, outerValues);
        for (uint32_t group = 0; group < groups; ++group)
        {
            LayerValues values;
            values.mRotation = 2.0f * static_cast<float>(group);
            const uint32_t id = inLayers + 1 + group;
            mGraphic.AddGroup(id, true, values);
            mGraphic.PutInGroup(id, outer);
        }
        for (uint32_t layer = 1; layer <= inLayers; ++layer)
        {
            LayerValues values;
            values.mPosition = {0.1 + 0.8 * (layer % 37) / 37.0, 0.05 * (layer % 20)};
            const bool head = (layer - 1) % kPinChain == 0;
            if (head)
            {
                mGraphic.AddText(layer, graphicsfixtures::TextOf(u"Credit"), values);
            }
            else
            {
                for (bool& pin : values.mPins)
                    pin = true;
                values.mPinParentWidth = 200.0f;
                values.mPinParentHeight = 60.0f;
                mGraphic.AddShape(layer, graphicsfixtures::Rectangle(0, 0, 120, 30), {2.0f}, values);
                mGraphic.PinTo(layer, layer - 1);
            }
            mGraphic.PutInGroup(layer, inLayers + 1 + (layer - 1) / kLayersPerGroup);
        }
        BE::GraphicsRoll roll;
        roll.mRolls = true;
        mGraphic.Roll(roll);
    }

    /// Builds the transform and evaluates every layer through it; false when it could not be had.
    bool EvaluateAll(double& ioSum) const
    {
        const InterfaceRef<BE::IGraphicsTransform> transform =
            ML::GraphicsFilterUtils::GetGraphicsTransform(mGraphic.Item(), false);
        if (!transform)
            return false;
        for (uint32_t layer = 1; layer <= mLayers; ++layer)
        {
            BE::GraphicsParams params{};
            transform->GetParamsAtTime(layer, zummediatypes::TickTime(), params, true);
            ioSum += params.position.x;
        }
        return true;
    }

private:
    uint32_t mLayers;
    Graphic mGraphic{{}};
};

constexpr uint32_t kSmallLayers = 100;
constexpr uint32_t kLargeLayers = 1000;
// Each sample times both sides this often, alternating which goes first, and keeps each side's fastest: a load
// that comes and goes on the machine then slows both sides alike or neither.
constexpr int kRoundsPerSample = 3;

const LargeGraphic& GraphicOf(uint32_t inLayers)
{
    static const LargeGraphic sSmall(kSmallLayers);
    static const LargeGraphic sLarge(kLargeLayers);
    return inLayers == kSmallLayers ? sSmall : sLarge;
}

// Seconds for one build and evaluation of the graphic; negative when it has no transform.
double TimeOnce(const LargeGraphic& inGraphic, double& ioSum)
{
    const auto start = std::chrono::steady_clock::now();
    if (!inGraphic.EvaluateAll(ioSum))
        return -1.0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct PairedSample
{
    double mSmall = std::numeric_limits<double>::infinity();
    double mLarge = std::numeric_limits<double>::infinity();
    bool mValid = true;
};

// Both sides timed at the same moment.
PairedSample SamplePair(double& ioSum)
{
    const LargeGraphic& small = GraphicOf(kSmallLayers);
    const LargeGraphic& large = GraphicOf(kLargeLayers);
    PairedSample sample;
    for (int round = 0; round < kRoundsPerSample; ++round)
    {
        const bool smallFirst = round % 2 == 0;
        const double first = TimeOnce(smallFirst ? small : large, ioSum);
        const double second = TimeOnce(smallFirst ? large : small, ioSum);
        const double smallTime = smallFirst ? first : second;
        const double largeTime = smallFirst ? second : first;
        if (smallTime < 0.0 || largeTime < 0.0)
        {
            sample.mValid = false;
            return sample;
        }
        sample.mSmall = std::min(sample.mSmall, smallTime);
        sample.mLarge = std::min(sample.mLarge, largeTime);
    }
    return sample;
}

// The small side's figure of each run of the large side, taken with it, for the baseline's run of the same
// number. The harness runs every repetition of one benchmark before the next benchmark.
std::deque<double>& PendingSmallFigures()
{
    static std::deque<double> sFigures;
    return sFigures;
}

void GraphicsScaleOurs(benchmark::State& state)
{
    double sum = 0.0;
    double smallTotal = 0.0;
    int64_t samples = 0;
    for (auto _ : state)
    {
        const PairedSample sample = SamplePair(sum);
        if (!sample.mValid)
            return state.SkipWithError("the graphic has no transform");
        state.SetIterationTime(sample.mLarge);
        smallTotal += sample.mSmall;
        ++samples;
        benchmark::DoNotOptimize(sum);
    }
    if (samples > 0)
        PendingSmallFigures().push_back(smallTotal / static_cast<double>(samples));
    state.counters["layers"] = kLargeLayers;
}

void GraphicsScaleBaseline(benchmark::State& state)
{
    std::deque<double>& pending = PendingSmallFigures();
    std::optional<double> paired;
    if (!pending.empty())
    {
        paired = pending.front();
        pending.pop_front();
    }
    double sum = 0.0;
    for (auto _ : state)
    {
        if (paired)
        {
            state.SetIterationTime(*paired);
            continue;
        }
        // Run on its own (a filter that leaves out the large side): sample the pair here.
        const PairedSample sample = SamplePair(sum);
        if (!sample.mValid)
            return state.SkipWithError("the graphic has no transform");
        state.SetIterationTime(sample.mSmall);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["layers"] = kSmallLayers;
}

BENCHMARK(GraphicsScaleOurs)->Name("graphics.scale/ours")->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(GraphicsScaleBaseline)
    ->Name("graphics.scale/baseline")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

} // namespace
} // namespace VantrelBench
