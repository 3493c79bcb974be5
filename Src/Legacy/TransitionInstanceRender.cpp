// The two operations that make a legacy transition's plug-in work: rendering one frame, and the setup dialog
// with previews of both clips.

#include "Platform/Base/FloatToInt.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/Frames/Vmap.h"
#include "Platform/Memory/Memory.h"
#include "Platform/PluginSupport/InstanceIDMap.h"
#include "Platform/PluginSupport/TimeRecord.h"
#include "Platform/VideoRenderer/RenderFrame.h"
#include "Src/Legacy/RecordFields.h"
#include "Src/Legacy/ScopedVmap.h"
#include "Src/Legacy/TransitionCallbackData.h"
#include "Src/Legacy/TransitionInstance.h"

#include <algorithm>
#include <cstring>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;
using zumcore::utility::FloatToInt;
using zummediatypes::TickTime;

namespace {

/// Durations below this many units are scaled up before the played part is cut out of them, so that the cut
/// keeps its precision.
constexpr uint32_t kFractionScale = 1000;
/// The integer setting the setup previews are rendered with.
constexpr int32_t kPreviewRenderMode = 4;
constexpr int32_t kPreviewRenderOption = 1000;

/// The part of the transition that plays: position and duration cut down to the fractions between start and
/// end.
void ApplyFractions(float inStart, float inEnd, uint32_t& ioPart, uint32_t& ioTotal)
{
    if (!(inStart > 0.0f) && !(inEnd < 1.0f))
        return;
    if (ioTotal < kFractionScale)
    {
        ioTotal *= kFractionScale;
        ioPart *= kFractionScale;
    }
    const int64_t a = FloatToInt<int64_t>(float(ioTotal) * inStart);
    const int64_t b = FloatToInt<int64_t>(float(ioTotal) * inEnd);
    // A transition of no length has nothing to play but its start.
    const float share = ioTotal != 0 ? float(ioPart) / float(ioTotal) : 0.0f;
    ioPart = uint32_t(FloatToInt<int64_t>(share * float(b - a)) + a);
}

/// A point as the plug-in gets it: pixels, truncated, and kept to 16 bits as older hosts did.
int32_t PointCoordinate(int32_t inSize, float inFraction)
{
    return int32_t(int16_t(FloatToInt<int32_t>(float(inSize) * inFraction)));
}

bool IsFieldType(zummediatypes::FieldType inType)
{
    return inType == zummediatypes::kFieldType_UpperFirst || inType == zummediatypes::kFieldType_LowerFirst;
}

/// A frame of a track item rendered at a sequence time, for the setup dialog's previews; empty when it cannot be
/// made.
VF::FrameRef RenderSourceFrame(const InterfaceRef<BE::ITrackItem>& inItem,
                               const InterfaceRef<BE::ISequence>& inSequence, const TickTime& inTime,
                               const zumcore::geom::RectT<int32_t>& inBounds,
                               const zummediatypes::PixelAspectRatio& inAspect)
{
    InterfaceRef<IRenderFrame> renderFrame(zumcore::classref::CreateClassInstanceRef(kRenderFrameClassID));
    if (!renderFrame)
        zumcore::config::DoThrowNullPtrException("ML::IRenderFrame");
    renderFrame->SetMode(kPreviewRenderMode);
    renderFrame->SetOutputRect(inBounds, inAspect);
    // The renderer draws a track item at a sequence time, within the item's own span.
    const TickTime time = std::max(inTime, inItem->GetStart());
    const zummediatypes::FrameRate rate = inSequence ? inSequence->GetFrameRate() : zummediatypes::FrameRate();
    VF::FrameRef frame;
    int32_t status = 0;
    const int32_t result = renderFrame->Render(time, rate, InterfaceRef<UnknownBase>(inItem),
                                               {zummediatypes::kPixelFormat_BGRA_4444_8u}, true, kPreviewRenderOption,
                                               {}, frame, &status, false, zummediatypes::kPixelFormat_Invalid, {}, {});
    return result < 0 ? VF::FrameRef() : frame;
}

/// The preview of one item, or a blank frame when it has no picture to give.
VF::FrameRef PreviewFrame(const InterfaceRef<BE::ITrackItem>& inItem, const InterfaceRef<BE::ISequence>& inSequence,
                          const TickTime& inTime, const zumcore::geom::RectT<int32_t>& inBounds,
                          const zummediatypes::PixelAspectRatio& inAspect)
{
    if (inItem && inItem->GetType() == BE::kTrackItemType_Clip)
        return RenderSourceFrame(inItem, inSequence, inTime, inBounds, inAspect);
    VF::FrameRef blank;
    static_cast<void>(VF::CreateVideoFrame(blank, zummediatypes::kPixelFormat_BGRA_4444_8u, inBounds.right,
                                           inBounds.bottom, inAspect, true, true));
    return blank;
}

constexpr size_t kPrivateDataOffset = offsetof(LegacyTransitionRecord, privateData);

/// The copy of the private data a dialog edits: disposed of at the end unless it is adopted, and never the
/// instance's own block.
class EditedData
{
public:
    explicit EditedData(TlHandle inOriginal) : mOriginal(inOriginal)
    {
        TlHandle copy = inOriginal;
        if (inOriginal && TlHandToHand(&copy) == kTlMemErr_None)
            mHandle = copy;
    }
    ~EditedData()
    {
        if (mHandle != mOriginal)
            TlDisposeHandle(mHandle);
    }
    EditedData(const EditedData&) = delete;
    EditedData& operator=(const EditedData&) = delete;

