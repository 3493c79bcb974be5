#pragma once
// The private person-selection suite: an effect asks for the person-selection model to be run over its clip,
// and for the selection at one time, written into a buffer of its own.

#include "API/Inc/Plugin/EffectPrivateSuites.h"
#include "Platform/MLFeatures/MLFeatureTypes.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ML {

/// The selection in the layout plug-ins read: row by row, the last row first. Empty for a matrix with no rows
/// or columns; nothing when the matrix holds fewer values than its size says. [any thread]
std::optional<std::vector<int32_t>>
PersonSelectionToPluginLayout(const MLUtils::PersonSelectionDecoderParams& inSelection);

/// Encodes the frames around inTime and starts the selection for it; the manager's code. [plug-in thread]
KX_Err FXKOTA_DoEncoding(KX_ProgressInfo inEffectRef, int64_t inTime);
/// Waits for the selection at inTime and writes it into outSelection on this thread; nothing is written on
/// failure, or by a selection that completes after the call. KX_Err_GENERIC when there is none for that time,
/// it failed, or values would be written through a null buffer. [plug-in thread]
KX_Err FXKOTA_DoDecoding(KX_ProgressInfo inEffectRef, int64_t inTime, int32_t inUnused, int32_t* outSelection);

extern const KX_PersonSelectionSuite1 kPersonSelectionSuite1;

} // namespace ML
