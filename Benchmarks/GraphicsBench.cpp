// The graphics transform of a large graphic against that of one a tenth its size: building the transform of a
// rolling graphic (its pinning record and its roll measurement) and evaluating every layer through it, with
// pins and nested sub-groups. Every layer's evaluation is bounded by its own pin chain and groups, so the work
// should grow with the layers, not faster.

#include "GraphicsFixture.h"

#include "Platform/Graphics/GraphicsTransform.h"
#include "Src/Graphics/GraphicsTransformOperatorFactory.h"

#include <benchmark/benchmark.h>

#include <memory>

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
            values.mRotation = 2.0f * group;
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

void Run(benchmark::State& state, uint32_t inLayers)
{
    static std::unique_ptr<LargeGraphic> sGraphics[2];
    std::unique_ptr<LargeGraphic>& graphic = sGraphics[inLayers > 100 ? 1 : 0];
    if (!graphic)
        graphic = std::make_unique<LargeGraphic>(inLayers);
    double sum = 0.0;
    for (auto _ : state)
    {
        if (!graphic->EvaluateAll(sum))
            return state.SkipWithError("the graphic has no transform");
        benchmark::DoNotOptimize(sum);
    }
    state.counters["layers"] = inLayers;
}

void GraphicsScaleOurs(benchmark::State& state)
{
    Run(state, 1000);
}

void GraphicsScaleBaseline(benchmark::State& state)
{
    Run(state, 100);
}

BENCHMARK(GraphicsScaleOurs)->Name("graphics.scale/ours")->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(GraphicsScaleBaseline)->Name("graphics.scale/baseline")->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace
} // namespace VantrelBench
