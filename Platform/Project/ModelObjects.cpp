#include "Platform/Project/ModelObjects.h"

#include "Platform/Project/BackendLock.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace BE::detail {

std::shared_ptr<ProjectImpl> FindProjectOf(const std::shared_ptr<UnknownBase>& inObject)
{
    if (auto* member = dynamic_cast<const ProjectMember*>(inObject.get()))
        return member->FindProject();
    return nullptr;
}

void ExecutorBase::ExecuteAction(InterfaceRef<IAction> inAction, const UndoStepName* inUndoStep,
                                 const UpgradeValidator&, bool inNotify)
{
    auto project = FindProject();
    // An edit of something that left its project has nowhere to go.
    ZUM_CONTRACT(project != nullptr);
    project->Execute(std::move(inAction), inUndoStep, inNotify);
}

// Project

size_t ProjectImpl::GetSequenceCount() const
{
    std::shared_lock lock(mMutex);
    return mSequences.size();
}

Ref<ISequence> ProjectImpl::GetSequence(size_t inIndex) const
{
    std::shared_lock lock(mMutex);
    return inIndex < mSequences.size() ? InterfaceRef<ISequence>(mSequences[inIndex]) : Ref<ISequence>();
}

size_t ProjectImpl::GetMasterClipCount() const
{
    std::shared_lock lock(mMutex);
    return mMasterClips.size();
}

Ref<IMasterClip> ProjectImpl::GetMasterClip(size_t inIndex) const
{
    std::shared_lock lock(mMutex);
    return inIndex < mMasterClips.size() ? InterfaceRef<IMasterClip>(mMasterClips[inIndex]) : Ref<IMasterClip>();
}

void ProjectImpl::AddSequence(std::shared_ptr<SequenceImpl> inSequence)
{
    {
        std::unique_lock lock(mMutex);
        mSequences.push_back(std::move(inSequence));
    }
    SetDirty();
}

void ProjectImpl::AddMasterClip(std::shared_ptr<MasterClipImpl> inMasterClip)
{
    {
        std::unique_lock lock(mMutex);
        mMasterClips.push_back(std::move(inMasterClip));
    }
    SetDirty();
}

void ProjectImpl::Execute(InterfaceRef<IAction> inAction, const UndoStepName* inUndoStep, bool inNotify)
{
    if (!inAction)
        return;
    ScopedUpgradeLock lock("BE::IExecutor::ExecuteAction");
    // The action runs without the project's own mutex: it takes the mutexes of the objects it changes.
    inAction->Do();
    {
        std::unique_lock guard(mMutex);
        // A step that cannot be undone changes what the redo steps would start from.
        mRedoSteps.clear();
        if (inUndoStep)
            mUndoSteps.push_back(Step{*inUndoStep, std::move(inAction)});
    }
    if (inNotify)
        SetDirty();
}

bool ProjectImpl::Replay(std::vector<Step>& ioFrom, std::vector<Step>& ioTo, bool inUndo)
{
    ScopedUpgradeLock lock(inUndo ? "BE::IProject::Undo" : "BE::IProject::Redo");
    Step step;
    {
        std::unique_lock guard(mMutex);
        if (ioFrom.empty())
            return false;
        step = std::move(ioFrom.back());
        ioFrom.pop_back();
    }
    try
    {
        inUndo ? step.mAction->Undo() : step.mAction->Do();
    }
    catch (...)
    {
        std::unique_lock guard(mMutex);
        ioFrom.push_back(std::move(step));
        throw;
    }
    {
        std::unique_lock guard(mMutex);
        ioTo.push_back(std::move(step));
    }
    SetDirty();
    return true;
}

bool ProjectImpl::Undo()
{
    return Replay(mUndoSteps, mRedoSteps, true);
}

bool ProjectImpl::Redo()
{
    return Replay(mRedoSteps, mUndoSteps, false);
}

bool ProjectImpl::CanUndo() const
{
    std::shared_lock lock(mMutex);
    return !mUndoSteps.empty();
}

