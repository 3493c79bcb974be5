/*
 * Builds the matrices between an effect's layer and its sequence from keyframed transform
 * parameters, and walks points through them. For each matrix the component chain is searched for
 * the Motion, group or sub-group component wanted, whose parameters are read at the effect's
 * current time and combined with the layer's sizes and pixel ratios. The point functions chain
 * such matrices, one for each level of nesting, and evaluate the parameters anew at every step. A
 * matrix that is not finite is replaced by the identity and its step is skipped.
 */
#include "Src/FXSupport/FXLayerTransform.h"

#include "API/Inc/Keyframe/Keyframe.h"
#include "Platform/Graphics/GraphicsTransform.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/GraphicsModel.h"
#include "Platform/Project/Project.h"
#include "Platform/Project/ProjectUtils.h"
#include "Platform/Project/VideoFilter.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Platform/VideoRenderer/ParamIndexes.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/FXMatrix3.h"
#include "Src/FXSupport/Parameters/FixedPoint.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace ML {

namespace {

using zumcore::classref::InterfaceRef;
using zumcore::geom::PointT;
using zummediatypes::TickTime;

constexpr float kFullTurn = 360.0f;
constexpr double kFixedStep = 1.52587890625e-5; // 1 / 65536

// The transform parameters, which Motion and both group kinds keep at the same places.
constexpr uint32_t kTransformParamIndexes[] = {
    kMotionFilter_AnchorIndex,
    kMotionFilter_PositionIndex,
    kMotionFilter_ScaleHeightIndex,
    kMotionFilter_ScaleWidthIndex,
    kMotionFilter_ScaleUniformIndex,
    kMotionFilter_RotationIndex,
    kMotionFilter_AntiFlickerFilterIndex,
};

template <class T>
T ValueAt(const InterfaceRef<BE::IComponent>& inComponent, uint32_t inIndex, TickTime inTime)
{
    // The index is not checked here; ReadTransform compares the indexes with the parameter count
    // first.
    MF::Keyframe<T> keyframe;
    inComponent->GetParam(inIndex)->GetValue(inTime, 0, keyframe);
    return keyframe.GetValue();
}

void AppendComponents(const InterfaceRef<BE::IComponentChain>& inChain,
                      std::vector<InterfaceRef<BE::IComponent>>& ioComponents)
{
    const size_t count = inChain->GetComponentCount();
    for (size_t i = 0; i < count; ++i)
        ioComponents.push_back(inChain->GetComponent(i));
}

InterfaceRef<BE::IComponentChain> ChainOf(const InterfaceRef<BE::IComponentOwner>& inOwner)
{
    return inOwner->GetComponentChain();
}

// The components that may transform the layer: the owner's chain, and for an effect on a master clip the
// chain of the track item it is shown through.
std::vector<InterfaceRef<BE::IComponent>> TransformComponentsOf(const FXEffectReference& inEffect)
{
    std::vector<InterfaceRef<BE::IComponent>> components;
    InterfaceRef<BE::IMasterClip> masterClip = inEffect.GetMasterClip();
    InterfaceRef<BE::IComponentChain> chain;
    if (masterClip)
        chain = InterfaceRef<BE::IMasterClipComponents>(masterClip)->GetComponentChain(BE::kMediaType_Video, 0);
    else if (InterfaceRef<BE::IClipTrackItem> item = inEffect.GetClipTrackItem())
        chain = ChainOf(InterfaceRef<BE::IComponentOwner>(item));
    // An item of a sequence of this flavor is moved by the item that nests the sequence.
    if (inEffect.IsFirstNestingTrackItemOfFlavor(BE::kPropertyKey_GlimmerEnabled))
    {
        // The nesting item's chain replaces the one found above; if no such item is found, the
        // earlier chain stays.
        if (InterfaceRef<BE::IClipTrackItem> nesting =
                inEffect.FindNestedSequenceTrackItems(BE::kPropertyKey_GlimmerEnabled))
            chain = ChainOf(InterfaceRef<BE::IComponentOwner>(nesting));
    }
    if (!chain)
        return components;
    AppendComponents(chain, components);
    // Added after the clip's own components, so that where both hold a match, the track item's
    // values are read last and win.
    if (masterClip)
    {
        if (InterfaceRef<BE::ITrackItem> transformItem = inEffect.GetTransformTrackItem())
            AppendComponents(ChainOf(InterfaceRef<BE::IComponentOwner>(transformItem)), components);
    }
    return components;
}

// Effects, and sub-groups by name, take part unless the user switched them off.
bool IsTransformCandidate(const InterfaceRef<BE::IComponent>& inComponent)
{
    const bool admitted = InterfaceRef<BE::IVideoFilterComponent>(inComponent) ||
                          inComponent->GetMatchName() == kMatchnameGraphicSubGroup;
    // Empty for a component that lacks the interface; such a one has no disabled state to ask for
    // and stays a candidate.
    InterfaceRef<BE::IGraphicsComponent> graphics(inComponent);
    return admitted && !(graphics && graphics->IsDisabled());
}

bool IsWanted(const InterfaceRef<BE::IComponent>& inComponent, const zumcore::utility::ImmutableString& inMatchName,
              uint32_t inSubGroupIndex)
{
    // A candidate without its filter is a broken chain, not one to pass over.
    InterfaceRef<BE::IVideoFilter> filter = InterfaceRef<BE::IVideoFilterComponent>(inComponent)->GetVideoFilter();
    if (!(filter->GetMatchName() == inMatchName))
        return false;
    // Sub-groups share one match name, so the layer index tells them apart; for Motion and the
    // group the index is ignored.
    return !(inMatchName == kMatchnameGraphicSubGroup) || filter->GetGraphicsLayerIndex() == inSubGroupIndex;
}

void ReadTransform(const InterfaceRef<BE::IComponent>& inComponent, bool inIsMotion, TickTime inTime,
                   FXLayerTransform& ioTransform)
{
    // All or nothing: a component too short for any of the indexes, even the anti-flicker one that
    // is read for Motion alone, leaves ioTransform untouched.
    const size_t count = inComponent->GetParamCount();
    for (uint32_t index : kTransformParamIndexes)
    {
        if (index >= count)
            return;
    }
    ioTransform.mAnchor = ValueAt<PointT<double>>(inComponent, kMotionFilter_AnchorIndex, inTime);
    ioTransform.mPosition = ValueAt<PointT<double>>(inComponent, kMotionFilter_PositionIndex, inTime);
    const double height = ValueAt<float>(inComponent, kMotionFilter_ScaleHeightIndex, inTime) / 100.0;
    ioTransform.mScale.y = height;
    // With uniform scale on, the height value drives both axes and the width parameter is not
    // read. Both are percentages: 50 becomes 0.5.
    ioTransform.mScale.x = ValueAt<bool>(inComponent, kMotionFilter_ScaleUniformIndex, inTime)
                               ? height
                               : ValueAt<float>(inComponent, kMotionFilter_ScaleWidthIndex, inTime) / 100.0;
    // fmod keeps the sign, so a full turn is added to negatives: 450 becomes 90, -90 becomes 270.
    float rotation = std::fmod(ValueAt<float>(inComponent, kMotionFilter_RotationIndex, inTime), kFullTurn);
    if (rotation < 0.0f)
        rotation += kFullTurn;
    ioTransform.mRotation = rotation;
    if (inIsMotion)
    {
        const auto antiFlicker =
            static_cast<float>(ValueAt<double>(inComponent, kMotionFilter_AntiFlickerFilterIndex, inTime));
        ioTransform.mAntiFlicker = std::clamp(antiFlicker, 0.0f, 1.0f);
    }
}

bool HasGraphicsTransform(const FXEffectReference& inEffect)
{
    return static_cast<bool>(inEffect.GetGraphicsTransform());
}

// The sub-groups the effect's layer sits in, innermost first. A graphics transform without a pinning view
// throws the null-pointer exception.
std::vector<uint32_t> EnclosingSubGroupsOf(const FXEffectReference& inEffect)
{
    InterfaceRef<BE::IGraphicsPinningTransform> pinning(inEffect.GetGraphicsTransform());
    return pinning->GetEnclosingSubGroups(inEffect.GetGraphicsLayerIndex());
}

bool IsFinite(const KX_FloatMatrix3& inMatrix)
{
    for (const auto& row : inMatrix.mat)
    {
        for (double value : row)
        {
            if (!std::isfinite(value))
                return false;
        }
    }
    return true;
}

// What both directions are built from.
struct MatrixInputs
{
    FXLayerTransform mTransform;
    double mBoundsWidth;
    double mBoundsHeight;
    double mLayerWidth;
    double mLayerHeight;
    double mLayerRatio;
    double mScaleRatio;
};

MatrixInputs InputsOf(const FXEffectReference& inEffect, bool inLayerPAR, bool inIsGraphic, uint32_t inSubGroupIndex)
{
    const FXRect bounds = inEffect.GetLayerBounds();
    const FXRect layer = inEffect.GetLayerRect();
    MatrixInputs inputs{};
    inputs.mTransform = EvaluateLayerTransform(inEffect, inIsGraphic, inSubGroupIndex);
    const double clipRatio = inEffect.GetPixelAspectRatio().ToDouble();
    inputs.mLayerRatio = inEffect.GetLayerPixelAspectRatio().ToDouble();
    inputs.mBoundsWidth = bounds.width;
    inputs.mScaleRatio = clipRatio;
    // With the flag the width is restated in layer pixels. For a clip ratio of 2, a layer ratio of
    // 1 and a width of 720, it becomes 1440 with a scale ratio of 1; without the flag it is 720
    // with a scale ratio of 2. Either way the scaled width is 1440.
    if (inLayerPAR)
    {
        inputs.mBoundsWidth = clipRatio * bounds.width / inputs.mLayerRatio;
        inputs.mScaleRatio = inputs.mLayerRatio * clipRatio / clipRatio;
    }
    inputs.mBoundsHeight = bounds.height;
    inputs.mLayerWidth = layer.width;
    inputs.mLayerHeight = layer.height;
    return inputs;
}

// A matrix that came out infinite or undefined does not exist; the caller sees the identity.
bool Settle(KX_FloatMatrix3& ioMatrix)
{
    // For instance, a scale of 0 makes GetCompToLayerMatrix divide by zero, which gives entries
    // that are not finite.
    if (IsFinite(ioMatrix))
        return true;
    ioMatrix = IdentityMatrix3();
    return false;
}

// A level whose matrix does not exist is passed over and the point goes on unchanged. Both
// directions are asked for with inLayerPAR false, so that their steps can cancel out.
void Step(const FXEffectReference& inEffect, PointT<double>& ioPoint, bool inCompToLayer, bool inIsGraphic,
          uint32_t inSubGroupIndex)
{
    KX_FloatMatrix3 matrix;
    const bool exists = inCompToLayer ? GetCompToLayerMatrix(inEffect, matrix, false, inIsGraphic, inSubGroupIndex)
                                      : GetLayerToCompMatrix(inEffect, matrix, false, inIsGraphic, inSubGroupIndex);
    if (exists)
        LayerToSequencePointOnly(matrix, ioPoint);
}

} // namespace

