// The event command and the user-changed-parameter command of a custom-UI plug-in, the records they carry,
// and the graphics transform the on-screen operations follow. The slots of the monitor's interface are in
// FXVideoFilterEventSlots.cpp.
//
// An event runs the plug-in on copies of the instance's effect reference, in-data and render state, taken
// under the instance lock, so that the monitor never holds the lock across the plug-in call. What the call
// changes of the instance itself (its sequence data, its clones, the borrowed compound action) is written back
// under the lock.

#include "Src/Effect/FXVideoFilterEvents.h"

#include "Platform/Base/Errors.h"
#include "Platform/VideoRenderer/SubTreeRender.h"
#include "Src/Effect/BusyScope.h"
#include "Src/Effect/EditCollector.h"
#include "Src/Effect/FXUIContexts.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Effect/FXVideoFilterCommandSupport.h"
#include "Src/FXSupport/FXLayerTransformCallbacks.h"
#include "Src/FXSupport/Parameters/FXParameterList.h"
#include "Src/Graphics/GraphicsTransformOperatorFactory.h"
#include "Src/Module/FXVideoFilterModule.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;
using zumcore::threads::ScopedLock;
using zummediatypes::TickTime;

namespace {

/// What an event answers when the plug-in's data could not be set up.
constexpr KX_Err kResult_NotSetUp = KX_Err_TEXT_TOO_LONG;

/// Events after which the plug-in's data is taken as changed; the others only look.
bool EventMayChangeData(int32_t inEventType)
{
    // The default answers true, so an event type not listed here counts as changing data, and
    // after it succeeds `DoEvent` stores the sequence data and drops the clones. Add a type to
    // this list only if the plug-in can't change its data while handling it.
    switch (inEventType)
    {
    case KX_Event_NEW_CONTEXT:
    case KX_Event_ACTIVATE:
    case KX_Event_DRAW:
    case KX_Event_DEACTIVATE:
    case KX_Event_CLOSE_CONTEXT:
    case KX_Event_IDLE:
    case KX_Event_CURSOR_QUERY: return false;
    default: return true;
    }
}

/// Holds the effect reference's ignore-clip-in-point flag set, and puts its old value back.
class IgnoreClipInPoint
{
public:
    // Reads the old value before setting the flag, so nested holders unwind correctly: an inner
    // one saves true and puts true back, and the outer one restores the first value. The effect
    // reference is held by reference and must outlive this object.
    explicit IgnoreClipInPoint(FXEffectReference& inEffect) : mEffect(inEffect), mSaved(inEffect.GetIgnoreClipInPoint())
    {
        mEffect.SetIgnoreClipInPoint(true);
    }
    ~IgnoreClipInPoint() { mEffect.SetIgnoreClipInPoint(mSaved); }
    IgnoreClipInPoint(const IgnoreClipInPoint&) = delete;
    IgnoreClipInPoint& operator=(const IgnoreClipInPoint&) = delete;

private:
    FXEffectReference& mEffect;
    bool mSaved;
};

} // namespace

// ---- Records -------------------------------------------------------------------------------------------------

namespace FXEventRecords {

// Keeps the low 16 bits and reads them as signed, so values outside -32768 to 32767 wrap instead
// of being clamped: 40000 becomes -25536 and 70000 becomes 4464. The casts go through unsigned
// types so that negative input is reduced modulo 65536.
int32_t Narrow16(int32_t inValue)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(inValue)));
}

// Turns origin and size into four edges, narrowing the inputs and then each sum again. With x 10
// and width 100, left is 10 and right is 110; with x 32000 and width 1000, the sum 33000 wraps to
// a right edge of -32536, so right is not bound to be greater than left.
KX_Rect EdgesOf(const FXRect& inRect)
{
    KX_Rect edges{};
    edges.left = Narrow16(inRect.x);
    edges.top = Narrow16(inRect.y);
    edges.right = Narrow16(edges.left + Narrow16(inRect.width));
    edges.bottom = Narrow16(edges.top + Narrow16(inRect.height));
    return edges;
}

