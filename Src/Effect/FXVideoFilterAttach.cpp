// Attaching an instance to the clip it works on, and the idle event a plug-in can ask for.

#include "Src/Effect/FXVideoFilter.h"

#include "Platform/Base/FloatToInt.h"
#include "Platform/Core/MainThread.h"
#include "Platform/Core/QueueOnlyOnce.h"
#include "Platform/PluginSupport/TimelineSuiteObject.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/BackendLock.h"
#include "Platform/Project/Project.h"
#include "Platform/Project/ProjectUtils.h"
#include "Src/Effect/BusyScope.h"
#include "Src/Effect/EditCollector.h"
#include "Src/Effect/FXVideoFilterCommandSupport.h"
#include "Src/Effect/FXVideoFilterRenderSupport.h"
#include "Src/FXSupport/Parameters/FXParameterList.h"
#include "Src/Module/FXVideoFilterModule.h"

#include <boost/make_shared.hpp>

#include <mutex>
#include <set>
#include <span>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;
using zumcore::threads::ScopedLock;

namespace {

/// Idle events run this long after the request, in the main-thread executor's unit.
constexpr int32_t kIdleEventDelay = 250;
/// Out flag after the idle event: the plug-in wants the frame rendered again.
constexpr uint32_t kOutFlag_Rerender = KX_OutFlag_RERENDER;

/// The instances with an idle event posted and not yet run.
struct PendingIdleEvents
{
    // Guards mInstances. It is held for the insert or the erase alone, not while an event is
    // posted or run.
    std::recursive_mutex mMutex;
    // The weak references keep no instance alive. owner_less orders them by control block, so an
    // entry can still be found and erased after its instance has died.
    std::set<std::weak_ptr<UnknownBase>, std::owner_less<std::weak_ptr<UnknownBase>>> mInstances;
};

// The local static is constructed on the first call, and the language makes that safe when several
// threads get here together.
PendingIdleEvents& Pending()
{
    static PendingIdleEvents sPending;
    return sPending;
}

/// Two references name the same owner; two empty ones count as the same.
template <class T>
bool SameObject(const InterfaceRef<T>& inA, const InterfaceRef<T>& inB)
{
    return inA.GetObject() == inB.GetObject();
}

/// Holds a mode of the project lock taken with a try-lock.
template <class Mutex>
class HeldBackendLock
{
public:
    // The try does not block. mLocked records whether it succeeded, and callers must ask
    // IsLocked() before they rely on the lock.
    explicit HeldBackendLock(const Mutex& inMutex) : mMutex(inMutex), mLocked(inMutex.TryLock()) {}
    ~HeldBackendLock()
    {
        if (mLocked)
            mMutex.Unlock();
    }
    // A copy would unlock the same mutex a second time.
    HeldBackendLock(const HeldBackendLock&) = delete;
    HeldBackendLock& operator=(const HeldBackendLock&) = delete;
    bool IsLocked() const { return mLocked; }
    // Gives the lock back before the scope ends. Clearing mLocked keeps the destructor, or a
    // second call, from unlocking again.
    void Unlock()
    {
        if (mLocked)
            mMutex.Unlock();
        mLocked = false;
    }

private:
    const Mutex& mMutex;
    bool mLocked;
};

} // namespace

// Attaching the item already held changes nothing, and that includes clearing an empty reference.
// Otherwise the reference is switched and the clones are dropped under one hold of the instance
// lock, so RetrieveOrCreateClone, which takes the same lock, cannot hand out a clone of the old
// item in between.
void FXVideoFilter::SetTrackItem(InterfaceRef<BE::ITrackItem> inTrackItem)
{
    if (SameObject(inTrackItem, mEffectReference.GetTrackItem()))
        return;
    ScopedLock lock(mInstanceMutex, "FXVideoFilter::SetTrackItem");
    mEffectReference.SetTrackItem(inTrackItem);
    // Clones would go on rendering for the old owner.
    ClearAllClones();
    // Setup runs here on the main thread alone, and just when the plug-in has no sequence data
    // yet. On another thread it is left to a later call such as CallIdleEvent, which runs
    // SequenceSetup itself.
    if (zumcore::threads::CurrentThreadIsMainThread() && !mInData.GetSequenceData())
        SequenceSetup(zummediatypes::TickTime(), 0);
}

