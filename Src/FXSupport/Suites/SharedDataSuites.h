#pragma once
// The suite through which the instances of one effect share a block of its data, and the reframing effect's
// private suite: reworking its path from the analysis and its debugging switch.

#include "API/Inc/Plugin/EffectSharedDataSuites.h"

#include <cstdint>

namespace ML {

/// The shared data of the effect of instance inInstanceID, counted once more; null when none is registered. Sets
/// the instance's data up first, unless another thread holds the instance. [the plug-in's thread]
KX_Err SDKCallback_AcquireOpaqueEffectData(int32_t inInstanceID, void** ioData);
/// Registers *ioData unless data is registered already, and answers the data that is. [the plug-in's thread]
KX_Err SDKCallback_RegisterOpaqueEffectData(int32_t inInstanceID, void** ioData);
/// Counts one holder less; the data when that was the last, for the effect to free, else null.
/// [the plug-in's thread]
KX_Err SDKCallback_ReleaseOpaqueEffectData(int32_t inInstanceID, void** ioData);

/// Rewrites the Position path of the effect's track item. [the plug-in's thread]
KX_Err FXKOTA_AutoReframeUpdatePositionKeyframes(KX_ProgressInfo inEffectRef);
/// Whether the debug setting "VTRL.AutoReframe.ShowDebugParams" holds "true"; read again only when the debug
/// settings changed. [any thread]
KX_Err FXKOTA_AutoReframeShouldShowDebugParams(KX_Boolean* outShow);

extern const KX_OpaqueEffectDataSuite2 kOpaqueEffectDataSuite2;
extern const KX_AutoReframeAnalysisSuite2 kAutoReframeAnalysisSuite2;

/// Registers "Opaque Effect Data Suite" 2; 0, or the refusal's result. [main thread]
int32_t RegisterOpaqueEffectDataSuite();

} // namespace ML
