// The legacy filter's setup dialog: the plug-in edits a copy of the parameter blob over a preview of the
// source; an accepted copy becomes the blob, and its values come back as keyframes in one compound action.

#include "Src/Legacy/Filter.h"

#include "API/Inc/Keyframe/Keyframe.h"
#include "Platform/Base/Errors.h"
#include "Platform/Base/Logging.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/Frames/Vmap.h"
#include "Platform/PluginSupport/TimelineSuiteObject.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/Project.h"
#include "Src/Legacy/FilterCall.h"
#include "Src/Legacy/FilterFetch.h"
#include "Src/Legacy/FilterModule.h"
#include "Src/Legacy/FilterRecord.h"
#include "Src/Legacy/FilterRender.h"

#include <exception>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;
using zummediatypes::TickTime;

namespace {

constexpr const char* kDialogSite = "TalvioVideoFilter::ShowSetupDialog";

/// The field flags the dialog's picture has: the sequence's field order, never a field pass.
int16_t DialogFieldFlags(zummediatypes::FieldType inFieldType)
{
    if (inFieldType == zummediatypes::kFieldType_Progressive)
        return 0;
    return inFieldType == zummediatypes::kFieldType_UpperFirst ? int16_t{kLegacyFieldFlag_Upper}
                                                               : int16_t{kLegacyFieldFlag_Lower};
}

/// Turns every value of the blob into a keyframe of its parameter, gathered into one compound action that
/// replaces outAction; outAction stays as it was when nothing came of it.
void CreateParamActionFromSpecs(TlHandle inBlob, const ParamLayout& inLayout, const BE::ComponentParamVector& inParams,
                                TickTime inTime, InterfaceRef<BE::IAction>& outAction)
{
    if (!inLayout.HasList())
        return;
    const InterfaceRef<BE::ICompoundAction> actions = BE::CreateCompoundAction();
    const auto add = [&](const BE::Ref<BE::IComponentParam>& inParam, const MF::KeyframeBase& inKeyframe) {
        if (const InterfaceRef<BE::IComponentParamEditor> editor{inParam})
            actions->AddAction(editor->CreateSetKeyframeAction(inKeyframe, false));
    };
    if (!inLayout.HasInfo())
    {
        if (!inParams.empty())
            add(inParams.front(), *WholeBlobKeyframe(inBlob));
    }
    else
    {
        // Each value is read where its description puts it, whether or not its parameter takes it.
        for (uint32_t index = 0; index < inParams.size(); ++index)
        {
            if (!inLayout.Describe(index))
            {
                add(inParams[index], *WholeBlobKeyframe(inBlob));
                continue;
            }
            if (const boost::shared_ptr<MF::KeyframeBase> keyframe = KeyframeFromBlob(inBlob, inLayout, index, inTime))
                add(inParams[index], *keyframe);
        }
    }
    if (!actions->IsEmpty())
        outAction = InterfaceRef<BE::IAction>(actions);
}

} // namespace

