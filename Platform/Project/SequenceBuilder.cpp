#include "Platform/Project/SequenceBuilder.h"

#include "Platform/Project/BackendLock.h"
#include "Platform/Project/ModelObjects.h"

namespace BE {

using namespace detail;
using zumcore::classref::MakeShared;

Ref<IProject> CreateProject(WideString inName)
{
    return InterfaceRef<IProject>(MakeShared<ProjectImpl>(std::move(inName)));
}

Ref<IMedia> CreateMedia(const MediaInfo& inInfo)
{
    return InterfaceRef<IMedia>(MakeShared<MediaImpl>(inInfo));
}

MediaInfo VideoMediaInfo(WideString inFilePath, int32_t inWidth, int32_t inHeight, zummediatypes::FrameRate inFrameRate,
                         TickTime inDuration)
{
    MediaInfo info;
    info.mFilePath = std::move(inFilePath);
    info.mHasVideo = true;
    info.mDuration = inDuration;
    info.mFrameRate = inFrameRate;
    info.mFrameBounds = {0, 0, inWidth, inHeight};
    info.mPixelAspectRatio = zummediatypes::PixelAspectRatio(1, 1);
    return info;
}

Ref<IMasterClip> CreateMasterClip(const Ref<IProject>& inProject, WideString inName, const Ref<IMedia>& inMedia)
{
    ZUM_CONTRACT(inMedia);
    auto project = ImplOf<ProjectImpl>(inProject);
    ScopedWriteLock lock("BE::CreateMasterClip");
    auto masterClip = MakeShared<MasterClipImpl>(project, std::move(inName), inMedia);
    masterClip->Finish();
    project->AddMasterClip(masterClip);
    return InterfaceRef<IMasterClip>(masterClip);
}

SequenceBuilder::SequenceBuilder(const Ref<IProject>& inProject, WideString inName, const SequenceFormat& inFormat)
{
    auto project = ImplOf<ProjectImpl>(inProject);
    ScopedWriteLock lock("BE::SequenceBuilder");
    auto sequence = MakeShared<SequenceImpl>(project, std::move(inName), inFormat);
    sequence->Finish();
    project->AddSequence(sequence);
    mSequence = InterfaceRef<ISequence>(sequence);
}

namespace {

void AddTracks(const Ref<ISequence>& inSequence, MediaType inType, size_t inCount)
{
    auto sequence = ImplOf<SequenceImpl>(inSequence);
    auto group = sequence->GetGroupImpl(inType);
    ScopedWriteLock lock("BE::SequenceBuilder::AddTracks");
    for (size_t added = 0; added < inCount; ++added)
        group->Append(MakeShared<TrackImpl>(group, sequence->NextTrackID(), inType));
}

} // namespace

SequenceBuilder& SequenceBuilder::AddVideoTracks(size_t inCount)
{
    AddTracks(mSequence, kMediaType_Video, inCount);
    return *this;
}

SequenceBuilder& SequenceBuilder::AddAudioTracks(size_t inCount)
{
    AddTracks(mSequence, kMediaType_Audio, inCount);
    return *this;
}

Ref<ITrackItem> SequenceBuilder::AddClip(size_t inVideoTrackIndex, const Ref<IMasterClip>& inMasterClip,
                                         const ClipPlacement& inPlacement)
{
    ZUM_CONTRACT(inMasterClip && inMasterClip->HasMedia(kMediaType_Video));
    ZUM_CONTRACT(inPlacement.mSpeed > 0.0 && inPlacement.mDuration > TickTime());
    const MediaInfo media = inMasterClip->GetMedia()->GetInfo();
    const auto mediaEnd =
        inPlacement.mInPoint.GetTicks() + static_cast<double>(inPlacement.mDuration.GetTicks()) * inPlacement.mSpeed;
    ZUM_CONTRACT(inPlacement.mInPoint >= TickTime() && mediaEnd <= static_cast<double>(media.mDuration.GetTicks()));

    auto track = ImplOf<SequenceImpl>(mSequence)->GetGroupImpl(kMediaType_Video)->GetTrackImpl(inVideoTrackIndex);
    ZUM_CONTRACT(track != nullptr);
    ScopedWriteLock lock("BE::SequenceBuilder::AddClip");
    auto item = MakeShared<TrackItemImpl>(track, inPlacement);
    item->Finish(inMasterClip, inPlacement);
    track->Insert(item);
    return InterfaceRef<ITrackItem>(item);
}

Ref<IComponent> AddComponent(const Ref<IComponentOwner>& inOwner, std::string_view inMatchName,
                             WideString inDisplayName, const std::vector<ParamSpec>& inParams)
{
    ZUM_CONTRACT(inOwner);
    auto chain = ImplOf<ComponentChainImpl>(inOwner->GetComponentChain());
    auto component = MakeShared<ComponentImpl>(chain, inMatchName, std::move(inDisplayName));
    std::vector<Ref<IComponentParam>> params;
    params.reserve(inParams.size());
    for (const auto& spec : inParams)
        params.push_back(CreateComponentParam(spec, component));
    component->SetParams(std::move(params));
    ScopedWriteLock lock("BE::AddComponent");
    chain->Append(component);
    return InterfaceRef<IComponent>(component);
}

} // namespace BE