void FXVideoFilter::SetMasterClip(InterfaceRef<BE::IMasterClip> inMasterClip)
{
    if (SameObject(inMasterClip, mEffectReference.GetMasterClip()))
        return;

    // Looked up before the instance lock is taken. It stays empty when there is no master clip or
    // the clip has no video, and the new timeline object then gets no cutlist provider.
    InterfaceRef<MF::IRenderableCutlistProvider> provider;
    if (inMasterClip)
    {
        if (InterfaceRef<BE::IVideoClip> videoClip = ML::GetVideoClip(inMasterClip))
            provider = InterfaceRef<MF::IRenderableCutlistProvider>(std::move(videoClip));
    }

    {
        ScopedLock lock(mInstanceMutex, "FXVideoFilter::SetMasterClip");
        mEffectReference.SetMasterClip(inMasterClip);
        // A fresh timeline object is made for the new clip instead of changing the old one, so the
        // ID made from it below is new as well.
        mTimelineSuiteObject = CreateTimelineSuiteObject();
        if (provider)
            mTimelineSuiteObject->SetCutlistProvider(provider, GetMasterClipFrameRate(inMasterClip));
        ClearAllClones();
    }

    mTimelineInstanceID = boost::make_shared<InstanceID>(InterfaceRef<UnknownBase>(mTimelineSuiteObject));
    // The plug-in's timeline is the master clip itself.
    mEffectReference.SetSequence({}, mTimelineInstanceID->GetID());
    if (zumcore::threads::CurrentThreadIsMainThread() && !mInData.GetSequenceData())
        SequenceSetup(zummediatypes::TickTime(), 0);
}

// Moves the instance to another sequence under one hold of the lock: the plug-in's old data is set
// down first, then the timeline object, its ID and the reference are replaced, and then setup may
// run again. Setting down after the switch would run that command against the new sequence.
void FXVideoFilter::SetSequence(InterfaceRef<BE::ISequence> inSequence)
{
    if (SameObject(inSequence, mEffectReference.GetSequence()))
        return;
    ScopedLock lock(mInstanceMutex, "FXVideoFilter::SetSequence");
    // The plug-in's data belongs to the old sequence.
    if (mSequenceSetUp)
        SequenceSetdown();
    mTimelineSuiteObject = CreateTimelineSuiteObject();
    mTimelineSuiteObject->SetSequence(inSequence);
    mTimelineInstanceID = boost::make_shared<InstanceID>(InterfaceRef<UnknownBase>(mTimelineSuiteObject));
    mEffectReference.SetSequence(inSequence, mTimelineInstanceID->GetID());
    // The test sees the state after the setdown above. Data that is still present is kept and no
    // second setup is made.
    if (zumcore::threads::CurrentThreadIsMainThread() && !mInData.GetSequenceData())
        SequenceSetup(zummediatypes::TickTime(), 0);
    // Dropped last, but still under the lock taken above, so no clone can be made from the
    // half-switched state.
    ClearAllClones();
}

