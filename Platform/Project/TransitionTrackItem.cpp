/*
 * Provides a transition as a track item with its own settings, component chain and undoable edits.
 * Each setter returns an action that holds a small function; nothing changes until the action
 * runs, and then it copies the settings, edits the copy and stores it back. The settings and the
 * transition object are guarded by the item's own mutex, not by the project lock. The item reaches
 * its sequence and project through a weak link to its track, so those lookups come back empty once
 * the track is gone.
 */
#include "Platform/Project/TransitionTrackItem.h"

#include "Platform/Project/BackendLock.h"
#include "Platform/Project/FilterComponents.h"
#include "Platform/Project/ModelObjects.h"
#include "Platform/Project/VideoFilter.h"

#include <functional>
#include <mutex>

namespace BE {

using namespace detail;
using zumcore::classref::MakeShared;

namespace {

// Declared ahead because the action holds a pointer to the item while the item creates actions; Do
// and Undo are defined after both classes, where the item's methods are known.
class TransitionTrackItemImpl;

/// Changes the settings of one item and puts them back on undo.
class SettingsAction final : public IAction
{
public:
    using Edit = std::function<void(VideoTransitionSettings&)>;

    SettingsAction(std::shared_ptr<TransitionTrackItemImpl> inItem, Edit inEdit)
        : mItem(std::move(inItem)), mEdit(std::move(inEdit))
    {}
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<IAction>(this, inIID);
    }
    void Do() override;
    void Undo() override;

private:
    // A strong reference, so an action kept for undo can still reach its item after other holders
    // let go.
    const std::shared_ptr<TransitionTrackItemImpl> mItem;
    const Edit mEdit;
    // Filled by Do and emptied by Undo, so it has a value just while there is something to put
    // back.
    std::optional<VideoTransitionSettings> mBefore;
};

class TransitionTrackItemImpl final : public ITrackItem,
                                      public IVideoTransitionTrackItem,
                                      public IComponentOwner,
                                      public ExecutorBase
{
public:
    TransitionTrackItemImpl(std::weak_ptr<TrackImpl> inTrack, TickTime inStart, TickTime inDuration)
        : mTrack(std::move(inTrack)), mStart(inStart), mDuration(inDuration)
    {}
    // Separate from the constructor because the chain needs a weak reference to its owner, which
    // exists only once a shared pointer holds the item. It has to run before the chain is used.
    void Finish() { mChain = MakeShared<ComponentChainImpl>(GetWeakReference()); }

    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        // Answering IExecutor, which comes from ExecutorBase, lets the item itself run the actions
        // it creates.
        return zumcore::classref::AnswerInterfaces<ITrackItem, IVideoTransitionTrackItem, IComponentOwner, IExecutor>(
            this, inIID);
    }

    MediaType GetMediaType() const override { return kMediaType_Video; }
    TrackItemType GetType() const override { return kTrackItemType_Transition; }
    TickTime GetStart() const override { return mStart; }
    TickTime GetEnd() const override { return mStart + mDuration; }
    TickTime GetDuration() const override { return mDuration; }
    // A transition plays no media of its own.
    TickTime GetTimeOffset() const override { return TickTime(); }
    Ref<ITrack> GetTrack() const override { return RefOf<ITrack>(mTrack); }
    size_t GetTrackIndex() const override
    {
        // Stays 0 when the track or its group is gone, so 0 alone does not prove that the item is
        // on the first track.
        size_t index = 0;
        if (auto track = mTrack.lock())
            if (auto group = track->LockGroup())
                group->FindIndex(track.get(), index);
        return index;
    }
    Ref<ISequence> GetSequence() const override
    {
        if (auto track = mTrack.lock())
            if (auto group = track->LockGroup())
                return group->GetSequence();
        return {};
    }
    Ref<IComponentChain> GetComponentChain() const override { return InterfaceRef<IComponentChain>(mChain); }
    std::shared_ptr<ProjectImpl> FindProject() const override
    {
        // Climbs from track to group to sequence, locking each weak link in turn; a broken one
        // gives null.
        if (auto track = mTrack.lock())
            if (auto group = track->LockGroup())
                if (auto sequence = group->LockSequence())
                    return sequence->FindProject();
        return nullptr;
    }

