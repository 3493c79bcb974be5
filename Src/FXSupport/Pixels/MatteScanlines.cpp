/*
 * Converts one row of pixels to or from premultiplied form against black, white or grey. Each
 * entry point picks its conversion and passes it through Convert, which checks the arguments,
 * decides whether the row is converted in place, and hands it to transfer::ConvertMatteRow. The
 * progress argument is ignored.
 */
#include "Src/FXSupport/Pixels/MatteScanlines.h"

#include "Src/FXSupport/Pixels/TransferKernels.h"

namespace ML {

namespace {

constexpr KX_Err kNoDestination = 1;

KX_Err Convert(transfer::MatteConversion inCopied, transfer::MatteConversion inInPlace, int32_t inCount,
               const KX_Pixel* inSource, KX_Pixel* ioDestination)
{
    // Tested before the count, so a null destination is an error even for an empty row.
    if (!ioDestination)
        return kNoDestination;
    // Must come before the cast to size_t, which would turn a count of -1 into a huge one.
    if (inCount <= 0)
        return KX_Err_NONE;
    // Only a null source or the very same address counts as in place; rows that partly overlap are
    // treated as copied.
    const bool inPlace = !inSource || inSource == ioDestination;
    transfer::ConvertMatteRow(inPlace ? inInPlace : inCopied, size_t(inCount), inPlace ? ioDestination : inSource,
                              ioDestination);
    return KX_Err_NONE;
}

// For conversions that use the same kernel copied or in place.
KX_Err Convert(transfer::MatteConversion inConversion, int32_t inCount, const KX_Pixel* inSource,
               KX_Pixel* ioDestination)
{
    return Convert(inConversion, inConversion, inCount, inSource, ioDestination);
}

} // namespace

using transfer::MatteConversion;

KX_Err PremultiplyScanline(KX_ProgressInfo, int32_t inCount, const KX_Pixel* inSource, KX_Pixel* ioDestination)
{
    return Convert(MatteConversion::kPremultiplyBlack, inCount, inSource, ioDestination);
}

KX_Err UnpremultiplyScanline(KX_ProgressInfo, int32_t inCount, const KX_Pixel* inSource, KX_Pixel* ioDestination)
{
    // The one conversion here with a separate in-place form.
    return Convert(MatteConversion::kUnpremultiplyBlack, MatteConversion::kUnpremultiplyBlackInPlace, inCount, inSource,
                   ioDestination);
}

KX_Err PremultiplyScanlineWhite(KX_ProgressInfo, int32_t inCount, const KX_Pixel* inSource, KX_Pixel* ioDestination)
{
    return Convert(MatteConversion::kPremultiplyWhite, inCount, inSource, ioDestination);
}

KX_Err UnpremultiplyScanlineWhite(KX_ProgressInfo, int32_t inCount, const KX_Pixel* inSource, KX_Pixel* ioDestination)
{
    return Convert(MatteConversion::kUnpremultiplyWhite, inCount, inSource, ioDestination);
}

KX_Err PremultiplyScanlineGrey(KX_ProgressInfo, int32_t inCount, const KX_Pixel* inSource, KX_Pixel* ioDestination)
{
    return Convert(MatteConversion::kPremultiplyGrey, inCount, inSource, ioDestination);
}

KX_Err UnpremultiplyScanlineGrey(KX_ProgressInfo, int32_t inCount, const KX_Pixel* inSource, KX_Pixel* ioDestination)
{
    return Convert(MatteConversion::kUnpremultiplyGrey, inCount, inSource, ioDestination);
}

} // namespace ML
