/*
 * Copies a rectangle of one world into a rectangle of another, scaling where their sizes differ.
 * The entry points hand GuardedCopy a CopyStyle and an answer for a missing world, and Copy then
 * tries the ways of copying in turn: the renderer if the style uses it, a plain move of rows for
 * equal whole worlds, and last sampling or replication. A way that answers false leaves the whole
 * job to the next one. A missing rectangle means the whole world, and rectangles that miss their
 * world copy nothing and count as success.
 */
#include "Src/FXSupport/Pixels/CopyCallbacks.h"

#include "API/Inc/Plugin/EffectInData.h"
#include "Platform/Frames/EffectWorld.h"
#include "Platform/ImageRenderer/ImageRenderer.h"
#include "Platform/Memory/Memory.h"
#include "Src/FXSupport/Pixels/BlitRows.h"
#include "Src/FXSupport/Pixels/FXBitmapServices.h"
#include "Src/FXSupport/Suites/HostCall.h"
#include "Src/FXSupport/Suites/UtilityCallbacks.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

namespace ML {

namespace {

using namespace blit;

// What the best copies answer for a missing world.
constexpr KX_Err kCopyMissingWorld = 3;
// Taken off the sample positions so that an unscaled copy samples at whole numbers: the first
// pixel lands on 0 + 1/2 - 1/2 = 0.
constexpr int64_t kHalfPixel = kFixedOne / 2;

// The sampling callbacks' record: the fields they read, at the offsets plug-ins fill them at.
struct CopySampleRecord
{
    KX_Fixed mRadiusX = 0;
    KX_Fixed mRadiusY = 0;
    KX_Fixed mArea = 0;
    uint32_t mReserved = 0;
    const KX_LayerDef* mSource = nullptr;
};
// The record reaches the sampler through a cast to KX_SampleRecord, so nothing but these offsets
// ties the two layouts together; mReserved fills bytes 12 to 15 so that mSource starts at 16.
static_assert(offsetof(CopySampleRecord, mRadiusX) == 0 && offsetof(CopySampleRecord, mRadiusY) == 4 &&
              offsetof(CopySampleRecord, mArea) == 8 && offsetof(CopySampleRecord, mSource) == 16);
using Sampler = decltype(KX_UtilCallbacks::subpixel_sample);

// Sampling takes reversed source rectangles and mirrors the image; replication needs a proper
// rectangle and copies nothing for a reversed one.
enum class Resample
{
    kSampling,
    kReplication,
};

// How one copy callback goes about it.
struct CopyStyle
{
    bool mUsesRenderer;
    int32_t mRendererQuality;
    Resample mResample;
    // Read by sampling alone, where it chooses the alpha mode of the sampler.
    bool mStraight;
};

// A rectangle in 64 bits, so that shares and clipping cannot wrap.
struct Span
{
    // Right and bottom are exclusive. A reversed source has a negative width or height, from which
    // CopyBySampling gets its negative step.
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = 0;
    int64_t bottom = 0;

