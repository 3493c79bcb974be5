// Layers pinned to the frame and to other layers, inside sub-groups, evaluated through the renderer's callback and
// the operator factory; and the conversions between absolute and pinned parameters.

#include "GraphicsFixture.h"

#include "Platform/Base/Unknown.h"
#include "Platform/Graphics/GraphicsTransform.h"
#include "Platform/VideoRenderer/VideoRenderer.h"
#include "Src/Graphics/BoundsLayer.h"
#include "Src/Graphics/BoundsRotated.h"
#include "Src/Graphics/GraphicsTransformOperatorFactory.h"
#include "Src/Graphics/LayerParams.h"
#include "Src/Graphics/PinnedLayerParams.h"
#include "Src/Graphics/PinnedParams.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using graphicsfixtures::Graphic;
using graphicsfixtures::LayerValues;
using zumcore::classref::InterfaceRef;
using zumcore::geom::BoxT;
using zumcore::geom::PointT;
using zummediatypes::TickTime;
namespace GFU = ML::GraphicsFilterUtils;

// Key times and query times are in ticks, so whole seconds are written as multiples of this.
constexpr int64_t kSecond = zummediatypes::kTicksPerSecond;
// Layer ids used for pinning and grouping. They do not fix the kind of layer: a later test adds a
// shape under kText.
constexpr uint32_t kText = 1;
constexpr uint32_t kShape = 2;
constexpr uint32_t kInner = 3;
constexpr uint32_t kOuter = 4;

/// The module's part of the renderer: its graphics transform callback and operator factory, as start-up
/// installs them.
class Renderer : public ::testing::Test
{
protected:
    // KRXWrapper comes first, and nothing is registered if it fails, since ASSERT_GE leaves the
    // function. The callback and the factory are global state shared by all tests of the suite.
    static void SetUpTestSuite()
    {
        ASSERT_GE(KRXWrapper::Initialize(), 0);
        GFU::RegisterGraphicsTransformCallback();
        BE::RegisterGraphicsTransformOperatorFactory(InterfaceRef<BE::IGraphicsTransformOperatorFactory>(
            zumcore::classref::MakeShared<ML::GraphicsTransformOperatorFactory>()));
    }
    // Undoes the set-up in reverse order. Registering an empty reference takes the factory out
    // before KRXWrapper ends, so that it does not outlive the suite.
    static void TearDownTestSuite()
    {
        BE::RegisterGraphicsTransformOperatorFactory({});
        GFU::DeregisterGraphicsTransformCallback();
        KRXWrapper::Terminate();
    }

    // Goes through the registered callback rather than building the transform directly, so the
    // tests cover the registration too. Without a callback it returns an empty reference, which
    // callers can assert on.
    static InterfaceRef<BE::IGraphicsTransform> TransformOf(const Graphic& inGraphic)
    {
        const auto callback = ML::GetGraphicsTransformCallback();
        return callback ? (*callback)(inGraphic.Item()) : InterfaceRef<BE::IGraphicsTransform>();
    }

    /// A layer's params as the renderer gets them, with its groups, and its box from them.
    static BoxT<float> Shown(const Graphic& inGraphic, const InterfaceRef<BE::IGraphicsTransform>& inTransform,
                             uint32_t inLayer, TickTime inTime, BE::GraphicsParams& outParams)
    {
        // Cleared first, so that nothing from an earlier call can pass for a result when the
        // evaluation fails.
        outParams = {};
        EXPECT_TRUE(inTransform->GetParamsAtTime(inLayer, inTime, outParams, true));
        // The same object is asked for its pinning interface, which supplies the match name and
        // the parameter list needed to measure the layer. The clip rectangle below is empty, so
        // this helper suits texts and shapes, not clips.
        const InterfaceRef<BE::IGraphicsPinningTransform> pinning(inTransform);
        return GFU::GetLayerBoundsF32(pinning->GetMatchName(inLayer), outParams, pinning->GetParams(inLayer),
                                      inGraphic.Sequence()->GetPixelAspectRatio(), inGraphic.Sequence()->GetFrameRect(),
                                      {}, inTime, false, true);
    }
};

/// Where one box's edges lie from another's.
struct Margins
{
    // Signed distances, inner minus outer on each edge. For an inner box from 10 to 90 in an outer
    // one from 0 to 100, left is 10 and right is -10.
    float left, top, right, bottom;
};

