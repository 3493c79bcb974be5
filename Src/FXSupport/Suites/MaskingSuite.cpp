#include "Src/FXSupport/Suites/MaskingSuite.h"

#include "Platform/Frames/EffectWorld.h"
#include "Platform/Graphics/MaskShape.h"
#include "Platform/Graphics/ShapePathEdit.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/Project.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Effect/MultiCompoundAction.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/Suites/HostCall.h"

#include <functional>
#include <optional>

namespace ML {

namespace {

using zumcore::classref::InterfaceRef;
using BinaryKeyframe = MF::Keyframe<MF::BinaryData>;
using BinaryRange = MF::KeyframeRange<MF::BinaryData, BinaryKeyframe>;

// Keyframes further than this from time 0 are not edited.
constexpr int64_t kKeyframeReach = 100LL * 3600 * zummediatypes::kTicksPerSecond;
constexpr int32_t kClosingPointType = Mask::kMaskPointType_Corner;

enum class EffectKind
{
    Other,
    Mask,
    Shape,
};

/// What every edit starts from: the effect's kind, its path parameter and that parameter's keyframes.
struct MaskTarget
{
    FXEffectReference* mEffect = nullptr;
    EffectKind mKind = EffectKind::Other;
    uint32_t mParamIndex = 0;
    InterfaceRef<BE::IComponentParam> mParam;
    bool mBinary = false;
    std::vector<BinaryKeyframe> mKeyframes;
};

/// The target of an edit; empty, with the code to answer, when the reference or its instance is not valid.
std::optional<MaskTarget> FindTarget(FXEffectReference& inEffect, uint32_t inParamIndex, KX_Err& outResult)
{
    const InterfaceRef<FXVideoFilter> instance = FindEffectInstance(inEffect);
    if (!instance)
    {
        outResult = KX_Err_BAD_ARGUMENT;
        return std::nullopt;
    }
    MaskTarget target;
    target.mEffect = &inEffect;
    const zumcore::utility::ImmutableString matchName = instance->GetMatchName();
    target.mKind = matchName == kMatchnameMask    ? EffectKind::Mask
                   : matchName == kMatchnameShape ? EffectKind::Shape
                                                  : EffectKind::Other;
    target.mParamIndex = inParamIndex;
    target.mParam = inEffect.GetComponentParam(inParamIndex - 1);
    target.mBinary = target.mParam && target.mParam->GetValueType() == MF::kParamValueType_BinaryData;
    if (target.mBinary)
    {
        BinaryRange range;
        target.mParam->GetKeyframes(zummediatypes::TickTime(-kKeyframeReach), zummediatypes::TickTime(kKeyframeReach),
                                    range);
        target.mKeyframes.assign(range.GetKeyframes().begin(), range.GetKeyframes().end());
    }
    outResult = KX_Err_NONE;
    return target;
}

/// The keyframes a mask edit works on: every keyframe, or the current value when there are none. An absent
/// parameter throws here.
std::vector<BinaryKeyframe> MaskKeyframes(const MaskTarget& inTarget)
{
    if (!inTarget.mKeyframes.empty())
        return inTarget.mKeyframes;
    BinaryKeyframe current;
    inTarget.mParam->GetValue(zummediatypes::TickTime(), 0, current);
    return {current};
}

/// The keyframe time that a shape edit with the skip flag leaves alone: the plug-in's time on the track item,
/// through its clip's time transform; 0 on a master clip.
int64_t SkippedKeyframeTime(const FXEffectReference& inEffect, int64_t inTime)
{
    if (inEffect.GetMasterClip())
        return 0;
    const InterfaceRef<BE::ITrackItem> item = inEffect.GetTrackItem();
    if (!item)
        return 0;
    const zummediatypes::TickTime start = item->GetStart();
    const zummediatypes::TickTime clipTime = zummediatypes::TickTime(inTime + start.GetTicks()) - start;
    const InterfaceRef<BE::IClipTrackItem> clipItem(item);
    if (!clipItem)
        return clipTime.GetTicks();
    return clipItem->GetChildClip()->GetClip()->GetTimeTransform()->Forward(clipTime).GetTicks();
}

/// Appends the set-keyframe action for the value, with the template's time and interpolation, to the command's
/// compound action; nothing outside a command.
void WriteKeyframe(const MaskTarget& inTarget, const BinaryKeyframe& inTemplate, const MF::BinaryData& inValue)
{
    MultiCompoundAction* const actions = inTarget.mEffect->GetCompoundAction();
    if (!actions)
        return;
    BinaryKeyframe keyframe(inTemplate);
    keyframe.SetValue(inValue);
    const InterfaceRef<BE::IComponentParamEditor> editor(inTarget.mParam);
    if (InterfaceRef<BE::IAction> action = editor->CreateSetKeyframeAction(keyframe, false))
        actions->AppendAction(inTarget.mParamIndex - 1, std::move(action));
}

/// Edits the mask path of each keyframe that reads as one: the whole value for a negative path index, else
/// path inPathIndex of the container. A path the index does not name, or an edit that refuses, changes nothing.
void EditMaskPaths(const MaskTarget& inTarget, int32_t inPathIndex, const std::vector<BinaryKeyframe>& inKeyframes,
                   const std::function<bool(Mask::MaskShape&)>& inEdit)
{
    for (const BinaryKeyframe& keyframe : inKeyframes)
    {
        const MF::BinaryData& value = keyframe.GetValue();
        std::optional<MaskAdditionalPathWrapper> container;
        MF::BinaryData pathBytes = value;
        if (inPathIndex >= 0)
        {
            // An empty value is no container: the wrapper throws, as for any value it cannot hold.
            container.emplace(value.GetData(), value.GetSize());
            std::optional<MF::BinaryData> path = container->GetNthAdditionalPath(static_cast<size_t>(inPathIndex));
            if (!path)
                continue;
            pathBytes = std::move(*path);
        }
        Mask::MaskShape shape;
        if (!Mask::MaskShape::UnFlatten(pathBytes.GetData(), pathBytes.GetSize(), shape) || !inEdit(shape))
            continue;
        MF::BinaryData flat = shape.Flatten();
        if (flat.GetSize() == 0)
            throw std::runtime_error("a mask shape flattened to nothing");
        if (container)
        {
            container->UpdatePath(flat, static_cast<size_t>(inPathIndex));
            flat = container->GetFlattenedAdditionalPathsData();
        }
        WriteKeyframe(inTarget, keyframe, flat);
    }
}

/// Edits the shape path of every keyframe, except the one at the skipped time when inSkip is set. A shape
/// effect without keyframes is left alone.
void EditShapePaths(const MaskTarget& inTarget, std::optional<int64_t> inSkip,
                    const std::function<bool(BE::ShapePathEdit&)>& inEdit)
{
    for (const BinaryKeyframe& keyframe : inTarget.mKeyframes)
    {
        if (inSkip && keyframe.GetTime() == *inSkip)
            continue;
        const MF::BinaryData& value = keyframe.GetValue();
        std::optional<BE::ShapePathEdit> path = BE::ShapePathEdit::Create(value.GetData(), value.GetSize());
        if (!path || !inEdit(*path))
            continue;
        WriteKeyframe(inTarget, keyframe, path->GetBinaryData());
    }
}

/// The common frame of the path edits: the lookup, the skip time of shape effects, then the edit of the
/// effect's kind. A parameter that holds no binary data is left alone.
template <size_t N>
KX_Err PathEdit(const char (&inName)[N], KX_ProgressInfo inEffectRef, uint32_t inParamIndex, KX_Boolean inSkip,
                const int64_t* inTime, const std::function<void(const MaskTarget&)>& inMaskEdit,
                const std::function<bool(BE::ShapePathEdit&)>& inShapeEdit)
{
    return HostCall(inName, inEffectRef, [&](FXEffectReference& effect) {
        KX_Err result = KX_Err_NONE;
        const std::optional<MaskTarget> target = FindTarget(effect, inParamIndex, result);
        if (!target)
            return result;
        if (target->mParam && !target->mBinary)
            return KX_Err(KX_Err_NONE);
        // Only a shape edit with the skip flag reads the time, and only when there are keyframes to skip.
        const bool readsTime = target->mKind == EffectKind::Shape && inSkip != 0 && !target->mKeyframes.empty();
        if (readsTime && !inTime)
            return KX_Err(KX_Err_BAD_ARGUMENT);
        if (target->mKind == EffectKind::Mask)
            inMaskEdit(*target);
        else if (target->mKind == EffectKind::Shape && inShapeEdit)
        {
            std::optional<int64_t> skip;
            if (readsTime)
                skip = SkippedKeyframeTime(effect, *inTime);
            EditShapePaths(*target, skip, inShapeEdit);
        }
        return KX_Err(KX_Err_NONE);
    });
}

} // namespace

KX_Err FXKOTA_AddMaskPointAtPointIndex(KX_ProgressInfo inEffectRef, uint32_t inParamIndex, int32_t inPathIndex,
                                       uint32_t inPointIndex, float inPosition, KX_Boolean inSkipKeyframe,
                                       const int64_t* inTime)
{
    return PathEdit(
        "ML::FXKOTA_AddMaskPointAtPointIndex", inEffectRef, inParamIndex, inSkipKeyframe, inTime,
        [&](const MaskTarget& inTarget) {
            EditMaskPaths(inTarget, inPathIndex, MaskKeyframes(inTarget), [&](Mask::MaskShape& ioShape) {
                if (!ioShape.AddIntermediatePoint(inPointIndex, inPosition))
                    return false;
                ioShape.ChangeShapeTypeToPolygon();
                return true;
            });
        },
        [&](BE::ShapePathEdit& ioPath) { return ioPath.AddIntermediatePoint(inPointIndex, inPosition); });
}

KX_Err FXKOTA_DeleteMaskPointAtPointIndex(KX_ProgressInfo inEffectRef, uint32_t inParamIndex, int32_t inPathIndex,
                                          uint32_t inPointIndex, KX_Boolean inSkipKeyframe, const int64_t* inTime)
{
    return PathEdit(
        "ML::FXKOTA_DeleteMaskPointAtPointIndex", inEffectRef, inParamIndex, inSkipKeyframe, inTime,
        [&](const MaskTarget& inTarget) {
            EditMaskPaths(inTarget, inPathIndex, MaskKeyframes(inTarget), [&](Mask::MaskShape& ioShape) {
                if (!ioShape.DeletePoint(inPointIndex))
                    return false;
                ioShape.ChangeShapeTypeToPolygon();
                return true;
            });
        },
        [&](BE::ShapePathEdit& ioPath) {
            if (!ioPath.DeletePoint(inPointIndex))
                return false;
            // A single point cannot enclose anything.
            if (ioPath.GetPointCount() == 1 && ioPath.IsClosed())
                ioPath.SetClosed(false);
            return true;
        });
}

KX_Err FXKOTA_AddMaskPoint(KX_ProgressInfo inEffectRef, uint32_t inParamIndex, int32_t inPathIndex, float inX,
                           float inY, KX_Boolean inSkipKeyframe, const int64_t* inTime)
{
    const Mask::MaskPoint point = Mask::MaskPoint::Corner({inX, inY});
    return PathEdit(
        "ML::FXKOTA_AddMaskPoint", inEffectRef, inParamIndex, inSkipKeyframe, inTime,
        [&](const MaskTarget& inTarget) {
            EditMaskPaths(inTarget, inPathIndex, MaskKeyframes(inTarget), [&](Mask::MaskShape& ioShape) {
                ioShape.AddPoint(point);
                return true;
            });
        },
        [&](BE::ShapePathEdit& ioPath) {
            ioPath.AddLinePoint({inX, inY});
            return true;
        });
}

KX_Err FXKOTA_CloseMaskShape(KX_ProgressInfo inEffectRef, uint32_t inParamIndex, int32_t inPathIndex,
                             KX_Boolean inSkipKeyframe, const int64_t* inTime)
{
    return PathEdit(
        "ML::FXKOTA_CloseMaskShape", inEffectRef, inParamIndex, inSkipKeyframe, inTime,
        [&](const MaskTarget& inTarget) {
            // A static mask also gets its first point made a corner, where the outline now starts and ends.
            const bool setsFirstPoint = inTarget.mKeyframes.empty();
            EditMaskPaths(inTarget, inPathIndex, MaskKeyframes(inTarget), [&](Mask::MaskShape& ioShape) {
                ioShape.CloseShape();
                if (setsFirstPoint)
                    ioShape.SetPointType(0, kClosingPointType);
                return true;
            });
        },
        [&](BE::ShapePathEdit& ioPath) {
            ioPath.SetClosed(true);
            return true;
        });
}

KX_Err FXKOTA_ConvertEllipseToPolygon(KX_ProgressInfo inEffectRef, uint32_t inParamIndex, int32_t inPathIndex)
{
    return HostCall("ML::FXKOTA_ConvertEllipseToPolygon", inEffectRef, [&](FXEffectReference& effect) {
        KX_Err result = KX_Err_NONE;
        const std::optional<MaskTarget> target = FindTarget(effect, inParamIndex, result);
        if (!target || (target->mParam && !target->mBinary))
            return result;
        EditMaskPaths(*target, inPathIndex, MaskKeyframes(*target), [](Mask::MaskShape& ioShape) {
            ioShape.ChangeShapeTypeToPolygon();
            return true;
        });
        return result;
    });
}

KX_Err FXKOTA_SetAlphaBounds(KX_ProgressInfo, const KX_LayerDef* inWorld, const KX_MaskBounds* inBounds)
{
    return HostCall("ML::FXKOTA_SetAlphaBounds", Required(inWorld, inBounds), [&] {
        // A world that no frame stands behind throws here.
        const InterfaceRef<MF::IVideoFrame> frame = VF::GetKXWorldFrameMapping(inWorld);
        frame->SetAlphaBounds(MF::FrameRect{inBounds->left, inBounds->top, inBounds->right - inBounds->left,
                                            inBounds->bottom - inBounds->top});
    });
}

KX_Err FXKOTA_UpdateMaskActivePathIndex(KX_ProgressInfo inEffectRef, uint32_t inParamIndex, uint32_t inPathIndex)
{
    return HostCall("ML::FXKOTA_UpdateMaskActivePathIndex", inEffectRef, [&](FXEffectReference& effect) {
        KX_Err result = KX_Err_NONE;
        const std::optional<MaskTarget> target = FindTarget(effect, inParamIndex, result);
        if (!target)
            return result;
        MultiCompoundAction* const actions = effect.GetCompoundAction();
        if (target->mKind != EffectKind::Mask || !actions)
            return result;
        MF::Keyframe<double> keyframe;
        keyframe.SetValue(static_cast<double>(inPathIndex));
        const InterfaceRef<BE::IComponentParamEditor> editor(target->mParam);
        if (InterfaceRef<BE::IAction> action = editor->CreateSetKeyframeAction(keyframe, false))
            actions->AppendAction(inParamIndex - 1, std::move(action));
        return result;
    });
}

const KX_MaskingSuite1 kMaskingSuite1 = {
    &FXKOTA_AddMaskPointAtPointIndex,
    &FXKOTA_DeleteMaskPointAtPointIndex,
    &FXKOTA_AddMaskPoint,
    &FXKOTA_CloseMaskShape,
    &FXKOTA_ConvertEllipseToPolygon,
    &FXKOTA_SetAlphaBounds,
    &FXKOTA_UpdateMaskActivePathIndex,
};

} // namespace ML
