#include "Platform/Project/ModelObjects.h"

#include "Platform/Base/HashValueMixer.h"
#include "Platform/Core/Messaging.h"
#include "Platform/Project/BackendLock.h"
#include "Platform/Project/ProjectMessages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace BE::detail {

std::shared_ptr<ProjectImpl> FindProjectOf(const std::shared_ptr<UnknownBase>& inObject)
{
    if (auto* member = dynamic_cast<const ProjectMember*>(inObject.get()))
        return member->FindProject();
    return nullptr;
}

bool IsInTemporaryCopyOf(const std::shared_ptr<UnknownBase>& inObject)
{
    auto* member = dynamic_cast<const ProjectMember*>(inObject.get());
    return member && member->IsInTemporaryCopy();
}

void ExecutorBase::ExecuteAction(InterfaceRef<IAction> inAction, const UndoStepName* inUndoStep,
                                 const UpgradeValidator&, bool inNotify)
{
    if (auto project = FindProject())
        return project->Execute(std::move(inAction), inUndoStep, inNotify);
    // An edit of something that left its project has nowhere to go; a private copy belongs to no project, so
    // its edits apply without a history to keep them in.
    ZUM_CONTRACT(IsInTemporaryCopy());
    if (!inAction)
        return;
    ScopedUpgradeLock lock("BE::IExecutor::ExecuteAction");
    inAction->Do();
}

// Project

ProjectImpl::ProjectImpl(WideString inName)
    : mName(std::move(inName)), mID(zumcore::utility::Guid::CreateUnique().ToString())
{}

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

