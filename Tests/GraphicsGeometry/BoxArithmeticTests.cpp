// The arithmetic of layer boxes: placing, decorating, rounding and turning them. Expected values are worked out
// by hand from the placement and rotation rules.

#include "Src/Graphics/BoundsGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ML::GraphicsFilterUtils::LayerBoxF;
using ML::GraphicsFilterUtils::LayerBoxI;
using zumcore::geom::PointT;
namespace GFU = ML::GraphicsFilterUtils;

// Positions and anchors are fractions of this frame, so 0.5 stands for pixel 960 across and 540
// down.
constexpr LayerBoxI kFrame{0, 0, 1920, 1080};

// Position and anchor coincide at the centre, which leaves the scale as the only thing that can
// move or resize a box placed with these params.
BE::GraphicsParams Centred(double inScale = 1.0)
{
    BE::GraphicsParams params;
    params.position = {0.5, 0.5};
    params.anchor = {0.5, 0.5};
    params.scaleX = inScale;
    params.scaleY = inScale;
    return params;
}

TEST(BoxArithmetic, AClipOrAGroupThatFillsTheFrameIsTheFrameAndWiderPixelsNarrowIt)
{
    EXPECT_EQ(GFU::PlaceClipBox(Centred(), kFrame, kFrame, 1.0f), (LayerBoxF{0, 0, 1920, 1080}));
    // 1920 / 2 = 960 wide, and half of that to the left of pixel 960 gives x 480. The height is
    // not touched.
    EXPECT_EQ(GFU::PlaceClipBox(Centred(), kFrame, kFrame, 2.0f), (LayerBoxF{480, 0, 960, 1080}))
        << "the width is divided by the pixel aspect ratio, about the anchor";
    // A LocalBox lists width and height before its origin, while the layer boxes list x and y
    // first; the initialisers here depend on that order.
    const GFU::LocalBox frame{1920, 1080, 0, 0};
    EXPECT_EQ(GFU::PlaceLocalBox(frame, Centred(), kFrame, 1.0f), (LayerBoxF{0, 0, 1920, 1080}));
    EXPECT_EQ(GFU::PlaceLocalBox(frame, Centred(0.5), kFrame, 1.0f), (LayerBoxF{480, 270, 960, 540}))
        << "a group scales about its anchor";
}

TEST(BoxArithmetic, ContentScalesAboutTheAnchorWhereverItsOwnOriginLies)
{
    // Position on the anchor at scale 1: layer pixels are frame pixels, so content at (8, 18) stays there. At
    // scale 2 it moves away from the anchor's pixel (960, 540) by twice its distance.
    const GFU::LocalBox shape{104, 54, 8, 18};
    const LayerBoxF same = GFU::PlaceLocalBox(shape, Centred(), kFrame, 1.0f);
    EXPECT_NEAR(same.x, 8.0f, 1e-3);
    EXPECT_NEAR(same.y, 18.0f, 1e-3);
    EXPECT_FLOAT_EQ(same.width, 104.0f);
    EXPECT_FLOAT_EQ(same.height, 54.0f);
    // Worked out, x is 960 - 952 * 2 = -944 and y is 540 - 522 * 2 = -504: a placed box may lie
    // outside the frame and is not cut to it.
    const LayerBoxF doubled = GFU::PlaceLocalBox(shape, Centred(2.0), kFrame, 1.0f);
    EXPECT_NEAR(doubled.x, 960.0f + (8.0f - 960.0f) * 2.0f, 1e-2);
    EXPECT_NEAR(doubled.y, 540.0f + (18.0f - 540.0f) * 2.0f, 1e-2);
    EXPECT_FLOAT_EQ(doubled.width, 208.0f);
}

TEST(BoxArithmetic, AnEmptyContentGivesAFiniteBoxOfNoSizeAtThePosition)
{
    // With nothing to measure, the box shrinks to the position itself, 0.5 * 1920 and 0.5 * 1080.
    // The exact comparison also rules out NaN, which equals nothing.
    const LayerBoxF box = GFU::PlaceLocalBox({0, 0, 0, 0}, Centred(), kFrame, 1.0f);
    EXPECT_EQ(box, (LayerBoxF{960, 540, 0, 0}));
    // The second argument is the frame the fractions refer to and the third is the clip, whose
    // size is kept although the frame is empty.
    EXPECT_EQ(GFU::PlaceClipBox(Centred(), {0, 0, 0, 0}, kFrame, 1.0f), (LayerBoxF{0, 0, 1920, 1080}))
        << "a frame without extent places by no fraction rather than by NaN";
}

