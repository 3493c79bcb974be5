// The legacy filter's render: working frames, the record, one progressive pass or two field passes.

#include "Src/Legacy/Filter.h"

#include "Platform/Base/Errors.h"
#include "Platform/Base/FloatToInt.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/Frames/Vmap.h"
#include "Platform/PluginSupport/TimeRecord.h"
#include "Platform/PluginSupport/TimelineSuiteObject.h"
#include "Platform/Project/FilterRenderParameters.h"
#include "Platform/Project/Project.h"
#include "Platform/VideoRenderer/SubTreeRender.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/Legacy/FilterCall.h"
#include "Src/Legacy/FilterFetch.h"
#include "Src/Legacy/FilterModule.h"
#include "Src/Legacy/FilterRecord.h"
#include "Src/Legacy/FilterRender.h"

#include <algorithm>
#include <limits>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;
using zummediatypes::TickTime;

namespace {

// Fixed, so the square-pixel copies are made at high quality even when the render itself is a
// draft.
constexpr zummediatypes::RenderQuality kCopyQuality = zummediatypes::kRenderQuality_High;
/// Render qualities below this one render in draft.
constexpr int32_t kDraftQualityLimit = 3;
constexpr int64_t kMaxRecordSpan = std::numeric_limits<int32_t>::max();

/// The effect that renders whole frames even in an interlaced render.
constexpr std::string_view kFieldInterpolateMatchName = "TL.ORVN Field Interpolate";

// The product is formed in 64 bits and capped before narrowing: 100 frames of 1001 units at factor
// 2 give 200200, while 30000000 frames of 100 units at factor 1 would be 3000000000 and give
// 2147483647.
int32_t RecordSpan(int64_t inFrames, uint32_t inSampleSize, int64_t inFactor)
{
    return static_cast<int32_t>(std::min(inFrames * int64_t{inSampleSize} * inFactor, kMaxRecordSpan));
}

/// The field flags of a field pass.
int16_t FieldPassFlags(zummediatypes::FieldType inFieldType, bool inFirst)
{
    // The upper or lower bit follows the field order of the whole render, so both passes carry the
    // same one; the first-field bit alone tells them apart. An order other than upper-first counts
    // as lower.
    int16_t flags = inFieldType == zummediatypes::kFieldType_UpperFirst ? int16_t{kLegacyFieldFlag_Upper}
                                                                        : int16_t{kLegacyFieldFlag_Lower};
    if (inFirst)
        flags = static_cast<int16_t>(flags | kLegacyFieldFlag_FirstField);
    return flags;
}

} // namespace

// Only allocates; the caller copies the pixels. The width is scaled by the pixel aspect ratio and
// the height is kept: 720 pixels at 10/11 give 654.5, plus 0.5 for rounding, so 655.
int32_t MakeSquarePixelFrame(const VF::FrameRef& inSource, VF::FrameRef& outFrame)
{
    const MF::FrameRect bounds = inSource->GetBounds();
    const zummediatypes::PixelAspectRatio ratio = inSource->GetPixelAspectRatio();
    const double par = static_cast<double>(ratio.GetNumerator()) / static_cast<double>(ratio.GetDenominator());
    const auto width = zumcore::utility::FloatToInt<int32_t>(par * static_cast<double>(bounds.right) + 0.5);
    const int32_t height = bounds.bottom;
    return VF::CreateVideoFrame(outFrame, inSource->GetPixelFormat(), width, height, ratio, inSource->GetColorSpace(),
                                false, false);
}

// Source and destination bounds may differ in size. RenderFilter uses it in both directions, into
// the square-pixel source before the passes and back into the result after them.
int32_t CopyWholeFrame(const VF::FrameRef& inSource, const VF::FrameRef& inDestination)
{
    return VF::VideoFrameManipulators::CopyRect(inSource, inSource->GetBounds(), inDestination,
                                                inDestination->GetBounds(), kCopyQuality, VF::kCopyMode_WholeFrame);
}

// Keeps the rate's other fields and sets value to the frame number times the sample size: frame 10
// at 1001 units gives 10010. A zero rate has no frame numbers, so it gives 0 without calling
// ToFrame32.
TDB_TimeRecord FrameTimeRecord(const TDB_TimeRecord& inRate, const TickTime& inTime)
{
    TDB_TimeRecord frameTime = inRate;
    const zummediatypes::FrameRate rate = ConvertTDBToFrameRate(inRate);
    frameTime.value =
        rate == zummediatypes::kFrameRate_Zero ? 0 : static_cast<uint32_t>(inTime.ToFrame32(rate)) * inRate.sampleSize;
    return frameTime;
}

