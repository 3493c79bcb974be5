/*
 * Ties the plug-in calls of one effect instance to the project objects around it. A CallScope puts
 * the module and the clip's in point on the block, becomes the thread's current call and collects
 * the layers noted as checked out; its end takes all of this away again. The geometry getters turn
 * the weakly held owner into a strong reference and ask the master clip first, then the clip track
 * item, then the stored values. The free functions at the end do the timing and scaling for them.
 * Only the nesting queries take the project's read lock; the block has no lock of its own.
 */
#include "Src/FXSupport/FXEffectReference.h"

#include "Platform/Frames/EffectWorld.h"
#include "Platform/PluginSupport/InstanceIDMap.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/BackendLock.h"
#include "Platform/Project/Project.h"
#include "Platform/Project/ProjectUtils.h"
#include "Src/Effect/FXVideoFilter.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;
using zummediatypes::TickTime;

namespace {

// Any two fixed values will do; they only tell a live block from a stray pointer.
constexpr uint32_t kFirstMarker = 0x56544652;  // "VTFR"
constexpr uint32_t kSecondMarker = 0x46584546; // "FXEF"

constexpr const char* kMosaicMatchName = "FX.ORVN Mosaic";

// Contract reports name the function and argument as callers have always read them.
constexpr const char* kContractSource = "FXEffectReference";

// Used where a master clip has no video to give its rate.
constexpr zummediatypes::FrameRate kDefaultFrameRate{8475667200};

// The weak fields hold the common base type, so that one field can keep either kind of owner. The
// getters ask for the wanted interface when they turn the weak reference back into a strong one.
template <class I>
std::weak_ptr<UnknownBase> WeakOf(const InterfaceRef<I>& inRef)
{
    return inRef.GetWeakReference();
}

// Edges of left 10, top 20, right 110 and bottom 70 become the origin 10, 20 and the size 100 by
// 50.
FXRect ToOriginAndSize(const zumcore::geom::RectT<int32_t>& inEdges)
{
    return {inEdges.left, inEdges.top, inEdges.Width(), inEdges.Height()};
}

// The video clip a clip track item plays; empty links on the way throw the null-pointer exception.
InterfaceRef<BE::IVideoClip> VideoClipOf(const InterfaceRef<BE::IClipTrackItem>& inItem)
{
    InterfaceRef<BE::IChildClip> child = inItem->GetChildClip();
    InterfaceRef<BE::IVideoClip> video(child->GetClip());
    if (!video)
        zumcore::config::DoThrowNullPtrException(zumcore::debug::GetTypeName<BE::IVideoClip>());
    return video;
}

// Rounds positive sizes half up and never returns 0: 2.4 gives 2, 2.5 gives 3, and 0.3 gives 0,
// which becomes 1 so that a scaled frame keeps at least one pixel on each axis.
int32_t RoundedSize(double inSize)
{
    const int32_t size = static_cast<int32_t>(std::trunc(inSize + 0.5));
    return size == 0 ? 1 : size;
}

} // namespace

KX_Err FX40CB_abort(KX_ProgressInfo)
{
    return KX_Err_NONE;
}

KX_Err FX40CB_progress(KX_ProgressInfo)
{
    return KX_Err_NONE;
}

FXEffectReference::FXEffectReference()
{
    // Neither marker has a default in its struct, so a block passes IsValidEffectRef only once
    // both are written here or copied from a valid block.
    mHead.mFirstMarker = kFirstMarker;
    mState.mSecondMarker = kSecondMarker;
    mState.mCallbackInstanceID = boost::shared_ptr<InstanceID>(new InstanceID());
    mState.mOpaqueEffectData = boost::shared_ptr<OpaqueEffectData>(new OpaqueEffectData());
}

// The two atomic members are left out on purpose of the copy: their own initialisers set them to
// 0, so a request pending on the source is not answered twice.
FXEffectReference::FXEffectReference(const FXEffectReference& inOther) : mHead(inOther.mHead), mState(inOther.mState) {}

FXEffectReference& FXEffectReference::operator=(const FXEffectReference& inOther)
{
    if (this != &inOther)
    {
        mHead = inOther.mHead;
        // This also takes over the pointers the block does not own, such as the background frame,
        // the compound action and the smart-render extras. The copy may use them only as long as
        // the source's caller keeps them alive.
        mState = inOther.mState;
        mUpdateParamsUIPending.store(0);
        mBackgroundProgressState.store(0);
    }
    return *this;
}

