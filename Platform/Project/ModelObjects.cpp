/*
 * Implements the objects of a project: sequences and master clips with an undo history, the
 * content a clip plays, the time mapping of clips, and chains of components. Edits travel as
 * actions: an executor finds its project, which runs the action under the upgrade lock and records
 * it if the step has a name. Undo and redo move steps between two stacks. Objects guard their own
 * lists with their own mutexes, and an action runs while the project's mutex is free. Changes to a
 * chain or a component's switch are posted as messages, for chains after the mutex is released.
 */
#include "Platform/Project/ModelObjects.h"

#include "Platform/Base/HashValueMixer.h"
#include "Platform/Core/Messaging.h"
#include "Platform/Project/BackendLock.h"
#include "Platform/Project/ProjectMessages.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace BE::detail {

// An empty pointer, or an object that is not a ProjectMember, gives null, since the dynamic_cast
// then fails.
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

// An object in a project hands the action over, so history and notification are handled in one
// place. In a private copy the step name and inNotify have no effect, and the action is not kept
// after Do.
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
    // The index is tested under the same lock as the read, so the list cannot change between the
    // two. An index past the end gives an empty reference.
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

// Returns a copy, so that callers such as MasterClipImpl::GetTrackItems can walk the sequences and
// call into them without holding the project's mutex.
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
    // Runs after the inner scope has released mMutex, so marking the project does not happen under
    // the list's lock.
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

// Do runs before the history is touched: if it throws, no step is recorded and the redo steps
// remain. An action without a step name is still done and still clears the redo steps, but cannot
// be undone by itself.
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

