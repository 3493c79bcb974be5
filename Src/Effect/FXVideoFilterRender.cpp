// The renderer's way into the plug-in on the CPU: a clone for the render, the output frame, the references the
// plug-in's callbacks need, the choice between one frame and two fields, and the render state pushed into the
// in-data before each command.

#include "Platform/Frames/VideoFrame.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/Project/FilterRenderParameters.h"
#include "Platform/Project/Project.h"
#include "Platform/VideoRenderer/SubTreeRender.h"
#include "Src/Effect/BusyScope.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Effect/FXVideoFilterChecks.h"
#include "Src/Effect/FXVideoFilterCommandSupport.h"
#include "Src/Effect/FXVideoFilterRenderSupport.h"
#include "Src/FXSupport/Parameters/FXParameterList.h"
#include "Src/Module/FXVideoFilterModule.h"

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;
using FrameRef = InterfaceRef<MF::IVideoFrame>;

namespace {

/// The control kind of a layer parameter in the project.
constexpr uint32_t kControlKind_Layer = 13;
/// A render below this scale is made as one frame: fields would be less than a pixel row apart.
constexpr float kMinFieldRenderScale = 0.5f;

// The contract checks report these names. They are typed by hand, so a renamed method needs its
// string changed with it.
constexpr const char* kRenderFunction = "ML::FXVideoFilter::RenderFilterInternal";
constexpr const char* kPushFunction = "ML::FXVideoFilter::PushRenderState";

/// The reference as the renderer's sub-tree render, or empty when the object is not one.
InterfaceRef<SubTreeRender> AsSubTreeRender(const InterfaceRef<UnknownBase>& inRef)
{
    return InterfaceRef<SubTreeRender>(inRef);
}

/// Gives a render clone back to its owner on every way out.
class CloneLease
{
public:
    // An empty clone is accepted: the lease then stands for the owner itself and gives nothing
    // back.
    CloneLease(FXVideoFilter& inOwner, InterfaceRef<FXVideoFilter> inClone)
        : mOwner(inOwner), mClone(std::move(inClone))
    {}
    ~CloneLease()
    {
        if (mClone)
            mOwner.ReturnClone(std::move(mClone));
    }
    // Not copyable, as two leases on one clone would return it twice.
    CloneLease(const CloneLease&) = delete;
    CloneLease& operator=(const CloneLease&) = delete;

    // Without a clone the render runs on the owner, so callers need no second path for that case.
    FXVideoFilter& Target() { return mClone ? *mClone : mOwner; }

private:
    // Held by reference: the owner has to outlive the lease.
    FXVideoFilter& mOwner;
    InterfaceRef<FXVideoFilter> mClone;
};

/// The render's component parameters and compound action, lent to the instance and its effect reference for
/// the render and put back on every way out. Edits the plug-in makes during a render are discarded.
class RenderBorrow
{
public:
    // Copies the render's parameters into mPrevious and then swaps, so the caller's vector stays
    // as it was and mPrevious ends up holding the instance's own parameters until the destructor.
    RenderBorrow(BE::ComponentParamVector& ioInstanceParams, FXEffectReference& inRef,
                 const BE::ComponentParamVector& inParams)
        : mInstanceParams(ioInstanceParams), mRef(inRef), mPrevious(inParams)
    {
        mInstanceParams.swap(mPrevious);
        // Comes after the swap, so that the reference is given the render's parameters and not the
        // instance's old ones.
        mRef.SetComponentParams(mInstanceParams);
        // The collector is a member of this object, so the pointer is good only as long as the
        // borrow lives. SequenceSetup, called during the borrow, finds a collector already lent
        // and leaves it in place.
        mRef.SetCompoundAction(&mActions);
    }
    ~RenderBorrow()
    {
        // Taken back before mActions is destroyed, or the reference would keep a dangling pointer.
        mRef.SetCompoundAction(nullptr);
        // The second swap undoes the first: the instance has its own parameters again, and the
        // render's copy dies with this object.
        mInstanceParams.swap(mPrevious);
        mRef.SetComponentParams(mInstanceParams);
    }
    RenderBorrow(const RenderBorrow&) = delete;
    RenderBorrow& operator=(const RenderBorrow&) = delete;

private:
    BE::ComponentParamVector& mInstanceParams;
    FXEffectReference& mRef;
    BE::ComponentParamVector mPrevious;
    MultiCompoundAction mActions;
};

} // namespace

