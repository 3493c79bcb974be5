#include "Src/FXSupport/Pixels/PremultiplyCallbacks.h"

#include "Src/FXSupport/Pixels/BlitKernels.h"
#include "Src/FXSupport/Pixels/BlitRows.h"
#include "Src/FXSupport/Pixels/IterateCallbacks.h"
#include "Src/FXSupport/Pixels/LookupTables.h"
#include "Src/FXSupport/Suites/HostCall.h"

namespace ML {

namespace {

using namespace blit;

// What the scanline converters answer for a missing destination, and premultiply_color for a missing world.
constexpr KX_Err kMissingRun = 1;
constexpr int32_t kGrey = 128;

uint8_t Mult(uint32_t inAlpha, uint32_t inChannel)
{
    return GetFX40MultTable()[inAlpha * kFX40TableSide + inChannel];
}

uint8_t Div(uint32_t inAlpha, uint32_t inChannel)
{
    return GetFX40DivTable()[inAlpha * kFX40TableSide + inChannel];
}

// Runs inColour over the colours of every pixel, source to destination; alpha is kept.
template <class ColourFunction>
KX_Err ConvertColours(int32_t inCount, const KX_Pixel* inSource, KX_Pixel* outDestination, ColourFunction inColour)
{
    if (!outDestination)
        return kMissingRun;
    const KX_Pixel* source = inSource ? inSource : outDestination;
    for (int32_t i = 0; i < inCount; ++i)
    {
        const KX_Pixel in = source[i];
        outDestination[i] =
            KX_Pixel{in.alpha, inColour(in.alpha, in.red), inColour(in.alpha, in.green), inColour(in.alpha, in.blue)};
    }
    return KX_Err_NONE;
}

bool InPlace(const KX_Pixel* inSource, const KX_Pixel* inDestination)
{
    return !inSource || inSource == inDestination;
}

bool TablesBuilt()
{
    return GetFX40MultTable() != nullptr;
}

} // namespace

KX_Err PremultiplyScanline(KX_ProgressInfo, int32_t inCount, const KX_Pixel* inSource, KX_Pixel* outDestination)
{
    if (!outDestination)
        return kMissingRun;
    // In place, alpha 0 clears the pixel and 255 keeps it: the table gives both, so both forms are one.
    if (inCount > 0)
        PremultiplyPixels(reinterpret_cast<const uint8_t*>(inSource ? inSource : outDestination),
                          reinterpret_cast<uint8_t*>(outDestination), size_t(inCount));
    return KX_Err_NONE;
}

KX_Err UnpremultiplyScanline(KX_ProgressInfo, int32_t inCount, const KX_Pixel* inSource, KX_Pixel* outDestination)
{
    if (InPlace(inSource, outDestination) && outDestination)
    {
        for (int32_t i = 0; i < inCount; ++i)
        {
            KX_Pixel& pixel = outDestination[i];
            if (pixel.alpha == 0)
                pixel = KX_Pixel{};
            else if (pixel.alpha != kChannelMax)
                pixel = KX_Pixel{pixel.alpha, Div(pixel.alpha, pixel.red), Div(pixel.alpha, pixel.green),
                                 Div(pixel.alpha, pixel.blue)};
        }
        return KX_Err_NONE;
    }
    return ConvertColours(inCount, inSource, outDestination, [](uint8_t a, uint8_t c) { return Div(a, c); });
}

KX_Err PremultiplyScanlineWhite(KX_ProgressInfo, int32_t inCount, const KX_Pixel* inSource, KX_Pixel* outDestination)
{
    return ConvertColours(inCount, inSource, outDestination,
                          [](uint8_t a, uint8_t c) { return uint8_t(kChannelMax - Mult(a, kChannelMax - c)); });
}

KX_Err UnpremultiplyScanlineWhite(KX_ProgressInfo, int32_t inCount, const KX_Pixel* inSource, KX_Pixel* outDestination)
{
    return ConvertColours(inCount, inSource, outDestination,
                          [](uint8_t a, uint8_t c) { return uint8_t(kChannelMax - Div(a, kChannelMax - c)); });
}

KX_Err PremultiplyScanlineGrey(KX_ProgressInfo, int32_t inCount, const KX_Pixel* inSource, KX_Pixel* outDestination)
{
    return ConvertColours(inCount, inSource, outDestination, [](uint8_t a, uint8_t c) {
        return c >= kGrey ? uint8_t(kGrey + Mult(a, c - kGrey)) : uint8_t(c + Mult(kChannelMax - a, kGrey - c));
    });
}

KX_Err UnpremultiplyScanlineGrey(KX_ProgressInfo, int32_t inCount, const KX_Pixel* inSource, KX_Pixel* outDestination)
{
    return ConvertColours(inCount, inSource, outDestination, [](uint8_t a, uint8_t c) {
        if (c >= kGrey)
        {
            const int32_t t = Div(a, c - kGrey);
            return t < kGrey - 1 ? uint8_t(kGrey + t) : uint8_t(kChannelMax);
        }
        const int32_t t = Div(a, kGrey - c);
        return t < kGrey ? uint8_t(kGrey - t) : uint8_t(0);
    });
}

KX_Err PremultiplyWithColorPixel(void* inMatte, int32_t, int32_t, KX_Pixel* inPixel, KX_Pixel* outPixel)
{
    const KX_Pixel& matte = *static_cast<const KX_Pixel*>(inMatte);
    const KX_Pixel in = *inPixel;
    const uint32_t a = in.alpha;
    if (a == 0)
        *outPixel = KX_Pixel{0, matte.red, matte.green, matte.blue};
    else if (a == kChannelMax)
        *outPixel = in;
    else
    {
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
    if (a == 0 || a == kChannelMax)
        *outPixel = in;
    else
    {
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
        if (!TablesBuilt())
            return KX_Err_OUT_OF_MEMORY;
        const auto convert = inForward ? &PremultiplyScanline : &UnpremultiplyScanline;
        for (int32_t y = 0; y < ioWorld->height; ++y)
        {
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
        if (!inSource || !outDestination)
            return kMissingRun;
        KX_Pixel matte = inMatte ? *inMatte : KX_Pixel{};
        if (inSource == outDestination && matte.red == 0 && matte.green == 0 && matte.blue == 0)
            return FX40CB_premultiply(inEffectRef, inForward, outDestination);
        return FX40CB_iterate(nullptr, 0, 0, inSource, nullptr, &matte,
                              inForward ? &PremultiplyWithColorPixel : &UnpremultiplyWithColorPixel, outDestination);
    });
}

} // namespace ML
