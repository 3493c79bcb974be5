/*
 * Builds the roll record of a graphics item: when its content moves, between which offsets and
 * with what easing. GetRollData measures the content at the item's start and end, with the layers
 * placed by pinning when that is on and by their own parameters otherwise. The two boxes, the roll
 * settings and the sequence frame give the offsets, and the clip's in and out points give the
 * times. The record is marked present only once the measurement has succeeded and the item has
 * proved to be a clip item.
 */
#include "Src/Graphics/RollData.h"
#include "Src/Graphics/RollContent.h"

#include "Platform/Project/Component.h"
#include "Platform/Project/GraphicsModel.h"
#include "Platform/Project/Project.h"
#include "Platform/Project/VideoFilter.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Src/Graphics/BoundsRotated.h"
#include "Src/Graphics/GraphicsTransformOperatorFactory.h"
#include "Src/Graphics/LayerParams.h"
#include "Src/Graphics/PinnedParams.h"
#include "Src/Graphics/PinningData.h"
#include "Src/Graphics/RollMeasure.h"

#include <functional>
#include <optional>

namespace ML::GraphicsFilterUtils {

namespace {

using zumcore::classref::InterfaceRef;
using zumcore::geom::BoxT;
using zumcore::geom::RectT;
using zummediatypes::TickTime;

bool IsFielded(zummediatypes::FieldType inFieldType)
{
    return inFieldType == zummediatypes::kFieldType_UpperFirst || inFieldType == zummediatypes::kFieldType_LowerFirst;
}

} // namespace

BE::GraphicsRollData GetRollData(const InterfaceRef<BE::ITrackItem>& inTrackItem,
                                 const BE::GraphicsPinningData& inPinning)
{
    // Handed to the transform below while still blank, so the layers are measured without any
    // roll, and returned as it is by the early exits.
    BE::GraphicsRollData result;
    // Only the pinning view of this transform is used: the layers are measured where pinning puts them.
    const InterfaceRef<BE::IGraphicsTransform> pinned = BE::CreateGraphicsTransform(inPinning, result);
    const std::optional<RollingItem> item = RollingItemOf(inTrackItem);
    if (!item)
        return result;

    const bool pinning = IsPinning(pinned);
    const InterfaceRef<BE::IGraphicsPinningTransform> pinnedView =
        pinning ? InterfaceRef<BE::IGraphicsPinningTransform>(pinned) : InterfaceRef<BE::IGraphicsPinningTransform>();
    const RectT<int32_t> frameRect = item->mSequence->GetFrameRect();
    const zummediatypes::PixelAspectRatio ratio = item->mSequence->GetPixelAspectRatio();
    const CornersAt cornersAt = [&](const InterfaceRef<BE::IComponent>& inComponent, const MeasuredLayer& inLayer,
                                    TickTime inTime) {
        BE::GraphicsParams params{};
        if (pinning)
        {
            zumcore::geom::PointT<float> growth{};
            // Has to start empty for each layer and time: sub-groups listed here are skipped, so a
            // shared list would leave later layers without their groups' transforms.
            std::vector<uint32_t> visited;
            // The layer ID serves as the pin ID. The two flags bring in the root group and the
            // sub-groups, so the box shows where the layer ends up in the frame; the growth is not
            // needed here.
            GetPinnedParamsAtTime(inLayer.mLayerID, pinned, inTime, params, growth, visited, true, true);
            return GetRotatedLayerRect(inComponent->GetMatchName(), params, pinnedView->GetParams(inLayer.mLayerID),
                                       ratio, frameRect, inLayer.mClipRect, inTime, inLayer.mIncludeAll,
                                       inLayer.mIncludeAll);
        }
        // Without pinning there are no groups to apply either, so the component's own values at
        // this time are enough.
        GetParamsAtTime(inComponent, inTime, params);
        return GetRotatedLayerRect(inComponent->GetMatchName(), params, ParamListOf(inComponent), ratio, frameRect,
                                   inLayer.mClipRect, inTime, inLayer.mIncludeAll, inLayer.mIncludeAll);
    };
    BoxT<int32_t> startBox, endBox;
    if (!MeasureContent(item->mComponents, item->mStart, item->mEnd, cornersAt, startBox, endBox))
        return result;

    const BE::GraphicsRollSettings settings = RollSettingsOf(*item);
    const auto frame = BoxT<int32_t>::FromRect(frameRect);
    const RollOffsets offsets = ComputeRollOffsets(settings, frame, startBox, endBox);
    // The roll times are counted from a clip's in and out points, so an item of another kind keeps
    // the blank record.
    InterfaceRef<BE::IClipTrackItem> clipItem(inTrackItem);
    if (!clipItem)
        return result;
    const InterfaceRef<BE::IClip> clip = clipItem->GetChildClip()->GetClip();
    result.present = true;
    result.frameRate = item->mSequence->GetFrameRate();
    // With an in point of 100, an out point of 400, a pre-roll of 50 and a post-roll of 30, the
    // content moves from 150 to 370.
    result.startTime = clip->GetInPoint() + settings.preRoll;
    result.endTime = clip->GetOutPoint(false) - settings.postRoll;
    // With in 0, out 100, pre-roll 70 and post-roll 60, the start would be 70 and the end 40, so
    // both become 100. Equal times pass this test and stay where they are: 50 and 50 leave both at
    // 50.
    if (result.endTime < result.startTime)
    {
        // Pre- and post-roll leave no time to move in: the content jumps at the out point.
        result.startTime = clip->GetOutPoint(false);
        result.endTime = result.startTime;
    }
    result.easeIn = settings.easeIn;
    result.easeOut = settings.easeOut;
    result.startOffset = offsets.start;
    result.endOffset = offsets.end;
    result.settingsFlag = settings.settingsFlag;
    result.frameHeight = frame.height;
    result.hasProgressOverride = item->mChain->GetProgressOverride(result.progressOverride);
    result.fielded = IsFielded(item->mSequence->GetFieldType());
    return result;
}

} // namespace ML::GraphicsFilterUtils
