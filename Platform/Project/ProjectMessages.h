#pragma once
// Messages about the structure of a project, posted by the project model after each change and delivered later
// on the user-interface thread (Messaging.h), never under the project lock. Which station carries which:
//
//   kBackendProjectActivationStationID   ProjectClosedMessage
//   a project's station (INotification)  ProjectStructureChangedMessage
//   a track's station                    TrackItemRemovedMessage
//   a component chain's station          ComponentChainStructureChangedMessage
//   a component's station                ComponentParamsChangedMessage, ComponentChangedMessage
//
// A station is registered when someone first asks an object for its name; nothing is posted on a station that
// nobody asked for, so objects nobody watches cost nothing.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Allocator.h"
#include "Platform/Core/Message.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/Project.h"

#include <string>
#include <vector>

namespace BE {

/// The process-wide station on which projects announce that they close.
extern const std::string kBackendProjectActivationStationID;

/// A project was closed (CloseProject); its objects stay valid for whoever still holds them.
class ProjectClosedMessage : public zumcore::messaging::MessageImpl<ProjectClosedMessage>
{
public:
    explicit ProjectClosedMessage(Ref<IProject> inProject) : mProject(std::move(inProject)) {}
    const Ref<IProject>& GetProject() const { return mProject; }

private:
    Ref<IProject> mProject;
};

/// Objects of the project whose contents changed: a track that lost or gained items lists itself and its
/// sequence. Items that left the project are not listed; they no longer belong to it.
class ProjectStructureChangedMessage : public zumcore::messaging::MessageImpl<ProjectStructureChangedMessage>
{
public:
    explicit ProjectStructureChangedMessage(std::vector<Ref<zumcore::classref::UnknownBase>> inObjects)
        : mObjects(std::move(inObjects))
    {}
    const std::vector<Ref<zumcore::classref::UnknownBase>>& GetObjects() const { return mObjects; }

private:
    std::vector<Ref<zumcore::classref::UnknownBase>> mObjects;
};

/// A track item was taken off its track (RemoveTrackItem).
class TrackItemRemovedMessage : public zumcore::messaging::MessageImpl<TrackItemRemovedMessage>
{
public:
    TrackItemRemovedMessage(Ref<ITrack> inTrack, Ref<ITrackItem> inTrackItem)
        : mTrack(std::move(inTrack)), mTrackItem(std::move(inTrackItem))
    {}
    const Ref<ITrack>& GetTrack() const { return mTrack; }
    const Ref<ITrackItem>& GetTrackItem() const { return mTrackItem; }

private:
    Ref<ITrack> mTrack;
    Ref<ITrackItem> mTrackItem;
};

/// What happened to a component in a chain.
enum ComponentChainChangeKind : int32_t
{
    kComponentChainChange_Added = 0,
    kComponentChainChange_Removed = 1,
};

/// Components came into a chain or left it, in the order it happened.
class ComponentChainStructureChangedMessage
    : public zumcore::messaging::MessageImpl<ComponentChainStructureChangedMessage>
{
public:
    struct Change
    {
        Ref<IComponent> mComponent;
        ComponentChainChangeKind mKind = kComponentChainChange_Added;
    };

    ComponentChainStructureChangedMessage(Ref<IComponentChain> inChain, std::vector<Change> inChanges)
        : mChain(std::move(inChain)), mChanges(std::move(inChanges))
    {}
    const Ref<IComponentChain>& GetChain() const { return mChain; }
    const std::vector<Change>& GetChanges() const { return mChanges; }

private:
    Ref<IComponentChain> mChain;
    std::vector<Change> mChanges;
};

/// The changed parameters of one component, in the core allocator as the project keeps them.
using ComponentParamList = std::vector<Ref<IComponentParam>, zumcore::allocator::STLAllocator<Ref<IComponentParam>>>;

/// Parameters of a component changed value, keyframes or animation, by an action run or undone.
class ComponentParamsChangedMessage : public zumcore::messaging::MessageImpl<ComponentParamsChangedMessage>
{
public:
    ComponentParamsChangedMessage(Ref<IComponent> inComponent, ComponentParamList inParams)
        : mComponent(std::move(inComponent)), mParams(std::move(inParams))
    {}
    const Ref<IComponent>& GetComponent() const { return mComponent; }
    const ComponentParamList& GetParams() const { return mParams; }

private:
    Ref<IComponent> mComponent;
    ComponentParamList mParams;
};

/// A component itself changed: it was switched off or on.
class ComponentChangedMessage : public zumcore::messaging::MessageImpl<ComponentChangedMessage>
{
public:
    explicit ComponentChangedMessage(Ref<IComponent> inComponent) : mComponent(std::move(inComponent)) {}
    const Ref<IComponent>& GetComponent() const { return mComponent; }

private:
    Ref<IComponent> mComponent;
};

} // namespace BE
