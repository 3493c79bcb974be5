/*
 * Gathers what a graphics transform needs to answer pinning queries about an item's layers.
 * FindEffectiveGraphicsChain picks the chain that holds those layers, either the item's own or its
 * master clip's. BuildGraphicsPinningData walks a chain, takes over its pin and group maps and
 * hands its recorded layers to AddLayerToPinningData, which stores their parameters under their
 * pin IDs. A graphic group from outside the chain is added after the chain's layers, and that
 * order decides which entry survives when IDs coincide.
 */
#include "Src/Graphics/PinningData.h"

#include "Platform/Project/Component.h"
#include "Platform/Project/GraphicsModel.h"
#include "Platform/Project/Project.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Src/Graphics/LayerParams.h"

namespace ML::GraphicsFilterUtils {

namespace {

using zumcore::classref::InterfaceRef;
using zumcore::utility::ImmutableString;

bool IsRecordedLayer(const ImmutableString& inMatchName)
{
    // Motion moves the whole item and is no layer of the graphic.
    return inMatchName == kMatchnameText || inMatchName == kMatchnameShape || inMatchName == kMatchnameClip ||
           inMatchName == kMatchnameGraphicGroup || inMatchName == kMatchnameGraphicSubGroup;
}

// Returns the first match in index order and passes over empty components; an empty reference
// means the chain has no graphic group.
InterfaceRef<BE::IComponent> FindGraphicGroup(const InterfaceRef<BE::IComponentChain>& inChain)
{
    for (size_t index = 0, count = inChain->GetComponentCount(); index < count; ++index)
    {
        InterfaceRef<BE::IComponent> component = inChain->GetComponent(index);
        if (component && component->GetMatchName() == kMatchnameGraphicGroup)
            return component;
    }
    return {};
}

/// Copies of the component's parameters, in index order: a transform evaluates the layers as they stood when it
/// was built, whatever is edited while a render uses it.
BE::GraphicsParamList CopyParams(const InterfaceRef<BE::IComponent>& inComponent)
{
    BE::GraphicsParamList params;
    for (size_t index = 0, count = inComponent->GetParamCount(); index < count; ++index)
        params.push_back(inComponent->GetParam(index)->Copy());
    return params;
}

bool IsActiveGroup(const InterfaceRef<BE::IComponent>& inGroup)
{
    return !InterfaceRef<BE::IGraphicsComponent>(inGroup)->IsIdleGroup();
}

} // namespace

EffectiveGraphicsChain FindEffectiveGraphicsChain(const InterfaceRef<BE::ITrackItem>& inTrackItem)
{
    EffectiveGraphicsChain result;
    if (!inTrackItem->GetSequence())
        return result;
    const InterfaceRef<BE::IComponentChain> ownChain =
        InterfaceRef<BE::IComponentOwner>(inTrackItem)->GetComponentChain();
    result.mChain = InterfaceRef<BE::IVideoComponentChain>(ownChain);
    const InterfaceRef<BE::IVideoClipTrackItem> videoItem(inTrackItem);
    if (videoItem && videoItem->UsesMasterClipComponents())
    {
        const InterfaceRef<BE::IMasterClip> masterClip =
            InterfaceRef<BE::IClipTrackItem>(inTrackItem)->GetChildClip()->GetMasterClip();
        const InterfaceRef<BE::IMasterClipComponents> components(masterClip);
        // When the master clip offers no components, or they have no object behind them, the
        // item's own chain set above stays in the result.
        if (components && components->GetObject())
            result.mChain =
                InterfaceRef<BE::IVideoComponentChain>(components->GetComponentChain(BE::kMediaType_Video, 0));
        // Searched in the item's own chain although the layers may now come from the master clip.
        // The caller has to hand this group to BuildGraphicsPinningData separately, since the walk
        // over the other chain would not meet it.
        result.mGroupComponent = FindGraphicGroup(ownChain);
    }
    return result;
}

BE::GraphicsPinningData BuildGraphicsPinningData(const InterfaceRef<BE::IVideoComponentChain>& inChain,
                                                 const zumcore::geom::RectT<int32_t>& inFrameRect,
                                                 const zummediatypes::PixelAspectRatio& inPixelAspectRatio,
                                                 const InterfaceRef<BE::IComponent>& inGroupComponent, bool inGroupFlag)
{
    BE::GraphicsPinningData data;
    if (!inChain)
        return data;
    bool groupPresent = HasGraphicGroup(inChain);
    // A group found in the chain settles the question; the separate one counts only while it is
    // not idle.
    if (!groupPresent && inGroupComponent)
        groupPresent = IsActiveGroup(inGroupComponent);
    const InterfaceRef<BE::IComponentPinMap> pinMap = inChain->GetComponentPinMap();
    const InterfaceRef<BE::IComponentGroupMap> groupMap(inChain);
    const bool pinned = pinMap && pinMap->HasPinning();
    const bool grouped = groupMap && groupMap->HasGrouping(inGroupFlag);
    // One of the three is enough: layers that are neither pinned nor grouped still get a record
    // when a graphic group is present.
    if (!pinned && !grouped && !groupPresent)
        return data;

    data.present = true;
    data.pinMap = pinMap->GetPinMap();
    if (groupMap)
        data.groupMap = groupMap->GetGroupMap();
    data.frameRect = inFrameRect;
    data.pixelAspectRatio = inPixelAspectRatio;
    const InterfaceRef<BE::IComponentChain> chain(inChain);
    for (size_t index = 0, count = chain->GetComponentCount(); index < count; ++index)
    {
        const InterfaceRef<BE::IComponent> component = chain->GetComponent(index);
        if (component && IsRecordedLayer(component->GetMatchName()))
            AddLayerToPinningData(component, pinMap->GetPinID(component), data, groupPresent);
    }
    // Has to follow the loop, because a layer already stored under this key keeps its entry. An
    // idle separate group is recorded too when the chain's own group made groupPresent true.
    if (groupPresent && inGroupComponent)
        AddLayerToPinningData(inGroupComponent, BE::kIntrinsicGraphicGroupPinIDKey, data, groupPresent);
    return data;
}

void AddLayerToPinningData(const InterfaceRef<BE::IComponent>& inComponent, uint32_t inPinID,
                           BE::GraphicsPinningData& ioData, bool inGroupPresent)
{
    const ImmutableString matchName = inComponent->GetMatchName();
    BE::GraphicsParamList params;
    // A component that is neither a video filter nor a video clip still gets an entry below, with
    // an empty parameter list.
    if (InterfaceRef<BE::IVideoFilterComponent>(inComponent))
        params = CopyParams(inComponent);
    else if (const InterfaceRef<BE::IVideoClipComponent> clipComponent(inComponent); clipComponent)
    {
        params = CopyParams(inComponent);
        const InterfaceRef<BE::IVideoClip> clip(clipComponent->GetChildClip()->GetClip());
        ioData.sourceBounds.try_emplace(inPinID, clip->GetFrameBounds());
    }
    const InterfaceRef<BE::IGraphicsComponent> graphics(inComponent);
    // The last group to pass these tests sets the root ID, whereas the first entry wins in the
    // layer map. The separate group, being added last, therefore takes precedence over one in the
    // chain.
    if (graphics && graphics->IsRootEligible() && !graphics->IsDisabled() && matchName == kMatchnameGraphicGroup &&
        inGroupPresent)
    {
        ioData.hasRootGroup = true;
        ioData.rootGroupPinID = inPinID;
    }
    ioData.layers.try_emplace(inPinID, BE::GraphicsPinningLayer{matchName, std::move(params)});
}

} // namespace ML::GraphicsFilterUtils
