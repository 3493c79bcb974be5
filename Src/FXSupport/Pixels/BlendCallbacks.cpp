/*
 * Blends two worlds into a third by a 16.16 ratio, and composites a rectangle of one world behind
 * another. The blends check the three worlds, copy rows when the ratio is at either end, and
 * otherwise mix bytes for premultiplied pixels or alpha-weighted colours for straight ones. The
 * four composite callbacks meet in Composite, which clips through Place, picks rows by field and
 * applies a small per-pixel body, PremultipliedBehind or StraightBehind. Nothing is kept between
 * calls except the multiply table fetched from GetFX40MultTable.
 */
#include "Src/FXSupport/Pixels/BlendCallbacks.h"

#include "Platform/Memory/Memory.h"
#include "Src/FXSupport/Pixels/BlitKernels.h"
#include "Src/FXSupport/Pixels/BlitRows.h"
#include "Src/FXSupport/Pixels/LookupTables.h"
#include "Src/FXSupport/Suites/HostCall.h"

#include <algorithm>

namespace ML {

namespace {

using namespace blit;

// Full opacity times full source alpha, the common scale of the weights in StraightBehind.
constexpr uint32_t kMaxSquared = kChannelMax * kChannelMax;
// Added before a shift by 16 so that the result rounds to nearest.
constexpr uint32_t kHalfFixed = uint32_t(kFixedOne / 2);

// Composite fields: which destination rows take part.
enum CompositeField : int32_t
{
    kCompositeField_All = 0,
    kCompositeField_Even = 1,
};

// Compares sizes alone. The blends line up the top-left corners, so a larger source is allowed and
// its surplus on the right and bottom is ignored.
bool CoversDestination(const KX_LayerDef& inSource, const KX_LayerDef& inDestination)
{
    return inSource.width >= inDestination.width && inSource.height >= inDestination.height;
}

// The blend's worlds, checked: a smaller source would be read past its rows.
KX_Err CheckBlendWorlds(const KX_LayerDef* inFirst, const KX_LayerDef* inSecond, const KX_LayerDef* inDestination)
{
    // Comes first because the size test below dereferences the three pointers.
    if (!HasPixels(inFirst) || !HasPixels(inSecond) || !HasPixels(inDestination))
        return KX_Err_BAD_ARGUMENT;
    if (!CoversDestination(*inFirst, *inDestination) || !CoversDestination(*inSecond, *inDestination))
        return KX_Err_BAD_ARGUMENT;
    return KX_Err_NONE;
}

// Copies the destination's width from each row, so the source must be at least as large in both
// directions. TlBlockMove takes the source first, unlike memcpy.
void CopyRows(const KX_LayerDef& inSource, const KX_LayerDef& outDestination)
{
    const auto bytes = static_cast<uint32_t>(RowBytes(outDestination.width));
    for (int32_t y = 0; y < outDestination.height; ++y)
        TlBlockMove(Row(inSource, y), Row(outDestination, y), bytes);
}

// Mixes straight colours by alpha times ratio, so a fainter pixel pulls the colour less. The ratio
// must lie between 0 and 65536, or the subtraction wraps. Example at one half: alpha 255 with red
// 0 and alpha 85 with red 200 weigh 3 to 1, giving red 50 and alpha 170.
KX_Pixel BlendStraightPixel(const KX_Pixel& inFirst, const KX_Pixel& inSecond, uint32_t inRatio)
{
    const uint32_t w1 = inFirst.alpha * (uint32_t(kFixedOne) - inRatio);
    const uint32_t w2 = inSecond.alpha * inRatio;
    const uint32_t total = w1 + w2;
    const auto alpha = uint8_t((total + kHalfFixed) >> 16);
    // A side without weight gives no colour, so the other side's colour passes through unchanged.
    // This also catches the case where both weights are zero, which would otherwise divide by zero
    // below.
    if (w1 == 0)
        return KX_Pixel{alpha, inSecond.red, inSecond.green, inSecond.blue};
    if (w2 == 0)
        return KX_Pixel{alpha, inFirst.red, inFirst.green, inFirst.blue};
    // At most 255 * total + total / 2, which fits 32 unsigned bits.
    const auto mix = [&](uint32_t inC1, uint32_t inC2) { return uint8_t((inC1 * w1 + inC2 * w2 + total / 2) / total); };
    return KX_Pixel{alpha, mix(inFirst.red, inSecond.red), mix(inFirst.green, inSecond.green),
                    mix(inFirst.blue, inSecond.blue)};
}

// The part of the source rectangle that lies in the source and, placed at the destination point, in the
// destination; empty when nothing does.
struct Placement
{
    KX_Rect mSource{};
    int32_t mDestX = 0;
    int32_t mDestY = 0;

