// A track item's graphics transform as the renderer gets it: built from the item's pinning and roll, evaluated
// through the module's operator factory.

#include "GraphicsFixture.h"

#include "Platform/VideoRenderer/VideoRenderer.h"
#include "Src/Graphics/BoundsRotated.h"
#include "Src/Graphics/GraphicsTransformOperatorFactory.h"
#include "Src/Graphics/LayerParams.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <optional>
#include <thread>

namespace {

using graphicsfixtures::Graphic;
using graphicsfixtures::LayerValues;
using zumcore::classref::InterfaceRef;
using zumcore::geom::PointT;
using zummediatypes::TickTime;
namespace Utils = ML::GraphicsFilterUtils;

constexpr int64_t kSecond = zummediatypes::kTicksPerSecond;
constexpr uint32_t kText = 1;
constexpr uint32_t kShape = 2;
constexpr uint32_t kInner = 3;
constexpr uint32_t kOuter = 4;

/// The renderer's callback and the operator factory, as the module's start installs them.
class GraphicsTransform : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(KRXWrapper::Initialize(), 0);
        Utils::RegisterGraphicsTransformCallback();
        BE::RegisterGraphicsTransformOperatorFactory(InterfaceRef<BE::IGraphicsTransformOperatorFactory>(
            zumcore::classref::MakeShared<ML::GraphicsTransformOperatorFactory>()));
    }
    void TearDown() override
    {
        BE::RegisterGraphicsTransformOperatorFactory({});
        Utils::DeregisterGraphicsTransformCallback();
        KRXWrapper::Terminate();
    }

    static InterfaceRef<BE::IGraphicsTransform> FromRenderer(const Graphic& inGraphic)
    {
        const auto callback = ML::GetGraphicsTransformCallback();
        EXPECT_TRUE(callback);
        return callback ? (*callback)(inGraphic.Item()) : InterfaceRef<BE::IGraphicsTransform>();
    }
};

TEST_F(GraphicsTransform, PlainGraphicsNeedNone)
{
    Graphic graphic({});
    graphic.AddMotion({});
    graphic.AddText(kText, graphicsfixtures::TextOf(u"Plain"), {});
    EXPECT_FALSE(FromRenderer(graphic));
    EXPECT_FALSE(Utils::GetGraphicsTransform({}, false));

    // Grouping that does not render counts only for the callers that ask with the group flag.
    graphic.AddGroup(kInner, true, {});
    graphic.PutInGroup(kText, kInner);
    BE::SetGroupingLive(graphic.Owner(), false);
    EXPECT_FALSE(Utils::GetGraphicsTransform(graphic.Item(), false));
    const auto grouped = Utils::GetGraphicsTransform(graphic.Item(), true);
    ASSERT_TRUE(grouped);
    EXPECT_TRUE(InterfaceRef<BE::IGraphicsPinningTransform>(grouped)->IsPinningActive());
    EXPECT_FALSE(InterfaceRef<BE::IGraphicsRollTransform>(grouped)->IsRolling());
}