FXEffectReference::~FXEffectReference()
{
    // The handler may refer to the instance around this block; it goes before anything it could use.
    mState.mRelativeTransformHandler.reset();
}

bool FXEffectReference::IsValidEffectRef(const void* inEffectRef)
{
    if (!inEffectRef)
        zumcore::debug::FailContract("inEffectRef != 0", "ML::FXEffectReference::IsValidEffectRef", kContractSource,
                                     __LINE__);
    const auto* block = static_cast<const FXEffectReference*>(inEffectRef);
    // One marker sits in the fixed head and the other deep in the state, so both ends of the
    // layout have to match, not just the first bytes.
    return block->mHead.mFirstMarker == kFirstMarker && block->mState.mSecondMarker == kSecondMarker;
}

namespace {

/// The innermost plug-in call on this thread, which keeps the layers checked out during it.
thread_local FXEffectReference::CallScope* tCurrentCall = nullptr;

// Layers are matched by their bindings and not by address, because the scope stores a copy of the
// layer record.
bool SameBinding(const KX_LayerDef& inA, const KX_LayerDef& inB)
{
    return inA.frame_binding == inB.frame_binding && inA.gpu_frame == inB.gpu_frame;
}

} // namespace

FXEffectReference::CallScope::CallScope(FXEffectReference* inEffectRef, FXEffectModuleRef inModule)
    : mEffectRef(inEffectRef), mOuter(tCurrentCall)
{
    if (mEffectRef)
    {
        mEffectRef->SetModule(std::move(inModule));
        // The destructor does not run when a constructor throws, so a failure to work out the in
        // point must take the module off the block here.
        try
        {
            mEffectRef->UpdateClipInPoint();
        }
        catch (...)
        {
            mEffectRef->SetModule({});
            throw;
        }
    }
    // Comes last, so that a throw above leaves the thread's current call pointing at the outer
    // scope and not at a dead object.
    tCurrentCall = this;
}

FXEffectReference::CallScope::~CallScope()
{
    // Calls can nest on one thread. From here on, checkouts are noted in the outer call again,
    // while this scope releases only its own list.
    tCurrentCall = mOuter;
    ReleaseCheckouts();
    // A scope without a block still collects and releases checkouts; only the block's context is
    // skipped.
    if (!mEffectRef)
        return;
    mEffectRef->ResetClipInPoint();
    mEffectRef->SetModule({});
}

void FXEffectReference::CallScope::NoteCheckout(const KX_LayerDef& inLayer)
{
    // A layer without either binding holds no frame that would have to be released, so it is not
    // listed.
    if (!tCurrentCall || (!inLayer.frame_binding && !inLayer.gpu_frame))
        return;
    tCurrentCall->mCheckouts.push_back({inLayer, VF::GetKXWorldFrameMapping(&inLayer)});
}

void FXEffectReference::CallScope::NoteCheckin(const KX_LayerDef& inLayer)
{
    if (!tCurrentCall)
        return;
    std::vector<Checkout>& checkouts = tCurrentCall->mCheckouts;
    const auto found = std::find_if(checkouts.begin(), checkouts.end(), [&](const Checkout& inCheckout) {
        return SameBinding(inCheckout.mLayer, inLayer);
    });
    if (found != checkouts.end())
        checkouts.erase(found);
}

void FXEffectReference::CallScope::ReleaseCheckouts() noexcept
{
    for (Checkout& checkout : mCheckouts)
    {
        // The mapping is looked up again at this point because the layer may have been disposed of
        // since its checkout; only a binding that still leads to the noted frame is released.
        if (!checkout.mFrame || VF::GetKXWorldFrameMapping(&checkout.mLayer) != checkout.mFrame)
            continue;
        if (checkout.mLayer.frame_binding)
            VF::DisposeKX_WorldFromVideoFrame(&checkout.mLayer);
        else
            VF::DispposeEffectWorldGPU(&checkout.mLayer);
    }
    mCheckouts.clear();
}

void FXEffectReference::SetModule(FXEffectModuleRef inModule)
{
    mState.mModule = std::move(inModule);
}

