#pragma once
// What the batch samplers and the world transform ask of the transfer-mode engine: the row driver with its set-up,
// the rectangle engine, the alpha clearing and the mask conversion. The declarations are the engine's own; this
// branch links a small stand-in for them (TransferEngineCalls.cpp) that carries only the copy mode.

#include "API/Inc/Plugin/EffectInData.h"
#include "API/Inc/Plugin/EffectTransfer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ML {

// Results of the engine beyond the common codes.
inline constexpr KX_Err kTransferErr_RowsRefused = 1; // a missing or shared row; a mask that does not fit
inline constexpr KX_Err kTransferErr_UnknownMode = 5; // a mode outside 0 to 28

/// Blends inCount source pixels into the destination row in place. [any thread]
using TransferModeBlendFunction = KX_Err (*)(KX_ProgressInfo inEffectRef, int32_t inCount,
                                             const KX_TransferSettings* inSettings, const KX_Pixel* inSource,
                                             const KX_Pixel* inMask, KX_Pixel* ioDestination);

/// A conversion of a run of pixels between straight alpha and alpha premultiplied against a matte. [any thread]
using ScanlineConverter = KX_Err (*)(KX_ProgressInfo inEffectRef, int32_t inCount, const KX_Pixel* inSource,
                                     KX_Pixel* ioDestination);

/// What the row driver runs around a mode's blend function.
struct TransferModeSetup
{
    TransferModeBlendFunction mBlend = nullptr;
    bool mConvertDestination = false;
    bool mBehindFirst = false;
    bool mPreserveAlpha = false;
    bool mMergeAlpha = false;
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

/// One row through a prepared mode. The alpha-save row must hold inCount bytes. [any thread]
KX_Err TransferScanline(const TransferModeSetup& inSetup, KX_ProgressInfo inEffectRef, int32_t inCount,
                        uint8_t* ioAlphaSave, const KX_TransferSettings& inSettings, const KX_Pixel* inSource,
                        const KX_Pixel* inMask, KX_Pixel* ioDestination);

/// Transfers inSourceRect of inSource to (inDestX, inDestY) of ioDestination, clipped to both worlds. [any thread]
KX_Err TransferRect(KX_ProgressInfo inEffectRef, int32_t inQuality, uint32_t inModeFlags, int32_t inField,
                    const KX_Rect* inSourceRect, const KX_LayerDef* inSource, const KX_TransferSettings* inSettings,
                    const KX_MaskLayer* inMask, TransferScratchRows& ioScratch, int32_t inDestX, int32_t inDestY,
                    KX_LayerDef* ioDestination);

/// Alpha 0 for every pixel of the world outside inRect, which lies inside the world. [any thread]
KX_Err ClearWorldAlphaOutsideRect(KX_ProgressInfo inEffectRef, const KX_Rect& inRect, KX_LayerDef* ioWorld);

/// Byte 0 of each out entry becomes the mask value of inKind for the mask pixel. [any thread]
KX_Err ConvertMaskScanline(int32_t inCount, const KX_Pixel* inMask, int32_t inKind, KX_Pixel* outRow);

} // namespace ML
