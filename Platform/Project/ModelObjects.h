#pragma once
// The objects of the project model. Internal to Platform/Project: callers see the interfaces only.
//
// Thread safety: what an object is made with never changes; what may change sits behind the object's own
// leaf mutex, held only to copy a value in or out, never while calling another object.

#include "Platform/Project/Action.h"
#include "Platform/Project/BackendProperties.h"
#include "Platform/Project/ClipDetails.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/GraphicsObjects.h"
#include "Platform/Project/Notification.h"
#include "Platform/Project/Project.h"
#include "Platform/Project/ProjectEditing.h"
#include "Platform/Project/ProjectMessages.h"
#include "Platform/Project/ProjectSettings.h"
#include "Platform/Project/ProjectStations.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/Project/VRVideo.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace BE::detail {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;
using zumcore::utility::WideString;
using zummediatypes::TickTime;

class ProjectImpl;
class SequenceImpl;
class TrackGroupImpl;
class TrackImpl;
class MasterClipImpl;
class ComponentChainImpl;
class ComponentImpl;
class ChildClipImpl;

/// A span of time inFactor times as long, to the nearest tick; clips and placements stretch time this way.
/// [any thread]
TickTime ScaleTime(TickTime inTime, double inFactor);

/// An object that can find the project it belongs to; null once the project, or a link to it, is gone.
class ProjectMember
{
public:
    virtual ~ProjectMember() = default;
    virtual std::shared_ptr<ProjectImpl> FindProject() const = 0;
    /// Whether it is part of a private copy of a sequence, which belongs to no project.
    virtual bool IsInTemporaryCopy() const { return false; }
};

/// The project member behind an object of the model; null for objects of other kinds.
std::shared_ptr<ProjectImpl> FindProjectOf(const std::shared_ptr<UnknownBase>& inObject);
/// Whether the object is part of a private copy of a sequence; false for objects of other kinds.
bool IsInTemporaryCopyOf(const std::shared_ptr<UnknownBase>& inObject);

/// IExecutor for any member: the edits go to its project.
class ExecutorBase : public IExecutor, public virtual ProjectMember
{
public:
    void ExecuteAction(InterfaceRef<IAction> inAction, const UndoStepName* inUndoStep,
                       const UpgradeValidator& inValidator, bool inNotify) override;
};

/// The VR attributes of a master clip or sequence, behind a mutex of their own.
class VRVideoHolder : public IVRVideo
{
public:
    VRVideoAttributes GetVRVideoAttributes() const override
    {
        std::lock_guard lock(mVRMutex);
        return mVRAttributes;
    }
    void SetVRVideoAttributes(const VRVideoAttributes& inAttributes) override
    {
        std::lock_guard lock(mVRMutex);
        mVRAttributes = inAttributes;
    }

private:
    mutable std::mutex mVRMutex;
    VRVideoAttributes mVRAttributes;
};

template <class C>
std::shared_ptr<C> SelfOf(C* inThis)
{
    return std::dynamic_pointer_cast<C>(inThis->GetSharedFromThis());
}

/// Our object behind a reference; breaks the input contract for empty references and foreign objects.
template <class C, class I>
std::shared_ptr<C> ImplOf(const InterfaceRef<I>& inRef)
{
    auto object = std::dynamic_pointer_cast<C>(inRef.GetSharedObject());
    ZUM_CONTRACT(object != nullptr);
    return object;
}

template <class I, class C>
InterfaceRef<I> RefOf(const std::weak_ptr<C>& inWeak)
{
    if (auto strong = inWeak.lock())
        return InterfaceRef<I>(InterfaceRef<UnknownBase>(std::static_pointer_cast<UnknownBase>(strong)));
    return {};
}