    // A default Placement has a zero rectangle and so counts as empty; Place returns that when
    // nothing overlaps.
    bool IsEmpty() const { return mSource.right <= mSource.left || mSource.bottom <= mSource.top; }
};

// Clips to the source first, then to the destination. Example: a source 100 wide placed at -20 in
// a destination 50 wide keeps columns 20 to 70 and starts at destination column 0.
Placement Place(const KX_Rect* inSourceRect, const KX_LayerDef& inSource, int32_t inDestX, int32_t inDestY,
                const KX_LayerDef& inDestination)
{
    // A null rectangle stands for the whole source.
    const KX_Rect rect = inSourceRect ? *inSourceRect : KX_Rect{0, 0, inSource.width, inSource.height};
    // In 64 bits, so that far-off rectangles and positions cannot wrap.
    int64_t left = std::max<int64_t>(rect.left, 0);
    int64_t top = std::max<int64_t>(rect.top, 0);
    int64_t right = std::min<int64_t>(rect.right, inSource.width);
    int64_t bottom = std::min<int64_t>(rect.bottom, inSource.height);
    // Cutting the left or top of the rectangle moves the landing point by the same amount, so
    // pixels keep their positions. A rectangle starting at -10 and placed at 5 starts at source
    // column 0 and lands at 15.
    const int64_t destLeft = int64_t(inDestX) + (left - rect.left);
    const int64_t destTop = int64_t(inDestY) + (top - rect.top);
    // What would land left of or above the destination is skipped in the source; the final
    // position is then raised to 0 in the return below.
    left += std::max<int64_t>(0, -destLeft);
    top += std::max<int64_t>(0, -destTop);
    // Limits the span to the room left in the destination: landing at column 90 of 100 leaves ten
    // columns. It uses the already moved left edge, so it has to follow the step above.
    right = std::min<int64_t>(right, left + (inDestination.width - std::max<int64_t>(destLeft, 0)));
    bottom = std::min<int64_t>(bottom, top + (inDestination.height - std::max<int64_t>(destTop, 0)));
    // Tested before narrowing. Once it passes, the edges lie within the source and the position
    // within the destination, so they fit in 32 bits.
    if (right <= left || bottom <= top)
        return {};
    return {KX_Rect{int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)},
            int32_t(std::max<int64_t>(destLeft, 0)), int32_t(std::max<int64_t>(destTop, 0))};
}

// Parity is that of the destination row, so the chosen lines stay put wherever the source is
// placed. Any field value other than 0 and 1 takes the odd rows.
bool TakesRow(int32_t inField, int32_t inDestRow)
{
    if (inField == kCompositeField_All)
        return true;
    const bool even = inDestRow % 2 == 0;
    return inField == kCompositeField_Even ? even : !even;
}

// Puts a premultiplied source pixel behind the destination: the source is scaled by opacity, then
// by the share the destination leaves uncovered, and added. Composite fills the two members by
// position, so their order matters.
struct PremultipliedBehind
{
    const uint8_t* mMult;
    uint32_t mOpacity;

    void operator()(const uint8_t* inSource, uint8_t* ioDest) const
    {
        const uint32_t destAlpha = ioDest[kAlpha];
        if (destAlpha == kChannelMax)
            return;
        // The scaled pixel goes into a local array because the source world must stay unchanged.
        uint8_t source[kPixelBytes];
        for (int32_t c = 0; c < kPixelBytes; ++c)
            source[c] = mOpacity == kChannelMax ? inSource[c] : mMult[mOpacity * kFX40TableSide + inSource[c]];
        // One table row serves the four channels, since the uncovered share is the same for each.
        const uint8_t* uncovered = mMult + (kChannelMax - destAlpha) * kFX40TableSide;
        // destAlpha was read before the loop, so overwriting the alpha byte does not disturb the
        // later channels. A fully transparent destination is replaced, not added to, which drops
        // any colour it still held.
        for (int32_t c = 0; c < kPixelBytes; ++c)
            ioDest[c] = destAlpha == 0 ? source[c] : uint8_t(ioDest[c] + uncovered[source[c]]);
    }
};

// The same operation for straight pixels, where colours need a weighted mean instead of a sum. Its
// members must keep the same order as in PremultipliedBehind.
struct StraightBehind
{
    const uint8_t* mMult;
    uint32_t mOpacity;