// Right and bottom are compared as edges, origin plus size, so a box that only grows changes those
// two and leaves left and top as they are.
Margins MarginsOf(const BoxT<float>& inInner, const BoxT<float>& inOuter)
{
    return {inInner.x - inOuter.x, inInner.y - inOuter.y, (inInner.x + inInner.width) - (inOuter.x + inOuter.width),
            (inInner.y + inInner.height) - (inOuter.y + inOuter.height)};
}

TEST_F(Renderer, AShapePinnedOnFourEdgesToATextInNestedSubGroupsFollowsTheText)
{
    // Pixels twice as wide as high; the text moves and grows over the first second.
    Graphic graphic({.mPixelAspectRatio = {2, 1}});
    LayerValues textValues;
    textValues.mPosition = {0.4, 0.4};
    // The lock is off because the two scales are animated apart below, to 150 and 120 percent.
    textValues.mScaleLock = false;
    auto text = graphic.AddText(kText, graphicsfixtures::TextOf(u"Pinned"), textValues);
    // The first key repeats the static position, so the conversion at time zero and the later
    // evaluation start from the same parent.
    graphicsfixtures::Animate<PointT<double>>(text, ML::kTextFilter_PositionIndex,
                                              {{TickTime(), {0.4, 0.4}}, {TickTime(kSecond), {0.55, 0.45}}});
    graphicsfixtures::Animate<float>(text, ML::kTextFilter_HScaleIndex,
                                     {{TickTime(), 100.0f}, {TickTime(kSecond), 150.0f}});
    graphicsfixtures::Animate<float>(text, ML::kTextFilter_VScaleIndex,
                                     {{TickTime(), 100.0f}, {TickTime(kSecond), 120.0f}});
    // The groups differ in scale, position and anchor, so applying one twice, leaving one out or
    // swapping them would change the result.
    LayerValues inner, outer;
    inner.mVScale = inner.mHScale = 80.0f;
    inner.mPosition = {0.45, 0.5};
    outer.mVScale = outer.mHScale = 50.0f;
    outer.mAnchor = {0.25, 0.25};
    outer.mPosition = {0.6, 0.55};
    graphic.AddGroup(kInner, true, inner);
    graphic.AddGroup(kOuter, true, outer);

    // The shape's absolute place around the text, made relative to its edges as the host stores it.
    const ML::PinData pins(true, true, true, true);
    ML::GraphicsLayerParams absolute{};
    absolute.position = {0.42, 0.41};
    absolute.anchor = {0.42, 0.41};
    absolute.hScale = absolute.vScale = 1.0f;
    // The conversion works in place, so a copy is converted and the absolute values stay for the
    // comparison on the way back.
    ML::GraphicsLayerParams stored = absolute;
    GFU::ConvertAbsoluteToPinnedGraphicsLayerParams(stored, {}, text, graphic.Sequence(), graphic.Item(), TickTime(),
                                                    pins);
    // The parent's size at the time of pinning is recorded; the stretch is later measured against
    // it, so it must not be zero with opposite edges pinned.
    EXPECT_GT(stored.pinParentWidth, 0.0f);
    LayerValues shapeValues;
    // The converted values go into the layer as they are: a position relative to the text's edges,
    // and the parent's size and rotation at time zero.
    shapeValues.mPosition = stored.position;
    shapeValues.mAnchor = stored.anchor;
    for (bool& pin : shapeValues.mPins)
        pin = true;
    shapeValues.mPinParentWidth = stored.pinParentWidth;
    shapeValues.mPinParentHeight = stored.pinParentHeight;
    shapeValues.mPinParentRotation = stored.pinParentRotation;
    auto shape = graphic.AddShape(kShape, graphicsfixtures::Rectangle(0, 0, 300, 80), {}, shapeValues);
    graphic.PinTo(kShape, kText);
    // Text and shape share the inner group, which itself lies in the outer one, so both are
    // reached by the same chain of groups.
    for (uint32_t layer : {kText, kShape})
        graphic.PutInGroup(layer, kInner);
    graphic.PutInGroup(kInner, kOuter);

    // Absolute to pinned and back.
    const ML::GraphicsLayerParams back = GFU::GetAbsoluteGraphicsLayerParams(shape, graphic.Item(), TickTime(), pins);
    EXPECT_NEAR(back.position.x, absolute.position.x, 1e-6);
    EXPECT_NEAR(back.position.y, absolute.position.y, 1e-6);
    EXPECT_FLOAT_EQ(back.hScale, 1.0f);
    EXPECT_FLOAT_EQ(back.vScale, 1.0f);
    EXPECT_TRUE(back.scaleLock);

    const InterfaceRef<BE::IGraphicsTransform> transform = TransformOf(graphic);
    ASSERT_TRUE(transform);
    BE::GraphicsParams textAt0, shapeAt0, textAt1, shapeAt1;
    // The two calls may run in either order, which does no harm as each one fills its own params.
    const Margins before = MarginsOf(Shown(graphic, transform, kShape, TickTime(), shapeAt0),
                                     Shown(graphic, transform, kText, TickTime(), textAt0));
    const BoxT<float> textBox1 = Shown(graphic, transform, kText, TickTime(kSecond), textAt1);
    const Margins after = MarginsOf(Shown(graphic, transform, kShape, TickTime(kSecond), shapeAt1), textBox1);
    // The parent is measured as shown, its groups applied, and in whole pixels, as is the shape's own box; the
    // groups it shares with the parent are not applied to it twice.
    constexpr float kPixels = 2.0f;
    EXPECT_NEAR(after.left, before.left, kPixels);
    EXPECT_NEAR(after.top, before.top, kPixels);
    EXPECT_NEAR(after.right, before.right, kPixels);
    EXPECT_NEAR(after.bottom, before.bottom, kPixels);
    // Constant margins alone could come from a text that did not grow. The larger scale shows that
    // the right edge was followed by stretching.
    EXPECT_GT(shapeAt1.scaleX, shapeAt0.scaleX) << "the shape stretched with the text";

    // The factors multiply: 1.5 * 0.8 * 0.5 = 0.6 across and 1.2 * 0.8 * 0.5 = 0.48 down.
    EXPECT_NEAR(textAt1.scaleX, 1.5 * 0.8 * 0.5, 1e-6) << "both groups scale the text";
    EXPECT_NEAR(textAt1.scaleY, 1.2 * 0.8 * 0.5, 1e-6);
    BE::GraphicsParams direct{};
    // Evaluates the same layer at the same time without the transform's own entry point. Both ways
    // must run the same computation, so the results are compared exactly.
    GFU::GetParamsAtTimeWithPinning(kShape, transform, TickTime(kSecond), direct, true);
    EXPECT_EQ(direct.position, shapeAt1.position) << "the factory forwards to the pinned evaluation";
    EXPECT_EQ(direct.scaleX, shapeAt1.scaleX);
}

