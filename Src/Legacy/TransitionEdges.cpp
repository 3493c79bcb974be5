/*
 * Finds the line where the two pictures of a transition meet and paints or softens it, using alpha
 * as the marker. ExtractMatte reduces alpha to one byte per pixel that says which picture the
 * pixel belongs to. PaintBorder and SoftenEdge then look for places where neighbouring matte bytes
 * differ, change the pixels there and leave the marked band in the matte for the next pass. The
 * other public functions fill, save and restore alpha. Each public call picks a pixel layout at
 * run time through WithLayout and runs a template compiled for it.
 */
#include "Src/Legacy/TransitionEdges.h"

#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace ML {

namespace {

// Every layout has four interleaved channels, so this is also the step from one pixel to the next.
constexpr int kChannels = 4;

/// One layout: the channel type, where alpha sits, and its opaque value. Opaque is 255 at both integer
/// depths: the matte pass only asks whether alpha is zero.
template <class Channel, int AlphaIndex>
struct Layout
{
    using ChannelType = Channel;
    static constexpr int kAlpha = AlphaIndex;
    // 4, 8 or 16 bytes for 8-bit, 16-bit and float channels.
    static constexpr size_t kPixelBytes = sizeof(Channel) * kChannels;
    static constexpr Channel kOpaque = Channel(std::is_floating_point_v<Channel> ? 1 : 255);
};

using Layout8uFirst = Layout<uint8_t, 0>;
using Layout8uLast = Layout<uint8_t, 3>;
using Layout16uFirst = Layout<uint16_t, 0>;
using Layout16uLast = Layout<uint16_t, 3>;
using Layout32fFirst = Layout<float, 0>;
using Layout32fLast = Layout<float, 3>;

// Rows are fetched one by one through Row, so the loops below assume nothing about the distance or
// direction between rows.
template <class L>
typename L::ChannelType* PixelsOf(const PixelRows& inRows, int32_t inY)
{
    return reinterpret_cast<typename L::ChannelType*>(inRows.Row(inY));
}

template <class L>
void FillAlphaOf(const PixelRows& inRows, bool inOpaque)
{
    const auto value = inOpaque ? L::kOpaque : typename L::ChannelType(0);
    for (int32_t y = 0; y < inRows.mHeight; ++y)
    {
        auto* pixel = PixelsOf<L>(inRows, y);
        for (int32_t x = 0; x < inRows.mWidth; ++x, pixel += kChannels)
            pixel[L::kAlpha] = value;
    }
}

// Packs the alpha values row after row without padding, so the buffer needs width x height x
// AlphaBytes: 720 x 480 floats take 1,382,400 bytes. RestoreAlphaOf reads them back in the same
// order and must be given the same layout and size.
template <class L>
void SaveAlphaOf(const PixelRows& inRows, uint8_t* outSaved)
{
    auto* saved = reinterpret_cast<typename L::ChannelType*>(outSaved);
    for (int32_t y = 0; y < inRows.mHeight; ++y)
    {
        const auto* pixel = PixelsOf<L>(inRows, y);
        for (int32_t x = 0; x < inRows.mWidth; ++x, pixel += kChannels)
            std::memcpy(saved++, pixel + L::kAlpha, sizeof *saved);
    }
}

template <class L>
void RestoreAlphaOf(const PixelRows& inRows, const uint8_t* inSaved)
{
    const auto* saved = reinterpret_cast<const typename L::ChannelType*>(inSaved);
    for (int32_t y = 0; y < inRows.mHeight; ++y)
    {
        auto* pixel = PixelsOf<L>(inRows, y);
        for (int32_t x = 0; x < inRows.mWidth; ++x, pixel += kChannels)
            std::memcpy(pixel + L::kAlpha, saved++, sizeof *saved);
    }
}

// There is no threshold: an alpha of 1 out of 255 counts as the first picture just as 255 does,
// and only zero gives the second.
template <class L>
void ExtractMatteOf(const PixelRows& inRows, uint8_t* outMatte)
{
    for (int32_t y = 0; y < inRows.mHeight; ++y)
    {
        const auto* pixel = PixelsOf<L>(inRows, y);
        for (int32_t x = 0; x < inRows.mWidth; ++x, pixel += kChannels)
            *outMatte++ = pixel[L::kAlpha] != 0 ? kMatteFirst : kMatteSecond;
    }
}

// Copies the bytes because the address may have any alignment; EdgeMask loads from three
// neighbouring offsets, so they cannot all be aligned. Byte order does not matter, since the words
// are only combined bit by bit or compared with zero.
uint64_t Load64(const uint8_t* inBytes)
{
    uint64_t word;
    std::memcpy(&word, inBytes, sizeof word);
    return word;
}

void Store64(uint8_t* outBytes, uint64_t inWord)
{
    std::memcpy(outBytes, &inWord, sizeof inWord);
}

/// Three rows of something, each copied before a pass changes it and padded by one entry on either side that
/// repeats the row's edge entry; rows beyond the top and bottom repeat the first and last. Rotating keeps each
/// row copied once per pass.
class RowWindow
{
public:
    // Allocates without throwing, because the public functions are noexcept and report failure as
    // false; IsValid must be checked before Start. For 720 four-byte pixels the stride is 722 x 4
    // = 2888 bytes and the block 3 x 2888 + 8 = 8672.
    RowWindow(size_t inEntryBytes, int32_t inWidth)
        : mEntryBytes(inEntryBytes), mWidth(inWidth), mStride((size_t(inWidth) + 2) * inEntryBytes),
          mMemory(new (std::nothrow) uint8_t[mStride * 3 + kSlack])
    {}
    bool IsValid() const { return mMemory != nullptr; }