    TlHandle Get() const { return mHandle; }
    /// What the record holds after the plug-in's call; a copy it replaced is gone with it.
    void Take(TlHandle inHandle, TlHandle inOriginal)
    {
        if (mHandle != inHandle && mHandle != inOriginal)
            TlDisposeHandle(mHandle);
        mHandle = inHandle;
    }
    TlHandle Release()
    {
        const TlHandle handle = mHandle;
        mHandle = nullptr;
        return handle;
    }

private:
    const TlHandle mOriginal;
    TlHandle mHandle = nullptr;
};

/// The record's time of the sequence: the frame rate's record with the time as its value.
TDB_TimeRecord SequenceTimeRecord(const TickTime& inTime, const zummediatypes::FrameRate& inRate)
{
    TDB_TimeRecord record = ConvertFrameRateToTDB(inRate);
    record.value = uint32_t(inTime.ToFrame32(inRate)) * record.sampleSize;
    return record;
}

} // namespace

InterfaceRef<TimelineSuiteObject> VideoTransition::TimelineFor(int32_t inCallingContext)
{
    // The dialog comes here without the render's lock, and the ID and the record are the render's too.
    const zumcore::threads::ScopedLock lock(mLock, {}, zumcore::threads::kStandardLockWait);
    InterfaceRef<TimelineSuiteObject> timeline(GetRefFromCallbackInstanceID(mTimelineSuiteID));
    if (!timeline)
        zumcore::config::DoThrowNullPtrException("ML::TimelineSuiteObject");
    timeline->SetCallingContext(inCallingContext);
    WriteRecord(offsetof(LegacyTransitionRecord, timelineID), mTimelineSuiteID);
    return timeline;
}