class ProjectImpl final : public IProject, public IProjectSettings, public INotification
{
public:
    explicit ProjectImpl(WideString inName);

    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<IProject, IProjectSettings, INotification>(this, inIID);
    }
    zumcore::utility::ImmutableString GetStationName() override { return mStation.GetName(); }
    StationHolder& Station() { return mStation; }
    const std::string& GetID() const { return mID; }
    /// True the first time only.
    bool MarkClosed() { return !mClosed.exchange(true); }
    bool IsClosed() const { return mClosed.load(); }

    zummediatypes::TimeDisplay GetVideoTimeDisplay() const override
    {
        return zummediatypes::TimeDisplay(mTimeDisplayType.load());
    }
    void SetVideoTimeDisplay(zummediatypes::TimeDisplay inDisplay) override
    {
        mTimeDisplayType = inDisplay.GetTypeCode();
        SetDirty();
    }

    WideString GetName() const override { return mName; }
    size_t GetSequenceCount() const override;
    Ref<ISequence> GetSequence(size_t inIndex) const override;
    size_t GetMasterClipCount() const override;
    Ref<IMasterClip> GetMasterClip(size_t inIndex) const override;

    void SetDirty() override
    {
        mDirty = true;
        ++mChangeCount;
    }
    bool IsDirty() const override { return mDirty; }
    uint64_t GetChangeCount() const override { return mChangeCount; }

    bool Undo() override;
    bool Redo() override;
    bool CanUndo() const override;
    bool CanRedo() const override;
    WideString GetUndoName() const override;

    void Execute(InterfaceRef<IAction> inAction, const UndoStepName* inUndoStep, bool inNotify);
    void AddSequence(std::shared_ptr<SequenceImpl> inSequence);
    /// A snapshot of its sequences, in order.
    std::vector<std::shared_ptr<SequenceImpl>> Sequences() const;
    void AddMasterClip(std::shared_ptr<MasterClipImpl> inMasterClip);

private:
    struct Step
    {
        UndoStepName mName;
        InterfaceRef<IAction> mAction;
    };

    bool Replay(std::vector<Step>& ioFrom, std::vector<Step>& ioTo, bool inUndo);

    const WideString mName;
    const std::string mID;
    std::atomic<bool> mClosed{false};
    StationHolder mStation;
    std::atomic<bool> mDirty{false};
    std::atomic<uint64_t> mChangeCount{0};
    std::atomic<int32_t> mTimeDisplayType{zummediatypes::TimeDisplay::kDefaultTypeCode};

    mutable std::shared_mutex mMutex;
    std::vector<std::shared_ptr<SequenceImpl>> mSequences;
    std::vector<std::shared_ptr<MasterClipImpl>> mMasterClips;
    std::vector<Step> mUndoSteps;
    std::vector<Step> mRedoSteps;
};

/// What clips play: a media, or a sequence that other sequences nest.
class ContentImpl final : public IContent, public IMediaContent, public ISequenceContent
{
public:
    explicit ContentImpl(Ref<IMedia> inMedia) : mKind(kContentKind_Media), mMedia(std::move(inMedia)) {}
    explicit ContentImpl(std::weak_ptr<SequenceImpl> inSequence)
        : mKind(kContentKind_Sequence), mSequence(std::move(inSequence))
    {}

    void* QueryInterface(const zumcore::utility::Guid& inIID) override;
    ContentKind GetContentKind() const override { return mKind; }
    Ref<IMedia> GetMedia() const override { return mMedia; }
    Ref<ISequence> GetSequence() const override;

    /// The format its clips take; a sequence's duration is read at each call, since it grows as it is edited.
    MediaInfo Describe() const;
    std::shared_ptr<SequenceImpl> LockSequence() const { return mSequence.lock(); }

private:
    const ContentKind mKind;
    const Ref<IMedia> mMedia;
    const std::weak_ptr<SequenceImpl> mSequence;
};

