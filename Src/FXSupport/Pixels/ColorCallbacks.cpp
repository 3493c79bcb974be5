/*
 * Converts one pixel at a time between RGB and HLS or YIQ, and measures its luminance, hue,
 * lightness or saturation, with 16.16 integer steps that plug-ins can rely on bit for bit. The
 * callbacks at the end only pick a name, a premultiplied flag and a conversion. PixelInput or
 * PixelOutput then runs that conversion inside HostCall, with an alpha table lookup before it for
 * premultiplied input or after it for premultiplied output. Alpha itself is not changed. FixDiv
 * and HLSValue carry the shared arithmetic.
 */
#include "Src/FXSupport/Pixels/ColorCallbacks.h"

#include "Src/FXSupport/Pixels/LookupTables.h"
#include "Src/FXSupport/Suites/HostCall.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace ML {

namespace {

constexpr int32_t kChannelMax = 255;
constexpr int64_t kOne = 0x10000;
// Marks a quotient that does not fit or a zero divisor. Read as a signed number it is the most
// negative value, whatever the sign of the true quotient.
constexpr uint32_t kFixDivOverflow = 0x80000000u;
constexpr int32_t kTurn = 0x1680000;         // 360 degrees
constexpr int32_t kThirdTurn = 0x780000;     // 120 degrees
constexpr int32_t kSixtyDegrees = 0x3C0000;  // 60
constexpr int32_t kHalfTurn = 0xB40000;      // 180
constexpr int32_t kTwoThirdsTurn = 0xF00000; // 240
constexpr int32_t kDegreesPerSector = 60;
constexpr int32_t kHalf = 0x8000;
// The sector bases count in units of 60 degrees: 2.0 for green and 4.0 for blue in 16.16, which
// HueOf multiplies out to 120 and 240.
constexpr int32_t kHueSectorGreen = 0x20000;
constexpr int32_t kHueSectorBlue = 0x40000;
constexpr int32_t kHuesPerTurn = 360;

// Luma weights of the luminance callback, in hundredths.
constexpr uint32_t kLumaRed = 30;
constexpr uint32_t kLumaGreen = 59;
constexpr uint32_t kLumaBlue = 11;

// 16.16 rows of the YIQ matrices.
constexpr int32_t kRGBToYIQ[3][3] = {{19589, 38443, 7497}, {39053, -17963, -21089}, {13848, -34256, 20401}};
// The first column is 1.0, so the first YIQ value reaches all three channels unscaled.
constexpr int32_t kYIQToRGB[3][3] = {{65536, 62666, 40698}, {65536, -17806, -42500}, {65536, -72437, 111542}};

// Truncates, but both ends are exact: 0 gives 0 and 255 gives 0x10000. A byte of 128 gives 32896,
// which LevelToByte rounds back to 128.
KX_Fixed ToFixed(uint8_t inChannel)
{
    return KX_Fixed(int64_t{inChannel} * kOne / kChannelMax);
}

// The byte of a 16.16 level: only the low 8 bits are kept, as plug-ins have seen them.
uint8_t LevelToByte(KX_Fixed inValue)
{
    return uint8_t(uint64_t((int64_t{inValue} * kChannelMax + kHalf) >> 16));
}

struct Extremes
{
    KX_Fixed mMax;
    KX_Fixed mMin;
};

// The else is enough because the maximum is never below the minimum, so blue can pass only one of
// them.
Extremes ExtremesOf(KX_Fixed inR, KX_Fixed inG, KX_Fixed inB)
{
    Extremes e{std::max(inR, inG), std::min(inR, inG)};
    if (inB > e.mMax)
        e.mMax = inB;
    else if (inB < e.mMin)
        e.mMin = inB;
    return e;
}

// Hue in 16.16 degrees of a colour whose extremes differ.
KX_Fixed HueOf(KX_Fixed inR, KX_Fixed inG, KX_Fixed inB, const Extremes& inExtremes)
{
    // Must not be 0, or FixDiv answers its overflow mark instead of a ratio; callers handle grey
    // first.
    const KX_Fixed range = inExtremes.mMax - inExtremes.mMin;
    int32_t base = 0;
    KX_Fixed n = 0;
    // On a tie red wins over green and green over blue. The difference is never larger than the
    // range, so the ratio stays within -1..1 around the sector's base.
    if (inR == inExtremes.mMax)
        n = inG - inB;
    else if (inG == inExtremes.mMax)
    {
        base = kHueSectorGreen;
        n = inB - inR;
    }
    else
    {
        base = kHueSectorBlue;
        n = inR - inG;
    }
    auto hue = KX_Fixed(std::trunc(double(int64_t{FixDiv(n, range)} + base) * kDegreesPerSector));
    // Only the red sector can go negative, when blue exceeds green. Magenta gives a ratio of -1.0,
    // so -60 degrees, which becomes 300.
    if (hue < 0)
        hue += kTurn;
    return hue;
}

// Writes three values in the order hue, lightness, saturation, all 16.16, with hue in degrees.
void RGBToHLS(const KX_Pixel& inPixel, KX_Fixed* outHLS)
{
    const KX_Fixed r = ToFixed(inPixel.red);
    const KX_Fixed g = ToFixed(inPixel.green);
    const KX_Fixed b = ToFixed(inPixel.blue);
    const Extremes e = ExtremesOf(r, g, b);
    const KX_Fixed lightness = (e.mMax + e.mMin) >> 1;
    outHLS[1] = lightness;
    if (e.mMax == e.mMin)
    {
        outHLS[0] = 0;
        outHLS[2] = 0;
        return;
    }
    // The largest spread possible at this lightness, so saturation reaches 1.0 at full colour. It
    // cannot be 0 here, since the extremes differ. Pure red has extremes 1.0 and 0, lightness 0.5,
    // a sum of 1.0 and so saturation 1.0.
    const KX_Fixed sum = lightness > kHalf ? KX_Fixed(2 * kOne) - e.mMax - e.mMin : e.mMax + e.mMin;
    outHLS[2] = FixDiv(e.mMax - e.mMin, sum);
    outHLS[0] = HueOf(r, g, b, e);
}

// Finds the lowest and highest channel level, m1 and m2, then reads each channel off the same hue
// curve, red a third of a turn ahead and blue a third behind. Hue 0, lightness 0.5 and saturation
// 1.0 give m1 = 0 and m2 = 1.0: red sits at 120 degrees and gets 255, green at 0 and blue at 240
// get 0.
void HLSToRGB(const KX_Fixed* inHLS, KX_Pixel& ioPixel)
{
    const KX_Fixed h = inHLS[0];
    const KX_Fixed l = inHLS[1];
    const KX_Fixed s = inHLS[2];
    const double dl = l;
    const double ds = s;
    // The product of levels beyond 0..1 can leave 32 bits: it wraps like every other 16.16 step here.
    const auto m2 = l <= kHalf ? KX_Fixed(int64_t(std::trunc(dl * (ds + double(kOne)) / double(kOne))))
                               : KX_Fixed(int64_t{l} + s - int64_t(std::trunc(ds * dl / double(kOne))));
    const auto m1 = KX_Fixed(2 * int64_t{l} - m2);
    // Grey takes its level from lightness alone, so the hue may hold anything.
    if (s == 0)
    {
        ioPixel.red = ioPixel.green = ioPixel.blue = LevelToByte(l);
        return;
    }
    ioPixel.red = LevelToByte(HLSValue(m1, m2, KX_Fixed(int64_t{h} + kThirdTurn)));
    ioPixel.green = LevelToByte(HLSValue(m1, m2, h));
    ioPixel.blue = LevelToByte(HLSValue(m1, m2, KX_Fixed(int64_t{h} - kThirdTurn)));
}

// One row of a 16.16 matrix applied to three 16.16 values; each product truncated toward zero.
KX_Fixed MatrixRow(const int32_t (&inRow)[3], const KX_Fixed (&inValues)[3])
{
    // Unsigned, so that a sum beyond 32 bits wraps with a defined result instead of overflowing a
    // signed number.
    uint32_t sum = 0;
    for (int i = 0; i < 3; ++i)
        sum += uint32_t(int64_t{inRow[i]} * inValues[i] / kOne);
    return KX_Fixed(sum);
}

// The rows do not add up to exactly 1.0 and 0, so white gives 65529, 1 and -7 rather than 65536, 0
// and 0.
void RGBToYIQ(const KX_Pixel& inPixel, KX_Fixed* outYIQ)
{
    const KX_Fixed rgb[3] = {ToFixed(inPixel.red), ToFixed(inPixel.green), ToFixed(inPixel.blue)};
    for (int i = 0; i < 3; ++i)
        outYIQ[i] = MatrixRow(kRGBToYIQ[i], rgb);
}

uint8_t YIQChannel(KX_Fixed inSum)
{
    // The clamp reads the low 16 bits as a signed number, as plug-ins have seen it.
    const auto value = int16_t(uint16_t(uint32_t((int64_t{inSum} + 127) >> 8)));
    return uint8_t(std::clamp<int32_t>(value, 0, kChannelMax));
}

void YIQToRGB(const KX_Fixed* inYIQ, KX_Pixel& ioPixel)
{
    const KX_Fixed yiq[3] = {inYIQ[0], inYIQ[1], inYIQ[2]};
    ioPixel.red = YIQChannel(MatrixRow(kYIQToRGB[0], yiq));
    ioPixel.green = YIQChannel(MatrixRow(kYIQToRGB[1], yiq));
    ioPixel.blue = YIQChannel(MatrixRow(kYIQToRGB[2], yiq));
}

// The weights add up to 100 and are not divided out, so the result runs from 0 to 25500, which is
// white.
void Luminance(const KX_Pixel& inPixel, uint32_t* outValue)
{
    *outValue = kLumaRed * inPixel.red + kLumaGreen * inPixel.green + kLumaBlue * inPixel.blue;
}

// Turns degrees into 256ths of a turn: pure green, 120 degrees, gives 85. Hues just short of a
// full turn round up to 256 and are not folded to 0, so the result may not fit a byte. Grey
// answers 0.
void Hue(const KX_Pixel& inPixel, uint32_t* outValue)
{
    const KX_Fixed r = ToFixed(inPixel.red);
    const KX_Fixed g = ToFixed(inPixel.green);
    const KX_Fixed b = ToFixed(inPixel.blue);
    const Extremes e = ExtremesOf(r, g, b);
    const KX_Fixed hue = e.mMax == e.mMin ? 0 : HueOf(r, g, b, e);
    *outValue = uint32_t((hue / kHuesPerTurn + 127) >> 8);
}

// Works on the bytes themselves and rounds down: extremes of 255 and 0 give 127.
void Lightness(const KX_Pixel& inPixel, uint32_t* outValue)
{
    const int32_t high = std::max({inPixel.red, inPixel.green, inPixel.blue});
    const int32_t low = std::min({inPixel.red, inPixel.green, inPixel.blue});
    *outValue = uint32_t((high + low) >> 1);
}

void Saturation(const KX_Pixel& inPixel, uint32_t* outValue)
{
    const int32_t high = std::max({inPixel.red, inPixel.green, inPixel.blue});
    const int32_t low = std::min({inPixel.red, inPixel.green, inPixel.blue});
    if (high == low)
    {
        *outValue = 0;
        return;
    }
    // Folds the sum at the middle, so t is at most 255 and the result stays a byte value. For
    // extremes 200 and 100 the half sum 150 is above 127, so t is 510 - 300 = 210 and the result
    // 210 * 100 / 255 = 82.
    const int32_t t = (high + low) / 2 <= kChannelMax / 2 ? high + low : 2 * kChannelMax - high - low;
    *outValue = uint32_t(t * (high - low) / kChannelMax);
}

template <size_t N, class Out, class Convert>
KX_Err PixelInput(const char (&inName)[N], bool inPremultiplied, const KX_Pixel* inPixel, Out* outValue,
                  Convert inConvert)
{
    // The body has no null check of its own, so each caller's pointer it uses is named in
    // Required.
    return HostCall(inName, Required(inPixel, outValue), [&]() -> KX_Err {
        KX_Pixel pixel = *inPixel;
        if (inPremultiplied)
        {
            const uint8_t* div = GetFX40DivTable();
            if (!div)
                return KX_Err_OUT_OF_MEMORY;
            // One table row per alpha, indexed by the channel byte. The lookup changes the local
            // copy, so the caller's pixel stays as it was.
            const uint8_t* row = div + size_t(pixel.alpha) * kFX40TableSide;
            pixel = KX_Pixel{pixel.alpha, row[pixel.red], row[pixel.green], row[pixel.blue]};
        }
        inConvert(pixel, outValue);
        return KX_Err_NONE;
    });
}

template <size_t N, class Convert>
KX_Err PixelOutput(const char (&inName)[N], bool inPremultiplied, const KX_Fixed* inValue, KX_Pixel* ioPixel,
                   Convert inConvert)
{
    return HostCall(inName, Required(inValue, ioPixel), [&]() -> KX_Err {
        // Fetched for straight pixels too, but a missing table fails the call only when the
        // premultiplied path needs it.
        const uint8_t* mult = GetFX40MultTable();
        if (inPremultiplied && !mult)
            return KX_Err_OUT_OF_MEMORY;
        // Starts from the caller's pixel because the conversions write only red, green and blue;
        // alpha must therefore be set on entry. The result is stored once at the end, so a missing
        // table leaves the pixel untouched.
        KX_Pixel pixel = *ioPixel;
        inConvert(inValue, pixel);
        if (inPremultiplied)
        {
            const uint8_t* row = mult + size_t(pixel.alpha) * kFX40TableSide;
            pixel = KX_Pixel{pixel.alpha, row[pixel.red], row[pixel.green], row[pixel.blue]};
        }
        *ioPixel = pixel;
        return KX_Err_NONE;
    });
}

} // namespace

