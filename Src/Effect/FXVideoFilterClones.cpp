// Clones of an instance: full instances of the same effect that start from copies of the owner's state, so that
// several renderer threads can render one effect at once, each on a clone with its own lock.

#include "Platform/Base/Errors.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/FXSupport/Parameters/FXParameterList.h"
#include "Src/Module/FXVideoFilterModule.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;
using zumcore::threads::ScopedLock;

InterfaceRef<FXVideoFilter> FXVideoFilter::RetrieveOrCreateClone()
{
    if (!mModule || mModule->DoNotCloneSequenceDataForRender())
        return {};
    ScopedLock lock(mInstanceMutex, "FXVideoFilter::RetrieveOrCreateClone");
    InterfaceRef<FXVideoFilter> clone;
    if (!mFreeClones.empty())
    {
        clone = std::move(mFreeClones.back());
        mFreeClones.pop_back();
    }
    else
    {
        clone = InternalClone(true);
    }
    if (clone)
        mClonesInUse.push_back(clone);
    return clone;
}

void FXVideoFilter::ReturnClone(InterfaceRef<FXVideoFilter> inClone)
{
    ScopedLock lock(mInstanceMutex, "FXVideoFilter::ReturnClone");
    const auto found = std::find_if(mClonesInUse.begin(), mClonesInUse.end(),
                                    [&](const auto& inEntry) { return inEntry.GetObject() == inClone.GetObject(); });
    // A clone the lists no longer hold was dropped while it rendered; it goes with the caller's reference.
    if (found == mClonesInUse.end())
        return;
    mClonesInUse.erase(found);
    mFreeClones.push_back(std::move(inClone));
}

void FXVideoFilter::ClearAllClones()
{
    if (DoNotCloneSequenceDataForRender())
        return;
    std::vector<InterfaceRef<FXVideoFilter>> dropped;
    {
        ScopedLock lock(mInstanceMutex, "FXVideoFilter::ClearAllClones");
        dropped.swap(mFreeClones);
        for (auto& clone : mClonesInUse)
            dropped.push_back(std::move(clone));
        mClonesInUse.clear();
    }
    // A clone set down here runs its plug-in's command under its own lock, never under ours.
}

InterfaceRef<BE::IVideoFilter> FXVideoFilter::Clone()
{
    return InterfaceRef<BE::IVideoFilter>(InternalClone(false));
}

InterfaceRef<FXVideoFilter> FXVideoFilter::InternalClone(bool inForRender)
{
    InterfaceRef<FXVideoFilter> clone = Create();
    if (!clone)
        zumcore::config::DoThrowNullPtrException(zumcore::debug::GetTypeName<FXVideoFilter>());
    FXVideoFilter& target = *clone;

    // Everything is read from this instance in one piece, so that a render or an edit cannot change it halfway.
    ScopedLock lock(mInstanceMutex, "FXVideoFilter::Clone");
    target.mModule = mModule;
    target.mStreamRenderReference = mStreamRenderReference;
    target.mOtherRenderReference = mOtherRenderReference;

    FXEffectReference& ref = target.mEffectReference;
    ref = mEffectReference;
    // The clone edits and renders with its own definitions; sharing them would race between the two.
    if (const boost::shared_ptr<FXParameterList> list = mEffectReference.GetParameterList())
        ref.SetParameterList(boost::make_shared<FXParameterList>(*list));
    // What a call of this instance lent its reference belongs to that call.
    ref.SetCompoundAction(nullptr);
    ref.SetSmartRenderExtras(nullptr);
    ref.SetBackgroundFrame(nullptr, -1);
    ref.SetGPUFrameReference({});
    const InterfaceRef<UnknownBase> self(clone);
    if (!inForRender)
    {
        ref.SetFilterInstanceID(boost::make_shared<InstanceID>(self));
        ref.ResetOpaqueEffectData();
    }
    // Callbacks during the clone's render must find the clone.
    ref.SetCallbackInstanceID(boost::make_shared<InstanceID>(self));

    target.mFrameRect = mFrameRect;
    target.mRenderState = mRenderState;

    target.mInData = mInData;
    target.mInData.SetSequenceData(nullptr);
    target.mInData.SetSequenceDataFlat(true);
    target.mInData.SetEffectRef(&ref);

    MF::BinaryData flat;
    if (!(inForRender && EffectHasOpaqueData()))
        GetPrivateInstanceData(flat);
    target.SetPrivateInstanceData(flat);

    target.mRenderState.SetWidth(0);
    target.mRenderState.SetHeight(0);
    target.mComponentParams = mComponentParams;
    target.mDirty = mDirty;
    target.mEffectKindsComputed = false;
    target.SetDependencies(GetDependencies(), true);

    if (!inForRender)
    {
        // An independent instance has its own timeline object and ID, made when it is attached; the copied
        // reference still names the owner's sequence, which would make the attachment a no-op.
        if (InterfaceRef<BE::ISequence> sequence = mEffectReference.GetSequence())
        {
            ref.SetSequence({}, 0);
            target.SetSequence(std::move(sequence));
        }
    }
    return clone;
}

} // namespace ML