    /// Loads rows 0, 0 and 1 for row 0 of a picture of inHeight rows, each read through inRow.
    template <class RowOf>
    void Start(RowOf&& inRow, int32_t inHeight)
    {
        // The row pointers are set afresh for each pass, as Advance leaves them rotated.
        mRows[0] = mMemory.get();
        mRows[1] = mRows[0] + mStride;
        mRows[2] = mRows[1] + mStride;
        mHeight = inHeight;
        Fill(mRows[1], inRow(0));
        std::memcpy(mRows[0], mRows[1], mStride);
        // A picture of one row is its own neighbour above and below.
        Fill(mRows[2], inRow(inHeight > 1 ? 1 : 0));
    }
    /// Moves on from row inY to row inY + 1.
    template <class RowOf>
    void Advance(RowOf&& inRow, int32_t inY)
    {
        // The oldest copy is reused for the incoming row, so only one row is copied for each step.
        uint8_t* oldest = mRows[0];
        mRows[0] = mRows[1];
        mRows[1] = mRows[2];
        mRows[2] = oldest;
        // Row inY + 2 has not been changed by the pass yet. In a picture of 5 rows, moving on from
        // row 3 asks for row 5 and gets row 4 again, which is also still unchanged.
        const int32_t next = inY + 2 < mHeight ? inY + 2 : mHeight - 1;
        Fill(mRows[2], inRow(next));
    }
    /// The row above, the current row and the row below; entry x of the picture is entry x + 1 here.
    const uint8_t* Above() const { return mRows[0]; }
    const uint8_t* Current() const { return mRows[1]; }
    const uint8_t* Below() const { return mRows[2]; }

private:
    /// Word-wise readers may look up to a word past the last entry.
    static constexpr size_t kSlack = sizeof(uint64_t);

    // Three entries a b c are stored as a a b c c. Repeating the edge means that the picture's own
    // border never looks like a change. The width must be at least 1.
    void Fill(uint8_t* outRow, const uint8_t* inRow)
    {
        const size_t rowBytes = size_t(mWidth) * mEntryBytes;
        std::memcpy(outRow + mEntryBytes, inRow, rowBytes);
        std::memcpy(outRow, inRow, mEntryBytes);
        std::memcpy(outRow + mEntryBytes + rowBytes, inRow + rowBytes - mEntryBytes, mEntryBytes);
    }

