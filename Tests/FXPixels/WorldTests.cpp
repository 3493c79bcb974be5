/*
 * Calls the world callbacks directly, without a plug-in: making and disposing of scratch worlds,
 * copying channels to and from plane handles, painting spots and handing out pixel data. The
 * ScratchWorld tests share an effect reference and a store of records that is emptied after the
 * test. The plane and paint tests work on pixels they own and pass null for the effect. The plane
 * tests also compare the live handle count before and after, so a handle left behind shows up as a
 * failure.
 */
#include "PixelFixture.h"

#include "API/Inc/Plugin/EffectPixelSuites.h"
#include "Platform/Memory/Memory.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/Pixels/WorldCallbacks.h"

#include <array>
#include <deque>
#include <vector>

namespace PixelTest {
namespace {

// Disposes of the worlds made through Make after the test, even when an ASSERT ends it early. A
// world made in a test's own local record is not covered and has to be disposed of there.
class ScratchWorld : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (KX_LayerDef& world : mWorlds)
            ML::FX40CB_dispose_world(mEffect.AsProgressInfo(), &world);
    }

    KX_LayerDef& Make(int32_t inWidth, int32_t inHeight, uint32_t inFlags = 0)
    {
        // The record joins mWorlds before the host fills it, so TearDown also passes on a record
        // whose creation failed. The check below does not stop the test, and the record is
        // returned either way.
        KX_LayerDef& world = mWorlds.emplace_back();
        EXPECT_EQ(ML::FX40CB_new_world(mEffect.AsProgressInfo(), inWidth, inHeight, inFlags, &world), KX_Err_NONE);
        return world;
    }

    ML::FXEffectReference mEffect;
    std::deque<KX_LayerDef> mWorlds; // records stay where they are as more are made
};

TEST_F(ScratchWorld, NewWorldsAreClearEightBitFramesAndBadRequestsAreRefused)
{
    KX_LayerDef& world = Make(7, 3, KX_NewWorldFlag_CLEAR_PIXELS);
    EXPECT_EQ(world.width, 7);
    EXPECT_EQ(world.height, 3);
    EXPECT_NE(world.world_flags & KX_WorldFlag_HOST_MADE, 0u);
    EXPECT_EQ(ML::FX90_KXp_WorldDepth(&world), 8);
    EXPECT_EQ(VF::GetKXWorldVideoFramePixelType(&world), zummediatypes::kPixelFormat_ARGB_4444_8u);
    // Rows are stepped by rowbytes, since a row may be longer than its width in pixels.
    for (int32_t y = 0; y < world.height; ++y)
        for (int32_t x = 0; x < world.width; ++x)
            EXPECT_EQ(reinterpret_cast<const KX_Pixel*>(reinterpret_cast<const uint8_t*>(world.data) +
                                                        ptrdiff_t(y) * world.rowbytes)[x],
                      KX_Pixel{});

    KX_LayerDef other{};
    // One thing is wrong in each call, in turn a zero width, a negative height, a null effect and
    // a null record, so each refusal has a single cause.
    EXPECT_EQ(ML::FX40CB_new_world(mEffect.AsProgressInfo(), 0, 3, 0, &other), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FX40CB_new_world(mEffect.AsProgressInfo(), 3, -1, 0, &other), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FX40CB_new_world(nullptr, 3, 3, 0, &other), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FX40CB_new_world(mEffect.AsProgressInfo(), 3, 3, 0, nullptr), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FX40CB_dispose_world(mEffect.AsProgressInfo(), nullptr), KX_Err_BAD_ARGUMENT);
}