int32_t FXVideoFilter::RenderFilter(const zummediatypes::TickTime& inParamTime,
                                    const zummediatypes::TickTime& inPluginTime,
                                    const zummediatypes::FrameRate& inFrameRate, int64_t inPosition, int64_t inDuration,
                                    FrameRef inSource, FrameRef inBackground,
                                    InterfaceRef<UnknownBase> inStreamRenderReference,
                                    InterfaceRef<UnknownBase> inGPURenderReference,
                                    const BE::FilterRenderParameters& inRenderParameters,
                                    const BE::ComponentParamVector& inParams, FrameRef& outFrame)
{
    // The lease lasts until the result has been computed, so the clone goes back only after the
    // render has finished with it, also when an exception leaves the method.
    CloneLease lease(*this, RetrieveOrCreateClone());
    // The flags start at zero and are dropped on return, since this entry has no parameter to hand
    // them out through.
    uint16_t preRenderFlags = 0;
    return lease.Target().RenderFilterInternal(inParamTime, inPluginTime, inFrameRate, inPosition, inDuration, inSource,
                                               inBackground, inStreamRenderReference, inGPURenderReference,
                                               inRenderParameters, inParams, outFrame, &preRenderFlags);
}

// Renders one output frame: gets the frame, locks the instance, lends it the render's references
// and parameters, decides between one pass and two, then runs DoRender. A negative result means
// failure, and outFrame is then not assigned. In the GPU render outFrame is also an input.
int32_t FXVideoFilter::RenderFilterInternal(
    const zummediatypes::TickTime& inParamTime, const zummediatypes::TickTime& inPluginTime,
    const zummediatypes::FrameRate& inFrameRate, int64_t inPosition, int64_t inDuration, const FrameRef& inSource,
    const FrameRef& inBackground, const InterfaceRef<UnknownBase>& inStreamRenderReference,
    const InterfaceRef<UnknownBase>& inGPURenderReference, const BE::FilterRenderParameters& inRenderParameters,
    const BE::ComponentParamVector& inParams, FrameRef& outFrame, uint16_t* outPreRenderFlags)
{
    FX_VIDEO_FILTER_CONTRACT(inSource != nullptr, "inSource != 0", kRenderFunction, __LINE__);
    FX_VIDEO_FILTER_CONTRACT(inFrameRate > zummediatypes::kFrameRate_Zero,
                             "inFrameRate > zummediatypes::kFrameRate_Zero", kRenderFunction, __LINE__);
    FX_VIDEO_FILTER_CONTRACT(inRenderParameters.GetWidth() >= 0 && inRenderParameters.GetHeight() >= 0,
                             "inRenderParameters.GetWidth() >= 0 && inRenderParameters.GetHeight() >= 0",
                             kRenderFunction, __LINE__);
    // The phase comes from the render state and not from an argument, so a GPU caller has to set
    // it before this call. With neither flag set this is a CPU render.
    const bool preRenderGPU = mRenderState.IsInPreRenderGPU();
    const bool renderGPU = mRenderState.IsInRenderGPU();
    const bool gpuPhase = preRenderGPU || renderGPU;

    // The GPU render draws into the renderer's frame; the pre-render only tells a size, in a frame without pixels.
    FrameRef output;
    if (renderGPU)
    {
        // The caller must pass its frame in here; an empty one ends in kResult_CannotMakeFrame
        // below.
        output = outFrame;
    }
    else
    {
        // The new frame takes size and pixel format from the source, while the pixel aspect ratio
        // and colour space come from the render parameters.
        const MF::FrameRect sourceBounds = inSource->GetBounds();
        const int32_t created =
            preRenderGPU
                ? VF::CreateCustomVideoFrame(output, inSource->GetPixelFormat(), sourceBounds.Width(),
                                             sourceBounds.Height(), 0, inRenderParameters.GetPixelAspectRatio(),
                                             inRenderParameters.GetColorSpace())
                : VF::CreateVideoFrame(output, inSource->GetPixelFormat(), sourceBounds.Width(), sourceBounds.Height(),
                                       inRenderParameters.GetPixelAspectRatio(), inRenderParameters.GetColorSpace(),
                                       false, false);
        if (created < 0)
            return created;
        if (output)
            output->SetOrigin(inSource->GetOrigin());
    }
    if (!output)
        return kResult_CannotMakeFrame;

    // Held to the end of the method. SequenceSetup locks the same mutex again, so it has to be
    // recursive. The borrow below is declared later and therefore undone first, still under this
    // lock.
    zumcore::threads::ScopedLock lock(mInstanceMutex, "FXVideoFilter::RenderFilterInternal");
    // GetPrivateInstanceData answers from its stored copy while this count is not zero. The
    // recursive mutex alone would not stop a call on the render's own thread from flattening the
    // data in mid-render.
    const BusyScope busy(mBusyCount);

    const InterfaceRef<BE::IMasterClip> masterClip = GetMasterClip();
    const InterfaceRef<BE::ITrackItem> trackItem = GetTrackItem();
    if (!GetSequence() || (!masterClip && !trackItem))
        return kResult_NotAttached;

    if (!gpuPhase)
    {
        // The holders are shared with the clones, so the instance's own mutex does not cover them.
        // This one is taken second, inside the instance mutex; taking them in the opposite order
        // elsewhere could deadlock.
        zumcore::threads::ScopedLock referenceLock(RenderReferenceMutex());
        if (mStreamRenderReference)
            *mStreamRenderReference = AsSubTreeRender(inStreamRenderReference);
        if (mOtherRenderReference)
            *mOtherRenderReference = AsSubTreeRender(inGPURenderReference);
    }

    // Has to precede SequenceSetup and DoRender: from here on mComponentParams holds this render's
    // parameters, and the DoRender calls below are given that member.
    RenderBorrow borrow(mComponentParams, mEffectReference, inParams);
    mEffectReference.SetRenderReference(inStreamRenderReference);
    if (mModule && IsTransition())
        mEffectReference.SetGPURenderReference(inGPURenderReference);
    mEffectReference.SetVideoClip(InterfaceRef<BE::IVideoClip>(GetVideoClip()));
    mEffectReference.SetFrameDuration(inFrameRate);

    InterfaceRef<BE::IClip> clip = masterClip ? InterfaceRef<BE::IClip>(ML::GetVideoClip(masterClip)) : GetVideoClip();
    mEffectReference.SetClipSpeed(SignedClipSpeed(clip));
    mEffectReference.SetStreamLabel(inRenderParameters.GetStreamLabel());
    // True when both times agree, for example both at tick 100; any offset between them makes it
    // false.
    mEffectReference.SetIgnoreClipInPoint(inPluginTime == inParamTime);

    const zummediatypes::FieldType requestedFieldType = inRenderParameters.GetFieldType();
    bool twoFields = false;
    if (requestedFieldType != zummediatypes::kFieldType_Progressive &&
        inRenderParameters.GetRenderScale() > kMinFieldRenderScale)
    {
        const zummediatypes::FieldType sourceFieldType = inSource->GetFieldType();
        // A source with fields is enough by itself. A progressive one gets two fields only on the
        // CPU, and only if the picture may differ between them. With an upper-first request at
        // scale 1.0, one time-varying parameter gives two fields; at exactly 0.5 the same render
        // is one whole frame.
        twoFields = sourceFieldType == zummediatypes::kFieldType_UpperFirst ||
                    sourceFieldType == zummediatypes::kFieldType_LowerFirst || (!gpuPhase && IsNonParamVary());
        // Stops at the first parameter that calls for fields; empty entries are skipped.
        for (size_t i = 0; !gpuPhase && !twoFields && i < inParams.size(); ++i)
            twoFields =
                inParams[i] && (inParams[i]->IsTimeVarying() || inParams[i]->GetControlKind() == kControlKind_Layer);
    }
    // The field order is the requested one, not the source's: a lower-first source with an
    // upper-first request gives an upper-first frame.
    const zummediatypes::FieldType outputFieldType =
        twoFields ? requestedFieldType : zummediatypes::kFieldType_Progressive;
    output->SetFieldType(outputFieldType);

    // Must come before the state is filled in: for an instance with no size yet, it writes the
    // layer's size, progressive fields and a set-up quality into mRenderState, which would
    // overwrite the values below.
    SequenceSetup(inPluginTime, inDuration);

    mRenderState.SetWidth(inRenderParameters.GetWidth());
    mRenderState.SetHeight(inRenderParameters.GetHeight());
    mRenderState.SetPixelAspectRatio(inRenderParameters.GetPixelAspectRatio());
    mRenderState.SetFieldType(outputFieldType);
    mRenderState.SetFieldMode(kFXFieldMode_WholeFrame);
    mRenderState.SetQuality(inRenderParameters.GetQuality());
    mRenderState.SetRenderScale(inRenderParameters.GetRenderScale());
    mRenderState.SetSingleFieldRender(false);
    mRenderState.SetPixelFormat(inSource->GetPixelFormat());
    mRenderState.SetColorInfo(FXColorInfo::FromBytes(inRenderParameters.GetColorInfo().data()));
    PushRenderState();

    // A background in an unsupported format is still passed to DoRender, but with this flag false.
    const bool useBackground = inBackground && SupportsBackgroundTransferMode(inBackground->GetPixelFormat());
    InterfaceRef<BE::IAction> noAction;
    uint8_t forceRerender = 0;
    uint16_t localPreRenderFlags = 0;
    uint16_t* const preRenderFlags = outPreRenderFlags ? outPreRenderFlags : &localPreRenderFlags;
    int32_t result = kResult_Success;
    // The GPU pre-render makes a single pass even for two fields, and learns of them through the
    // twoFields argument in the other branch.
    if (twoFields && !preRenderGPU)
    {
        result = DoRender(inParamTime, inPluginTime, inPosition, inDuration, inSource, inBackground, output,
                          kFXFieldMode_FirstField, useBackground, true, mComponentParams, false, noAction,
                          &forceRerender, preRenderFlags);
        // Puts the full height back before the second field, whatever the first pass left in the
        // state. It runs after a failed first field too, so the pushed state is whole either way.
        mRenderState.SetHeight(inRenderParameters.GetHeight());
        PushRenderState();
        if (result >= 0)
        {
            // The second field lies half a frame later: with 1000 ticks per frame, 500 ticks. Both
            // times move together, so their difference, and the in-point choice made from it,
            // stays the same.
            const zummediatypes::TickTime halfFrame(inFrameRate.GetTicksPerFrame() / 2);
            result = DoRender(inParamTime + halfFrame, inPluginTime + halfFrame, inPosition, inDuration, inSource,
                              inBackground, output, kFXFieldMode_SecondField, useBackground, true, mComponentParams,
                              false, noAction, &forceRerender, preRenderFlags);
        }
    }
    else
    {
        result = DoRender(inParamTime, inPluginTime, inPosition, inDuration, inSource, inBackground, output,
                          kFXFieldMode_WholeFrame, useBackground, twoFields, mComponentParams, false, noAction,
                          &forceRerender, preRenderFlags);
    }

    if (result >= 0)
    {
        // Set once more, so that the frame leaves with this type whatever the passes did to it.
        output->SetFieldType(outputFieldType);
        outFrame = output;
    }
    return result;
}

