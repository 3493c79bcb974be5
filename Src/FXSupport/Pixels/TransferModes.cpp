/*
 * Blends layers row by row under numbered transfer modes. A mode number picks a blend function
 * from a constant table and the steps that surround it; SetupTransferMode packs the two together
 * and TransferScanline runs them in order on one destination row. TransferRect clips both
 * rectangles, checks the mask and hands the rows that remain to TransferScanline, with shared
 * scratch rows and a seed that moves on from row to row. Dissolve is worked out here and a plain
 * copy is a block move, while the other blends go to the row kernels.
 */
#include "Src/FXSupport/Pixels/TransferModes.h"

#include "Platform/Memory/Memory.h"
#include "Src/FXSupport/Pixels/MatteScanlines.h"
#include "Src/FXSupport/Pixels/TransferKernels.h"
#include "Src/FXSupport/Suites/HostCall.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <utility>

namespace ML {

namespace {

constexpr uint8_t kOpaque = 255;

// ---- Tables -------------------------------------------------------------------------------------------------

LumaWeightTables BuildLumaWeights()
{
    // The three weights of each value add up to it, except at 216, where they add up to 217: pictures already
    // rendered with these tables rely on that step.
    constexpr int kRoundedUp = 216;
    LumaWeightTables tables{};
    for (int i = 0; i < 256; ++i)
    {
        const int red = (30 * i + 50) / 100;
        const int blue = (11 * i + 50) / 100;
        tables.mRed[i] = uint8_t(red);
        tables.mBlue[i] = uint8_t(blue);
        // Green takes what red and blue leave, so rounding the three apart can't change their sum.
        // For 255, red is 77, blue 28 and green 150; for 216 they are 65, 24 and 128, the extra
        // one included.
        tables.mGreen[i] = uint8_t(i - red - blue + (i == kRoundedUp ? 1 : 0));
    }
    return tables;
}

// The lift toward the root of soft light's brighter half: the curve ((16x - 12)x + 4)x below a quarter, the
// square root above.
double SoftLightLift(double inX)
{
    // Both branches give 0.5 at a quarter, so the curve has no jump where they meet.
    return inX <= 0.25 ? ((16.0 * inX - 12.0) * inX + 4.0) * inX : std::sqrt(inX);
}

SoftLightTables BuildSoftLight()
{
    SoftLightTables tables{};
    for (int i = 0; i < 256; ++i)
    {
        const double x = i / 255.0;
        // The product peaks in the middle, where 128 * 127 * 256 / 65025 rounds to 64, so every
        // entry fits a byte with room to spare.
        tables.mDarken[i] = uint8_t(std::lround(i * (255.0 - i) * 256.0 / 65025.0));
        const long lift = std::lround((SoftLightLift(x) - x) * 255.0);
        // The upper limit keeps i plus its lift within 255, so a value raised by its full lift
        // still fits a byte.
        tables.mLift[i] = uint8_t(std::clamp<long>(lift, 0, 255 - i));
    }
    // Rows plug-ins have seen since the curves were first drawn; the formula comes within a step of each.
    constexpr std::array<std::array<uint8_t, 3>, 7> kPinned{
        {{1, 3, 1}, {16, 39, 15}, {32, 58, 28}, {64, 63, 48}, {128, 52, 64}, {192, 29, 48}, {255, 0, 0}}};
    // This has to follow the loop, since it overwrites computed entries. At 128 the formula gives
    // a lift of 53 and the pinned row makes it 52.
    for (const auto& [index, lift, darken] : kPinned)
    {
        tables.mLift[index] = lift;
        tables.mDarken[index] = darken;
    }
    return tables;
}

// ---- Blend functions ----------------------------------------------------------------------------------------

bool RowsUsable(int32_t inMode, const KX_Pixel* inSource, const KX_Pixel* ioDestination)
{
    if (!inSource || !ioDestination)
        return false;
    // Behind reads each pixel before it writes it and so may blend a row into itself.
    return inMode == KX_Xfer_BEHIND || inSource != ioDestination;
}

// The multiply table's entry, (x y + 127) / 255, computed.
int MultiplyBytes(int inX, int inY)
{
    // Shifts stand in for the division by 255. For 127 * 127, t is 16257, t >> 8 is 63, and (16257
    // + 63) >> 8 gives 63. Multiplying by 255 returns the other byte unchanged, so full opacity
    // costs nothing.
    const int t = inX * inY + 128;
    return (t + (t >> 8)) >> 8;
}

uint32_t NextDissolveSeed(uint32_t inSeed)
{
    constexpr uint32_t kModulus = 44488;
    constexpr uint32_t kHigh = 48271;
    constexpr uint32_t kLow = 3399;
    // The sum stays below 2^32 for any seed: at most 44487 * 48271 + 96542 * 3399. It is zero only
    // for seed 0, which would otherwise map to itself, so that case gets a fixed non-zero value.
    const uint32_t next = (inSeed % kModulus) * kHigh + (inSeed / kModulus) * kLow;
    return next == 0 ? 0x7FFFFFFFu : next;
}

void DissolveRow(int32_t inCount, const KX_TransferSettings& inSettings, const KX_Pixel* inSource,
                 const KX_Pixel* inMask, KX_Pixel* ioDestination)
{
    // The seed moves on by one for every pixel, skipped ones included, and a partly covered pixel
    // scrambles it as well. The pattern thus depends on the coverage of earlier pixels in the row,
    // not just on the starting seed.
    uint32_t seed = uint32_t(inSettings.rand_seed);
    for (int32_t i = 0; i < inCount; ++i, ++seed)
    {
        int a = MultiplyBytes(inSettings.opacity, inSource[i].alpha);
        if (inMask)
            a = MultiplyBytes(a, inMask[i].alpha);
        if (a == 0)
            continue;
        if (a < kOpaque)
        {
            seed = NextDissolveSeed(seed);
            // Eight bits of the seed are held against the coverage: with a at 64, draws of 0 to 64
            // replace the pixel and 65 to 255 leave it. Full coverage never gets here, so it
            // always replaces.
            if (int((seed >> 7) & 0xFF) > a)
                continue;
        }
        // The source colour goes in whole, never mixed with the destination; partial coverage
        // shows only in how many pixels are replaced.
        const uint8_t alpha = inSettings.rgb_only ? ioDestination[i].alpha : kOpaque;
        ioDestination[i] = KX_Pixel{alpha, inSource[i].red, inSource[i].green, inSource[i].blue};
    }
}

template <int32_t kMode>
KX_Err BlendFunction(KX_ProgressInfo, int32_t inCount, const KX_TransferSettings* inSettings, const KX_Pixel* inSource,
                     const KX_Pixel* inMask, KX_Pixel* ioDestination)
{
    // Refusal comes before the count test, so unusable rows are reported even when there is
    // nothing to blend.
    if (!inSettings || !RowsUsable(kMode, inSource, ioDestination))
        return kTransferErr_RowsRefused;
    if (inCount <= 0)
        return KX_Err_NONE;
    if constexpr (kMode == KX_Xfer_DISSOLVE)
    {
        DissolveRow(inCount, *inSettings, inSource, inMask, ioDestination);
    }
    else if constexpr (kMode == KX_Xfer_COPY)
    {
        // Copy is a plain move of bytes only when alpha is written too and neither opacity nor a
        // mask weakens the source. Otherwise the destination has a part in the result and the
        // kernel is needed.
        if (!inSettings->rgb_only && inSettings->opacity == kOpaque && !inMask)
            TlBlockMove(inSource, ioDestination, uint32_t(inCount) * uint32_t(sizeof(KX_Pixel)));
        else
            transfer::BlendRow(kMode, size_t(inCount), *inSettings, inSource, inMask, ioDestination);
    }
    else
    {
        transfer::BlendRow(kMode, size_t(inCount), *inSettings, inSource, inMask, ioDestination);
    }
    return KX_Err_NONE;
}

// The later three modes are the same blends under further numbers.
template <size_t... kModes>
constexpr std::array<TransferModeBlendFunction, sizeof...(kModes) + 3> BlendFunctions(std::index_sequence<kModes...>)
{
    // The position in the array is the mode number, so the last three must stay in the order of
    // the numbers that begin at KX_Xfer_DIFFERENCE2.
    return {&BlendFunction<int32_t(kModes)>..., &BlendFunction<KX_Xfer_DIFFERENCE>, &BlendFunction<KX_Xfer_COLOR_DODGE>,
            &BlendFunction<KX_Xfer_COLOR_BURN>};
}

constexpr auto kBlendFunctions = BlendFunctions(std::make_index_sequence<KX_Xfer_DIFFERENCE2>());
// This catches a mode added without a table entry, but not two entries that have changed places.
static_assert(kBlendFunctions.size() == KX_Xfer_NUM_MODES);

bool KnownMode(const int32_t* inMode)
{
    // Guards the table lookup in GetTransferModeBlendFunction; a null pointer counts as an unknown
    // mode.
    return inMode && *inMode >= 0 && *inMode < KX_Xfer_NUM_MODES;
}

// ---- Set-up -------------------------------------------------------------------------------------------------

enum class Matte
{
    kNone,
    kBlack,
    kWhite,
    kGrey
};

// What a mode needs around its blend; the defaults mean that the blend runs alone.
struct ModeSteps
{
    Matte mMatte = Matte::kNone;
    bool mBehindFirst = false;
    bool mPreserveAlpha = false;
};

constexpr ModeSteps StepsOf(int32_t inMode)
{
    switch (inMode)
    {
    case KX_Xfer_OVER:
    case KX_Xfer_ALPHA_ADD: return {Matte::kNone, false, true};
    // Under a black matte a fully transparent destination pixel counts as zero, which add, screen,
    // lighten and difference treat as neutral, so the source colour comes through.
    case KX_Xfer_ADD:
    case KX_Xfer_SCREEN:
    case KX_Xfer_LIGHTEN:
    case KX_Xfer_DIFFERENCE:
    case KX_Xfer_ADDITIVE_PREMUL:
    case KX_Xfer_COLOR_DODGE:
    case KX_Xfer_EXCLUSION:
    case KX_Xfer_DIFFERENCE2:
    case KX_Xfer_COLOR_DODGE2: return {Matte::kBlack, false, true};
    // White plays the same part here: multiplying by 255, or taking the darker of a value and 255,
    // gives the value back.
    case KX_Xfer_MULTIPLY:
    case KX_Xfer_DARKEN:
    case KX_Xfer_COLOR_BURN:
    case KX_Xfer_COLOR_BURN2: return {Matte::kWhite, false, true};
    case KX_Xfer_OVERLAY:
    case KX_Xfer_SOFT_LIGHT:
    case KX_Xfer_HARD_LIGHT: return {Matte::kGrey, false, true};
    // These run behind first and then their own blend on the result, with no matte conversion.
    case KX_Xfer_HUE:
    case KX_Xfer_SATURATION:
    case KX_Xfer_COLOR:
    case KX_Xfer_LUMINOSITY: return {Matte::kNone, true, true};
    // Modes not listed, among them copy, behind, dissolve and the two that multiply alpha, also
    // skip the saving of alpha, so rgb_only is left to their blend functions.
    default: return {};
    }
}

// The first converter takes the destination into the matte and the second brings it back. Without
// a matte both are null, so mConvertDestination must be tested before either is called.
std::pair<ScanlineConverter, ScanlineConverter> ConvertersOf(Matte inMatte)
{
    switch (inMatte)
    {
    case Matte::kBlack: return {&PremultiplyScanline, &UnpremultiplyScanline};
    case Matte::kWhite: return {&PremultiplyScanlineWhite, &UnpremultiplyScanlineWhite};
    case Matte::kGrey: return {&PremultiplyScanlineGrey, &UnpremultiplyScanlineGrey};
    case Matte::kNone: break;
    }
    return {nullptr, nullptr};
}

// ---- Rectangles ---------------------------------------------------------------------------------------------

// Rectangles in 64 bits, so that no placement a plug-in asks for can overflow.
struct Span
{
    int64_t left, top, right, bottom;