int32_t TalvioVideoFilter::ShowSetupDialog(const TickTime& inClipTime, const TickTime& inSequenceTime,
                                           InterfaceRef<MF::IVideoFrame> inSource,
                                           InterfaceRef<BE::ITrackItem> inTrackItem, int64_t inDuration,
                                           InterfaceRef<BE::IAction>& outAction)
{
    ZUM_CONTRACT(inSource != 0); // NOLINT(modernize-use-nullptr): the contract reports this text
    TalvioVideoFilterModule& module = Module();
    const ParamLayout layout = Layout();
    const ScopedCallbackID call{InterfaceRef<UnknownBase>(GetWeakReference())};
    LegacyFilterRecord record;
    FillRecord(record, call.Get());

    const InterfaceRef<BE::ISequence> sequence = GetSequence();
    const zummediatypes::FieldType fieldType =
        sequence ? sequence->GetFieldType() : zummediatypes::kFieldType_Progressive;
    VANTREL_RECORD_SET(record, fieldFlags, DialogFieldFlags(fieldType));
    TDB_TimeRecord rate{};
    {
        zumcore::threads::ScopedLock lock(mLock, kDialogSite);
        rate = mTimeRecord;
    }
    VANTREL_RECORD_SET(record, part, int32_t{0});
    VANTREL_RECORD_SET(record, total, RecordUnits(inDuration * int64_t{rate.sampleSize}));
    VANTREL_RECORD_SET(record, frameTime, FrameTimeRecord(rate, inSequenceTime));

    const InterfaceRef<TimelineSuiteObject> timeline = CreateTimelineSuiteObject();
    timeline->SetSequence(sequence);
    timeline->SetCallingContext(kTimelineContext_LegacyFilterSetupDialog);
    const ScopedCallbackID timelineID{InterfaceRef<UnknownBase>(timeline)};
    VANTREL_RECORD_SET(record, timelineID, timelineID.Get());

    if (!mIsClean.load())
    {
        DecidePixelAspect();
        static_cast<void>(module.CallPlugin(kLegacyFilter_InitSpecs, &record));
        mIsClean = true;
        OwnedHandle defaults(VANTREL_RECORD_GET(record, specsHandle));
        VANTREL_RECORD_SET(record, specsHandle, TlHandle{nullptr});
        if (defaults)
        {
            zumcore::threads::ScopedLock lock(mLock, kDialogSite);
            mDefaultSpecs = CopyHandle(defaults.get());
            // Values loaded with the project stay; the defaults fill an instance that has none.
            if (!mSpecs)
                mSpecs = std::move(defaults);
            CreateParamActionFromSpecs(mSpecs.get(), layout, mParams, inClipTime, outAction);
        }
    }

    // The working frames: the plug-in's destination starts as a copy of its source.
    VF::FrameRef source = inSource;
    VF::FrameRef destination;
    const MF::FrameRect bounds = inSource->GetBounds();
    bool squarePixels = false;
    if (inSource->GetPixelAspectRatio() != zummediatypes::kPixelAspectRatio_Square)
    {
        DecidePixelAspect();
        squarePixels = mSetupSquarePixels.load();
    }
    if (squarePixels)
    {
        if (const int32_t made = MakeSquarePixelFrame(inSource, source); made < 0)
            return made;
        if (const int32_t made = MakeSquarePixelFrame(inSource, destination); made < 0)
            return made;
        static_cast<void>(CopyWholeFrame(inSource, source));
    }
    else if (const int32_t made =
                 VF::CreateVideoFrame(destination, inSource->GetPixelFormat(), bounds.Width(), bounds.Height(),
                                      inSource->GetPixelAspectRatio(), inSource->GetColorSpace(), false, false);
             made < 0)
        return made;
    const ScopedVmap sourceMap(source);
    const ScopedVmap destinationMap(destination);
    TlRect sourceBounds{};
    TlRect destinationBounds{};
    VF::vmapGetBounds(sourceMap.Get(), &sourceBounds);
    VF::vmapGetBounds(destinationMap.Get(), &destinationBounds);
    static_cast<void>(VF::vmapCopy(sourceMap.Get(), destinationMap.Get(), &sourceBounds, &destinationBounds, 0));
    VANTREL_RECORD_SET(record, source, sourceMap.Get());
    VANTREL_RECORD_SET(record, destination, destinationMap.Get());

    TalvioVideoFilterCallbackData::Values values;
    values.mMode = TalvioVideoFilterCallbackData::kMode_Setup;
    values.mTrackItem = std::move(inTrackItem);
    values.mTimeRecord = rate;
    values.mFieldType = fieldType;
    values.mWidth = static_cast<uint32_t>(std::max(bounds.Width(), 0));
    values.mHeight = static_cast<uint32_t>(std::max(bounds.Height(), 0));
    values.mScale = 1.0f;
    values.mSquarePixels = mSetupSquarePixels.load();
    const InterfaceRef<TalvioVideoFilterCallbackData> fetch = TalvioVideoFilterCallbackData::Create(std::move(values));
    const ScopedCallbackID fetchID{InterfaceRef<UnknownBase>(fetch)};
    VANTREL_RECORD_SET(record, callbackData, static_cast<intptr_t>(static_cast<uint32_t>(fetchID.Get())));

    // The plug-in edits a copy, so that the blob renders use stays whole until the plug-in accepts.
    OwnedHandle edited;
    {
        zumcore::threads::ScopedLock lock(mLock, kDialogSite);
        if (mSpecs)
        {
            TlHandle specs = mSpecs.get();
            static_cast<void>(WriteParamsToBlob(specs, layout, mParams, inClipTime));
            edited = CopyHandle(specs);
        }
    }
    VANTREL_RECORD_SET(record, specsHandle, edited.get());

    int32_t result = -1;
    try
    {
        result = module.CallPlugin(kLegacyFilter_SetupDialog, &record);
    }
    catch (...)
    {
        zumcore::logging::LogException(std::current_exception(),
                                       zumcore::utility::StringValue("ML::TalvioVideoFilter::ShowSetupDialog"));
        return kLegacyDialog_Failed;
    }
    // The plug-in may have replaced the handle it was given; the one it left is its answer, and a copy it
    // replaced goes with the call.
    OwnedHandle answer(VANTREL_RECORD_GET(record, specsHandle));
    if (answer.get() == edited.get())
        static_cast<void>(edited.release());
    edited.reset();
    if (result != 0)
        return kLegacyDialog_Refused;
    if (!answer)
        return 0;

    zumcore::threads::ScopedLock lock(mLock, kDialogSite);
    mSpecs = std::move(answer);
    CreateParamActionFromSpecs(mSpecs.get(), layout, mParams, inClipTime, outAction);
    return 0;
}

} // namespace ML