// Divides two 16.16 numbers in 32-bit arithmetic, on magnitudes with the sign put back last,
// truncating toward zero.
KX_Fixed FixDiv(KX_Fixed inA, KX_Fixed inB)
{
    if (inB == 0)
        return KX_Fixed(kFixDivOverflow);
    const uint32_t a = inA < 0 ? 0u - uint32_t(inA) : uint32_t(inA);
    const uint32_t b = inB < 0 ? 0u - uint32_t(inB) : uint32_t(inB);
    // With 16 or more leading zeros the dividend can be shifted by the full 16 bits. Otherwise it
    // moves up by k and the divisor down by the rest: 1.0 / 3.0 has k = 15, so 0x80000000 /
    // 0x18000 = 21845.
    const int k = std::countl_zero(a);
    uint32_t q = 0;
    if (k >= 16)
        q = (a << 16) / b;
    else
    {
        // The divisor gives up the bits the dividend cannot make room for.
        const uint32_t d = b >> (16 - k);
        if (d == 0)
            return KX_Fixed(kFixDivOverflow);
        q = (a << k) / d;
    }
    if ((inA < 0) == (inB < 0))
        return (q & kFixDivOverflow) ? KX_Fixed(kFixDivOverflow) : KX_Fixed(q);
    const auto negated = KX_Fixed(0u - q);
    // A magnitude above 0x80000000 turns positive when negated, which shows that the quotient did
    // not fit.
    return negated > 0 ? KX_Fixed(kFixDivOverflow) : negated;
}