    const size_t mEntryBytes;
    const int32_t mWidth;
    // Must stay declared before mMemory: members are initialised in declaration order, and the
    // allocation uses this value.
    const size_t mStride;
    std::unique_ptr<uint8_t[]> mMemory;
    uint8_t* mRows[3] = {};
    int32_t mHeight = 0;
};

/// Marks with 0xFF the pixels of the current matte row whose cross of five values holds both a 0 and a 255.
/// The matte holds nothing else, so that is where the OR of the cross differs from its AND.
void EdgeMask(const RowWindow& inMatte, int32_t inWidth, uint8_t* outMask)
{
    // Skips the padding entry so that index x is picture pixel x; the current row is left
    // unshifted, so there x is the left neighbour, x + 1 the centre and x + 2 the right.
    const uint8_t* above = inMatte.Above() + 1;
    const uint8_t* left = inMatte.Current();
    const uint8_t* below = inMatte.Below() + 1;
    int32_t x = 0;
    for (; x + int32_t(sizeof(uint64_t)) <= inWidth; x += int32_t(sizeof(uint64_t)))
    {
        // Handles eight pixels at once, which works because bitwise operations carry nothing
        // between bytes. With identical rows above and below, matte 0 0 255 255 gives mask 0 255
        // 255 0: the pixels on both sides of the edge are marked.
        const uint64_t l = Load64(left + x), c = Load64(left + x + 1), r = Load64(left + x + 2);
        const uint64_t a = Load64(above + x), b = Load64(below + x);
        Store64(outMask + x, (l | c | r | a | b) & ~(l & c & r & a & b));
    }
    for (; x < inWidth; ++x)
    {
        const uint8_t l = left[x], c = left[x + 1], r = left[x + 2], a = above[x], b = below[x];
        outMask[x] = uint8_t((l | c | r | a | b) & ~(l & c & r & a & b));
    }
}

/// Calls inVisit(x) for each marked entry of the mask, skipping unmarked words whole.
template <class Visit>
void ForEachMarked(const uint8_t* inMask, int32_t inWidth, Visit&& inVisit)
{
    int32_t x = 0;
    for (; x + int32_t(sizeof(uint64_t)) <= inWidth; x += int32_t(sizeof(uint64_t)))
    {
        // Edges cover few pixels of a typical row, so most words are passed over with one
        // comparison.
        if (Load64(inMask + x) == 0)
            continue;
        for (int32_t i = x; i < x + int32_t(sizeof(uint64_t)); ++i)
            if (inMask[i])
                inVisit(i);
    }
    for (; x < inWidth; ++x)
        if (inMask[x])
            inVisit(x);
}

/// The matte's working memory of one call: its row window and the edge mask of the current row.
struct MatteScan
{
    explicit MatteScan(int32_t inWidth)
        : mWindow(1, inWidth), mMask(new (std::nothrow) uint8_t[size_t(inWidth) + sizeof(uint64_t)])
    {}
    // Both allocations can fail on their own, so both are tested.
    bool IsValid() const { return mWindow.IsValid() && mMask; }

