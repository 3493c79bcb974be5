#pragma once
// Times as timecode text, the way the project shows them.

#include "Platform/Base/MediaTime.h"
#include "Platform/Base/TimeDisplay.h"
#include "Platform/Base/WideString.h"

#include <cstdint>

namespace zummediatypes {

/// Bits of TimeToTimecode's inFlags.
enum : uint32_t
{
    kTimecodeFlag_ShowHours = 1u << 0,   ///< hours even when they are 0
    kTimecodeFlag_DropLeading = 1u << 1, ///< leave out leading fields that are 0, when hours are not asked for
};

/// inTime as "hh:mm:ss:ff" at the frame duration inFrameRate, frames counted down (time to frames rounds down);
/// negative times get a leading "-". inDisplay names the project's display; every code shows non-drop-frame
/// timecode. A frame duration that is not positive gives "00:00:00:00". [any thread]
zumcore::utility::WideString TimeToTimecode(TickTime inTime, FrameRate inFrameRate, TimeDisplay inDisplay,
                                            uint32_t inFlags);

} // namespace zummediatypes