/// A clip: its own time transform; a video clip and video segments when its media type is video, an audio
/// clip otherwise.
class ClipImpl final : public IClip,
                       public IVideoClip,
                       public IAudioClip,
                       public IVideoSegments,
                       public MF::ITimeTransform,
                       public MF::IHashableTimeTransform
{
public:
    struct Timing
    {
        TickTime mInPoint;
        TickTime mOutPoint;
        double mSpeed = 1.0;
        bool mReversed = false;
        TickTime mTimelineStart; ///< where the clip starts on its timeline; 0 for a master clip's own
        FrameFitting mFrameFitting = kFrameFitting_None;
        bool mWholeContent = false;         ///< a master clip's own: it ends where the content ends
        std::vector<TimeRemapPoint> mRemap; ///< replaces speed and direction when not empty
    };

    ClipImpl(MediaType inType, std::shared_ptr<ContentImpl> inContent, const Timing& inTiming,
             std::weak_ptr<UnknownBase> inMasterClip)
        : mType(inType), mContent(std::move(inContent)), mFormat(mContent->Describe()), mTiming(inTiming),
          mMasterClip(std::move(inMasterClip))
    {}

    void* QueryInterface(const zumcore::utility::Guid& inIID) override;

    MediaType GetMediaType() const override { return mType; }
    TickTime GetInPoint() const override { return mTiming.mInPoint; }
    TickTime GetOutPoint(bool inFlag = false) const override;
    TickTime GetDuration() const override;
    double GetSpeed() const override { return mTiming.mSpeed; }
    bool IsReversed() const override { return mTiming.mReversed; }
    bool IsTimeRemapped() const override { return !mTiming.mRemap.empty(); }
    Ref<MF::ITimeTransform> GetTimeTransform() const override;
    Ref<IMasterClip> GetMasterClip() const override { return RefOf<IMasterClip>(mMasterClip); }
    Ref<IContent> GetContent() const override { return InterfaceRef<IContent>(mContent); }

    zummediatypes::FrameRate GetFrameRate() const override { return mFormat.mFrameRate; }
    zumcore::geom::RectT<int32_t> GetFrameBounds() const override { return mFormat.mFrameBounds; }
    zumcore::geom::RectT<int32_t> GetFrameRect() const override { return mFormat.mFrameBounds; }
    zummediatypes::PixelAspectRatio GetPixelAspectRatio() const override { return mFormat.mPixelAspectRatio; }
    zummediatypes::FieldType GetFieldType() const override { return mFormat.mFieldType; }
    FrameFitting GetFrameFittingMode() const override { return mTiming.mFrameFitting; }
    bool IsAdjustmentLayer() const override { return false; }
    zummediatypes::FrameRate GetContentFrameRate() const override { return mFormat.mAudioSampleRate; }

    TickTime Forward(TickTime inTime) const override;
    TickTime Inverse(TickTime inTime) const override;
    zumcore::utility::Guid GetIdentity() const override;
    const Timing& GetTiming() const { return mTiming; }
    /// The content time shown inClipTime after the clip starts.
    TickTime MapFromClipStart(TickTime inClipTime) const;

private:
    const MediaType mType;
    const std::shared_ptr<ContentImpl> mContent;
    const MediaInfo mFormat;
    const Timing mTiming;
    const std::weak_ptr<UnknownBase> mMasterClip;
};

class ComponentChainImpl final : public IComponentChain,
                                 public IComponentChainActions,
                                 public INotification,
                                 public GraphicsChainState,
                                 public virtual ProjectMember
{
public:
    explicit ComponentChainImpl(std::weak_ptr<UnknownBase> inOwner) : mOwner(std::move(inOwner)) {}

    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<IComponentChain, IComponentChainActions, INotification,
                                                   IVideoComponentChain, IComponentPinMap, IComponentGroupMap>(this,
                                                                                                               inIID);
    }
    zumcore::utility::ImmutableString GetStationName() override { return mStation.GetName(); }
    int32_t GetComponentIndex(const Ref<IComponent>& inComponent) const override;
    size_t GetFirstRemovablePosition() const override;
    Ref<IAction> CreateRemoveComponentAction(const Ref<IComponent>& inComponent) override;
    Ref<IComponentOwner> GetOwner() const override { return RefOf<IComponentOwner>(mOwner); }
    size_t GetComponentCount() const override;
    Ref<IComponent> GetComponent(size_t inIndex) const override;
    Ref<IComponent> FindComponent(const zumcore::utility::ImmutableString& inMatchName) const override;
    std::shared_ptr<ProjectImpl> FindProject() const override { return FindProjectOf(mOwner.lock()); }
    bool IsInTemporaryCopy() const override { return IsInTemporaryCopyOf(mOwner.lock()); }

    /// Appends, and tells the chain's listeners.
    void Append(std::shared_ptr<ComponentImpl> inComponent);
    /// Takes the component out; its former position, or -1 when it was not in the chain.
    int32_t Remove(const ComponentImpl* inComponent);
    /// Puts the component at inIndex (at the end when beyond it).
    void Insert(std::shared_ptr<ComponentImpl> inComponent, size_t inIndex);
    /// Posts one change of a component on the chain's station.
    void AnnounceChange(std::shared_ptr<ComponentImpl> inComponent, ComponentChainChangeKind inKind);
    /// A snapshot of its components, in order.
    std::vector<std::shared_ptr<ComponentImpl>> Components() const;