    RowWindow mWindow;
    std::unique_ptr<uint8_t[]> mMask;
};

// Each pass widens the band by one pixel on either side, so a straight vertical edge away from the
// picture's sides gets a border of 2, 4, then 6 pixels. The border pixel must already be in the
// frame's own format, since its bytes are copied as they are. A failed allocation returns false
// before the pixels or the matte change.
template <class L>
bool PaintBorderOf(const PixelRows& inRows, uint8_t* ioMatte, const void* inBorderPixel, uint32_t inPasses)
{
    const int32_t width = inRows.mWidth;
    MatteScan scan(width);
    if (!scan.IsValid())
        return false;
    // The product is formed in size_t so that a large picture cannot overflow 32 bits.
    const auto matteRow = [&](int32_t inY) { return ioMatte + size_t(inY) * size_t(width); };
    uint8_t* mask = scan.mMask.get();
    for (uint32_t pass = 0; pass < inPasses; ++pass)
    {
        scan.mWindow.Start(matteRow, inRows.mHeight);
        for (int32_t y = 0; y < inRows.mHeight; ++y)
        {
            EdgeMask(scan.mWindow, width, mask);
            uint8_t* matte = matteRow(y);
            // The first pass clears all but the band; later ones only add to it.
            if (pass == 0)
                std::memcpy(matte, mask, size_t(width));
            else
                for (int32_t x = 0; x < width; ++x)
                    matte[x] |= mask[x];
            uint8_t* pixels = inRows.Row(y);
            ForEachMarked(mask, width, [&](int32_t inX) {
                std::memcpy(pixels + size_t(inX) * L::kPixelBytes, inBorderPixel, L::kPixelBytes);
            });
            // The next row compares against the window's copy of this row, not the matte just
            // written; otherwise the band would spread downwards within a single pass.
            if (y + 1 < inRows.mHeight)
                scan.mWindow.Advance(matteRow, y);
        }
    }
    return true;
}

/// (4 centre + left + right + above + below) / 8 of one channel.
template <class Channel>
Channel Soften(Channel inCentre, Channel inLeft, Channel inRight, Channel inAbove, Channel inBelow)
{
    // The weights add up to 8, so flat areas keep their value. A step from 200 to 40 between
    // columns becomes 180 and 60: (800 + 200 + 40 + 200 + 200) / 8 and (160 + 200 + 40 + 40 + 40)
    // / 8. Integer results round down, and eight times 65535 still fits in 32 bits.
    if constexpr (std::is_floating_point_v<Channel>)
        return Channel((4.0 * double(inCentre) + double(inLeft) + double(inRight) + double(inAbove) + double(inBelow)) *
                       0.125);
    else
        return Channel((4 * uint32_t(inCentre) + inLeft + inRight + inAbove + inBelow) >> 3);
}

template <class L>
bool SoftenEdgeOf(const PixelRows& inRows, uint8_t* ioMatte, uint32_t inPasses)
{
    using Channel = typename L::ChannelType;
    const int32_t width = inRows.mWidth;
    MatteScan scan(width);
    // A second window holds the pixels as they were before the pass, so a softened pixel does not
    // feed into its neighbours until the next pass.
    RowWindow pixels(L::kPixelBytes, width);
    if (!scan.IsValid() || !pixels.IsValid())
        return false;
    const auto matteRow = [&](int32_t inY) { return ioMatte + size_t(inY) * size_t(width); };
    const auto pixelRow = [&](int32_t inY) { return static_cast<const uint8_t*>(inRows.Row(inY)); };
    uint8_t* mask = scan.mMask.get();
    for (uint32_t pass = 0; pass < inPasses; ++pass)
    {
        scan.mWindow.Start(matteRow, inRows.mHeight);
        pixels.Start(pixelRow, inRows.mHeight);
        for (int32_t y = 0; y < inRows.mHeight; ++y)
        {
            EdgeMask(scan.mWindow, width, mask);
            // Replaces the matte in every pass, unlike PaintBorderOf. A straight edge marks 2
            // pixels, then 4; from the third pass the middle of the band is uniform, so only its
            // two rims are marked and softened.
            std::memcpy(matteRow(y), mask, size_t(width));
            const auto* above = reinterpret_cast<const Channel*>(pixels.Above()) + kChannels;
            const auto* current = reinterpret_cast<const Channel*>(pixels.Current());
            const auto* below = reinterpret_cast<const Channel*>(pixels.Below()) + kChannels;
            auto* out = PixelsOf<L>(inRows, y);
            ForEachMarked(mask, width, [&](int32_t inX) {
                const size_t at = size_t(inX) * kChannels;
                // All four channels are averaged, alpha included. In the current row the padding
                // puts the left neighbour at the pixel's own offset, the centre one pixel on and
                // the right two on.
                for (int c = 0; c < kChannels; ++c)
                    out[at + c] = Soften(current[at + kChannels + c], current[at + c],
                                         current[at + size_t{2} * kChannels + c], above[at + c], below[at + c]);
            });
            if (y + 1 < inRows.mHeight)
            {
                // Both windows must move together, or the mask and the pixels would come from
                // different rows.
                scan.mWindow.Advance(matteRow, y);
                pixels.Advance(pixelRow, y);
            }
        }
    }
    return true;
}

/// Runs inCall with the layout's type.
template <class Call>
auto WithLayout(EdgeLayout inLayout, Call&& inCall)
{
    // The layouts are passed as empty tag objects whose type alone matters. The last case leaves
    // the switch for the final return, so every path returns a value.
    switch (inLayout)
    {
    case EdgeLayout::k8uAlphaFirst: return inCall(Layout8uFirst{});
    case EdgeLayout::k8uAlphaLast: return inCall(Layout8uLast{});
    case EdgeLayout::k16uAlphaFirst: return inCall(Layout16uFirst{});
    case EdgeLayout::k16uAlphaLast: return inCall(Layout16uLast{});
    case EdgeLayout::k32fAlphaFirst: return inCall(Layout32fFirst{});
    case EdgeLayout::k32fAlphaLast: break;
    }
    return inCall(Layout32fLast{});
}

// The public functions test this first, so the templates can rely on at least one row and one
// column; filling a row window reads the first and last entry of a row.
bool IsEmpty(const PixelRows& inRows)
{
    return !inRows.mTop || inRows.mWidth <= 0 || inRows.mHeight <= 0;
}

} // namespace

