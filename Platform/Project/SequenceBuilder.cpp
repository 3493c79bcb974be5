/*
 * Builds model objects in two stages: an object is made and completed first, and only then linked
 * into the project, track or chain that lists it. Input is checked before that linking, which
 * happens under the project's write lock, so readers that take the lock never meet a half-built
 * object. A sequence also gets a master clip whose content is that sequence, and this is what lets
 * AddClip nest it in another one.
 */
#include "Platform/Project/SequenceBuilder.h"

#include "Platform/Project/BackendLock.h"
#include "Platform/Project/ModelObjects.h"
#include "Platform/Project/ProjectUtils.h"

namespace BE {

using namespace detail;
using zumcore::classref::MakeShared;

Ref<IProject> CreateProject(WideString inName)
{
    // No lock is needed, because nobody else can hold the new project yet.
    return InterfaceRef<IProject>(MakeShared<ProjectImpl>(std::move(inName)));
}

MediaInfo VideoMediaInfo(WideString inFilePath, int32_t inWidth, int32_t inHeight, zummediatypes::FrameRate inFrameRate,
                         TickTime inDuration)
{
    MediaInfo info;
    info.mFilePath = std::move(inFilePath);
    info.mHasVideo = true;
    info.mDuration = inDuration;
    info.mFrameRate = inFrameRate;
    // The bounds start at the origin, so 1920 by 1080 gives {0, 0, 1920, 1080}.
    info.mFrameBounds = {0, 0, inWidth, inHeight};
    info.mPixelAspectRatio = zummediatypes::PixelAspectRatio(1, 1);
    return info;
}

Ref<IMasterClip> CreateMasterClip(const Ref<IProject>& inProject, WideString inName, const Ref<IMedia>& inMedia)
{
    ZUM_CONTRACT(inMedia);
    auto project = ImplOf<ProjectImpl>(inProject);
    ScopedWriteLock lock("BE::CreateMasterClip");
    auto masterClip = MakeShared<MasterClipImpl>(project, std::move(inName), MakeShared<ContentImpl>(inMedia));
    // Finish runs on the completed shared object, before the project lists the clip.
    masterClip->Finish();
    project->AddMasterClip(masterClip);
    return InterfaceRef<IMasterClip>(masterClip);
}

SequenceBuilder::SequenceBuilder(const Ref<IProject>& inProject, WideString inName, const SequenceFormat& inFormat)
{
    auto project = ImplOf<ProjectImpl>(inProject);
    ScopedWriteLock lock("BE::SequenceBuilder");
    // The name is copied here and moved only into the master clip below; swapping the two would
    // leave the sequence with a moved-from name.
    auto sequence = MakeShared<SequenceImpl>(project, inName, inFormat);
    sequence->Finish();
    auto masterClip = MakeShared<MasterClipImpl>(project, std::move(inName), MakeShared<ContentImpl>(sequence));
    masterClip->Finish();
    // The sequence and its master clip refer to each other, and both links are in place before the
    // project lists either.
    sequence->SetMasterClip(masterClip);
    project->AddSequence(sequence);
    project->AddMasterClip(masterClip);
    mSequence = InterfaceRef<ISequence>(sequence);
}

namespace {

/// Whether inOuter shows inInner: is it, or does one of its items play a sequence that does.
bool Shows(const std::shared_ptr<SequenceImpl>& inOuter, const SequenceImpl* inInner)
{
    if (inOuter.get() == inInner)
        return true;
    // Searches nested sequences depth first. If A plays B and B plays C, asking whether A shows C
    // goes from A to B to C and answers true, so A cannot be put into C. The recursion ends
    // because AddClip refuses such loops.
    for (const auto& item : inOuter->ItemImpls(kMediaType_Any))
    {
        auto masterClip = ImplOf<MasterClipImpl>(TrackItemUtils::GetMasterClip(InterfaceRef<ITrackItem>(item)));
        if (auto nested = masterClip->GetContentImpl()->LockSequence(); nested && Shows(nested, inInner))
            return true;
    }
    return false;
}

void AddTracks(const Ref<ISequence>& inSequence, MediaType inType, size_t inCount)
{
    auto sequence = ImplOf<SequenceImpl>(inSequence);
    auto group = sequence->GetGroupImpl(inType);
    ScopedWriteLock lock("BE::SequenceBuilder::AddTracks");
    // Track IDs are drawn under the same write lock that guards the append, and a count of zero
    // adds nothing.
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
    // The speed must be positive even when a remapping replaces it; backward play is asked for
    // with mReversed.
    ZUM_CONTRACT(inPlacement.mSpeed > 0.0 && inPlacement.mDuration > TickTime());
    const TickTime contentEnd = inMasterClip->GetClip(kMediaType_Video)->GetOutPoint();
    // Speed can be fractional, so the end is computed in double. An in point of 100 and a duration
    // of 50 at speed 2.0 give 200, which is accepted when the content ends at 200 or later.
    const auto mediaEnd = static_cast<double>(inPlacement.mInPoint.GetTicks()) +
                          static_cast<double>(inPlacement.mDuration.GetTicks()) * inPlacement.mSpeed;
    if (inPlacement.mTimeRemap.empty())
        ZUM_CONTRACT(inPlacement.mInPoint >= TickTime() && mediaEnd <= static_cast<double>(contentEnd.GetTicks()));
    // A remapped point must lie strictly before the content's end, as it names a moment that is
    // shown, while the plain range above may end exactly there. Clip times 0, 10, 10 fail at the
    // third point, since equal times do not rise.
    for (size_t i = 0; i < inPlacement.mTimeRemap.size(); ++i)
    {
        const TimeRemapPoint& point = inPlacement.mTimeRemap[i];
        ZUM_CONTRACT(point.mMediaTime >= TickTime() && point.mMediaTime < contentEnd);
        ZUM_CONTRACT(i == 0 || inPlacement.mTimeRemap[i - 1].mClipTime < point.mClipTime);
    }
    // A sequence that showed itself would have no picture: rendering it would never end.
    if (auto nested = ImplOf<MasterClipImpl>(inMasterClip)->GetContentImpl()->LockSequence())
        ZUM_CONTRACT(!Shows(nested, ImplOf<SequenceImpl>(mSequence).get()));

    // The track is looked up in the video group only; an index with no track gives null and breaks
    // the contract before anything is changed.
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
    // The component has to exist before its parameters, as each is created with it as owner.
    auto component = MakeShared<ComponentImpl>(chain, inMatchName, std::move(inDisplayName));
    std::vector<Ref<IComponentParam>> params;
    params.reserve(inParams.size());
    for (const auto& spec : inParams)
        params.push_back(CreateComponentParam(spec, component));
    component->SetParams(std::move(params));
    // Only the append needs the lock: until then the chain does not know the component, so an
    // exception while making a parameter leaves the chain as it was.
    ScopedWriteLock lock("BE::AddComponent");
    chain->Append(component);
    return InterfaceRef<IComponent>(component);
}

} // namespace BE