TEST_F(Renderer, EdgesOfTheFrameMoveAndStretchAFramePinnedLayer)
{
    // The pins stand in the order left, top, right, bottom, the same as in mPins, and are copied
    // over as they are.
    struct Case
    {
        const char* what;
        bool pins[4];
        float recordedWidth;
        PointT<double> position;
        double scaleX;
    };
    // The position counts from the pinned edge, so a right or bottom pin adds one whole frame: 0.3
    // becomes 1.3 and 0.7 becomes 1.7. With left and right pinned the left edge is the origin and
    // the width is stretched by 1920 / recorded: 1 for 1920, 2 for 960. A single pin on an axis
    // does not stretch.
    const Case cases[] = {
        {"left", {true, false, false, false}, 0.0f, {0.3, 0.7}, 1.0},
        {"right", {false, false, true, false}, 0.0f, {1.3, 0.7}, 1.0},
        {"left and right as pinned", {true, false, true, false}, 1920.0f, {0.3, 0.7}, 1.0},
        // A frame parent stretches the layer by its recorded width; the position is not compensated.
        {"left and right from half", {true, false, true, false}, 960.0f, {0.3, 0.7}, 2.0},
        {"bottom", {false, false, false, true}, 0.0f, {0.3, 1.7}, 1.0},
    };
    for (const Case& c : cases)
    {
        Graphic graphic({});
        LayerValues values;
        values.mPosition = {0.3, 0.7};
        std::copy(std::begin(c.pins), std::end(c.pins), values.mPins);
        values.mPinParentWidth = c.recordedWidth;
        graphic.AddText(kText, graphicsfixtures::TextOf(u"Edge"), values);
        graphic.PinToFrame(kText);
        BE::GraphicsParams params{};
        // The last argument leaves the groups out, so only the pinning can change the params.
        GFU::GetParamsAtTimeWithPinning(kText, TransformOf(graphic), TickTime(), params, false);
        EXPECT_NEAR(params.position.x, c.position.x, 1e-6) << c.what;
        EXPECT_NEAR(params.position.y, c.position.y, 1e-6) << c.what;
        EXPECT_DOUBLE_EQ(params.scaleX, c.scaleX) << c.what;
    }
}

