#pragma once
// Writing reframing results into a track item's Auto Reframe effect. The writers that take a compound action only
// add actions to it, expect the caller to hold the upgrade lock and skip what the item lacks (the effect,
// the parameter, a parameter of the expected type); WriteScale and WriteAutoReframeResults build and run their
// own compound action, without undo, under the upgrade lock.
//
// Scales travel as factors (1 is 100 %) and are stored as percent. Positions written here are normalised frame
// positions, (0.5, 0.5) being the centre; the analysis hands over offsets from the centre.

#include "API/Inc/Keyframe/Keyframe.h"
#include "API/Inc/Keyframe/KeyframeVector.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/Project.h"

#include <cstdint>

namespace ML::AutoReframe {

using PositionKeyframe = MF::Keyframe<MF::PointValue>;
using PositionKeyframes = MF::KeyframeVector<PositionKeyframe>;

/// Every keyframe a parameter can hold: plus and minus 100 hours.
inline constexpr zummediatypes::TickTime kWholeRangeStart{-91445760000000000};
inline constexpr zummediatypes::TickTime kWholeRangeEnd{91445760000000000};

/// A new compound action from the class factory; empty when the factory gives none. [any thread]
zumcore::classref::InterfaceRef<BE::ICompoundAction> NewCompoundAction();

/// The track item's Auto Reframe effect; empty when it has none. [any thread]
zumcore::classref::InterfaceRef<BE::IComponent>
GetAutoReframeComponent(const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem);

/// The value a parameter has as it stands (its static value, or the value at time zero when animated), in a
/// keyframe of type T; false, with outValue unchanged, when the parameter is of another type. [any thread]
template <MF::ParamValueKind T>
bool ReadCurrentValue(const zumcore::classref::InterfaceRef<BE::IComponentParam>& inParam, T& outValue)
{
    if (!inParam || inParam->GetValueType() != MF::kParamValueTypeOf<T>)
        return false;
    MF::Keyframe<T> keyframe;
    inParam->GetValue(zummediatypes::kTime_Zero, 0, keyframe);
    outValue = keyframe.GetValue();
    return true;
}

/// Makes the float parameter at inParamIndex static at inValue as percent.
void WriteParamValue(const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem,
                     const zumcore::classref::InterfaceRef<BE::ICompoundAction>& inAction, float inValue,
                     uint32_t inParamIndex);
void WriteScaleUniform(const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem,
                       const zumcore::classref::InterfaceRef<BE::ICompoundAction>& inAction, bool inValue);
void WriteAnchorPoint(const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem,
                      const zumcore::classref::InterfaceRef<BE::ICompoundAction>& inAction,
                      const MF::PointValue& inValue);
/// Replaces the generated path by inKeyframes, offsets from the centre made positions.
void WriteGeneratedPositionKeyframes(const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem,
                                     const zumcore::classref::InterfaceRef<BE::ICompoundAction>& inAction,
                                     const PositionKeyframes& inKeyframes);
/// Marks the track item as reframed; needs no effect.
void WriteAutoReframeV2Property(const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem,
                                const zumcore::classref::InterfaceRef<BE::ICompoundAction>& inAction);
/// The scale height becomes inScale times the user's scale override.
void UpdateScaleHeight(const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem,
                       const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent, float inScale,
                       const zumcore::classref::InterfaceRef<BE::ICompoundAction>& inAction);

/// The scale an analysis starts from: generated scale, uniform scaling, the scale height with the user's
/// override, and the property. [any thread]
void WriteScale(float inScale, zumcore::classref::InterfaceRef<BE::ITrackItem> inTrackItem);
/// A finished analysis: the generated path, the scale height without the override (the framing adjustment
/// applies it), uniform scaling, a centred anchor, and the property. [any thread]
void WriteAutoReframeResults(const PositionKeyframes& inKeyframes, float inScale,
                             zumcore::classref::InterfaceRef<BE::ITrackItem> inTrackItem);

} // namespace ML::AutoReframe