    void operator()(const uint8_t* inSource, uint8_t* ioDest) const
    {
        const uint32_t destAlpha = ioDest[kAlpha];
        if (destAlpha == kChannelMax)
            return;
        // Nothing is in front, so the colours are copied as they are and opacity lowers alpha
        // alone.
        if (destAlpha == 0)
        {
            ioDest[kAlpha] = mMult[mOpacity * kFX40TableSide + inSource[kAlpha]];
            for (int32_t c = kRed; c <= kBlue; ++c)
                ioDest[c] = inSource[c];
            return;
        }
        // Both weights and every product stay within 32 unsigned bits: ws + wd is at most 255 * 65025.
        const uint32_t ws = inSource[kAlpha] * (kChannelMax - destAlpha) * mOpacity;
        // Brought to the same scale as ws, which holds source alpha times opacity. With
        // destination alpha 51, source alpha 255 and opacity 128, ws is 6658560 and wd 3316275;
        // their total over 65025 gives alpha 153. The total is never zero, as destAlpha is at
        // least 1 here.
        const uint32_t wd = destAlpha * kMaxSquared;
        const uint32_t total = ws + wd;
        for (int32_t c = kRed; c <= kBlue; ++c)
            ioDest[c] = uint8_t((inSource[c] * ws + ioDest[c] * wd) / total);
        ioDest[kAlpha] = uint8_t(total / kMaxSquared);
    }
};

// Shared loop of the composite callbacks. Body is built from the table and the opacity and is
// called with one source and one destination pixel as bytes.
template <class Body>
KX_Err Composite(const KX_Rect* inSourceRect, int32_t inOpacity, KX_LayerDef* inSource, int32_t inDestX,
                 int32_t inDestY, int32_t inField, KX_LayerDef* ioDestination)
{
    if (!HasPixels(inSource) || !HasPixels(ioDestination))
        return KX_Err_BAD_ARGUMENT;
    // Only the low byte counts: 256 reads as 0 and draws nothing, and -1 reads as 255.
    const uint32_t opacity = uint32_t(inOpacity) & kChannelMax;
    if (opacity == 0)
        return KX_Err_NONE;
    // The bodies index the table without testing it, so a missing table has to end the call here.
    const uint8_t* mult = GetFX40MultTable();
    if (!mult)
        return KX_Err_OUT_OF_MEMORY;
    const Placement placement = Place(inSourceRect, *inSource, inDestX, inDestY, *ioDestination);
    if (placement.IsEmpty())
        return KX_Err_NONE;
    const Body body{mult, opacity};
    const KX_Rect& rect = placement.mSource;
    for (int32_t row = 0; row < rect.bottom - rect.top; ++row)
    {
        const int32_t destRow = placement.mDestY + row;
        // The row counter still advances for a skipped row, so source and destination rows stay
        // paired.
        if (!TakesRow(inField, destRow))
            continue;
        const uint8_t* source = PixelAt(*inSource, rect.left, rect.top + row);
        uint8_t* dest = PixelAt(*ioDestination, placement.mDestX, destRow);
        for (int32_t x = 0; x < rect.right - rect.left; ++x)
            body(source + ptrdiff_t(x) * kPixelBytes, dest + ptrdiff_t(x) * kPixelBytes);
    }
    return KX_Err_NONE;
}

/// Draft and best quality composite alike; each callback keeps its own name for error reports.
template <class Body, size_t N>
KX_Err CompositeCall(const char (&inSite)[N], const KX_Rect* inSourceRect, int32_t inOpacity, KX_LayerDef* inSource,
                     int32_t inDestX, int32_t inDestY, int32_t inField, KX_LayerDef* ioDestination)
{
    // Nothing is required at this level; Composite tests both worlds through HasPixels, and the
    // source rectangle may be null.
    return HostCall(inSite, RequiredArgs(true), [&] {
        return Composite<Body>(inSourceRect, inOpacity, inSource, inDestX, inDestY, inField, ioDestination);
    });
}

} // namespace

