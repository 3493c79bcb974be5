// Interim keyframe access of the handles, until the transform box's own lands; removed then.

#include "Platform/Project/Component.h"
#include "Platform/Project/KeyframeUtils.h"
#include "Src/Effect/MultiCompoundAction.h"
#include "Src/Interaction/FXHandles.h"

namespace ML {

// Returns the stored keyframe close to inTime, or else builds one there from the parameter's
// current value. Nothing is stored until the result goes through WriteKeyframe or StoreKeyframe.
template <class T>
MF::Keyframe<T> FXHandles::ReadKeyframe(const zumcore::classref::InterfaceRef<BE::IComponentParam>& inParam,
                                        const zummediatypes::TickTime& inTime)
{
    MF::Keyframe<T> keyframe;
    zummediatypes::TickTime near;
    // Both calls must succeed. The keyframe is fetched at the time that was found, which can
    // differ slightly from inTime, so that an edit changes it instead of adding a neighbour.
    if (inParam->FindKeyframeNear(inTime, BE::kMinKeyframeDistance, near) && inParam->GetKeyframeAt(near, keyframe))
        return keyframe;
    inParam->GetValue(inTime, 0, keyframe);
    // The time is set before the interpolation modes are initialized, so those calls receive a
    // keyframe that already has its place.
    keyframe.SetTime(inTime.GetTicks());
    BE::KeyframeUtils::InitializeKeyframeTemporalInterpolationMode(inParam, keyframe);
    // Decided at compile time, because only points have a spatial path.
    if constexpr (std::is_same_v<T, MF::PointValue>)
        BE::PointKeyframeUtils::InitializeKeyframeSpatialInterpolationMode(inParam, keyframe);
    return keyframe;
}

template <class T>
void FXHandles::WriteKeyframe(const zumcore::classref::InterfaceRef<BE::IComponentParam>& inParam,
                              uint32_t inParamIndex, MF::Keyframe<T>& ioKeyframe, const T& inValue,
                              MultiCompoundAction& ioActions)
{
    // An equal value appends no action, so a keyframe that ReadKeyframe has just built is not
    // stored unless its value changes.
    if (ioKeyframe.GetValue() == inValue)
        return;
    ioKeyframe.SetValue(inValue);
    StoreKeyframe(inParam, inParamIndex, ioKeyframe, ioActions);
}

// Appends an action to the caller's compound instead of changing the parameter here. There is no
// equality test, so it also suits changes that leave the value alone.
void FXHandles::StoreKeyframe(const zumcore::classref::InterfaceRef<BE::IComponentParam>& inParam,
                              uint32_t inParamIndex, const MF::KeyframeBase& inKeyframe, MultiCompoundAction& ioActions)
{
    zumcore::classref::InterfaceRef<BE::IComponentParamEditor> editor(inParam);
    ioActions.AppendAction(inParamIndex, editor->CreateSetKeyframeAction(inKeyframe, false));
}

// inParam must not be empty; test the result of ParamAt first.
template <class T>
T FXHandles::ValueAt(const zumcore::classref::InterfaceRef<BE::IComponentParam>& inParam,
                     const zummediatypes::TickTime& inTime)
{
    MF::Keyframe<T> keyframe;
    inParam->GetValue(inTime, 0, keyframe);
    return keyframe.GetValue();
}

// The template bodies are visible only here, so other sources can link only to the types listed
// below. A new type needs its own line.
template MF::Keyframe<MF::PointValue>
FXHandles::ReadKeyframe(const zumcore::classref::InterfaceRef<BE::IComponentParam>&, const zummediatypes::TickTime&);
template void FXHandles::WriteKeyframe(const zumcore::classref::InterfaceRef<BE::IComponentParam>&, uint32_t,
                                       MF::Keyframe<MF::PointValue>&, const MF::PointValue&, MultiCompoundAction&);
template MF::PointValue FXHandles::ValueAt(const zumcore::classref::InterfaceRef<BE::IComponentParam>&,
                                           const zummediatypes::TickTime&);
template float FXHandles::ValueAt(const zumcore::classref::InterfaceRef<BE::IComponentParam>&,
                                  const zummediatypes::TickTime&);
template bool FXHandles::ValueAt(const zumcore::classref::InterfaceRef<BE::IComponentParam>&,
                                 const zummediatypes::TickTime&);

} // namespace ML
