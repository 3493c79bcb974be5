#pragma once
// The private tracking suite: a tracker's keyframes for one binary parameter of its effect, posted to the
// user interface on the instance's station. The suite changes nothing in the project; the application's
// listeners decide what to do with the keyframes.

#include "API/Inc/Plugin/EffectPrivateSuites.h"
#include "Platform/Project/FilterMessages.h"

#include <cstdint>
#include <optional>

namespace ML {

/// The tick time of value / scale seconds, truncated toward zero; empty for a zero scale or a time that 64-bit
/// ticks cannot hold. [any thread]
std::optional<int64_t> TrackingTimeToTicks(const KX_TrackingTime& inTime);

/// The keyframes of the records in a progress handle's bytes, in order; empty when a record does not lie wholly in
/// the bytes or has a time that cannot be converted. [any thread]
std::optional<BinaryKeyframeVector> ParseProgressRecords(const uint8_t* inData, size_t inSize);

/// Posts the two keyframes a tracker ends with. A missing handle gives a keyframe at time 0 with no bytes.
/// KX_Err_BAD_ARGUMENT for an invalid reference, an instance that is gone, or a time that cannot be converted;
/// KX_Err_UNRECOGNIZED_PARAM_TYPE for a parameter that is missing or holds no binary data. [any thread]
KX_Err FXKOTA_TrackingComplete(KX_ProgressInfo inEffectRef, uint32_t inParamIndex, const KX_TrackingTime* inFirstTime,
                               KX_Handle inFirstValue, const KX_TrackingTime* inSecondTime, KX_Handle inSecondValue);
/// Posts the keyframes of the records in the handle, in order; nothing is looked at for a null handle.
/// Records that do not lie wholly in the handle, or a time that cannot be converted, give KX_Err_BAD_ARGUMENT
/// and post nothing. [any thread]
KX_Err FXKOTA_TrackingProgress(KX_ProgressInfo inEffectRef, uint32_t inParamIndex, KX_Handle inRecords,
                               KX_Boolean inFlag);

/// One table for versions 1 and 2.
extern const KX_TrackingSuite1 kTrackingSuite1;

} // namespace ML