// Hands mRenderState to the in-data and the effect reference. Neither is updated by the setters
// alone, so a change to the state has to be followed by this call before the next command.
void FXVideoFilter::PushRenderState()
{
    // Stricter than the check at the render's entry, which lets a zero size through.
    FX_VIDEO_FILTER_CONTRACT(mRenderState.GetWidth() > 0 && mRenderState.GetHeight() > 0,
                             "mRenderState.GetWidth() > 0 && mRenderState.GetHeight() > 0", kPushFunction, __LINE__);
    FX_VIDEO_FILTER_CONTRACT(mRenderState.GetFieldType() != zummediatypes::kFieldType_Invalid &&
                                 mRenderState.GetFieldType() != zummediatypes::kFieldType_Unknown,
                             "mRenderState.GetFieldType() != zummediatypes::kFieldType_Invalid && "
                             "mRenderState.GetFieldType() != zummediatypes::kFieldType_Unknown",
                             kPushFunction, __LINE__);
    mInData.SetupInDataForRender(&mEffectReference, mRenderState, GetSourceTimebase());
    mInData.SetQuality(mRenderState.GetQuality());
    // The effect reference gets the same state as the in-data, so the two describe one render.
    mEffectReference.SetRenderState(mRenderState);
}

} // namespace ML
