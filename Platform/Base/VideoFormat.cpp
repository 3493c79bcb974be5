/*
 * Rescales a rectangle's width for display with square pixels by moving its right edge only.
 */
#include "Platform/Base/VideoFormat.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace zummediatypes {

zumcore::geom::RectT<int32_t> AdjustPixelAspectRectToSquarePixelRect(const zumcore::geom::RectT<int32_t>& inRect,
                                                                     const PixelAspectRatio& inPixelAspectRatio)
{
    const int64_t numerator = inPixelAspectRatio.GetNumerator();
    const int64_t denominator = inPixelAspectRatio.GetDenominator();
    if (numerator <= 0 || denominator <= 0)
        return inRect;

    // Exact: width and ratio terms are 32-bit, so the product fits; halves round away from zero.
    const int64_t width = int64_t(inRect.right) - inRect.left;
    const int64_t scaled = std::abs(width) * numerator;
    // Adding half the divisor before truncating rounds to nearest: width 720 at 10/11 gives (14400
    // + 11) / 22 = 655. The sign is put back afterwards, so mirrored rectangles round alike.
    int64_t squareWidth = (2 * scaled + denominator) / (2 * denominator);
    if (width < 0)
        squareWidth = -squareWidth;

    zumcore::geom::RectT<int32_t> result = inRect;
    // The sum is formed in 64 bits because the left edge plus a widened width can pass the 32-bit
    // range.
    result.right = int32_t(std::clamp<int64_t>(inRect.left + squareWidth, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max()));
    return result;
}

} // namespace zummediatypes