TEST_F(ScratchWorld, TheWorldSuiteIgnoresTheFormatAskedFor)
{
    KX_LayerDef world{};
    // Asks for 32-bit float pixels and still gets an 8-bit ARGB world.
    ASSERT_EQ(ML::FX70CB_world_NewWorld(mEffect.AsProgressInfo(), 4, 2, 1, kTlPixelFormat_BGRA_4444_32f, &world),
              KX_Err_NONE);
    EXPECT_EQ(VF::GetKXWorldVideoFramePixelType(&world), zummediatypes::kPixelFormat_ARGB_4444_8u);
    uint32_t format = 0;
    EXPECT_EQ(ML::FX70CB_world_GetPixelFormat(&world, &format), KX_Err_NONE);
    EXPECT_EQ(format, 0x62677261u);
    // A null world succeeds with the same answer here, while FXKOTA_GetPixelFormat refuses one.
    EXPECT_EQ(ML::FX70CB_world_GetPixelFormat(nullptr, &format), KX_Err_NONE);
    EXPECT_EQ(format, 0x62677261u);
    EXPECT_EQ(ML::FX70CB_world_DisposeWorld(mEffect.AsProgressInfo(), &world), KX_Err_NONE);
    EXPECT_EQ(world.data, nullptr);
}

TEST(Planes, ExtractPacksTheMaskedChannelsAndInsertPutsThemBack)
{
    // The arguments are the channel mask and the width. Mask 6 has two channels: 2 * (10 + 8) + 3
    // = 39, rounded down to 38. An empty mask leaves 3, so 2, and mask 15 with width 3 gives 4 *
    // (3 + 8) + 3 = 47, so 46.
    EXPECT_EQ(ML::PlaneRowBytes(6, 10), 38);
    EXPECT_EQ(ML::PlaneRowBytes(0, 10), 2);
    EXPECT_EQ(ML::PlaneRowBytes(15, 3), 46);

    MemoryWorld world(10, 3);
    world.FillDistinct();
    const size_t handles = ML::Memory::GetLiveHandleCount();
    KX_Handle planes = nullptr;
    int32_t rowBytes = 0;
    ASSERT_EQ(ML::FX40CB_extract_planes(nullptr, &world.World(), 6, &planes, &rowBytes), KX_Err_NONE);
    EXPECT_EQ(rowBytes, 38);
    EXPECT_EQ(TlGetHandleSize(reinterpret_cast<TlHandle>(planes)), 38 * 3);
    const auto* bytes = static_cast<const uint8_t*>(*planes);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 10; ++x)
        {
            // Red and green alternate within a row, so pixel x starts at byte 2 * x: pixel 3 of
            // row 1 is at 38 + 6 = 44. The pixels take 20 of the 38 bytes, and the rest is not
            // looked at.
            EXPECT_EQ(bytes[y * 38 + 2 * x], world.At(x, y).red);
            EXPECT_EQ(bytes[y * 38 + 2 * x + 1], world.At(x, y).green);
        }

    MemoryWorld copy(10, 3);
    // Blue is outside mask 6. Setting it in row 0 alone shows that insert keeps what was there, 99
    // in that row and 0 below.
    for (int32_t x = 0; x < 10; ++x)
        copy.At(x, 0).blue = 99;
    ASSERT_EQ(ML::FX40CB_insert_planes(nullptr, planes, rowBytes, 6, &copy.World()), KX_Err_NONE);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 10; ++x)
            EXPECT_EQ(copy.At(x, y), (KX_Pixel{0, world.At(x, y).red, world.At(x, y).green, uint8_t(y == 0 ? 99 : 0)}));

    // A handle or stride too small for the world would be read past its end.
    MemoryWorld taller(10, 4);
    // Four rows need 4 * 38 = 152 bytes and the handle has 114. A stride of 8 is less than the 20
    // bytes that ten pixels take, and mask 16 lies above the four channel bits.
    EXPECT_EQ(ML::FX40CB_insert_planes(nullptr, planes, rowBytes, 6, &taller.World()), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FX40CB_insert_planes(nullptr, planes, 8, 6, &copy.World()), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FX40CB_insert_planes(nullptr, planes, 0, 6, &copy.World()), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FX40CB_insert_planes(nullptr, planes, rowBytes, 16, &copy.World()), KX_Err_BAD_ARGUMENT);
    // Extract leaves the handle to its caller, so it is disposed of here before the count is
    // compared.
    TlDisposeHandle(reinterpret_cast<TlHandle>(planes));
    EXPECT_EQ(ML::Memory::GetLiveHandleCount(), handles);

    EXPECT_EQ(ML::FX40CB_extract_planes(nullptr, &world.World(), 16, &planes, &rowBytes), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FX40CB_extract_planes(nullptr, &world.World(), 6, nullptr, &rowBytes), KX_Err_BAD_ARGUMENT);
}