// Posts one delayed CallIdleEvent to the main thread. Requests made while one is pending are
// merged: the set insert fails for the second and nothing more is posted. The posted call holds a
// weak reference, so it does not prolong the instance's life.
void FXVideoFilter::QueueIdleEvent()
{
    const std::weak_ptr<UnknownBase> self = GetWeakReference();
    bool post = false;
    {
        PendingIdleEvents& pending = Pending();
        const std::lock_guard<std::recursive_mutex> lock(pending.mMutex);
        // insert().second is true for the first request and false while an earlier one still
        // waits. Three requests in a row therefore post one event.
        post = pending.mInstances.insert(self).second;
    }
    if (!post)
        return;
    std::shared_ptr<zumcore::threads::AsyncEventLoopAdaptor> mainThread = zumcore::threads::GetRegisteredMainThread();
    // Captures its own copy of the weak reference, so self is still usable below after the lambda
    // has been moved away.
    auto run = [self] {
        {
            PendingIdleEvents& pending = Pending();
            const std::lock_guard<std::recursive_mutex> lock(pending.mMutex);
            // Erased before the event runs, so that a request made during CallIdleEvent, including
            // its own retry, is posted again and not taken for a duplicate.
            pending.mInstances.erase(self);
        }
        // Becomes empty when the instance has gone in the meantime; otherwise it keeps the
        // instance alive for the length of the call.
        InterfaceRef<FXVideoFilter> instance(self);
        if (instance)
            instance->CallIdleEvent();
    };
    if (!mainThread || !mainThread->CallAsync(std::move(run), kIdleEventDelay))
    {
        // Nothing will run it: let a later request try again.
        PendingIdleEvents& pending = Pending();
        const std::lock_guard<std::recursive_mutex> lock(pending.mMutex);
        pending.mInstances.erase(self);
    }
}

// Sends the plug-in its idle command and takes over what it changed: sequence data, parameter
// values and edits collected through the effect reference. It needs both the project's write lock
// and the instance lock, and tries again later when either is taken. The collected edits are
// executed at the end, after both locks are released.
void FXVideoFilter::CallIdleEvent()
{
    const InterfaceRef<BE::IExecutor> owner = mEffectReference.GetMasterClipOrSequence();
    if (!owner)
        return;
    // Declared outside the locked block because it must outlive the locks: its edits are executed
    // after the block.
    MultiCompoundAction collector;

    {
        // Both locks are tried, not waited for, so the main thread does not stall behind a render
        // or an edit.
        HeldBackendLock<BE::WriteMutex> writeLock(BE::GetBackendWriteLock());
        ScopedLock lock(mInstanceMutex, std::try_to_lock);
        if (!writeLock.IsLocked() || !lock.IsLocked())
        {
            // Both are let go before the new request is posted, and the request comes back after
            // the usual delay of 250.
            lock.Unlock();
            writeLock.Unlock();
            QueueIdleEvent();
            return;
        }

        const BusyScope busy(mBusyCount);
        // The reference points at the local collector during the command. Restore puts the earlier
        // pointer back on every way out of the block, since a pointer left behind would dangle
        // once this method returns.
        MultiCompoundAction* const previousActions = mEffectReference.GetCompoundAction();
        mEffectReference.SetCompoundAction(&collector);
        struct Restore
        {
            FXEffectReference& mEffectReference;
            MultiCompoundAction* mActions;
            ~Restore() { mEffectReference.SetCompoundAction(mActions); }
        } restore{mEffectReference, previousActions};
        // Cleared before the command, so that finding it set afterwards means it was raised since
        // this point and not by an older call.
        mEffectReference.SetSequenceDataNeedsSerialization(false);

        KX_OutData outData{};
        const zummediatypes::TickTime currentTime = mEffectReference.GetCurrentTime();
        zummediatypes::TickTime effectTime;
        // effectTime is the current time adjusted for the clip's in point. Parameters are read and
        // written at effectTime, while SequenceSetup gets the unadjusted time.
        mEffectReference.ApplyClipInPoint(currentTime, effectTime);
        SequenceSetup(currentTime, 0);

        const boost::shared_ptr<FXParameterList> list = mEffectReference.GetParameterList();
        CheckedOutParams params(list);
        const BE::ComponentParamVector& components = *mEffectReference.GetComponentParams();
        // Points into components, which is itself a reference to the effect's own vector, so
        // nothing here is a copy.
        const FXParameterList::ComponentParams componentSpan(components.data(), components.size());
        FillParamsWithoutLayers(effectTime, components, params);

        // The width is converted from the effect's pixel aspect ratio to the layer's. The plug-in
        // sees this size, and the same values go to UpdateParamValues below.
        FXRect bounds = mEffectReference.GetLayerBounds();
        bounds.width = ConvertWidth(bounds.width, mEffectReference.GetPixelAspectRatio(),
                                    mEffectReference.GetLayerPixelAspectRatio());
        mInData.SetWidth(bounds.width);
        mInData.SetHeight(bounds.height);

        const KX_Err result =
            CallFXFilter(KX_Cmd_IDLE_EVENT, mInData.GetInData(), &outData, params.Get(), nullptr, nullptr, false);
        // After an error the data, parameter values and rerender request are dropped. Edits
        // already in the collector are still executed below.
        if (result == KX_Err_NONE)
        {
            if (mEffectReference.GetSequenceDataNeedsSerialization())
            {
                mInData.SetSequenceData(outData.sequence_data);
                mInData.SetSequenceDataFlat(false);
                mSequenceDataChanged = true;
                // Clones hold the data as it was.
                ClearAllClones();
                if (InterfaceRef<BE::IProject> project =
                        BE::GetContainingProxyProject(InterfaceRef<UnknownBase>(owner)))
                    project->SetDirty();
            }
            if (list)
            {
                // The values go back into the project under its upgrade lock, with the action that applies them.
                const BE::ScopedUpgradeLock upgrade("FXVideoFilter::CallIdleEvent");
                // Kept apart from collector: these parameter edits are executed at once and
                // without notification, the collected ones later and with it.
                MultiCompoundAction edits;
                EditCollector sink(edits);
                list->UpdateParamValues(effectTime, componentSpan, static_cast<uint32_t>(mInData.GetWidth()),
                                        static_cast<uint32_t>(mInData.GetHeight()), params.Get(), sink);
                // The records are given back before the edits change the project. Release clears
                // its filled mark, so the destructor does not release them again.
                params.Release();
                ExecuteCollected(owner, edits, false, "FXVideoFilter::CallIdleEvent");
            }
            if (mEffectReference.TestAndClearUpdateParamsUIPending())
                mUIUpdateQueue->Request();
            if ((outData.out_flags & kOutFlag_Rerender) != 0)
                CreateRenderFrame(effectTime, false);
        }
    }

    // Reached with neither lock held by this method, as ExecuteCollected requires. It does nothing
    // when no edits were collected.
    ExecuteCollected(owner, collector, true, "FXVideoFilter::CallIdleEvent");
}

