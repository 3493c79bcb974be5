// Boxes of real layers: shapes by their path and stroke, texts by their laid-out document, clips by their clip,
// groups by the frame; turned by their rotation, and text selections line by line.

#include "GraphicsFixture.h"

#include "Src/Graphics/BoundsComponent.h"
#include "Src/Graphics/BoundsLayer.h"
#include "Src/Graphics/BoundsRotated.h"
#include "Src/Graphics/LayerParams.h"
#include "Src/Graphics/PinnedParams.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using graphicsfixtures::Graphic;
using graphicsfixtures::LayerValues;
using zumcore::geom::BoxT;
using zumcore::geom::PointT;
using zummediatypes::TickTime;
namespace GFU = ML::GraphicsFilterUtils;

// Compares the four members one by one within 1e-3, since the boxes come out of float arithmetic
// on fractions of the frame. EXPECT rather than ASSERT lets one wrong box report all its members,
// each with the text of its case.
void ExpectBox(const BoxT<float>& inActual, const BoxT<float>& inExpected, const char* inWhat)
{
    EXPECT_NEAR(inActual.x, inExpected.x, 1e-3) << inWhat;
    EXPECT_NEAR(inActual.y, inExpected.y, 1e-3) << inWhat;
    EXPECT_NEAR(inActual.width, inExpected.width, 1e-3) << inWhat;
    EXPECT_NEAR(inActual.height, inExpected.height, 1e-3) << inWhat;
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own mGraphic
// and may number its layers from 1 again. KRXWrapper is started once for the suite and ended after
// its last test.
class LayerBounds : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_GE(KRXWrapper::Initialize(), 0); }
    static void TearDownTestSuite() { KRXWrapper::Terminate(); }

    // Reads the effect's parameters at time zero and lets its match name decide how
    // GetLayerBoundsF32 measures it. By default the stroke counts and the decorations, margins and
    // shadows, do not.
    BoxT<float> BoxOf(const BE::Ref<BE::IComponent>& inComponent, bool inDecorations = false, bool inStroke = true)
    {
        BE::GraphicsParams params{};
        GFU::GetParamsAtTime(inComponent, TickTime(), params);
        // Only a clip is asked for its clip rectangle; the other kinds pass an empty one and are
        // measured from their parameters or the frame.
        const zumcore::geom::RectT<int32_t> clip = inComponent->GetMatchName() == ML::kMatchnameClip
                                                       ? GFU::ClipRectOf(inComponent)
                                                       : zumcore::geom::RectT<int32_t>{};
        return GFU::GetLayerBoundsF32(inComponent->GetMatchName(), params, GFU::ParamListOf(inComponent),
                                      mGraphic.Sequence()->GetPixelAspectRatio(), mGraphic.Sequence()->GetFrameRect(),
                                      clip, TickTime(), inDecorations, inStroke);
    }

    /// Layer pixels on frame pixels: position on the anchor, scale 1.
    static LayerValues InPlace()
    {
        // With position and anchor on the same point, layer and frame pixels coincide, so expected
        // boxes can be written in the coordinates of the path itself.
        LayerValues values;
        values.mPosition = values.mAnchor = {0.5, 0.5};
        return values;
    }

    Graphic mGraphic{{}};
};

TEST_F(LayerBounds, AShapeIsItsPathGrownByItsStrokeAndWithDecorationsByItsShadows)
{
    // The strokes add up to 4, and half of that lies outside the path: each side grows by 2, which
    // turns (10, 20, 100, 50) into (8, 18, 104, 54).
    auto shape = mGraphic.AddShape(1, graphicsfixtures::Rectangle(10, 20, 100, 50), {1.5f, 2.5f}, InPlace(),
                                   {{true, 90.0f, 10.0f, 2.0f, 20.0f}, {false, 270.0f, 50.0f, 9.0f, 0.0f}});
    ExpectBox(BoxOf(shape), {8, 18, 104, 54}, "strokes of 1.5 and 2.5 together");
    // The shadow at 90 degrees adds 2 + 10 + 20 / 20 = 13 on the right and 2 + 1 = 3 at the
    // bottom. The hidden one would have moved the left edge, which stays at 8.
    ExpectBox(BoxOf(shape, true), {8, 18, 117, 57}, "the visible shadow only");
    // The factor 2 divides the horizontal origin only: 10 becomes 5 and 20 stays.
    EXPECT_EQ(GFU::GetShapePathOrigin(ML::kMatchnameShape, GFU::ParamListOf(shape), 2.0f, TickTime()),
              (PointT<float>{5, 20}));
    // The match name decides, not the parameters: the same shape parameters asked for as a text
    // give the zero origin.
    EXPECT_EQ(GFU::GetShapePathOrigin(ML::kMatchnameText, GFU::ParamListOf(shape), 2.0f, TickTime()),
              (PointT<float>{0, 0}));

    auto broken = mGraphic.AddShape(2, {}, {}, InPlace());
    // A single key at time zero puts two bytes in the place of the path, so that reading it fails.
    graphicsfixtures::Animate<MF::BinaryData>(broken, ML::kShapeFilter_PathParamIndex,
                                              {{TickTime(), MF::BinaryData("VS", 2)}});
    EXPECT_EQ(BoxOf(broken, true), (BoxT<float>{})) << "a path that cannot be read has no box";
    EXPECT_EQ(GFU::GetShapePathOrigin(ML::kMatchnameShape, GFU::ParamListOf(broken), 1.0f, TickTime()),
              (PointT<float>{0, 0}));
}