std::vector<std::shared_ptr<SequenceImpl>> ProjectImpl::Sequences() const
{
    std::shared_lock lock(mMutex);
    return mSequences;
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

// Content

void* ContentImpl::QueryInterface(const zumcore::utility::Guid& inIID)
{
    if (mKind == kContentKind_Media)
        return zumcore::classref::AnswerInterfaces<IContent, IMediaContent>(this, inIID);
    return zumcore::classref::AnswerInterfaces<IContent, ISequenceContent>(this, inIID);
}

Ref<ISequence> ContentImpl::GetSequence() const
{
    return RefOf<ISequence>(mSequence);
}

MediaInfo ContentImpl::Describe() const
{
    if (mKind == kContentKind_Media)
        return mMedia->GetInfo();
    MediaInfo info;
    if (auto sequence = mSequence.lock())
    {
        const SequenceFormat& format = sequence->GetFormat();
        info.mHasVideo = true;
        info.mDuration = sequence->GetDuration();
        info.mFrameRate = format.mFrameRate;
        info.mFrameBounds = {0, 0, format.mWidth, format.mHeight};
        info.mPixelAspectRatio = format.mPixelAspectRatio;
        info.mFieldType = format.mFieldType;
    }
    return info;
}

// Clips

void* ClipImpl::QueryInterface(const zumcore::utility::Guid& inIID)
{
    if (mType == kMediaType_Video)
        return zumcore::classref::AnswerInterfaces<IClip, IVideoClip, IVideoSegments, MF::ITimeTransform,
                                                   MF::IHashableTimeTransform>(this, inIID);
    return zumcore::classref::AnswerInterfaces<IClip, IAudioClip, MF::ITimeTransform, MF::IHashableTimeTransform>(
        this, inIID);
}

TickTime ClipImpl::GetOutPoint(bool) const
{
    return mTiming.mWholeContent ? mContent->Describe().mDuration : mTiming.mOutPoint;
}

namespace {

TickTime Scale(TickTime inTime, double inFactor)
{
    return TickTime(static_cast<int64_t>(std::llround(static_cast<double>(inTime.GetTicks()) * inFactor)));
}

} // namespace

TickTime ClipImpl::GetDuration() const
{
    return Scale(GetOutPoint() - mTiming.mInPoint, 1.0 / mTiming.mSpeed);
}

Ref<MF::ITimeTransform> ClipImpl::GetTimeTransform() const
{
    return InterfaceRef<MF::ITimeTransform>(SelfOf(const_cast<ClipImpl*>(this)));
}

namespace {

// The point between two remapping points at inAt, on the line through them; exact in 128 bits.
TickTime Interpolate(TickTime inFrom, TickTime inTo, TickTime inAt, TickTime inFromValue, TickTime inToValue)
{
    const __int128 span = inTo.GetTicks() - inFrom.GetTicks();
    const __int128 offset =
        static_cast<__int128>(inAt.GetTicks() - inFrom.GetTicks()) * (inToValue.GetTicks() - inFromValue.GetTicks());
    return inFromValue + TickTime(static_cast<int64_t>(offset / span));
}

TickTime RemapForward(const std::vector<TimeRemapPoint>& inPoints, TickTime inClipTime)
{
    if (inClipTime <= inPoints.front().mClipTime)
        return inPoints.front().mMediaTime;
    for (size_t i = 1; i < inPoints.size(); ++i)
        if (inClipTime < inPoints[i].mClipTime)
            return Interpolate(inPoints[i - 1].mClipTime, inPoints[i].mClipTime, inClipTime, inPoints[i - 1].mMediaTime,
                               inPoints[i].mMediaTime);
    return inPoints.back().mMediaTime;
}

// The first clip time that shows the media time; a held stretch shows it from its start. Media the remapping
// never reaches maps to the nearer end of the clip.
TickTime RemapInverse(const std::vector<TimeRemapPoint>& inPoints, TickTime inMediaTime)
{
    for (size_t i = 1; i < inPoints.size(); ++i)
    {
        const TimeRemapPoint& from = inPoints[i - 1];
        const TimeRemapPoint& to = inPoints[i];
        const TickTime low = std::min(from.mMediaTime, to.mMediaTime);
        const TickTime high = std::max(from.mMediaTime, to.mMediaTime);
        if (inMediaTime < low || high < inMediaTime)
            continue;
        if (from.mMediaTime == to.mMediaTime)
            return from.mClipTime;
        return Interpolate(from.mMediaTime, to.mMediaTime, inMediaTime, from.mClipTime, to.mClipTime);
    }
    if (inPoints.size() == 1 || inMediaTime <= inPoints.front().mMediaTime)
        return inPoints.front().mClipTime;
    return inPoints.back().mClipTime;
}

} // namespace

// Reversed, the first timeline instant shows the last tick of the media before the out point.
TickTime ClipImpl::Forward(TickTime inTime) const
{
    if (!mTiming.mRemap.empty())
        return RemapForward(mTiming.mRemap, inTime - mTiming.mTimelineStart) - mTiming.mInPoint +
               mTiming.mTimelineStart;
    const TickTime played = Scale(inTime - mTiming.mTimelineStart, mTiming.mSpeed);
    if (mTiming.mReversed)
        return mTiming.mTimelineStart + (GetOutPoint() - mTiming.mInPoint) - TickTime(1) - played;
    return mTiming.mTimelineStart + played;
}

TickTime ClipImpl::MapFromClipStart(TickTime inClipTime) const
{
    return Forward(mTiming.mTimelineStart + inClipTime) - mTiming.mTimelineStart + mTiming.mInPoint;
}

TickTime ClipImpl::Inverse(TickTime inTime) const
{
    if (!mTiming.mRemap.empty())
        return mTiming.mTimelineStart +
               RemapInverse(mTiming.mRemap, inTime - mTiming.mTimelineStart + mTiming.mInPoint);
    TickTime played = inTime - mTiming.mTimelineStart;
    if (mTiming.mReversed)
        played = (GetOutPoint() - mTiming.mInPoint) - TickTime(1) - played;
    return mTiming.mTimelineStart + Scale(played, 1.0 / mTiming.mSpeed);
}

namespace {

template <class T>
void Feed(zumcore::utility::HashValueMixerState& ioState, const T& inValue)
{
    zumcore::utility::UpdateHashState(ioState, &inValue, sizeof(inValue));
}

} // namespace

// The timeline start is part of it: at any speed but 1 it moves which media time a timeline time shows.
zumcore::utility::Guid ClipImpl::GetIdentity() const
{
    zumcore::utility::HashValueMixerState state;
    Feed(state, mTiming.mInPoint.GetTicks());
    Feed(state, GetOutPoint().GetTicks());
    Feed(state, mTiming.mSpeed);
    Feed(state, static_cast<uint8_t>(mTiming.mReversed));
    Feed(state, mTiming.mTimelineStart.GetTicks());
    Feed(state, static_cast<uint64_t>(mTiming.mRemap.size()));
    for (const TimeRemapPoint& point : mTiming.mRemap)
    {
        Feed(state, point.mClipTime.GetTicks());
        Feed(state, point.mMediaTime.GetTicks());
    }
    zumcore::utility::Guid identity;
    zumcore::utility::GetHashResult(state, identity);
    return identity;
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
    {
        std::unique_lock lock(mMutex);
        mComponents.push_back(inComponent);
    }
    AnnounceChange(std::move(inComponent), kComponentChainChange_Added);
}

int32_t ComponentChainImpl::Remove(const ComponentImpl* inComponent)
{
    std::unique_lock lock(mMutex);
    for (size_t index = 0; index < mComponents.size(); ++index)
        if (mComponents[index].get() == inComponent)
        {
            mComponents.erase(mComponents.begin() + static_cast<std::ptrdiff_t>(index));
            return static_cast<int32_t>(index);
        }
    return -1;
}

void ComponentChainImpl::Insert(std::shared_ptr<ComponentImpl> inComponent, size_t inIndex)
{
    std::unique_lock lock(mMutex);
    mComponents.insert(mComponents.begin() + static_cast<std::ptrdiff_t>(std::min(inIndex, mComponents.size())),
                       std::move(inComponent));
}

std::vector<std::shared_ptr<ComponentImpl>> ComponentChainImpl::Components() const
{
    std::shared_lock lock(mMutex);
    return mComponents;
}

void ComponentChainImpl::AnnounceChange(std::shared_ptr<ComponentImpl> inComponent, ComponentChainChangeKind inKind)
{
    auto self = SelfOf(this);
    mStation.Post(ComponentChainStructureChangedMessage(InterfaceRef<IComponentChain>(self),
                                                        {{InterfaceRef<IComponent>(std::move(inComponent)), inKind}}));
}

int32_t ComponentChainImpl::GetComponentIndex(const Ref<IComponent>& inComponent) const
{
    const UnknownBase* object = inComponent.GetObject();
    std::shared_lock lock(mMutex);
    for (size_t index = 0; index < mComponents.size(); ++index)
        if (static_cast<const UnknownBase*>(mComponents[index].get()) == object && object)
            return static_cast<int32_t>(index);
    return -1;
}

size_t ComponentChainImpl::GetFirstRemovablePosition() const
{
    std::shared_lock lock(mMutex);
    size_t position = 0;
    while (position < mComponents.size() && mComponents[position]->IsIntrinsic())
        ++position;
    return position;
}

namespace {

/// Takes a component out of its chain; undo puts it back where it was.
class RemoveComponentAction final : public IAction
{
public:
    RemoveComponentAction(std::shared_ptr<ComponentChainImpl> inChain, std::shared_ptr<ComponentImpl> inComponent)
        : mChain(std::move(inChain)), mComponent(std::move(inComponent))
    {}

    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<IAction>(this, inIID);
    }

    void Do() override
    {
        const int32_t index = mChain->Remove(mComponent.get());
        if (index < 0)
            return;
        mIndex = index;
        mChain->AnnounceChange(mComponent, kComponentChainChange_Removed);
    }

    void Undo() override
    {
        if (!mIndex)
            return;
        mChain->Insert(mComponent, static_cast<size_t>(*std::exchange(mIndex, std::nullopt)));
        mChain->AnnounceChange(mComponent, kComponentChainChange_Added);
    }

private:
    const std::shared_ptr<ComponentChainImpl> mChain;
    const std::shared_ptr<ComponentImpl> mComponent;
    std::optional<int32_t> mIndex;
};

/// Switches a component off or on; undo puts back the state it found.
class SwitchComponentAction final : public IAction
{
public:
    SwitchComponentAction(std::shared_ptr<ComponentImpl> inComponent, bool inOff)
        : mComponent(std::move(inComponent)), mOff(inOff)
    {}

    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<IAction>(this, inIID);
    }

    void Do() override { mBefore = mComponent->SetSwitchedOff(mOff); }

    void Undo() override
    {
        if (mBefore)
            mComponent->SetSwitchedOff(*std::exchange(mBefore, std::nullopt));
    }

private:
    const std::shared_ptr<ComponentImpl> mComponent;
    const bool mOff;
    std::optional<bool> mBefore;
};

} // namespace

