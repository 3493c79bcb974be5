#pragma once
// Transfer modes: blending a source row into a destination row by one of 29 modes with an opacity, an optional
// mask and an rgb-only flag, and the rectangle engine around the rows that transfer_rect, the batch samplers and
// the world transform share. Everything is on 8-bit pixels and exact to the bit.

#include "API/Inc/Plugin/EffectInData.h"
#include "API/Inc/Plugin/EffectTransfer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ML {

// Results of the engine beyond the common codes.
inline constexpr KX_Err kTransferErr_RowsRefused = 1; // a missing or shared row; a mask that does not fit
inline constexpr KX_Err kTransferErr_UnknownMode = 5; // a mode outside 0 to 28

/// How far the dissolve seed moves on from one destination row to the next, times the row's index: each row's
/// pattern depends only on its place, whichever rows are drawn.
inline constexpr uint32_t kTransferRowSeedStep = 12281;

/// Blends inCount source pixels into the destination row in place. The mask row, when given, is read at byte 0 of
/// each entry. 0, or kTransferErr_RowsRefused for a missing row or (except behind) one row given as both.
/// [any thread]
using TransferModeBlendFunction = KX_Err (*)(KX_ProgressInfo inEffectRef, int32_t inCount,
                                             const KX_TransferSettings* inSettings, const KX_Pixel* inSource,
                                             const KX_Pixel* inMask, KX_Pixel* ioDestination);

/// A conversion of a run of pixels between straight alpha and alpha premultiplied against a matte; a null
/// source converts the destination in place. [any thread]
using ScanlineConverter = KX_Err (*)(KX_ProgressInfo inEffectRef, int32_t inCount, const KX_Pixel* inSource,
                                     KX_Pixel* ioDestination);

/// The blend function of a mode; kTransferErr_UnknownMode for a mode outside 0 to 28.
KX_Err GetTransferModeBlendFunction(const int32_t* inMode, TransferModeBlendFunction* outFunction);

/// What the row driver runs around a mode's blend function.
struct TransferModeSetup
{
    TransferModeBlendFunction mBlend = nullptr;
    bool mConvertDestination = false; // into the mode's matte before the blend and back after
    bool mBehindFirst = false;        // the behind mode runs first
    bool mPreserveAlpha = false;      // rgb-only restores the destination alpha after the row
    bool mMergeAlpha = false;         // the destination alpha takes on the source's coverage
    ScanlineConverter mPreConvert = nullptr;
    ScanlineConverter mPostConvert = nullptr;
};

/// The set-up of a mode; kTransferErr_UnknownMode for a mode outside 0 to 28.
KX_Err SetupTransferMode(const int32_t* inMode, TransferModeSetup* outSetup);

/// Room the row driver works in, owned by its caller and reused for every row of a transfer.
class TransferScratchRows
{
public:
    /// Makes every row hold at least inPixels entries; throws std::bad_alloc. [the owner's thread]
    void FitRow(size_t inPixels);
    size_t Capacity() const { return mAlphaSave.size(); }

    uint8_t* AlphaSave() { return mAlphaSave.data(); }
    KX_Pixel* Mask() { return mMask.data(); }
    KX_Pixel* Sample() { return mSample.data(); }

private:
    std::vector<uint8_t> mAlphaSave;
    std::vector<KX_Pixel> mMask;
    std::vector<KX_Pixel> mSample;
};

/// One row through a prepared mode: alpha save, matte conversion or behind, the blend, alpha merge, conversion
/// back, alpha restore. The alpha-save row must hold inCount bytes. The first failing step's code, else 0.
/// [any thread]
KX_Err TransferScanline(const TransferModeSetup& inSetup, KX_ProgressInfo inEffectRef, int32_t inCount,
                        uint8_t* ioAlphaSave, const KX_TransferSettings& inSettings, const KX_Pixel* inSource,
                        const KX_Pixel* inMask, KX_Pixel* ioDestination);

/// The destination alpha takes on the source's coverage: 255 - (255 - a)(255 - dA), a the source alpha with
/// opacity and mask. kTransferErr_RowsRefused for a missing row. [any thread]
KX_Err MergeTransferAlpha(KX_ProgressInfo inEffectRef, int32_t inCount, const KX_Pixel* inSource, uint8_t inOpacity,
                          const KX_Pixel* inMask, KX_Pixel* ioDestination);

/// Transfers inSourceRect of inSource to (inDestX, inDestY) of ioDestination, clipped to both worlds; the mask,
/// when given, covers the destination world. Field 1 transfers only even destination rows, 2 only odd ones.
/// 0 also when nothing is left after clipping; kTransferErr_RowsRefused for a mask that does not fit;
/// kTransferErr_UnknownMode; KX_Err_BAD_ARGUMENT for a null argument or an unknown mask kind, and for a world
/// without pixels when rows are left to transfer. Throws std::bad_alloc when the scratch rows cannot grow.
/// [any thread]
KX_Err TransferRect(KX_ProgressInfo inEffectRef, int32_t inQuality, uint32_t inModeFlags, int32_t inField,
                    const KX_Rect* inSourceRect, const KX_LayerDef* inSource, const KX_TransferSettings* inSettings,
                    const KX_MaskLayer* inMask, TransferScratchRows& ioScratch, int32_t inDestX, int32_t inDestY,
                    KX_LayerDef* ioDestination);

/// The utility callback: TransferRect with scratch rows of its own. Quality and mode flags are not read.
KX_Err FX40CB_transfer_rect(KX_ProgressInfo inEffectRef, int32_t inQuality, uint32_t inModeFlags, int32_t inField,
                            const KX_Rect* inSourceRect, KX_LayerDef* inSource, const KX_TransferSettings* inSettings,
                            const KX_MaskLayer* inMask, int32_t inDestX, int32_t inDestY, KX_LayerDef* ioDestination);

/// Alpha 0 for every pixel of the rectangle (put in order first; the whole world when null), colours kept. The
/// rectangle must lie inside the world. KX_Err_BAD_ARGUMENT for a world without pixels. [any thread]
KX_Err ClearWorldAlphaInRect(KX_ProgressInfo inEffectRef, const KX_Rect* inRect, KX_LayerDef* ioWorld);
/// Alpha 0 for every pixel of the world outside inRect, which lies inside the world.
KX_Err ClearWorldAlphaOutsideRect(KX_ProgressInfo inEffectRef, const KX_Rect& inRect, KX_LayerDef* ioWorld);

/// Byte 0 of each out entry becomes the mask value of inKind (KX_MaskKind) for the mask pixel; kind 0 (the alpha as
/// it is) writes nothing, since the mask row serves unconverted. KX_Err_BAD_ARGUMENT, writing nothing, for an
/// unknown kind. [any thread]
KX_Err ConvertMaskScanline(int32_t inCount, const KX_Pixel* inMask, int32_t inKind, KX_Pixel* outRow);

/// The luma weights of a pixel's red, green and blue: L = red[r] + green[g] + blue[b], close to 0.30, 0.59 and
/// 0.11 of each, and each row of the three adds up to its index (but for 217 at 216).
struct LumaWeightTables
{
    uint8_t mRed[256];
    uint8_t mGreen[256];
    uint8_t mBlue[256];
};
const LumaWeightTables& GetLumaWeightTables() noexcept;

/// The curves of soft light: the darkening d(255 - d)/255 and the lift toward the square root of d.
struct SoftLightTables
{
    uint8_t mDarken[256];
    uint8_t mLift[256];
};
const SoftLightTables& GetSoftLightTables() noexcept;

} // namespace ML