TEST_F(LayerBounds, ATextIsItsLayoutWithItsStrokeAndItsMarginsAndShadowsAsDecorations)
{
    KRXWrapper::TextDocument document = graphicsfixtures::TextOf(u"Bounds");
    // The plain text is added before the document is changed, so it serves as the measure for the
    // decorated one, which has the same words.
    auto plain = mGraphic.AddText(1, document, InPlace());
    document.strokeWidth = 3.0f;
    document.margins = true;
    document.firstMargin = 4.0f;
    document.secondMargin = 1.0f;
    document.shadows = {{true, 180.0f, 6.0f, 1.0f, 0.0f}};
    auto decorated = mGraphic.AddText(2, document, InPlace());

    const BoxT<float> box = BoxOf(plain);
    ASSERT_GT(box.width, 0.0f);
    ASSERT_GT(box.height, 0.0f);
    const BoxT<float> stroked = BoxOf(decorated);
    // A text's stroke reaches out by its full width, 3 on each side and 6 in all, whereas a
    // shape's reaches out by half.
    EXPECT_NEAR(stroked.x, box.x - 3.0f, 1e-3);
    EXPECT_NEAR(stroked.width, box.width + 6.0f, 1e-3);
    EXPECT_EQ(BoxOf(decorated, false, false), box) << "without the stroke";
    // Margins of 4 + 1 all round; the shadow falls straight down by 6 with its size of 1, and its size also
    // reaches the right, on whose side a straight fall counts.
    const BoxT<float> all = BoxOf(decorated, true);
    // Left and top move by the margins alone, 5 each, because a shadow that falls straight down
    // grows only the right and the bottom.
    EXPECT_NEAR(all.x, stroked.x - 5.0f, 1e-3);
    EXPECT_NEAR(all.y, stroked.y - 5.0f, 1e-3);
    EXPECT_NEAR(all.width, stroked.width + 10.0f + 1.0f, 1e-3);
    EXPECT_NEAR(all.height, stroked.height + 10.0f + 7.0f, 1e-3);

    // Without characters the layout has no width to divide by. The box must still have finite
    // coordinates, as a NaN here would spread into whatever is placed from it.
    auto empty = mGraphic.AddText(3, graphicsfixtures::TextOf(u""), InPlace());
    const BoxT<float> nothing = BoxOf(empty, true);
    EXPECT_EQ(nothing.width, 0.0f);
    EXPECT_TRUE(std::isfinite(nothing.x) && std::isfinite(nothing.y));

    auto damaged = mGraphic.AddText(4, document, InPlace());
    // The damaged layer keeps the document's shadows and margins out of its box too: with
    // decorations asked for, the result is still exactly the empty box.
    graphicsfixtures::Animate<MF::BinaryData>(damaged, ML::kTextFilter_DocumentParamIndex,
                                              {{TickTime(), MF::BinaryData("VTX", 3)}});
    EXPECT_EQ(BoxOf(damaged, true), (BoxT<float>{}));
}

