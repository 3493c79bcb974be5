// One frame of a legacy transition: square pixels where the transition needs them, field passes for interlaced
// destinations, the frames wrapped as Vmaps in the record, and the host's border and soft edge.

#include "Platform/Base/FloatToInt.h"
#include "Platform/Frames/Vmap.h"
#include "Platform/Memory/Memory.h"
#include "Platform/PluginSupport/TimeRecord.h"
#include "Src/Legacy/RecordFields.h"
#include "Src/Legacy/ScopedVmap.h"
#include "Src/Legacy/TransitionEdges.h"
#include "Src/Legacy/TransitionModule.h"

#include <algorithm>
#include <array>
#include <limits>

namespace ML {

using zumcore::utility::FloatToInt;

namespace {

constexpr zummediatypes::RenderQuality kCopyQuality = zummediatypes::kRenderQuality_High;
// Caps border passes and soft-edge passes separately; a larger request is cut to this, not
// refused.
constexpr uint32_t kMaxEdgePasses = 255;
/// Rounds the border passes up unless the width is all but whole.
constexpr double kBorderPassRounding = 0.99;
constexpr double kBorderPassScale = 0.5;
// The border colour is converted into a buffer of this size and the call gets only its address, so
// the size must cover one pixel of every destination format that has an edge layout.
constexpr size_t kMaxPixelBytes = 16;

/// A Vmap over the field a pass renders, or over the whole frame in a progressive pass.
ScopedVmap PassVmap(const VF::FrameRef& inFrame, zummediatypes::FieldType inFieldType, bool inFirstField)
{
    if (inFieldType == zummediatypes::kFieldType_Progressive)
        return ScopedVmap(inFrame);
    // The index picks which field of the pair the Vmap covers. inFirstField has no effect on a
    // progressive pass, which returned above.
    return ScopedVmap(inFrame, inFieldType, inFirstField ? 0 : 1);
}

/// The pixels of a Vmap, locked while the scope lasts.
class LockedRows
{
public:
    explicit LockedRows(VmapHand inVmap) : mVmap(inVmap)
    {
        // The lock comes before the address is taken, and the rows from Get are to be used only
        // while this object lives.
        VF::vmapLockPixels(mVmap);
        TlRect bounds{};
        VF::vmapGetBounds(mVmap, &bounds);
        mRows.mTop = static_cast<uint8_t*>(VF::vmapGetPixels(mVmap));
        mRows.mRowBytes = VF::vmapGetRowbytes(mVmap);
        // An inverted rectangle counts as empty, so HasPixels refuses it instead of passing on a
        // negative size.
        mRows.mWidth = std::max(0, bounds.right - bounds.left);
        mRows.mHeight = std::max(0, bounds.bottom - bounds.top);
    }
    ~LockedRows() { VF::vmapUnlockPixels(mVmap); }
    // A copy would unlock the same Vmap a second time.
    LockedRows(const LockedRows&) = delete;
    LockedRows& operator=(const LockedRows&) = delete;

    const PixelRows& Get() const { return mRows; }

private:
    const VmapHand mVmap;
    PixelRows mRows;
};

/// A legacy SDK pointer block, released at the end of the scope.
class ScopedPtr
{
public:
    explicit ScopedPtr(size_t inBytes)
        : mPtr(inBytes > 0 && inBytes <= std::numeric_limits<uint32_t>::max() ? TlNewPtr(uint32_t(inBytes)) : nullptr)
    {}
    ~ScopedPtr() { TlDisposePtr(mPtr); }
    ScopedPtr(const ScopedPtr&) = delete;
    ScopedPtr& operator=(const ScopedPtr&) = delete;

