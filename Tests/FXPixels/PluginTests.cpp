/*
 * Renders the pixel test plug-in once and checks what it brought back. The test wraps two 4 by 3
 * frames in world records, hands them over in a PixelProbe through the extra argument, and the
 * plug-in does its work inside that single Render. The expectations afterwards read the probe and
 * the destination frame. They build on one another: the shifted and mapped pixels are derived from
 * the filled ones, and the inserted pixels from the mapped ones.
 */
#include "PixelFixture.h"
#include "PixelProbe.h"

#include "Platform/Memory/Memory.h"
#include "Platform/PluginSupport/SuiteRegistry.h"
#include "Src/FXSupport/Suites/SuiteRegistration.h"
#include "Support/EntryPointEffect.h"

namespace PixelTest {
namespace {

constexpr int32_t kWidth = PIXEL_PROBE_SCRATCH_WIDTH;
constexpr int32_t kHeight = PIXEL_PROBE_SCRATCH_HEIGHT;

// Rows are stored without padding, so (1, 1) is entry 1 * 5 + 1 = 6. The array's length is part of
// the type, but the coordinates are not checked.
KX_Pixel At(const KX_Pixel (&inPixels)[PIXEL_PROBE_SCRATCH_PIXELS], int32_t inX, int32_t inY)
{
    return inPixels[inY * kWidth + inX];
}

// The plug-in renders through the real callback block of an in-data record and the registered iterate suite.
class PixelEffect : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(ML::RegisterFXKOTASuites(), 0);
        // A fatal assertion inside Open only leaves Open. The macro turns it into a return from
        // SetUp, and the test body is then skipped.
        ASSERT_NO_FATAL_FAILURE(mEffect.Open(VANTREL_TEST_PIXEL_EFFECT));
    }

    VantrelTest::EntryPointEffect mEffect;
};

TEST_F(PixelEffect, InvertsAndWorksOnScratchWorldsThroughTheCallbacks)
{
    const VF::FrameRef sourceFrame = MakeFrame(4, 3, zummediatypes::kFieldType_Progressive);
    const VF::FrameRef destinationFrame = MakeFrame(4, 3, zummediatypes::kFieldType_Progressive);
    KX_LayerDef source{};
    KX_LayerDef destination{};
    ASSERT_TRUE(
        VF::NewKX_WorldFromExistingVideoFrame(sourceFrame, &source, false, zummediatypes::kFieldType_Progressive, 0));
    ASSERT_TRUE(VF::NewKX_WorldFromExistingVideoFrame(destinationFrame, &destination, false,
                                                      zummediatypes::kFieldType_Progressive, 0));
    // Red follows the column and green the row, so a flipped or transposed picture gives wrong
    // values. Pixel (3, 2) goes in as {200, 30, 2, 7} and comes out as {200, 225, 253, 248}, with
    // alpha kept.
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            reinterpret_cast<KX_Pixel*>(PictureRow(sourceFrame, y))[x] = KX_Pixel{200, uint8_t(10 * x), uint8_t(y), 7};

    // Counted after both video worlds exist, so the comparison at the end covers only handles left
    // over by the render.
    const size_t handles = ML::Memory::GetLiveHandleCount();
    PixelProbe probe{};
    probe.source = &source;
    probe.destination = &destination;
    ASSERT_EQ(mEffect.Render(&probe), KX_Err_NONE);

    EXPECT_EQ(probe.invert_result, KX_Err_NONE);
    EXPECT_EQ(probe.invert_calls, 12);
    EXPECT_EQ(probe.invert_in_order, 1);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(reinterpret_cast<const KX_Pixel*>(PictureRow(destinationFrame, y))[x],
                      (KX_Pixel{200, uint8_t(255 - 10 * x), uint8_t(255 - y), 248}))
                << "the picture's row " << y << " stays row " << y;

    EXPECT_EQ(probe.new_world_result, KX_Err_NONE);
    EXPECT_EQ(probe.new_world_bad_size_result, KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(probe.scratch_width, kWidth);
    EXPECT_EQ(probe.scratch_height, kHeight);
    EXPECT_NE(probe.scratch_flags & KX_WorldFlag_HOST_MADE, 0u);

    // The fill's inverted rectangle (9, 2)-(1, 1) is put right and clipped: row 1, columns 1 to 4.
    const KX_Pixel colour{255, 10, 20, 30};
    EXPECT_EQ(probe.fill_result, KX_Err_NONE);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            EXPECT_EQ(At(probe.filled, x, y), (y == 1 && x >= 1 ? colour : KX_Pixel{})) << x << "," << y;

    // Origin (2, 0): destination (x, y) reads source (x - 2, y), a zero pixel left of the source.
    EXPECT_EQ(probe.origin_result, KX_Err_NONE);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            EXPECT_EQ(At(probe.shifted, x, y), (x >= 2 ? At(probe.filled, x - 2, y) : KX_Pixel{})) << x << "," << y;

    // The table inverts red in place and leaves the rest.
    EXPECT_EQ(probe.lut_result, KX_Err_NONE);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
        {
            // A filled pixel {255, 10, 20, 30} becomes {255, 245, 20, 30}, and an untouched zero
            // pixel gets red 255.
            const KX_Pixel before = At(probe.filled, x, y);
            EXPECT_EQ(At(probe.mapped, x, y),
                      (KX_Pixel{before.alpha, uint8_t(255 - before.red), before.green, before.blue}));
        }

    // Red and green planes: (2 * (5 + 8) + 3) rounded down to even is 28 bytes a row.
    EXPECT_EQ(probe.extract_result, KX_Err_NONE);
    EXPECT_EQ(probe.plane_row_bytes, 28);
    // Column 0 was missed by the fill, so its red 0 was mapped to 255 and its green stays 0.
    // Column 1 has the fill's red 10 mapped to 245, and green 20.
    const uint8_t expectedRow1[4] = {255, 0, 245, 20};
    EXPECT_EQ(0, std::memcmp(probe.first_plane_bytes, expectedRow1, sizeof(expectedRow1)));
    EXPECT_EQ(probe.insert_result, KX_Err_NONE);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
        {
            const KX_Pixel mapped = At(probe.mapped, x, y);
            EXPECT_EQ(At(probe.inserted, x, y), (KX_Pixel{0, mapped.red, mapped.green, 0}));
        }
    EXPECT_EQ(probe.dispose_result, KX_Err_NONE);
    EXPECT_EQ(ML::Memory::GetLiveHandleCount(), handles);

    EXPECT_EQ(probe.suite_acquire_result, kLDErr_None);
    EXPECT_EQ(probe.generic_result, KX_Err_NONE);
    // Counted for each index, so one run twice cannot hide another that was missed.
    for (int32_t calls : probe.generic_calls)
        EXPECT_EQ(calls, 1);
    EXPECT_EQ(probe.generic_totals_right, 1);
    EXPECT_EQ(probe.generic_stop_result, 7);

    VF::DisposeKX_WorldFromVideoFrame(&source);
    VF::DisposeKX_WorldFromVideoFrame(&destination);
}

} // namespace
} // namespace PixelTest
