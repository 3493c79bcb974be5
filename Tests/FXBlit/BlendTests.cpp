/*
 * Checks the pixel blend and rectangle composite callbacks by running them on small worlds and
 * comparing each destination pixel with a reference model. The matching tests fill their sources
 * from a seeded generator, call the callback, then recompute the expected pixel from the same
 * inputs. Blend mixes two sources into a separate output, while Composite changes its destination
 * in place, so that test must copy the old pixels before the call. The remaining tests pin down a
 * hand-worked blend and the argument errors.
 */
#include "BlitModel.h"

#include "Src/FXSupport/Pixels/BlendCallbacks.h"

namespace BlitTest {
namespace {

class Blend : public WithTables
{};

// Each world of a blend has its own stride: three layouts at once, odd widths, every ratio class.
TEST_F(Blend, PremultipliedAndStraightMatchTheModelOnEveryTargetAndLayout)
{
    // The generator lives outside the lambda and is captured by reference, so its sequence carries
    // on from one case to the next instead of restarting.
    std::mt19937 random(7);
    const int32_t widths[] = {1, 3, 17, 33, 67};
    // The values sit on and just past both ends, 0 and 65536. For -5 and 65537 the callbacks must
    // still return success and agree with the model.
    const int32_t ratios[] = {-5, 0, 1, 255, 12345, 32768, 65535, 65536, 65537};
    OnEveryTarget([&] {
        for (const Layout layout : kAllLayouts)
            for (const int32_t width : widths)
            {
                SCOPED_TRACE(testing::Message() << NameOf(layout) << " width " << width);
                // Both sources are larger than the three-row outputs, and this one is also two
                // columns wider. Stepping through it by the destination's width would pick up the
                // wrong pixels from the second row on.
                TestWorld first(width + 2, 4, Layout::kPadded);
                TestWorld second(width, 5, layout);
                first.Randomise(random, true);
                second.Randomise(random, true);
                for (const int32_t ratio : ratios)
                {
                    SCOPED_TRACE(ratio);
                    // This choice never equals the second source's layout: kField normally,
                    // kBottomUp when that source is already kField. The straight output shares the
                    // second source's layout instead.
                    TestWorld premultiplied(width, 3, layout == Layout::kField ? Layout::kBottomUp : Layout::kField);
                    TestWorld straight(width, 3, layout);
                    // A failed ASSERT here returns from the lambda only, not from the whole test
                    // body.
                    ASSERT_EQ(ML::FX40CB_blend_premul(nullptr, &first.World(), &second.World(), ratio,
                                                      &premultiplied.World()),
                              KX_Err_NONE);
                    ASSERT_EQ(
                        ML::FX40CB_blend_straight(nullptr, &first.World(), &second.World(), ratio, &straight.World()),
                        KX_Err_NONE);
                    for (int32_t y = 0; y < 3; ++y)
                        for (int32_t x = 0; x < width; ++x)
                        {
                            const KX_Pixel a = first.At(x, y);
                            const KX_Pixel b = second.At(x, y);
                            // Premultiplied channels are independent, so alpha goes through the
                            // same byte formula as the colours. The straight model needs whole
                            // pixels, because there alpha decides how much each colour counts.
                            const KX_Pixel expected{Model::BlendPremultipliedByte(a.alpha, b.alpha, ratio),
                                                    Model::BlendPremultipliedByte(a.red, b.red, ratio),
                                                    Model::BlendPremultipliedByte(a.green, b.green, ratio),
                                                    Model::BlendPremultipliedByte(a.blue, b.blue, ratio)};
                            ASSERT_EQ(premultiplied.At(x, y), expected) << x << "," << y;
                            ASSERT_EQ(straight.At(x, y), Model::BlendStraight(a, b, ratio)) << x << "," << y;
                        }
                    EXPECT_TRUE(premultiplied.MarkersIntact());
                    EXPECT_TRUE(straight.MarkersIntact());
                }
                EXPECT_TRUE(first.MarkersIntact());
                EXPECT_TRUE(second.MarkersIntact());
            }
    });
}

TEST_F(Blend, StraightTakesTheColourOfTheOnlyVisibleSource)
{
    TestWorld clear(1, 1);
    TestWorld opaque(1, 1);
    TestWorld out(1, 1);
    // The invisible pixel has a non-zero colour on purpose: plain averaging at half ratio would
    // give red (10 + 200) / 2 = 105 rather than 200.
    clear.At(0, 0) = {0, 10, 20, 30};
    opaque.At(0, 0) = {255, 200, 100, 50};
    ASSERT_EQ(ML::FX40CB_blend_straight(nullptr, &clear.World(), &opaque.World(), 32768, &out.World()), KX_Err_NONE);
    // Half of 255 is 127.5, and the expected alpha is 128, so the result rounds up.
    EXPECT_EQ(out.At(0, 0), (KX_Pixel{128, 200, 100, 50}));
}

TEST_F(Blend, RefusesMissingWorldsAndSourcesSmallerThanTheDestination)
{
    TestWorld big(4, 4);
    TestWorld narrow(3, 4);
    TestWorld low(4, 3);
    // This copies the layer description, so clearing its data pointer leaves big usable in the
    // other calls.
    KX_LayerDef noPixels = big.World();
    noPixels.data = nullptr;
    for (const auto blend : {&ML::FX40CB_blend_premul, &ML::FX40CB_blend_straight})
    {
        TestWorld out(4, 4);
        out.Fill({1, 2, 3, 4});
        // One source is a column short and the other a row short, each in a different argument
        // position, so both dimensions and both sources are covered.
        EXPECT_EQ(blend(nullptr, &narrow.World(), &big.World(), 100, &out.World()), KX_Err_BAD_ARGUMENT);
        EXPECT_EQ(blend(nullptr, &big.World(), &low.World(), 100, &out.World()), KX_Err_BAD_ARGUMENT);
        EXPECT_EQ(blend(nullptr, nullptr, &big.World(), 100, &out.World()), KX_Err_BAD_ARGUMENT);
        EXPECT_EQ(blend(nullptr, &big.World(), &noPixels, 100, &out.World()), KX_Err_BAD_ARGUMENT);
        EXPECT_EQ(blend(nullptr, &big.World(), &big.World(), 100, nullptr), KX_Err_BAD_ARGUMENT);
        // The fill colour must survive all five refused calls.
        EXPECT_EQ(out.At(3, 3), (KX_Pixel{1, 2, 3, 4}));
        // A larger source is fine: the destination's size is what is mixed.
        TestWorld small(2, 2);
        EXPECT_EQ(blend(nullptr, &big.World(), &big.World(), 100, &small.World()), KX_Err_NONE);
    }
}

// The alias takes its type from one callback, so the variant table compiles only while all four
// share that signature.
class Composite : public WithTables
{
protected:
    using Callback = decltype(&ML::FX40CB_composite_rect_best_premul);
};

// The four variants are two bodies; each is checked against the model, row selection and clipping included.
TEST_F(Composite, MatchesTheModelWithFieldsOpacitiesAndClipping)
{
    struct Variant
    {
        Callback callback;
        bool straight;
    };
    const Variant variants[] = {{&ML::FX40CB_composite_rect_best_premul, false},
                                {&ML::FX40CB_composite_rect_draft_premul, false},
                                {&ML::FX40CB_composite_rect_best_straight, true},
                                {&ML::FX40CB_composite_rect_draft_straight, true}};
    struct Placement
    {
        KX_Rect rect;
        bool hasRect;
        int32_t x;
        int32_t y;
    };
    // In order: no rectangle, a plain offset, a rectangle overhanging the source, a destination
    // above the top edge, one wholly off the right, an inverted rectangle that selects nothing,
    // and extreme coordinates.
    const Placement placements[] = {
        {{}, false, 0, 0},
        {{1, 1, 5, 4}, true, 2, 3},
        {{-3, -2, 9, 9}, true, -1, 1},
        {{0, 0, 7, 5}, true, 4, -2},
        {{2, 1, 7, 5}, true, 100, 0},
        {{5, 1, 2, 4}, true, 0, 0},
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, true, INT32_MIN, INT32_MAX},
    };
    std::mt19937 random(11);
    for (const Variant& variant : variants)
        for (const Placement& placement : placements)
            for (const int32_t opacity : {255, 128, 0x1FF40, 1})
                for (const int32_t field : {0, 1, 2})
                {
                    SCOPED_TRACE(testing::Message() << "straight " << variant.straight << " at " << placement.x << ","
                                                    << placement.y << " opacity " << opacity << " field " << field);
                    TestWorld source(7, 5, Layout::kPadded);
                    TestWorld dest(6, 7, Layout::kField);
                    source.Randomise(random, !variant.straight);
                    dest.Randomise(random, !variant.straight);
                    // Taken before the call because the model needs the old destination pixel,
                    // both as the backdrop and as the expected value where nothing is drawn.
                    const std::vector<KX_Pixel> before = dest.Pixels();
                    ASSERT_EQ(variant.callback(nullptr, placement.hasRect ? &placement.rect : nullptr, opacity,
                                               &source.World(), placement.x, placement.y, field, 5, &dest.World()),
                              KX_Err_NONE);
                    const KX_Rect r = placement.hasRect ? placement.rect : KX_Rect{0, 0, 7, 5};
                    for (int32_t y = 0; y < 7; ++y)
                        for (int32_t x = 0; x < 6; ++x)
                        {
                            KX_Pixel expected = before[size_t(y) * 6 + size_t(x)];
                            // Maps a destination pixel back to the source: with rectangle left 1
                            // placed at x 2, destination column 4 reads source column 1 + (4 - 2)
                            // = 3. The sums are 64-bit because the extreme placement would
                            // overflow 32 bits.
                            const int64_t sx = int64_t{r.left} + (x - int64_t{placement.x});
                            const int64_t sy = int64_t{r.top} + (y - int64_t{placement.y});
                            const bool inRect = sx >= r.left && sx < r.right && sy >= r.top && sy < r.bottom;
                            const bool inSource = sx >= 0 && sx < 7 && sy >= 0 && sy < 5;
                            // Rows are picked by destination y, not source y: field 0 takes every
                            // row, 1 the even rows and 2 the odd ones.
                            const bool takesRow = field == 0 || (field == 1) == (y % 2 == 0);
                            // Only the low byte of the opacity counts, so 0x1FF40 acts as 0x40, or
                            // 64. Pixels failing a condition must keep their earlier value.
                            if (inRect && inSource && takesRow && (opacity & 0xFF) != 0)
                                expected = Model::CompositeBehind(source.At(int32_t(sx), int32_t(sy)), expected,
                                                                  uint32_t(opacity & 0xFF), variant.straight);
                            ASSERT_EQ(dest.At(x, y), expected) << x << "," << y;
                        }
                    EXPECT_TRUE(dest.MarkersIntact());
                }
}

TEST_F(Composite, RefusesMissingWorlds)
{
    TestWorld world(2, 2);
    EXPECT_EQ(ML::FX40CB_composite_rect_best_straight(nullptr, nullptr, 255, nullptr, 0, 0, 0, 0, &world.World()),
              KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FX40CB_composite_rect_best_premul(nullptr, nullptr, 255, &world.World(), 0, 0, 0, 0, nullptr),
              KX_Err_BAD_ARGUMENT);
}

} // namespace
} // namespace BlitTest
