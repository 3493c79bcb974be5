// Stand-in for the transfer-mode engine until the engine itself is linked: the copy mode only, every other mode
// answers KX_Err_NOT_IMPLEMENTED. It goes when the engine arrives.

#include "Src/FXSupport/Pixels/TransferEngineCalls.h"

#include "API/Inc/Plugin/EffectProtocol.h"

#include <algorithm>
#include <cstring>

namespace ML {

namespace {

// Rounded inA * inB / 255 without a division, for factors in 0..255. For 100 and 200, t is 20128,
// t >> 8 is 78, and 20206 >> 8 gives 78, where the exact quotient is 78.43. A factor of 255
// returns the other one unchanged.
uint8_t Mul(uint32_t inA, uint32_t inB)
{
    const uint32_t t = inA * inB + 128;
    return uint8_t((t + (t >> 8)) >> 8);
}

KX_Err CopyBlend(KX_ProgressInfo, int32_t inCount, const KX_TransferSettings* inSettings, const KX_Pixel* inSource,
                 const KX_Pixel* inMask, KX_Pixel* ioDestination)
{
    if (!inSource || !ioDestination || inSource == ioDestination)
        return kTransferErr_RowsRefused;
    constexpr uint8_t kOpaque = 255;
    // With opacity 255 and no mask the loop below would reproduce each source pixel exactly, so
    // the row is copied whole.
    if (!inSettings->rgb_only && inSettings->opacity == kOpaque && !inMask)
    {
        // The rows may still overlap in part, which memmove allows. The clamp keeps a negative
        // count from turning into a huge size_t.
        std::memmove(ioDestination, inSource, size_t(std::max(inCount, 0)) * sizeof(KX_Pixel));
        return KX_Err_NONE;
    }
    for (int32_t i = 0; i < inCount; ++i)
    {
        const KX_Pixel s = inSource[i];
        KX_Pixel& d = ioDestination[i];
        uint8_t alpha = d.alpha;
        if (!inSettings->rgb_only)
        {
            // With opacity 128 and source alpha 200 this gives 100; a mask value of 128 then
            // brings it to 50. Under rgb_only neither opacity nor mask has any effect, and the
            // destination keeps its alpha.
            alpha = Mul(inSettings->opacity, s.alpha);
            if (inMask)
                alpha = Mul(alpha, inMask[i].alpha);
        }
        d = KX_Pixel{alpha, s.red, s.green, s.blue};
    }
    return KX_Err_NONE;
}

// Known modes other than copy pass the set-up, so their error appears only when the first row is
// blended.
KX_Err NoBlend(KX_ProgressInfo, int32_t, const KX_TransferSettings*, const KX_Pixel*, const KX_Pixel*, KX_Pixel*)
{
    return KX_Err_NOT_IMPLEMENTED;
}

void ClearAlpha(const KX_Rect& inRect, KX_LayerDef* ioWorld)
{
    for (int32_t y = inRect.top; y < inRect.bottom; ++y)
    {
        auto* row =
            reinterpret_cast<KX_Pixel*>(reinterpret_cast<uint8_t*>(ioWorld->data) + int64_t(y) * ioWorld->rowbytes);
        for (int32_t x = inRect.left; x < inRect.right; ++x)
            row[x].alpha = 0;
    }
}

} // namespace

KX_Err SetupTransferMode(const int32_t* inMode, TransferModeSetup* outSetup)
{
    *outSetup = {};
    // The set-up was reset above, so after this error mBlend is null and must not be called.
    if (*inMode < KX_Xfer_COPY || *inMode >= KX_Xfer_NUM_MODES)
        return kTransferErr_UnknownMode;
    outSetup->mBlend = *inMode == KX_Xfer_COPY ? &CopyBlend : &NoBlend;
    return KX_Err_NONE;
}

void TransferScratchRows::FitRow(size_t inPixels)
{
    if (mAlphaSave.size() >= inPixels)
        return;
    // Rows grow and never shrink. Growing may move them, so pointers from the accessors must be
    // taken after this call.
    mAlphaSave.resize(inPixels);
    mMask.resize(inPixels);
    mSample.resize(inPixels);
}

KX_Err TransferScanline(const TransferModeSetup& inSetup, KX_ProgressInfo inEffectRef, int32_t inCount, uint8_t*,
                        const KX_TransferSettings& inSettings, const KX_Pixel* inSource, const KX_Pixel* inMask,
                        KX_Pixel* ioDestination)
{
    return inSetup.mBlend(inEffectRef, inCount, &inSettings, inSource, inMask, ioDestination);
}

KX_Err TransferRect(KX_ProgressInfo inEffectRef, int32_t, uint32_t, int32_t inField, const KX_Rect* inSourceRect,
                    const KX_LayerDef* inSource, const KX_TransferSettings* inSettings, const KX_MaskLayer* inMask,
                    TransferScratchRows& ioScratch, int32_t inDestX, int32_t inDestY, KX_LayerDef* ioDestination)
{
    if (!inSourceRect || !inSource || !inSettings || !ioDestination || !inSource->data || !ioDestination->data)
        return KX_Err_BAD_ARGUMENT;
    const KX_Rect source{std::max(inSourceRect->left, 0), std::max(inSourceRect->top, 0),
                         std::min(inSourceRect->right, inSource->width),
                         std::min(inSourceRect->bottom, inSource->height)};
    // Nothing to draw counts as success, and is decided before the mode or the mask is checked.
    if (source.right <= source.left || source.bottom <= source.top)
        return KX_Err_NONE;
    // The shift comes from the unclipped rectangle, so clipping does not move the picture: with
    // left at -10 and inDestX at 5, dx is 15 and source column 0 lands in column 15. The 64-bit
    // type keeps extreme coordinates from overflowing.
    const int64_t dx = int64_t(inDestX) - inSourceRect->left;
    const int64_t dy = int64_t(inDestY) - inSourceRect->top;
    const KX_Rect dest{int32_t(std::max<int64_t>(source.left + dx, 0)), int32_t(std::max<int64_t>(source.top + dy, 0)),
                       int32_t(std::min<int64_t>(source.right + dx, ioDestination->width)),
                       int32_t(std::min<int64_t>(source.bottom + dy, ioDestination->height))};
    if (dest.right <= dest.left || dest.bottom <= dest.top)
        return KX_Err_NONE;
    TransferModeSetup setup;
    if (const KX_Err err = SetupTransferMode(&inSettings->xfer, &setup))
        return err;
    // Mask rows are read at destination coordinates, so the mask must match the destination's size
    // and have no offset.
    if (inMask && (inMask->offset_x || inMask->offset_y || inMask->mask.width != ioDestination->width ||
                   inMask->mask.height != ioDestination->height))
        return kTransferErr_RowsRefused;
    const int32_t count = dest.right - dest.left;
    ioScratch.FitRow(size_t(count));
    // A private copy, because the seed changes from row to row and the caller's settings are
    // const.
    KX_TransferSettings settings = *inSettings;
    settings.rand_seed += dest.left;
    KX_Err err = KX_Err_NONE;
    for (int32_t y = dest.top; y < dest.bottom && err == KX_Err_NONE; ++y)
    {
        auto at = [](const KX_LayerDef& inWorld, int64_t inX, int64_t inY) {
            return reinterpret_cast<KX_Pixel*>(reinterpret_cast<uint8_t*>(inWorld.data) + inY * inWorld.rowbytes) + inX;
        };
        const KX_Pixel* mask = nullptr;
        if (inMask)
        {
            mask = at(inMask->mask, dest.left, y);
            if (inMask->what != KX_MaskKind_ALPHA)
            {
                // Only alpha is written to the scratch row. An unsupported kind fails here on the
                // first row, before any destination pixel changes.
                err = ConvertMaskScanline(count, mask, inMask->what, ioScratch.Mask());
                mask = ioScratch.Mask();
            }
        }
        // Field 1 transfers the even destination rows and field 2 the odd ones.
        const bool skipped = (inField == 1 && (y & 1)) || (inField == 2 && !(y & 1));
        if (err == KX_Err_NONE && !skipped)
            err = TransferScanline(setup, inEffectRef, count, ioScratch.AlphaSave(), settings,
                                   at(*inSource, dest.left - dx, y - dy), mask, at(*ioDestination, dest.left, y));
        // Skipped rows advance the seed too, so a row gets the same seed whether one field or the
        // whole frame is drawn. From left 3 and top 0, row 2 runs with the caller's seed plus
        // 12284.
        settings.rand_seed += y * 12281;
    }
    return err;
}

KX_Err ClearWorldAlphaOutsideRect(KX_ProgressInfo, const KX_Rect& inRect, KX_LayerDef* ioWorld)
{
    if (!ioWorld->data)
        return KX_Err_BAD_ARGUMENT;
    const int32_t w = ioWorld->width;
    const int32_t h = ioWorld->height;
    const KX_Rect r = inRect;
    // Full-width bands above and below, then the left and right pieces between them, so no pixel
    // is visited twice. A side that touches the world's edge gives an empty part, which ClearAlpha
    // passes over.
    for (const KX_Rect& part : {KX_Rect{0, 0, w, r.top}, KX_Rect{0, r.top, r.left, r.bottom},
                                KX_Rect{r.right, r.top, w, r.bottom}, KX_Rect{0, r.bottom, w, h}})
        ClearAlpha(part, ioWorld);
    return KX_Err_NONE;
}

KX_Err ConvertMaskScanline(int32_t inCount, const KX_Pixel* inMask, int32_t inKind, KX_Pixel* outRow)
{
    if (inKind != KX_MaskKind_ALPHA && inKind != KX_MaskKind_INVERTED_ALPHA)
        return KX_Err_NOT_IMPLEMENTED;
    for (int32_t i = 0; i < inCount; ++i)
        outRow[i].alpha = inKind == KX_MaskKind_ALPHA ? inMask[i].alpha : uint8_t(255 - inMask[i].alpha);
    return KX_Err_NONE;
}

} // namespace ML
