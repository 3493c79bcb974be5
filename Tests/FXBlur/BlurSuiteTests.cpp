/*
 * Checks the blur suite: its registered function table, the fast blur, the margins of a
 * directional blur, the subpixel line shift and the directional blur itself. The fast blur is
 * tested on worlds over video frames, because it depends on their pixel format and refuses plain
 * memory worlds; the shift and the directional blur work on plain memory worlds. An oblique
 * directional blur shears the picture, blurs it and shears it back, so the margins and the shift
 * are tested as its parts before the whole.
 */
#include "BlurFixture.h"

#include "API/Inc/Plugin/EffectSuites.h"
#include "Platform/Frames/EffectWorld.h"
#include "Platform/ImageRenderer/ImageRenderer.h"
#include "Platform/PluginSupport/SuiteRegistry.h"
#include "Src/FXSupport/Pixels/BlurSuite.h"
#include "Src/FXSupport/Suites/SuiteRegistration.h"

#include <cmath>
#include <limits>

namespace BlurTest {
namespace {

using zummediatypes::PixelFormat;

/// A world over a new zeroed frame, released at the end of the scope.
class FrameWorld
{
public:
    FrameWorld(int32_t inWidth, int32_t inHeight, PixelFormat inFormat)
    {
        // GoogleTest's ASSERT macros return from the function, which a constructor does not allow,
        // so a frame that cannot be made is recorded as a failure without ending the test.
        EXPECT_TRUE(VF::NewKX_WorldWithNewVideoFrame(inWidth, inHeight, inFormat,
                                                     zummediatypes::kPixelAspectRatio_Unknown, &mWorld));
    }
    // Not copyable, since two owners would dispose of the same frame.
    FrameWorld(const FrameWorld&) = delete;
    FrameWorld& operator=(const FrameWorld&) = delete;
    ~FrameWorld() { VF::DisposeKX_WorldFromVideoFrame(&mWorld); }