int32_t VideoTransition::RenderTransitionFrame(const BE::VideoTransitionSettings& inSettings,
                                               InterfaceRef<MF::IVideoFrame> inFirstSource,
                                               InterfaceRef<MF::IVideoFrame> inSecondSource,
                                               const InterfaceRef<MF::IVideoFrame>& inDestination,
                                               InterfaceRef<UnknownBase> inFirstRenderReference,
                                               InterfaceRef<UnknownBase> inSecondRenderReference, uint32_t inPosition,
                                               uint32_t inDuration, const TickTime& inSequenceTime,
                                               const zummediatypes::FrameRate& inFrameRate, int32_t inRenderArgument)
{
    const zumcore::threads::ScopedLock lock(mLock, {}, zumcore::threads::kStandardLockWait);
    SetPrivateData(inSettings.mPrivateData);
    SetStartPoint(inSettings.mStartPoint);
    SetEndPoint(inSettings.mEndPoint);
    SetCenterPoint(inSettings.mCenterPoint);
    SetReverse(inSettings.mReverse);
    SetOptionFlag(inSettings.mOptionFlag);
    SetSelectionBitList(inSettings.mSelectionBits);
    SetBorderWidth(inSettings.mBorderWidth);
    SetBorderColor(inSettings.mBorderColor);
    SetSoftness(SoftnessPassesOfLevel(inSettings.mSoftness));

    uint32_t part = inPosition;
    uint32_t total = inDuration;
    ApplyFractions(inSettings.mStartFraction, inSettings.mEndFraction, part, total);

    // A reversed transition on its own runs the sources the other way; with the option flag as well, it does not.
    const bool keepOrder = inSettings.mOptionFlag == inSettings.mReverse;
    const InterfaceRef<MF::IVideoFrame>& first = keepOrder ? inFirstSource : inSecondSource;
    const InterfaceRef<MF::IVideoFrame>& second = keepOrder ? inSecondSource : inFirstSource;
    if (!first)
        zumcore::config::DoThrowNullPtrException("MF::IVideoFrame");
    const int32_t width = first->GetBounds().right;
    const int32_t height = first->GetBounds().bottom;

    int32_t startY = PointCoordinate(height, mStartPoint.y);
    int32_t endY = PointCoordinate(height, mEndPoint.y);
    int32_t centerY = height >> 1;
    const zummediatypes::FieldType fieldType =
        inDestination ? inDestination->GetFieldType() : zummediatypes::kFieldType_Progressive;
    if (IsFieldType(fieldType))
    {
        startY /= 2;
        endY /= 2;
        centerY /= 2;
    }
    WriteRecord(offsetof(LegacyTransitionRecord, startPointX), PointCoordinate(width, mStartPoint.x));
    WriteRecord(offsetof(LegacyTransitionRecord, startPointY), startY);
    WriteRecord(offsetof(LegacyTransitionRecord, endPointX), PointCoordinate(width, mEndPoint.x));
    WriteRecord(offsetof(LegacyTransitionRecord, endPointY), endY);
    WriteRecord(offsetof(LegacyTransitionRecord, centerX), int32_t(width >> 1));
    WriteRecord(offsetof(LegacyTransitionRecord, centerY), centerY);
    WriteRecord(offsetof(LegacyTransitionRecord, renderArgument), inRenderArgument);
    WriteRecord(offsetof(LegacyTransitionRecord, sequenceTime), SequenceTimeRecord(inSequenceTime, inFrameRate));

    const InterfaceRef<TimelineSuiteObject> timeline = TimelineFor(kTimelineContext_LegacyTransitionRender);
    zumcore::geom::RectT<int32_t> reference = inDestination ? inDestination->GetBounds() : first->GetBounds();
    if (const InterfaceRef<BE::ISequence> sequence = timeline->GetSequence())
        reference = sequence->GetFrameRect();
    // A reference of no size is taken as the source's own.
    const float widthRatio = reference.right != 0 ? float(width) / float(reference.right) : 1.0f;
    const float heightRatio = reference.bottom != 0 ? float(height) / float(reference.bottom) : 1.0f;

    TransitionCallbackData::Values values;
    values.mMode = TransitionCallbackData::kMode_Render;
    values.mFirstRenderObject = InterfaceRef<SubTreeRender>(inFirstRenderReference);
    values.mSecondRenderObject = InterfaceRef<SubTreeRender>(inSecondRenderReference);
    values.mTime = inSequenceTime;
    values.mFrameRate = inFrameRate;
    values.mWidth = uint32_t(std::max(width, 0));
    values.mHeight = uint32_t(std::max(height, 0));
    values.mScale = heightRatio < widthRatio ? heightRatio : widthRatio;
    values.mFields = fieldType != zummediatypes::kFieldType_Progressive;
    const InterfaceRef<TransitionCallbackData> data = TransitionCallbackData::Create(std::move(values));
    const ScopedCallbackID id{InterfaceRef<UnknownBase>(data)};
    WriteRecord(offsetof(LegacyTransitionRecord, callbackData), intptr_t(id.Get()));

    TransitionRenderSettings settings;
    settings.mBorderWidth = mBorderWidth;
    std::memcpy(settings.mBorderColor, mBorderColor, sizeof settings.mBorderColor);
    settings.mSoftness = mSoftness;
    settings.mReferenceWidth = reference.right;
    settings.mPart = part;
    settings.mTotal = total;
    settings.mFrameRate = inFrameRate;
    return Module().RenderTransition(&mRecord, first, second, inDestination, settings);
}

