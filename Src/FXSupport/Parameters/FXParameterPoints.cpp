// The default handles of point parameters on the monitor: a circle with a cross at the point, which the user
// clicks and drags to move the point, and whose keyframe positions can be hit to select a keyframe.
//
// A point stores fractions of its layer. On the monitor it becomes layer pixels (fraction times size plus the
// rectangle's origin), then sequence pixels through Motion and the graphic's groups, then frame pixels. Motion's
// own position is a fraction of the layer rectangle and is not taken through Motion, which it drives.

#include "Src/FXSupport/Parameters/FXParameterList.h"

#include "Platform/Base/FloatToInt.h"
#include "Platform/Graphics/GraphicsTransform.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/KeyframeUtils.h"
#include "Platform/UI/Theme.h"
#include "Platform/VideoRenderer/ParamIndexes.h"
#include "Src/FXSupport/DrawingSuites.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/FXLayerTransform.h"
#include "Src/FXSupport/FXLayerTransformCallbacks.h"
#include "Src/Graphics/PinnedLayerParams.h"

#include <cstdlib>

namespace ML {

namespace {

using zumcore::geom::PointT;
using zummediatypes::TickTime;
using PointKeyframe = MF::Keyframe<MF::PointValue>;

// Hit distances, |dx| + |dy| in frame pixels, strictly below: the small one picks keyframes out of a path.
constexpr int64_t kLargeHitDistance = 16;
constexpr int64_t kSmallHitDistance = 6;

// The handle: a circle and a cross through its centre.
constexpr float kCircleRadius = 7.5f;
constexpr float kCircleStart = 0.0f;
constexpr float kFullCircle = 360.0f;
constexpr double kCrossHalfLength = 7.0;
constexpr float kPenWidth = 1.0f;

// Keyframes of a point are looked for within a hundred hours either side of zero.
constexpr TickTime kKeyframeSpanStart{-91445760000000000};
constexpr TickTime kKeyframeSpanEnd{91445760000000000};

bool IsPointParam(const KX_ParamDef& inDefinition, uint32_t inHiddenFlags)
{
    return inDefinition.param_type == KX_Param_POINT && (inDefinition.ui_flags & inHiddenFlags) == 0;
}

PointT<double> ReadPoint(const BE::Ref<BE::IComponentParam>& inParam, const TickTime& inTime)
{
    PointKeyframe keyframe;
    inParam->GetValue(inTime, 0, keyframe);
    return keyframe.GetValue();
}

/// Fractions of the rectangle into its pixels.
PointT<double> ToLayerPixels(PointT<double> inFractions, const FXRect& inRect)
{
    return {inFractions.x * inRect.width + inRect.x, inFractions.y * inRect.height + inRect.y};
}

/// Where a point's value lies in the frame; the Motion position skips Motion itself.
PointT<double> PointToFrame(PointT<double> inValue, const FXEffectReference& inEffect, bool inIsMotionPosition)
{
    PointT<double> point =
        ToLayerPixels(inValue, inIsMotionPosition ? inEffect.GetLayerRect() : inEffect.GetLayerBounds());
    if (!inIsMotionPosition)
        LayerToSequencePoint(inEffect, point, false, false);
    SourceToFramePoint(inEffect, point);
    return point;
}

/// The keyframe a drag at inTime edits: the one close enough to count as at inTime, or a new one there that
/// interpolates as its neighbours do.
PointKeyframe KeyframeToEdit(const BE::Ref<BE::IComponentParam>& inParam, const TickTime& inTime)
{
    PointKeyframe keyframe;
    TickTime near;
    if (inParam->FindKeyframeNear(inTime, BE::kMinKeyframeDistance, near) && inParam->GetKeyframeAt(near, keyframe))
        return keyframe;
    keyframe = PointKeyframe();
    keyframe.SetTime(inTime.GetTicks());
    BE::KeyframeUtils::InitializeKeyframeTemporalInterpolationMode(inParam, keyframe);
    BE::PointKeyframeUtils::InitializeKeyframeSpatialInterpolationMode(inParam, keyframe);
    return keyframe;
}

/// One drawing state of the surface, with the pen and path drawn in it; all given back on leaving.
class HandleStroke
{
public:
    HandleStroke(const DrawingSuites& inSuites, PK_SupplierRef inSupplier, PK_SurfaceRef inSurface)
        : mSuites(inSuites), mSupplier(inSupplier), mSurface(inSurface)
    {
        mStateSaved = mSuites.mSurface->SaveState(mSurface) == kPKErr_None;
    }
    ~HandleStroke()
    {
        if (mPath)
            mSuites.mSupplier->ReleaseObject(mPath);
        if (mPen)
            mSuites.mSupplier->ReleaseObject(mPen);
        if (mStateSaved)
            mSuites.mSurface->RestoreState(mSurface);
    }
    HandleStroke(const HandleStroke&) = delete;
    HandleStroke& operator=(const HandleStroke&) = delete;