    KX_LayerDef& World() { return mWorld; }
    /// Byte inByte of pixel (x, y), four bytes a pixel.
    uint8_t& Byte(int32_t inX, int32_t inY, int32_t inByte)
    {
        // The row offset is widened before the multiplication, so it is not limited to 32 bits.
        return reinterpret_cast<uint8_t*>(mWorld.data)[ptrdiff_t(mWorld.rowbytes) * inY + 4 * ptrdiff_t(inX) + inByte];
    }
    // Lays the pixel struct over the four bytes as they stand in memory. On a BGRA frame the
    // member names therefore do not name the real channels: alpha is byte 0, which holds blue. The
    // tests use the names just to tell the bytes apart. Not meant for the float frame, whose
    // pixels are larger.
    KX_Pixel& At(int32_t inX, int32_t inY) { return *reinterpret_cast<KX_Pixel*>(&Byte(inX, inY, 0)); }
    std::vector<KX_Pixel> Pixels()
    {
        std::vector<KX_Pixel> pixels;
        for (int32_t y = 0; y < mWorld.height; ++y)
            for (int32_t x = 0; x < mWorld.width; ++x)
                pixels.push_back(At(x, y));
        return pixels;
    }

private:
    KX_LayerDef mWorld{};
};

TEST(BlurSuite, IsRegisteredWithItsFourSlots)
{
    // Registration has to come before the suite is acquired. Both are asserted, because the table
    // is dereferenced right after.
    ASSERT_EQ(ML::RegisterFXKOTASuites(), 0);
    const LDBasicSuite* basic = ML::LindellSupport::SDKCallback_GetLDBasicSuite();
    const void* table = nullptr;
    ASSERT_EQ(basic->AcquireSuite(kFLTBlurSuite, 1, &table), kLDErr_None);
    const auto* suite = static_cast<const FLT_BlurSuite1*>(table);
    EXPECT_EQ(suite->FastBlur, &ML::FastBlur);
    EXPECT_EQ(suite->BoxBlur, &ML::BoxBlur);
    EXPECT_EQ(suite->ComputeDirectionalBlurRadii, &ML::ComputeDirectionalBlurRadii);
    EXPECT_EQ(suite->DirectionalBlur, &ML::DirectionalBlur);
    basic->ReleaseSuite(kFLTBlurSuite, 1);
}

TEST(BlurSuite, FastBlurTakesOnlyMatchingFormatsItKnows)
{
    FrameWorld source(8, 5, zummediatypes::kPixelFormat_BGRA_4444_8u);
    FrameWorld destination(8, 5, zummediatypes::kPixelFormat_BGRA_4444_8u);
    FrameWorld argb(8, 5, zummediatypes::kPixelFormat_ARGB_4444_8u);
    FrameWorld deep(8, 5, zummediatypes::kPixelFormat_BGRA_4444_32f);
    TestWorld memory(8, 5);
    // A marker in an otherwise zeroed destination: if it is still there after the refused calls,
    // they did not write over it.
    destination.At(2, 2) = KX_Pixel{1, 2, 3, 4};

    // Equal formats are not enough: ARGB to ARGB is refused, and so is a world that has no video
    // frame behind it. The two calls after these mix formats the blur would otherwise have to
    // convert.
    EXPECT_EQ(ML::FastBlur(nullptr, &argb.World(), 1, 1, &argb.World()), KX_Err_UNRECOGNIZED_PARAM_TYPE);
    EXPECT_EQ(ML::FastBlur(nullptr, &memory.World(), 1, 1, &memory.World()), KX_Err_UNRECOGNIZED_PARAM_TYPE);
    EXPECT_EQ(ML::FastBlur(nullptr, &deep.World(), 1, 1, &destination.World()), KX_Err_UNRECOGNIZED_PARAM_TYPE);
    EXPECT_EQ(ML::FastBlur(nullptr, &argb.World(), 1, 1, &destination.World()), KX_Err_UNRECOGNIZED_PARAM_TYPE);
    // Not a number, infinity and an overlarge finite radius are each refused as a bad argument,
    // not cut down to a usable value.
    for (const float radius : {std::nanf(""), std::numeric_limits<float>::infinity(), 40000.0f})
        EXPECT_EQ(ML::FastBlur(nullptr, &source.World(), radius, 1, &destination.World()), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FastBlur(nullptr, nullptr, 1, 1, &destination.World()), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FastBlur(nullptr, &source.World(), 1, 1, nullptr), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(destination.At(2, 2), (KX_Pixel{1, 2, 3, 4}));

    EXPECT_EQ(ML::BoxBlur(nullptr, &source.World(), 5, 5, &destination.World()), KX_Err_NONE);
    EXPECT_EQ(destination.At(2, 2), (KX_Pixel{1, 2, 3, 4}));

    // Float BGRA is accepted once both sides have it, here with one world as source and
    // destination.
    EXPECT_EQ(ML::FastBlur(nullptr, &deep.World(), 2, 2, &deep.World()), KX_Err_NONE);
}

TEST(BlurSuite, FastBlurBlursOnlyTheDirectionsWithARadius)
{
    FrameWorld source(9, 7, zummediatypes::kPixelFormat_BGRA_4444_8u);
    // Each row one colour, each column another: a blur along rows leaves the first alone, not the second.
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 9; ++x)
            source.At(x, y) = KX_Pixel{uint8_t(40 * y), uint8_t(x % 2 ? 255 : 0), 0, 255};

    FrameWorld copy(9, 7, zummediatypes::kPixelFormat_BGRA_4444_8u);
    // With both radii zero the call is still a copy, not a call that does nothing.
    ASSERT_EQ(ML::FastBlur(nullptr, &source.World(), 0, 0, &copy.World()), KX_Err_NONE);
    EXPECT_EQ(copy.Pixels(), source.Pixels());

    FrameWorld alongRows(9, 7, zummediatypes::kPixelFormat_BGRA_4444_8u);
    ASSERT_EQ(ML::FastBlur(nullptr, &source.World(), 3, 0, &alongRows.World()), KX_Err_NONE);
    FrameWorld alongColumns(9, 7, zummediatypes::kPixelFormat_BGRA_4444_8u);
    ASSERT_EQ(ML::FastBlur(nullptr, &source.World(), 0, 3, &alongColumns.World()), KX_Err_NONE);
    bool rowsChanged = false;
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 9; ++x)
        {
            // Holds in the outermost columns and rows too, so the blur must not mix black in from
            // beyond the edge: that would darken a line of constant colour near its ends.
            EXPECT_EQ(alongRows.At(x, y).alpha, source.At(x, y).alpha);
            EXPECT_EQ(alongColumns.At(x, y).red, source.At(x, y).red);
            // One changed pixel is enough. Without this check, a blur that merely copied would
            // pass the comparisons above.
            rowsChanged |= alongRows.At(x, y).red != source.At(x, y).red;
        }
    EXPECT_TRUE(rowsChanged);
}

TEST(BlurSuite, DirectionalRadiiAreTheMarginsAlongEachAxis)
{
    struct Case
    {
        double horizontal, vertical, angle, length;
        int32_t x, y;
    };
    // A margin is scale times length times the sine (x) or cosine (y) of the angle, without its
    // sign and rounded up. For {2, 1, 30, 10}, x is 2 * 10 * 0.5 = 10 and y is 10 * 0.866 = 8.66,
    // which gives 9. Angle 0 thus points along the columns.
    const Case cases[] = {
        {1, 1, 0, 10, 0, 10},
        {1, 1, 90, 10, 10, 1}, // the cosine of 90 degrees is a tiny positive number
        {2, 1, 30, 10, 10, 9},
        {1, 1, -45, 4, 3, 3},
    };
    for (const Case& test : cases)
    {
        // No expected margin is negative, so an output that was never written cannot pass.
        int32_t x = -1, y = -1;
        ASSERT_EQ(ML::ComputeDirectionalBlurRadii(test.horizontal, test.vertical, test.angle, test.length, &x, &y),
                  KX_Err_NONE);
        EXPECT_EQ(x, test.x) << test.angle;
        EXPECT_EQ(y, test.y) << test.angle;
    }
    int32_t x = 0, y = 0;
    EXPECT_EQ(ML::ComputeDirectionalBlurRadii(1, 1, 0, 10, nullptr, &y), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::ComputeDirectionalBlurRadii(1, 1, std::nan(""), 10, &x, &y), KX_Err_BAD_ARGUMENT);
}

TEST(BlurSuite, LinesShiftBySubpixelsWithBlackComingIn)
{
    struct Case
    {
        int64_t offset;
        std::vector<int> expected; // the red channel of a five-pixel line 10, 20, 30, 40, 50
    };
    // Offsets count in 65536ths of a pixel, and positive ones move the line towards higher
    // indices. 98304 is one and a half pixels, so output 2 is the mean of inputs 0 and 1, (10 +
    // 20) / 2 = 15, and output 1 is the mean of black and 10. The last case needs all 64 bits: the
    // low 32 bits of 2^40 are zero, so a shortened offset would leave the line unmoved instead of
    // black.
    const Case cases[] = {
        {0, {10, 20, 30, 40, 50}},           {65536, {0, 10, 20, 30, 40}}, {-65536, {20, 30, 40, 50, 0}},
        {32768, {5, 15, 25, 35, 45}},        {98304, {0, 5, 15, 25, 35}},  {-32768, {15, 25, 35, 45, 25}},
        {int64_t{1} << 40, {0, 0, 0, 0, 0}},
    };
    for (const bool columns : {false, true})
    {
        for (const Case& test : cases)
        {
            SCOPED_TRACE(::testing::Message() << "offset " << test.offset << (columns ? " column" : " row"));
            // Three lines of five pixels, with the line under test in the middle, so that a write
            // to a neighbour on either side has somewhere to show.
            TestWorld world(columns ? 3 : 5, columns ? 5 : 3, Layout::kPadded);
            for (int32_t i = 0; i < 5; ++i)
                (columns ? world.At(1, i) : world.At(i, 1)) = KX_Pixel{255, uint8_t(10 * (i + 1)), 0, 0};
            TestWorld scratch(5, 2);
            const int32_t result = columns ? ML::ShiftColumnSubpixel8(world.World(), test.offset, 1, 1, scratch.World())
                                           : ML::ShiftRowSubpixel8(world.World(), test.offset, 1, 1, scratch.World());
            ASSERT_EQ(result, 0);
            for (int32_t i = 0; i < 5; ++i)
                EXPECT_EQ((columns ? world.At(1, i) : world.At(i, 1)).red, test.expected[size_t(i)]) << i;
            // The other lines stay as they were.
            EXPECT_EQ((columns ? world.At(0, 2) : world.At(2, 0)), KX_Pixel{});
            EXPECT_TRUE(world.MarkersIntact());
            EXPECT_TRUE(scratch.MarkersIntact());
        }
    }
    TestWorld world(5, 1);
    world.At(0, 0) = KX_Pixel{1, 1, 1, 1};
    // The scratch world is one pixel too narrow for the row of five. The shift must notice this
    // before it writes, so the row stays as it was.
    TestWorld narrow(4, 1);
    EXPECT_EQ(ML::ShiftRowSubpixel8(world.World(), 65536, 0, 0, narrow.World()), 1);
    EXPECT_EQ(world.At(0, 0), (KX_Pixel{1, 1, 1, 1}));
    EXPECT_TRUE(narrow.MarkersIntact());
}

TEST(BlurSuite, DirectionalBlurRefusesBadInputAndANonPositiveLengthTouchesNothing)
{
    TestWorld source(6, 6);
    std::mt19937 random(7);
    source.Randomise(random, true);
    TestWorld destination(6, 6);
    // A length of zero or less counts as success, yet not even a copy is made: the source is
    // random, and the destination must still be all zero.
    for (const double length : {0.0, -3.0})
        EXPECT_EQ(ML::DirectionalBlur(nullptr, nullptr, 1, 1, length, 30, &source.World(), &destination.World()),
                  KX_Err_NONE);
    EXPECT_EQ(destination.Pixels(), std::vector<KX_Pixel>(36));
    const double nan = std::nan("");
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ML::DirectionalBlur(nullptr, nullptr, 1, 1, 5, nan, &source.World(), &destination.World()),
              KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::DirectionalBlur(nullptr, nullptr, 1, 1, infinity, 0, &source.World(), &destination.World()),
              KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::DirectionalBlur(nullptr, nullptr, nan, 1, 5, 0, &source.World(), &destination.World()),
              KX_Err_BAD_ARGUMENT);
    // An excessive length is refused on both paths, the upright one at 0 degrees and the shearing
    // one at 30.
    for (const double angle : {0.0, 30.0})
        EXPECT_EQ(ML::DirectionalBlur(nullptr, nullptr, 1, 1, 1e9, angle, &source.World(), &destination.World()),
                  KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::DirectionalBlur(nullptr, nullptr, 1, 1, 5, 0, nullptr, &destination.World()), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::DirectionalBlur(nullptr, nullptr, 1, 1, 5, 0, &source.World(), nullptr), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(destination.Pixels(), std::vector<KX_Pixel>(36));
}

// Fixture for directional blurs that are expected to produce a picture. Without the host's draft
// copy callback the result cannot reach the destination, so these tests are skipped then instead
// of failing.
class DirectionalBlurTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KX_AnyFunction copy = nullptr;
        ML::FX40CB_get_callback_addr(nullptr, KX_Quality_DRAFT, 0, KX_CallbackSelector_COPY, &copy);
        if (!copy)
            GTEST_SKIP() << "the host has no draft copy to place the result with";
    }

    // Blurs into a fresh zeroed world of the source's size with both scales at 1 and returns its
    // pixels; outLines, if given, receives how often the context was called. Since it returns a
    // value, it can use EXPECT but not ASSERT, so the pixels come back even after a failed call.
    static std::vector<KX_Pixel> Blur(TestWorld& inSource, double inAngle, double inLength, int32_t* outLines = nullptr)
    {
        TestWorld destination(inSource.Width(), inSource.Height());
        int32_t lines = 0;
        // The callback is a plain function pointer, so its lambda cannot capture; the counter
        // reaches it through the context's own pointer.
        FLT_BlurContext context{&lines, [](void* inLines) { ++*static_cast<int32_t*>(inLines); }};
        EXPECT_EQ(
            ML::DirectionalBlur(&context, nullptr, 1, 1, inLength, inAngle, &inSource.World(), &destination.World()),
            KX_Err_NONE);
        EXPECT_TRUE(destination.MarkersIntact());
        if (outLines)
            *outLines = lines;
        return destination.Pixels();
    }
};