FXLayerTransform EvaluateLayerTransform(const FXEffectReference& inEffect, bool inIsGraphic, uint32_t inSubGroupIndex)
{
    FXLayerTransform transform;
    // Sub-group index 0 stands for the outer group, not for a sub-group, and without inIsGraphic
    // the index does not matter.
    const zumcore::utility::ImmutableString& wanted = !inIsGraphic           ? kMatchnameMotion
                                                      : inSubGroupIndex != 0 ? kMatchnameGraphicSubGroup
                                                                             : kMatchnameGraphicGroup;
    const TickTime time = inEffect.GetCurrentTime();
    for (const InterfaceRef<BE::IComponent>& component : TransformComponentsOf(inEffect))
    {
        // The loop runs on after a match, so the last matching component in the list decides; with
        // none, the default transform is returned.
        if (IsTransformCandidate(component) && IsWanted(component, wanted, inSubGroupIndex))
            ReadTransform(component, wanted == kMatchnameMotion, time, transform);
    }
    return transform;
}

// Moves the anchor to the origin, scales and rotates about it, then places it at the position.
// With pixel ratios of 1, no rotation, bounds 1920 wide, a layer rectangle 1280 wide, and anchor,
// scale and position all 0.5, x = 1920 goes to 960, then 480 and finally 1120.
bool GetLayerToCompMatrix(const FXEffectReference& inEffect, KX_FloatMatrix3& outMatrix, bool inLayerPAR,
                          bool inIsGraphic, uint32_t inSubGroupIndex)
{
    outMatrix = IdentityMatrix3();
    const MatrixInputs in = InputsOf(inEffect, inLayerPAR, inIsGraphic, inSubGroupIndex);
    const FXLayerTransform& t = in.mTransform;
    TranslateMatrix3(outMatrix, -t.mAnchor.x * in.mBoundsWidth, -t.mAnchor.y * in.mBoundsHeight);
    // The pixel ratio is applied before the rotation and the layer's is divided out after it,
    // because turning non-square pixels would distort the picture.
    ScaleMatrix3AboutPoint(outMatrix, in.mScaleRatio * t.mScale.x, t.mScale.y, 0.0, 0.0);
    RotateMatrix3AboutPoint(outMatrix, t.mRotation, 0.0, 0.0);
    ScaleMatrix3AboutPoint(outMatrix, 1.0 / in.mLayerRatio, 1.0, 0.0, 0.0);
    TranslateMatrix3(outMatrix, t.mPosition.x * in.mLayerWidth, t.mPosition.y * in.mLayerHeight);
    return Settle(outMatrix);
}