    int64_t Width() const { return right - left; }
    int64_t Height() const { return bottom - top; }
    bool IsProper() const { return left < right && top < bottom; }
};

Span SpanOf(const KX_Rect& inRect)
{
    return {inRect.left, inRect.top, inRect.right, inRect.bottom};
}

Span WholeOf(const KX_LayerDef& inWorld)
{
    return {0, 0, inWorld.width, inWorld.height};
}

bool Equal(const Span& inA, const Span& inB)
{
    return inA.left == inB.left && inA.top == inB.top && inA.right == inB.right && inA.bottom == inB.bottom;
}

// Proper, and reaching into the world.
bool Usable(const Span& inSpan, const KX_LayerDef& inWorld)
{
    return inSpan.IsProper() && inSpan.left < inWorld.width && inSpan.top < inWorld.height && inSpan.right > 0 &&
           inSpan.bottom > 0;
}

bool Inside(const Span& inSpan, const KX_LayerDef& inWorld)
{
    return inSpan.IsProper() && inSpan.left >= 0 && inSpan.top >= 0 && inSpan.right <= inWorld.width &&
           inSpan.bottom <= inWorld.height;
}

Span Normalised(const Span& inSpan)
{
    return {std::min(inSpan.left, inSpan.right), std::min(inSpan.top, inSpan.bottom),
            std::max(inSpan.left, inSpan.right), std::max(inSpan.top, inSpan.bottom)};
}

// 16.16 ends just below 32768, so a position of 40000 pixels stops at the largest value, where a
// plain cast would turn it negative.
KX_Fixed SaturatedFixed(int64_t inValue)
{
    return KX_Fixed(
        std::clamp<int64_t>(inValue, std::numeric_limits<KX_Fixed>::min(), std::numeric_limits<KX_Fixed>::max()));
}

// Borrows both worlds for the length of one Copy. A whole flag is true only if the rectangle
// equals its world's extent exactly.
struct CopyJob
{
    KX_ProgressInfo mEffectRef;
    const KX_LayerDef& mSource;
    const KX_LayerDef& mDestination;
    Span mSourceRect;
    Span mDestRect;
    bool mSourceWhole;
    bool mDestWhole;
};

// The renderer's format of a world: its frame's, else unknown.
IRPixelFormat FrameFormatOf(const KX_LayerDef& inWorld)
{
    const zummediatypes::PixelFormat format = VF::GetKXWorldVideoFramePixelType(&inWorld);
    return format == zummediatypes::kPixelFormat_Invalid ? kIRPixelFormat_Invalid
                                                         : IR_ZUMPixelFormatToIRPixelFormat(format);
}

bool ConvertsOneToOne(IRPixelFormat inFormat)
{
    return inFormat == zummediatypes::kPixelFormat_BGRA_4444_8u.GetCode() || inFormat == kFX40LayerIRFormat;
}

void* Corner(const KX_LayerDef& inWorld, IRPixelFormat inFormat, int64_t inLeft, int64_t inTop)
{
    // The coordinates are narrowed to 32 bits, so the rectangle must already be checked or clipped
    // to lie inside the world.
    return IR_ClipBufferToRect(inWorld.data, inWorld.rowbytes, inFormat, int32_t(inLeft), int32_t(inTop));
}

// The pair of equal-sized rectangles cut to the part that lies inside both worlds.
bool ClipPair(Span& ioSource, Span& ioDest, const KX_LayerDef& inSource, const KX_LayerDef& inDest)
{
    // The largest overhang on each side is cut from both rectangles, which keeps them equal in
    // size. A source of 0 to 10 in a world 10 wide, going to -3 to 7 in a world 5 wide, loses 3 on
    // the left and 2 on the right: 3 to 8 goes to 0 to 5. Cuts larger than the size leave the
    // edges crossed, and the result is false.
    const int64_t cutLeft = std::max({int64_t{0}, -ioSource.left, -ioDest.left});
    const int64_t cutTop = std::max({int64_t{0}, -ioSource.top, -ioDest.top});
    const int64_t cutRight =
        std::max({int64_t{0}, ioSource.right - inSource.width, ioDest.right - int64_t{inDest.width}});
    const int64_t cutBottom =
        std::max({int64_t{0}, ioSource.bottom - inSource.height, ioDest.bottom - int64_t{inDest.height}});
    ioSource = {ioSource.left + cutLeft, ioSource.top + cutTop, ioSource.right - cutRight, ioSource.bottom - cutBottom};
    ioDest = {ioDest.left + cutLeft, ioDest.top + cutTop, ioDest.right - cutRight, ioDest.bottom - cutBottom};
    return ioSource.IsProper();
}

// True when the renderer did the copy (or found nothing of it inside the worlds).
bool CopyThroughRenderer(const CopyJob& inJob, int32_t inQuality)
{
    IRPixelFormat sourceFormat = FrameFormatOf(inJob.mSource);
    IRPixelFormat destFormat = FrameFormatOf(inJob.mDestination);
    // Worlds of plain memory hold the layers' own pixels, whose alpha the renderer must find in the first byte.
    if (sourceFormat == kIRPixelFormat_Invalid)
        sourceFormat = destFormat == kIRPixelFormat_Invalid ? kFX40LayerIRFormat : destFormat;
    if (destFormat == kIRPixelFormat_Invalid)
        destFormat = sourceFormat;

    Span source = inJob.mSourceRect;
    Span dest = inJob.mDestRect;
    const bool inside = Inside(source, inJob.mSource) && Inside(dest, inJob.mDestination);
    const bool sameSign = (inJob.mSource.rowbytes < 0) == (inJob.mDestination.rowbytes < 0);
    if (inside && !sameSign)
        return false;
    if (inside)
    {
        // The renderer walks negative strides itself, so each block is addressed at its rectangle's corner.
        return IR_ScaleConvert(Corner(inJob.mSource, sourceFormat, source.left, source.top), inJob.mSource.rowbytes,
                               sourceFormat, int32_t(source.Width()), int32_t(source.Height()),
                               Corner(inJob.mDestination, destFormat, dest.left, dest.top), inJob.mDestination.rowbytes,
                               destFormat, int32_t(dest.Width()), int32_t(dest.Height()), inQuality) == kIRResult_Ok;
    }
    // Here at least one rectangle is not inside its world. Only a copy without scaling can be
    // clipped by whole pixels on both sides, so a scaled one is declined.
    const bool sameSize = source.Width() == dest.Width() && source.Height() == dest.Height();
    const bool sourceCovers =
        inJob.mSource.width >= inJob.mDestination.width && inJob.mSource.height >= inJob.mDestination.height;
    if (!sameSize || !sourceCovers || !ConvertsOneToOne(sourceFormat))
        return false;
    // An offset copy: only the part inside both worlds is converted.
    if (!ClipPair(source, dest, inJob.mSource, inJob.mDestination))
        return true;
    return IR_Convert(Corner(inJob.mSource, sourceFormat, source.left, source.top), inJob.mSource.rowbytes,
                      sourceFormat, Corner(inJob.mDestination, destFormat, dest.left, dest.top),
                      inJob.mDestination.rowbytes, destFormat, int32_t(dest.Width()), int32_t(dest.Height()),
                      inQuality) == kIRResult_Ok;
}

bool CopyRows(const CopyJob& inJob)
{
    const KX_LayerDef& source = inJob.mSource;
    const KX_LayerDef& dest = inJob.mDestination;
    // Partial rectangles are declined even when equal in size; sampling or replication takes them.
    if (!inJob.mSourceWhole || !inJob.mDestWhole || source.width != dest.width || source.height != dest.height)
        return false;
    // The row, not the stride: a stride of two rows steps over the other field, which must stay as it is.
    const auto bytes = static_cast<uint32_t>(RowBytes(dest.width));
    for (int32_t y = 0; y < dest.height; ++y)
        TlBlockMove(Row(source, y), Row(dest, y), bytes);
    return true;
}

KX_Err CopyBySampling(const CopyJob& inJob, bool inStraight)
{
    const Span& source = inJob.mSourceRect;
    const Span& dest = inJob.mDestRect;
    // The source distance for one destination pixel, negative for a mirrored source. Copy has made
    // sure that the destination rectangle is proper, so neither division is by zero.
    const int64_t stepX = source.Width() * kFixedOne / dest.Width();
    const int64_t stepY = source.Height() * kFixedOne / dest.Height();
    const int64_t sizeX = std::abs(stepX);
    const int64_t sizeY = std::abs(stepY);
    // One shrinking axis is enough to choose area sampling, since samples more than a pixel apart
    // would pass over source pixels.
    const bool shrinks = sizeX > kFixedOne || sizeY > kFixedOne;

    KX_AnyFunction function = nullptr;
    const int32_t selector = shrinks ? KX_CallbackSelector_AREA_SAMPLE : KX_CallbackSelector_SUBPIXEL_SAMPLE;
    if (const KX_Err result =
            FX40CB_get_callback_addr(inJob.mEffectRef, KX_Quality_BEST,
                                     inStraight ? uint32_t{KX_CallbackMode_STRAIGHT_ALPHA} : 0u, selector, &function);
        result != KX_Err_NONE)
        return result;
    const auto sampler = reinterpret_cast<Sampler>(function);

    CopySampleRecord record;
    record.mRadiusX = SaturatedFixed(sizeX / 2);
    record.mRadiusY = SaturatedFixed(sizeY / 2);
    // Steps of a huge rectangle would overflow their product; an area that large saturates all the same.
    const bool areaFits = sizeY == 0 || sizeX <= std::numeric_limits<int64_t>::max() / sizeY;
    // Both factors are 16.16, so one scale is divided out: 2.0 by 3.0 is 131072 * 196608 / 65536 =
    // 393216, or 6.0.
    record.mArea = SaturatedFixed(areaFits ? sizeX * sizeY / kFixedOne : std::numeric_limits<int64_t>::max());
    record.mSource = &inJob.mSource;
    const auto* sampleRecord = reinterpret_cast<const KX_SampleRecord*>(&record);

    // Destination pixels left of or above the world are skipped, and the sample positions move on with them.
    const int64_t firstColumn = std::max<int64_t>(0, -dest.left);
    const int64_t firstRow = std::max<int64_t>(0, -dest.top);
    // Columns count from dest.left. A destination from -3 to 7 in a world 5 wide runs over columns
    // 3 to 7, written to pixels 0 to 4.
    const int64_t endColumn = std::min<int64_t>(dest.right, inJob.mDestination.width) - dest.left;
    const int64_t endRow = std::min<int64_t>(dest.bottom, inJob.mDestination.height) - dest.top;
    // The first sample sits in the middle of its source share. Scaling 0 to 4 down to two pixels
    // gives a step of 2.0 and samples at 0.5 and 2.5; the reversed 4 to 0 gives a step of -2.0 and
    // samples at 2.5 and 0.5.
    const int64_t originX = source.left * kFixedOne + stepX / 2 - kHalfPixel;
    const int64_t originY = source.top * kFixedOne + stepY / 2 - kHalfPixel;
    for (int64_t row = firstRow; row < endRow; ++row)
    {
        const KX_Fixed y = SaturatedFixed(originY + row * stepY);
        auto* out = reinterpret_cast<KX_Pixel*>(
            PixelAt(inJob.mDestination, int32_t(dest.left + firstColumn), int32_t(dest.top + row)));
        // The first sampler error ends the copy; pixels already written stay written.
        for (int64_t column = firstColumn; column < endColumn; ++column, ++out)
            if (const KX_Err result =
                    sampler(inJob.mEffectRef, SaturatedFixed(originX + column * stepX), y, sampleRecord, out);
                result != KX_Err_NONE)
                return result;
    }
    return KX_Err_NONE;
}

// Cuts inCut to inWorld's extent; inOther loses the matching share of its own size.
void ClipWithShare(Span& ioCut, Span& ioOther, const KX_LayerDef& inWorld)
{
    // Shares are taken from the edges as they were, so the order of the four cuts does not matter.
    // Cutting -2 to 8 to a world 6 wide, with the other rectangle at 0 to 20, moves the other's
    // edges to 4 and 16: still two pixels for each one kept. The cut rectangle must come in with a
    // width and height above zero.
    const Span cut = ioCut;
    const Span other = ioOther;
    if (cut.left < 0)
        ioOther.left = other.left - other.Width() * cut.left / cut.Width();
    if (cut.right > inWorld.width)
        ioOther.right = other.right - (cut.right - inWorld.width) * other.Width() / cut.Width();
    if (cut.top < 0)
        ioOther.top = other.top - other.Height() * cut.top / cut.Height();
    if (cut.bottom > inWorld.height)
        ioOther.bottom = other.bottom - (cut.bottom - inWorld.height) * other.Height() / cut.Height();
    ioCut = {std::max<int64_t>(cut.left, 0), std::max<int64_t>(cut.top, 0), std::min<int64_t>(cut.right, inWorld.width),
             std::min<int64_t>(cut.bottom, inWorld.height)};
}

// One destination row from one source row: each source pixel written as many times as its share of the width
// comes to, none when that rounds to nothing.
void ReplicateRow(const KX_Pixel* inSource, int64_t inSourceWidth, KX_Pixel* outDest, int64_t inDestWidth)
{
    int64_t accumulator = 0;
    for (int64_t x = 0; x < inSourceWidth; ++x)
    {
        // inSourceWidth * inDestWidth is added in all and inSourceWidth comes off for each write,
        // so exactly inDestWidth pixels are written. Two pixels into five are written 2 and 3
        // times; five into two keep pixels 2 and 4, counted from 0.
        accumulator += inDestWidth;
        for (; accumulator >= inSourceWidth; accumulator -= inSourceWidth)
            *outDest++ = inSource[x];
    }
}

void CopyByReplication(const CopyJob& inJob)
{
    Span source = inJob.mSourceRect;
    Span dest = inJob.mDestRect;
    if (!inJob.mSourceWhole)
        ClipWithShare(source, dest, inJob.mSource);
    // The second clipping divides by the destination's size, so a rectangle that rounded to
    // nothing must stop here.
    if (!dest.IsProper())
        return;
    if (!inJob.mDestWhole)
        ClipWithShare(dest, source, inJob.mDestination);
    // Shares round, so both rectangles are tested again before pixels are addressed; if either is
    // empty or reaches outside, nothing is copied.
    if (!source.IsProper() || !dest.IsProper() || !Inside(source, inJob.mSource) || !Inside(dest, inJob.mDestination))
        return;
    int64_t accumulator = 0;
    int64_t destRow = dest.top;
    for (int64_t row = source.top; row < source.bottom; ++row)
    {
        // The method of ReplicateRow applied to rows: a source row is repeated or dropped by the
        // same count, and destRow ends at dest.bottom.
        accumulator += dest.Height();
        const auto* in = reinterpret_cast<const KX_Pixel*>(PixelAt(inJob.mSource, int32_t(source.left), int32_t(row)));
        for (; accumulator >= source.Height(); accumulator -= source.Height(), ++destRow)
            ReplicateRow(in, source.Width(),
                         reinterpret_cast<KX_Pixel*>(PixelAt(inJob.mDestination, int32_t(dest.left), int32_t(destRow))),
                         dest.Width());
    }
}

KX_Err Copy(const CopyStyle& inStyle, KX_ProgressInfo inEffectRef, const KX_LayerDef& inSource,
            const KX_LayerDef& inDest, const KX_Rect* inSourceRect, const KX_Rect* inDestRect)
{
    const Span sourceRect = inSourceRect ? SpanOf(*inSourceRect) : WholeOf(inSource);
    const Span destRect = inDestRect ? SpanOf(*inDestRect) : WholeOf(inDest);
    const CopyJob job{inEffectRef,
                      inSource,
                      inDest,
                      sourceRect,
                      destRect,
                      Equal(sourceRect, WholeOf(inSource)),
                      Equal(destRect, WholeOf(inDest))};
    const bool sampling = inStyle.mResample == Resample::kSampling;
    // The destination must be proper, while a sampled source may be reversed. A rectangle that is
    // empty or wholly outside makes the call succeed without writing.
    if (!Usable(destRect, inDest) || !Usable(sampling ? Normalised(sourceRect) : sourceRect, inSource))
        return KX_Err_NONE;
    // A renderer that fails or declines is not an error: the ways below do the whole copy
    // themselves.
    if (inStyle.mUsesRenderer && CopyThroughRenderer(job, inStyle.mRendererQuality))
        return KX_Err_NONE;
    // Equal whole worlds are moved byte for byte whatever the style, so neither the resampling nor
    // the alpha mode plays a part in them.
    if (CopyRows(job))
        return KX_Err_NONE;
    if (sampling)
        return CopyBySampling(job, inStyle.mStraight);
    CopyByReplication(job);
    return KX_Err_NONE;
}

template <size_t N>
KX_Err GuardedCopy(const char (&inName)[N], const CopyStyle& inStyle, KX_Err inMissingWorld,
                   KX_ProgressInfo inEffectRef, KX_LayerDef* inSource, KX_LayerDef* outDest,
                   const KX_Rect* inSourceRect, const KX_Rect* inDestRect)
{
    return HostCall(inName, RequiredArgs(true), [&]() -> KX_Err {
        // Tested inside the call so that each callback gives its own answer: 3 from the best
        // copies, KX_Err_BAD_ARGUMENT from the drafts. Copy takes references and relies on this
        // test.
        if (!HasPixels(inSource) || !HasPixels(outDest))
            return inMissingWorld;
        return Copy(inStyle, inEffectRef, *inSource, *outDest, inSourceRect, inDestRect);
    });
}

// Does without the renderer, and asks for the sampler with mode 0 instead of straight alpha.
constexpr CopyStyle kBestPremultiplied{false, 0, Resample::kSampling, false};
constexpr CopyStyle kBestStraight{true, zummediatypes::kRenderQuality_High, Resample::kSampling, true};
// mStraight has no effect here, since replication moves pixels unchanged.
constexpr CopyStyle kDraft{true, zummediatypes::kRenderQuality_Low, Resample::kReplication, true};
// The two mosaic styles match the best straight and draft ones but never go to the renderer, so
// their quality of 0 is not read.
constexpr CopyStyle kMosaicBestStraight{false, 0, Resample::kSampling, true};
constexpr CopyStyle kMosaicDraft{false, 0, Resample::kReplication, true};

} // namespace

KX_Err FX40CB_copy_best_premul(KX_ProgressInfo inEffectRef, KX_LayerDef* inSource, KX_LayerDef* outDestination,
                               const KX_Rect* inSourceRect, const KX_Rect* inDestRect)
{
    return GuardedCopy("ML::FX40CB_copy_best_premul", kBestPremultiplied, kCopyMissingWorld, inEffectRef, inSource,
                       outDestination, inSourceRect, inDestRect);
}

KX_Err FX40CB_copy_best_straight(KX_ProgressInfo inEffectRef, KX_LayerDef* inSource, KX_LayerDef* outDestination,
                                 const KX_Rect* inSourceRect, const KX_Rect* inDestRect)
{
    return GuardedCopy("ML::FX40CB_copy_best_straight", kBestStraight, kCopyMissingWorld, inEffectRef, inSource,
                       outDestination, inSourceRect, inDestRect);
}

KX_Err FX40CB_copy_draft(KX_ProgressInfo inEffectRef, KX_LayerDef* inSource, KX_LayerDef* outDestination,
                         const KX_Rect* inSourceRect, const KX_Rect* inDestRect)
{
    return GuardedCopy("ML::FX40CB_copy_draft", kDraft, KX_Err_BAD_ARGUMENT, inEffectRef, inSource, outDestination,
                       inSourceRect, inDestRect);
}

KX_Err FX40CB_MOSAIC_copy_best_straight(KX_ProgressInfo inEffectRef, KX_LayerDef* inSource, KX_LayerDef* outDestination,
                                        const KX_Rect* inSourceRect, const KX_Rect* inDestRect)
{
    return GuardedCopy("ML::FX40CB_MOSAIC_copy_best_straight", kMosaicBestStraight, kCopyMissingWorld, inEffectRef,
                       inSource, outDestination, inSourceRect, inDestRect);
}

// Equal whole worlds are moved as rows; anything else repeats or drops whole pixels, so no colour
// appears that the source does not hold.
KX_Err FX40CB_MOSAIC_copy_draft(KX_ProgressInfo inEffectRef, KX_LayerDef* inSource, KX_LayerDef* outDestination,
                                const KX_Rect* inSourceRect, const KX_Rect* inDestRect)
{
    return GuardedCopy("ML::FX40CB_MOSAIC_copy_draft", kMosaicDraft, KX_Err_BAD_ARGUMENT, inEffectRef, inSource,
                       outDestination, inSourceRect, inDestRect);
}

} // namespace ML