    uint8_t* Get() const { return reinterpret_cast<uint8_t*>(mPtr); }

private:
    const TlPtr mPtr;
};

/// The record's frame and time fields for one pass, cleared again when the pass ends.
class PassFields
{
public:
    PassFields(LegacyTransitionRecord* ioRecord, const ScopedVmap& inFirst, const ScopedVmap& inSecond,
               const ScopedVmap& inDestination, const TDB_TimeRecord* inTime)
        : mRecord(ioRecord)
    {
        WriteRecordField(*mRecord, offsetof(LegacyTransitionRecord, source1), inFirst.Get());
        WriteRecordField(*mRecord, offsetof(LegacyTransitionRecord, source2), inSecond.Get());
        WriteRecordField(*mRecord, offsetof(LegacyTransitionRecord, destination), inDestination.Get());
        WriteRecordField(*mRecord, offsetof(LegacyTransitionRecord, timeRecord), inTime);
    }
    ~PassFields()
    {
        // These four fields point at objects that last for one pass only, so they must not stay in
        // the record. The position, duration, callback and flags are plain values or a static
        // function's address, and are left.
        const VmapHand none = nullptr;
        WriteRecordField(*mRecord, offsetof(LegacyTransitionRecord, source1), none);
        WriteRecordField(*mRecord, offsetof(LegacyTransitionRecord, source2), none);
        WriteRecordField(*mRecord, offsetof(LegacyTransitionRecord, destination), none);
        WriteRecordField(*mRecord, offsetof(LegacyTransitionRecord, timeRecord),
                         static_cast<const TDB_TimeRecord*>(nullptr));
    }
    PassFields(const PassFields&) = delete;
    PassFields& operator=(const PassFields&) = delete;

private:
    LegacyTransitionRecord* const mRecord;
};

/// What one pass of the render core works with.
struct CorePass
{
    // The frames and settings are held by reference, so a pass must not outlive them.
    // RenderTransition builds each one as a temporary that lasts until RenderCore returns.
    LegacyTransitionRecord* mRecord;
    const VF::FrameRef& mFirst;
    const VF::FrameRef& mSecond;
    const VF::FrameRef& mDestination;
    const TransitionRenderSettings& mSettings;
    // Counted in frames for a progressive pass and in fields, two to a frame, for an interlaced
    // one; mLength uses the same unit.
    uint32_t mPosition;
    uint32_t mLength;
    zummediatypes::FieldType mFieldType;
    bool mFirstField;
};

std::optional<EdgeLayout> LayoutOf(const VF::FrameRef& inFrame)
{
    // No frame means no layout, which makes RenderWithEdges fail before the plug-in is called.
    if (!inFrame)
        return std::nullopt;
    return EdgeLayoutOf(inFrame->GetPixelFormat());
}

bool HasPixels(const PixelRows& inRows)
{
    return inRows.mTop && inRows.mWidth > 0 && inRows.mHeight > 0;
}

int16_t FieldFlagsOf(zummediatypes::FieldType inFieldType, bool inFirstField, int16_t inPrevious)
{
    // The order flag is added to the parity flag, so the second pass over an upper-first frame
    // carries kLegacyFieldFlag_Upper alone. A field type not listed keeps the flags the record
    // already had.
    const int16_t first = inFirstField ? int16_t(kLegacyFieldFlag_FirstField) : int16_t(0);
    switch (inFieldType)
    {
    case zummediatypes::kFieldType_Progressive: return 0;
    case zummediatypes::kFieldType_UpperFirst: return int16_t(first + kLegacyFieldFlag_Upper);
    case zummediatypes::kFieldType_LowerFirst: return int16_t(first + kLegacyFieldFlag_Lower);
    default: return inPrevious;
    }
}

/// How many border passes a border width asks for, at the source's scale against the reference width.
uint32_t BorderPasses(float inBorderWidth, int32_t inSourceWidth, int32_t inReferenceWidth)
{
    // A reference of no width is taken as the source's own.
    const double ratio = inReferenceWidth != 0 ? double(inSourceWidth) / double(inReferenceWidth) : 1.0;
    // A border of 6 on a source 960 wide against a reference of 1920 has the ratio 0.5, so 6 * 0.5
    // * 0.5 + 0.99 = 2.49, which makes 2 passes. Negative widths end at 0 and large ones at 255.
    const double passes = double(inBorderWidth) * ratio * kBorderPassScale + kBorderPassRounding;
    return uint32_t(std::clamp(FloatToInt<int32_t>(passes), 0, int32_t(kMaxEdgePasses)));
}

/// Renders a matte of the wipe (the first source opaque, the second clear), then the real picture, and draws
/// the border and soft edge along the matte's edge. Anything the edge work cannot be done without fails the
/// render, since the picture would otherwise come out without them.
int32_t RenderWithEdges(VideoTransitionModule& inModule, const CorePass& inPass, const ScopedVmap& inFirst,
                        const ScopedVmap& inSecond, const ScopedVmap& inDestination, uint32_t inSoftness)
{
    const std::optional<EdgeLayout> firstLayout = LayoutOf(inPass.mFirst);
    const std::optional<EdgeLayout> secondLayout = LayoutOf(inPass.mSecond);
    const std::optional<EdgeLayout> destinationLayout = LayoutOf(inPass.mDestination);
    if (!firstLayout || !secondLayout || !destinationLayout)
        return -1;

    const uint32_t borderPasses =
        BorderPasses(inPass.mSettings.mBorderWidth, inPass.mFirst->GetBounds().right, inPass.mSettings.mReferenceWidth);
    int32_t result = 0;
    {
        // The sources stay locked through the first plug-in call, because the row addresses taken
        // here are used again afterwards to restore the alpha.
        const LockedRows first(inFirst.Get());
        const LockedRows second(inSecond.Get());
        if (!HasPixels(first.Get()) || !HasPixels(second.Get()))
            return -1;
        // The plug-in renders from the callers' own pixels, so their alpha is set aside before it
        // is overwritten. Both blocks are checked before either source is touched, so a failed
        // allocation leaves the frames as they were.
        const ScopedPtr firstAlpha(first.Get().PixelCount() * AlphaBytes(*firstLayout));
        const ScopedPtr secondAlpha(second.Get().PixelCount() * AlphaBytes(*secondLayout));
        if (!firstAlpha.Get() || !secondAlpha.Get())
            return -1;
        SaveAlpha(*firstLayout, first.Get(), firstAlpha.Get());
        SaveAlpha(*secondLayout, second.Get(), secondAlpha.Get());
        FillAlpha(*firstLayout, first.Get(), true);
        FillAlpha(*secondLayout, second.Get(), false);
        result = inModule.CallPlugin(kLegacyTransition_Render, inPass.mRecord);
        // Restored before the result is looked at, so that the sources get their alpha back even
        // when the plug-in fails.
        RestoreAlpha(*firstLayout, first.Get(), firstAlpha.Get());
        RestoreAlpha(*secondLayout, second.Get(), secondAlpha.Get());
    }
    if (result != 0)
        return result;

    std::array<uint8_t, kMaxPixelBytes> borderPixel{};
    const uint8_t* color = inPass.mSettings.mBorderColor;
    // With no border passes the colour is not converted and the pixel stays zero; PaintBorder is
    // still called, with a count of 0.
    if (borderPasses > 0 && VF::ConvertColorToPixelFormattedData(inPass.mDestination->GetPixelFormat(), 1.0f,
                                                                 float(color[0]) / 255.0f, float(color[1]) / 255.0f,
                                                                 float(color[2]) / 255.0f, borderPixel.data()) < 0)
        return -1;
    std::unique_ptr<ScopedPtr> matte;
    {
        const LockedRows destination(inDestination.Get());
        if (!HasPixels(destination.Get()))
            return -1;
        // Declared outside this block because the matte is needed after the second render, while
        // the destination lock has to end before the plug-in draws into it again.
        matte = std::make_unique<ScopedPtr>(destination.Get().PixelCount());
        if (!matte->Get())
            return -1;
        ExtractMatte(*destinationLayout, destination.Get(), matte->Get());
    }
    // The same record, now with the sources' true alpha, replaces the matte picture with the real
    // one. The matte was extracted first, since this call overwrites it.
    result = inModule.CallPlugin(kLegacyTransition_Render, inPass.mRecord);
    const LockedRows destination(inDestination.Get());
    // The border goes on before the edge is softened, so the softening works on the painted border
    // too. Both are done even if the second render failed, and its result is returned afterwards.
    if (!PaintBorder(*destinationLayout, destination.Get(), matte->Get(), borderPixel.data(), borderPasses) ||
        !SoftenEdge(*destinationLayout, destination.Get(), matte->Get(), inSoftness))
        return -1;
    return result;
}

int32_t RenderCore(VideoTransitionModule& inModule, const CorePass& inPass)
{
    TDB_TimeRecord time = ConvertFrameRateToTDB(inPass.mSettings.mFrameRate);
    // The time record and the Vmaps are declared before PassFields, which holds their addresses.
    // Locals end in reverse order, so the record is cleared while they still exist.
    time.value = time.sampleSize * inPass.mPosition;
    const ScopedVmap first = PassVmap(inPass.mFirst, inPass.mFieldType, inPass.mFirstField);
    const ScopedVmap second = PassVmap(inPass.mSecond, inPass.mFieldType, inPass.mFirstField);
    const ScopedVmap destination = PassVmap(inPass.mDestination, inPass.mFieldType, inPass.mFirstField);
    const PassFields fields(inPass.mRecord, first, second, destination, &time);
    // Positions are given in time units, not frames: with a sampleSize of 1001, position 3 becomes
    // 3003. The duration is scaled alike, so the ratio of the two is still the progress.
    WriteRecordField(*inPass.mRecord, offsetof(LegacyTransitionRecord, position),
                     uint32_t(time.sampleSize * inPass.mPosition));
    WriteRecordField(*inPass.mRecord, offsetof(LegacyTransitionRecord, duration),
                     uint32_t(time.sampleSize * inPass.mLength));
    const LegacyTransitionFrameFetch callback = &VideoTransitionModule::SDKCallback_VideoTransition;
    WriteRecordField(*inPass.mRecord, offsetof(LegacyTransitionRecord, callback), callback);
    const uint32_t softness = std::min(inPass.mSettings.mSoftness, kMaxEdgePasses);
    const size_t flagsOffset = offsetof(LegacyTransitionRecord, fieldFlags);
    // The old flags are read before the write, since FieldFlagsOf hands them back for an unlisted
    // field type.
    WriteRecordField(
        *inPass.mRecord, flagsOffset,
        FieldFlagsOf(inPass.mFieldType, inPass.mFirstField, ReadRecordField<int16_t>(*inPass.mRecord, flagsOffset)));

    int32_t result = 0;
    // Written as a negated comparison so that a negative or NaN width also counts as no border.
    if (softness == 0 && !(inPass.mSettings.mBorderWidth > 0.0f))
        result = inModule.CallPlugin(kLegacyTransition_Render, inPass.mRecord);
    else
        result = RenderWithEdges(inModule, inPass, first, second, destination, softness);
    // A plug-in may fail with a positive number, but RenderTransition takes only negative results
    // as failures, so every non-zero one becomes -1.
    return result == 0 ? 0 : -1;
}

/// Frames in square pixels standing for the three frames of a render, and the copies in and out.
struct SquareFrames
{
    VF::FrameRef mFirst;
    VF::FrameRef mSecond;
    VF::FrameRef mDestination;
};

int32_t MakeSquareFrames(const VF::FrameRef& inFirst, const VF::FrameRef& inSecond, const VF::FrameRef& inDestination,
                         int32_t inSquareWidth, SquareFrames& outFrames)
{
    // All three frames take their format, colour space and height from the first source; only the
    // width changes. The destination starts without a copy of the original's picture.
    const zummediatypes::PixelFormat format = inFirst->GetPixelFormat();
    const zummediatypes::color::ColorSpace colorSpace = inFirst->GetColorSpace();
    const int32_t height = inFirst->GetBounds().bottom;
    const std::array<std::pair<VF::FrameRef*, const VF::FrameRef*>, 3> frames = {
        {{&outFrames.mFirst, &inFirst}, {&outFrames.mSecond, &inSecond}, {&outFrames.mDestination, &inDestination}}};
    for (const auto& [square, original] : frames)
    {
        const int32_t result = VF::CreateVideoFrame(*square, format, inSquareWidth, height,
                                                    zummediatypes::kPixelAspectRatio_Square, colorSpace, false, false);
        if (result < 0)
            return result;
        // The field type has to follow the original, so that the square frame keeps its
        // interlacing. The second source may be null here; it is refused only after the loop.
        if (*original)
            (*square)->SetFieldType((*original)->GetFieldType());
    }
    if (!inSecond)
        return VF::kVFResult_InvalidArgument;
    const int32_t first = VF::VideoFrameManipulators::CopyFrame(inFirst, outFrames.mFirst, kCopyQuality);
    if (first < 0)
        return first;
    return VF::VideoFrameManipulators::CopyFrame(inSecond, outFrames.mSecond, kCopyQuality);
}

} // namespace

int32_t VideoTransitionModule::RenderTransition(LegacyTransitionRecord* inRecord, const VF::FrameRef& inFirst,
                                                const VF::FrameRef& inSecond, const VF::FrameRef& inDestination,
                                                const TransitionRenderSettings& inSettings)
{
    // The second source is not tested here. Later code reads the record without a null test, so
    // inRecord must be valid.
    if (!inFirst || !inDestination)
        return -1;
    const double pixelAspect = inFirst->GetPixelAspectRatio().ToDouble();
    const int32_t width = inFirst->GetBounds().right;
    bool squareFetch = false;
    const bool square = NeedsSquarePixels(inRecord, pixelAspect, width, inSettings.mBorderWidth, squareFetch);

    SquareFrames squareFrames;
    if (square)
    {
        // Only horizontal values are scaled: x = 101 at aspect 0.9 gives 90.9 + 0.5 = 91.4, hence
        // 91. The points are overwritten in the record, so they must arrive in the first source's
        // own pixels on each call.
        const auto toSquare = [&](int32_t inX) { return FloatToInt<int32_t>(pixelAspect * double(inX) + 0.5); };
        for (size_t offset : {offsetof(LegacyTransitionRecord, startPointX),
                              offsetof(LegacyTransitionRecord, endPointX), offsetof(LegacyTransitionRecord, centerX)})
            WriteRecordField(*inRecord, offset, toSquare(ReadRecordField<int32_t>(*inRecord, offset)));
        const int32_t result = MakeSquareFrames(inFirst, inSecond, inDestination, toSquare(width), squareFrames);
        if (result < 0)
            return result;
    }
    const VF::FrameRef& first = square ? squareFrames.mFirst : inFirst;
    const VF::FrameRef& second = square ? squareFrames.mSecond : inSecond;
    const VF::FrameRef& destination = square ? squareFrames.mDestination : inDestination;

    const bool reverse = ReadRecordField<uint8_t>(*inRecord, offsetof(LegacyTransitionRecord, reverse)) != 0;
    const uint32_t part = inSettings.mPart;
    const uint32_t total = inSettings.mTotal;
    // A reversed position counts back from the end, and never below its start.
    const auto reversed = [](uint32_t inTotal, uint32_t inPart) { return inPart < inTotal ? inTotal - inPart : 0u; };
    // Taken from the caller's destination, which also passed its field type on to the square one,
    // so the choice of passes is the same on either path.
    const zummediatypes::FieldType fieldType = inDestination->GetFieldType();
    int32_t result = 0;
    if (fieldType == zummediatypes::kFieldType_Progressive)
    {
        // Part 3 of 10 renders at position 3, or at 10 - 3 = 7 when reversed; a reversed part 0 is
        // at the full length.
        result = RenderCore(*this, {inRecord, first, second, destination, inSettings,
                                    reverse ? reversed(total, part) : part, total, fieldType, false});
    }
    else
    {
        // Each field gets its own moment, so the counts double: part 3 of 10 becomes position 6 of
        // 20 for the first field, or 20 - 6 = 14 reversed.
        result = RenderCore(*this, {inRecord, first, second, destination, inSettings,
                                    reverse ? reversed(2 * total, 2 * part) : 2 * part, 2 * total, fieldType, true});
        // If the first field failed, the second is not rendered.
        if (result >= 0)
        {
            // Half a frame later than the first field: 7 of 20 for part 3, or 2 * (10 - 3) - 1 =
            // 13 reversed, one step on from 14. The test keeps the unsigned subtraction from
            // wrapping once part reaches total.
            const uint32_t second2 = reverse ? (part < total ? 2 * (total - part) - 1 : 0u) : 2 * part + 1;
            result = RenderCore(
                *this, {inRecord, first, second, destination, inSettings, second2, 2 * total, fieldType, false});
        }
    }
    // What the plug-in left in the square destination comes back whatever it answered, as it does when the
    // plug-in renders into the destination itself.
    if (square && VF::VideoFrameManipulators::CopyFrame(squareFrames.mDestination, inDestination, kCopyQuality) < 0)
        return -1;
    // A render failure is reported only after the copy back; a copy that fails answers -1 by
    // itself.
    return result;
}

} // namespace ML
