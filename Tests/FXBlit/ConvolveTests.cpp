/*
 * Runs the convolution callback on random and hand-made kernels and compares each destination
 * pixel with Model::Convolve or a worked value. RandomKernels fills a Model::Kernels, and the
 * local Convolve passes that same object to the callback, so both sides see identical sizes, flags
 * and weights. Marker checks after the calls show whether anything was written outside the pixels
 * of a world. The generators have fixed seeds, so a failing case repeats as long as the order of
 * draws stays the same.
 */
#include "BlitModel.h"

#include "Src/FXSupport/Pixels/ConvolveCallback.h"

namespace BlitTest {
namespace {

Model::Kernels RandomKernels(std::mt19937& ioRandom, int32_t inSize, uint32_t inFlags, int32_t inLargest)
{
    Model::Kernels kernels;
    kernels.size = inSize;
    kernels.flags = inFlags;
    // Flag 1 means a line of inSize weights; otherwise the kernel is a full square. The model
    // reads exactly this many entries per channel.
    const int32_t entries = (inFlags & 1) ? inSize : inSize * inSize;
    std::uniform_int_distribution<int32_t> weight(-inLargest, inLargest);
    for (auto& channel : kernels.weights)
    {
        channel.resize(size_t(entries));
        for (int32_t& w : channel)
            w = weight(ioRandom);
    }
    return kernels;
}

// The weight pointers go in the order alpha, red, green, blue, the same order in which the model
// indexes its channels.
KX_Err Convolve(TestWorld& inSource, TestWorld& outDest, const Model::Kernels& inKernels)
{
    return ML::FX40CB_convolve(nullptr, &inSource.World(), nullptr, inKernels.flags, inKernels.size,
                               inKernels.weights[0].data(), inKernels.weights[1].data(), inKernels.weights[2].data(),
                               inKernels.weights[3].data(), &outDest.World());
}

// Square, row and column kernels; each divisor; clamped or wrapped; small weights, which take the vector path,
// and huge ones, which do not.
TEST(Convolve, MatchesTheModelOnEveryTargetAndLayout)
{
    // 0, 2, 4 and 6 are square kernels, 1 and 3 rows, and 33, 35 and 37 columns, since 32 only
    // counts together with 1.
    const uint32_t flagSets[] = {0, 2, 4, 6, 1, 3, 33, 35, 37};
    std::mt19937 random(13);
    OnEveryTarget([&] {
        for (const uint32_t flags : flagSets)
            for (const int32_t size : {1, 3, 5})
                for (const int32_t largest : {9, 2000000000})
                {
                    // The destination takes the next layout in the list, so source and destination
                    // differ in each case.
                    const Layout layout = kAllLayouts[size_t(flags + size) % 4];
                    SCOPED_TRACE(testing::Message() << "flags " << flags << " size " << size << " largest " << largest
                                                    << " " << NameOf(layout));
                    const Model::Kernels kernels = RandomKernels(random, size, flags, largest);
                    // The source is larger than the destination on purpose: its extra columns and
                    // row must count as outside, which is why the model is given 27 and 8.
                    TestWorld source(29, 9, layout);
                    source.Randomise(random);
                    TestWorld dest(27, 8, kAllLayouts[size_t(flags + size + 1) % 4]);
                    ASSERT_EQ(Convolve(source, dest, kernels), KX_Err_NONE);
                    for (int32_t y = 0; y < 8; ++y)
                        for (int32_t x = 0; x < 27; ++x)
                            ASSERT_EQ(dest.At(x, y), Model::Convolve(source, 27, 8, kernels, x, y)) << x << "," << y;
                    EXPECT_TRUE(dest.MarkersIntact());
                    EXPECT_TRUE(source.MarkersIntact());
                }
    });
}

TEST(Convolve, InPlaceReadsThePixelsAsTheyWere)
{
    std::mt19937 random(17);
    for (const Layout layout : kAllLayouts)
    {
        SCOPED_TRACE(NameOf(layout));
        const Model::Kernels kernels = RandomKernels(random, 3, 0, 9);
        TestWorld world(21, 7, layout);
        world.Randomise(random);
        // The copy has to be made before the call, because the callback overwrites the pixels the
        // model needs to read.
        TestWorld original(21, 7);
        for (int32_t y = 0; y < 7; ++y)
            for (int32_t x = 0; x < 21; ++x)
                original.At(x, y) = world.At(x, y);
        ASSERT_EQ(Convolve(world, world, kernels), KX_Err_NONE);
        for (int32_t y = 0; y < 7; ++y)
            for (int32_t x = 0; x < 21; ++x)
                ASSERT_EQ(world.At(x, y), Model::Convolve(original, 21, 7, kernels, x, y)) << x << "," << y;
        EXPECT_TRUE(world.MarkersIntact());
    }
}

TEST(Convolve, AZeroSumDividesByOne)
{
    Model::Kernels kernels;
    kernels.size = 3;
    kernels.flags = 2;
    for (auto& channel : kernels.weights)
        channel = {0, 0, 0, -1, 0, 1, 0, 0, 0};
    TestWorld source(3, 1);
    source.At(0, 0) = {10, 10, 10, 10};
    source.At(2, 0) = {50, 60, 70, 80};
    TestWorld dest(3, 1);
    ASSERT_EQ(Convolve(source, dest, kernels), KX_Err_NONE);
    EXPECT_EQ(dest.At(1, 0), (KX_Pixel{40, 50, 60, 70}));
}

TEST(Convolve, RefusesBadSizesKernelsAndWorlds)
{
    std::mt19937 random(1);
    TestWorld source(4, 4);
    TestWorld dest(4, 4);
    TestWorld larger(5, 4);
    const Model::Kernels kernels = RandomKernels(random, 3, 0, 5);
    const int32_t* k = kernels.weights[0].data();
    // Even, zero and negative sizes are refused. Size 4 would need 16 weights while k holds nine,
    // so the refusal has to come before the weights are read.
    for (const int32_t size : {4, 0, -3})
        EXPECT_EQ(ML::FX40CB_convolve(nullptr, &source.World(), nullptr, 0, size, k, k, k, k, &dest.World()),
                  KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FX40CB_convolve(nullptr, &source.World(), nullptr, 0, 3, k, nullptr, k, k, &dest.World()),
              KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FX40CB_convolve(nullptr, nullptr, nullptr, 0, 3, k, k, k, k, &dest.World()), KX_Err_BAD_ARGUMENT);
    // A destination wider than its source is refused, whereas a smaller one is accepted by the
    // tests above.
    EXPECT_EQ(ML::FX40CB_convolve(nullptr, &source.World(), nullptr, 0, 3, k, k, k, k, &larger.World()),
              KX_Err_BAD_ARGUMENT);
    EXPECT_TRUE(source.MarkersIntact());
}

} // namespace
} // namespace BlitTest