TEST_F(LayerBounds, ClipsAndGroupsFillTheFrameAndWidePixelsNarrowTheClip)
{
    auto clip = mGraphic.AddClip(1, 1920, 1080, {});
    auto group = mGraphic.AddGroup(2, false, {});
    auto sub = mGraphic.AddGroup(3, true, {});
    EXPECT_EQ(BoxOf(clip), (BoxT<float>{0, 0, 1920, 1080}));
    EXPECT_EQ(BoxOf(group), (BoxT<float>{0, 0, 1920, 1080}));
    EXPECT_EQ(BoxOf(sub), BoxOf(group)) << "a sub-group measures as a group";

    // Pixels twice as wide halve the clip to 1920 / 2 = 960, and the anchor in the middle puts its
    // left edge at 960 - 480 = 480.
    Graphic wide({.mPixelAspectRatio = {2, 1}});
    auto wideClip = wide.AddClip(1, 1920, 1080, {});
    BE::GraphicsParams params{};
    const BoxT<int32_t> box =
        GFU::GetComponentBounds(wideClip, wide.Item(), wide.Sequence(), TickTime(), params, false, false);
    EXPECT_EQ(box, (BoxT<int32_t>{480, 0, 960, 1080}));
    // The params are an output of GetComponentBounds as well, filled with the values the box was
    // placed by.
    EXPECT_EQ(params.position, (PointT<double>{0.5, 0.5}));
}

TEST_F(LayerBounds, TurnedLayersGiveTheirCornersInTheUnturnedOrder)
{
    // The rectangle's centre is (910 + 50, 515 + 25) = (960, 540), the very point the layer turns
    // about, so the turned corners lie evenly around it.
    LayerValues turned = InPlace();
    turned.mRotation = 90.0f;
    auto shape = mGraphic.AddShape(1, graphicsfixtures::Rectangle(910, 515, 100, 50), {}, turned);
    const auto corners = GFU::GetRotatedGraphicsRectF32(shape, {}, mGraphic.Sequence(), TickTime(), false, false);
    ASSERT_EQ(corners.size(), 4u);
    // About the position (960, 540): the top-left (910, 515) goes to (985, 490).
    EXPECT_NEAR(corners[0].x, 985.0f, 1e-3);
    EXPECT_NEAR(corners[0].y, 490.0f, 1e-3);
    // Index 2 is the unturned bottom-right (1010, 565). Its offset (50, 25) turns into (-25, 50),
    // which gives (935, 590).
    EXPECT_NEAR(corners[2].x, 935.0f, 1e-3);
    EXPECT_NEAR(corners[2].y, 590.0f, 1e-3);
    const auto whole = GFU::GetRotatedGraphicsRect(shape, {}, mGraphic.Sequence(), TickTime(), false, false);
    ASSERT_EQ(whole.size(), 4u);
    // The integer variant keeps the corner order and drops the fractions, so it can be compared
    // index by index with the float one.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(whole[i], (PointT<int32_t>{int32_t(corners[i].x), int32_t(corners[i].y)})) << "truncated";

    auto motion = mGraphic.AddMotion({});
    EXPECT_TRUE(GFU::GetRotatedGraphicsRectF32(motion, {}, mGraphic.Sequence(), TickTime(), false, false).empty())
        << "Motion is no layer kind";
}

TEST_F(LayerBounds, ASelectionOverThreeLinesGivesThreeTurnedOutlines)
{
    LayerValues values = InPlace();
    values.mRotation = 10.0f;
    auto text = mGraphic.AddText(1, graphicsfixtures::TextOf(u"First\nSecond\nThird"), values);
    // Counting the line breaks, the second line starts at 6 and the third at 13, so 2 to 15 begins
    // inside the first line, takes in the whole second and ends inside the third.
    const auto outlines = GFU::GetRotatedTextSelectionRects(2, 15, text, {}, mGraphic.Sequence(), TickTime());
    ASSERT_EQ(outlines.size(), 3u);
    for (const auto& outline : outlines)
    {
        ASSERT_EQ(outline.size(), 4u);
        // Corner 0 to corner 1 is the top edge, so its slope shows both the rotation and that the
        // order of the corners survived it.
        EXPECT_NEAR(std::atan2(outline[1].y - outline[0].y, outline[1].x - outline[0].x), 10.0 * M_PI / 180, 1e-4);
    }
    EXPECT_LT(outlines[0][0].y, outlines[2][0].y) << "top to bottom";
    // A selection whose start is its end covers no characters and gives no outline, not one of
    // zero width.
    EXPECT_TRUE(GFU::GetRotatedTextSelectionRects(4, 4, text, {}, mGraphic.Sequence(), TickTime()).empty());
}

} // namespace
