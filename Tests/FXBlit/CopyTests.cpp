/*
 * Runs five copy callbacks through one table, so that plain, clipped, empty and extreme rectangles
 * are tried on each of them, and then checks scaling and replication on particular ones.
 * Rectangles are half open, with right and bottom just past the last pixel, and a null rectangle
 * stands for the whole world. A test typically fills a source, copies into a fresh destination
 * whose pixels start at zero, and compares pixels. Marker checks cover the bytes that padded and
 * field layouts keep around those pixels.
 */
#include "BlitFixture.h"

#include "Src/FXSupport/Pixels/CopyCallbacks.h"

namespace BlitTest {
namespace {

using CopyCallback = decltype(&ML::FX40CB_copy_draft);

struct NamedCopy
{
    const char* name;
    CopyCallback copy;
    // The copies do not agree on the code for a missing world or missing pixels, so each row
    // carries its own.
    KX_Err missingWorld;
};

// A copy added here joins the whole-world, empty-rectangle and hostile-rectangle tests without
// further changes.
const NamedCopy kCopies[] = {
    {"best premultiplied", &ML::FX40CB_copy_best_premul, 3},
    {"best straight", &ML::FX40CB_copy_best_straight, 3},
    {"draft", &ML::FX40CB_copy_draft, KX_Err_BAD_ARGUMENT},
    {"mosaic best", &ML::FX40CB_MOSAIC_copy_best_straight, 3},
    {"mosaic draft", &ML::FX40CB_MOSAIC_copy_draft, KX_Err_BAD_ARGUMENT},
};

class Copy : public WithTables
{};

// Whole worlds of one size copy every pixel unchanged, whatever their strides; a field world keeps the other
// field's rows.
TEST_F(Copy, WholeWorldsCopyEveryPixelAndNothingElse)
{
    std::mt19937 random(21);
    for (const NamedCopy& c : kCopies)
        for (const Layout from : kAllLayouts)
            for (const Layout to : kAllLayouts)
            {
                SCOPED_TRACE(testing::Message() << c.name << " " << NameOf(from) << " to " << NameOf(to));
                TestWorld source(7, 5, from);
                TestWorld dest(7, 5, to);
                source.Randomise(random);
                // Only the destination rectangle is given; it equals the whole world, so the null
                // source rectangle makes this a one-to-one copy.
                const KX_Rect whole{0, 0, 7, 5};
                ASSERT_EQ(c.copy(nullptr, &source.World(), &dest.World(), nullptr, &whole), KX_Err_NONE);
                EXPECT_EQ(dest.Pixels(), source.Pixels());
                EXPECT_TRUE(dest.MarkersIntact());
            }
}

TEST_F(Copy, EmptyOrOutsideRectanglesDoNothingAndMissingWorldsAreRefused)
{
    // In a world of 7 by 5 these are two of zero width, one starting at the right edge, one ending
    // at the left edge, one below, one above, and one with left beyond right.
    const KX_Rect nothing[] = {{0, 0, 0, 10}, {3, 0, 3, 5},  {7, 0, 9, 5}, {-4, 0, 0, 5},
                               {0, 5, 7, 9},  {0, -9, 7, 0}, {5, 0, 2, 5}};
    for (const NamedCopy& c : kCopies)
    {
        SCOPED_TRACE(c.name);
        TestWorld source(7, 5);
        // The source must differ from the zero pixels of the destination, or a stray copy would go
        // unnoticed.
        source.Fill({255, 1, 2, 3});
        TestWorld dest(7, 5);
        for (const KX_Rect& rect : nothing)
        {
            EXPECT_EQ(c.copy(nullptr, &source.World(), &dest.World(), nullptr, &rect), KX_Err_NONE);
            // An inverted source rectangle mirrors in the sampling copies; the others refuse it.
            if (rect.left <= rect.right)
            {
                EXPECT_EQ(c.copy(nullptr, &source.World(), &dest.World(), &rect, nullptr), KX_Err_NONE);
            }
        }
        // One destination serves all the rectangles, so a single comparison of its 7 * 5 = 35
        // pixels covers every call above.
        EXPECT_EQ(dest.Pixels(), std::vector<KX_Pixel>(35, KX_Pixel{}));
        // A copy of the layer definition, so clearing its pointer leaves the destination's own
        // world usable.
        KX_LayerDef noPixels = dest.World();
        noPixels.data = nullptr;
        EXPECT_EQ(c.copy(nullptr, &source.World(), nullptr, nullptr, nullptr), c.missingWorld);
        EXPECT_EQ(c.copy(nullptr, nullptr, &dest.World(), nullptr, nullptr), c.missingWorld);
        EXPECT_EQ(c.copy(nullptr, &source.World(), &noPixels, nullptr, nullptr), c.missingWorld);
    }
}

TEST_F(Copy, MosaicDraftRepeatsAndDropsWholePixels)
{
    TestWorld source(4, 1);
    for (int32_t x = 0; x < 4; ++x)
        source.At(x, 0) = {255, uint8_t(10 * (x + 1)), 0, 0};
    TestWorld wide(4, 1);
    const KX_Rect two{0, 0, 2, 1};
    const KX_Rect four{0, 0, 4, 1};
    ASSERT_EQ(ML::FX40CB_MOSAIC_copy_draft(nullptr, &source.World(), &wide.World(), &two, &four), KX_Err_NONE);
    EXPECT_EQ(wide.Pixels(),
              (std::vector<KX_Pixel>{source.At(0, 0), source.At(0, 0), source.At(1, 0), source.At(1, 0)}));
    TestWorld narrow(2, 1);
    ASSERT_EQ(ML::FX40CB_MOSAIC_copy_draft(nullptr, &source.World(), &narrow.World(), &four, &two), KX_Err_NONE);
    // Halving keeps the second pixel of each pair, red 20 and 40. That matches sampling at the
    // pixel centre: destination 0 has its centre at 0.5, which doubles to source position 1.
    EXPECT_EQ(narrow.Pixels(), (std::vector<KX_Pixel>{source.At(1, 0), source.At(3, 0)}));
}

// A source reaching outside its world gives up the matching share of the destination.
TEST_F(Copy, ReplicationClipsBothRectanglesByTheirShare)
{
    TestWorld source(4, 2);
    for (int32_t x = 0; x < 4; ++x)
        for (int32_t y = 0; y < 2; ++y)
            source.At(x, y) = {255, uint8_t(x), uint8_t(y), 9};
    TestWorld dest(8, 4, Layout::kPadded);
    const KX_Rect from{-2, 0, 4, 2}; // six columns, two of them outside
    const KX_Rect to{0, 0, 6, 4};
    // Six source columns map onto six destination columns, so the two outside cost destination
    // columns 0 and 1, and column 2 receives source column 0. Vertically two rows fill four, hence
    // y / 2. Columns 6 and 7 lie outside the target rectangle and stay zero.
    ASSERT_EQ(ML::FX40CB_MOSAIC_copy_draft(nullptr, &source.World(), &dest.World(), &from, &to), KX_Err_NONE);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 8; ++x)
        {
            const KX_Pixel expected = x >= 2 && x < 6 ? source.At(x - 2, y / 2) : KX_Pixel{};
            EXPECT_EQ(dest.At(x, y), expected) << x << "," << y;
        }
    EXPECT_TRUE(dest.MarkersIntact());
}

// Equal rectangles that reach outside a world copy the part inside both, one to one.
TEST_F(Copy, OffsetCopyThroughTheRendererStaysInsideBothWorlds)
{
    TestWorld source(5, 5);
    for (int32_t x = 0; x < 5; ++x)
        for (int32_t y = 0; y < 5; ++y)
            source.At(x, y) = {255, uint8_t(x), uint8_t(y), 1};
    TestWorld dest(5, 5, Layout::kField);
    const KX_Rect from{-2, -2, 3, 3};
    const KX_Rect to{0, 0, 5, 5};
    ASSERT_EQ(ML::FX40CB_copy_draft(nullptr, &source.World(), &dest.World(), &from, &to), KX_Err_NONE);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 5; ++x)
        {
            // The shift of two is kept after clipping: source pixel (0, 0) lands at (2, 2), and
            // (2, 2) at (4, 4). The first two rows and columns have no source and stay zero.
            const KX_Pixel expected = x >= 2 && y >= 2 ? source.At(x - 2, y - 2) : KX_Pixel{};
            EXPECT_EQ(dest.At(x, y), expected) << x << "," << y;
        }
    EXPECT_TRUE(dest.MarkersIntact());
}