int32_t VideoTransition::ShowTransitionSetupDialog(const TickTime& inStartTime, const TickTime& inCurrentTime,
                                                   const TickTime& inDuration,
                                                   const zummediatypes::FrameRate& inFrameRate,
                                                   InterfaceRef<BE::ITrackItem> inOutgoing,
                                                   InterfaceRef<BE::ITrackItem> inIncoming,
                                                   InterfaceRef<BE::ISequence> inSequence)
{
    // The plug-in edits a copy of the record and of the private data; only an accepted dialog's data is kept.
    LegacyTransitionRecord record;
    TlHandle original = nullptr;
    {
        const zumcore::threads::ScopedLock lock(mLock, {}, zumcore::threads::kStandardLockWait);
        record = mRecord;
        original = ReadRecordField<TlHandle>(mRecord, kPrivateDataOffset);
    }
    EditedData edited(original);
    if (original && !edited.Get())
        return kTransitionModule_DialogFailed;
    WriteRecordField(record, kPrivateDataOffset, edited.Get());

    zumcore::geom::RectT<int32_t> bounds = inSequence ? inSequence->GetFrameRect() : zumcore::geom::RectT<int32_t>{};
    zummediatypes::PixelAspectRatio aspect =
        inSequence ? inSequence->GetPixelAspectRatio() : zummediatypes::kPixelAspectRatio_Square;
    bool squareFetch = false;
    // Asked with the copy: a render may be handing the instance's own record to the plug-in meanwhile.
    static_cast<void>(Module().NeedsSquarePixels(&record, aspect.ToDouble(), bounds.right, 0.0f, squareFetch));
    if (squareFetch)
    {
        bounds.right = FloatToInt<int32_t>(double(bounds.right) * aspect.ToDouble() + 0.5);
        aspect = zummediatypes::kPixelAspectRatio_Square;
    }

    const TickTime end = inStartTime + inDuration;
    const TickTime outgoingTime = inCurrentTime < inStartTime ? inStartTime
                                  : inCurrentTime > end       ? end.AddFrames(-1, inFrameRate)
                                                              : inCurrentTime;
    const TickTime incomingTime = inCurrentTime < inStartTime ? inStartTime.AddFrames(1, inFrameRate)
                                  : inCurrentTime > end       ? end
                                                              : inCurrentTime;
    const VF::FrameRef outgoing = PreviewFrame(inOutgoing, inSequence, outgoingTime, bounds, aspect);
    const VF::FrameRef incoming = PreviewFrame(inIncoming, inSequence, incomingTime, bounds, aspect);

    int16_t fieldFlags = 0;
    if (inSequence)
        if (const InterfaceRef<BE::IVideoTrackGroup> group{inSequence->GetTrackGroup(BE::kMediaType_Video)})
            if (const zummediatypes::FieldType type = group->GetFieldType();
                type != zummediatypes::kFieldType_Progressive)
                fieldFlags = type == zummediatypes::kFieldType_UpperFirst ? int16_t(kLegacyFieldFlag_Upper)
                                                                          : int16_t(kLegacyFieldFlag_Lower);
    WriteRecordField(record, offsetof(LegacyTransitionRecord, fieldFlags), fieldFlags);
    const ScopedVmap outgoingVmap(outgoing);
    const ScopedVmap incomingVmap(incoming);
    WriteRecordField(record, offsetof(LegacyTransitionRecord, source1), outgoingVmap.Get());
    WriteRecordField(record, offsetof(LegacyTransitionRecord, source2), incomingVmap.Get());
    const TDB_TimeRecord rate = ConvertFrameRateToTDB(inFrameRate);
    WriteRecordField(record, offsetof(LegacyTransitionRecord, timeRecord), &rate);
    WriteRecordField(record, offsetof(LegacyTransitionRecord, duration),
                     uint32_t(inDuration.ToFrame32(inFrameRate)) * rate.sampleSize);
    WriteRecordField(record, offsetof(LegacyTransitionRecord, position),
                     uint32_t(inCurrentTime.ToFrame32(inFrameRate)) * rate.sampleSize);
    WriteRecordField(record, offsetof(LegacyTransitionRecord, sequenceTime),
                     SequenceTimeRecord(inStartTime, inFrameRate));
    static_cast<void>(TimelineFor(kTimelineContext_LegacyTransitionSetupDialog));
    {
        const zumcore::threads::ScopedLock lock(mLock, {}, zumcore::threads::kStandardLockWait);
        WriteRecordField(record, offsetof(LegacyTransitionRecord, timelineID), mTimelineSuiteID);
    }

    const int32_t result = Module().ShowSetupDialog(&record, inIncoming, inOutgoing, inStartTime,
                                                    inSequence ? inSequence->GetFrameRate() : inFrameRate);
    // The plug-in may have replaced or resized the copy's handle: that handle is the one to keep or drop.
    edited.Take(ReadRecordField<TlHandle>(record, kPrivateDataOffset), original);
    if (result < 0)
        return result;
    const zumcore::threads::ScopedLock lock(mLock, {}, zumcore::threads::kStandardLockWait);
    const TlHandle current = ReadRecord<TlHandle>(kPrivateDataOffset);
    const TlHandle adopted = edited.Release();
    if (current != adopted)
        TlDisposeHandle(current);
    WriteRecord(kPrivateDataOffset, adopted);
    return result;
}

} // namespace ML