uint32_t PluginModifiers(uint32_t inModifiers)
{
    return inModifiers & KX_Modifier_MASK;
}

// Zeroes the whole record, union included, before the two fields are set. `ApplyAreaRule` relies
// on this: it ORs into the in flags and leaves the area kind and rectangles untouched on several
// paths, where they must read as zero.
KX_EventExtra NewExtra(int32_t inEventType, KX_Handle inContext)
{
    KX_EventExtra extra;
    std::memset(&extra, 0, sizeof extra);
    extra.context = inContext;
    extra.event_type = inEventType;
    return extra;
}

// Expects a record fresh from `NewExtra`. The index field is one-based so that 0 can stand for no
// parameter: index 4 is written as 5, and index -1 as 0.
void ApplyAreaRule(KX_EventExtra& ioExtra, const FXEffectKinds& inKinds, int32_t inAreaKind, int32_t inParamIndex,
                   const FXRect& inDisplayRect)
{
    const int32_t indexField = inParamIndex + 1;
    // For text or shape effects, area 1 is reported by a flag and the index alone; the area kind
    // and the rectangle stay zero. Area 2 of such an effect falls through to the general handling
    // below.
    if (inKinds.IsTextOrShape() && inAreaKind == KX_EventArea_1)
    {
        ioExtra.in_flags |= KX_EventInFlag_TEXT_OR_SHAPE_AREA;
        ioExtra.param_index_plus_one = indexField;
        return;
    }
    if (inAreaKind == KX_EventArea_NONE)
    {
        // Without an area, only text or shape effects still learn the parameter; for others the
        // field is 0 whatever index was passed in.
        ioExtra.param_index_plus_one = inKinds.IsTextOrShape() ? indexField : 0;
        return;
    }
    // An area kind other than the two below gets the index but no area kind or rectangle.
    ioExtra.param_index_plus_one = indexField;
    if (inAreaKind == KX_EventArea_1)
    {
        ioExtra.area_kind = KX_EventArea_1;
        ioExtra.area_1_rect = EdgesOf(inDisplayRect);
    }
    else if (inAreaKind == KX_EventArea_2)
    {
        ioExtra.area_kind = KX_EventArea_2;
        ioExtra.area_2_rect = EdgesOf(inDisplayRect);
    }
}

void FillMousePayload(const FXHostMouseEvent& inMouse, KX_MouseEventInfo& outMouse)
{
    outMouse.flags = inMouse.mFlags;
    outMouse.x = Narrow16(inMouse.mX);
    outMouse.y = Narrow16(inMouse.mY);
    outMouse.field_12 = inMouse.mField12;
    outMouse.modifiers = PluginModifiers(inMouse.mModifiers);
    std::memcpy(outMouse.keep, inMouse.mKeep, sizeof outMouse.keep);
    outMouse.byte_56 = inMouse.mByte56 != 0 ? 1 : 0;
    outMouse.byte_57 = inMouse.mByte57 != 0 ? 1 : 0;
}

// Counterpart of `FillMousePayload`, run only after an event that returned no error. The modifiers
// are masked again, because the plug-in may have written any bits into its record.
void CopyMousePayloadBack(const KX_MouseEventInfo& inMouse, FXHostMouseEvent& ioMouse)
{
    ioMouse.mFlags = inMouse.flags;
    ioMouse.mX = inMouse.x;
    ioMouse.mY = inMouse.y;
    ioMouse.mField12 = inMouse.field_12;
    ioMouse.mModifiers = PluginModifiers(inMouse.modifiers);
    std::memcpy(ioMouse.mKeep, inMouse.keep, sizeof ioMouse.mKeep);
    // A plug-in's boolean is a byte; anything but 1 in it is taken as false.
    ioMouse.mByte56 = inMouse.byte_56 == 1 ? 1 : 0;
    ioMouse.mByte57 = inMouse.byte_57 == 1 ? 1 : 0;
}

} // namespace FXEventRecords