void FXEffectReference::UpdateClipInPoint()
{
    if (GetMasterClip())
    {
        mState.mClipEffectiveInPoint = zummediatypes::kTime_Zero;
        return;
    }
    // For an owner that is neither a master clip nor a clip track item the in point stays as it
    // was, normally kTime_Unset, and ApplyClipInPoint then adds nothing.
    if (InterfaceRef<BE::IClipTrackItem> item = GetClipTrackItem())
        mState.mClipEffectiveInPoint = CalculateClipEffectiveInPoint(item);
}

void FXEffectReference::ResetClipInPoint()
{
    mState.mClipEffectiveInPoint = kTime_Unset;
}

void FXEffectReference::SetMasterClip(const InterfaceRef<BE::IMasterClip>& inMasterClip)
{
    // Shares its field with SetTrackItem, so setting one kind of owner replaces the other.
    mState.mOwner = WeakOf(inMasterClip);
}

void FXEffectReference::SetTrackItem(const InterfaceRef<BE::ITrackItem>& inTrackItem)
{
    mState.mOwner = WeakOf(inTrackItem);
}

InterfaceRef<BE::IMasterClip> FXEffectReference::GetMasterClip() const
{
    // The conversion yields an empty reference once the owner is gone or lacks the interface,
    // which is how the callers tell the kinds of owner apart.
    return InterfaceRef<BE::IMasterClip>(mState.mOwner);
}

InterfaceRef<BE::ITrackItem> FXEffectReference::GetTrackItem() const
{
    return InterfaceRef<BE::ITrackItem>(mState.mOwner);
}

InterfaceRef<BE::IClipTrackItem> FXEffectReference::GetClipTrackItem() const
{
    return InterfaceRef<BE::IClipTrackItem>(mState.mOwner);
}

void FXEffectReference::SetSequence(const InterfaceRef<BE::ISequence>& inSequence, int32_t inTimelineID)
{
    mState.mSequence = WeakOf(inSequence);
    mState.mContainingTimelineID = inTimelineID;
}

InterfaceRef<BE::ISequence> FXEffectReference::GetSequence() const
{
    return InterfaceRef<BE::ISequence>(mState.mSequence);
}

InterfaceRef<BE::IExecutor> FXEffectReference::GetMasterClipOrSequence() const
{
    if (InterfaceRef<BE::IMasterClip> masterClip = GetMasterClip())
        return InterfaceRef<BE::IExecutor>(std::move(masterClip));
    InterfaceRef<BE::ISequence> sequence = GetSequence();
    // The sequence alone is not enough: once the track item is gone the answer is empty, even if
    // the sequence still lives.
    if (sequence && GetTrackItem())
        return InterfaceRef<BE::IExecutor>(std::move(sequence));
    return {};
}

int32_t FXEffectReference::GetTrackID() const
{
    if (mState.mSequence.expired())
        return 0;
    InterfaceRef<BE::ISequence> sequence = GetSequence();
    InterfaceRef<BE::ITrackItem> item = GetTrackItem();
    const size_t index = item ? item->GetTrackIndex() : 0;
    InterfaceRef<BE::ITrackGroup> group = sequence->GetTrackGroup(MF::kMediaType_Video);
    if (!group)
        return 0;
    InterfaceRef<BE::ITrack> track = group->GetTrack(index);
    return track ? track->GetID() : 0;
}

namespace {

constexpr std::string_view kNestingSite = "ML::FXEffectReference nesting";
// The whole of any sequence that can nest another: 100 hours each way.
constexpr TickTime kNestingSpan{zummediatypes::kTicksPerSecond * 360000};

// The items that nest the sequence of the owner track item, in the project's order; none without such an owner.
std::vector<InterfaceRef<BE::ITrackItem>> NestingItemsOf(const InterfaceRef<BE::ITrackItem>& inOwner)
{
    if (!inOwner)
        return {};
    // The way leads from the item to its sequence, on to the master clip that stands for that
    // sequence, and from there to the items that play this clip. Both callers hold the project's
    // read lock during the walk.
    const InterfaceRef<BE::ISequence> sequence = BE::TrackItemUtils::GetSequence(inOwner);
    const InterfaceRef<BE::IMasterClip> masterClip =
        sequence ? sequence->GetMasterClip() : InterfaceRef<BE::IMasterClip>();
    if (!masterClip)
        return {};
    return masterClip->GetTrackItems(BE::kMediaType_Any, TickTime(-kNestingSpan.GetTicks()), kNestingSpan);
}

} // namespace