TEST_F(Renderer, ALayerStretchesByWhatItsParentGrewAndMovesByTheShareBeforeItsAnchor)
{
    // The parent is 400 pixels wide from x 0; it was 300 when the child was pinned. The child, 200 wide from x 0,
    // has its anchor at 96 pixels: 0.48 of its width lies before the anchor.
    Graphic graphic({});
    LayerValues parent;
    parent.mPosition = parent.mAnchor = {0.5, 0.5};
    graphic.AddShape(kText, graphicsfixtures::Rectangle(0, 0, 400, 100), {}, parent);
    LayerValues child;
    // Position and anchor are equal, so the child's path starts at frame pixel 0, as the parent's
    // does, and the left pin itself adds no offset.
    child.mPosition = child.mAnchor = {0.05, 0.5};
    child.mPins[0] = child.mPins[2] = true;
    child.mPinParentWidth = 300.0f;
    graphic.AddShape(kShape, graphicsfixtures::Rectangle(0, 0, 200, 50), {}, child);
    graphic.PinTo(kShape, kText);

    BE::GraphicsParams params{};
    // Starts at -1 so that both members are seen to be written, including the zero for the height,
    // which is not pinned.
    PointT<float> growth{-1.0f, -1.0f};
    std::vector<uint32_t> visited;
    GFU::GetPinnedParamsAtTime(kShape, TransformOf(graphic), TickTime(), params, growth, visited, false, false);
    // The growth of 400 - 300 = 100 pixels is added to the child's own 200, which gives 1.5.
    // Scaling by the parent's ratio would give 400 / 300 instead.
    EXPECT_FLOAT_EQ(params.scaleX, 1.0 + 100.0 / 200.0);
    EXPECT_DOUBLE_EQ(params.scaleY, 1.0);
    // Of the 100 pixels, 0.48 * 100 = 48 fall before the anchor, and the position moves by them:
    // 0.05 + 48 / 1920 = 0.075. The left edge thus stays at the parent's.
    EXPECT_NEAR(params.position.x, 0.05 + 0.48 * 100.0 / 1920.0, 1e-7);
    EXPECT_EQ(growth.x, 100.0f);
    EXPECT_EQ(growth.y, 0.0f);
}

TEST_F(Renderer, ALayerPinnedOnBothAxesTurnsWithItsParentAndOnePinnedOnOneAxisDoesNot)
{
    // The two rounds differ in the top pin alone, so it must be what makes the child take over the
    // rotation.
    for (bool bothAxes : {true, false})
    {
        Graphic graphic({});
        LayerValues parent;
        parent.mRotation = 30.0f;
        graphic.AddText(kText, graphicsfixtures::TextOf(u"Parent"), parent);
        LayerValues child;
        child.mPosition = {0.1, 0.0};
        child.mPins[0] = true;
        child.mPins[1] = bothAxes;
        graphic.AddShape(kShape, graphicsfixtures::Rectangle(0, 0, 40, 40), {}, child);
        graphic.PinTo(kShape, kText);
        const InterfaceRef<BE::IGraphicsTransform> transform = TransformOf(graphic);
        BE::GraphicsParams textParams{}, params{};
        GFU::GetParamsAtTimeWithPinning(kText, transform, TickTime(), textParams, false);
        GFU::GetParamsAtTimeWithPinning(kShape, transform, TickTime(), params, false);
        if (!bothAxes)
        {
            // The rotation stays exactly zero, as nothing was added to it.
            EXPECT_EQ(params.rotation, 0.0f);
            continue;
        }
        EXPECT_FLOAT_EQ(params.rotation, 30.0f);
        // Unturned, the child sits at the parent's box's top-left plus its own offset; turned, it keeps its
        // distance from the parent's position.
        const InterfaceRef<BE::IGraphicsPinningTransform> pinning(transform);
        // The pinned evaluation measures the parent in whole pixels, so the expected offset starts
        // from the integer box too. That box is the text's unturned one; the rotation comes in
        // through the angle checked below.
        const BoxT<int32_t> box = GFU::GetLayerBounds(ML::kMatchnameText, textParams, pinning->GetParams(kText), {},
                                                      pinning->GetFrameRect(), {}, TickTime(), false, true);
        // The child's position of 0.1 is 192 pixels from the box's left edge. Both offsets are
        // then taken from the parent's position, (960, 540), which is the pivot of the turn.
        const double unturnedX = 1920 * 0.1 + box.x - 960.0;
        const double unturnedY = box.y - 540.0;
        const double distance = std::hypot(unturnedX, unturnedY);
        EXPECT_NEAR(std::hypot(params.position.x * 1920 - 960, params.position.y * 1080 - 540), distance, 0.01);
        const double turned = std::atan2(params.position.y * 1080 - 540, params.position.x * 1920 - 960) -
                              std::atan2(unturnedY, unturnedX);
        // The difference of two atan2 results can be off by a full turn, and remainder brings it
        // back to between -pi and pi. With y pointing down, a positive angle is clockwise.
        EXPECT_NEAR(std::remainder(turned, 2 * M_PI), 30.0 * M_PI / 180.0, 1e-4) << "clockwise on screen";
    }
}