// ---- Contexts ------------------------------------------------------------------------------------------------

int32_t FXVideoFilter::GetContextHandle(int32_t inContextID, KX_Handle& outContext)
{
    // The out handle is meaningful only when the answer is `kUIResult_None`.
    return FXUIContexts::Find(inContextID, outContext) ? kUIResult_None : kUIResult_UnknownContext;
}

PK_DrawingRef FXVideoFilter::GetContextDrawingRef(KX_Handle inContext)
{
    return FXUIContexts::GetDrawing(inContext);
}

// ---- The event command ---------------------------------------------------------------------------------------

void FXVideoFilter::KeepParamsUIChanges(FXEffectReference& ioLocal)
{
    // Marks are only added to the instance's list, never cleared, so marks made there by others
    // during the plug-in call survive. Only indexes present in both lists are merged, since the
    // two may differ in length.
    ScopedLock lock(mInstanceMutex, "FXVideoFilter::DoEvent");
    const std::vector<VideoFilterUpdateUI>& changed = *ioLocal.GetUpdateUIList();
    std::vector<VideoFilterUpdateUI>& own = *mEffectReference.GetUpdateUIList();
    for (size_t index = 0; index < std::min(changed.size(), own.size()); ++index)
        for (uint32_t change = 0; change < VideoFilterUpdateUI::kChangeCount; ++change)
            if (changed[index].IsMarked(static_cast<VideoFilterUpdateUI::Change>(change)))
                own[index].Mark(static_cast<VideoFilterUpdateUI::Change>(change));
    // Moves the pending request from the event's copy to the instance; the copy's own flag is
    // cleared by the test.
    if (ioLocal.TestAndClearUpdateParamsUIPending())
        mEffectReference.SetUpdateParamsUIPending();
}

