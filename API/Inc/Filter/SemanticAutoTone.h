#pragma once
// What the module offers other modules of the colour effect's automatic tone: writers of single values into the
// effect's parameters, and the range of its analysis-progress slider.

#include "API/Inc/Filter/Export.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/Component.h"

namespace ML::SemanticAutoTone {

/// The progress slider: an analysis writes values from Min to Max, Max when it is done. A slider that shows
/// Default (outside Min..Max) tells that no analysis ran; ValidMin..ValidMax is what the slider accepts.
VANTREL_EXPORT extern const float kSemanticAutoToneProgressSliderMin;
VANTREL_EXPORT extern const float kSemanticAutoToneProgressSliderMax;
VANTREL_EXPORT extern const float kSemanticAutoToneProgressSliderDefault;
VANTREL_EXPORT extern const float kSemanticAutoToneProgressSliderValidMin;
VANTREL_EXPORT extern const float kSemanticAutoToneProgressSliderValidMax;

/// Appends to ioAction the edits that make the parameter at inParamIndex hold inValue alone: its keyframes and
/// animation go. Nothing is appended for an empty component, a missing parameter, a parameter of another value
/// type or one that cannot be edited. Runs nothing. [any thread]
VANTREL_EXPORT void WriteSevrinBoolParamKeyframe(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
                                                 bool inValue, unsigned int inParamIndex,
                                                 zumcore::classref::InterfaceRef<BE::ICompoundAction>& ioAction);
VANTREL_EXPORT void WriteSevrinDoubleParamKeyframe(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
                                                   double inValue, unsigned int inParamIndex,
                                                   zumcore::classref::InterfaceRef<BE::ICompoundAction>& ioAction);

} // namespace ML::SemanticAutoTone
