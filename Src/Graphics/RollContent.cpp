/*
 * Decides which components of a rolling graphic are measured and merges their bounds at two times.
 * RollingItemOf first checks that an item can roll and collects its chain, sequence and clip
 * times. MeasureContent then filters the components through MeasuredLayerOf and asks the caller's
 * corner function for the positions, so callers can differ in how they place layers while sharing
 * the selection and the union.
 */
#include "Src/Graphics/RollContent.h"

#include "Platform/Project/Component.h"
#include "Platform/Project/GraphicsModel.h"
#include "Platform/Project/Project.h"
#include "Platform/Project/VideoFilter.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Src/Graphics/LayerParams.h"
#include "Src/Graphics/PinningData.h"
#include "Src/Graphics/RollMeasure.h"

namespace ML::GraphicsFilterUtils {

using zumcore::classref::InterfaceRef;
using zumcore::geom::BoxT;
using zummediatypes::TickTime;

std::optional<MeasuredLayer> MeasuredLayerOf(const InterfaceRef<BE::IComponent>& inComponent)
{
    InterfaceRef<BE::IGraphicsComponent> graphics(inComponent);
    if (graphics && graphics->IsDisabled())
        return std::nullopt;
    MeasuredLayer layer;
    // A component without the graphics view is still measured, under layer ID 0, and cannot be
    // skipped as disabled.
    layer.mLayerID = graphics ? graphics->GetLayerID() : 0;
    if (InterfaceRef<BE::IVideoFilterComponent> effect{inComponent})
    {
        const zumcore::utility::ImmutableString name = effect->GetVideoFilter()->GetMatchName();
        if (!(name == kMatchnameText || name == kMatchnameShape))
            return std::nullopt;
        layer.mIncludeAll = true;
        return layer;
    }
    if (InterfaceRef<BE::IVideoClipComponent>(inComponent) && inComponent->GetMatchName() == kMatchnameClip)
    {
        layer.mClipRect = ClipRectOf(inComponent);
        return layer;
    }
    return std::nullopt;
}

bool MeasureContent(const InterfaceRef<BE::IComponentChain>& inChain, TickTime inStart, TickTime inEnd,
                    const CornersAt& inCornersAt, BoxT<int32_t>& outStart, BoxT<int32_t>& outEnd)
{
    ContentBox start, end;
    const size_t count = inChain->GetComponentCount();
    for (size_t i = 0; i < count; ++i)
    {
        const InterfaceRef<BE::IComponent> component = inChain->GetComponent(i);
        const std::optional<MeasuredLayer> layer = MeasuredLayerOf(component);
        if (!layer)
            continue;
        // Both boxes are fed from the same layers, so a difference between them comes from the
        // time alone.
        start.Merge(GetBoundingRect(inCornersAt(component, *layer, inStart)));
        end.Merge(GetBoundingRect(inCornersAt(component, *layer, inEnd)));
    }
    // The outputs are written only when both times gave a box; on false the caller's boxes keep
    // their old values.
    if (!start.HasBox() || !end.HasBox())
        return false;
    outStart = start.GetBox();
    outEnd = end.GetBox();
    return true;
}

std::optional<RollingItem> RollingItemOf(const InterfaceRef<BE::ITrackItem>& inTrackItem)
{
    RollingItem item;
    item.mChain = FindEffectiveGraphicsChain(inTrackItem).mChain;
    if (!item.mChain || !item.mChain->IsRolling())
        return std::nullopt;
    item.mDuration = inTrackItem->GetDuration();
    item.mSequence = inTrackItem->GetSequence();
    // A default TickTime is zero, so an item without length is turned away before its times are
    // converted.
    if (item.mDuration == TickTime() || !item.mSequence)
        return std::nullopt;
    item.mComponents = InterfaceRef<BE::IComponentChain>(item.mChain);
    if (!item.mComponents)
        return std::nullopt;
    // Layer parameters are evaluated in clip time, so the item's sequence positions are converted
    // once here.
    item.mStart = ConvertToClipTime(inTrackItem->GetStart(), inTrackItem);
    item.mEnd = ConvertToClipTime(inTrackItem->GetEnd(), inTrackItem);
    return item;
}

BE::GraphicsRollSettings RollSettingsOf(const RollingItem& inItem)
{
    BE::GraphicsRollSettings settings;
    inItem.mChain->GetRollSettings(settings);
    return settings;
}

} // namespace ML::GraphicsFilterUtils