// Works in stages: snapshot under the lock, set up the copies, call the plug-in, write its changes
// back, report changed parameters, then store parameter values through the collector. The returned
// error is the event's own, or else the first one from a changed-parameter call.
KX_Err FXVideoFilter::DoEvent(KX_EventExtra& ioExtra, const TickTime& inTime, MultiCompoundAction* ioActions,
                              bool inWriteBack)
{
    // Counted from inside the lock, as every change of the count is, until the event returns.
    std::optional<BusyScope> busy;

    // The compound action lent to the instance's effect reference for this event, taken back on every way out.
    struct LentActions
    {
        FXVideoFilter& mOwner;
        bool mLent = false;
        void Return()
        {
            // Makes a second call harmless: the normal path returns the loan explicitly and the
            // destructor then finds nothing to do.
            if (!mLent)
                return;
            ScopedLock lock(mOwner.mInstanceMutex, "FXVideoFilter::DoEvent");
            mOwner.mEffectReference.SetCompoundAction(nullptr);
            mLent = false;
        }
        ~LentActions()
        {
            try
            {
                Return();
            }
            catch (...)
            {
                // A pointer to the caller's collector must not outlive the event, lock or no lock.
                mOwner.mEffectReference.SetCompoundAction(nullptr);
            }
        }
    } lent{*this};

    FXEffectReference effect;
    FXInData inData;
    FXRenderState renderState;
    BE::ComponentParamVector components;
    TickTime effectTime;
    int64_t duration = 0;
    double speed = 1.0;
    zummediatypes::FrameRate timebase;
    InterfaceRef<BE::IClip> clip;
    InterfaceRef<SubTreeRender> otherRender;
    bool transition = false;
    {
        ScopedLock lock(mInstanceMutex, "FXVideoFilter::DoEvent");
        busy.emplace(mBusyCount);
        effectTime = CalculateEffectTime(inTime, false);
        SequenceSetup(effectTime, 0);
        if (!mSequenceSetUp)
            return kResult_NotSetUp;
        // A collector already installed is left in place and not marked as lent, so this event
        // won't remove a pointer that it did not set.
        if (!mEffectReference.GetCompoundAction())
        {
            mEffectReference.SetCompoundAction(ioActions);
            lent.mLent = ioActions != nullptr;
        }
        // Copied after the loan, so the local reference carries the collector too. It still has it
        // after `lent.Return()` has cleared the instance's pointer.
        effect = mEffectReference;
        inData = mInData;
        renderState = mRenderState;
        components = mComponentParams;
        duration = CalculateClipDuration();
        speed = CalculateClipSpeed();
        timebase = GetSourceTimebase();
        clip = GetVideoClip();
        transition = mModule && IsTransition();
        if (transition)
            otherRender = GetOtherRenderReference();
        effect.SetModuleID(mModule ? mModule->GetModuleIndex() : 0);
        effect.SetGraphicsTransform(InterfaceRef<UnknownBase>(mGraphicsTransform));
    }

    TickTime remainder;
    // The plug-in's in-data gets the effect time, while the effect reference gets the caller's
    // time unchanged.
    inData.SetTime(effectTime, duration, speed, remainder);
    effect.SetCurrentTime(inTime, zummediatypes::kTime_Zero);
    effect.SetFrameDuration(timebase);
    effect.SetVideoClip(InterfaceRef<BE::IVideoClip>(clip));
    effect.SetRenderReference(InterfaceRef<UnknownBase>(GetStreamRenderReference()));
    if (transition)
        effect.SetGPURenderReference(InterfaceRef<UnknownBase>(otherRender));
    // The copied in-data must point at the local effect reference, so that what the plug-in does
    // through it lands on the copy. Both are locals of this function, so the pointer is valid only
    // until it returns.
    inData.SetEffectRef(&effect);

    const FXRect bounds = effect.GetLayerBounds();
    const zummediatypes::PixelAspectRatio layerRatio = effect.GetLayerPixelAspectRatio();
    // The render state must have the layer's size and pixel aspect ratio before
    // `CalculateLayerRect` reads it; the rectangle that returns then sets the plug-in's width and
    // height.
    renderState.SetWidth(bounds.width);
    renderState.SetHeight(bounds.height);
    renderState.SetPixelAspectRatio(layerRatio);
    inData.GetInData()->pixel_aspect_ratio.num = static_cast<uint32_t>(layerRatio.GetNumerator());
    inData.GetInData()->pixel_aspect_ratio.den = static_cast<uint32_t>(layerRatio.GetDenominator());
    const FXRect layer = CalculateLayerRect(effect, renderState);
    inData.SetWidth(layer.width);
    inData.SetHeight(layer.height);

    const TickTime mediaTime = CalculateMediaTime(effect, inTime);
    const boost::shared_ptr<FXParameterList> list = effect.GetParameterList();
    const FXParameterList::ComponentParams componentSpan(components.data(), components.size());
    CheckedOutParams params(list);
    if (list)
    {
        FXLayerCheckout checkout;
        checkout.mLayerTime = mediaTime;
        checkout.mRenderState = &renderState;
        checkout.mSequence = effect.GetSequence();
        checkout.mOwnTrackID = static_cast<uint32_t>(effect.GetTrackID());
        checkout.mVideoClip = clip;
        checkout.mFrameDuration = timebase;
        checkout.mRenderLayers = false;
        list->FillInParamValues(mediaTime, componentSpan, FXLayerRect{0, 0, layer.width, layer.height}, checkout,
                                params.Get());
        params.MarkFilled();
        // One more than the list holds, because record 0 is not one of the list's parameters: a
        // list of 3 gives 4 records, with its parameters at 1 to 3.
        inData.SetNumParams(list->GetNumParams() + 1);
    }

    KX_OutData outData{};
    InstallEventCallbacks(effect.AsProgressInfo(), ioExtra.callbacks);
    const KX_Err command =
        CallFXFilter(KX_Cmd_EVENT, inData.GetInData(), &outData, params.Get(), nullptr, &ioExtra, false);
    // Kept apart from `command`, since a later changed-parameter call may put its error here. The
    // data and re-render decisions depend on the event's own outcome.
    KX_Err result = command;
    // Done whether or not the command succeeded, so marks set before an error are kept.
    KeepParamsUIChanges(effect);

    if (command == KX_Err_NONE && EventMayChangeData(ioExtra.event_type))
    {
        {
            ScopedLock lock(mInstanceMutex, "FXVideoFilter::DoEvent");
            mInData.SetSequenceData(outData.sequence_data);
            mInData.SetSequenceDataFlat(false);
            mSequenceDataChanged = true;
        }
        // Clones hold the data as it was; they are let go outside the lock.
        ClearAllClones();
    }

    if (list)
    {
        KX_ParamDef** records = params.Get();
        const int32_t count = list->GetNumParams();
        for (int32_t index = 1; index <= count; ++index)
        {
            const KX_ParamDef* record = records[index];
            if (!record || (record->id & KX_ParamChange_VALUE) == 0)
                continue;
            // Takes the instance lock itself and runs on the instance's own effect reference, not
            // on the copy. It answers no error for parameters that are not supervised.
            const KX_Err told = CallUserChangedParam(index, records, inTime);
            // The first failure is the one the caller hears of.
            if (result == KX_Err_NONE)
                result = told;
        }
    }

    const FXEffectKinds kinds = GetEffectKinds();
    // Comes after the loop because the changed-parameter calls use the instance's reference and
    // may need the lent collector.
    lent.Return();

    const bool handlesWriteTheirOwn = kinds.IsTransformEffect() || kinds.IsTextOrShape();
    // With no collector from the caller, the one found on the instance when the event began is
    // used, through the copy.
    MultiCompoundAction* const collector = ioActions ? ioActions : effect.GetCompoundAction();
    // Transform, text and shape effects have their values stored only when the caller asks for it;
    // other effects have them stored whenever there is a collector.
    if (list && collector && (inWriteBack || !handlesWriteTheirOwn))
    {
        EditCollector sink(*collector);
        list->UpdateParamValues(mediaTime, componentSpan, static_cast<uint32_t>(layer.width),
                                static_cast<uint32_t>(layer.height), params.Get(), sink);
    }
    // Must follow `UpdateParamValues`, which reads the records.
    params.Release();

    // The command path already posted the refresh the plug-in asked for in its out flags.
    if ((outData.out_flags & KX_OutFlag_REFRESH_UI) != 0)
        ioExtra.out_flags &= ~static_cast<uint32_t>(KX_EventOutFlag_REFRESH_UI);
    // Tests `command`, so an error from a changed-parameter call does not hold back the frame the
    // event asked for.
    if (command == KX_Err_NONE && (outData.out_flags & KX_OutFlag_RERENDER) != 0)
        CreateRenderFrame(inTime, false);
    return result;
}