bool ProjectImpl::CanRedo() const
{
    std::shared_lock lock(mMutex);
    return !mRedoSteps.empty();
}

WideString ProjectImpl::GetUndoName() const
{
    std::shared_lock lock(mMutex);
    return mUndoSteps.empty() ? WideString() : mUndoSteps.back().mName.mDisplayName;
}

// Clips

void* ClipImpl::QueryInterface(const zumcore::utility::Guid& inIID)
{
    if (mType != kMediaType_Video && inIID == zumcore::classref::InterfaceID<IVideoClip>())
        return nullptr;
    return zumcore::classref::AnswerInterfaces<IClip, IVideoClip, MF::ITimeTransform>(this, inIID);
}

namespace {

TickTime Scale(TickTime inTime, double inFactor)
{
    return TickTime(static_cast<int64_t>(std::llround(static_cast<double>(inTime.GetTicks()) * inFactor)));
}

} // namespace

TickTime ClipImpl::GetDuration() const
{
    return Scale(mTiming.mOutPoint - mTiming.mInPoint, 1.0 / mTiming.mSpeed);
}

Ref<MF::ITimeTransform> ClipImpl::GetTimeTransform() const
{
    return InterfaceRef<MF::ITimeTransform>(SelfOf(const_cast<ClipImpl*>(this)));
}

// Reversed, the first timeline instant shows the last tick of the media before the out point.
TickTime ClipImpl::Forward(TickTime inTime) const
{
    const TickTime played = Scale(inTime - mTiming.mTimelineStart, mTiming.mSpeed);
    if (mTiming.mReversed)
        return mTiming.mTimelineStart + (mTiming.mOutPoint - mTiming.mInPoint) - TickTime(1) - played;
    return mTiming.mTimelineStart + played;
}

TickTime ClipImpl::Inverse(TickTime inTime) const
{
    TickTime played = inTime - mTiming.mTimelineStart;
    if (mTiming.mReversed)
        played = (mTiming.mOutPoint - mTiming.mInPoint) - TickTime(1) - played;
    return mTiming.mTimelineStart + Scale(played, 1.0 / mTiming.mSpeed);
}

// Components

size_t ComponentChainImpl::GetComponentCount() const
{
    std::shared_lock lock(mMutex);
    return mComponents.size();
}

Ref<IComponent> ComponentChainImpl::GetComponent(size_t inIndex) const
{
    std::shared_lock lock(mMutex);
    return inIndex < mComponents.size() ? InterfaceRef<IComponent>(mComponents[inIndex]) : Ref<IComponent>();
}

Ref<IComponent> ComponentChainImpl::FindComponent(const zumcore::utility::ImmutableString& inMatchName) const
{
    std::shared_lock lock(mMutex);
    for (const auto& component : mComponents)
        if (component->GetMatchName() == inMatchName)
            return InterfaceRef<IComponent>(component);
    return {};
}

void ComponentChainImpl::Append(std::shared_ptr<ComponentImpl> inComponent)
{
    std::unique_lock lock(mMutex);
    mComponents.push_back(std::move(inComponent));
}

int32_t ComponentImpl::GetParamIndex(const Ref<IComponentParam>& inParam) const
{
    for (size_t index = 0; index < mParams.size(); ++index)
        if (mParams[index] == inParam)
            return static_cast<int32_t>(index);
    return -1;
}

Ref<IVideoFilter> ComponentImpl::GetVideoFilter() const
{
    std::lock_guard lock(mFilterMutex);
    return mFilter;
}

void ComponentImpl::SetVideoFilter(Ref<IVideoFilter> inFilter)
{
    Ref<IVideoFilter> previous;
    {
        std::lock_guard lock(mFilterMutex);
        previous = std::exchange(mFilter, std::move(inFilter));
    }
    // previous may be the last reference: the old instance goes away outside the mutex.
}

std::shared_ptr<ProjectImpl> ComponentImpl::FindProject() const
{
    auto chain = mChain.lock();
    return chain ? chain->FindProject() : nullptr;
}

// Master clips