int32_t TalvioVideoFilter::RenderFilter(
    const TickTime& inParamTime, const TickTime& inPluginTime, const zummediatypes::FrameRate& inFrameRate,
    int64_t inPosition, int64_t inDuration, InterfaceRef<MF::IVideoFrame> inSource,
    InterfaceRef<MF::IVideoFrame> inBackground, InterfaceRef<UnknownBase> inStreamRenderReference,
    InterfaceRef<UnknownBase> inGPURenderReference, const BE::FilterRenderParameters& inRenderParameters,
    const BE::ComponentParamVector& inParams, InterfaceRef<MF::IVideoFrame>& outFrame)
{
    static_cast<void>(inFrameRate);
    static_cast<void>(inBackground);
    static_cast<void>(inGPURenderReference);
    ZUM_CONTRACT(inSource != 0); // NOLINT(modernize-use-nullptr): the contract reports this text
    // A negative position is treated as the start, so the part written to the record below does
    // not go negative.
    const int64_t position = std::max<int64_t>(inPosition, 0);
    TalvioVideoFilterModule& module = Module();
    const ParamLayout layout = Layout();
    const bool nonSquare = inSource->GetPixelAspectRatio() != zummediatypes::kPixelAspectRatio_Square;
    // Runs before mLock is taken and only for non-square sources; mRenderSquarePixels is read
    // after it.
    if (nonSquare)
        DecidePixelAspect();

    // Held until return, through the plug-in calls too, because mSpecs, mTimeRecord and
    // mInstanceData are used all along the way. A default-value query from another thread waits
    // for the render to end.
    zumcore::threads::ScopedLock lock(mLock, "TalvioVideoFilter::RenderFilter");
    const ScopedCallbackID call{InterfaceRef<UnknownBase>(GetWeakReference())};
    LegacyFilterRecord record;
    // Comes before the single fields are set, so that it cannot overwrite them.
    FillRecord(record, call.Get());
    // Quality 2 writes 1, quality 3 writes 0.
    VANTREL_RECORD_SET(record, renderQualityFlag, int32_t{inRenderParameters.GetQuality() < kDraftQualityLimit});

    // The result, and the frames the plug-in works on: the source and the result themselves, or square-pixel
    // copies of them.
    const MF::FrameRect bounds = inSource->GetBounds();
    // Rendering goes into this local frame; outFrame is assigned only at the very end, so an early
    // error return leaves the caller's reference as it was.
    VF::FrameRef result;
    if (const int32_t made =
            VF::CreateVideoFrame(result, inSource->GetPixelFormat(), bounds.Width(), bounds.Height(),
                                 inSource->GetPixelAspectRatio(), inSource->GetColorSpace(), false, false);
        made < 0)
        return made;
    const zummediatypes::FieldType fieldType = inRenderParameters.GetFieldType();
    result->SetFieldType(fieldType);
    result->SetOrigin(inSource->GetOrigin());
    VF::FrameRef source = inSource;
    VF::FrameRef destination = result;
    // Read once into a constant, so the copy back at the end matches the frames made here even if
    // the atomic changes during the render.
    const bool squarePixels = nonSquare && mRenderSquarePixels.load();
    if (squarePixels)
    {
        if (const int32_t made = MakeSquarePixelFrame(inSource, source); made < 0)
            return made;
        source->SetFieldType(inSource->GetFieldType());
        // Sized from inSource like the working source, so both frames have equal dimensions. It
        // receives no pixels here; filling it is the plug-in's part.
        if (const int32_t made = MakeSquarePixelFrame(inSource, destination); made < 0)
            return made;
        destination->SetFieldType(fieldType);
        if (const int32_t copied = CopyWholeFrame(inSource, source); copied < 0)
            return copied;
    }

    // One copy serves the frame time, the fetch object and the part and total fields, which keeps
    // them all in the same units.
    const TDB_TimeRecord rate = mTimeRecord;
    VANTREL_RECORD_SET(record, frameTime, FrameTimeRecord(rate, inPluginTime));
    if (mSpecs)
    {
        TlHandle specs = mSpecs.get();
        // Parameters are evaluated at inParamTime, whereas the frame time above uses inPluginTime.
        // An empty inParams falls back to the instance's own parameters. The result is dropped, so
        // the render goes on whatever it says.
        static_cast<void>(WriteParamsToBlob(specs, layout, inParams.empty() ? mParams : inParams, inParamTime));
        VANTREL_RECORD_SET(record, specsHandle, specs);
    }

    const InterfaceRef<TimelineSuiteObject> timeline = CreateTimelineSuiteObject();
    if (const InterfaceRef<BE::IMasterClip> masterClip = GetMasterClip())
    {
        const InterfaceRef<BE::IVideoClip> clip = ML::GetVideoClip(masterClip);
        // With a master clip the sequence is not set, even when the clip offers no cutlist
        // provider.
        if (const InterfaceRef<MF::IRenderableCutlistProvider> provider{clip})
            timeline->SetCutlistProvider(provider, GetMasterClipFrameRate(masterClip));
    }
    else
        timeline->SetSequence(GetSequence());
    timeline->SetCallingContext(kTimelineContext_LegacyFilterRender);
    const ScopedCallbackID timelineID{InterfaceRef<UnknownBase>(timeline)};
    VANTREL_RECORD_SET(record, timelineID, timelineID.Get());

    TalvioVideoFilterCallbackData::Values values;
    values.mMode = TalvioVideoFilterCallbackData::kMode_Render;
    values.mFrameSource = InterfaceRef<SubTreeRender>(inStreamRenderReference);
    values.mTimeRecord = rate;
    values.mFieldType = fieldType;
    // Clamped before the cast, since a width of -1 would become 4294967295. These are the source's
    // dimensions, not those of the square-pixel copies.
    values.mWidth = static_cast<uint32_t>(std::max(bounds.Width(), 0));
    values.mHeight = static_cast<uint32_t>(std::max(bounds.Height(), 0));
    values.mScale = inRenderParameters.GetRenderScale();
    values.mSquarePixels = mSetupSquarePixels.load();
    const InterfaceRef<TalvioVideoFilterCallbackData> fetch = TalvioVideoFilterCallbackData::Create(std::move(values));
    const ScopedCallbackID fetchID{InterfaceRef<UnknownBase>(fetch)};
    // Passing through uint32_t prevents sign extension in a 64-bit intptr_t: an ID with its top
    // bit set keeps its upper half zero.
    VANTREL_RECORD_SET(record, callbackData, static_cast<intptr_t>(static_cast<uint32_t>(fetchID.Get())));

    // Each call may replace the plug-in's instance data; the instance keeps what the plug-in left.
    const auto callPlugin = [&] {
        // The answer is dropped, so a failing call neither stops the second field pass nor changes
        // what RenderFilter returns. Both passes share one record, so the second starts with the
        // instance data the first left.
        static_cast<void>(module.CallPlugin(kLegacyFilter_Render, &record));
        mInstanceData = VANTREL_RECORD_GET(record, instanceData);
    };
    const uint32_t sampleSize = rate.sampleSize;
    const bool progressive = fieldType == zummediatypes::kFieldType_Progressive ||
                             module.GetMatchName() == zumcore::utility::ImmutableString(kFieldInterpolateMatchName);
    if (progressive)
    {
        // The maps must outlive the call, as the record holds what they give out; they go out of
        // scope before the copy back into the result.
        const ScopedVmap sourceMap(source);
        const ScopedVmap destinationMap(destination);
        VANTREL_RECORD_SET(record, source, sourceMap.Get());
        VANTREL_RECORD_SET(record, destination, destinationMap.Get());
        VANTREL_RECORD_SET(record, fieldFlags, int16_t{0});
        VANTREL_RECORD_SET(record, part, RecordUnits(position * int64_t{sampleSize}));
        VANTREL_RECORD_SET(record, total, RecordSpan(inDuration, sampleSize, 1));
        callPlugin();
    }
    else
    {
        // Field passes count in half frames, so the total is doubled once for both.
        VANTREL_RECORD_SET(record, total, RecordSpan(inDuration, sampleSize, 2));
        for (int32_t field = 0; field < 2; ++field)
        {
            // The same fetch object serves both passes and has to learn the field before the
            // plug-in is called.
            fetch->SetFieldIndex(static_cast<uint8_t>(field));
            // Remade for each field and gone at the end of the pass, so the record's source and
            // destination must be set again every time.
            const ScopedVmap sourceMap(source, fieldType, field);
            const ScopedVmap destinationMap(destination, fieldType, field);
            VANTREL_RECORD_SET(record, source, sourceMap.Get());
            VANTREL_RECORD_SET(record, destination, destinationMap.Get());
            VANTREL_RECORD_SET(record, fieldFlags, FieldPassFlags(fieldType, field == 0));
            // Position 10 at 1001 units gives 20020 for the first field and 21021 for the second,
            // before RecordUnits.
            VANTREL_RECORD_SET(record, part, RecordUnits((position * 2 + field) * int64_t{sampleSize}));
            callPlugin();
        }
    }

    // Without square-pixel copies the plug-in has already worked on the result itself, so nothing
    // is left to copy.
    if (squarePixels)
        if (const int32_t copied = CopyWholeFrame(destination, result); copied < 0)
            return copied;
    outFrame = std::move(result);
    return kLegacyModuleResult_Completed;
}

} // namespace ML