bool FXVideoFilter::DoClickOrDragEvent(int32_t inEventType, KX_Handle inContext, const FXRect& inDisplayRect,
                                       int32_t inAreaKind, FXHostMouseEvent& ioMouse, const TickTime& inTime,
                                       int32_t inParamIndex, MultiCompoundAction* ioActions, bool inWriteBack)
{
    ZUM_CONTRACT(inContext);
    KX_EventExtra extra = FXEventRecords::NewExtra(inEventType, inContext);
    FXEventRecords::FillMousePayload(ioMouse, extra.u.mouse);
    FXEventRecords::ApplyAreaRule(extra, GetEffectKinds(), inAreaKind, inParamIndex, inDisplayRect);
    // On any error, including one from a changed-parameter call, the caller's mouse record stays
    // as it was. The out flags below are read either way.
    if (DoEvent(extra, inTime, ioActions, inWriteBack) == KX_Err_NONE)
        FXEventRecords::CopyMousePayloadBack(extra.u.mouse, ioMouse);
    if ((extra.out_flags & KX_EventOutFlag_REFRESH_UI) != 0)
        AsyncRefreshUI();
    return (extra.out_flags & KX_EventOutFlag_HANDLED) != 0;
}

// ---- The user-changed-parameter command ----------------------------------------------------------------------

