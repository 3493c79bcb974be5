/*
 * Tells plug-ins where an effect's layer sits on its graphic and passes their requests to move,
 * scale or turn it to the effect reference. Each function runs its body inside HostCall, which by
 * then has checked the reference and the pointers and turns an exception into a result code. The
 * two point conversions combine the layer's motion, group and sub-groups into one matrix, in
 * mirrored order, so that one undoes the other. The tables at the end carry the functions to
 * plug-ins.
 */
#include "Src/FXSupport/Suites/GraphicAnimationSuites.h"

#include "Platform/Graphics/GraphicsTransform.h"
#include "Platform/Project/Project.h"
#include "Src/Effect/RelativeTransformData.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/FXLayerTransform.h"
#include "Src/FXSupport/FXMatrix3.h"
#include "Src/FXSupport/Suites/HostCall.h"

#include <algorithm>
#include <vector>

namespace ML {

namespace {

using zumcore::classref::InterfaceRef;
using zummediatypes::TickTime;

// Clip times stay within 100 hours.
constexpr TickTime kLatestClipTime{zummediatypes::kTicksPerSecond * 3600 * 100};

// The time of the effect's clip at inTime; false for an effect on neither a master clip nor a clip track item.
bool ClipTimeOf(const FXEffectReference& inEffect, TickTime inTime, TickTime& outTime)
{
    InterfaceRef<MF::ITimeTransform> timeTransform;
    // A master clip wins when the effect reference has both, and its video clip supplies the
    // transform; a track item supplies that of its child clip.
    if (InterfaceRef<BE::IMasterClip> masterClip = inEffect.GetMasterClip())
        timeTransform = masterClip->GetClip(BE::kMediaType_Video)->GetTimeTransform();
    else if (InterfaceRef<BE::IClipTrackItem> item = inEffect.GetClipTrackItem())
        timeTransform = item->GetChildClip()->GetClip()->GetTimeTransform();
    else
        return false;
    // The clamp applies to the mapped time, not to inTime: a result of -2 seconds becomes 0, and
    // one of 101 hours becomes 100 hours.
    outTime = std::clamp(timeTransform->Forward(inTime), TickTime(), kLatestClipTime);
    return true;
}

InterfaceRef<BE::IGraphicsTransform> GraphicsTransformOf(const FXEffectReference& inEffect)
{
    return InterfaceRef<BE::IGraphicsTransform>(inEffect.GetGraphicsTransform());
}

// The sub-groups the effect's layer sits in, innermost first; none without a graphics transform. A transform
// without a pinning view throws the null-pointer exception.
std::vector<uint32_t> SubGroupsOf(const FXEffectReference& inEffect)
{
    const auto& transform = inEffect.GetGraphicsTransform();
    // Without this test, an effect with no transform would throw at the pinning view; an empty
    // list lets the conversions go on with motion and group alone.
    if (!transform)
        return {};
    InterfaceRef<BE::IGraphicsPinningTransform> pinning(transform);
    return pinning->GetEnclosingSubGroups(inEffect.GetGraphicsLayerIndex());
}

} // namespace

KX_Err FXKOTA_GetTransformedParams(KX_ProgressInfo inEffectRef, const int64_t* inTime, uint8_t inFlag,
                                   float* ioPosition, float* ioAnchor, float* ioScale, float* ioRotation)
{
    return HostCall("ML::FXKOTA_GetTransformedParams", inEffectRef,
                    Required(inTime, ioPosition, ioAnchor, ioScale, ioRotation),
                    [&](FXEffectReference& effect) -> KX_Err {
                        TickTime time;
                        // This comes before the transform lookup, so an effect on no clip is
                        // refused even when it has no transform either.
                        if (!ClipTimeOf(effect, TickTime(*inTime), time))
                            return KX_Err_BAD_ARGUMENT;
                        InterfaceRef<BE::IGraphicsTransform> transform = GraphicsTransformOf(effect);
                        if (!transform)
                            return KX_Err_NONE;
                        // Starting from the caller's values means that a field GetParamsAtTime
                        // does not write comes back as it was passed. Position, anchor and scale
                        // are two floats each, x then y; rotation is one.
                        BE::GraphicsParams params;
                        params.position = {ioPosition[0], ioPosition[1]};
                        params.anchor = {ioAnchor[0], ioAnchor[1]};
                        params.scaleX = ioScale[0];
                        params.scaleY = ioScale[1];
                        params.rotation = *ioRotation;
                        transform->GetParamsAtTime(effect.GetGraphicsLayerIndex(), time, params, inFlag != 0);
                        ioPosition[0] = static_cast<float>(params.position.x);
                        ioPosition[1] = static_cast<float>(params.position.y);
                        ioAnchor[0] = static_cast<float>(params.anchor.x);
                        ioAnchor[1] = static_cast<float>(params.anchor.y);
                        ioScale[0] = static_cast<float>(params.scaleX);
                        ioScale[1] = static_cast<float>(params.scaleY);
                        *ioRotation = params.rotation;
                        return KX_Err_NONE;
                    });
}

KX_Err FXKOTA_GetReferenceID(KX_ProgressInfo inEffectRef, uint32_t* outReferenceID)
{
    return HostCall("ML::FXKOTA_GetReferenceID", inEffectRef, Required(outReferenceID),
                    [&](FXEffectReference& effect) { *outReferenceID = effect.GetGraphicAnimationValue(); });
}

KX_Err FXKOTA_GetSequenceToTrack(KX_ProgressInfo inEffectRef, KX_FixedPoint* ioPoint)
{
    return HostCall("ML::FXKOTA_GetSequenceToTrack", inEffectRef, Required(ioPoint), [&](FXEffectReference& effect) {
        KX_FloatMatrix3 motion, group;
        bool exists = GetCompToLayerMatrix(effect, motion, true, false, 0);
        // The call stands to the left of && so that it runs even when the step before had no
        // inverse; once a step fails, exists stays false.
        exists = GetCompToLayerMatrix(effect, group, true, true, 0) && exists;
        // Undoes GetTrackToSequence step by step, so the sub-groups come outermost first.
        const std::vector<uint32_t> subGroups = SubGroupsOf(effect);
        for (auto it = subGroups.rbegin(); it != subGroups.rend(); ++it)
        {
            KX_FloatMatrix3 subGroup;
            exists = GetCompToLayerMatrix(effect, subGroup, true, true, *it) && exists;
            // ConcatMatrix3 leaves the product in its second argument, so group gathers the
            // sub-groups. For sub-groups {A, B}, innermost first, the loop joins B with group,
            // then A with that product; motion joins last.
            ConcatMatrix3(subGroup, group);
        }
        // One missing inverse is enough to leave ioPoint as it came. The body returns nothing, so
        // the plug-in still gets KX_Err_NONE.
        if (!exists)
            return;
        ConcatMatrix3(group, motion);
        TransformPoints(motion, 1, ioPoint);
    });
}

KX_Err FXKOTA_GetTrackToSequence(KX_ProgressInfo inEffectRef, KX_FixedPoint* ioPoint)
{
    return HostCall("ML::FXKOTA_GetTrackToSequence", inEffectRef, Required(ioPoint), [&](FXEffectReference& effect) {
        KX_FloatMatrix3 toSequence, motion;
        GetLayerToCompMatrix(effect, toSequence, true, true, 0);
        GetLayerToCompMatrix(effect, motion, true, false, 0);
        ConcatMatrix3(motion, toSequence);
        const std::vector<uint32_t> subGroups = SubGroupsOf(effect);
        for (auto it = subGroups.rbegin(); it != subGroups.rend(); ++it)
        {
            KX_FloatMatrix3 subGroup;
            GetLayerToCompMatrix(effect, subGroup, true, true, *it);
            // The running matrix goes first and the sub-group second, the opposite of
            // GetSequenceToTrack, so the product lands in subGroup and has to be copied back. A
            // change of order here needs the matching change there, or the two stop undoing each
            // other.
            ConcatMatrix3(toSequence, subGroup);
            toSequence = subGroup;
        }
        TransformPoints(toSequence, 1, ioPoint);
    });
}

KX_Err FXKOTA_RelativeTranslate(KX_ProgressInfo inEffectRef, const float* inX, const float* inY)
{
    return HostCall("ML::FXKOTA_RelativeTranslate", inEffectRef, Required(inX, inY), [&](FXEffectReference& effect) {
        effect.ApplyRelativeTransform(RelativeTransformData(kRelativeTransform_Translate, *inX, *inY));
    });
}

KX_Err FXKOTA_RelativeScale(KX_ProgressInfo inEffectRef, const float* inX, const float* inY, uint32_t inFlags)
{
    return HostCall("ML::FXKOTA_RelativeScale", inEffectRef, Required(inX, inY), [&](FXEffectReference& effect) {
        effect.ApplyRelativeTransform(RelativeTransformData(kRelativeTransform_Scale, *inX, *inY, inFlags));
    });
}

KX_Err FXKOTA_RelativeRotate(KX_ProgressInfo inEffectRef, const float* inAngle)
{
    return HostCall("ML::FXKOTA_RelativeRotate", inEffectRef, Required(inAngle), [&](FXEffectReference& effect) {
        effect.ApplyRelativeTransform(RelativeTransformData(kRelativeTransform_Rotate, *inAngle));
    });
}

// Slots are filled by position. The two point conversions share a signature, so swapping them
// would still compile but reverse what plug-ins get.
const KX_GraphicAnimationSuite1 kGraphicAnimationSuite1 = {
    &FXKOTA_GetTransformedParams,
    &FXKOTA_GetReferenceID,
    &FXKOTA_GetSequenceToTrack,
    &FXKOTA_GetTrackToSequence,
};

const KX_RelativeTransformSuite1 kRelativeTransformSuite1 = {
    &FXKOTA_RelativeTranslate,
    &FXKOTA_RelativeScale,
    &FXKOTA_RelativeRotate,
};

} // namespace ML