// Level of one channel at a hue: it rises from low to high over 0..60 degrees, stays high to 180,
// falls back until 240 and stays low after that. With low 0 and high 1.0, 30 degrees gives 32768.
KX_Fixed HLSValue(KX_Fixed inLow, KX_Fixed inHigh, KX_Fixed inHue)
{
    // Only one turn is folded back, which covers a hue of 0..360 shifted by a third of a turn
    // either way. Exactly 360 is left alone and gives the low level, as 0 does.
    int64_t hue = inHue;
    if (hue > kTurn)
        hue -= kTurn;
    else if (hue < 0)
        hue += kTurn;
    int64_t t = 0;
    if (hue < kSixtyDegrees)
        t = hue;
    else if (hue < kHalfTurn)
        return inHigh;
    else if (hue < kTwoThirdsTurn)
        t = kTwoThirdsTurn - hue;
    else
        return inLow;
    const int64_t rise = (int64_t{inHigh} - inLow) * t / kOne;
    return KX_Fixed(inLow + rise / kDegreesPerSector);
}

KX_Err FX40CB_RGBtoHLS_straight(KX_ProgressInfo, const KX_Pixel* inPixel, KX_Fixed* outHLS)
{
    return PixelInput("ML::FX40CB_RGBtoHLS_straight", false, inPixel, outHLS, &RGBToHLS);
}