private:
    const std::weak_ptr<UnknownBase> mOwner;
    StationHolder mStation;
    mutable std::shared_mutex mMutex;
    std::vector<std::shared_ptr<ComponentImpl>> mComponents;
};

class ComponentImpl final : public IComponent,
                            public IVideoFilterComponent,
                            public IVideoClipComponent,
                            public IComponentSwitch,
                            public INotification,
                            public GraphicsComponentState,
                            public virtual ProjectMember
{
public:
    ComponentImpl(std::weak_ptr<ComponentChainImpl> inChain, std::string_view inMatchName, WideString inDisplayName)
        : mChain(std::move(inChain)), mMatchName(inMatchName), mDisplayName(std::move(inDisplayName))
    {}

    /// An effect answers IVideoFilterComponent, a clip layer IVideoClipComponent.
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        if (mChildClip)
            return zumcore::classref::AnswerInterfaces<IComponent, IGraphicsComponent, IVideoClipComponent,
                                                       IComponentSwitch, INotification>(this, inIID);
        return zumcore::classref::AnswerInterfaces<IComponent, IGraphicsComponent, IVideoFilterComponent,
                                                   IComponentSwitch, INotification>(this, inIID);
    }
    zumcore::utility::ImmutableString GetStationName() override { return mStation.GetName(); }
    StationHolder& Station() { return mStation; }
    bool IsSwitchedOff() const override { return mSwitchedOff.load(); }
    Ref<IAction> CreateSwitchOffAction(bool inOff) override;
    /// Sets the switch; tells the component's listeners when it changed. Returns the state before.
    bool SetSwitchedOff(bool inOff);
    Ref<IComponentChain> GetComponentChain() const override { return RefOf<IComponentChain>(mChain); }
    zumcore::utility::ImmutableString GetMatchName() const override { return mMatchName; }
    WideString GetDisplayName() const override { return mDisplayName; }
    size_t GetParamCount() const override { return mParams.size(); }
    Ref<IComponentParam> GetParam(size_t inIndex) const override
    {
        return inIndex < mParams.size() ? mParams[inIndex] : Ref<IComponentParam>();
    }
    int32_t GetParamIndex(const Ref<IComponentParam>& inParam) const override;
    Ref<IVideoFilter> GetVideoFilter() const override;
    void SetVideoFilter(Ref<IVideoFilter> inFilter) override;
    bool IsIntrinsic() const override { return mIntrinsic.load(std::memory_order_relaxed); }
    void SetIntrinsic(bool inIntrinsic) override { mIntrinsic.store(inIntrinsic, std::memory_order_relaxed); }
    std::shared_ptr<ProjectImpl> FindProject() const override;
    bool IsInTemporaryCopy() const override;

    Ref<IChildClip> GetChildClip() const override;

    /// Only while the component is being made, before anyone else can see it.
    void SetParams(std::vector<Ref<IComponentParam>> inParams) { mParams = std::move(inParams); }
    /// Only while a clip layer is being made: what it shows.
    void SetChildClip(std::shared_ptr<ChildClipImpl> inChildClip) { mChildClip = std::move(inChildClip); }
    const std::vector<Ref<IComponentParam>>& Params() const { return mParams; }

private:
    const std::weak_ptr<ComponentChainImpl> mChain;
    StationHolder mStation;
    std::atomic<bool> mSwitchedOff{false};
    std::shared_ptr<ChildClipImpl> mChildClip;
    const zumcore::utility::ImmutableString mMatchName;
    const WideString mDisplayName;
    std::vector<Ref<IComponentParam>> mParams;
    mutable std::mutex mFilterMutex;
    Ref<IVideoFilter> mFilter;
    std::atomic<bool> mIntrinsic = false;
};