void MasterClipImpl::Finish()
{
    const MediaInfo info = mMedia->GetInfo();
    const ClipImpl::Timing whole{TickTime(), info.mDuration, 1.0, false, TickTime()};
    const std::weak_ptr<UnknownBase> self = GetWeakReference();
    if (info.mHasVideo)
        mVideoClip = zumcore::classref::MakeShared<ClipImpl>(kMediaType_Video, info, whole, self);
    if (info.mHasAudio)
        mAudioClip = zumcore::classref::MakeShared<ClipImpl>(kMediaType_Audio, info, whole, self);
    mChain = zumcore::classref::MakeShared<ComponentChainImpl>(self);
}

Ref<IClip> MasterClipImpl::GetClip(MediaType inType) const
{
    switch (inType)
    {
    case kMediaType_Video: return mVideoClip ? InterfaceRef<IClip>(mVideoClip) : Ref<IClip>();
    case kMediaType_Audio: return mAudioClip ? InterfaceRef<IClip>(mAudioClip) : Ref<IClip>();
    case kMediaType_Any: break;
    }
    return {};
}

// Track items

void TrackItemImpl::Finish(const Ref<IMasterClip>& inMasterClip, const ClipPlacement& inPlacement)
{
    const MediaInfo info = inMasterClip->GetMedia()->GetInfo();
    const TickTime mediaSpan = Scale(inPlacement.mDuration, inPlacement.mSpeed);
    const ClipImpl::Timing timing{inPlacement.mInPoint, inPlacement.mInPoint + mediaSpan, inPlacement.mSpeed,
                                  inPlacement.mReversed, inPlacement.mStart};
    auto clip =
        zumcore::classref::MakeShared<ClipImpl>(kMediaType_Video, info, timing, inMasterClip.GetWeakReference());
    mChildClip = zumcore::classref::MakeShared<ChildClipImpl>(std::move(clip), inMasterClip);
    mChain = zumcore::classref::MakeShared<ComponentChainImpl>(GetWeakReference());
}

MediaType TrackItemImpl::GetMediaType() const
{
    auto track = mTrack.lock();
    return track ? track->GetMediaType() : kMediaType_Video;
}

Ref<ITrack> TrackItemImpl::GetTrack() const
{
    return RefOf<ITrack>(mTrack);
}

size_t TrackItemImpl::GetTrackIndex() const
{
    size_t index = 0;
    if (auto track = mTrack.lock())
        if (auto group = track->LockGroup())
            group->FindIndex(track.get(), index);
    return index;
}

Ref<ISequence> TrackItemImpl::GetSequence() const
{
    if (auto track = mTrack.lock())
        if (auto group = track->LockGroup())
            return group->GetSequence();
    return {};
}

std::shared_ptr<ProjectImpl> TrackItemImpl::FindProject() const
{
    if (auto track = mTrack.lock())
        if (auto group = track->LockGroup())
            if (auto sequence = group->LockSequence())
                return sequence->FindProject();
    return nullptr;
}

// Tracks

size_t TrackImpl::GetTrackItemCount() const
{
    std::shared_lock lock(mMutex);
    return mItems.size();
}

Ref<ITrackItem> TrackImpl::GetTrackItem(size_t inIndex) const
{
    std::shared_lock lock(mMutex);
    return inIndex < mItems.size() ? InterfaceRef<ITrackItem>(mItems[inIndex]) : Ref<ITrackItem>();
}

Ref<ITrackItem> TrackImpl::GetTrackItemAt(TickTime inTime) const
{
    std::shared_lock lock(mMutex);
    auto after = std::upper_bound(mItems.begin(), mItems.end(), inTime,
                                  [](TickTime inValue, const auto& inItem) { return inValue < inItem->GetStart(); });
    if (after == mItems.begin())
        return {};
    const auto& item = *(after - 1);
    return inTime < item->GetEnd() ? InterfaceRef<ITrackItem>(item) : Ref<ITrackItem>();
}

