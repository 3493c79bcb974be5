#pragma once
// Writing an auto tone result into the Sevrin colour effect, and the checks made when its parameters change.
// A result is one undoable step; progress is written without undo, so it never shows in the history.

#include "API/Inc/Filter/SemanticAutoTone.h"
#include "API/Inc/Keyframe/Keyframe.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/BinaryData.h"
#include "Platform/MLFeatures/MLFeatureTypes.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/ProjectMessages.h"

namespace ML::SemanticAutoTone {

/// The corrections an analysis found, each a keyframe at time 0.
struct AutoToneKeyframes
{
    MF::Keyframe<double> mTemperature;
    MF::Keyframe<double> mTint;
    MF::Keyframe<double> mExposure;
    MF::Keyframe<double> mContrast;
    MF::Keyframe<double> mHighlights;
    MF::Keyframe<double> mShadows;
    MF::Keyframe<double> mWhites;
    MF::Keyframe<double> mBlacks;
    MF::Keyframe<double> mSaturation;
};

/// The result as the analysis writes it: each value widened, at time 0. [any thread]
AutoToneKeyframes MakeAutoToneKeyframes(const MLUtils::AutoToneParams& inParams);

/// The strength, in percent, at which a result goes into the effect.
inline constexpr double kAutoToneIntensity = 50.0;
/// Where a correction does nothing: saturation is a percentage, the others are offsets.
inline constexpr double kNeutralSaturation = 100.0;
inline constexpr double kNeutralOffset = 0.0;

/// The undo step of a result.
inline constexpr const char* kAutoToneUndoKey = "ML.Sevrin.AutoToneClip";
inline constexpr const char* kAutoToneUndoNameLocID =
    "$$$/Pellmark/MediaLayer/Vantrel/SemanticAutoTone/AutoColorAdjustment=Auto Color Adjustment";

/// Appends the edits that make the parameter hold inValue alone, at time 0: its keyframes and animation go.
/// Skips an empty component, a missing parameter, one whose value type is not T, and one without an editor.
/// Runs nothing. [any thread]
template <class T>
void WriteSevrinParamKeyframe(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent, const T& inValue,
                              unsigned int inParamIndex,
                              zumcore::classref::InterfaceRef<BE::ICompoundAction>& ioAction);

extern template void WriteSevrinParamKeyframe<double>(const zumcore::classref::InterfaceRef<BE::IComponent>&,
                                                      const double&, unsigned int,
                                                      zumcore::classref::InterfaceRef<BE::ICompoundAction>&);
extern template void WriteSevrinParamKeyframe<bool>(const zumcore::classref::InterfaceRef<BE::IComponent>&, const bool&,
                                                    unsigned int,
                                                    zumcore::classref::InterfaceRef<BE::ICompoundAction>&);
extern template void WriteSevrinParamKeyframe<MF::BinaryData>(const zumcore::classref::InterfaceRef<BE::IComponent>&,
                                                              const MF::BinaryData&, unsigned int,
                                                              zumcore::classref::InterfaceRef<BE::ICompoundAction>&);

/// The value inIntensity percent of the way from inNeutral to inValue. [any thread]
double ApplyAutoToneIntensity(double inNeutral, double inValue, double inIntensity);

/// Writes the result, blended at half strength, with the intensity slider, the active flag and the analytics
/// record, as one undo step "Auto Color Adjustment" run by inExecutor; nothing runs without an executor.
/// Throws when the analytics parameter is missing, and then changes nothing. [any thread; takes the upgrade lock]
void WriteAutoToneKeyframes(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
                            const zumcore::classref::InterfaceRef<BE::IExecutor>& inExecutor,
                            const AutoToneKeyframes& inKeyframes);

/// Writes the analysis progress without undo; a value outside Min..Max of the slider, or NaN, is ignored.
/// [any thread; takes the upgrade lock]
void SetAutoToneProgress(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
                         const zumcore::classref::InterfaceRef<BE::IExecutor>& inExecutor, float inProgress);

/// Appends the rewrite of the analytics record: the unblended result, marked analysed and applied once. An
/// empty stored record starts from the defaults. Throws NullPtrException for an empty component or a missing
/// parameter. [any thread]
void UpdateAutoToneAnalyticsData(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
                                 const AutoToneKeyframes& inKeyframes,
                                 zumcore::classref::InterfaceRef<BE::ICompoundAction>& ioAction);

/// Whether the user pressed the auto button: it is among inParams and now holds true. [any thread; takes the read
/// lock]
bool IsAutoButtonActivated(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
                           const BE::ComponentParamList& inParams);

/// Refreshes the effect instance's controls once for each entry of inParams that is the active flag. An empty
/// component with a non-empty list throws NullPtrException. [main thread]
void NotifyAutoToneActiveChanged(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
                                 const BE::ComponentParamList& inParams);

} // namespace ML::SemanticAutoTone
