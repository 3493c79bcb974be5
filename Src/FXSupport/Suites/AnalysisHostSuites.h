#pragma once
// The host suites of the stabilising effect, which analyses its clip in the background: host state the analysis
// asks about, why a clip cannot be stabilised (in the user's language), and a usage event for each analysis.
// They answer four-character codes (KX_SuiteErr_...), not effect-API errors.

#include "API/Inc/Plugin/EffectPrivateSuites.h"
#include "Platform/Base/WideString.h"

#include <cstdint>

namespace ML {

class FXEffectReference;

/// Why the effect's clip cannot be stabilised. The analytics names follow the same order.
enum StabilizerIncompatibility : int32_t
{
    kStabilizerIncompatibility_None = 0,
    kStabilizerIncompatibility_Dimensions = 1,
    kStabilizerIncompatibility_PixelAspectRatio = 2,
    kStabilizerIncompatibility_TimeRemapping = 3,
    kStabilizerIncompatibility_Speed = 4,
};

/// The first reason that applies to the effect's clip. A clip that is missing, or has no video, throws.
/// [the plug-in's thread]
StabilizerIncompatibility CheckStabilizerCompatibility(const FXEffectReference& inEffect);

/// Not implemented here: KX_SuiteErr_NOT_IMPLEMENTED.
int32_t AnalysisHostSuites1_GetTempProjectPath(void* inUnused);
int32_t AnalysisHostSuites1_DeleteTempProjectPath(void* inUnused);
/// This host has no drawing library to supply from: KX_SuiteErr_NOT_IMPLEMENTED, nothing written.
int32_t AnalysisHostSuites1_GetPlotkinSupplier(void** outSupplier);
/// 0 with false: this host has no render queue and no fast saving. KX_SuiteErr_FAILED for a null output.
int32_t AnalysisHostSuites1_IsRenderQueueRendering(KX_Boolean* outRendering);
int32_t AnalysisHostSuites1_IsFastSavingMode(KX_Boolean* outFastSaving);
/// 0, nothing done.
int32_t AnalysisHostSuites1_DisplayPossiblePreAnalysisWarnings(void* inUnused);
/// The localised reason text, empty when the clip can be stabilised. Called directly, without a guard: an
/// invalid reference throws KX_Err_BAD_ARGUMENT, and other failures propagate. [the plug-in's thread]
zumcore::utility::WideString AnalysisHostSuites1_GetStabilizerErrorString(KX_ProgressInfo inEffectRef);
/// Logs the "stabilizer-analysis" usage event; nothing for an invalid reference. Failures propagate.
void AnalysisHostSuites1_LogStabilizerAnalytics(KX_ProgressInfo inEffectRef, KX_Boolean inSuccess,
                                                uint32_t inDurationMs, uint32_t inFrameCount);
/// 0, nothing done.
int32_t StabilizerHostSuites1_MaskEffectWorldWithPolygon(void* inUnused);

/// "Analysis Host Suite" 2, then "Stabilizer Host Suite" 7; 0, or the first refusal's result. [main thread]
int32_t RegisterAnalysisHostSuites();

extern const KX_AnalysisHostSuite2 kAnalysisHostSuite2;
extern const KX_StabilizerHostSuite7 kStabilizerHostSuite7;

} // namespace ML