    // An inverted rectangle counts as empty, which ClippedTo relies on: 300 to 400 clipped to a
    // width of 200 comes out as 300 to 200.
    bool Empty() const { return right <= left || bottom <= top; }
    Span ClippedTo(int64_t inWidth, int64_t inHeight) const
    {
        return {std::max<int64_t>(left, 0), std::max<int64_t>(top, 0), std::min(right, inWidth),
                std::min(bottom, inHeight)};
    }
};

KX_Pixel* PixelAt(const KX_LayerDef& inWorld, int64_t inX, int64_t inY)
{
    // Rows step in bytes and columns in pixels, so the row offset is added before the cast to
    // KX_Pixel. The 64-bit inY keeps the product from overflowing on large worlds.
    return reinterpret_cast<KX_Pixel*>(reinterpret_cast<uint8_t*>(inWorld.data) + inY * inWorld.rowbytes) + inX;
}

bool KnownMaskKind(int32_t inKind)
{
    return inKind >= KX_MaskKind_ALPHA && inKind <= KX_MaskKind_INVERTED_LUMA;
}

bool SkipsRow(int32_t inField, int64_t inY)
{
    constexpr int32_t kEvenRows = 1;
    constexpr int32_t kOddRows = 2;
    // Any field value other than 1 or 2 skips nothing. TransferRect passes destination rows, so
    // the field follows the destination and not the source.
    return (inField == kEvenRows && (inY & 1) != 0) || (inField == kOddRows && (inY & 1) == 0);
}

} // namespace

const LumaWeightTables& GetLumaWeightTables() noexcept
{
    // Built on the first call and shared from then on; the language makes sure that threads
    // arriving together build it once.
    static const LumaWeightTables sTables = BuildLumaWeights();
    return sTables;
}

const SoftLightTables& GetSoftLightTables() noexcept
{
    static const SoftLightTables sTables = BuildSoftLight();
    return sTables;
}

KX_Err GetTransferModeBlendFunction(const int32_t* inMode, TransferModeBlendFunction* outFunction)
{
    // On an unknown mode outFunction is left untouched.
    if (!KnownMode(inMode))
        return kTransferErr_UnknownMode;
    *outFunction = kBlendFunctions[size_t(*inMode)];
    return KX_Err_NONE;
}

KX_Err SetupTransferMode(const int32_t* inMode, TransferModeSetup* outSetup)
{
    *outSetup = TransferModeSetup{};
    if (const KX_Err err = GetTransferModeBlendFunction(inMode, &outSetup->mBlend); err != KX_Err_NONE)
        return err;
    const ModeSteps steps = StepsOf(*inMode);
    outSetup->mConvertDestination = steps.mMatte != Matte::kNone;
    outSetup->mBehindFirst = steps.mBehindFirst;
    outSetup->mPreserveAlpha = steps.mPreserveAlpha;
    // Modes with a matte have their alpha merged as a separate step, while the others leave alpha
    // to their blend.
    outSetup->mMergeAlpha = outSetup->mConvertDestination;
    std::tie(outSetup->mPreConvert, outSetup->mPostConvert) = ConvertersOf(steps.mMatte);
    return KX_Err_NONE;
}

void TransferScratchRows::FitRow(size_t inPixels)
{
    // The rows only ever grow, so one scratch object can serve many rectangles. Growing may move
    // them, so pointers into them must be fetched after this call.
    if (inPixels <= Capacity())
        return;
    mAlphaSave.resize(inPixels);
    mMask.resize(inPixels);
    mSample.resize(inPixels);
}

KX_Err TransferScanline(const TransferModeSetup& inSetup, KX_ProgressInfo inEffectRef, int32_t inCount,
                        uint8_t* ioAlphaSave, const KX_TransferSettings& inSettings, const KX_Pixel* inSource,
                        const KX_Pixel* inMask, KX_Pixel* ioDestination)
{
    // A row blended into itself is refused before the destination is converted, which would change the source;
    // only behind may blend a row into itself.
    const bool behind = inSetup.mBlend == kBlendFunctions[KX_Xfer_BEHIND];
    if (!inSource || !ioDestination || (inSource == ioDestination && !behind))
        return kTransferErr_RowsRefused;
    // The steps below may change the alpha, so with rgb_only it is set aside here and put back at
    // the end. ioAlphaSave needs room for inCount bytes in that case and isn't touched otherwise.
    const bool savesAlpha = inSetup.mPreserveAlpha && inSettings.rgb_only != 0 && inCount > 0;
    if (savesAlpha)
        for (int32_t i = 0; i < inCount; ++i)
            ioAlphaSave[i] = ioDestination[i].alpha;

    KX_Err err = KX_Err_NONE;
    if (inSetup.mConvertDestination)
        err = inSetup.mPreConvert(inEffectRef, inCount, nullptr, ioDestination);
    else if (inSetup.mBehindFirst)
        err = kBlendFunctions[KX_Xfer_BEHIND](inEffectRef, inCount, &inSettings, inSource, inMask, ioDestination);
    if (err == KX_Err_NONE)
        err = inSetup.mBlend(inEffectRef, inCount, &inSettings, inSource, inMask, ioDestination);
    // Merging sits between the blend and the conversion back, so that the colours are
    // unpremultiplied by the alpha the pixel will finally have.
    if (err == KX_Err_NONE && inSetup.mMergeAlpha)
        err = MergeTransferAlpha(inEffectRef, inCount, inSource, inSettings.opacity, inMask, ioDestination);
    if (err == KX_Err_NONE && inSetup.mConvertDestination)
        err = inSetup.mPostConvert(inEffectRef, inCount, nullptr, ioDestination);
    if (err != KX_Err_NONE)
        return err;

    if (savesAlpha)
        for (int32_t i = 0; i < inCount; ++i)
            ioDestination[i].alpha = ioAlphaSave[i];
    return KX_Err_NONE;
}

KX_Err MergeTransferAlpha(KX_ProgressInfo, int32_t inCount, const KX_Pixel* inSource, uint8_t inOpacity,
                          const KX_Pixel* inMask, KX_Pixel* ioDestination)
{
    if (!inSource || !ioDestination)
        return kTransferErr_RowsRefused;
    // Zero opacity makes the merge an identity, 255 - (255 - dA), so it is skipped. As an example
    // of a real merge, a source and destination alpha of 128 give 255 - 63 = 192.
    if (inOpacity != 0 && inCount > 0)
        transfer::MergeAlphaRow(size_t(inCount), inSource, inOpacity, inMask, ioDestination);
    return KX_Err_NONE;
}

KX_Err ConvertMaskScanline(int32_t inCount, const KX_Pixel* inMask, int32_t inKind, KX_Pixel* outRow)
{
    if (!KnownMaskKind(inKind))
        return KX_Err_BAD_ARGUMENT;
    // For an alpha mask outRow isn't written, so the caller has to go on using the mask row
    // itself.
    if (inKind != KX_MaskKind_ALPHA && inCount > 0)
        transfer::ConvertMaskRow(size_t(inCount), inMask, inKind, outRow);
    return KX_Err_NONE;
}

KX_Err ClearWorldAlphaInRect(KX_ProgressInfo, const KX_Rect* inRect, KX_LayerDef* ioWorld)
{
    if (!ioWorld || !ioWorld->data)
        return KX_Err_BAD_ARGUMENT;
    // Without a rectangle the whole world is cleared. Inverted edges are swapped rather than taken
    // as empty, and there is no clipping, so the rectangle must lie inside the world.
    KX_Rect rect = inRect ? *inRect : KX_Rect{0, 0, ioWorld->width, ioWorld->height};
    if (rect.right < rect.left)
        std::swap(rect.left, rect.right);
    if (rect.bottom < rect.top)
        std::swap(rect.top, rect.bottom);
    for (int64_t y = rect.top; y < rect.bottom; ++y)
    {
        KX_Pixel* row = PixelAt(*ioWorld, rect.left, y);
        for (int64_t x = 0; x < int64_t(rect.right) - rect.left; ++x)
            row[x].alpha = 0;
    }
    return KX_Err_NONE;
}

KX_Err ClearWorldAlphaOutsideRect(KX_ProgressInfo inEffectRef, const KX_Rect& inRect, KX_LayerDef* ioWorld)
{
    if (!ioWorld || !ioWorld->data)
        return KX_Err_BAD_ARGUMENT;
    const int32_t w = ioWorld->width;
    const int32_t h = ioWorld->height;
    const auto [l, t, r, b] = inRect;
    // The eight pieces ring the kept rectangle without overlapping. Keeping 10, 5, 60, 40 in a
    // world of 100 by 50 gives a top left piece of 0, 0, 10, 5 and a right one of 60, 5, 100, 40.
    const std::array<KX_Rect, 8> around{{{0, 0, l, t},
                                         {l, 0, r, t},
                                         {r, 0, w, t},
                                         {0, t, l, b},
                                         {r, t, w, b},
                                         {0, b, l, h},
                                         {l, b, r, h},
                                         {r, b, w, h}}};
    for (const KX_Rect& rect : around)
    {
        // Inverted pieces must be dropped here because ClearWorldAlphaInRect would swap their
        // edges and clear pixels that don't belong to them.
        if (rect.right <= rect.left || rect.bottom <= rect.top)
            continue;
        if (const KX_Err err = ClearWorldAlphaInRect(inEffectRef, &rect, ioWorld); err != KX_Err_NONE)
            return err;
    }
    return KX_Err_NONE;
}

KX_Err TransferRect(KX_ProgressInfo inEffectRef, int32_t, uint32_t, int32_t inField, const KX_Rect* inSourceRect,
                    const KX_LayerDef* inSource, const KX_TransferSettings* inSettings, const KX_MaskLayer* inMask,
                    TransferScratchRows& ioScratch, int32_t inDestX, int32_t inDestY, KX_LayerDef* ioDestination)
{
    if (!inSourceRect || !inSettings || !inSource || !ioDestination)
        return KX_Err_BAD_ARGUMENT;
    // A copy, since each row gets its own rand_seed and the caller's settings must not change.
    KX_TransferSettings settings = *inSettings;
    const bool convertsMask = inMask && inMask->what != KX_MaskKind_ALPHA;
    if (inMask && !KnownMaskKind(inMask->what))
        return KX_Err_BAD_ARGUMENT;

    const Span source =
        Span{inSourceRect->left, inSourceRect->top, inSourceRect->right, inSourceRect->bottom}.ClippedTo(
            inSource->width, inSource->height);
    if (source.Empty())
        return KX_Err_NONE;
    // Measured from the rectangle as asked for, not as clipped, so clipping doesn't shift the
    // picture. With a source left of -10 and a destination x of 50, dx is 60 and source column 0
    // lands on column 60.
    const int64_t dx = int64_t(inDestX) - inSourceRect->left;
    const int64_t dy = int64_t(inDestY) - inSourceRect->top;
    const Span dest = Span{source.left + dx, source.top + dy, source.right + dx, source.bottom + dy}.ClippedTo(
        ioDestination->width, ioDestination->height);
    if (dest.Empty())
        return KX_Err_NONE;

    // The mode is looked up only after clipping, so an unknown mode with nothing to transfer still
    // returns no error.
    TransferModeSetup setup;
    if (const KX_Err err = SetupTransferMode(&settings.xfer, &setup); err != KX_Err_NONE)
        return err;
    // The mask is read at destination coordinates, so it must have the destination's size and no
    // offset.
    if (inMask && (inMask->offset_x != 0 || inMask->offset_y != 0 || inMask->mask.width != ioDestination->width ||
                   inMask->mask.height != ioDestination->height))
        return kTransferErr_RowsRefused;
    // Pixels are wanted only once rows are left to transfer: an empty or clipped-away world may have none.
    if (!inSource->data || !ioDestination->data || (inMask && !inMask->mask.data))
        return KX_Err_BAD_ARGUMENT;
    // These two modes also take the alpha away everywhere outside the transferred area, in both
    // fields, before any row is blended.
    if (settings.xfer == KX_Xfer_MULTIPLY_ALPHA || settings.xfer == KX_Xfer_MULTIPLY_ALPHA_LUMA)
    {
        const KX_Rect kept{int32_t(dest.left), int32_t(dest.top), int32_t(dest.right), int32_t(dest.bottom)};
        if (const KX_Err err = ClearWorldAlphaOutsideRect(inEffectRef, kept, ioDestination); err != KX_Err_NONE)
            return err;
    }

    const int64_t width = dest.right - dest.left;
    ioScratch.FitRow(size_t(width));
    // Seeds wrap as unsigned numbers; the pattern of a row depends only on its place.
    uint32_t seed = uint32_t(settings.rand_seed) + uint32_t(dest.left);
    KX_Err err = KX_Err_NONE;
    for (int64_t y = dest.top; y < dest.bottom && err == KX_Err_NONE; ++y)
    {
        settings.rand_seed = int32_t(seed);
        if (!SkipsRow(inField, y))
        {
            const KX_Pixel* maskRow = inMask ? PixelAt(inMask->mask, dest.left, y) : nullptr;
            if (convertsMask)
            {
                // The kernel is called directly because the kind was checked above and isn't alpha
                // here. The result goes to scratch, which leaves the caller's mask as it was.
                transfer::ConvertMaskRow(size_t(width), maskRow, inMask->what, ioScratch.Mask());
                maskRow = ioScratch.Mask();
            }
            // Subtracting dx and dy leads from a destination pixel back to its source pixel,
            // whatever either clip removed.
            err = TransferScanline(setup, inEffectRef, int32_t(width), ioScratch.AlphaSave(), settings,
                                   PixelAt(*inSource, dest.left - dx, y - dy), maskRow,
                                   PixelAt(*ioDestination, dest.left, y));
        }
        // The seed advances for skipped rows too, so a row gets the same one whether or not a
        // field is chosen. From a top of 2, rows 2, 3 and 4 start at 0, 2 and 5 steps past the
        // first seed.
        seed += uint32_t(y) * kTransferRowSeedStep;
    }
    return err;
}

KX_Err FX40CB_transfer_rect(KX_ProgressInfo inEffectRef, int32_t inQuality, uint32_t inModeFlags, int32_t inField,
                            const KX_Rect* inSourceRect, KX_LayerDef* inSource, const KX_TransferSettings* inSettings,
                            const KX_MaskLayer* inMask, int32_t inDestX, int32_t inDestY, KX_LayerDef* ioDestination)
{
    return HostCall("ML::FX40CB_transfer_rect", Required(inSourceRect, inSource, inSettings, ioDestination),
                    [&]() -> KX_Err {
                        // The scratch rows last for this call only; code that transfers many
                        // rectangles can call TransferRect and keep its own.
                        TransferScratchRows scratch;
                        return TransferRect(inEffectRef, inQuality, inModeFlags, inField, inSourceRect, inSource,
                                            inSettings, inMask, scratch, inDestX, inDestY, ioDestination);
                    });
}

} // namespace ML
