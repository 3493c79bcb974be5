/*
 * Runs the blit test plug-in through its entry point and checks what its calls to the host's
 * callbacks returned. Rendering hands the plug-in a probe as the extra argument; the plug-in fills
 * it with result codes and pixels, and the test holds these against the blit model or against
 * direct calls of the same host functions. The probe means nothing until the render has succeeded,
 * so that is asserted first.
 */
#include "BlitModel.h"
#include "BlitProbe.h"

#include "Src/FXSupport/Pixels/ColorCallbacks.h"
#include "Support/EntryPointEffect.h"

namespace BlitTest {
namespace {

// The plug-in works through the real callback block of an in-data record, as a plug-in sees it.
class BlitEffect : public WithTables
{
protected:
    // The tables come first, then the effect. A fatal failure in here makes GoogleTest leave out
    // the test body, so nothing renders through an effect that did not open.
    void SetUp() override
    {
        WithTables::SetUp();
        ASSERT_NO_FATAL_FAILURE(mEffect.Open(VANTREL_TEST_BLIT_EFFECT));
    }

    VantrelTest::EntryPointEffect mEffect;
};

TEST_F(BlitEffect, BlendsCopiesConvolvesCompositesAndConvertsThroughTheBlock)
{
    BlitProbe probe{};
    ASSERT_EQ(mEffect.Render(&probe), KX_Err_NONE);
    ASSERT_EQ(probe.worlds_result, KX_Err_NONE);
    EXPECT_EQ(probe.dispose_result, KX_Err_NONE);

    // These rows have to equal the ones the plug-in feeds to the callbacks, since the expected
    // values below are worked out from them.
    const KX_Pixel first[] = {{0, 10, 20, 30}, {255, 200, 100, 0}, {128, 64, 32, 16}};
    const KX_Pixel second[] = {{255, 90, 80, 70}, {255, 0, 100, 200}, {0, 0, 0, 0}};
    for (size_t i = 0; i < BLIT_PROBE_WIDTH; ++i)
    {
        SCOPED_TRACE(i);
        // The block's blend is the straight one; the lookup gives the premultiplied one for mode 0.
        EXPECT_EQ(probe.straight_blend[i], Model::BlendStraight(first[i], second[i], 32768));
        const auto byte = [](uint8_t a, uint8_t b) { return Model::BlendPremultipliedByte(a, b, 32768); };
        EXPECT_EQ(probe.premultiplied_blend[i],
                  (KX_Pixel{byte(first[i].alpha, second[i].alpha), byte(first[i].red, second[i].red),
                            byte(first[i].green, second[i].green), byte(first[i].blue, second[i].blue)}));
        EXPECT_EQ(probe.copied[i], first[i]);
        EXPECT_EQ(probe.premultiplied[i], Model::Premultiply(first[i]));
        // The convolution moves the second row one pixel to the left: output 0 is {255, 0, 100,
        // 200}, and the last output, with no right-hand neighbour, is a zero pixel.
        EXPECT_EQ(probe.convolved[i], i + 1 < BLIT_PROBE_WIDTH ? second[i + 1] : KX_Pixel{});
        // The block's composite is the draft straight one.
        EXPECT_EQ(probe.composited[i], Model::CompositeBehind(Model::Premultiply(first[i]), second[i], 255, true));
    }
    for (const int32_t result : {probe.straight_blend_result, probe.premultiplied_blend_result, probe.copy_result,
                                 probe.premultiply_result, probe.convolve_result, probe.composite_result})
        EXPECT_EQ(result, KX_Err_NONE);

    const KX_Pixel orange{255, 255, 128, 0};
    KX_Fixed hls[3] = {};
    ASSERT_EQ(ML::FX40CB_RGBtoHLS_straight(nullptr, &orange, hls), KX_Err_NONE);
    EXPECT_EQ(probe.hls_result, KX_Err_NONE);
    EXPECT_EQ(std::vector<KX_Fixed>(probe.hls, probe.hls + 3), std::vector<KX_Fixed>(hls, hls + 3));
    // The conversion back fills in the colour and leaves alpha alone, so the 9 set beforehand must
    // survive here and in the plug-in's pixel.
    KX_Pixel back{9, 0, 0, 0};
    ASSERT_EQ(ML::FX40CB_HLStoRGB_straight(nullptr, hls, &back), KX_Err_NONE);
    EXPECT_EQ(probe.from_hls, back);
    EXPECT_EQ(probe.from_hls.alpha, 9);
    EXPECT_EQ(probe.luminance_result, KX_Err_NONE);
    // The sum stays undivided: 7650 for red and 7552 for green make 15202, and blue is 0 in this
    // orange.
    EXPECT_EQ(probe.luminance, 30u * 255 + 59u * 128);
    EXPECT_EQ(probe.premultiplied_hue_result, KX_Err_NONE);
    EXPECT_EQ(probe.premultiplied_hue, 171u) << "half-covered blue unpremultiplies to pure blue";
}

} // namespace
} // namespace BlitTest