TEST_F(DirectionalBlurTest, HalfATurnGivesTheSameBlurAndUprightAnglesNeedNoShear)
{
    std::mt19937 random(8);
    TestWorld source(15, 11, Layout::kField);
    source.Randomise(random, true);
    int32_t lines = -1;
    const std::vector<KX_Pixel> vertical = Blur(source, 0, 4, &lines);
    // The context is called for sheared lines, so a count of zero shows that the upright case
    // skipped the shear.
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(Blur(source, 180, 4), vertical);
    // The product 1.8e19 is an exact multiple of 180, too large for a signed 64-bit integer.
    // Turned into radians unreduced it would be about 3.1e17, where neighbouring doubles lie 64
    // apart and a sine says nothing about the angle, so whole turns have to come off first.
    EXPECT_EQ(Blur(source, 1e17 * 180, 4), vertical);
    EXPECT_EQ(Blur(source, -90, 4), Blur(source, 90, 4));

    // Upright, the blur is the renderer's Gaussian along columns, placed by the worlds' origins.
    TestWorld expected(15, 11);
    KX_LayerDef& model = expected.World();
    ASSERT_EQ(IR_GaussianBlur(source.World().data, source.World().rowbytes, 15, 11,
                              zummediatypes::kPixelFormat_ARGB_4444_8u.GetCode(), model.data, model.rowbytes, 15, 11,
                              zummediatypes::kPixelFormat_ARGB_4444_8u.GetCode(), 4, 4, true, false,
                              kIRBlurDirection_Vertical, 4),
              kIRResult_Ok);
    EXPECT_EQ(vertical, expected.Pixels());

    // The source's origin moves the result by (3, 2): pixel (3, 2) of the destination gets pixel
    // (0, 0) of the unmoved blur, and the strip left uncovered at the left and top stays zero.
    source.World().origin = KX_Point{3, 2};
    const std::vector<KX_Pixel> moved = Blur(source, 0, 4);
    for (int32_t y = 0; y < 11; ++y)
        for (int32_t x = 0; x < 15; ++x)
            EXPECT_EQ(moved[size_t(y * 15 + x)], x >= 3 && y >= 2 ? expected.At(x - 3, y - 2) : KX_Pixel{})
                << x << "," << y;
}