Ref<IAction> ComponentChainImpl::CreateRemoveComponentAction(const Ref<IComponent>& inComponent)
{
    auto component = std::dynamic_pointer_cast<ComponentImpl>(inComponent.GetSharedObject());
    ZUM_CONTRACT(component != nullptr && GetComponentIndex(inComponent) >= 0);
    return InterfaceRef<IAction>(zumcore::classref::MakeShared<RemoveComponentAction>(SelfOf(this), component));
}

Ref<IAction> ComponentImpl::CreateSwitchOffAction(bool inOff)
{
    return InterfaceRef<IAction>(zumcore::classref::MakeShared<SwitchComponentAction>(SelfOf(this), inOff));
}

bool ComponentImpl::SetSwitchedOff(bool inOff)
{
    const bool before = mSwitchedOff.exchange(inOff);
    if (before != inOff)
        mStation.Post(ComponentChangedMessage(InterfaceRef<IComponent>(SelfOf(this))));
    return before;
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

bool ComponentImpl::IsInTemporaryCopy() const
{
    auto chain = mChain.lock();
    return chain && chain->IsInTemporaryCopy();
}

// Master clips

void MasterClipImpl::Finish()
{
    const MediaInfo info = mContent->Describe();
    ClipImpl::Timing whole;
    whole.mWholeContent = true;
    const std::weak_ptr<UnknownBase> self = GetWeakReference();
    if (info.mHasVideo)
        mVideoClip = zumcore::classref::MakeShared<ClipImpl>(kMediaType_Video, mContent, whole, self);
    if (info.mHasAudio)
        mAudioClip = zumcore::classref::MakeShared<ClipImpl>(kMediaType_Audio, mContent, whole, self);
    mChain = zumcore::classref::MakeShared<ComponentChainImpl>(self);
}

bool MasterClipImpl::HasMedia(MediaType inType) const
{
    switch (inType)
    {
    case kMediaType_Video: return mVideoClip != nullptr;
    case kMediaType_Audio: return mAudioClip != nullptr;
    case kMediaType_Any: break;
    }
    return mVideoClip || mAudioClip;
}

std::vector<Ref<ITrackItem>> MasterClipImpl::GetTrackItems(MediaType inType, TickTime inStart, TickTime inEnd) const
{
    std::vector<Ref<ITrackItem>> found;
    auto project = mProject.lock();
    if (!project)
        return found;
    const UnknownBase* self = this;
    for (const auto& sequence : project->Sequences())
        for (const auto& item : sequence->ItemImpls(inType))
            if (item->GetMasterClipObject() == self && item->GetStart() <= inEnd && inStart < item->GetEnd())
                found.push_back(InterfaceRef<ITrackItem>(item));
    return found;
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
    const TickTime mediaSpan = Scale(inPlacement.mDuration, inPlacement.mSpeed);
    ClipImpl::Timing timing;
    timing.mInPoint = inPlacement.mInPoint;
    timing.mOutPoint = inPlacement.mInPoint + mediaSpan;
    timing.mSpeed = inPlacement.mSpeed;
    timing.mReversed = inPlacement.mReversed;
    timing.mTimelineStart = inPlacement.mStart;
    timing.mFrameFitting = inPlacement.mFrameFitting;
    if (!inPlacement.mTimeRemap.empty())
    {
        timing.mRemap = inPlacement.mTimeRemap;
        timing.mSpeed = 1.0;
        timing.mReversed = false;
        timing.mOutPoint = inPlacement.mInPoint + inPlacement.mDuration;
    }
    auto clip = zumcore::classref::MakeShared<ClipImpl>(kMediaType_Video,
                                                        ImplOf<MasterClipImpl>(inMasterClip)->GetContentImpl(), timing,
                                                        inMasterClip.GetWeakReference());
    mChildClip = zumcore::classref::MakeShared<ChildClipImpl>(std::move(clip), inMasterClip, inPlacement.mName);
    mChain = zumcore::classref::MakeShared<ComponentChainImpl>(GetWeakReference());
}

std::shared_ptr<TrackImpl> TrackItemImpl::LockTrack() const
{
    std::lock_guard lock(mTrackMutex);
    return mTrack.lock();
}

void TrackItemImpl::DetachFromTrack()
{
    std::lock_guard lock(mTrackMutex);
    mTrack.reset();
}

MediaType TrackItemImpl::GetMediaType() const
{
    auto track = LockTrack();
    return track ? track->GetMediaType() : kMediaType_Video;
}

Ref<ITrack> TrackItemImpl::GetTrack() const
{
    auto track = LockTrack();
    return track ? InterfaceRef<ITrack>(std::move(track)) : Ref<ITrack>();
}

size_t TrackItemImpl::GetTrackIndex() const
{
    size_t index = 0;
    if (auto track = LockTrack())
        if (auto group = track->LockGroup())
            group->FindIndex(track.get(), index);
    return index;
}

Ref<ISequence> TrackItemImpl::GetSequence() const
{
    if (auto track = LockTrack())
        if (auto group = track->LockGroup())
            return group->GetSequence();
    return {};
}

bool TrackItemImpl::IsInTemporaryCopy() const
{
    if (auto track = LockTrack())
        if (auto group = track->LockGroup())
            if (auto sequence = group->LockSequence())
                return sequence->IsTemporary();
    return false;
}

std::shared_ptr<ProjectImpl> TrackItemImpl::FindProject() const
{
    if (auto track = LockTrack())
        if (auto group = track->LockGroup())
            if (auto sequence = group->LockSequence())
                return sequence->FindProject();
    return nullptr;
}

bool TrackItemImpl::GetProperty(const zumcore::utility::ImmutableString& inName, SerializeableValueBase& ioValue) const
{
    std::lock_guard lock(mPropertyMutex);
    const auto found = mProperties.find(inName);
    if (found == mProperties.end())
        return false;
    ioValue.Assign(*found->second);
    return true;
}

void TrackItemImpl::SetProperty(const zumcore::utility::ImmutableString& inName, const SerializeableValueBase& inValue)
{
    RestoreProperty(inName, &inValue);
}

void TrackItemImpl::ClearProperty(const zumcore::utility::ImmutableString& inName)
{
    RestoreProperty(inName, nullptr);
}

std::unique_ptr<SerializeableValueBase>
TrackItemImpl::CopyProperty(const zumcore::utility::ImmutableString& inName) const
{
    std::lock_guard lock(mPropertyMutex);
    const auto found = mProperties.find(inName);
    return found == mProperties.end() ? nullptr : found->second->Clone();
}

void TrackItemImpl::RestoreProperty(const zumcore::utility::ImmutableString& inName,
                                    const SerializeableValueBase* inValue)
{
    std::unique_ptr<SerializeableValueBase> copy = inValue ? inValue->Clone() : nullptr;
    std::unique_ptr<SerializeableValueBase> previous;
    {
        std::lock_guard lock(mPropertyMutex);
        auto found = mProperties.find(inName);
        if (found != mProperties.end())
        {
            previous = std::move(found->second);
            if (copy)
                found->second = std::move(copy);
            else
                mProperties.erase(found);
        }
        else if (copy)
            mProperties.emplace(inName, std::move(copy));
    }
}

namespace {

/// Sets a property of a track item; undo puts back what was there, or nothing.
class SetPropertyAction final : public IAction
{
public:
    SetPropertyAction(std::shared_ptr<TrackItemImpl> inItem, zumcore::utility::ImmutableString inName,
                      std::unique_ptr<SerializeableValueBase> inValue, bool inNotify)
        : mItem(std::move(inItem)), mName(std::move(inName)), mValue(std::move(inValue)), mNotify(inNotify)
    {}

    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<IAction>(this, inIID);
    }

    void Do() override
    {
        auto before = mItem->CopyProperty(mName);
        mItem->RestoreProperty(mName, mValue.get());
        mBefore = std::move(before);
        mDone = true;
        Notify();
    }

    void Undo() override
    {
        if (!std::exchange(mDone, false))
            return;
        mItem->RestoreProperty(mName, mBefore.get());
        mBefore.reset();
        Notify();
    }

private:
    void Notify() const
    {
        if (mNotify)
            if (auto project = mItem->FindProject())
                project->SetDirty();
    }

    const std::shared_ptr<TrackItemImpl> mItem;
    const zumcore::utility::ImmutableString mName;
    const std::unique_ptr<SerializeableValueBase> mValue;
    const bool mNotify;
    std::unique_ptr<SerializeableValueBase> mBefore;
    bool mDone = false;
};

} // namespace

