/*
 * Holds the timeline part of a project: a sequence owns a video and an audio track group, groups
 * own tracks, and tracks own clip items sorted by start time. Questions about surroundings climb
 * from item to track to group to sequence, locking one owner at a time, and a broken link gives a
 * null or default answer. Lists are handed out as copies taken under a lock, so callers walk them
 * unlocked. Undoable edits are action objects that save the old state in Do and put it back in
 * Undo. Finish must run before an item's clip and chain or a sequence's groups are used, because
 * it creates them.
 */
#include "Platform/Project/ModelObjects.h"

#include "Platform/Project/BackendLock.h"
#include "Platform/Project/ProjectMessages.h"

#include <algorithm>
#include <optional>

namespace BE::detail {

// Track items

void TrackItemImpl::Finish(const Ref<IMasterClip>& inMasterClip, const ClipPlacement& inPlacement)
{
    // The duration is timeline time, and speed turns it into the amount of media consumed: 10
    // seconds placed at speed 2.0 use 20 seconds of media, so an in point of 5 gives an out point
    // of 25.
    const TickTime mediaSpan = ScaleTime(inPlacement.mDuration, inPlacement.mSpeed);
    ClipImpl::Timing timing;
    timing.mInPoint = inPlacement.mInPoint;
    timing.mOutPoint = inPlacement.mInPoint + mediaSpan;
    timing.mSpeed = inPlacement.mSpeed;
    timing.mReversed = inPlacement.mReversed;
    timing.mTimelineStart = inPlacement.mStart;
    timing.mFrameFitting = inPlacement.mFrameFitting;
    // A remap sets the pace itself, so the constant speed and the reversal filled in above are put
    // back to neutral; left in place they would apply on top of it. The out point then uses the
    // unscaled duration: in point 5 and duration 10 give 15, whatever mSpeed says.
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
    // The chain gets a weak reference because the item owns the chain; a strong one back would be
    // a cycle that keeps both alive.
    mChain = zumcore::classref::MakeShared<ComponentChainImpl>(GetWeakReference());
}

// The mutex is needed because DetachFromTrack may reset the weak pointer on another thread. The
// returned pointer keeps the track alive after the mutex is released; it is null once the item is
// detached or the track is gone.
std::shared_ptr<TrackImpl> TrackItemImpl::LockTrack() const
{
    std::lock_guard lock(mTrackMutex);
    return mTrack.lock();
}

// Clears the item's side of the link; the entry in the track's list is taken out by
// TrackImpl::Remove.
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

// Zero stands for the first track and also for an item without a track or group, so check GetTrack
// where the difference matters.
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

// On false ioValue is left as it was, so a caller can load it with a default first. The assignment
// stays under the lock because RestoreProperty may replace the stored value at the same time.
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

// The one place that changes the map, shared by set, clear and undo: a null inValue removes the
// property, anything else is cloned and stored. Removing a name that isn't there does nothing.
void TrackItemImpl::RestoreProperty(const zumcore::utility::ImmutableString& inName,
                                    const SerializeableValueBase* inValue)
{
    // The clone is made before the lock is taken, and the replaced value is held outside the
    // locked block so that it is destroyed after the unlock. Value code therefore doesn't run
    // while the property mutex is held.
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

    // The old value is read before it is overwritten, and mDone is set after the change has gone
    // through, so if the change throws, a later Undo does nothing.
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
        // Clearing the flag here makes an Undo without a Do, or a second Undo in a row, harmless.
        if (!std::exchange(mDone, false))
            return;
        // A null mBefore means the property didn't exist, and passing it on erases the property
        // again.
        mItem->RestoreProperty(mName, mBefore.get());
        mBefore.reset();
        Notify();
    }

private:
    // The project is looked up at each call, as the item may have left its track since the action
    // was made; without a project there is nothing to mark.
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
    // Null is a valid saved state, "no such property", which is why mDone is kept separately.
    std::unique_ptr<SerializeableValueBase> mBefore;
    bool mDone = false;
};

} // namespace

// Changes nothing until Do runs. The action owns a clone of the value and a shared reference to
// the item, so it outlives the caller's arguments.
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