// Moves the newest step of ioFrom to ioTo and runs it on the way, backwards for undo and forwards
// for redo. With steps A and B done, Undo reverts B and puts it on the redo stack, and Redo does B
// again and puts it back on top of A.
bool ProjectImpl::Replay(std::vector<Step>& ioFrom, std::vector<Step>& ioTo, bool inUndo)
{
    ScopedUpgradeLock lock(inUndo ? "BE::IProject::Undo" : "BE::IProject::Redo");
    Step step;
    {
        // The step is taken off under the mutex but run without it, because the action locks the
        // objects it changes. An empty stack returns false and leaves the project's dirty state
        // alone.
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
        // A step that throws returns to the top of the stack it came from, so the history keeps
        // its order and the step can be tried again.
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
    // The kind decides which content interface is answered, so a caller that queries for the other
    // one is not led to a member this content does not use.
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
    // The sequence is held weakly. Once it is gone, the description keeps its defaults, with
    // neither video nor audio.
    if (auto sequence = mSequence.lock())
    {
        const SequenceFormat& format = sequence->GetFormat();
        // A nested sequence is described with video only, so MasterClipImpl::Finish makes no audio
        // clip for it. Its frame starts at the origin: a 1920 by 1080 format gives the bounds 0,
        // 0, 1920, 1080.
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

TickTime ScaleTime(TickTime inTime, double inFactor)
{
    // Rounds to the nearest tick, halves away from zero: 5 ticks at a factor of 0.5 give 3. The
    // product is a double, so tick counts beyond 2^53 may lose their lowest digits.
    return TickTime(static_cast<int64_t>(std::llround(static_cast<double>(inTime.GetTicks()) * inFactor)));
}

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
    // A clip of the whole content asks for the duration on each call, so it follows a nested
    // sequence that grows or shrinks.
    return mTiming.mWholeContent ? mContent->Describe().mDuration : mTiming.mOutPoint;
}

TickTime ClipImpl::GetDuration() const
{
    // Timeline length is media length divided by speed: media from 100 to 500 at speed 2 lasts 200
    // ticks. The speed must not be zero.
    return ScaleTime(GetOutPoint() - mTiming.mInPoint, 1.0 / mTiming.mSpeed);
}

Ref<MF::ITimeTransform> ClipImpl::GetTimeTransform() const
{
    return InterfaceRef<MF::ITimeTransform>(SelfOf(const_cast<ClipImpl*>(this)));
}

namespace {

// The point between two remapping points at inAt, on the line through them; exact in 128 bits.
TickTime Interpolate(TickTime inFrom, TickTime inTo, TickTime inAt, TickTime inFromValue, TickTime inToValue)
{
    // The span is not zero for either caller: RemapForward picks a stretch whose end lies after
    // the time asked for, and RemapInverse handles stretches of constant media time first.
    const __int128 span = inTo.GetTicks() - inFrom.GetTicks();
    const __int128 offset =
        static_cast<__int128>(inAt.GetTicks() - inFrom.GetTicks()) * (inToValue.GetTicks() - inFromValue.GetTicks());
    // The division drops the fraction toward the from value. Between 0 and 100 with values 1000
    // and 1200, time 25 gives 25 * 200 / 100 = 50, so 1050.
    return inFromValue + TickTime(static_cast<int64_t>(offset / span));
}

TickTime RemapForward(const std::vector<TimeRemapPoint>& inPoints, TickTime inClipTime)
{
    // Needs at least one point, which callers ensure by testing the list. Times before the first
    // point hold its media time, and times from the last point on hold the last one.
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
        // A stretch may run backwards, with falling media times, so its range is sorted before the
        // test. Both ends count as inside, and the first stretch that matches wins.
        const TickTime low = std::min(from.mMediaTime, to.mMediaTime);
        const TickTime high = std::max(from.mMediaTime, to.mMediaTime);
        if (inMediaTime < low || high < inMediaTime)
            continue;
        // Must precede the interpolation, which would divide by a media span of zero here.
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
    // Remapping points pair time since the clip's start with absolute media time. The result is
    // shifted so that the in point falls on the timeline start, the same form the branches below
    // return.
    if (!mTiming.mRemap.empty())
        return RemapForward(mTiming.mRemap, inTime - mTiming.mTimelineStart) - mTiming.mInPoint +
               mTiming.mTimelineStart;
    // With a timeline start of 1000 and speed 2, time 1010 has played 20 ticks of media and gives
    // 1020.
    const TickTime played = ScaleTime(inTime - mTiming.mTimelineStart, mTiming.mSpeed);
    // With in point 100, out point 200, start 1000 and speed 1, time 1000 gives 1000 + 100 - 1 =
    // 1099, which stands for media tick 199, the last before the out point.
    if (mTiming.mReversed)
        return mTiming.mTimelineStart + (GetOutPoint() - mTiming.mInPoint) - TickTime(1) - played;
    return mTiming.mTimelineStart + played;
}

TickTime ClipImpl::MapFromClipStart(TickTime inClipTime) const
{
    // Forward works in timeline times, so the start is added before and removed after, and the in
    // point turns the result into absolute media time. With in point 200 and speed 2, clip time 10
    // gives 220.
    return Forward(mTiming.mTimelineStart + inClipTime) - mTiming.mTimelineStart + mTiming.mInPoint;
}

TickTime ClipImpl::Inverse(TickTime inTime) const
{
    if (!mTiming.mRemap.empty())
        return mTiming.mTimelineStart +
               RemapInverse(mTiming.mRemap, inTime - mTiming.mTimelineStart + mTiming.mInPoint);
    // Undoes Forward in the opposite order: first the reversal, then the speed. In the reversed
    // example there, 1099 gives 99 played, then 100 - 1 - 99 = 0, so 1000. Rounding can shift a
    // round trip by some ticks: at speed 2, a media offset of 3 comes back as 2, which Forward
    // turns into 4.
    TickTime played = inTime - mTiming.mTimelineStart;
    if (mTiming.mReversed)
        played = (GetOutPoint() - mTiming.mInPoint) - TickTime(1) - played;
    return mTiming.mTimelineStart + ScaleTime(played, 1.0 / mTiming.mSpeed);
}

namespace {

// Hashes the bytes of the value as they lie in memory, so T must be a plain number without padding
// or pointers.
template <class T>
void Feed(zumcore::utility::HashValueMixerState& ioState, const T& inValue)
{
    zumcore::utility::UpdateHashState(ioState, &inValue, sizeof(inValue));
}

} // namespace

// The timeline start is part of it: at any speed but 1 it moves which media time a timeline time shows.
zumcore::utility::Guid ClipImpl::GetIdentity() const
{
    // Covers the timing alone: two clips of different content with equal timing share an identity.
    // The order of the fields is part of the hash.
    zumcore::utility::HashValueMixerState state;
    Feed(state, mTiming.mInPoint.GetTicks());
    // The effective out point is used, so the identity of a whole-content clip changes when its
    // content's duration does.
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
    // Walks in chain order, so of several components with the same match name the first is
    // returned.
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
    // Posted after the mutex is released, because a listener that reads the chain needs that same
    // mutex. The list took a copy of the pointer, so this one can be moved.
    AnnounceChange(std::move(inComponent), kComponentChainChange_Added);
}

// Returns the position the component had, which undo needs to put it back, or -1 when it is not in
// the chain. It posts nothing itself; the action announces the change.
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
    // The index is limited to the current length, as the chain may have become shorter since the
    // position was noted: position 5 in a chain of 3 appends.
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
    // Compares object identity, not names. An empty reference is not found and gives -1.
    for (size_t index = 0; index < mComponents.size(); ++index)
        if (static_cast<const UnknownBase*>(mComponents[index].get()) == object && object)
            return static_cast<int32_t>(index);
    return -1;
}

size_t ComponentChainImpl::GetFirstRemovablePosition() const
{
    std::shared_lock lock(mMutex);
    // Counts just the unbroken run of intrinsic components at the front: intrinsic, intrinsic,
    // effect, intrinsic gives 2. An empty chain gives 0.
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
        // A component that has already left the chain changes and announces nothing, and the Undo
        // that follows finds no position and does nothing either.
        if (index < 0)
            return;
        mIndex = index;
        mChain->AnnounceChange(mComponent, kComponentChainChange_Removed);
    }

    void Undo() override
    {
        if (!mIndex)
            return;
        // The position is taken out as it is used, so a repeated Undo cannot insert the component
        // twice.
        mChain->Insert(mComponent, static_cast<size_t>(*std::exchange(mIndex, std::nullopt)));
        mChain->AnnounceChange(mComponent, kComponentChainChange_Added);
    }

private:
    const std::shared_ptr<ComponentChainImpl> mChain;
    // Held strongly so that the removed component outlives its place in the chain and undo puts
    // back the same object.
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

    // Remembers the state found instead of assuming the opposite of mOff: switching off a
    // component that is already off, then undoing, leaves it off.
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
    // Accepts a component of this implementation that is in this chain now; Do checks again,
    // because the chain can change before the action runs.
    ZUM_CONTRACT(component != nullptr && GetComponentIndex(inComponent) >= 0);
    return InterfaceRef<IAction>(zumcore::classref::MakeShared<RemoveComponentAction>(SelfOf(this), component));
}

Ref<IAction> ComponentImpl::CreateSwitchOffAction(bool inOff)
{
    return InterfaceRef<IAction>(zumcore::classref::MakeShared<SwitchComponentAction>(SelfOf(this), inOff));
}

bool ComponentImpl::SetSwitchedOff(bool inOff)
{
    // The exchange reads the old state and stores the new one in a single step, so concurrent
    // callers each get the state they really replaced. A call that changes nothing posts no
    // message.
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
    // A component reaches its project through its chain, held weakly; once the chain is gone it
    // counts as belonging to no project.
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
    // The clips get no fixed range but ask the content for its end, while which clips exist is
    // decided once, from the description read here.
    whole.mWholeContent = true;
    // The clips and the chain refer back weakly, since the master clip owns them. The weak
    // reference needs a shared owner, so this runs after construction.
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
    // The end of the asked range counts as inside, the end of an item does not: an item from 100
    // to 200 is found for the range 0 to 100 but not for 200 to 300.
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
    // No single clip stands for any type, so this gives an empty reference, whereas HasMedia
    // answers true for it when either clip exists.
    case kMediaType_Any: break;
    }
    return {};
}

} // namespace BE::detail
