/*
 * Answers where a track item's rolling content stands at a given time. Clip times first pass
 * through ConvertToFilterTime, and each query then ends in ComputeRollOffset, which finds the
 * rolling item, measures its content at both ends and leaves the arithmetic to the roll measuring
 * functions. Nothing is cached, so each query measures the content again.
 */
#include "Src/Graphics/RollData.h"

#include "Platform/Project/GraphicsModel.h"
#include "Platform/Project/Project.h"
#include "Src/Graphics/GraphicsTransformOperatorFactory.h"
#include "Src/Graphics/LayerParams.h"
#include "Src/Graphics/RollContent.h"
#include "Src/Graphics/RollMeasure.h"

#include <optional>

namespace ML::GraphicsFilterUtils {

using zumcore::classref::InterfaceRef;
using zumcore::geom::BoxT;
using zummediatypes::TickTime;

int32_t ComputeRollOffset(const TickTime& inFilterTime, const InterfaceRef<BE::ITrackItem>& inTrackItem,
                          const InterfaceRef<BE::IGraphicsTransform>& inTransform, float* outProgress)
{
    const std::optional<RollingItem> item = RollingItemOf(inTrackItem);
    if (!item)
        return 0;
    const InterfaceRef<BE::IGraphicsTransform> transform =
        inTransform ? inTransform : GetGraphicsTransform(inTrackItem, false);
    // Measures one layer's corners for MeasureContent. It captures the transform and the item by
    // reference, so it must not outlive this call.
    const CornersAt cornersAt = [&](const InterfaceRef<BE::IComponent>& inComponent, const MeasuredLayer& inLayer,
                                    TickTime inTime) {
        return GetRotatedGraphicsRect(inComponent, transform, item->mSequence, inTime, inLayer.mIncludeAll,
                                      inLayer.mIncludeAll);
    };
    BoxT<int32_t> startBox, endBox;
    if (!MeasureContent(item->mComponents, item->mStart, item->mEnd, cornersAt, startBox, endBox))
        return 0;

    const BE::GraphicsRollSettings settings = RollSettingsOf(*item);
    float override = 0.0f;
    // The chain's own progress counts only when the call reports one; otherwise nullopt lets the
    // time decide, and the 0 in override is not mistaken for a progress.
    const bool overridden = item->mChain->GetProgressOverride(override);
    const double progress = ComputeRollProgress(inFilterTime, item->mDuration, item->mSequence->GetFrameRate(),
                                                settings, overridden ? std::optional<float>(override) : std::nullopt);
    const RollOffsets offsets =
        ComputeRollOffsets(settings, BoxT<int32_t>::FromRect(item->mSequence->GetFrameRect()), startBox, endBox);
    // Written only after both early returns, so callers set their variable to 0 beforehand to get
    // 0 for an item that does not roll. The offset below uses the progress in full double
    // precision.
    if (outProgress)
        *outProgress = static_cast<float>(progress);
    return RollOffsetAt(offsets, progress);
}

TickTime ConvertToFilterTime(const TickTime& inParamTime, const InterfaceRef<BE::ITrackItem>& inTrackItem)
{
    InterfaceRef<BE::IClipTrackItem> clipItem(inTrackItem);
    if (!clipItem)
        return inParamTime;
    // The reverse of ConvertToClipTime: out of the media time, back onto the timeline, then from the item's start.
    const TickTime timelineTime =
        clipItem->GetChildClip()->GetClip()->GetTimeTransform()->Inverse(inParamTime - inTrackItem->GetTimeOffset());
    // The inverse yields a timeline position, while rolls count from the item's start: a timeline
    // time of 250 in an item starting at 200 becomes 50.
    return timelineTime - inTrackItem->GetStart();
}

int32_t GetRollOffsetAtFilterTime(const TickTime& inFilterTime, const InterfaceRef<BE::ITrackItem>& inTrackItem,
                                  const InterfaceRef<BE::IGraphicsTransform>& inTransform)
{
    float progress = 0.0f;
    return ComputeRollOffset(inFilterTime, inTrackItem, inTransform, &progress);
}

int32_t GetRollOffsetAtParamTime(const TickTime& inParamTime, const InterfaceRef<BE::ITrackItem>& inTrackItem,
                                 const InterfaceRef<BE::IGraphicsTransform>& inTransform)
{
    return GetRollOffsetAtFilterTime(ConvertToFilterTime(inParamTime, inTrackItem), inTrackItem, inTransform);
}

float GetRollPercentageAtParamTime(const TickTime& inParamTime, const InterfaceRef<BE::ITrackItem>& inTrackItem)
{
    float progress = 0.0f;
    // The offset is dropped, but the content is still measured, since an item with nothing to
    // measure must report 0 whatever the time. The empty transform makes ComputeRollOffset fetch
    // the item's own.
    ComputeRollOffset(ConvertToFilterTime(inParamTime, inTrackItem), inTrackItem, {}, &progress);
    return progress;
}

} // namespace ML::GraphicsFilterUtils