/// A parameter of the value type of inSpec's default, under inComponent.
Ref<IComponentParam> CreateComponentParam(const ParamSpec& inSpec, std::weak_ptr<ComponentImpl> inComponent);
/// A copy of one of our parameters as it stands, under another component.
Ref<IComponentParam> CopyComponentParam(const Ref<IComponentParam>& inParam, std::weak_ptr<ComponentImpl> inComponent);

class MasterClipImpl final : public IMasterClip,
                             public IComponentOwner,
                             public IMasterClipComponents,
                             public VRVideoHolder,
                             public ExecutorBase
{
public:
    MasterClipImpl(std::weak_ptr<ProjectImpl> inProject, WideString inName, std::shared_ptr<ContentImpl> inContent)
        : mProject(std::move(inProject)), mName(std::move(inName)), mContent(std::move(inContent))
    {}
    /// Makes the clips and the chain, which need the object's own weak reference.
    void Finish();

    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<IMasterClip, IComponentOwner, IMasterClipComponents, IVRVideo,
                                                   IExecutor>(this, inIID);
    }
    WideString GetName() const override { return mName; }
    Ref<IProject> GetProject() const override { return RefOf<IProject>(mProject); }
    Ref<IMedia> GetMedia() const override { return mContent->GetMedia(); }
    bool HasMedia(MediaType inType) const override;
    Ref<IClip> GetClip(MediaType inType) const override;
    std::vector<Ref<ITrackItem>> GetTrackItems(MediaType inType, TickTime inStart, TickTime inEnd) const override;
    Ref<IComponentChain> GetComponentChain() const override { return InterfaceRef<IComponentChain>(mChain); }
    InterfaceRef<UnknownBase> GetObject() const override;
    Ref<IComponentChain> GetComponentChain(MediaType inType, size_t inIndex) const override;
    std::shared_ptr<ProjectImpl> FindProject() const override { return mProject.lock(); }

    const std::shared_ptr<ContentImpl>& GetContentImpl() const { return mContent; }
    MasterClipDetails GetDetails() const
    {
        std::lock_guard lock(mDetailsMutex);
        return mDetails;
    }
    void SetDetails(MasterClipDetails inDetails)
    {
        std::lock_guard lock(mDetailsMutex);
        mDetails = std::move(inDetails);
    }

private:
    const std::weak_ptr<ProjectImpl> mProject;
    const WideString mName;
    const std::shared_ptr<ContentImpl> mContent;
    mutable std::mutex mDetailsMutex;
    MasterClipDetails mDetails;
    std::shared_ptr<ClipImpl> mVideoClip;
    std::shared_ptr<ClipImpl> mAudioClip;
    std::shared_ptr<ComponentChainImpl> mChain;
};

class ChildClipImpl final : public IChildClip
{
public:
    ChildClipImpl(std::shared_ptr<ClipImpl> inClip, Ref<IMasterClip> inMasterClip, WideString inName = {})
        : mClip(std::move(inClip)), mMasterClip(std::move(inMasterClip)), mName(std::move(inName))
    {}
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<IChildClip>(this, inIID);
    }
    Ref<IClip> GetClip() const override { return InterfaceRef<IClip>(mClip); }
    Ref<IMasterClip> GetMasterClip() const override { return mMasterClip; }
    /// Its own name; empty when it keeps the master clip's.
    const WideString& GetOwnName() const { return mName; }

private:
    const std::shared_ptr<ClipImpl> mClip;
    const Ref<IMasterClip> mMasterClip;
    const WideString mName;
};