TEST_F(Renderer, SubGroupsApplyInnermostFirstOnceAndComeOffOutermostFirst)
{
    Graphic graphic({});
    LayerValues inner, outer, identity;
    inner.mHScale = inner.mVScale = 50.0f;
    inner.mRotation = 90.0f;
    outer.mPosition = {0.6, 0.5};
    outer.mHScale = 200.0f;
    outer.mScaleLock = false;
    graphic.AddText(kText, graphicsfixtures::TextOf(u"Grouped"), {});
    graphic.AddGroup(kInner, true, inner);
    graphic.AddGroup(kOuter, true, outer);
    // A group that changes nothing, placed between the other two: the numbers cannot show it, but
    // the lists of visited groups must contain it.
    graphic.AddGroup(5, true, identity);
    graphic.PutInGroup(kText, kInner);
    graphic.PutInGroup(kInner, 5);
    graphic.PutInGroup(5, kOuter);
    const InterfaceRef<BE::IGraphicsTransform> transform = GFU::GetGraphicsTransform(graphic.Item(), true);
    ASSERT_TRUE(transform);

    // The params are made up here rather than read from the text, so that the expected values
    // follow from round numbers.
    BE::GraphicsParams layer{};
    layer.position = {0.7, 0.5};
    layer.anchor = {0.5, 0.5};
    layer.scaleX = layer.scaleY = 1.0;
    BE::GraphicsParams params = layer;
    // The list goes in empty and comes out with the groups applied. It is what keeps a group from
    // being applied twice, so one list must go through one whole evaluation.
    std::vector<uint32_t> visited;
    GFU::ApplySubGroupTransforms(kInner, visited, transform, TickTime(), params);
    // Inner: scale 0.5 about (0.5, 0.5) gives x 0.6, then a quarter turn about the centre moves 0.1 of the width
    // (192 pixels) down; outer: width doubled about 0.5, moved to 0.6.
    EXPECT_NEAR(params.scaleX, 0.5 * 2.0, 1e-9);
    EXPECT_NEAR(params.scaleY, 0.5, 1e-9);
    EXPECT_FLOAT_EQ(params.rotation, 90.0f);
    // After the inner group x is 0.5, the centre, so the doubled width moves nothing and the outer
    // position alone gives 0.6. In y the 192 pixels from the turn remain, as the outer group
    // leaves the height at 100 percent.
    EXPECT_NEAR(params.position.x, 0.6, 1e-6);
    EXPECT_NEAR(params.position.y, 0.5 + 192.0 / 1080, 1e-6);
    EXPECT_EQ(visited, (std::vector<uint32_t>{kInner, 5, kOuter}));

    BE::GraphicsParams again = params;
    GFU::ApplySubGroupTransforms(kInner, visited, transform, TickTime(), again);
    EXPECT_EQ(again.position, params.position) << "groups already applied are not applied again";

    // Removing needs a list of its own that starts empty. It is filled from the inside out,
    // although the outer group has to be undone first: the turn and the uneven scale do not
    // commute, and another order would miss the starting position.
    std::vector<uint32_t> removed;
    GFU::RemoveSubGroupTransforms(kInner, removed, transform, TickTime(), params);
    EXPECT_EQ(removed, (std::vector<uint32_t>{kInner, 5, kOuter}));
    EXPECT_NEAR(params.position.x, layer.position.x, 1e-6);
    EXPECT_NEAR(params.position.y, layer.position.y, 1e-6);
    EXPECT_NEAR(params.scaleX, 1.0, 1e-9);
    // Checked with a tolerance, since the angle is added and taken off again as a float.
    EXPECT_NEAR(params.rotation, 0.0f, 1e-5);
}