TEST_F(Copy, TheRendererScalesPlainWorldsAsTheLayersOwnPixels)
{
    // A uniform colour at partial alpha stays that colour; read as another channel order, the renderer would weight
    // the colours by blue.
    TestWorld source(2, 2);
    // Blue is 0 so that taking it for alpha would wipe out the other channels and show in the
    // comparison.
    source.Fill({128, 40, 90, 0});
    TestWorld dest(4, 4, Layout::kPadded);
    for (const CopyCallback copy : {&ML::FX40CB_copy_best_straight, &ML::FX40CB_copy_draft})
    {
        // Without clearing, the second copy could pass on the pixels left by the first.
        dest.Fill({});
        ASSERT_EQ(copy(nullptr, &source.World(), &dest.World(), nullptr, nullptr), KX_Err_NONE);
        EXPECT_EQ(dest.Pixels(), std::vector<KX_Pixel>(16, KX_Pixel({128, 40, 90, 0})));
        EXPECT_TRUE(dest.MarkersIntact());
    }
}

// Far-off, huge and inverted rectangles in every copy touch nothing outside either world.
TEST_F(Copy, HostileRectanglesStayInsideTheWorlds)
{
    // The first rectangle is 2^32 - 1 wide, too much for a 32-bit subtraction. Others start on the
    // last pixel, lie far away, run backwards, or reach one pixel past each edge of the 7 by 5
    // source.
    const KX_Rect rects[] = {
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
        {-100000, 2, 3, 100000},
        {1, 1, 2, 2},
        {6, 4, INT32_MAX, 5},
        {INT32_MAX - 1, 0, INT32_MAX, 3},
        {3, 4, -7, -9},
        {-1, -1, 8, 6},
    };
    std::mt19937 random(2);
    for (const NamedCopy& c : kCopies)
        for (const KX_Rect& from : rects)
            for (const KX_Rect& to : rects)
            {
                SCOPED_TRACE(testing::Message() << c.name << " from " << from.left << "," << from.top << ","
                                                << from.right << "," << from.bottom << " to " << to.left << ","
                                                << to.top << "," << to.right << "," << to.bottom);
                TestWorld source(7, 5, Layout::kPadded);
                source.Randomise(random);
                // The destination is smaller than the source, so the same rectangle is clipped
                // differently on each side: {6, 4, ...} touches the source's last pixel but misses
                // the destination.
                TestWorld dest(6, 4, Layout::kField);
                const KX_Err result = c.copy(nullptr, &source.World(), &dest.World(), &from, &to);
                // The sampling copies need the samplers of the callback lookup.
                EXPECT_TRUE(result == KX_Err_NONE || result == KX_Err_NOT_IMPLEMENTED) << result;
                EXPECT_TRUE(dest.MarkersIntact());
                EXPECT_TRUE(source.MarkersIntact());
            }
}

} // namespace
} // namespace BlitTest