class TrackItemImpl final : public ITrackItem,
                            public IClipTrackItem,
                            public IVideoClipTrackItem,
                            public IComponentOwner,
                            public IProperties,
                            public IPropertyActions,
                            public ExecutorBase
{
public:
    TrackItemImpl(std::weak_ptr<TrackImpl> inTrack, const ClipPlacement& inPlacement)
        : mTrack(std::move(inTrack)), mStart(inPlacement.mStart), mDuration(inPlacement.mDuration),
          mTimeOffset(inPlacement.mInPoint - inPlacement.mStart)
    {}

    bool GetProperty(const zumcore::utility::ImmutableString& inName, SerializeableValueBase& ioValue) const override;
    void SetProperty(const zumcore::utility::ImmutableString& inName, const SerializeableValueBase& inValue) override;
    void ClearProperty(const zumcore::utility::ImmutableString& inName) override;
    Ref<IAction> CreateSetPropertyAction(const zumcore::utility::ImmutableString& inName,
                                         const SerializeableValueBase& inValue, bool inNotify) override;
    /// A copy of the property, null when it is not set.
    std::unique_ptr<SerializeableValueBase> CopyProperty(const zumcore::utility::ImmutableString& inName) const;
    /// Sets the property to a copy of inValue, or clears it for null.
    void RestoreProperty(const zumcore::utility::ImmutableString& inName, const SerializeableValueBase* inValue);
    /// Forgets its track once it is taken off it.
    void DetachFromTrack();
    std::shared_ptr<TrackImpl> LockTrack() const;
    /// Makes the clip and the chain, which need the object's own weak reference.
    void Finish(const Ref<IMasterClip>& inMasterClip, const ClipPlacement& inPlacement);

    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<ITrackItem, IClipTrackItem, IVideoClipTrackItem, IComponentOwner,
                                                   IProperties, IPropertyActions, IExecutor>(this, inIID);
    }
    MediaType GetMediaType() const override;
    TrackItemType GetType() const override { return kTrackItemType_Clip; }
    TickTime GetStart() const override { return mStart; }
    TickTime GetEnd() const override { return mStart + mDuration; }
    TickTime GetDuration() const override { return mDuration; }
    TickTime GetTimeOffset() const override { return mTimeOffset; }
    Ref<ITrack> GetTrack() const override;
    size_t GetTrackIndex() const override;
    Ref<ISequence> GetSequence() const override;
    Ref<IChildClip> GetChildClip() const override { return InterfaceRef<IChildClip>(mChildClip); }
    Ref<ITrackItem> GetHeadTrackItem() const override { return {}; }
    Ref<ITrackItem> GetTailTrackItem() const override { return {}; }
    Ref<IComponentChain> GetComponentChain() const override { return InterfaceRef<IComponentChain>(mChain); }
    std::shared_ptr<ProjectImpl> FindProject() const override;
    bool IsInTemporaryCopy() const override;

    bool UsesMasterClipComponents() const override { return mUsesMasterClipComponents; }
    void SetUsesMasterClipComponents(bool inUses) { mUsesMasterClipComponents = inUses; }

    /// The object of the master clip it was cut from.
    const UnknownBase* GetMasterClipObject() const { return mChildClip->GetMasterClip().GetObject(); }
    const std::shared_ptr<ChildClipImpl>& GetChildClipImpl() const { return mChildClip; }
    bool IsDisabled() const { return mDisabled.load(std::memory_order_relaxed); }
    void SetDisabled(bool inDisabled) { mDisabled.store(inDisabled, std::memory_order_relaxed); }

private:
    std::atomic<bool> mDisabled{false};
    mutable std::mutex mTrackMutex;
    std::weak_ptr<TrackImpl> mTrack; ///< under mTrackMutex
    mutable std::mutex mPropertyMutex;
    std::map<zumcore::utility::ImmutableString, std::unique_ptr<SerializeableValueBase>> mProperties;
    const TickTime mStart;
    const TickTime mDuration;
    const TickTime mTimeOffset;
    std::shared_ptr<ChildClipImpl> mChildClip;
    std::shared_ptr<ComponentChainImpl> mChain;
    std::atomic<bool> mUsesMasterClipComponents{false};
};

/// IVideoSegments in the picture format of the sequence an object belongs to; default values once it is gone.
class SequenceSegments : public IVideoSegments
{
public:
    zumcore::geom::RectT<int32_t> GetFrameRect() const override;
    zummediatypes::PixelAspectRatio GetPixelAspectRatio() const override;
    zummediatypes::FrameRate GetFrameRate() const override;
    zummediatypes::FieldType GetFieldType() const override;
    TickTime GetDuration() const override;

protected:
    virtual std::shared_ptr<SequenceImpl> FindSequence() const = 0;
};