KX_Err FX40CB_RGBtoHLS_premul(KX_ProgressInfo, const KX_Pixel* inPixel, KX_Fixed* outHLS)
{
    return PixelInput("ML::FX40CB_RGBtoHLS_premul", true, inPixel, outHLS, &RGBToHLS);
}

// Takes hue, lightness and saturation in the order RGBToHLS writes them.
KX_Err FX40CB_HLStoRGB_straight(KX_ProgressInfo, const KX_Fixed* inHLS, KX_Pixel* ioPixel)
{
    return PixelOutput("ML::FX40CB_HLStoRGB_straight", false, inHLS, ioPixel, &HLSToRGB);
}

KX_Err FX40CB_HLStoRGB_premul(KX_ProgressInfo, const KX_Fixed* inHLS, KX_Pixel* ioPixel)
{
    return PixelOutput("ML::FX40CB_HLStoRGB_premul", true, inHLS, ioPixel, &HLSToRGB);
}

KX_Err FX40CB_RGBtoYIQ_straight(KX_ProgressInfo, const KX_Pixel* inPixel, KX_Fixed* outYIQ)
{
    return PixelInput("ML::FX40CB_RGBtoYIQ_straight", false, inPixel, outYIQ, &RGBToYIQ);
}

KX_Err FX40CB_RGBtoYIQ_premul(KX_ProgressInfo, const KX_Pixel* inPixel, KX_Fixed* outYIQ)
{
    return PixelInput("ML::FX40CB_RGBtoYIQ_premul", true, inPixel, outYIQ, &RGBToYIQ);
}

