#pragma once
// What the model's chains, components, track items and master clips add to be graphics. Internal to
// Platform/Project. Each piece of state sits behind its own leaf mutex.

#include "Platform/Project/GraphicsModel.h"

#include <atomic>
#include <map>
#include <mutex>

namespace BE::detail {

/// The graphics side of a component chain: its pins, groups and roll.
class GraphicsChainState : public IVideoComponentChain, public IComponentPinMap, public IComponentGroupMap
{
public:
    Ref<IComponentPinMap> GetComponentPinMap() const override;
    bool IsRolling() const override;
    void GetRollSettings(GraphicsRollSettings& ioSettings) const override;
    bool GetProgressOverride(float& outProgress) const override;

    bool HasPinning() const override;
    std::map<uint32_t, uint32_t> GetPinMap() const override;
    uint32_t GetPinID(const Ref<IComponent>& inComponent) const override;

    bool HasGrouping(bool inEvenIdle) const override;
    std::map<uint32_t, uint32_t> GetGroupMap() const override;

    void SetPinParent(uint32_t inLayerID, uint32_t inParentID);
    void SetEnclosingGroup(uint32_t inLayerID, uint32_t inGroupID);
    void SetGroupingLive(bool inLive);
    void SetRoll(const GraphicsRoll& inRoll);

private:
    mutable std::mutex mMutex;
    std::map<uint32_t, uint32_t> mPinMap;
    std::map<uint32_t, uint32_t> mGroupMap;
    bool mGroupingLive = true;
    GraphicsRoll mRoll;
};

/// The graphics side of a component.
class GraphicsComponentState : public IGraphicsComponent
{
public:
    bool IsDisabled() const override;
    uint32_t GetLayerID() const override;
    bool IsIdleGroup() const override;
    bool IsRootEligible() const override;

    void SetGraphicsState(const GraphicsLayerState& inState);

private:
    mutable std::mutex mMutex;
    GraphicsLayerState mState;
};

} // namespace BE::detail