// Fills the command's parameter array with the values at inTime, but has no layer frames rendered,
// as mRenderLayers is false. Without a list or an array it returns early and leaves mInData's
// parameter count as it was.
void FXVideoFilter::FillParamsWithoutLayers(const zummediatypes::TickTime& inTime,
                                            const BE::ComponentParamVector& inComponents, CheckedOutParams& ioParams)
{
    const boost::shared_ptr<FXParameterList> list = mEffectReference.GetParameterList();
    if (!list || !ioParams.Get())
        return;
    // A local copy, because checkout keeps a pointer to it. It has to live until FillInParamValues
    // returns.
    const FXRenderState renderState = mRenderState;
    const FXRect layer = CalculateLayerRect(mEffectReference, renderState);
    const FXParameterList::ComponentParams components(inComponents.data(), inComponents.size());
    FXLayerCheckout checkout;
    checkout.mLayerTime = CalculateMediaTime(mEffectReference, inTime);
    checkout.mRenderState = &renderState;
    checkout.mSequence = mEffectReference.GetSequence();
    checkout.mOwnTrackID = static_cast<uint32_t>(mEffectReference.GetTrackID());
    checkout.mRenderReference = GetStreamRenderReference();
    checkout.mVideoClip = GetVideoClip();
    checkout.mFrameDuration = GetSourceTimebase();
    checkout.mRenderLayers = false;
    list->FillInParamValues(inTime, components, FXLayerRect{0, 0, layer.width, layer.height}, checkout, ioParams.Get());
    // Marked after the fill has succeeded, since Release gives back marked arrays alone. With 3
    // parameters in the list, the array has 5 entries and the plug-in is told 4.
    ioParams.MarkFilled();
    // The count includes the input layer.
    mInData.SetNumParams(list->GetNumParams() + 1);
}

} // namespace ML