bool FXEffectReference::HasVideoTrackItemGroup(const InterfaceRef<BE::ITrackItem>& inTrackItem)
{
    // FindNestedSequenceTrackItems calls this with the read lock already held, so the lock is
    // taken twice on one thread along that path.
    BE::ScopedReadLock lock(kNestingSite);
    const InterfaceRef<BE::ISequence> sequence = BE::TrackItemUtils::GetSequence(inTrackItem);
    if (!sequence)
        return false;
    const InterfaceRef<BE::ITrackItemGroup> group = sequence->GetTrackItemGroup();
    if (!group)
        return false;
    const auto items = group->GetTrackItems(BE::kMediaType_Video);
    return std::any_of(items.begin(), items.end(), [&](const InterfaceRef<BE::ITrackItem>& inItem) {
        // Compares the objects behind the references, so the item itself must be in the group, not
        // one with equal content.
        return inItem.GetSharedObject() == inTrackItem.GetSharedObject();
    });
}

InterfaceRef<BE::IClipTrackItem>
FXEffectReference::FindNestedSequenceTrackItems(const zumcore::utility::ImmutableString& inFlavor) const
{
    BE::ScopedReadLock lock(kNestingSite);
    for (const InterfaceRef<BE::ITrackItem>& item : NestingItemsOf(GetTrackItem()))
    {
        if (HasVideoTrackItemGroup(item) && BE::TrackItemUtils::IsSequenceFlavor(item, inFlavor))
            return InterfaceRef<BE::IClipTrackItem>(item);
    }
    return {};
}

bool FXEffectReference::IsFirstNestingTrackItemOfFlavor(const zumcore::utility::ImmutableString& inFlavor) const
{
    BE::ScopedReadLock lock(kNestingSite);
    const auto items = NestingItemsOf(GetTrackItem());
    // Looks at the front item alone and, unlike FindNestedSequenceTrackItems, neither goes on to
    // later items nor asks whether it is a video item of its sequence.
    return !items.empty() && BE::TrackItemUtils::IsSequenceFlavor(items.front(), inFlavor);
}

void FXEffectReference::SetTransformTrackItem(const InterfaceRef<BE::ITrackItem>& inTrackItem)
{
    mState.mTransformTrackItem = WeakOf(inTrackItem);
}

InterfaceRef<BE::ITrackItem> FXEffectReference::GetTransformTrackItem() const
{
    return InterfaceRef<BE::ITrackItem>(mState.mTransformTrackItem);
}

FXEffectModuleRef FXEffectReference::GetModule() const
{
    // Within a CallScope the module is at hand. Outside one the index lookup runs, and that needs
    // an installed finder, or its contract check fails.
    if (mState.mModule)
        return mState.mModule;
    return FindFXModuleByIndex(mState.mModuleID);
}

bool FXEffectReference::IsMosaicEffect()
{
    // The answer is part of the copied state, so copies do not ask again. Having no module counts
    // as not being the mosaic effect, and that answer is kept as well.
    if (!mState.mMosaicCheckDone)
    {
        FXEffectModuleRef module = GetModule();
        static const zumcore::utility::ImmutableString sMosaic(kMosaicMatchName);
        mState.mIsMosaicEffect = module && module->GetMatchName() == sMosaic ? 1 : 0;
        mState.mMosaicCheckDone = 1;
    }
    return mState.mIsMosaicEffect != 0;
}

void FXEffectReference::SetComponentParams(const BE::ComponentParamVector& inParams)
{
    // GetComponentParams hands out the address of this very vector, so a caller may pass it back
    // in; the copy is then skipped and only the records are refreshed.
    if (&inParams != &mState.mComponentParams)
        mState.mComponentParams = inParams;
    const BE::ComponentParamVector& params = mState.mComponentParams;
    std::vector<VideoFilterUpdateUI>& records = mState.mUpdateUIList;
    // Going from 3 to 4 parameters makes 4 new records and drops the old marks. With the count
    // still at 3, each record keeps its marks and points to the new parameter at its index.
    if (records.size() != params.size())
    {
        records.clear();
        records.reserve(params.size());
        for (const auto& param : params)
            records.emplace_back(param);
        return;
    }
    for (size_t index = 0; index < params.size(); ++index)
        records[index].SetParam(params[index]);
}

InterfaceRef<BE::IComponentParam> FXEffectReference::GetComponentParam(uint32_t inIndex) const
{
    if (inIndex < mState.mComponentParams.size())
        return mState.mComponentParams[inIndex];
    return {};
}

