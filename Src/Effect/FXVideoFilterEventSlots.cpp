// The on-screen operations of the monitor's interface: each event either goes to the built-in handles of the
// intrinsic effects (Motion, graphic groups, Text, Shape, automatic reframing) and to the point handles of the
// plug-in's parameters, or reaches the plug-in as an event command.

#include "Platform/Project/Component.h"
#include "Platform/VideoRenderer/ParamIndexes.h"
#include "Src/Effect/FXUIContexts.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Effect/FXVideoFilterEvents.h"

namespace ML {

using zummediatypes::TickTime;

namespace {

/// The control kind of a point parameter in the project.
constexpr uint32_t kControlKind_Point = 6;
/// A drag's flag that moves the anchor's reference point alone.
constexpr uint32_t kMouseFlag_Skip = 1u;

using FXEventRecords::ApplyAreaRule;
using FXEventRecords::NewExtra;

/// Parameters whose events belong to the layer's own controls, never to a built-in handle.
bool IsExcludedParam(const FXHandles& inHandles, const FXEffectKinds& inKinds, int32_t inParamIndex)
{
    // Tests the index against the kind of effect, so the same index can be excluded for Text and
    // ordinary for Motion. Text's group end is excluded here but is not in GoesToPluginOnly; that
    // difference decides where clicks and drags go.
    return (inKinds.mIsText &&
            (inHandles.IsTextDocumentParam(inParamIndex) || inHandles.IsTextGroupEndParam(inParamIndex))) ||
           (inKinds.mIsShape && inHandles.IsShapePathOrGroupEndParam(inParamIndex));
}

/// The excluded parameters whose events go to the plug-in; a click on Text's group end goes nowhere.
bool GoesToPluginOnly(const FXHandles& inHandles, const FXEffectKinds& inKinds, int32_t inParamIndex)
{
    return (inKinds.mIsText && inHandles.IsTextDocumentParam(inParamIndex)) ||
           (inKinds.mIsShape && inHandles.IsShapePathOrGroupEndParam(inParamIndex));
}

} // namespace

void FXVideoFilter::SetViewZoom(float inZoom)
{
    mHandles.SetViewZoom(inZoom);
}

// Opens a drawing context: the handle is created, the plug-in is told of it, and it is registered
// under an ID once the plug-in has accepted it. outContextID is written on success alone. On every
// other way out the local owner disposes of the handle.
int32_t FXVideoFilter::EventNewContext(PK_DrawingRef inDrawing, int32_t inContextKind, int32_t& outContextID,
                                       const TickTime& inTime, MultiCompoundAction* ioActions)
{
    // Owns the new handle until the registry takes it.
    struct NewHandle
    {
        KX_Handle mHandle;
        ~NewHandle() { FXUIContexts::Dispose(mHandle); }
    } context{FXUIContexts::Create(inContextKind, inDrawing)};
    if (!context.mHandle)
        return kUIResult_OutOfMemory;

    KX_EventExtra extra = NewExtra(KX_Event_NEW_CONTEXT, context.mHandle);
    // Sent before registration, so a refused context never had an ID and there is nothing to
    // unregister.
    const KX_Err result = DoEvent(extra, inTime, ioActions, true);
    if (result != KX_Err_NONE)
    {
        // The monitor must not take a context that was refused for one that opened.
        const int32_t mapped = MapUIResult(result);
        // Some plug-in errors map to kUIResult_None, which callers read as success, so those are
        // turned into kUIResult_Failed here.
        return mapped == kUIResult_None ? kUIResult_Failed : mapped;
    }
    int32_t id = 0;
    if (!FXUIContexts::Register(context.mHandle, id))
        return MapUIResult(KX_Err_OUT_OF_MEMORY);
    // The registry owns the handle from here on. Without this the local owner would dispose of a
    // handle that is still registered.
    context.mHandle = nullptr;
    outContextID = id;
    return kUIResult_None;
}

// Takes the ID out of the registry first, so a second close with the same ID finds nothing and
// returns kUIResult_UnknownContext. The plug-in still gets its close event, because the handle
// itself lives until the end of this method.
int32_t FXVideoFilter::EventCloseContext(int32_t inContextID, const TickTime& inTime, MultiCompoundAction* ioActions)
{
    KX_Handle handle = nullptr;
    if (!FXUIContexts::Remove(inContextID, handle))
        return kUIResult_UnknownContext;
    // Released whatever the plug-in answers, and also when the event throws.
    struct Closing
    {
        KX_Handle mHandle;
        ~Closing() { FXUIContexts::Dispose(mHandle); }
    } closing{handle};
    KX_EventExtra extra = NewExtra(KX_Event_CLOSE_CONTEXT, handle);
    return MapUIResult(DoEvent(extra, inTime, ioActions, true));
}

namespace {

/// An event without payload on an open context.
int32_t SendPlainEvent(FXVideoFilter& inFilter, int32_t inEventType, int32_t inContextID, const TickTime& inTime,
                       MultiCompoundAction* ioActions)
{
    KX_Handle context = nullptr;
    if (const int32_t lookup = FXVideoFilter::GetContextHandle(inContextID, context); lookup != kUIResult_None)
        return lookup;
    KX_EventExtra extra = NewExtra(inEventType, context);
    return MapUIResult(inFilter.DoEvent(extra, inTime, ioActions, true));
}

} // namespace

int32_t FXVideoFilter::EventActivate(int32_t inContextID, const TickTime& inTime, MultiCompoundAction* ioActions)
{
    return SendPlainEvent(*this, KX_Event_ACTIVATE, inContextID, inTime, ioActions);
}

int32_t FXVideoFilter::EventDeactivate(int32_t inContextID, const TickTime& inTime, MultiCompoundAction* ioActions)
{
    return SendPlainEvent(*this, KX_Event_DEACTIVATE, inContextID, inTime, ioActions);
}

int32_t FXVideoFilter::EventIdle(int32_t inContextID, const TickTime& inTime, MultiCompoundAction* ioActions)
{
    return SendPlainEvent(*this, KX_Event_IDLE, inContextID, inTime, ioActions);
}

// Draws in layers: first the transform box or the plug-in's own drawing, then the point handles,
// then the motion paths. The result is that of the plug-in's draw event, and a failure there does
// not stop the handles and paths from being drawn.
int32_t FXVideoFilter::EventDraw(int32_t inContextID, const FXRect& inDisplayRect, int32_t inAreaKind,
                                 const TickTime& inTime, int32_t inParamIndex, MultiCompoundAction* ioActions,
                                 bool inDrawGraphicPaths)
{
    KX_Handle context = nullptr;
    if (const int32_t lookup = GetContextHandle(inContextID, context); lookup != kUIResult_None)
        return lookup;
    const FXEffectKinds kinds = GetEffectKinds();
    // Brought up to date before drawing, as the handles are placed with this transform.
    ComputeGraphicsTransform();
    const PK_DrawingRef drawing = GetContextDrawingRef(context);

    KX_Err result = KX_Err_NONE;
    if (kinds.IsTransformEffect())
    {
        // Transform effects are drawn by the built-in handles and their plug-in gets no draw
        // event, so result stays KX_Err_NONE.
        mHandles.DrawTransformBox(inTime, drawing);
    }
    else
    {
        KX_EventExtra extra = NewExtra(KX_Event_DRAW, context);
        extra.u.draw.update_rect = FXEventRecords::EdgesOf(inDisplayRect);
        ApplyAreaRule(extra, kinds, inAreaKind, inParamIndex, inDisplayRect);
        result = DoEvent(extra, inTime, ioActions, true);
    }
    const int32_t mapped = MapUIResult(result);
    // Contexts of this kind end here, without point handles or motion paths.
    if (FXUIContexts::GetKind(context) == FXUIContextRecord::kKindWithoutPointHandles)
        return mapped;

    const bool excluded = IsExcludedParam(mHandles, kinds, inParamIndex);
    // A transform effect shows its points just while its anchor handle is visible. Other effects
    // show them unless the parameter is excluded.
    if (!excluded && (!kinds.IsTransformEffect() || mHandles.IsAnchorHandleVisible(inTime)))
        DrawPoints(inTime, context);
    // Text and Shape draw their path on request alone, and an excluded parameter has none drawn
    // for it.
    if ((kinds.IsTextOrShape() && !inDrawGraphicPaths) || excluded)
        return mapped;

    // The loop and the lookups below work on this copy of the parameter list.
    const BE::ComponentParamVector params = CopyComponentParams();
    if (kinds.IsTransformEffect())
    {
        // Groups, too, show the path of their position alone.
        if (const auto position = FXHandles::ParamAt(params, kMotionFilter_PositionIndex))
            mHandles.DrawMotionPath(inTime, position, drawing);
    }
    else if (kinds.IsTextOrShape())
    {
        // Text and Shape keep their position at different indexes, and just this one path is drawn
        // for them, unless it is hidden.
        const uint32_t index = kinds.mIsText ? kTextFilter_PositionIndex : kShapeFilter_PositionIndex;
        const auto position = FXHandles::ParamAt(params, index);
        if (position && !position->IsMotionPathHidden())
            mHandles.DrawMotionPath(inTime, position, drawing);
    }
    else
    {
        // Other effects can have several point parameters, and each one that is not hidden gets
        // its path. Empty entries are skipped.
        for (const auto& param : params)
            if (param && param->GetControlKind() == kControlKind_Point && !param->IsMotionPathHidden())
                mHandles.DrawMotionPath(inTime, param, drawing);
    }
    return mapped;
}

// Offers a click to the handles in a fixed order and stops at the first that takes it. What no
// handle takes goes to the plug-in. The result tells whether the click was taken, so a click
// without a valid context that misses the handles gives false.
bool FXVideoFilter::EventMouseDown(int32_t inContextID, const FXRect& inDisplayRect, int32_t inAreaKind,
                                   FXHostMouseEvent& ioMouse, const TickTime& inTime, int32_t inParamIndex,
                                   MultiCompoundAction* ioActions)
{
    KX_Handle context = nullptr;
    // A failed lookup is remembered and not returned, since the built-in handles can still take
    // the click.
    const bool found = GetContextHandle(inContextID, context) == kUIResult_None;
    const FXEffectKinds kinds = GetEffectKinds();
    ComputeGraphicsTransform();
    // The handles take clicks without a context; the plug-in needs one.
    const auto sendClick = [&] {
        // The && keeps the plug-in from being called with a null context and makes the result
        // false in that case.
        return found && DoClickOrDragEvent(KX_Event_CLICK, context, inDisplayRect, inAreaKind, ioMouse, inTime,
                                           inParamIndex, ioActions, true);
    };

    if (kinds.mIsText && mHandles.IsTextGroupEndParam(inParamIndex))
        return false;
    // Comes before the hit tests, so that a handle lying under the pointer cannot take a click
    // meant for these parameters.
    if (GoesToPluginOnly(mHandles, kinds, inParamIndex))
        return sendClick();

    if (mHandles.ClickMotionPathTangent(inTime, ioMouse))
        return true;
    if (mHandles.ClickAnchorHandle(inTime, ioMouse))
    {
        // Tells the caller through the mouse record that the host took the click. The plug-in is
        // not asked.
        ioMouse.mFlags |= KX_MouseFlag_HOST_CLICK;
        return true;
    }
    // Here the plug-in hears of the click as well, with the host flag already set in the record.
    // Its answer is ignored, because the anchor has taken the click.
    if (mHandles.ClickTextAnchor(inTime, ioMouse, inParamIndex) ||
        mHandles.ClickShapeAnchor(inTime, ioMouse, inParamIndex))
    {
        ioMouse.mFlags |= KX_MouseFlag_HOST_CLICK;
        sendClick();
        return true;
    }
    // Point handles need an open context of a kind that shows them. The tests run left to right,
    // so ClickInPoint is not called otherwise.
    if (found && FXUIContexts::GetKind(context) != FXUIContextRecord::kKindWithoutPointHandles &&
        ClickInPoint(inTime, ioMouse))
    {
        sendClick();
        return true;
    }
    // The order is the priority where handles overlap: the layer's body comes last, or it could
    // take clicks aimed at a keyframe, the ring or a scale handle. The || stops at the first hit.
    if (mHandles.ClickMotionPathKeyframe(inTime, ioMouse) || mHandles.ClickRotationRing(inTime, ioMouse) ||
        mHandles.ClickScaleHandle(inTime, ioMouse) || mHandles.ClickLayerBody(inTime, ioMouse))
        return true;
    return sendClick();
}

int32_t FXVideoFilter::EventMouseUp(int32_t, const FXRect&, int32_t, FXHostMouseEvent&, const TickTime&, int32_t,
                                    MultiCompoundAction*)
{
    // Ends the drags without looking at the event, so releasing the button needs no valid context.
    // The plug-in gets no event from here.
    mHandles.EndDrags();
    return kUIResult_None;
}

// Shared gate of the rotate and magnify gestures. A value means that the built-in handles apply,
// the effect is neither Text nor Shape, and inActions is not null, which is why both callers
// dereference their collector without testing it.
std::optional<FXEffectKinds> FXVideoFilter::GestureKinds(const MultiCompoundAction* inActions)
{
    if (!HasBuiltInHandles())
        return std::nullopt;
    // Comes before the later refusals, so the transform is refreshed even when the gesture is then
    // turned down.
    ComputeGraphicsTransform();
    const FXEffectKinds kinds = GetEffectKinds();
    // Text and Shape keep their rotation and scale elsewhere than Motion does.
    if (kinds.IsTextOrShape() || !inActions)
        return std::nullopt;
    return kinds;
}

int32_t FXVideoFilter::EventRotate(int32_t, const FXRect&, int32_t, const FXGestureValues& inGesture,
                                   const TickTime& inTime, int32_t, MultiCompoundAction* ioActions)
{
    const std::optional<FXEffectKinds> kinds = GestureKinds(ioActions);
    if (!kinds)
        return kUIResult_None;
    // Automatic reframing has its rotation at another index than Motion, and the same index is
    // used for reading and writing.
    const uint32_t index = kinds->mIsAutoReframe ? kAutoReframeFilter_RotationIndex : kMotionFilter_RotationIndex;
    const auto param = FXHandles::ParamAt(CopyComponentParams(), index);
    if (!param)
        return kUIResult_None;
    MF::Keyframe<float> keyframe = FXHandles::ReadKeyframe<float>(param, inTime);
    const float current = keyframe.GetValue();
    // The amount is subtracted: a rotation of 30 and a gesture of 10 give 20. An unchanged value
    // writes no keyframe, so a gesture of 0 adds no edit.
    const auto rotated = static_cast<float>(current - inGesture.mAmount);
    if (rotated != current)
        mHandles.SetRotationKeyframe(rotated, index, keyframe, *ioActions);
    return kUIResult_None;
}

int32_t FXVideoFilter::EventMagnify(int32_t, const FXRect&, int32_t, const FXGestureValues& inGesture,
                                    const TickTime& inTime, int32_t, MultiCompoundAction* ioActions)
{
    const std::optional<FXEffectKinds> kinds = GestureKinds(ioActions);
    if (!kinds)
        return kUIResult_None;
    // The amount is relative: 0.1 enlarges to 1.1 times the size, 0 changes nothing and -0.5
    // halves it.
    const double factor = inGesture.mAmount + 1.0;
    // For automatic reframing, height and width name one and the same parameter. Motion has one
    // for each.
    const uint32_t heightIndex =
        kinds->mIsAutoReframe ? kAutoReframeFilter_UserScaleOverrideIndex : kMotionFilter_ScaleHeightIndex;
    const uint32_t widthIndex =
        kinds->mIsAutoReframe ? kAutoReframeFilter_UserScaleOverrideIndex : kMotionFilter_ScaleWidthIndex;
    const uint32_t uniformIndex =
        kinds->mIsAutoReframe ? kAutoReframeFilter_ScaleUniformIndex : kMotionFilter_ScaleUniformIndex;
    const BE::ComponentParamVector params = CopyComponentParams();
    const auto heightParam = FXHandles::ParamAt(params, heightIndex);
    const auto widthParam = FXHandles::ParamAt(params, widthIndex);
    const auto uniformParam = FXHandles::ParamAt(params, uniformIndex);
    // If one of the three is missing, neither scale is changed, so height and width cannot drift
    // apart through a half-made edit.
    if (!heightParam || !widthParam || !uniformParam)
        return kUIResult_None;
    const float height = FXHandles::ValueAt<float>(heightParam, inTime);
    const float width = FXHandles::ValueAt<float>(widthParam, inTime);
    const bool uniform = FXHandles::ValueAt<bool>(uniformParam, inTime);
    const auto newHeight = static_cast<float>(height * factor);
    // With uniform scale the width follows the height. For height 50, width 80 and a gesture of
    // 0.5 both become 75; without it they become 75 and 120.
    const auto newWidth = static_cast<float>((uniform ? height : width) * factor);
    if (newHeight != height)
        mHandles.SetScaleKeyframe(newHeight, inTime, heightIndex, *ioActions);
    if (newWidth != width)
        mHandles.SetScaleKeyframe(newWidth, inTime, widthIndex, *ioActions);
    return kUIResult_None;
}

// Continues whichever drag the mouse-down started, judged by the flags in the handle state. The
// first active one takes the event and ends the method. The plug-in gets the drag when no handle
// is active, when the parameter belongs to it, or when an anchor drag is in anchor-only mode.
int32_t FXVideoFilter::EventDrag(int32_t inContextID, const FXRect& inDisplayRect, int32_t inAreaKind,
                                 FXHostMouseEvent& ioMouse, const TickTime& inTime, int32_t inParamIndex,
                                 MultiCompoundAction* ioActions, bool inWriteBack)
{
    KX_Handle context = nullptr;
    // Kept for later, not returned at once, because most handle drags work without a context.
    const int32_t lookup = GetContextHandle(inContextID, context);
    ComputeGraphicsTransform();
    const FXEffectKinds kinds = GetEffectKinds();

    if (!GoesToPluginOnly(mHandles, kinds, inParamIndex))
    {
        // A reference to the live state, so the tests below see changes that a drag call makes to
        // it.
        FXHandleState& state = mHandles.GetState();
        // The handles append to the caller's collector; without one their edits go nowhere.
        MultiCompoundAction discarded;
        MultiCompoundAction& actions = ioActions ? *ioActions : discarded;
        if (state.mTangentDragActive)
        {
            mHandles.DragPathTangent(inTime, ioMouse, actions);
            return kUIResult_None;
        }
        // A suppressed point drag is not consumed here, and the tests below still get their turn.
        if (state.mPointParamDragActive && !IsPointDragSuppressed())
        {
            // Without a usable context the point stays where it is, but the event still counts as
            // consumed and does not reach the plug-in.
            if (lookup == kUIResult_None &&
                FXUIContexts::GetKind(context) != FXUIContextRecord::kKindWithoutPointHandles)
                DragPoint(inTime, ioMouse, &actions);
            return kUIResult_None;
        }
        if (state.mPathKeyframeDragActive)
        {
            mHandles.DragPathKeyframe(inTime, ioMouse, actions);
            return kUIResult_None;
        }
        if (state.mScaleDragActive)
        {
            mHandles.DragScaleHandle(inTime, ioMouse, actions);
            return kUIResult_None;
        }
        if (state.mMoveDragActive)
        {
            mHandles.DragLayerPosition(inTime, {ioMouse.mX, ioMouse.mY}, ioMouse.mModifiers, actions, ioMouse.mFlags);
            return kUIResult_None;
        }
        if (state.mRotateDragActive)
        {
            mHandles.DragRotationRing(inTime, ioMouse, actions);
            return kUIResult_None;
        }
        if (state.mAnchorDragActive)
        {
            mHandles.DragAnchorHandle(inTime, ioMouse, actions);
            return kUIResult_None;
        }
        if (state.mGraphicAnchorDragActive)
        {
            // Read before the drag call, which is given the whole mouse record and the flag's
            // value separately.
            const bool skip = (ioMouse.mFlags & kMouseFlag_Skip) != 0;
            if (kinds.mIsText)
                mHandles.DragTextAnchor(inTime, ioMouse, actions, skip);
            else if (kinds.mIsShape)
                mHandles.DragShapeAnchor(inTime, ioMouse, actions, skip);
            // Outside anchor-only mode the drag ends here. In that mode the record is marked as
            // handled by the host and goes on to the plug-in below.
            if (!state.mAnchorOnlyMode)
                return kUIResult_None;
            ioMouse.mFlags |= KX_MouseFlag_HOST_DRAG;
        }
    }

    // From here on the plug-in is called, which needs the context, so the failed lookup is
    // reported now.
    if (lookup != kUIResult_None)
        return lookup;
    // The answer is not passed on. Once the context is known, a drag reports kUIResult_None.
    DoClickOrDragEvent(KX_Event_DRAG, context, inDisplayRect, inAreaKind, ioMouse, inTime, inParamIndex, ioActions,
                       inWriteBack);
    return kUIResult_None;
}

int32_t FXVideoFilter::EventKeyDown(int32_t inContextID, const FXHostKeyEvent& inKey, const TickTime& inTime,
                                    MultiCompoundAction* ioActions)
{
    // For Motion a key moves the position through the built-in handles and needs no context; the
    // plug-in gets no event. Without a collector the edit lands in a local one and is dropped.
    if (GetEffectKinds().mIsMotion)
    {
        MultiCompoundAction discarded;
        return mHandles.NudgePosition(inTime, inKey, ioActions ? *ioActions : discarded);
    }
    KX_Handle context = nullptr;
    if (const int32_t lookup = GetContextHandle(inContextID, context); lookup != kUIResult_None)
        return lookup;
    KX_EventExtra extra = NewExtra(KX_Event_KEY_PRESS, context);
    extra.u.key.field_0 = inKey.mField0;
    extra.u.key.x = FXEventRecords::Narrow16(inKey.mX);
    extra.u.key.y = FXEventRecords::Narrow16(inKey.mY);
    extra.u.key.key_code = static_cast<uint32_t>(inKey.mKeyCode);
    extra.u.key.modifiers = FXEventRecords::PluginModifiers(inKey.mModifiers);
    // The event's out flags are read after this call. A missing handled flag outweighs the mapped
    // result, so even a successful event returns kUIResult_Failed when the plug-in left the key
    // alone.
    const int32_t mapped = MapUIResult(DoEvent(extra, inTime, ioActions, true));
    // A key the plug-in did not take goes on to the application.
    return (extra.out_flags & KX_EventOutFlag_HANDLED) == 0 ? kUIResult_Failed : mapped;
}

// Chooses the cursor for the pointer's place. Transform effects decide it by their own handles,
// Text and Shape try their anchor first, and the plug-in is asked in the remaining cases.
int32_t FXVideoFilter::EventSetCursor(int32_t inContextID, const FXRect& inDisplayRect, int32_t inAreaKind,
                                      FXHostCursorEvent& ioCursor, const TickTime& inTime, int32_t inParamIndex,
                                      MultiCompoundAction* ioActions)
{
    const FXEffectKinds kinds = GetEffectKinds();
    ComputeGraphicsTransform();
    if (kinds.IsTransformEffect())
    {
        ioCursor.mCursor = mHandles.AdjustTransformCursor(inTime, ioCursor);
        return kUIResult_None;
    }
    if (kinds.IsTextOrShape() && !IsExcludedParam(mHandles, kinds, inParamIndex))
    {
        const uint32_t position = kinds.mIsText ? kTextFilter_PositionIndex : kShapeFilter_PositionIndex;
        // When the pointer is not at the anchor, the call returns false and the plug-in gets to
        // choose.
        if (mHandles.AdjustGraphicAnchorCursor(inTime, ioCursor, position))
            return kUIResult_None;
    }
    KX_Handle context = nullptr;
    if (const int32_t lookup = GetContextHandle(inContextID, context); lookup != kUIResult_None)
        return lookup;
    KX_EventExtra extra = NewExtra(KX_Event_CURSOR_QUERY, context);
    extra.u.cursor.x = FXEventRecords::Narrow16(ioCursor.mX);
    extra.u.cursor.y = FXEventRecords::Narrow16(ioCursor.mY);
    extra.u.cursor.modifiers = FXEventRecords::PluginModifiers(ioCursor.mModifiers);
    // The host's cursor goes in as the starting value, so a plug-in that leaves the field alone
    // hands the same one back for the conversion below.
    extra.u.cursor.cursor = PluginCursorFromHost(ioCursor.mCursor);
    ApplyAreaRule(extra, kinds, inAreaKind, inParamIndex, inDisplayRect);
    const KX_Err result = DoEvent(extra, inTime, ioActions, true);
    // Converted back whether or not the event succeeded; an error is reported through the return
    // value alone.
    ioCursor.mCursor = HostCursorFromPlugin(extra.u.cursor.cursor);
    return MapUIResult(result);
}

} // namespace ML