class TrackImpl final : public ITrack, public IClipTrack, public INotification, public SequenceSegments
{
public:
    TrackImpl(std::weak_ptr<TrackGroupImpl> inGroup, int32_t inID, MediaType inType)
        : mGroup(std::move(inGroup)), mID(inID), mType(inType)
    {}
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        if (mType != kMediaType_Video && inIID == zumcore::classref::InterfaceID<IVideoSegments>())
            return nullptr;
        return zumcore::classref::AnswerInterfaces<ITrack, IClipTrack, IVideoSegments, INotification>(this, inIID);
    }
    zumcore::utility::ImmutableString GetStationName() override { return mStation.GetName(); }
    StationHolder& Station() { return mStation; }
    /// Takes the item off; false when it was not on this track.
    bool Remove(const TrackItemImpl* inItem);
    int32_t GetID() const override { return mID; }
    MediaType GetMediaType() const override { return mType; }
    Ref<ITrackGroup> GetTrackGroup() const override { return RefOf<ITrackGroup>(mGroup); }
    size_t GetTrackItemCount() const override;
    Ref<ITrackItem> GetTrackItem(size_t inIndex) const override;
    Ref<ITrackItem> GetTrackItemAt(TickTime inTime) const override;
    Ref<ITrackItem> GetTrackItem(TrackItemLookup inLookup, TickTime inTime) const override;

    /// A snapshot of its items, in time order.
    std::vector<std::shared_ptr<TrackItemImpl>> Items() const;
    /// Inserts in time order; an overlap breaks the input contract.
    void Insert(std::shared_ptr<TrackItemImpl> inItem);
    /// The earliest start and latest end of its items; false when it has none.
    bool GetSpan(TickTime& outStart, TickTime& outEnd) const;
    std::shared_ptr<TrackGroupImpl> LockGroup() const { return mGroup.lock(); }
    bool IsHidden() const { return mHidden.load(std::memory_order_relaxed); }
    void SetHidden(bool inHidden) { mHidden.store(inHidden, std::memory_order_relaxed); }

protected:
    std::shared_ptr<SequenceImpl> FindSequence() const override;

private:
    std::atomic<bool> mHidden{false};
    StationHolder mStation;
    const std::weak_ptr<TrackGroupImpl> mGroup;
    const int32_t mID;
    const MediaType mType;
    mutable std::shared_mutex mMutex;
    std::vector<std::shared_ptr<TrackItemImpl>> mItems;
};

class TrackGroupImpl final : public ITrackGroup, public IVideoTrackGroup, public SequenceSegments
{
public:
    TrackGroupImpl(std::weak_ptr<SequenceImpl> inSequence, MediaType inType)
        : mSequence(std::move(inSequence)), mType(inType)
    {}
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        if (mType == kMediaType_Video)
            return zumcore::classref::AnswerInterfaces<ITrackGroup, IVideoTrackGroup, IVideoSegments>(this, inIID);
        return zumcore::classref::AnswerInterfaces<ITrackGroup>(this, inIID);
    }
    zumcore::geom::RectT<int32_t> GetFrameRect() const override { return SequenceSegments::GetFrameRect(); }
    zummediatypes::PixelAspectRatio GetPixelAspectRatio() const override
    {
        return SequenceSegments::GetPixelAspectRatio();
    }
    zummediatypes::FrameRate GetFrameRate() const override { return SequenceSegments::GetFrameRate(); }
    zummediatypes::FieldType GetFieldType() const override { return SequenceSegments::GetFieldType(); }
    MediaType GetMediaType() const override { return mType; }
    Ref<ISequence> GetSequence() const override { return RefOf<ISequence>(mSequence); }
    size_t GetTrackCount() const override;
    Ref<ITrack> GetTrack(size_t inIndex) const override;
    Ref<ITrack> GetTrackByID(int32_t inTrackID) const override;
    TickTime GetStart() const override;
    TickTime GetEnd() const override;

    std::shared_ptr<TrackImpl> GetTrackImpl(size_t inIndex) const;
    /// The index of the track; false when it is not in the group.
    bool FindIndex(const TrackImpl* inTrack, size_t& outIndex) const;
    void Append(std::shared_ptr<TrackImpl> inTrack);
    std::shared_ptr<SequenceImpl> LockSequence() const { return mSequence.lock(); }
    /// A snapshot of its tracks, in order.
    std::vector<std::shared_ptr<TrackImpl>> Tracks() const;