void FXEffectReference::ApplyClipInPoint(TickTime inTime, TickTime& outTime) const
{
    // inTime is a copy, so a caller may pass the same variable for both arguments. With an in
    // point of 5 s, a time of 2 s becomes 7 s.
    outTime = inTime;
    if (mState.mIgnoreClipInPoint || mState.mClipEffectiveInPoint == kTime_Unset)
        return;
    outTime += mState.mClipEffectiveInPoint;
}

zummediatypes::PixelAspectRatio FXEffectReference::GetPixelAspectRatio() const
{
    if (InterfaceRef<BE::IMasterClip> masterClip = GetMasterClip())
        return GetMasterClipPixelAspectRatio(masterClip);
    if (InterfaceRef<BE::IClipTrackItem> item = GetClipTrackItem())
        return VideoClipOf(item)->GetPixelAspectRatio();
    return mState.mLayerPixelAspectRatio;
}

FXRect FXEffectReference::GetLayerBounds() const
{
    if (InterfaceRef<BE::IMasterClip> masterClip = GetMasterClip())
        return GetMasterClipVideoBounds(masterClip);
    if (InterfaceRef<BE::IClipTrackItem> item = GetClipTrackItem())
    {
        InterfaceRef<BE::IVideoClip> video = VideoClipOf(item);
        // Only a clip track item has its bounds fitted into the layer; a master clip above reports
        // its own frame bounds unscaled.
        return FitClipBoundsToLayer(ToOriginAndSize(video->GetFrameBounds()),
                                    static_cast<int32_t>(video->GetFrameFittingMode()), mState.mLayerRect,
                                    mState.mLayerPixelAspectRatio, video->GetPixelAspectRatio());
    }
    return mState.mLayerRect;
}

KX_LayerDef* FXEffectReference::GetBackgroundFrame()
{
    // Asking counts as use, even when the frame handed out is null. The mark lasts until the next
    // SetBackgroundFrame clears it.
    mState.mBackgroundFrameUsed = 1;
    return mState.mBackgroundFrame;
}

void FXEffectReference::SetBackgroundFrame(KX_LayerDef* inFrame, int32_t inTransferMode)
{
    mState.mBackgroundFrame = inFrame;
    mState.mBackgroundTransferMode = inTransferMode;
    mState.mBackgroundFrameUsed = 0;
}

int32_t FXEffectReference::GetFilterInstanceID() const
{
    return mState.mFilterInstanceID ? mState.mFilterInstanceID->GetID() : 0;
}

int32_t FXEffectReference::GetCallbackInstanceID() const
{
    return mState.mCallbackInstanceID ? mState.mCallbackInstanceID->GetID() : 0;
}

InterfaceRef<FXVideoFilter> FindEffectInstance(const FXEffectReference& inEffect)
{
    // Copies of a block share its callback instance ID, so a short-lived copy leads to the same
    // instance as its source.
    return InterfaceRef<FXVideoFilter>(GetRefFromCallbackInstanceID(inEffect.GetCallbackInstanceID()));
}

void FXEffectReference::ResetOpaqueEffectData()
{
    // Replaces this block's pointer only; blocks that shared the old slot go on using it.
    mState.mOpaqueEffectData = boost::shared_ptr<OpaqueEffectData>(new OpaqueEffectData());
}

void FXEffectReference::ApplyRelativeTransform(const RelativeTransformData& inData) const
{
    if (mState.mRelativeTransformHandler && *mState.mRelativeTransformHandler)
        (*mState.mRelativeTransformHandler)(inData);
}

TickTime CalculateClipEffectiveInPoint(const InterfaceRef<BE::IClipTrackItem>& inItem)
{
    if (!inItem)
        zumcore::debug::FailContract("inClipTrackItem != 0", "ML::CalculateClipEffectiveInPoint", kContractSource,
                                     __LINE__);
    InterfaceRef<BE::IChildClip> child = inItem->GetChildClip();
    InterfaceRef<BE::IClip> clip = child->GetClip();
    TickTime inPoint = clip->GetInPoint();
    // An item reaching over the head (a transition) starts playing this media before the item itself does.
    if (const InterfaceRef<BE::ITrackItem> head = inItem->GetHeadTrackItem())
        inPoint -= InterfaceRef<BE::ITrackItem>(inItem)->GetStart() - head->GetStart();
    return inPoint;
}

