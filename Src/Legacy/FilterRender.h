#pragma once
// What the render and the setup dialog of a legacy filter share: Vmaps held for one call, square-pixel working
// frames and the frame's time record.

#include "API/Inc/Plugin/LegacySDK.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Src/Legacy/ScopedVmap.h"

namespace ML {

/// A count of time-record units as the record's 32-bit fields hold it: the low 32 bits of the product.
inline int32_t RecordUnits(int64_t inUnits)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(inUnits)));
}

/// A frame of inSource's format, ratio and colour space, as wide as its picture is in square pixels; negative
/// when it cannot be made. [any thread]
int32_t MakeSquarePixelFrame(const VF::FrameRef& inSource, VF::FrameRef& outFrame);

/// The whole of inSource into the whole of inDestination, scaled. [any thread]
int32_t CopyWholeFrame(const VF::FrameRef& inSource, const VF::FrameRef& inDestination);

/// inRate with the value of the frame that inTime lies in, in its units. [any thread]
TDB_TimeRecord FrameTimeRecord(const TDB_TimeRecord& inRate, const zummediatypes::TickTime& inTime);

} // namespace ML