KX_Err FX40CB_blend_premul(KX_ProgressInfo, const KX_LayerDef* inFirst, const KX_LayerDef* inSecond, KX_Fixed inRatio,
                           KX_LayerDef* outDestination)
{
    return HostCall("ML::FX40CB_blend_premul", RequiredArgs(true), [&]() -> KX_Err {
        if (const KX_Err result = CheckBlendWorlds(inFirst, inSecond, outDestination); result != KX_Err_NONE)
            return result;
        // Ratios outside the range act like the nearer end, so the cast to unsigned further down
        // sees values strictly between 0 and one.
        if (inRatio >= kFixedOne)
            CopyRows(*inSecond, *outDestination);
        else if (inRatio <= 0)
            CopyRows(*inFirst, *outDestination);
        else
        {
            // Premultiplied channels mix alike, so the row is blended as plain bytes with no
            // regard to which one is alpha.
            const size_t bytes = RowBytes(outDestination->width);
            for (int32_t y = 0; y < outDestination->height; ++y)
                BlendPremultipliedBytes(Row(*inFirst, y), Row(*inSecond, y), Row(*outDestination, y), bytes,
                                        uint32_t(inRatio));
        }
        return KX_Err_NONE;
    });
}

KX_Err FX40CB_blend_straight(KX_ProgressInfo, const KX_LayerDef* inFirst, const KX_LayerDef* inSecond, KX_Fixed inRatio,
                             KX_LayerDef* outDestination)
{
    return HostCall("ML::FX40CB_blend_straight", RequiredArgs(true), [&]() -> KX_Err {
        if (const KX_Err result = CheckBlendWorlds(inFirst, inSecond, outDestination); result != KX_Err_NONE)
            return result;
        // After the clamp the ratio meets the range BlendStraightPixel needs.
        const auto ratio = uint32_t(std::clamp<int64_t>(inRatio, 0, kFixedOne));
        // Copying at the ends is more than a shortcut: at ratio 0 a transparent first pixel has no
        // weight, and BlendStraightPixel would return the second pixel's colours for it.
        if (ratio == 0)
            CopyRows(*inFirst, *outDestination);
        else if (ratio == kFixedOne)
            CopyRows(*inSecond, *outDestination);
        else
        {
            for (int32_t y = 0; y < outDestination->height; ++y)
            {
                const auto* first = reinterpret_cast<const KX_Pixel*>(Row(*inFirst, y));
                const auto* second = reinterpret_cast<const KX_Pixel*>(Row(*inSecond, y));
                auto* dest = reinterpret_cast<KX_Pixel*>(Row(*outDestination, y));
                for (int32_t x = 0; x < outDestination->width; ++x)
                    dest[x] = BlendStraightPixel(first[x], second[x], ratio);
            }
        }
        return KX_Err_NONE;
    });
}

// The unnamed integer before the destination is accepted for the signature and not used.
KX_Err FX40CB_composite_rect_best_premul(KX_ProgressInfo, const KX_Rect* inSourceRect, int32_t inOpacity,
                                         KX_LayerDef* inSource, int32_t inDestX, int32_t inDestY, int32_t inField,
                                         int32_t, KX_LayerDef* ioDestination)
{
    return CompositeCall<PremultipliedBehind>("ML::FX40CB_composite_rect_best_premul", inSourceRect, inOpacity,
                                              inSource, inDestX, inDestY, inField, ioDestination);
}

KX_Err FX40CB_composite_rect_draft_premul(KX_ProgressInfo, const KX_Rect* inSourceRect, int32_t inOpacity,
                                          KX_LayerDef* inSource, int32_t inDestX, int32_t inDestY, int32_t inField,
                                          int32_t, KX_LayerDef* ioDestination)
{
    return CompositeCall<PremultipliedBehind>("ML::FX40CB_composite_rect_draft_premul", inSourceRect, inOpacity,
                                              inSource, inDestX, inDestY, inField, ioDestination);
}

// Differs from the premultiplied callbacks in the body alone; clipping, field choice and opacity
// handling are shared.
KX_Err FX40CB_composite_rect_best_straight(KX_ProgressInfo, const KX_Rect* inSourceRect, int32_t inOpacity,
                                           KX_LayerDef* inSource, int32_t inDestX, int32_t inDestY, int32_t inField,
                                           int32_t, KX_LayerDef* ioDestination)
{
    return CompositeCall<StraightBehind>("ML::FX40CB_composite_rect_best_straight", inSourceRect, inOpacity, inSource,
                                         inDestX, inDestY, inField, ioDestination);
}

KX_Err FX40CB_composite_rect_draft_straight(KX_ProgressInfo, const KX_Rect* inSourceRect, int32_t inOpacity,
                                            KX_LayerDef* inSource, int32_t inDestX, int32_t inDestY, int32_t inField,
                                            int32_t, KX_LayerDef* ioDestination)
{
    return CompositeCall<StraightBehind>("ML::FX40CB_composite_rect_draft_straight", inSourceRect, inOpacity, inSource,
                                         inDestX, inDestY, inField, ioDestination);
}

} // namespace ML