    Ref<IAction> CreateSetFirstPointAction(const zumcore::geom::PointT<float>& inPoint) override
    {
        return Make([inPoint](VideoTransitionSettings& ioSettings) { ioSettings.mStartPoint = inPoint; });
    }
    Ref<IAction> CreateSetSecondPointAction(const zumcore::geom::PointT<float>& inPoint) override
    {
        return Make([inPoint](VideoTransitionSettings& ioSettings) { ioSettings.mEndPoint = inPoint; });
    }
    Ref<IAction> CreateSetThirdPointAction(const zumcore::geom::PointT<float>& inPoint) override
    {
        return Make([inPoint](VideoTransitionSettings& ioSettings) { ioSettings.mCenterPoint = inPoint; });
    }
    Ref<IAction> CreateSetWidthAction(float inWidth) override
    {
        return Make([inWidth](VideoTransitionSettings& ioSettings) { ioSettings.mBorderWidth = inWidth; });
    }
    Ref<IAction> CreateSetColorAction(const uint8_t (&inRedGreenBlue)[3]) override
    {
        // The bytes are copied into an array the action owns, because it may run long after the
        // caller's array is gone.
        const std::array<uint8_t, 3> colour{inRedGreenBlue[0], inRedGreenBlue[1], inRedGreenBlue[2]};
        return Make([colour](VideoTransitionSettings& ioSettings) {
            std::copy(colour.begin(), colour.end(), ioSettings.mBorderColor);
        });
    }
    Ref<IAction> CreateSetFlagAction(bool inFlag) override
    {
        return Make([inFlag](VideoTransitionSettings& ioSettings) { ioSettings.mOptionFlag = inFlag ? 1 : 0; });
    }
    Ref<IAction> CreateSetDirectionMasksAction(std::vector<uint8_t> inMasks) override
    {
        return Make(
            [masks = std::move(inMasks)](VideoTransitionSettings& ioSettings) { ioSettings.mSelectionBits = masks; });
    }

    VideoTransitionSettings GetTransitionSettings() const override
    {
        // Returns a copy made under the mutex, so a caller can read or edit it without holding the
        // lock.
        std::lock_guard lock(mMutex);
        return mSettings;
    }
    void SetTransitionSettings(VideoTransitionSettings inSettings)
    {
        std::lock_guard lock(mMutex);
        mSettings = std::move(inSettings);
    }

    void SetTransition(Ref<IVideoTransition> inTransition) override
    {
        {
            // The lock covers only the assignment. The calls below run without it, because a
            // transition that asked this item for its settings in return would block on the mutex,
            // which is not recursive.
            std::lock_guard lock(mMutex);
            mTransition = inTransition;
        }
        // An empty reference just drops the transition held so far; the settings and the component
        // chain are not touched.
        if (!inTransition)
            return;
        inTransition->SetSequence(GetSequence());
        // An effect gets the parameters of a component of its own on the item, as on a clip.
        if (Ref<IVideoFilter> filter{Ref<IVideoTransition>(inTransition)})
        {
            // Each call with a transition that is also a filter asks for a component on this item,
            // even when the same transition is set twice.
            ComponentFactory::AddVideoFilterComponent(Ref<IComponentOwner>(SelfOf(this)), filter);
            filter->SetTrackItem(Ref<ITrackItem>(SelfOf(this)));
        }
    }

private:
    Ref<IAction> Make(SettingsAction::Edit inEdit)
    {
        // The action gets a shared pointer to this item, so the item must already be owned by one
        // when an action is created.
        return Ref<IAction>(MakeShared<SettingsAction>(SelfOf(this), std::move(inEdit)));
    }

    const std::weak_ptr<TrackImpl> mTrack;
    // Start and duration are fixed at construction, which is why their getters take no lock.
    const TickTime mStart;
    const TickTime mDuration;
    std::shared_ptr<ComponentChainImpl> mChain;
    mutable std::mutex mMutex;
    VideoTransitionSettings mSettings; ///< under mMutex
    Ref<IVideoTransition> mTransition; ///< keeps the transition alive with its item; under mMutex
};

void SettingsAction::Do()
{
    // The edit works on a copy, so if it throws, the item keeps the settings it had. Running the
    // action again after an undo captures the settings of that moment.
    VideoTransitionSettings settings = mItem->GetTransitionSettings();
    mBefore = settings;
    mEdit(settings);
    mItem->SetTransitionSettings(std::move(settings));
}

void SettingsAction::Undo()
{
    // Without a Do before it there is nothing to restore. After a width goes from 2 to 5, the
    // first Undo brings back 2 along with all the other settings saved then, and a second one does
    // nothing.
    if (!mBefore)
        return;
    mItem->SetTransitionSettings(std::move(*mBefore));
    mBefore.reset();
}

} // namespace

// Makes the item for an existing video track and hands it to the caller without adding it to that
// track's items. A duration of zero or less, or an index with no track, breaks the contract before
// the item is made.
Ref<IVideoTransitionTrackItem> CreateVideoTransitionTrackItem(const Ref<ISequence>& inSequence, size_t inTrackIndex,
                                                              TickTime inStart, TickTime inDuration)
{
    auto sequence = ImplOf<SequenceImpl>(inSequence);
    ZUM_CONTRACT(inDuration.GetTicks() > 0);
    std::shared_ptr<TrackImpl> track = sequence->GetGroupImpl(kMediaType_Video)->GetTrackImpl(inTrackIndex);
    ZUM_CONTRACT(track != nullptr);
    auto item = MakeShared<TransitionTrackItemImpl>(track, inStart, inDuration);
    item->Finish();
    return Ref<IVideoTransitionTrackItem>(std::move(item));
}

} // namespace BE
