#pragma once
// The private colour matching suite. The application owns colour-match mode through the two callbacks it
// installs (ColorMatchingReference.h); the suite asks them, and hands the parameter values of a finished match
// to the application as one message on the sequence's station. It changes nothing in the project itself.

#include "API/Inc/Plugin/EffectPrivateSuites.h"

namespace ML {

/// Runs the installed enable callback; 0 also when none is installed. [any thread]
KX_Err FXKOTA_SwitchToColorMatchMode();
/// 1 while the reference-info callback reports a reference sequence, else 0; a null output is skipped.
KX_Err FXKOTA_IsColorMatchMode(uint32_t* outColorMatchMode);
/// The reference frame, or KX_Err_NOT_IMPLEMENTED with timeline 0, track -1 and time 0 when there is none; null
/// outputs are skipped.
KX_Err FXKOTA_GetCurrentReferenceFrame(int32_t* outTimelineID, int32_t* outTrackIndex, int64_t* outTime);
/// Posts the match data as the value of the match parameter and, with inReset set, the defaults of the colour
/// parameters, as keyframes at inTime. KX_Err_BAD_ARGUMENT for an invalid reference or a null text or handle.
KX_Err FXKOTA_SetParams(KX_ProgressInfo inEffectRef, int64_t inTime, const uint16_t* inText, KX_Handle inMatchData,
                        int32_t inReset);

extern const KX_ColorMatchingSuite1 kColorMatchingSuite1;

} // namespace ML
