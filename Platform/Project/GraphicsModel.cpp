/*
 * Keeps the graphics state of chains and components and lets the model change it. Renderers read
 * through the interface getters, which take the object's own mutex and hand back copies, so a map
 * obtained earlier does not follow later edits. Edits enter through the free functions at the end,
 * which turn an interface into its implementation object and forward to its setter. Those setters
 * rely on that mutex alone; only appending a new clip layer also takes the backend write lock.
 */
#include "Platform/Project/GraphicsModel.h"

#include "Platform/Project/BackendLock.h"
#include "Platform/Project/GraphicsObjects.h"
#include "Platform/Project/ModelObjects.h"
#include "Platform/Project/SequenceBuilder.h"

namespace BE {

namespace detail {

namespace {

// A missing key is how the map says "none", so setting inNone removes the entry instead of storing
// it. That keeps an emptiness test on the map meaningful.
template <class Map>
void SetOrErase(Map& ioMap, uint32_t inKey, uint32_t inValue, uint32_t inNone)
{
    if (inValue == inNone)
        ioMap.erase(inKey);
    else
        ioMap[inKey] = inValue;
}

} // namespace

Ref<IComponentPinMap> GraphicsChainState::GetComponentPinMap() const
{
    // The chain is its own pin map: the result refers to this same object, so pins set later show
    // through it. The cast is needed because the reference is to a non-const interface.
    auto* self = const_cast<GraphicsChainState*>(this);
    return Ref<IComponentPinMap>(InterfaceRef<UnknownBase>(self->GetSharedFromThis()));
}

bool GraphicsChainState::IsRolling() const
{
    std::lock_guard lock(mMutex);
    return mRoll.mRolls;
}

void GraphicsChainState::GetRollSettings(GraphicsRollSettings& ioSettings) const
{
    std::lock_guard lock(mMutex);
    // Without a roll ioSettings stays untouched, so the caller must fill in its defaults first.
    if (mRoll.mRolls)
        ioSettings = mRoll.mSettings;
}

// Independent of IsRolling: an override of 0.25 is reported even while mRolls is false. On false,
// outProgress is not written.
bool GraphicsChainState::GetProgressOverride(float& outProgress) const
{
    std::lock_guard lock(mMutex);
    if (!mRoll.mHasProgressOverride)
        return false;
    outProgress = mRoll.mProgressOverride;
    return true;
}

bool GraphicsChainState::HasPinning() const
{
    std::lock_guard lock(mMutex);
    return !mPinMap.empty();
}

std::map<uint32_t, uint32_t> GraphicsChainState::GetPinMap() const
{
    std::lock_guard lock(mMutex);
    return mPinMap;
}

// Reads the component's state under the component's mutex, not the chain's, and does not check
// that the component belongs to this chain. One that does not answer IGraphicsComponent gives 0,
// the ID of no layer.
uint32_t GraphicsChainState::GetPinID(const Ref<IComponent>& inComponent) const
{
    Ref<IGraphicsComponent> graphics(inComponent);
    return graphics ? graphics->GetLayerID() : 0;
}

bool GraphicsChainState::HasGrouping(bool inEvenIdle) const
{
    std::lock_guard lock(mMutex);
    // With layer 3 in group 7 and the grouping not live, the answer is false for inEvenIdle false
    // and true for inEvenIdle true. An empty map gives false either way.
    return !mGroupMap.empty() && (inEvenIdle || mGroupingLive);
}

std::map<uint32_t, uint32_t> GraphicsChainState::GetGroupMap() const
{
    std::lock_guard lock(mMutex);
    return mGroupMap;
}

void GraphicsChainState::SetPinParent(uint32_t inLayerID, uint32_t inParentID)
{
    std::lock_guard lock(mMutex);
    // A pin to the frame is stored like any other, so it counts in HasPinning. A second call for
    // the same layer replaces its parent.
    mPinMap[inLayerID] = inParentID;
}

void GraphicsChainState::SetEnclosingGroup(uint32_t inLayerID, uint32_t inGroupID)
{
    std::lock_guard lock(mMutex);
    SetOrErase(mGroupMap, inLayerID, inGroupID, kNoGroupPinID);
}

void GraphicsChainState::SetGroupingLive(bool inLive)
{
    std::lock_guard lock(mMutex);
    mGroupingLive = inLive;
}

void GraphicsChainState::SetRoll(const GraphicsRoll& inRoll)
{
    std::lock_guard lock(mMutex);
    mRoll = inRoll;
}

bool GraphicsComponentState::IsDisabled() const
{
    std::lock_guard lock(mMutex);
    return mState.mDisabled;
}

uint32_t GraphicsComponentState::GetLayerID() const
{
    std::lock_guard lock(mMutex);
    return mState.mLayerID;
}

bool GraphicsComponentState::IsIdleGroup() const
{
    std::lock_guard lock(mMutex);
    return mState.mIdleGroup;
}

bool GraphicsComponentState::IsRootEligible() const
{
    std::lock_guard lock(mMutex);
    return mState.mRootEligible;
}

void GraphicsComponentState::SetGraphicsState(const GraphicsLayerState& inState)
{
    std::lock_guard lock(mMutex);
    // Replaces all four fields together. A caller that fills in only mDisabled also resets the
    // layer ID to 0.
    mState = inState;
}

Ref<IChildClip> ComponentImpl::GetChildClip() const
{
    return InterfaceRef<IChildClip>(mChildClip);
}

InterfaceRef<UnknownBase> MasterClipImpl::GetObject() const
{
    if (mChain->GetComponentCount() == 0)
        return {};
    return InterfaceRef<UnknownBase>(std::static_pointer_cast<UnknownBase>(mContent));
}

// Unlike GetObject, this returns the video chain even while it holds no components, so layers can
// be added to it.
Ref<IComponentChain> MasterClipImpl::GetComponentChain(MediaType inType, size_t inIndex) const
{
    if (inType != kMediaType_Video || inIndex != 0)
        return {};
    return InterfaceRef<IComponentChain>(mChain);
}

} // namespace detail

namespace {

std::shared_ptr<detail::ComponentChainImpl> ChainOf(const Ref<IComponentOwner>& inOwner)
{
    ZUM_CONTRACT(inOwner);
    return detail::ImplOf<detail::ComponentChainImpl>(inOwner->GetComponentChain());
}

} // namespace

void SetGraphicsLayerState(const Ref<IComponent>& inComponent, const GraphicsLayerState& inState)
{
    detail::ImplOf<detail::ComponentImpl>(inComponent)->SetGraphicsState(inState);
}

Ref<IComponent> AddClipLayerComponent(const Ref<IComponentOwner>& inOwner, std::string_view inMatchName,
                                      zumcore::utility::WideString inDisplayName,
                                      const std::vector<ParamSpec>& inParams, const Ref<IMasterClip>& inMasterClip)
{
    ZUM_CONTRACT(inMasterClip);
    auto clip = detail::ImplOf<detail::ClipImpl>(inMasterClip->GetClip(kMediaType_Video));
    auto chain = ChainOf(inOwner);
    auto component = zumcore::classref::MakeShared<detail::ComponentImpl>(chain, inMatchName, std::move(inDisplayName));
    // The parameters are created with the component as their owner, so the component has to exist
    // first.
    std::vector<Ref<IComponentParam>> params;
    params.reserve(inParams.size());
    for (const auto& spec : inParams)
        params.push_back(detail::CreateComponentParam(spec, component));
    component->SetParams(std::move(params));
    component->SetChildClip(zumcore::classref::MakeShared<detail::ChildClipImpl>(std::move(clip), inMasterClip));
    // The component gets its parameters and child clip before it joins the chain, so readers of
    // the chain don't meet a half-built layer. The lock therefore only needs to cover the append.
    ScopedWriteLock lock("BE::AddClipLayerComponent");
    chain->Append(component);
    return Ref<IComponent>(component);
}

void SetPinParent(const Ref<IComponentOwner>& inOwner, uint32_t inLayerID, uint32_t inParentID)
{
    ChainOf(inOwner)->SetPinParent(inLayerID, inParentID);
}

void SetEnclosingGroup(const Ref<IComponentOwner>& inOwner, uint32_t inLayerID, uint32_t inGroupID)
{
    ChainOf(inOwner)->SetEnclosingGroup(inLayerID, inGroupID);
}

void SetGroupingLive(const Ref<IComponentOwner>& inOwner, bool inLive)
{
    ChainOf(inOwner)->SetGroupingLive(inLive);
}

void SetGraphicsRoll(const Ref<IComponentOwner>& inOwner, const GraphicsRoll& inRoll)
{
    ChainOf(inOwner)->SetRoll(inRoll);
}

void SetUsesMasterClipComponents(const Ref<ITrackItem>& inTrackItem, bool inUses)
{
    detail::ImplOf<detail::TrackItemImpl>(inTrackItem)->SetUsesMasterClipComponents(inUses);
}

} // namespace BE