TEST_F(DirectionalBlurTest, AnObliqueBlurSpreadsAlongItsAngle)
{
    struct Case
    {
        double angle;
        bool columns; // beyond 45 degrees the columns are sheared
    };
    for (const Case test : {Case{30, false}, Case{60, true}, Case{-30, false}})
    {
        SCOPED_TRACE(test.angle);
        TestWorld source(41, 41);
        // A single white pixel in the middle of a black picture, so whatever is found elsewhere
        // was spread there by the blur.
        source.At(20, 20) = KX_Pixel{255, 255, 255, 255};
        int32_t lines = 0;
        const std::vector<KX_Pixel> blurred = Blur(source, test.angle, 12, &lines);
        // Rounds to the nearest pixel and takes the column first, then the row.
        const auto at = [&](double inX, double inY) {
            return blurred[size_t(std::lround(inY) * 41 + std::lround(inX))].alpha;
        };
        const double a = test.angle * std::acos(-1.0) / 180.0;
        // Six pixels out along the angle there is picture; as far out across it there is none. Rows run
        // downward, so a positive angle leans the blur from the lower left to the upper right.
        EXPECT_GT(at(20 - 6 * std::sin(a), 20 + 6 * std::cos(a)), 0);
        EXPECT_GT(at(20 + 6 * std::sin(a), 20 - 6 * std::cos(a)), 0);
        EXPECT_EQ(at(20 + 6 * std::cos(a), 20 + 6 * std::sin(a)), 0);
        EXPECT_EQ(at(20 - 6 * std::cos(a), 20 - 6 * std::sin(a)), 0);

        // The context hears of every work line twice: once shearing, once shearing back.
        int32_t x = 0, y = 0;
        ASSERT_EQ(ML::ComputeDirectionalBlurRadii(1, 1, test.angle, 12, &x, &y), KX_Err_NONE);
        // The work area is wider than the picture by the margin plus 4 lines on both sides. At 30
        // degrees and length 12 the y margin is 10.39 rounded up to 11, which makes 41 + 2 * 15 =
        // 71 lines and 142 calls. Sheared columns are counted with the x margin instead.
        const int32_t workLines = test.columns ? 41 + 2 * (x + 4) : 41 + 2 * (y + 4);
        EXPECT_EQ(lines, 2 * workLines);
    }
}

TEST_F(DirectionalBlurTest, ResultsFarOutsideTheDestinationWriteNothing)
{
    TestWorld source(6, 6);
    std::mt19937 random(9);
    source.Randomise(random, true);
    TestWorld destination(6, 6, Layout::kPadded);
    // Together with the destination's origin this puts the two worlds 4294967293 pixels apart
    // across and -4294967295 down. In 32 bits these distances would wrap to -3 and 1, and the blur
    // would land inside the destination instead of far outside it.
    source.World().origin = KX_Point{std::numeric_limits<int32_t>::max() - 2, std::numeric_limits<int32_t>::min()};
    destination.World().origin = KX_Point{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    // Both paths place their result by the origins, so the upright and the sheared blur are each
    // tried; the call still reports success.
    for (const double angle : {0.0, 30.0})
        EXPECT_EQ(ML::DirectionalBlur(nullptr, nullptr, 1, 1, 3, angle, &source.World(), &destination.World()),
                  KX_Err_NONE);
    EXPECT_EQ(destination.Pixels(), std::vector<KX_Pixel>(36));
    EXPECT_TRUE(destination.MarkersIntact());
}

} // namespace
} // namespace BlurTest
