/*
 * Renders one transfer through a loaded plug-in and compares the destination with the model. The
 * model works on a copy taken before the plug-in runs, and the probe carries the inputs in and the
 * three result codes back.
 */
#include "TransferModel.h"
#include "TransferProbe.h"
#include "TransferWorlds.h"

#include "Support/EntryPointEffect.h"

#include <gtest/gtest.h>

#include <random>

namespace TransferTest {
namespace {

// The plug-in's own view of the records and the callback block: it blends through in_data's utilities.
TEST(TransferPlugin, BlendsThroughTheCallbackBlockAndTheLookup)
{
    VantrelTest::EntryPointEffect effect;
    ASSERT_NO_FATAL_FAILURE(effect.Open(VANTREL_TEST_TRANSFER_EFFECT));

    std::mt19937 random(7);
    World source(23, 5, Layout::kBottomUp);
    World dest(19, 6, Layout::kPadded);
    World mask(19, 6, Layout::kPacked);
    Randomise(source, random);
    Randomise(dest, random);
    Randomise(mask, random);
    World expected(dest);
    const Model model;

    TransferProbe probe{};
    probe.source = &source.World();
    probe.destination = &dest.World();
    probe.mask = &mask.World();
    // The rectangle shifts by 1 in both directions, so it would span columns 3 to 21 and rows 2 to
    // 5; the 19-pixel destination cuts the columns at 18.
    probe.rect = KX_Rect{2, 1, 21, 5};
    probe.dest_x = 3;
    probe.dest_y = 2;
    probe.settings = KX_TransferSettings{KX_Xfer_SCREEN, 99, 180, 0, {}};
    probe.mask_kind = KX_MaskKind_LUMA;
    KX_MaskLayer maskLayer{};
    maskLayer.mask = mask.World();
    maskLayer.what = KX_MaskKind_LUMA;
    ASSERT_EQ(model.TransferRect(0, probe.rect, source.World(), probe.settings, &maskLayer, probe.dest_x, probe.dest_y,
                                 expected.World()),
              0);

    ASSERT_EQ(effect.Render(&probe), KX_Err_NONE);
    EXPECT_EQ(probe.block_result, KX_Err_NONE);
    EXPECT_EQ(probe.looked_up_result, KX_Err_NONE);
    // This second transfer is refused, so the bytes compared below hold the masked blend alone.
    EXPECT_EQ(probe.unknown_mode_result, 5);
    EXPECT_EQ(dest.Bytes(), expected.Bytes());
}

} // namespace
} // namespace TransferTest