    /// Strokes a circle with a cross about inCentre in the colour.
    void Draw(PK_Point inCentre, const PK_ColorRGBA& inColor)
    {
        if (!mStateSaved)
            return;
        mSuites.mSurface->SetAntiAliasPolicy(mSurface, kPKPolicy_Best);
        mSuites.mSurface->SetInterpolationPolicy(mSurface, kPKPolicy_Best);
        if (mSuites.mSupplier->NewPen(mSupplier, &inColor, kPenWidth, &mPen) != kPKErr_None ||
            mSuites.mSupplier->NewPath(mSupplier, &mPath) != kPKErr_None)
            return;
        const PK_PathSuite1& path = *mSuites.mPath;
        path.AddArc(mPath, inCentre, kCircleRadius, kCircleStart, kFullCircle);
        // The arms are offset in double precision, as the positions are, and drawn in float.
        const auto offset = [](float inValue, double inDelta) { return static_cast<float>(inValue + inDelta); };
        path.MoveTo(mPath, offset(inCentre.x, -kCrossHalfLength), inCentre.y);
        path.LineTo(mPath, offset(inCentre.x, kCrossHalfLength), inCentre.y);
        path.MoveTo(mPath, inCentre.x, offset(inCentre.y, -kCrossHalfLength));
        path.LineTo(mPath, inCentre.x, offset(inCentre.y, kCrossHalfLength));
        mSuites.mSurface->StrokePath(mSurface, mPen, mPath);
    }

private:
    const DrawingSuites& mSuites;
    PK_SupplierRef mSupplier;
    PK_SurfaceRef mSurface;
    bool mStateSaved = false;
    PK_PenRef mPen = nullptr;
    PK_PathRef mPath = nullptr;
};

/// The plug-in entry of a parameter index of the project's numbering.
constexpr int32_t EntryOf(uint32_t inHostIndex)
{
    return static_cast<int32_t>(inHostIndex) + 1;
}

/// The component parameter of entry inEntry; empty for the input layer and beyond the caller's parameters.
BE::Ref<BE::IComponentParam> ComponentParamOf(FXParameterList::ComponentParams inParams, int32_t inEntry)
{
    if (inEntry < 1 || static_cast<size_t>(inEntry) > inParams.size())
        return {};
    return inParams[static_cast<size_t>(inEntry - 1)];
}

} // namespace

bool FXParameter::HitTestPoint(const TickTime& inTime, const BE::Ref<BE::IComponentParam>& inParam,
                               PointT<int32_t> inMouse, const FXEffectReference& inEffect, bool inIsMotionPosition,
                               bool inSmallRadius) const
{
    if (!IsPointParam(mParam, KX_ParamUIFlag_DISABLED))
        return false;
    const PointT<double> frame = PointToFrame(ReadPoint(inParam, inTime), inEffect, inIsMotionPosition);
    const int64_t dx = int64_t{zumcore::utility::FloatToInt<int32_t>(frame.x)} - inMouse.x;
    const int64_t dy = int64_t{zumcore::utility::FloatToInt<int32_t>(frame.y)} - inMouse.y;
    return std::llabs(dx) + std::llabs(dy) < (inSmallRadius ? kSmallHitDistance : kLargeHitDistance);
}

bool FXParameter::DragPoint(const TickTime& inTime, const BE::Ref<BE::IComponentParam>& inParam,
                            const KX_MouseEventInfo& inMouse, const FXEffectReference& inEffect,
                            PointT<int32_t> inDragStart, const BE::Ref<BE::ICompoundAction>& ioActions,
                            bool inIsMotionPosition) const
{
    int32_t x = inMouse.x;
    int32_t y = inMouse.y;
    if (inMouse.modifiers & KX_Modifier_CONSTRAIN)
    {
        if (std::llabs(int64_t{x} - inDragStart.x) > std::llabs(int64_t{y} - inDragStart.y))
            y = inDragStart.y;
        else
            x = inDragStart.x;
    }
    PointT<double> point{static_cast<double>(x), static_cast<double>(y)};
    FrameToSourcePoint(inEffect, point);
    FXRect rect;
    if (inIsMotionPosition)
        rect = inEffect.GetLayerRect();
    else
    {
        SequenceToLayerPoint(inEffect, point, false, false);
        rect = inEffect.GetLayerBounds();
    }
    // A layer without extent has no fractions: the point stays where it is.
    if (rect.width == 0 || rect.height == 0)
        return false;
    const float fx = (static_cast<float>(point.x) - static_cast<float>(rect.x)) / static_cast<float>(rect.width);
    const float fy = (static_cast<float>(point.y) - static_cast<float>(rect.y)) / static_cast<float>(rect.height);

    PointKeyframe keyframe = KeyframeToEdit(inParam, inTime);
    keyframe.SetValue({static_cast<double>(fx), static_cast<double>(fy)});
    const BE::Ref<BE::IComponentParamEditor> editor(inParam);
    ioActions->AddAction(editor->CreateSetKeyframeAction(keyframe, false));
    return true;
}

void FXParameter::DrawPoint(const TickTime& inTime, const BE::Ref<BE::IComponentParam>& inParam,
                            const FXEffectReference& inEffect, PK_DrawingRef inDrawing, bool inSkip,
                            bool inIncludeGraphics, bool inGraphicsTransform) const
{
    if (inSkip || !IsPointParam(mParam, KX_ParamUIFlag_DISABLED | KX_ParamUIFlag_INVISIBLE))
        return;
    PointT<double> point = ReadPoint(inParam, inTime);
    if (inGraphicsTransform)
        GraphicsFilterUtils::GetTransformedPosition(
            point, inEffect.GetGraphicsLayerIndex(),
            zumcore::classref::InterfaceRef<BE::IGraphicsTransform>(inEffect.GetGraphicsTransform()), inTime, inTime);
    point = ToLayerPixels(point, inEffect.GetLayerBounds());
    LayerToSequencePoint(inEffect, point, inIncludeGraphics, false);
    SourceToFramePoint(inEffect, point);
    const PK_Point centre{static_cast<float>(point.x), static_cast<float>(point.y)};

    const DrawingSuites suites(kPKSurfaceSuiteVersion2);
    if (!suites.IsComplete())
        return;
    PK_SupplierRef supplier = nullptr;
    PK_SurfaceRef surface = nullptr;
    if (suites.mDraw->GetSupplier(inDrawing, &supplier) != kPKErr_None ||
        suites.mDraw->GetSurface(inDrawing, &surface) != kPKErr_None)
        return;
    HandleStroke stroke(suites, supplier, surface);
    stroke.Draw(centre, zumui::skins::utilities::GetInteractiveControlColor(zumui::ui::GetDefaultThemeProvider()));
}

bool FXParameterList::ClickPointParam(const TickTime& inTime, ComponentParams inParams,
                                      const KX_MouseEventInfo& inMouse, FXEffectReference& ioEffect, bool inIsMotion,
                                      bool inIsText, bool inIsShape)
{
    // Motion's anchor and the positions of Text and Shape are moved by their own box handles.
    const auto leftToBox = [&](int32_t inEntry) {
        return (inIsMotion && inEntry == EntryOf(kMotionFilter_AnchorIndex)) ||
               (inIsText && inEntry == EntryOf(kTextFilter_PositionIndex)) ||
               (inIsShape && inEntry == EntryOf(kShapeFilter_PositionIndex));
    };
    for (int32_t entry = 0; entry < mNumParams; ++entry)
    {
        const FXParameter* param = mParams[static_cast<size_t>(entry)].get();
        const BE::Ref<BE::IComponentParam> component = ComponentParamOf(inParams, entry);
        if (!param || !component || leftToBox(entry))
            continue;
        const bool isMotionPosition = inIsMotion && entry == EntryOf(kMotionFilter_PositionIndex);
        if (param->HitTestPoint(inTime, component, {inMouse.x, inMouse.y}, ioEffect, isMotionPosition, false))
        {
            mSelectedPointParam.store(entry, std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}

void FXParameterList::DragPointParam(const TickTime& inTime, ComponentParams inParams, const KX_MouseEventInfo& inMouse,
                                     FXEffectReference& ioEffect, PointT<int32_t>& ioDragStart,
                                     FXParamEditSink& ioPending, bool inIsMotion)
{
    // Only a click that took a point handle names an entry to drag.
    const int32_t selected = mSelectedPointParam.load(std::memory_order_relaxed);
    if (selected < 1 || selected >= mNumParams)
        return;
    const FXParameter* param = mParams[static_cast<size_t>(selected)].get();
    const BE::Ref<BE::IComponentParam> component = ComponentParamOf(inParams, selected);
    if (!param || param->GetParamType() != KX_Param_POINT || !component)
        return;
    const BE::Ref<BE::ICompoundAction> actions = BE::CreateCompoundAction();
    if (param->DragPoint(inTime, component, inMouse, ioEffect, ioDragStart, actions, inIsMotion))
        ioPending.AppendAction(static_cast<uint32_t>(selected - 1), BE::Ref<BE::IAction>(actions));
}

bool FXParameterList::HitTestPointParam(ComponentParams inParams, const KX_MouseEventInfo& inMouse,
                                        FXEffectReference& ioEffect, bool inIsMotion,
                                        BE::Ref<BE::IComponentParam>& outParam, TickTime& outTime)
{
    for (int32_t entry = 0; entry < mNumParams; ++entry)
    {
        const FXParameter* param = mParams[static_cast<size_t>(entry)].get();
        const BE::Ref<BE::IComponentParam> component = ComponentParamOf(inParams, entry);
        if (!param || param->GetParamType() != KX_Param_POINT || !component ||
            (inIsMotion && entry == EntryOf(kMotionFilter_AnchorIndex)))
            continue;
        const bool isMotionPosition = inIsMotion && entry == EntryOf(kMotionFilter_PositionIndex);
        MF::KeyframeRange<MF::PointValue, PointKeyframe> range;
        component->GetKeyframes(kKeyframeSpanStart, kKeyframeSpanEnd, range);
        for (const PointKeyframe& keyframe : range.GetKeyframes())
        {
            const TickTime time(keyframe.GetTime());
            // The conversions read Motion at the effect's current time: that of the keyframe.
            ioEffect.SetCurrentTime(time, zummediatypes::kTime_Zero);
            if (param->HitTestPoint(time, component, {inMouse.x, inMouse.y}, ioEffect, isMotionPosition, true))
            {
                outParam = component;
                outTime = time;
                return true;
            }
        }
    }
    return false;
}

void FXParameterList::DrawPointParams(const TickTime& inTime, ComponentParams inParams, FXEffectReference& ioEffect,
                                      PK_DrawingRef inDrawing, bool inIsMotion, bool inIsGraphicGroup, bool inIsText,
                                      bool inIsShape)
{
    // The positions of Motion and groups, and the anchors of Text and Shape, are drawn by their box handles.
    // Entry 0, the input layer, is never a point: it stands for none.
    int32_t leftToBox = 0;
    if (inIsMotion || inIsGraphicGroup)
        leftToBox = EntryOf(kMotionFilter_PositionIndex);
    else if (inIsText)
        leftToBox = EntryOf(kTextFilter_AnchorIndex);
    else if (inIsShape)
        leftToBox = EntryOf(kShapeFilter_AnchorIndex);
    const bool graphicsTransform = inIsText || inIsShape;
    for (int32_t entry = 0; entry < mNumParams; ++entry)
    {
        const FXParameter* param = mParams[static_cast<size_t>(entry)].get();
        const BE::Ref<BE::IComponentParam> component = ComponentParamOf(inParams, entry);
        if (!param || !component)
            continue;
        param->DrawPoint(inTime, component, ioEffect, inDrawing, leftToBox != 0 && entry == leftToBox, inIsGraphicGroup,
                         graphicsTransform);
    }
}

} // namespace ML