KX_Err FX40CB_YIQtoRGB_straight(KX_ProgressInfo, const KX_Fixed* inYIQ, KX_Pixel* ioPixel)
{
    return PixelOutput("ML::FX40CB_YIQtoRGB_straight", false, inYIQ, ioPixel, &YIQToRGB);
}

// Channels are clamped to bytes before the alpha lookup, so colour outside the range is cut first
// and scaled afterwards.
KX_Err FX40CB_YIQtoRGB_premul(KX_ProgressInfo, const KX_Fixed* inYIQ, KX_Pixel* ioPixel)
{
    return PixelOutput("ML::FX40CB_YIQtoRGB_premul", true, inYIQ, ioPixel, &YIQToRGB);
}

KX_Err FX40CB_Luminance_straight(KX_ProgressInfo, const KX_Pixel* inPixel, uint32_t* outLuminance)
{
    return PixelInput("ML::FX40CB_Luminance_straight", false, inPixel, outLuminance, &Luminance);
}

KX_Err FX40CB_Luminance_premul(KX_ProgressInfo, const KX_Pixel* inPixel, uint32_t* outLuminance)
{
    return PixelInput("ML::FX40CB_Luminance_premul", true, inPixel, outLuminance, &Luminance);
}

KX_Err FX40CB_Hue_straight(KX_ProgressInfo, const KX_Pixel* inPixel, uint32_t* outHue)
{
    return PixelInput("ML::FX40CB_Hue_straight", false, inPixel, outHue, &Hue);
}

// Hue is measured after the division by alpha, on the rounded bytes of the table, so it can differ
// slightly from that of the straight pixel.
KX_Err FX40CB_Hue_premul(KX_ProgressInfo, const KX_Pixel* inPixel, uint32_t* outHue)
{
    return PixelInput("ML::FX40CB_Hue_premul", true, inPixel, outHue, &Hue);
}

KX_Err FX40CB_Lightness_straight(KX_ProgressInfo, const KX_Pixel* inPixel, uint32_t* outLightness)
{
    return PixelInput("ML::FX40CB_Lightness_straight", false, inPixel, outLightness, &Lightness);
}

KX_Err FX40CB_Lightness_premul(KX_ProgressInfo, const KX_Pixel* inPixel, uint32_t* outLightness)
{
    return PixelInput("ML::FX40CB_Lightness_premul", true, inPixel, outLightness, &Lightness);
}

KX_Err FX40CB_Saturation_straight(KX_ProgressInfo, const KX_Pixel* inPixel, uint32_t* outSaturation)
{
    return PixelInput("ML::FX40CB_Saturation_straight", false, inPixel, outSaturation, &Saturation);
}

KX_Err FX40CB_Saturation_premul(KX_ProgressInfo, const KX_Pixel* inPixel, uint32_t* outSaturation)
{
    return PixelInput("ML::FX40CB_Saturation_premul", true, inPixel, outSaturation, &Saturation);
}

} // namespace ML