// The count can be outdated as soon as it is returned; GetTrackItem answers an index past the end
// with an empty reference.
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
    // Finds the first item starting after inTime; the one before it is the sole candidate, since
    // items are sorted and don't overlap. Ends are exclusive: with items 0-10 and 10-20, time 10
    // finds the second, and time 20 finds nothing.
    auto after = std::upper_bound(mItems.begin(), mItems.end(), inTime,
                                  [](TickTime inValue, const auto& inItem) { return inValue < inItem->GetStart(); });
    // Either the track is empty or inTime lies before the first item, so there is no item to step
    // back to.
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

// Keeps the list sorted by start and free of overlaps, which GetTrackItemAt and GetSpan depend on.
void TrackImpl::Insert(std::shared_ptr<TrackItemImpl> inItem)
{
    std::unique_lock lock(mMutex);
    auto at = std::upper_bound(mItems.begin(), mItems.end(), inItem->GetStart(),
                               [](TickTime inValue, const auto& inOther) { return inValue < inOther->GetStart(); });
    // Neighbours may touch but not overlap: between 0-10 and 20-30 an item 10-20 fits, while 10-21
    // breaks the second condition.
    ZUM_CONTRACT(at == mItems.begin() || (*(at - 1))->GetEnd() <= inItem->GetStart());
    ZUM_CONTRACT(at == mItems.end() || inItem->GetEnd() <= (*at)->GetStart());
    mItems.insert(at, std::move(inItem));
}

// Sorted items without overlaps mean the last one also ends last, so no scan is needed. The
// outputs are untouched when the track is empty.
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
    // The sequence is looked up at every call, so format changes show at once; when it is gone, a
    // default value is returned, as in the getters below.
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

// Writes outIndex on a match only; GetTrackIndex relies on this to keep its initial 0.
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
    // The optional tells "no item yet" from a real start. Starting the minimum at zero would hide
    // later starts: tracks beginning at 40 and 25 must give 25.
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
    // The groups need a shared reference to the sequence, so it must already have a shared owner.
    // Before this step mVideo and mAudio are null, and GetDuration would dereference them.
    auto self = SelfOf(this);
    mVideo = zumcore::classref::MakeShared<TrackGroupImpl>(self, kMediaType_Video);
    mAudio = zumcore::classref::MakeShared<TrackGroupImpl>(self, kMediaType_Audio);
}

SequenceImpl::SequenceImpl(std::weak_ptr<ProjectImpl> inProject, WideString inName, const SequenceFormat& inFormat,
                           bool inTemporary)
    : mProject(std::move(inProject)), mName(std::move(inName)), mTemporary(inTemporary),
      mUniqueID(zumcore::utility::Guid::CreateUnique()), mFormat(inFormat)
{}

// Width and height are read under one lock, so a size half changed by SetFrameSize isn't seen.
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
        // A saved rectangle also serves as the done flag, since a sequence has a frame at any
        // time; emptying it makes a repeated Undo do nothing.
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

// The origin matters because the action passes on just width and height, and GetFrameRect rebuilds
// the rectangle from 0, 0; an offset would be lost.
Ref<IAction> SequenceImpl::CreateSetFrameRectAction(const zumcore::geom::RectT<int32_t>& inFrame)
{
    // A frame starts at the origin; an empty or inverted one has no picture.
    ZUM_CONTRACT(inFrame.left == 0 && inFrame.top == 0 && inFrame.Width() > 0 && inFrame.Height() > 0);
    return InterfaceRef<IAction>(zumcore::classref::MakeShared<SetFrameRectAction>(SelfOf(this), inFrame));
}

// Measured from the timeline's zero, so a leading gap counts: video ending at 80 and audio at 95
// give 95.
TickTime SequenceImpl::GetDuration() const
{
    return std::max(mVideo->GetEnd(), mAudio->GetEnd());
}

// kMediaType_Any names no single group and gives null; ItemImpls handles it by visiting both.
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

// Video items come before audio items, then follow track order and start time. Each track is
// copied under its own lock, so an edit made meanwhile may show in one track and not in another.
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