void TrackImpl::Insert(std::shared_ptr<TrackItemImpl> inItem)
{
    std::unique_lock lock(mMutex);
    auto at = std::upper_bound(mItems.begin(), mItems.end(), inItem->GetStart(),
                               [](TickTime inValue, const auto& inOther) { return inValue < inOther->GetStart(); });
    ZUM_CONTRACT(at == mItems.begin() || (*(at - 1))->GetEnd() <= inItem->GetStart());
    ZUM_CONTRACT(at == mItems.end() || inItem->GetEnd() <= (*at)->GetStart());
    mItems.insert(at, std::move(inItem));
}

bool TrackImpl::GetSpan(TickTime& outStart, TickTime& outEnd) const
{
    std::shared_lock lock(mMutex);
    if (mItems.empty())
        return false;
    outStart = mItems.front()->GetStart();
    outEnd = mItems.back()->GetEnd();
    return true;
}

// Track groups

size_t TrackGroupImpl::GetTrackCount() const
{
    std::shared_lock lock(mMutex);
    return mTracks.size();
}

std::shared_ptr<TrackImpl> TrackGroupImpl::GetTrackImpl(size_t inIndex) const
{
    std::shared_lock lock(mMutex);
    return inIndex < mTracks.size() ? mTracks[inIndex] : nullptr;
}

Ref<ITrack> TrackGroupImpl::GetTrack(size_t inIndex) const
{
    auto track = GetTrackImpl(inIndex);
    return track ? InterfaceRef<ITrack>(track) : Ref<ITrack>();
}

Ref<ITrack> TrackGroupImpl::GetTrackByID(int32_t inTrackID) const
{
    std::shared_lock lock(mMutex);
    for (const auto& track : mTracks)
        if (track->GetID() == inTrackID)
            return InterfaceRef<ITrack>(track);
    return {};
}

bool TrackGroupImpl::FindIndex(const TrackImpl* inTrack, size_t& outIndex) const
{
    std::shared_lock lock(mMutex);
    for (size_t index = 0; index < mTracks.size(); ++index)
        if (mTracks[index].get() == inTrack)
        {
            outIndex = index;
            return true;
        }
    return false;
}

void TrackGroupImpl::Append(std::shared_ptr<TrackImpl> inTrack)
{
    std::unique_lock lock(mMutex);
    mTracks.push_back(std::move(inTrack));
}

std::vector<std::shared_ptr<TrackImpl>> TrackGroupImpl::Tracks() const
{
    std::shared_lock lock(mMutex);
    return mTracks;
}

TickTime TrackGroupImpl::GetStart() const
{
    std::optional<TickTime> start;
    for (const auto& track : Tracks())
    {
        TickTime first;
        TickTime last;
        if (track->GetSpan(first, last))
            start = start ? std::min(*start, first) : first;
    }
    return start.value_or(TickTime());
}

TickTime TrackGroupImpl::GetEnd() const
{
    TickTime end;
    for (const auto& track : Tracks())
    {
        TickTime first;
        TickTime last;
        if (track->GetSpan(first, last))
            end = std::max(end, last);
    }
    return end;
}

// Sequences

void SequenceImpl::Finish()
{
    auto self = SelfOf(this);
    mVideo = zumcore::classref::MakeShared<TrackGroupImpl>(self, kMediaType_Video);
    mAudio = zumcore::classref::MakeShared<TrackGroupImpl>(self, kMediaType_Audio);
}

TickTime SequenceImpl::GetDuration() const
{
    return std::max(mVideo->GetEnd(), mAudio->GetEnd());
}

std::shared_ptr<TrackGroupImpl> SequenceImpl::GetGroupImpl(MediaType inType) const
{
    switch (inType)
    {
    case kMediaType_Video: return mVideo;
    case kMediaType_Audio: return mAudio;
    case kMediaType_Any: break;
    }
    return nullptr;
}

Ref<ITrackGroup> SequenceImpl::GetTrackGroup(MediaType inType) const
{
    auto group = GetGroupImpl(inType);
    return group ? InterfaceRef<ITrackGroup>(group) : Ref<ITrackGroup>();
}

} // namespace BE::detail