// The widest world planes can count has planes too big for a handle: the host says so rather than giving a
// block that wrapped round to a small one.
TEST(Planes, PlanesTooBigForAHandleAreRefused)
{
    // A row of four channels takes 4 * (32767 + 8) + 3, rounded down to 131102 bytes. Times 32767
    // rows that is 4295819234, just above 2^32, so a 32-bit product would come out as 851938.
    constexpr int32_t kLargest = 32767;
    std::vector<KX_Pixel> row(kLargest);
    KX_LayerDef world{};
    world.data = row.data();
    world.rowbytes = 0; // every row the same, so the record needs no 4 GB behind it
    world.width = kLargest;
    world.height = kLargest;
    const size_t handles = ML::Memory::GetLiveHandleCount();
    // Both outputs start with values that are neither null nor 0, so the checks show that a failed
    // call clears them. The pointer is never followed.
    KX_Handle planes = reinterpret_cast<KX_Handle>(uintptr_t{1});
    int32_t rowBytes = 1;
    EXPECT_EQ(ML::FX40CB_extract_planes(nullptr, &world, 15, &planes, &rowBytes), KX_Err_OUT_OF_MEMORY);
    EXPECT_EQ(planes, nullptr);
    EXPECT_EQ(rowBytes, 0);
    EXPECT_EQ(ML::Memory::GetLiveHandleCount(), handles);
}

TEST(PaintSpot, BlendsTheColourThroughTheMaskAndClipsAtTheEdges)
{
    const uint32_t colour = 0x40302010u; // alpha 0x10, red 0x20, green 0x30, blue 0x40
    const std::array<uint32_t, 9> full = {255, 255, 255, 255, 255, 255, 255, 255, 255};
    const uint32_t one = 255;

    MemoryWorld single(4, 4);
    // Size 1 covers the centre alone, and a mask of 255 replaces the pixel, alpha included. The
    // centre (2, 1) would show swapped coordinates.
    ASSERT_EQ(ML::FX40CB_paint_spot(nullptr, 2, 1, 0, 1, &one, colour, &single.World()), KX_Err_NONE);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(single.At(x, y), (x == 2 && y == 1 ? KX_Pixel{0x10, 0x20, 0x30, 0x40} : KX_Pixel{}));

    // Centred on the corner, only the lower-right quarter lands, with the mask entries that belong there.
    std::array<uint32_t, 9> graded{};
    // The entries run from 0 to 240 and are all different, so reading the mask from the wrong
    // place changes the result.
    for (size_t i = 0; i < graded.size(); ++i)
        graded[i] = uint32_t(i * 30);
    MemoryWorld corner(4, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            corner.At(x, y) = KX_Pixel{200, 200, 200, 200};
    ASSERT_EQ(ML::FX40CB_paint_spot(nullptr, 0, 0, 0, 3, graded.data(), colour, &corner.World()), KX_Err_NONE);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
        {
            const bool painted = x <= 1 && y <= 1;
            // The mask's middle entry, 4, falls on pixel (0, 0), so the four painted pixels take
            // entries 4, 5, 7 and 8. At (0, 0) the mask is 120 and red becomes (200 * 135 + 32 *
            // 120) / 255 = 120, rounded down.
            const int32_t m = painted ? int32_t(graded[(size_t(y) + 1) * 3 + size_t(x) + 1]) : 0;
            const auto mix = [&](int32_t c) { return uint8_t((200 * (255 - m) + c * m) / 255); };
            EXPECT_EQ(corner.At(x, y), (KX_Pixel{mix(0x10), mix(0x20), mix(0x30), mix(0x40)})) << x << "," << y;
        }

    // One row, and one column.
    MemoryWorld lines(5, 5);
    ASSERT_EQ(
        ML::FX40CB_paint_spot(nullptr, 2, 2, ML::kPaintSpot_OneDimensional, 3, full.data(), colour, &lines.World()),
        KX_Err_NONE);
    ASSERT_EQ(ML::FX40CB_paint_spot(nullptr, 0, 2, ML::kPaintSpot_OneDimensional | ML::kPaintSpot_Vertical, 3,
                                    full.data(), colour, &lines.World()),
              KX_Err_NONE);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 5; ++x)
        {
            const bool painted = (y == 2 && x >= 1 && x <= 3) || (x == 0 && y >= 1 && y <= 3);
            EXPECT_EQ(lines.At(x, y), (painted ? KX_Pixel{0x10, 0x20, 0x30, 0x40} : KX_Pixel{})) << x << "," << y;
        }

    // An even size has no centre pixel to place on the spot. A negative size and a missing mask
    // are refused too.
    EXPECT_EQ(ML::FX40CB_paint_spot(nullptr, 0, 0, 0, 4, full.data(), colour, &lines.World()), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FX40CB_paint_spot(nullptr, 0, 0, 0, -1, full.data(), colour, &lines.World()), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FX40CB_paint_spot(nullptr, 0, 0, 0, 3, nullptr, colour, &lines.World()), KX_Err_BAD_ARGUMENT);
}