TEST_F(Renderer, PinsAndGroupsThatFormACycleEndTheEvaluation)
{
    Graphic graphic({});
    LayerValues values;
    values.mPins[0] = true;
    graphic.AddText(kText, graphicsfixtures::TextOf(u"One"), values);
    graphic.AddText(kShape, graphicsfixtures::TextOf(u"Two"), values);
    // Each text is the other's parent, so following the pins without a record of visited layers
    // would not end.
    graphic.PinTo(kText, kShape);
    graphic.PinTo(kShape, kText);
    // Designated initialisers have to follow the order in which the members are declared, hence
    // the vertical scale first.
    graphic.AddGroup(kInner, true, {.mVScale = 50.0f, .mHScale = 50.0f});
    graphic.AddGroup(kOuter, true, {.mVScale = 50.0f, .mHScale = 50.0f});
    graphic.PutInGroup(kText, kInner);
    graphic.PutInGroup(kInner, kOuter);
    // Closes the second cycle: the text's group lies in the outer group, which in turn lies in the
    // inner one.
    graphic.PutInGroup(kOuter, kInner);
    BE::GraphicsParams params{};
    GFU::GetParamsAtTimeWithPinning(kText, TransformOf(graphic), TickTime(), params, true);
    // 0.5 * 0.5 = 0.25. A further round through the cycle would halve it again.
    EXPECT_NEAR(params.scaleX, 0.25, 1e-9) << "each group of the cycle once";
}

TEST_F(Renderer, TheConversionsRecordTheParentAsThePinnedEvaluationReadsIt)
{
    Graphic graphic({.mPixelAspectRatio = {2, 1}});
    auto shape = graphic.AddShape(kShape, graphicsfixtures::Rectangle(0, 0, 400, 100), {}, {});
    BE::GraphicsParams parentParams{};
    GFU::GetParamsAtTime(shape, TickTime(), parentParams);
    // Measured with the same pixel aspect ratio, whole pixels and stroke setting as the conversion
    // uses, so the recorded size can be compared without a tolerance of pixels.
    const BoxT<int32_t> box = GFU::GetLayerBounds(ML::kMatchnameShape, parentParams, GFU::ParamListOf(shape), {2, 1},
                                                  graphic.Sequence()->GetFrameRect(), {}, TickTime(), false, true);

    ML::GraphicsLayerParams params{};
    params.position = {0.5, 0.5};
    GFU::ConvertAbsoluteToPinnedGraphicsLayerParams(params, {}, shape, graphic.Sequence(), graphic.Item(), TickTime(),
                                                    ML::PinData(true, true, true, true));
    EXPECT_FLOAT_EQ(params.pinParentWidth, box.width * 2.0f) << "widths widened by the pixel aspect ratio";
    EXPECT_FLOAT_EQ(params.pinParentHeight, static_cast<float>(box.height)) << "heights as they are";
    // With left and right both pinned the position is taken from the parent's left edge, as a
    // fraction of the frame's 1920 pixels.
    EXPECT_NEAR(params.position.x, 0.5 - static_cast<float>(box.x) / 1920.0f, 1e-7);

    ML::GraphicsLayerParams framed{};
    framed.position = {0.5, 0.5};
    // An empty parent stands for the frame. The right edge lies at 1, so 0.5 - 1 = -0.5, the
    // reverse of the step that adds a whole frame when such a pin is evaluated.
    GFU::ConvertAbsoluteToPinnedGraphicsLayerParams(framed, {}, {}, graphic.Sequence(), graphic.Item(), TickTime(),
                                                    ML::PinData(false, true, true, false));
    EXPECT_NEAR(framed.position.x, -0.5, 1e-9) << "pinned right to the frame";
    EXPECT_EQ(framed.pinParentRotation, 0.0f);
    EXPECT_EQ(framed.pinParentWidth, 0.0f);

    // Without a pin the position is kept even though a parent is given.
    ML::GraphicsLayerParams unpinned = framed;
    GFU::ConvertAbsoluteToPinnedGraphicsLayerParams(unpinned, {}, shape, graphic.Sequence(), graphic.Item(), TickTime(),
                                                    ML::PinData());
    EXPECT_EQ(unpinned.position, framed.position);
}

