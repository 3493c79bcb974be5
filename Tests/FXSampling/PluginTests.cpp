// A plug-in built from the plug-in headers alone samples and transforms through the callback block of a real
// in-data record: the records it fills are read as the host reads them.

#include "SamplingProbe.h"
#include "SamplingWorlds.h"

#include "Src/FXSupport/Pixels/LookupTables.h"
#include "Src/FXSupport/Pixels/SamplingCallbacks.h"
#include "Support/EntryPointEffect.h"

#include <gtest/gtest.h>

using namespace SamplingTest;

TEST(SamplingPlugin, SamplesAndTransformsThroughTheBlock)
{
    ML::InitFX40Tables();
    VantrelTest::EntryPointEffect effect;
    ASSERT_NO_FATAL_FAILURE(effect.Open(VANTREL_TEST_SAMPLING_EFFECT));
    effect.mInData.SetQuality(zummediatypes::kRenderQuality_High);

    GuardedWorld source(9, 6);
    source.Randomise(std::mt19937(70));
    GuardedWorld destination(6, 9);
    SamplingProbe probe{};
    probe.source = &source.World();
    probe.destination = &destination.World();
    const KX_Fixed positions[SAMPLING_PROBE_POSITIONS][2] = {
        {kOne + 20000, 2 * kOne + 3}, {0, 0}, {8 * kOne + 40000, kOne}, {-kOne, 3 * kOne}};
    std::memcpy(probe.positions, positions, sizeof(positions));
    probe.area_radius = kOne + 9000;
    ASSERT_EQ(effect.Render(&probe), KX_Err_NONE);

    KX_SampleRecord record{};
    record.src = &source.World();
    record.x_radius = record.y_radius = probe.area_radius;
    record.area = KX_Fixed((int64_t(probe.area_radius) * probe.area_radius * 4) >> 16);
    EXPECT_EQ(probe.subpixel_results, KX_Err_NONE);
    EXPECT_EQ(probe.lookup_result, KX_Err_NONE);
    EXPECT_EQ(probe.area_results, KX_Err_NONE);
    for (int i = 0; i < SAMPLING_PROBE_POSITIONS; ++i)
    {
        // Best quality puts the straight bilinear sampler in the block.
        EXPECT_EQ(probe.subpixel[i], ML::SampleBilinearStraight(source.World(), positions[i][0], positions[i][1]));
        EXPECT_EQ(probe.area[i], ML::SampleAreaPremul(record, positions[i][0], positions[i][1]));
    }

    // The quarter turn puts source pixel (x, y) at destination (height - 1 - y, x), whole pixels copied whole.
    EXPECT_EQ(probe.transform_result, KX_Err_NONE);
    EXPECT_EQ(probe.transform_count_zero_result, KX_Err_BAD_ARGUMENT);
    for (int32_t y = 0; y < source.Height(); ++y)
        for (int32_t x = 0; x < source.Width(); ++x)
        {
            EXPECT_EQ(destination.At(source.Height() - 1 - y, x), source.At(x, y)) << x << "," << y;
        }
    EXPECT_TRUE(destination.MarkersIntact());
}
