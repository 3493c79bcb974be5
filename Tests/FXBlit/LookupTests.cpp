/*
 * Checks which function the callback lookup returns for a selector, a quality and an alpha mode,
 * by comparing addresses without calling the functions. As no callback runs, the lookup tables are
 * not needed and plain TEST is enough. One test walks a table of selectors with four expected
 * addresses each; the other passes a real effect reference to show that the copy selector depends
 * on the effect while the blend selector does not.
 */
#include "BlitFixture.h"

#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/Pixels/BlendCallbacks.h"
#include "Src/FXSupport/Pixels/ColorCallbacks.h"
#include "Src/FXSupport/Pixels/ConvolveCallback.h"
#include "Src/FXSupport/Pixels/CopyCallbacks.h"
#include "Src/FXSupport/Pixels/PremultiplyCallbacks.h"
#include "Src/FXSupport/Suites/UtilityCallbacks.h"

namespace BlitTest {
namespace {

// Brings callbacks of different signatures to one type so they can sit in one table and be
// compared. The result is only good for comparison; a call has to go through the original type.
template <class Function>
KX_AnyFunction AsAny(Function* inFunction)
{
    return reinterpret_cast<KX_AnyFunction>(inFunction);
}

// What the lookup hands out for each quality and alpha mode: draft premultiplied, draft straight, best
// premultiplied, best straight.
TEST(BlitLookup, HandsOutTheVariantForQualityAndAlphaMode)
{
    // same is for callbacks with one version for all four cases; byAlpha is for those that differ
    // by alpha mode but not by quality, so its pair repeats.
    const auto same = [](KX_AnyFunction f) { return std::array<KX_AnyFunction, 4>{f, f, f, f}; };
    const auto byAlpha = [](KX_AnyFunction p, KX_AnyFunction s) { return std::array<KX_AnyFunction, 4>{p, s, p, s}; };
    // The position in each array is the contract with the loop below: add 2 for best quality and 1
    // for straight alpha. The draft copy fills both of its places, since only the best copy has
    // separate alpha versions.
    const std::pair<int32_t, std::array<KX_AnyFunction, 4>> rows[] = {
        {KX_CallbackSelector_COMPOSITE_RECT,
         {AsAny(&ML::FX40CB_composite_rect_draft_premul), AsAny(&ML::FX40CB_composite_rect_draft_straight),
          AsAny(&ML::FX40CB_composite_rect_best_premul), AsAny(&ML::FX40CB_composite_rect_best_straight)}},
        {KX_CallbackSelector_BLEND, byAlpha(AsAny(&ML::FX40CB_blend_premul), AsAny(&ML::FX40CB_blend_straight))},
        {KX_CallbackSelector_CONVOLVE, same(AsAny(&ML::FX40CB_convolve))},
        {KX_CallbackSelector_COPY,
         {AsAny(&ML::FX40CB_copy_draft), AsAny(&ML::FX40CB_copy_draft), AsAny(&ML::FX40CB_copy_best_premul),
          AsAny(&ML::FX40CB_copy_best_straight)}},
        {KX_CallbackSelector_PREMULTIPLY, same(AsAny(&ML::FX40CB_premultiply))},
        {KX_CallbackSelector_PREMULTIPLY_COLOR, same(AsAny(&ML::FX40CB_premultiply_color))},
        {KX_CallbackSelector_RGB_TO_HLS,
         byAlpha(AsAny(&ML::FX40CB_RGBtoHLS_premul), AsAny(&ML::FX40CB_RGBtoHLS_straight))},
        {KX_CallbackSelector_HLS_TO_RGB,
         byAlpha(AsAny(&ML::FX40CB_HLStoRGB_premul), AsAny(&ML::FX40CB_HLStoRGB_straight))},
        {KX_CallbackSelector_RGB_TO_YIQ,
         byAlpha(AsAny(&ML::FX40CB_RGBtoYIQ_premul), AsAny(&ML::FX40CB_RGBtoYIQ_straight))},
        {KX_CallbackSelector_YIQ_TO_RGB,
         byAlpha(AsAny(&ML::FX40CB_YIQtoRGB_premul), AsAny(&ML::FX40CB_YIQtoRGB_straight))},
        {KX_CallbackSelector_LUMINANCE,
         byAlpha(AsAny(&ML::FX40CB_Luminance_premul), AsAny(&ML::FX40CB_Luminance_straight))},
        {KX_CallbackSelector_HUE, byAlpha(AsAny(&ML::FX40CB_Hue_premul), AsAny(&ML::FX40CB_Hue_straight))},
        {KX_CallbackSelector_LIGHTNESS,
         byAlpha(AsAny(&ML::FX40CB_Lightness_premul), AsAny(&ML::FX40CB_Lightness_straight))},
        {KX_CallbackSelector_SATURATION,
         byAlpha(AsAny(&ML::FX40CB_Saturation_premul), AsAny(&ML::FX40CB_Saturation_straight))},
    };
    // With no effect to ask, the copy selector still succeeds and yields the plain copies rather
    // than the mosaic ones.
    const KX_ProgressInfo reference = nullptr;
    for (const auto& [selector, variants] : rows)
        for (int32_t i = 0; i < 4; ++i)
        {
            // Index 2, for example, is best and premultiplied, so the lookup gets quality 3 and
            // mode 0.
            const bool best = i >= 2;
            const bool straight = i % 2 == 1;
            // Reset on each pass, so an address from the previous variant cannot satisfy the
            // comparison.
            KX_AnyFunction function = nullptr;
            ASSERT_EQ(ML::FX40CB_get_callback_addr(reference, best ? 3 : KX_Quality_DRAFT,
                                                   straight ? uint32_t{KX_CallbackMode_STRAIGHT_ALPHA} : 0u, selector,
                                                   &function),
                      KX_Err_NONE);
            EXPECT_EQ(function, variants[size_t(i)]) << "selector " << selector << " variant " << i;
        }
}

// Only the copy asks the effect which it is; an effect whose module cannot be found fails that question.
TEST(BlitLookup, TheCopyAsksTheEffectWhetherItIsTheMosaic)
{
    // A default-made reference is not null, yet no module can be found for it, which is the state
    // this test needs.
    ML::FXEffectReference effect;
    KX_AnyFunction function = nullptr;
    // The blend lookup succeeds with the same reference, so the failure below comes from the copy
    // selector and not from the reference as such.
    EXPECT_EQ(
        ML::FX40CB_get_callback_addr(effect.AsProgressInfo(), KX_Quality_BEST, 0, KX_CallbackSelector_BLEND, &function),
        KX_Err_NONE);
    EXPECT_EQ(
        ML::FX40CB_get_callback_addr(effect.AsProgressInfo(), KX_Quality_BEST, 0, KX_CallbackSelector_COPY, &function),
        KX_Err_GENERIC);
}

} // namespace
} // namespace BlitTest