KX_Err FXVideoFilter::CallUserChangedParam(int32_t inIndex, KX_ParamDef** inParams, const TickTime& inTime)
{
    if (!inParams || inIndex < 1)
        return KX_Err_NONE;
    KX_Err result = KX_Err_NONE;
    {
        ScopedLock lock(mInstanceMutex, "FXVideoFilter::CallUserChangedParam");
        const boost::shared_ptr<FXParameterList> list = mEffectReference.GetParameterList();
        if (list && inIndex > list->GetNumParams())
            return KX_Err_NONE;
        const KX_ParamDef* record = inParams[inIndex];
        if (!record || (record->flags & KX_ParamFlag_SUPERVISE) == 0)
            return KX_Err_NONE;

        const InterfaceRef<BE::IClip> clip = GetVideoClip();
        TickTime remainder;
        mInData.SetTime(inTime, CalculateClipDuration(), CalculateClipSpeed(), remainder);
        // The sign carries the direction: a reversed clip at speed 2 gives -2. Without a clip the
        // speed is 1.
        mEffectReference.SetClipSpeed(!clip ? 1.0 : clip->IsReversed() ? -clip->GetSpeed() : clip->GetSpeed());

        KX_UserChangedParamExtra extra{inIndex};
        KX_OutData outData{};
        {
            // The inner scope ends right after the call, so the flag has its old value back before
            // the results are stored.
            const IgnoreClipInPoint ignore(mEffectReference);
            result = CallFXFilter(KX_Cmd_USER_CHANGED_PARAM, mInData.GetInData(), &outData, inParams, nullptr, &extra,
                                  false);
        }
        if (result == KX_Err_NONE)
        {
            mInData.SetSequenceData(outData.sequence_data);
            mInData.SetSequenceDataFlat(false);
            mSequenceDataChanged = true;
        }
    }
    // Reached after a failed call as well, but not from the early returns above, where the plug-in
    // never ran. The lock has been released by then.
    ClearAllClones();
    return result;
}

// ---- Graphics transform --------------------------------------------------------------------------------------

void FXVideoFilter::ComputeGraphicsTransform()
{
    const FXEffectKinds kinds = GetEffectKinds();
    if (!kinds.IsTextOrShape() && !kinds.mIsGraphicSubGroup)
        return;
    ScopedLock lock(mInstanceMutex, "FXVideoFilter::ComputeGraphicsTransform");
    const FXEffectReference effect = mEffectReference;
    lock.Unlock();
    // With a master clip, the item comes from the transform track item; otherwise it is the clip's
    // own track item.
    const InterfaceRef<BE::ITrackItem> item = effect.GetMasterClip()
                                                  ? effect.GetTransformTrackItem()
                                                  : InterfaceRef<BE::ITrackItem>(effect.GetClipTrackItem());
    // Leaves the transform from an earlier call in place.
    if (!item)
        return;
    const InterfaceRef<BE::IGraphicsTransform> transform = GraphicsFilterUtils::GetGraphicsTransform(item, false);
    lock.Lock();
    // Stored in both places under one lock, so they agree. `DoEvent` hands `mGraphicsTransform` to
    // its local effect reference.
    mGraphicsTransform = transform;
    mEffectReference.SetGraphicsTransform(InterfaceRef<UnknownBase>(transform));
}

} // namespace ML