// Undoes GetLayerToCompMatrix by the inverse steps in the opposite order, so a change to one has
// to be mirrored in the other. The two cancel out only when called with the same flags and
// sub-group.
bool GetCompToLayerMatrix(const FXEffectReference& inEffect, KX_FloatMatrix3& outMatrix, bool inLayerPAR,
                          bool inIsGraphic, uint32_t inSubGroupIndex)
{
    outMatrix = IdentityMatrix3();
    const MatrixInputs in = InputsOf(inEffect, inLayerPAR, inIsGraphic, inSubGroupIndex);
    const FXLayerTransform& t = in.mTransform;
    TranslateMatrix3(outMatrix, -t.mPosition.x * in.mLayerWidth, -t.mPosition.y * in.mLayerHeight);
    ScaleMatrix3AboutPoint(outMatrix, in.mLayerRatio, 1.0, 0.0, 0.0);
    RotateMatrix3AboutPoint(outMatrix, -static_cast<double>(t.mRotation), 0.0, 0.0);
    ScaleMatrix3AboutPoint(outMatrix, 1.0 / (in.mScaleRatio * t.mScale.x), 1.0 / t.mScale.y, 0.0, 0.0);
    TranslateMatrix3(outMatrix, t.mAnchor.x * in.mBoundsWidth, t.mAnchor.y * in.mBoundsHeight);
    return Settle(outMatrix);
}