TickTime CalculateClipEffectiveOutPoint(const InterfaceRef<BE::IClipTrackItem>& inItem)
{
    if (!inItem)
        zumcore::debug::FailContract("inClipTrackItem != 0", "ML::CalculateClipEffectiveOutPoint", kContractSource,
                                     __LINE__);
    InterfaceRef<BE::IChildClip> child = inItem->GetChildClip();
    InterfaceRef<BE::IClip> clip = child->GetClip();
    TickTime outPoint = clip->GetOutPoint(false);
    // Likewise an item reaching over the tail plays it on after the item's end.
    if (const InterfaceRef<BE::ITrackItem> tail = inItem->GetTailTrackItem())
        outPoint += tail->GetEnd() - InterfaceRef<BE::ITrackItem>(inItem)->GetEnd();
    return outPoint;
}

FXRect FitClipBoundsToLayer(const FXRect& inClipBounds, int32_t inFitting, const FXRect& inLayerRect,
                            const zummediatypes::PixelAspectRatio& inLayerRatio,
                            const zummediatypes::PixelAspectRatio& inClipRatio)
{
    const double layerRatio = inLayerRatio.ToDouble();
    const double clipRatio = inClipRatio.ToDouble();
    // Sizes and ratios of zero are turned away here because the clip's height, width and ratio are
    // divisors below.
    if (inFitting == kFXFrameFitting_None || inClipBounds.width == 0 || inClipBounds.height == 0 ||
        inLayerRect.width == 0 || inLayerRect.height == 0 || layerRatio == 0.0 || clipRatio == 0.0)
        return inClipBounds;

    double scaleY = static_cast<double>(inLayerRect.height) / inClipBounds.height;
    // Widths are compared as displayed, so each is multiplied by its pixel ratio. The resulting
    // width is in clip pixels: a layer 500 wide at ratio 2 stretches a clip of ratio 1 to a width
    // of 1000.
    double scaleX = (layerRatio * inLayerRect.width) / (clipRatio * inClipBounds.width);
    // For a 1000 by 500 clip in a 500 by 500 layer, both at ratio 1, scaleX is 0.5 and scaleY is
    // 1. Fit gives 500 by 250, fill 1000 by 500, and any other value 500 by 500.
    if (inFitting == kFXFrameFitting_Fit)
        scaleX = scaleY = std::min(scaleX, scaleY);
    else if (inFitting == kFXFrameFitting_Fill)
        scaleX = scaleY = std::max(scaleX, scaleY);
    // The origin stays that of the clip; the result is neither moved to the layer's origin nor
    // centred in it.
    return {inClipBounds.x, inClipBounds.y, RoundedSize(inClipBounds.width * scaleX),
            RoundedSize(inClipBounds.height * scaleY)};
}

InterfaceRef<BE::IVideoClip> GetVideoClip(const InterfaceRef<BE::IMasterClip>& inMasterClip)
{
    // The reference must not be empty here. The frame-rate function tests it first, and the two
    // block getters pass on only a master clip they have found.
    if (!inMasterClip->HasMedia(BE::kMediaType_Video))
        return {};
    return InterfaceRef<BE::IVideoClip>(inMasterClip->GetClip(BE::kMediaType_Video));
}

zummediatypes::FrameRate GetMasterClipFrameRate(const InterfaceRef<BE::IMasterClip>& inMasterClip)
{
    if (!inMasterClip)
        return kDefaultFrameRate;
    InterfaceRef<BE::IVideoClip> video = GetVideoClip(inMasterClip);
    // The default serves two cases, an empty reference and a master clip without video, so callers
    // get a usable rate for both.
    return video ? BE::VideoClipUtils::GetFrameRate(video) : kDefaultFrameRate;
}

FXRect GetMasterClipVideoBounds(const InterfaceRef<BE::IMasterClip>& inMasterClip)
{
    InterfaceRef<BE::IVideoClip> video = GetVideoClip(inMasterClip);
    return video ? ToOriginAndSize(video->GetFrameBounds()) : FXRect{};
}

zummediatypes::PixelAspectRatio GetMasterClipPixelAspectRatio(const InterfaceRef<BE::IMasterClip>& inMasterClip)
{
    InterfaceRef<BE::IVideoClip> video = GetVideoClip(inMasterClip);
    return video ? video->GetPixelAspectRatio() : zummediatypes::PixelAspectRatio();
}

} // namespace ML