// Only channel size and alpha position decide the layout, so VUYA shares one with BGRA: each
// channel is averaged by itself and border pixels are copied whole. The 15-bit formats use the
// 16-bit layouts. Formats not listed give no layout.
std::optional<EdgeLayout> EdgeLayoutOf(zummediatypes::PixelFormat inFormat) noexcept
{
    using namespace zummediatypes;
    if (inFormat == kPixelFormat_ARGB_4444_8u)
        return EdgeLayout::k8uAlphaFirst;
    if (inFormat == kPixelFormat_BGRA_4444_8u || inFormat == kPixelFormat_VUYA_4444_8u ||
        inFormat == kPixelFormat_VUYA_4444_8u_709)
        return EdgeLayout::k8uAlphaLast;
    if (inFormat == kPixelFormat_ARGB_4444_15u)
        return EdgeLayout::k16uAlphaFirst;
    if (inFormat == kPixelFormat_BGRA_4444_15u || inFormat == kPixelFormat_VUYA_4444_15u)
        return EdgeLayout::k16uAlphaLast;
    if (inFormat == kPixelFormat_ARGB_4444_32f)
        return EdgeLayout::k32fAlphaFirst;
    if (inFormat == kPixelFormat_BGRA_4444_32f || inFormat == kPixelFormat_VUYA_4444_32f ||
        inFormat == kPixelFormat_VUYA_4444_32f_709)
        return EdgeLayout::k32fAlphaLast;
    return std::nullopt;
}

// Gives 1, 2 or 4, the factor needed to size the buffer for SaveAlpha.
size_t AlphaBytes(EdgeLayout inLayout) noexcept
{
    return WithLayout(inLayout, [](auto inLayoutTag) { return sizeof(typename decltype(inLayoutTag)::ChannelType); });
}

void FillAlpha(EdgeLayout inLayout, const PixelRows& inRows, bool inOpaque) noexcept
{
    if (!IsEmpty(inRows))
        WithLayout(inLayout, [&](auto inTag) { FillAlphaOf<decltype(inTag)>(inRows, inOpaque); });
}

void SaveAlpha(EdgeLayout inLayout, const PixelRows& inRows, uint8_t* outSaved) noexcept
{
    if (!IsEmpty(inRows))
        WithLayout(inLayout, [&](auto inTag) { SaveAlphaOf<decltype(inTag)>(inRows, outSaved); });
}

void RestoreAlpha(EdgeLayout inLayout, const PixelRows& inRows, const uint8_t* inSaved) noexcept
{
    if (!IsEmpty(inRows))
        WithLayout(inLayout, [&](auto inTag) { RestoreAlphaOf<decltype(inTag)>(inRows, inSaved); });
}

// For an empty picture nothing is written, so the matte buffer keeps what it held.
void ExtractMatte(EdgeLayout inLayout, const PixelRows& inRows, uint8_t* outMatte) noexcept
{
    if (!IsEmpty(inRows))
        WithLayout(inLayout, [&](auto inTag) { ExtractMatteOf<decltype(inTag)>(inRows, outMatte); });
}

bool PaintBorder(EdgeLayout inLayout, const PixelRows& inRows, uint8_t* ioMatte, const void* inBorderPixel,
                 uint32_t inPasses) noexcept
{
    // Nothing to do counts as success. With no passes the matte still separates the two pictures
    // instead of holding a band.
    if (IsEmpty(inRows) || inPasses == 0)
        return true;
    return WithLayout(
        inLayout, [&](auto inTag) { return PaintBorderOf<decltype(inTag)>(inRows, ioMatte, inBorderPixel, inPasses); });
}

// Run on a matte that PaintBorder has left, this finds the two rims where the painted band meets
// the pictures, and so blends the border into both sides.
bool SoftenEdge(EdgeLayout inLayout, const PixelRows& inRows, uint8_t* ioMatte, uint32_t inPasses) noexcept
{
    if (IsEmpty(inRows) || inPasses == 0)
        return true;
    return WithLayout(inLayout, [&](auto inTag) { return SoftenEdgeOf<decltype(inTag)>(inRows, ioMatte, inPasses); });
}

} // namespace ML
