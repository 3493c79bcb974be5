// Structure edits of the project model, the active project, and the short ways through the model that analysis
// takes.

#include "Platform/Project/ProjectEditing.h"

#include "Platform/Core/Messaging.h"
#include "Platform/Project/BackendLock.h"
#include "Platform/Project/ModelObjects.h"
#include "Platform/Project/ProjectMessages.h"
#include "Platform/Project/ProjectUtils.h"

#include <mutex>

namespace BE {

// NOLINTNEXTLINE(cert-err58-cpp): built as the library loads, where only a failed allocation throws
const std::string kBackendProjectActivationStationID{"BE.Backend.ProjectActivationStation"};

namespace Intrinsics {
// NOLINTNEXTLINE(cert-err58-cpp): built as the library loads, where only a failed allocation throws
const zumcore::utility::ImmutableString kAutoReframeV2Property{"BE.Intrinsics.AutoReframeV2"};
} // namespace Intrinsics

namespace {

using namespace detail;
using zumcore::classref::MakeShared;

/// The activation station exists before anyone can listen on it; registering again keeps the one there is.
const std::string& ActivationStation()
{
    zumcore::messaging::RegisterStation(kBackendProjectActivationStationID, zumcore::messaging::kObserveStation_Weakly);
    return kBackendProjectActivationStationID;
}

// NOLINTNEXTLINE(cert-err58-cpp): built as the library loads, where only a failed allocation throws
[[maybe_unused]] const bool sActivationStationRegistered = !ActivationStation().empty();

// The result is null both for an empty reference and for an IProject that is not a ProjectImpl. A
// caller that must tell the two apart tests inProject as well, as SetActiveProject does.
std::shared_ptr<ProjectImpl> ProjectOf(const Ref<IProject>& inProject)
{
    return std::dynamic_pointer_cast<ProjectImpl>(inProject.GetSharedObject());
}

// The link is weak, so being active does not keep a project alive. The mutex is needed because any
// thread may read the link while the main thread replaces it, and a weak_ptr does not allow that
// by itself.
struct ActiveProject
{
    std::mutex mMutex;
    std::weak_ptr<ProjectImpl> mProject;
};

ActiveProject& TheActiveProject()
{
    // Never destroyed: a project may close while statics are torn down.
    static ActiveProject* sActive = new ActiveProject;
    return *sActive;
}

} // namespace

Ref<IProject> GetActiveProject()
{
    ActiveProject& active = TheActiveProject();
    // Declared outside the locked block, so that if this turns out to be the last reference, the
    // project is destroyed after the mutex is released and not under it.
    std::shared_ptr<ProjectImpl> project;
    {
        std::lock_guard lock(active.mMutex);
        project = active.mProject.lock();
    }
    // The closed test covers the moment in CloseProject between marking the project and clearing
    // the link, when the link still leads to a closed project.
    return project && !project->IsClosed() ? Ref<IProject>(std::move(project)) : Ref<IProject>();
}

void SetActiveProject(const Ref<IProject>& inProject)
{
    auto project = ProjectOf(inProject);
    // An empty reference is valid input and leaves no project active. A reference that holds
    // something other than a ProjectImpl breaks the contract, since it would otherwise pass for an
    // empty one.
    ZUM_CONTRACT(project != nullptr || !inProject);
    ActiveProject& active = TheActiveProject();
    std::lock_guard lock(active.mMutex);
    active.mProject = project;
}

std::string GetProjectID(const Ref<IProject>& inProject)
{
    auto project = ProjectOf(inProject);
    return project ? project->GetID() : std::string();
}

void CloseProject(const Ref<IProject>& inProject)
{
    auto project = ProjectOf(inProject);
    // MarkClosed also decides whether this call is the one that closes the project: on false
    // nothing is cleared or posted. Marking comes before the link is cleared, so GetActiveProject
    // stops answering the project from here on.
    if (!project || !project->MarkClosed())
        return;
    {
        ActiveProject& active = TheActiveProject();
        std::lock_guard lock(active.mMutex);
        // Closing a project that is not the active one must leave the active one in place.
        if (active.mProject.lock() == project)
            active.mProject.reset();
    }
    // The mutex is released by now. A listener may call GetActiveProject, which takes the same
    // mutex, and std::mutex cannot be locked twice by one thread.
    PostWhenUnlocked(ActivationStation(), ProjectClosedMessage(inProject));
}

bool IsProjectClosed(const Ref<IProject>& inProject)
{
    auto project = ProjectOf(inProject);
    return project && project->IsClosed();
}

void RemoveTrackItem(const Ref<ITrackItem>& inTrackItem)
{
    auto item = std::dynamic_pointer_cast<TrackItemImpl>(inTrackItem.GetSharedObject());
    if (!item)
        return;
    // Taken before the track is looked up, so that the track, project and sequence found below
    // still belong together when the item is removed.
    ScopedWriteLock lock("BE::RemoveTrackItem");
    auto track = item->LockTrack();
    if (!track)
        return;
    // Project and sequence are fetched while the item is still on its track, because its way up to
    // them leads through the track that DetachFromTrack cuts off.
    auto project = item->FindProject();
    Ref<ISequence> sequence = item->GetSequence();
    // When the track does not hold the item, the item keeps its link and no message goes out.
    if (!track->Remove(item.get()))
        return;
    item->DetachFromTrack();
    // Posted when the write lock goes, so listeners read the project without the item.
    Ref<ITrack> trackRef(track);
    track->Station().Post(TrackItemRemovedMessage(trackRef, inTrackItem));
    if (project)
    {
        // The track is listed first, then its sequence if that is still alive. The list is built
        // only when there is a project to post on.
        std::vector<Ref<zumcore::classref::UnknownBase>> changed{Ref<zumcore::classref::UnknownBase>(trackRef)};
        if (sequence)
            changed.emplace_back(sequence);
        project->Station().Post(ProjectStructureChangedMessage(std::move(changed)));
    }
}

// Track items

Ref<IComponentChain> TrackItemUtils::GetComponentChain(const Ref<ITrackItem>& inTrackItem)
{
    // Building the reference asks the item for IComponentOwner; an empty item gives an empty owner
    // and so an empty chain.
    Ref<IComponentOwner> owner(inTrackItem);
    return owner ? owner->GetComponentChain() : Ref<IComponentChain>();
}

Ref<IComponent> TrackItemUtils::GetComponentFromTrackItem(const Ref<ITrackItem>& inTrackItem,
                                                          const zumcore::utility::ImmutableString& inMatchName)
{
    auto chain = GetComponentChain(inTrackItem);
    return chain ? chain->FindComponent(inMatchName) : Ref<IComponent>();
}

bool TrackItemUtils::IsMediaOnline(const Ref<ITrackItem>& inTrackItem, bool /*inIncludeNested*/)
{
    auto clip = GetClip(inTrackItem);
    if (!clip)
        return false;
    Ref<IContent> content = clip->GetContent();
    // For media the offline flag decides. A nested sequence counts as online without a look at its
    // own clips, so one that holds offline media still answers true. Content of neither kind
    // answers false.
    if (Ref<IMediaContent> media{content})
        return !media->GetMedia()->GetInfo().mOffline;
    return Ref<ISequenceContent>(content) ? true : false;
}

// Clips

zummediatypes::TickTime ClipTimeUtils::GetClipStart(const Ref<IClip>& inClip)
{
    auto clip = std::dynamic_pointer_cast<ClipImpl>(inClip.GetSharedObject());
    return clip ? clip->GetTiming().mTimelineStart : zummediatypes::TickTime();
}

// Sequences

namespace {

/// The placement that makes a clip like inItem's.
ClipPlacement PlacementOf(const TrackItemImpl& inItem)
{
    const auto& child = inItem.GetChildClipImpl();
    auto clip = ImplOf<ClipImpl>(child->GetClip());
    const ClipImpl::Timing& timing = clip->GetTiming();
    ClipPlacement placement;
    placement.mStart = inItem.GetStart();
    placement.mDuration = inItem.GetDuration();
    // The time offset is the distance from sequence time to media time at the item's start, so
    // adding the two gives the in point back. An item that starts at 100 with offset -70 has in
    // point 30.
    placement.mInPoint = inItem.GetStart() + inItem.GetTimeOffset();
    // With a remap curve the curve maps the times, not the speed, so the placement carries a
    // neutral 1.0 next to the curve copied below.
    placement.mSpeed = timing.mRemap.empty() ? timing.mSpeed : 1.0;
    placement.mReversed = timing.mReversed;
    placement.mFrameFitting = timing.mFrameFitting;
    placement.mName = child->GetOwnName();
    placement.mTimeRemap = timing.mRemap;
    return placement;
}

/// Copies of the components of inFrom into the empty chain inTo, their parameters as they stand; no filter.
void CopyChain(const ComponentChainImpl& inFrom, const std::shared_ptr<ComponentChainImpl>& inTo)
{
    for (const auto& source : inFrom.Components())
    {
        // The component is made before its parameters, because each copied parameter is tied to
        // the component that owns it. Appending in source order keeps the render order.
        auto component = MakeShared<ComponentImpl>(inTo, source->GetMatchName().View(), source->GetDisplayName());
        std::vector<Ref<IComponentParam>> params;
        params.reserve(source->Params().size());
        for (const auto& param : source->Params())
            params.push_back(CopyComponentParam(param, component));
        component->SetParams(std::move(params));
        component->SetIntrinsic(source->IsIntrinsic());
        component->SetSwitchedOff(source->IsSwitchedOff());
        inTo->Append(std::move(component));
    }
}

} // namespace

Ref<ISequence> SequenceUtils::CloneSequence(const UpgradeValidator&, const Ref<ISequence>& inSequence,
                                            const std::vector<Ref<ITrackItem>>& inTrackItems)
{
    auto source = std::dynamic_pointer_cast<SequenceImpl>(inSequence.GetSharedObject());
    if (!source)
        return {};
    ScopedReadLock lock("BE::SequenceUtils::CloneSequence");
    auto clone = MakeShared<SequenceImpl>(std::weak_ptr<ProjectImpl>(), source->GetName(), source->GetFormat(), true);
    clone->Finish();
    for (MediaType type : {kMediaType_Video, kMediaType_Audio})
    {
        auto from = source->GetGroupImpl(type);
        auto to = clone->GetGroupImpl(type);
        for (const auto& track : from->Tracks())
        {
            // Every track is copied, even one that gets no items, so a track has the same index in
            // the clone as in the source; the item loop relies on that. The track IDs are kept
            // too.
            to->Append(MakeShared<TrackImpl>(to, track->GetID(), type));
            clone->NextTrackID();
        }
    }
    for (const auto& listed : inTrackItems)
    {
        auto item = std::dynamic_pointer_cast<TrackItemImpl>(listed.GetSharedObject());
        auto track = item ? item->LockTrack() : nullptr;
        auto group = track ? track->LockGroup() : nullptr;
        size_t index = 0;
        // Listed items that are empty, on no track or from another sequence are skipped without an
        // error, so the clone can hold fewer items than were listed.
        if (!group || group->LockSequence() != source || !group->FindIndex(track.get(), index))
            continue;
        auto copyTrack = clone->GetGroupImpl(group->GetMediaType())->GetTrackImpl(index);
        const ClipPlacement placement = PlacementOf(*item);
        auto copy = MakeShared<TrackItemImpl>(copyTrack, placement);
        // The copy refers to the same master clip as the original; master clips are not cloned.
        copy->Finish(item->GetChildClipImpl()->GetMasterClip(), placement);
        copy->SetDisabled(item->IsDisabled());
        copy->SetUsesMasterClipComponents(item->UsesMasterClipComponents());
        CopyChain(*ImplOf<ComponentChainImpl>(item->GetComponentChain()),
                  ImplOf<ComponentChainImpl>(copy->GetComponentChain()));
        // Inserted last, once its flags and effects are set, so the track receives a complete
        // item. The move leaves copy empty.
        copyTrack->Insert(std::move(copy));
    }
    return Ref<ISequence>(std::move(clone));
}

Ref<ITrackGroup> SequenceUtils::GetSequenceTrackGroup(const Ref<ISequence>& inSequence, MediaType inType)
{
    return inSequence ? inSequence->GetTrackGroup(inType) : Ref<ITrackGroup>();
}

// Track groups

std::vector<Ref<ITrackItem>> TrackGroupUtils::GetTrackGroupClipTrackItems(const Ref<ITrackGroup>& inGroup,
                                                                          size_t inTrackIndex,
                                                                          bool /*inIncludeDisabled*/)
{
    std::vector<Ref<ITrackItem>> items;
    Ref<ITrack> track = inGroup ? inGroup->GetTrack(inTrackIndex) : Ref<ITrack>();
    if (!track)
        return items;
    // Disabled items are included whatever the caller passes, as the flag is not read. The type
    // test drops transitions, and an empty answer from the track is skipped.
    for (size_t index = 0, count = track->GetTrackItemCount(); index < count; ++index)
        if (Ref<ITrackItem> item = track->GetTrackItem(index); item && item->GetType() == kTrackItemType_Clip)
            items.push_back(std::move(item));
    return items;
}

} // namespace BE
