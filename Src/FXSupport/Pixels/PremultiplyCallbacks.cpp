/*
 * Converts whole worlds between straight alpha and alpha premultiplied against a matte. A black
 * matte in place goes row by row through the scanline converters; other cases run a pixel function
 * through the iterate callback, which hands it the matte. Both entry points do their work inside
 * HostCall.
 */
#include "Src/FXSupport/Pixels/PremultiplyCallbacks.h"

#include "Src/FXSupport/Pixels/BlitKernels.h"
#include "Src/FXSupport/Pixels/BlitRows.h"
#include "Src/FXSupport/Pixels/IterateCallbacks.h"
#include "Src/FXSupport/Pixels/LookupTables.h"
#include "Src/FXSupport/Suites/HostCall.h"

namespace ML {

namespace {

using namespace blit;

// What premultiply_color answers for a missing world.
constexpr KX_Err kMissingRun = 1;

// A null multiply table is taken to mean that the tables have not been built.
bool TablesBuilt()
{
    return GetFX40MultTable() != nullptr;
}

} // namespace

KX_Err PremultiplyWithColorPixel(void* inMatte, int32_t, int32_t, KX_Pixel* inPixel, KX_Pixel* outPixel)
{
    const KX_Pixel& matte = *static_cast<const KX_Pixel*>(inMatte);
    const KX_Pixel in = *inPixel;
    const uint32_t a = in.alpha;
    // Both ends are shortcuts: the mix below would give the matte at alpha 0 and the pixel itself
    // at full alpha.
    if (a == 0)
        *outPixel = KX_Pixel{0, matte.red, matte.green, matte.blue};
    else if (a == kChannelMax)
        *outPixel = in;
    else
    {
        // The division truncates: matte 255, channel 100 and alpha 128 give (255 * 127 + 100 *
        // 128) / 255 = 177.
        const auto mix = [a](uint32_t inMatteChannel, uint32_t inChannel) {
            return uint8_t((inMatteChannel * (kChannelMax - a) + inChannel * a) / kChannelMax);
        };
        *outPixel = KX_Pixel{in.alpha, mix(matte.red, in.red), mix(matte.green, in.green), mix(matte.blue, in.blue)};
    }
    return KX_Err_NONE;
}

KX_Err UnpremultiplyWithColorPixel(void* inMatte, int32_t, int32_t, KX_Pixel* inPixel, KX_Pixel* outPixel)
{
    const KX_Pixel& matte = *static_cast<const KX_Pixel*>(inMatte);
    const KX_Pixel in = *inPixel;
    const int32_t a = in.alpha;
    // Alpha 0 cannot be divided by, so a transparent pixel keeps whatever colour it has.
    if (a == 0 || a == kChannelMax)
        *outPixel = in;
    else
    {
        // The inverse of the mix, also truncating, so a round trip can lose a step: 177 at alpha
        // 128 against 255 gives 12750 / 128 = 99, not 100. A channel darker than the matte's share
        // comes out negative, so the value is clamped before it is narrowed to a byte, where it
        // would wrap.
        const auto unmix = [a](int32_t inMatteChannel, int32_t inChannel) {
            const int32_t value = (inChannel * kChannelMax - inMatteChannel * (kChannelMax - a)) / a;
            return uint8_t(value < 0 ? 0 : value > kChannelMax ? kChannelMax : value);
        };
        *outPixel =
            KX_Pixel{in.alpha, unmix(matte.red, in.red), unmix(matte.green, in.green), unmix(matte.blue, in.blue)};
    }
    return KX_Err_NONE;
}

KX_Err FX40CB_premultiply(KX_ProgressInfo inEffectRef, int32_t inForward, KX_LayerDef* ioWorld)
{
    return HostCall("ML::FX40CB_premultiply", Required(ioWorld), [&]() -> KX_Err {
        if (!HasPixels(ioWorld))
            return KX_Err_BAD_ARGUMENT;
        // Tested before the first row, so this failure leaves the world unchanged.
        if (!TablesBuilt())
            return KX_Err_OUT_OF_MEMORY;
        const auto convert = inForward ? &PremultiplyScanline : &UnpremultiplyScanline;
        for (int32_t y = 0; y < ioWorld->height; ++y)
        {
            // The null source below selects in-place conversion. A failing row ends the loop, and
            // the rows before it stay converted.
            auto* row = reinterpret_cast<KX_Pixel*>(Row(*ioWorld, y));
            if (const KX_Err result = convert(inEffectRef, ioWorld->width, nullptr, row); result != KX_Err_NONE)
                return result;
        }
        return KX_Err_NONE;
    });
}

KX_Err FX40CB_premultiply_color(KX_ProgressInfo inEffectRef, KX_LayerDef* inSource, const KX_Pixel* inMatte,
                                int32_t inForward, KX_LayerDef* outDestination)
{
    return HostCall("ML::FX40CB_premultiply_color", RequiredArgs(true), [&]() -> KX_Err {
        // Tested here and not by the guard, so that a missing world answers kMissingRun.
        if (!inSource || !outDestination)
            return kMissingRun;
        // A local copy, which outlives the iterate call that reads it through a pointer; a null
        // matte becomes black.
        KX_Pixel matte = inMatte ? *inMatte : KX_Pixel{};
        // The matte's alpha is not compared, as neither pixel function reads it.
        if (inSource == outDestination && matte.red == 0 && matte.green == 0 && matte.blue == 0)
            return FX40CB_premultiply(inEffectRef, inForward, outDestination);
        return FX40CB_iterate(nullptr, 0, 0, inSource, nullptr, &matte,
                              inForward ? &PremultiplyWithColorPixel : &UnpremultiplyWithColorPixel, outDestination);
    });
}

} // namespace ML