TEST_F(Renderer, MovingBetweenGroupsKeepsThePictureAndTheLockOnlyWhenBothScalesChangeAlike)
{
    Graphic graphic({});
    graphic.AddText(kText, graphicsfixtures::TextOf(u"Moving"), {});
    graphic.AddGroup(kInner, true, {.mVScale = 50.0f, .mHScale = 50.0f});
    // Unlike the inner group this one scales the two axes differently, which is what breaks the
    // lock further down.
    graphic.AddGroup(kOuter, true, {.mVScale = 100.0f, .mHScale = 25.0f, .mScaleLock = false});
    graphic.PutInGroup(kText, kInner);

    ML::GraphicsLayerParams params{};
    params.position = {0.3, 0.6};
    params.hScale = params.vScale = 0.5f;
    params.scaleLock = true;
    // The third argument is the group the layer leaves and the fourth the one it enters; 0 is no
    // group. From none to none the position stays exactly as it was.
    const ML::GraphicsLayerParams same = GFU::UpdateGraphicsLayerParamsForGroup(params, 0, 0, 0, graphic.Item(), {});
    EXPECT_EQ(same.position, params.position);
    EXPECT_TRUE(same.scaleLock);
    ML::GraphicsLayerParams flat = params;
    flat.vScale = 0.0f;
    // A scale of zero drops the lock, even when the layer changes no group.
    EXPECT_FALSE(GFU::UpdateGraphicsLayerParamsForGroup(flat, 0, 0, 0, graphic.Item(), {}).scaleLock);

    // Leaving the inner group, the layer takes over its scale to look the same: 0.5 * 0.5 = 0.25
    // on both axes, so the lock holds.
    const ML::GraphicsLayerParams uniform =
        GFU::UpdateGraphicsLayerParamsForGroup(params, 0, kInner, 0, graphic.Item(), {});
    EXPECT_FLOAT_EQ(uniform.hScale, 0.25f);
    EXPECT_TRUE(uniform.scaleLock);
    // The inner scale is multiplied in and the outer one divided out: 0.5 * 0.5 / 0.25 = 1 across,
    // but 0.5 * 0.5 / 1 = 0.25 down. The axes changed by different factors, so the lock is
    // released.
    const ML::GraphicsLayerParams moved =
        GFU::UpdateGraphicsLayerParamsForGroup(params, 0, kInner, kOuter, graphic.Item(), {});
    EXPECT_FLOAT_EQ(moved.hScale, 1.0f);
    EXPECT_FLOAT_EQ(moved.vScale, 0.25f);
    EXPECT_FALSE(moved.scaleLock);
    EXPECT_EQ(moved.pinParentWidth, 0.0f);
}

TEST_F(Renderer, ATransformedPositionPassesThePinningAndTheRoll)
{
    PointT<double> position{0.3, 0.7};
    // Without a transform the position passes through untouched, which also leaves it ready for
    // the second half.
    GFU::GetTransformedPosition(position, kText, {}, TickTime(), TickTime());
    EXPECT_EQ(position, (PointT<double>{0.3, 0.7}));

    Graphic graphic({});
    graphic.AddText(kText, graphicsfixtures::TextOf(u"Rolling"), {});
    BE::GraphicsRoll roll;
    roll.mRolls = true;
    graphic.Roll(roll);
    const InterfaceRef<BE::IGraphicsTransform> transform = TransformOf(graphic);
    // The roll is reached by asking the same transform for another interface; the reference is
    // empty if it does not offer one, hence the assertion before its use.
    const InterfaceRef<BE::IGraphicsRollTransform> rolling(transform);
    ASSERT_TRUE(rolling);
    const TickTime time(3 * kSecond);
    // Layer 99 was not added to the graphic, so the pinning contributes nothing and only the roll
    // can move the position.
    GFU::GetTransformedPosition(position, 99, transform, time, time);
    // The expected offset is read from the transform itself, so what is checked is that the roll
    // is added once to y, not how large it is.
    EXPECT_NEAR(position.y, 0.7 + rolling->GetRollOffset(time).y, 1e-12) << "a layer the pinning does not know";
    EXPECT_EQ(position.x, 0.3);
}

} // namespace