Ref<IAction> TrackItemImpl::CreateSetPropertyAction(const zumcore::utility::ImmutableString& inName,
                                                    const SerializeableValueBase& inValue, bool inNotify)
{
    return InterfaceRef<IAction>(
        zumcore::classref::MakeShared<SetPropertyAction>(SelfOf(this), inName, inValue.Clone(), inNotify));
}

// Tracks

bool TrackImpl::Remove(const TrackItemImpl* inItem)
{
    std::unique_lock lock(mMutex);
    return std::erase_if(mItems, [&](const auto& inOther) { return inOther.get() == inItem; }) > 0;
}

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

Ref<ITrackItem> TrackImpl::GetTrackItem(TrackItemLookup, TickTime inTime) const
{
    // Tracks hold clip items only, so every lookup finds the same item.
    return GetTrackItemAt(inTime);
}

std::vector<std::shared_ptr<TrackItemImpl>> TrackImpl::Items() const
{
    std::shared_lock lock(mMutex);
    return mItems;
}

std::shared_ptr<SequenceImpl> TrackImpl::FindSequence() const
{
    auto group = mGroup.lock();
    return group ? group->LockSequence() : nullptr;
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

// Video segments of a sequence's parts

zumcore::geom::RectT<int32_t> SequenceSegments::GetFrameRect() const
{
    auto sequence = FindSequence();
    return sequence ? sequence->GetFrameRect() : zumcore::geom::RectT<int32_t>();
}

zummediatypes::PixelAspectRatio SequenceSegments::GetPixelAspectRatio() const
{
    auto sequence = FindSequence();
    return sequence ? sequence->GetPixelAspectRatio() : zummediatypes::PixelAspectRatio();
}

zummediatypes::FrameRate SequenceSegments::GetFrameRate() const
{
    auto sequence = FindSequence();
    return sequence ? sequence->GetFrameRate() : zummediatypes::FrameRate();
}

zummediatypes::FieldType SequenceSegments::GetFieldType() const
{
    auto sequence = FindSequence();
    return sequence ? sequence->GetFieldType() : zummediatypes::kFieldType_Progressive;
}

TickTime SequenceSegments::GetDuration() const
{
    auto sequence = FindSequence();
    return sequence ? sequence->GetDuration() : TickTime();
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

SequenceImpl::SequenceImpl(std::weak_ptr<ProjectImpl> inProject, WideString inName, const SequenceFormat& inFormat,
                           bool inTemporary)
    : mProject(std::move(inProject)), mName(std::move(inName)), mTemporary(inTemporary),
      mUniqueID(zumcore::utility::Guid::CreateUnique()), mFormat(inFormat)
{}

zumcore::geom::RectT<int32_t> SequenceImpl::GetFrameRect() const
{
    std::lock_guard lock(mFormatMutex);
    return {0, 0, mFormat.mWidth, mFormat.mHeight};
}

void SequenceImpl::SetFrameSize(int32_t inWidth, int32_t inHeight)
{
    std::lock_guard lock(mFormatMutex);
    mFormat.mWidth = inWidth;
    mFormat.mHeight = inHeight;
}

namespace {

/// Gives a sequence a new frame; undo puts back the one it had.
class SetFrameRectAction final : public IAction
{
public:
    SetFrameRectAction(std::shared_ptr<SequenceImpl> inSequence, const zumcore::geom::RectT<int32_t>& inFrame)
        : mSequence(std::move(inSequence)), mFrame(inFrame)
    {}

    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<IAction>(this, inIID);
    }

    void Do() override
    {
        const auto before = mSequence->GetFrameRect();
        mSequence->SetFrameSize(mFrame.Width(), mFrame.Height());
        mBefore = before;
    }

    void Undo() override
    {
        if (mBefore)
        {
            const auto before = *std::exchange(mBefore, std::nullopt);
            mSequence->SetFrameSize(before.Width(), before.Height());
        }
    }

private:
    const std::shared_ptr<SequenceImpl> mSequence;
    const zumcore::geom::RectT<int32_t> mFrame;
    std::optional<zumcore::geom::RectT<int32_t>> mBefore;
};

} // namespace

Ref<IAction> SequenceImpl::CreateSetFrameRectAction(const zumcore::geom::RectT<int32_t>& inFrame)
{
    // A frame starts at the origin; an empty or inverted one has no picture.
    ZUM_CONTRACT(inFrame.left == 0 && inFrame.top == 0 && inFrame.Width() > 0 && inFrame.Height() > 0);
    return InterfaceRef<IAction>(zumcore::classref::MakeShared<SetFrameRectAction>(SelfOf(this), inFrame));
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

Ref<ITrackItemGroup> SequenceImpl::GetTrackItemGroup() const
{
    return InterfaceRef<ITrackItemGroup>(SelfOf(const_cast<SequenceImpl*>(this)));
}

Ref<IMasterClip> SequenceImpl::GetMasterClip() const
{
    return mMasterClip ? InterfaceRef<IMasterClip>(mMasterClip) : Ref<IMasterClip>();
}

std::vector<std::shared_ptr<TrackItemImpl>> SequenceImpl::ItemImpls(MediaType inType) const
{
    std::vector<std::shared_ptr<TrackItemImpl>> items;
    for (const auto& group : {mVideo, mAudio})
        if (inType == kMediaType_Any || inType == group->GetMediaType())
            for (const auto& track : group->Tracks())
            {
                auto trackItems = track->Items();
                items.insert(items.end(), trackItems.begin(), trackItems.end());
            }
    return items;
}

std::vector<Ref<ITrackItem>> SequenceImpl::GetTrackItems(MediaType inType) const
{
    std::vector<Ref<ITrackItem>> items;
    for (auto& item : ItemImpls(inType))
        items.push_back(InterfaceRef<ITrackItem>(std::move(item)));
    return items;
}

} // namespace BE::detail