TEST_F(GraphicsTransform, OperatorFactoryAnswersOnlyItsOwnInterface)
{
    // The base interface every object answers elsewhere; the factory does not.
    const zumcore::utility::Guid kUnknownID{0x00000000, 0x0000, 0x0000, 0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
    ML::GraphicsTransformOperatorFactory factory;
    EXPECT_EQ(factory.QueryInterface(zumcore::classref::InterfaceID<BE::IGraphicsTransformOperatorFactory>()),
              static_cast<BE::IGraphicsTransformOperatorFactory*>(&factory));
    EXPECT_EQ(factory.QueryInterface(kUnknownID), nullptr);
    EXPECT_EQ(factory.QueryInterface(zumcore::classref::InterfaceID<BE::IGraphicsTransform>()), nullptr);
}

/// A text in two nested sub-groups that turn and scale, with a shape pinned on all four edges to it, in a
/// sequence of non-square pixels; the text moves 100 pixels right and 50 down over the first second.
class PinnedToText : public GraphicsTransform
{
protected:
    void SetUp() override
    {
        GraphicsTransform::SetUp();
        mGraphic.emplace(Graphic::Format{.mWidth = 1440, .mHeight = 1080, .mPixelAspectRatio = {4, 3}});
        Graphic& graphic = *mGraphic;
        const auto text = graphic.AddText(kText, graphicsfixtures::TextOf(u"Follow me"), {.mPosition = {0.3, 0.4}});
        graphicsfixtures::Animate<PointT<double>>(
            text, ML::kTextFilter_PositionIndex,
            {{TickTime(), {0.3, 0.4}}, {TickTime(kSecond), {0.3 + 100.0 / 1440, 0.4 + 50.0 / 1080}}});
        LayerValues pinned;
        pinned.mPins[0] = pinned.mPins[1] = pinned.mPins[2] = pinned.mPins[3] = true;
        pinned.mPosition = {0.01, 0.02}; // relative to the text's top-left
        pinned.mAnchor = {0.0, 0.0};
        pinned.mPinParentWidth = 300;
        pinned.mPinParentHeight = 60;
        graphic.AddShape(kShape, graphicsfixtures::Rectangle(0, 0, 200, 40), {2}, pinned);
        graphic.PinTo(kShape, kText);
        LayerValues inner;
        inner.mRotation = 20;
        inner.mScaleLock = false;
        inner.mHScale = 80;
        graphic.AddGroup(kInner, true, inner);
        LayerValues outer;
        outer.mPosition = {0.55, 0.45};
        outer.mRotation = -35;
        graphic.AddGroup(kOuter, true, outer);
        graphic.PutInGroup(kText, kInner);
        graphic.PutInGroup(kShape, kInner);
        graphic.PutInGroup(kInner, kOuter);
    }

    BE::GraphicsParams Evaluate(const InterfaceRef<BE::IGraphicsTransform>& inTransform, uint32_t inLayer,
                                TickTime inTime, bool inWithGroups)
    {
        BE::GraphicsParams params;
        EXPECT_TRUE(inTransform->GetParamsAtTime(inLayer, inTime, params, inWithGroups));
        return params;
    }

    std::optional<Graphic> mGraphic;
};

TEST_F(PinnedToText, ShapeFollowsTheTextThroughTheRenderersTransform)
{
    const InterfaceRef<BE::IGraphicsTransform> transform = FromRenderer(*mGraphic);
    ASSERT_TRUE(transform);
    const InterfaceRef<BE::IGraphicsPinningTransform> pinning(transform);
    EXPECT_EQ(pinning->GetEnclosingSubGroups(kShape), (std::vector<uint32_t>{kInner, kOuter}));
    const TickTime start;
    const TickTime later(kSecond);

    // Without the groups the shape moves exactly as far as the text's box, within the box's rounding.
    const auto shapeBefore = Evaluate(transform, kShape, start, false);
    const auto shapeAfter = Evaluate(transform, kShape, later, false);
    EXPECT_NEAR((shapeAfter.position.x - shapeBefore.position.x) * 1440, 100.0, 1.0);
    EXPECT_NEAR((shapeAfter.position.y - shapeBefore.position.y) * 1080, 50.0, 1.0);
    EXPECT_EQ(shapeAfter.scaleX, shapeBefore.scaleX);
    EXPECT_EQ(shapeAfter.scaleY, shapeBefore.scaleY);

    // Through the groups both turn and scale alike, so the shape keeps its place beside the text.
    const auto textBefore = Evaluate(transform, kText, start, true);
    const auto textAfter = Evaluate(transform, kText, later, true);
    const auto grouped0 = Evaluate(transform, kShape, start, true);
    const auto grouped1 = Evaluate(transform, kShape, later, true);
    EXPECT_NEAR((grouped1.position.x - textAfter.position.x) * 1440,
                (grouped0.position.x - textBefore.position.x) * 1440, 1.0);
    EXPECT_NEAR((grouped1.position.y - textAfter.position.y) * 1080,
                (grouped0.position.y - textBefore.position.y) * 1080, 1.0);
    EXPECT_FLOAT_EQ(grouped0.rotation, -15.0f);
    EXPECT_FLOAT_EQ(textAfter.rotation, -15.0f);
    // The groups moved the layers: the text is not where its own parameters put it.
    EXPECT_GT(std::abs(textBefore.position.x - 0.3), 0.01);
}

TEST_F(PinnedToText, TransformKeepsTheLayersAsTheyStoodWhenItWasBuilt)
{
    const InterfaceRef<BE::IGraphicsTransform> built = FromRenderer(*mGraphic);
    ASSERT_TRUE(built);
    const TickTime later(kSecond);
    const auto shapeBefore = Evaluate(built, kShape, later, false);

    // The user drags the text 200 pixels further right while a render holds the transform.
    const auto text = InterfaceRef<BE::IComponent>(
        InterfaceRef<BE::IComponentChain>(mGraphic->Owner()->GetComponentChain())->GetComponent(0));
    graphicsfixtures::Animate<PointT<double>>(text, ML::kTextFilter_PositionIndex,
                                              {{later, {0.3 + 300.0 / 1440, 0.4 + 50.0 / 1080}}});

    const auto shapeHeld = Evaluate(built, kShape, later, false);
    EXPECT_EQ(shapeHeld.position, shapeBefore.position);
    const auto shapeMoved = Evaluate(FromRenderer(*mGraphic), kShape, later, false);
    EXPECT_NEAR((shapeMoved.position.x - shapeBefore.position.x) * 1440, 200.0, 1.0);
    EXPECT_EQ(shapeMoved.position.y, shapeBefore.position.y);
}

TEST_F(PinnedToText, RenderThreadsBuildAndEvaluateTransformsAtOnce)
{
    const BE::GraphicsParams expected = Evaluate(FromRenderer(*mGraphic), kShape, TickTime(kSecond / 2), true);
    constexpr int kThreads = 4;
    constexpr int kRounds = 20;
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    std::atomic<int> mismatches{0};
    for (int thread = 0; thread < kThreads; ++thread)
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round)
            {
                BE::GraphicsParams params;
                const auto transform = Utils::GetGraphicsTransform(mGraphic->Item(), false);
                if (!transform || !transform->GetParamsAtTime(kShape, TickTime(kSecond / 2), params, true) ||
                    params.position != expected.position || params.scaleX != expected.scaleX)
                    ++mismatches;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST_F(GraphicsTransform, RollingCreditsStartBelowTheFrameAndEndAboveIt)
{
    Graphic graphic({.mStart = TickTime(2 * kSecond), .mInPoint = TickTime(3 * kSecond)});
    graphic.AddText(kText, graphicsfixtures::TextOf(u"Directed by\nSomeone", 60), {.mPosition = {0.5, 0.5}});
    BE::GraphicsRoll roll;
    roll.mRolls = true;
    roll.mSettings.preRoll = TickTime(kSecond);
    roll.mSettings.postRoll = TickTime(kSecond);
    graphic.Roll(roll);

    const InterfaceRef<BE::IGraphicsRollTransform> rolling(FromRenderer(graphic));
    ASSERT_TRUE(rolling);
    ASSERT_TRUE(rolling->IsRolling());
    const InterfaceRef<BE::IGraphicsPinningTransform> pinning(rolling);
    EXPECT_FALSE(pinning->IsPinningActive());

    // The text's box at the start, from the same measure the roll was built with.
    const auto corners = Utils::GetRotatedGraphicsRect(
        InterfaceRef<BE::IComponent>(
            InterfaceRef<BE::IComponentChain>(graphic.Owner()->GetComponentChain())->GetComponent(0)),
        {}, graphic.Sequence(), TickTime(3 * kSecond), true, true);
    auto box = Utils::GetBoundingRect(std::vector<PointT<int32_t>>(corners));
    ASSERT_GT(box.height, 0);

    // Clip times: the in point plus the pre-roll starts the move, the out point less the post-roll ends it.
    const TickTime rollStart(4 * kSecond);
    const TickTime rollEnd = TickTime(12 * kSecond).AddFrames(-1, zummediatypes::FrameRate(kSecond / 25));
    EXPECT_EQ(box.y + rolling->GetRollOffsetPixels(rollStart), 1080);         // its top on the frame's bottom edge
    EXPECT_EQ(box.y + box.height + rolling->GetRollOffsetPixels(rollEnd), 0); // its bottom on the top edge
    EXPECT_EQ(rolling->GetRollOffsetPixels(TickTime(3 * kSecond)), rolling->GetRollOffsetPixels(rollStart));
    EXPECT_DOUBLE_EQ(rolling->GetRollOffset(rollStart).y, (1080.0 - box.y) / 1080.0);
}

} // namespace