protected:
    std::shared_ptr<SequenceImpl> FindSequence() const override { return mSequence.lock(); }

private:
    const std::weak_ptr<SequenceImpl> mSequence;
    const MediaType mType;
    mutable std::shared_mutex mMutex;
    std::vector<std::shared_ptr<TrackImpl>> mTracks;
};

/// A sequence; its picture format makes it video segments, and its items a track item group.
class SequenceImpl final : public ISequence,
                           public ITrackItemGroup,
                           public IVideoSegments,
                           public INotification,
                           public ISequenceActions,
                           public INode,
                           public IUniqueSerializeable,
                           public VRVideoHolder,
                           public ExecutorBase
{
public:
    SequenceImpl(std::weak_ptr<ProjectImpl> inProject, WideString inName, const SequenceFormat& inFormat,
                 bool inTemporary = false);
    /// Makes the track groups, which need the object's own weak reference.
    void Finish();

    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<ISequence, ITrackItemGroup, IVideoSegments, INotification,
                                                   ISequenceActions, INode, IUniqueSerializeable, IVRVideo, IExecutor>(
            this, inIID);
    }
    Ref<IAction> CreateSetFrameRectAction(const zumcore::geom::RectT<int32_t>& inFrame) override;
    bool IsTemporary() const override { return mTemporary; }
    zumcore::utility::Guid GetUniqueID() const override { return mUniqueID; }
    WideString GetName() const override { return mName; }
    Ref<IProject> GetProject() const override { return RefOf<IProject>(mProject); }
    zummediatypes::FrameRate GetFrameRate() const override { return GetFormat().mFrameRate; }
    zumcore::geom::RectT<int32_t> GetFrameRect() const override;
    zummediatypes::PixelAspectRatio GetPixelAspectRatio() const override { return GetFormat().mPixelAspectRatio; }
    zummediatypes::FieldType GetFieldType() const override { return GetFormat().mFieldType; }
    TickTime GetDuration() const override;
    Ref<ITrackGroup> GetTrackGroup(MediaType inType) const override;
    Ref<ITrackItemGroup> GetTrackItemGroup() const override;
    Ref<IMasterClip> GetMasterClip() const override;
    zumcore::utility::ImmutableString GetFlavor() const override { return GetFormat().mFlavor; }
    std::vector<Ref<ITrackItem>> GetTrackItems(MediaType inType) const override;
    zumcore::utility::ImmutableString GetStationName() override { return mStation.GetName(); }
    std::shared_ptr<ProjectImpl> FindProject() const override { return mProject.lock(); }
    bool IsInTemporaryCopy() const override { return mTemporary; }

    /// A copy: the frame may change while others read it.
    SequenceFormat GetFormat() const
    {
        std::lock_guard lock(mFormatMutex);
        return mFormat;
    }
    /// Sets the frame's size; the frame always starts at the origin.
    void SetFrameSize(int32_t inWidth, int32_t inHeight);
    std::shared_ptr<TrackGroupImpl> GetGroupImpl(MediaType inType) const;
    /// Its items of that type, as GetTrackItems orders them.
    std::vector<std::shared_ptr<TrackItemImpl>> ItemImpls(MediaType inType) const;
    /// Gives it its master clip, once, while it is being built.
    void SetMasterClip(std::shared_ptr<MasterClipImpl> inMasterClip) { mMasterClip = std::move(inMasterClip); }
    /// A new track ID: one counter for every group, so that IDs stay unique in the sequence.
    int32_t NextTrackID() { return mNextTrackID++; }

private:
    const std::weak_ptr<ProjectImpl> mProject;
    const WideString mName;
    const bool mTemporary;
    const zumcore::utility::Guid mUniqueID;
    mutable std::mutex mFormatMutex;
    SequenceFormat mFormat; ///< under mFormatMutex
    std::shared_ptr<TrackGroupImpl> mVideo;
    std::shared_ptr<TrackGroupImpl> mAudio;
    // Held strongly: the master clip reaches its sequence only through a weak link, so this makes no cycle.
    std::shared_ptr<MasterClipImpl> mMasterClip;
    std::atomic<int32_t> mNextTrackID{1};
    StationHolder mStation;
};

} // namespace BE::detail
