#pragma once
// Trails: checkpoints that code leaves in the diagnostics where something went wrong that the caller is told
// of by a result code alone, such as a plug-in passing a null output. Each trail is a dictionary of what
// happened and where, with the depth of call stack the diagnostics should keep. They go to a replaceable sink;
// without one they are traced under "Diagnostics.Trail".

#include "Platform/Core/Dictionary.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace zumcore::debug {

/// The call stack depth a trail asks for when its maker has no reason to ask for another.
int32_t GetDefaultCallstackDepth() noexcept;

namespace panko {

/// Entry names of a trail, beside those of the debug dictionary.
inline constexpr std::string_view kCheckpointLevel = "checkpointLevel";
inline constexpr std::string_view kCheckpointCategory = "checkpointCategory";
inline constexpr int64_t kCheckpointLevel_Warning = 2;

using TrailSink = std::function<void(const utility::Dictionary& inTrail, int32_t inCallstackDepth)>;

/// Hands the trail to the sink. Never throws. [any thread]
void LeaveTrail(const utility::Dictionary& inTrail, int32_t inCallstackDepth) noexcept;
/// Replaces the sink; an empty one restores tracing. Returns the previous sink. [any thread]
TrailSink SetTrailSink(TrailSink inSink);

} // namespace panko

} // namespace zumcore::debug