void LayerToSequencePointOnly(const KX_FloatMatrix3& inMatrix, PointT<double>& ioPoint)
{
    // Coordinates pass through 16.16 fixed point, where 1.5 is 98304, so results are multiples of
    // 1/65536 and a trip there and back may differ slightly. The matrix decides the direction;
    // Step uses this for both.
    KX_FixedPoint point{FixedPoint::FromReal(ioPoint.x), FixedPoint::FromReal(ioPoint.y)};
    TransformPoints(inMatrix, 1, &point);
    ioPoint.x = point.x * kFixedStep;
    ioPoint.y = point.y * kFixedStep;
}

// Goes from the outermost transform inwards: Motion, the group, the enclosing sub-groups, then the
// effect's own. Without inIncludeGraphics only Motion is undone and inStopBeforeOwnSubGroup has no
// effect.
void SequenceToLayerPoint(const FXEffectReference& inEffect, PointT<double>& ioPoint, bool inIncludeGraphics,
                          bool inStopBeforeOwnSubGroup)
{
    Step(inEffect, ioPoint, true, false, 0);
    if (!inIncludeGraphics)
        return;
    Step(inEffect, ioPoint, true, true, 0);
    if (HasGraphicsTransform(inEffect))
    {
        const std::vector<uint32_t> subGroups = EnclosingSubGroupsOf(inEffect);
        // The list is innermost first, so it is walked backwards: for {3, 1} sub-group 1 is undone
        // before 3.
        for (auto it = subGroups.rbegin(); it != subGroups.rend(); ++it)
            Step(inEffect, ioPoint, true, true, *it);
    }
    if (!inStopBeforeOwnSubGroup)
        Step(inEffect, ioPoint, true, true, inEffect.GetGraphicsLayerIndex());
}

// Runs the other way, from the effect's own sub-group out to Motion. inStopBeforeMotion counts
// only with inIncludeGraphics; without it Motion is applied in any case.
void LayerToSequencePoint(const FXEffectReference& inEffect, PointT<double>& ioPoint, bool inIncludeGraphics,
                          bool inStopBeforeMotion)
{
    if (!inIncludeGraphics)
    {
        Step(inEffect, ioPoint, false, false, 0);
        return;
    }
    if (HasGraphicsTransform(inEffect))
    {
        Step(inEffect, ioPoint, false, true, inEffect.GetGraphicsLayerIndex());
        for (uint32_t subGroup : EnclosingSubGroupsOf(inEffect))
            Step(inEffect, ioPoint, false, true, subGroup);
    }
    Step(inEffect, ioPoint, false, true, 0);
    if (!inStopBeforeMotion)
        Step(inEffect, ioPoint, false, false, 0);
}

} // namespace ML