TEST(PixelData, OnlyEightBitWorldsHandOutTheirPixels)
{
    MemoryWorld world(2, 2);
    KX_Pixel other{};
    KX_Pixel* out = &other;
    // Without a pointer of the caller's own, the answer is the world's data. With one, that
    // pointer comes back instead.
    EXPECT_EQ(ML::FX90_CB_GetPixelData8(&world.World(), nullptr, &out), KX_Err_NONE);
    EXPECT_EQ(out, world.World().data);
    EXPECT_EQ(ML::FX90_CB_GetPixelData8(&world.World(), &other, &out), KX_Err_NONE);
    EXPECT_EQ(out, &other);

    // Code 7 names no depth and is read as 8 bits. The host-made bit is set beside the code, so it
    // must not leak into the depth.
    const struct
    {
        uint32_t code;
        int32_t depth;
    } depths[] = {{0, 8}, {1, 16}, {2, 32}, {7, 8}};
    for (const auto& d : depths)
    {
        world.World().world_flags = (d.code << KX_WorldFlag_DEPTH_SHIFT) | KX_WorldFlag_HOST_MADE;
        EXPECT_EQ(ML::FX90_KXp_WorldDepth(&world.World()), d.depth) << d.code;
    }
    world.World().world_flags = 1u << KX_WorldFlag_DEPTH_SHIFT;
    // A 16-bit world is no error here: the call succeeds and gives null, so a caller has to test
    // the pointer and not just the result.
    EXPECT_EQ(ML::FX90_CB_GetPixelData8(&world.World(), nullptr, &out), KX_Err_NONE);
    EXPECT_EQ(out, nullptr);

    EXPECT_EQ(ML::FX90_CB_GetPixelData8(nullptr, nullptr, &out), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FX90_CB_GetPixelData16(&world.World(), nullptr, nullptr), KX_Err_NOT_IMPLEMENTED);
    // Depth and error share one return value, so this error code stands where a depth would be.
    EXPECT_EQ(ML::FX90_KXp_WorldDepth(nullptr), KX_Err_GENERIC);
}

} // namespace
} // namespace PixelTest
