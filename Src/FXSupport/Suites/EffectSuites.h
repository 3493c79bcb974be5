#pragma once
// The application and parameter suites: the theme's font and background colour, changes a plug-in makes to its
// parameter definitions after set-up, group types and the cache-on-load answer of its module, the drawing of a
// custom user-interface event, VR attributes of the clip and sequence, and the state of background work. The
// rest of their slots are not offered by this host and answer KX_Err_NOT_IMPLEMENTED.

#include "API/Inc/Plugin/EffectAppSuites.h"
#include "Src/FXSupport/Suites/GeneralPluginSuites.h"

#include <cstdint>

namespace ML {

extern const KX_FXAppSuite6 kFXAppSuite6;
extern const KX_FXPrivateAppSuite1 kFXPrivateAppSuite1;
extern const StubSuite<KX_PathQuerySuite1_SLOTS> kPathQuerySuite1;
extern const StubSuite<KX_PathDataSuite1_SLOTS> kPathDataSuite1;
extern const KX_ParamUtilsSuite2 kParamUtilsSuite2;
extern const KX_ParamUtilsSuite3 kParamUtilsSuite3;
extern const KX_GroupParamSuite1 kGroupParamSuite1;
extern const KX_CacheOnLoadSuite1 kCacheOnLoadSuite1;
extern const KX_EffectCustomUISuite1 kEffectCustomUISuite1;
extern const KX_VRVideoAttributesSuite1 kVRVideoAttributesSuite1;
extern const KX_BackgroundProgressSuite1 kBackgroundProgressSuite1;

/// Carries a definition the plug-in changed into its instance's copy and, through the compound action the
/// instance lends for the command (at once when none is lent), into the project: ranges and choices, unless
/// the application runs headless, and the value, unless the user locked the parameter. Marks the instance's
/// parameter controls for a refresh. [the thread of the plug-in's call]
KX_Err FXKOTA_UpdateParamUI(KX_ProgressInfo inEffectRef, int32_t inIndex, const KX_ParamDef* inDefinition);

/// Registers the eleven suites in order; 0, or 1 at the first failure, after which no further one is registered.
/// [main thread]
int32_t RegisterFXEffectSuites();

} // namespace ML