TEST(BoxArithmetic, ShadowsGrowTheSidesTheyFallOnByOffsetSizeAndBlur)
{
    struct Case
    {
        const char* what;
        std::vector<GFU::ShadowExtent> shadows;
        LayerBoxF expected;
    };
    // An offset of zero along an axis counts as falling right or down. In "left and up" the first
    // shadow therefore adds 10 + 2 on the left and 2 at the bottom, the second 5 + 1 at the top
    // and 1 on the right: 50 + 12 + 1 = 63 wide and 50 + 6 + 2 = 58 high.
    const Case cases[] = {
        // Angle 90 casts right: dx 10, blur 20 / 20 = 1, so right grows by 2 + 10 + 1; dy is -0, not below 0.
        {"one to the right", {{true, 90, 10, 2, 20}}, {100, 100, 63, 53}},
        {"an invisible one", {{false, 90, 10, 2, 20}}, {100, 100, 50, 50}},
        // Angle 270 casts left, 0 up: left and top grow.
        {"left and up", {{true, 270, 10, 2, 0}, {true, 0, 5, 1, 0}}, {88, 94, 63, 58}},
        {"none", {}, {100, 100, 50, 50}},
    };
    for (const Case& c : cases)
    {
        // AddShadows grows the box in place, so each case needs a fresh one.
        LayerBoxF box{100, 100, 50, 50};
        GFU::AddShadows(c.shadows, box);
        EXPECT_NEAR(box.x, c.expected.x, 1e-4) << c.what;
        EXPECT_NEAR(box.y, c.expected.y, 1e-4) << c.what;
        EXPECT_NEAR(box.width, c.expected.width, 1e-4) << c.what;
        EXPECT_NEAR(box.height, c.expected.height, 1e-4) << c.what;
    }
}

TEST(BoxArithmetic, IntegerBoxesAddAHalfAndTruncateEachMember)
{
    // -0.6 + 0.5 is -0.1 and truncates to 0, where rounding to nearest would give -1. Sizes are
    // rounded apart from origins, so edges can shift: 0.5 + 10.5 ends at 11, but the rounded box
    // ends at 1 + 11 = 12.
    EXPECT_EQ(GFU::RoundBox({-0.6f, 0.5f, 10.49f, 10.5f}), (LayerBoxI{0, 1, 10, 11}));
}

TEST(BoxArithmetic, RotationTurnsCornersClockwiseAboutThePivotInWidenedPixels)
{
    std::vector<PointT<float>> corners{{50, 80}};
    // The offset from the pivot is (-50, -20). With y pointing down, a clockwise quarter turn
    // makes it (20, -50), hence (120, 50).
    GFU::RotateCorners(90.0f, {100, 100}, 1.0f, corners);
    EXPECT_NEAR(corners[0].x, 120.0f, 1e-4);
    EXPECT_NEAR(corners[0].y, 50.0f, 1e-4);

    // With pixels twice as wide, a 100 x 50 box turned by 90 degrees about its centre becomes 25 x 200.
    const LayerBoxF box{0, 0, 100, 50};
    BE::GraphicsParams params;
    params.position = {50.0 / 1920, 25.0 / 1080};
    std::vector<PointT<float>> turned = GFU::CornersOf(box);
    // Pivot and corners must be widened by the same ratio. The pivot becomes (100, 25) and the
    // top-left offset (-100, -25) turns into (25, -100), that is x 125 widened, 62.5 after
    // narrowing, and y -75. The bottom-right lands at (37.5, 125).
    GFU::RotateCorners(90.0f, GFU::PositionPivot(params, kFrame, 2.0f), 2.0f, turned);
    ASSERT_EQ(turned.size(), 4u);
    EXPECT_NEAR(turned[0].x - turned[2].x, 25.0f, 1e-3) << "top-left stays first: it went to the right";
    EXPECT_NEAR(turned[2].y - turned[0].y, 200.0f, 1e-3);

    // Negative zero compares equal to zero and must take the same way out. The comparison is
    // exact, so no rounding from widening and narrowing may show.
    for (float zero : {0.0f, -0.0f})
    {
        std::vector<PointT<float>> same = GFU::CornersOf(box);
        GFU::RotateCorners(zero, {7, 9}, 2.0f, same);
        EXPECT_EQ(same, GFU::CornersOf(box)) << "a rotation of exactly zero returns the corners";
    }
}

TEST(BoxArithmetic, CornersComeTopLeftFirstClockwiseAndTruncateTowardZero)
{
    EXPECT_EQ(GFU::CornersOf({1, 2, 3, 4}), (std::vector<PointT<float>>{{1, 2}, {4, 2}, {4, 6}, {1, 6}}));
    // Unlike RoundBox no half is added, so 10.9 gives 10, and negative values move up toward zero:
    // -3.5 gives -3.
    EXPECT_EQ(GFU::TruncateCorners({{-0.7f, 10.9f}, {2.5f, -3.5f}}), (std::vector<PointT<int32_t>>{{0, 10}, {2, -3}}));
}

TEST(BoxArithmetic, AClipTurnsAboutItsAnchorInsideItsBox)
{
    BE::GraphicsParams params = Centred();
    params.anchor = {0.25, 0.75};
    // The anchor is taken as a fraction of the clip's own box, not of the frame: x is (100 + 100)
    // * 2 = 400 in widened pixels and y is 75 + 200 = 275. The position, still at 0.5, plays no
    // part.
    const PointT<float> pivot = GFU::ClipPivot(params, kFrame, {100, 200, 400, 100}, 2.0f);
    EXPECT_FLOAT_EQ(pivot.x, (0.25f * 400 + 100) * 2.0f);
    EXPECT_FLOAT_EQ(pivot.y, 0.75f * 100 + 200);
}

} // namespace
