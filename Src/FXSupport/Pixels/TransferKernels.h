#pragma once
// The row kernels behind the transfer modes, chosen for the processor at run time. Each is exact: the tests hold a
// plain per-pixel model of each and compare on every vector target the machine has.

#include "API/Inc/Plugin/EffectTransfer.h"

#include <cstddef>
#include <cstdint>

namespace ML::transfer {

/// Blends a row by one of the modes the vector kernels carry (every mode but dissolve); the rows are checked.
void BlendRow(int32_t inMode, size_t inCount, const KX_TransferSettings& inSettings, const KX_Pixel* inSource,
              const KX_Pixel* inMask, KX_Pixel* ioDestination);

/// The mattes colours are premultiplied against, and the two directions.
enum class MatteConversion : int32_t
{
    kPremultiplyBlack,
    kUnpremultiplyBlack,
    kUnpremultiplyBlackInPlace, // a transparent pixel becomes all zero
    kPremultiplyWhite,
    kUnpremultiplyWhite,
    kPremultiplyGrey,
    kUnpremultiplyGrey
};
/// Converts inCount pixels from inSource into outDestination (which may be inSource); alpha is copied.
void ConvertMatteRow(MatteConversion inConversion, size_t inCount, const KX_Pixel* inSource, KX_Pixel* outDestination);

/// The destination alpha becomes 255 - mul(255 - a, 255 - dA), a the source alpha with opacity and mask.
void MergeAlphaRow(size_t inCount, const KX_Pixel* inSource, uint8_t inOpacity, const KX_Pixel* inMask,
                   KX_Pixel* ioDestination);

/// Byte 0 of each out entry becomes the mask value of a known non-zero KX_MaskKind.
void ConvertMaskRow(size_t inCount, const KX_Pixel* inMask, int32_t inKind, KX_Pixel* ioOut);

} // namespace ML::transfer
