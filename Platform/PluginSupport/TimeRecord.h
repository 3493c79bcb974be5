#pragma once
// Frame rates as legacy time records: scale units to the second, sample size units to the frame.

#include "API/Inc/Plugin/EffectSuites.h"
#include "API/Inc/Plugin/LegacySDK.h"
#include "Platform/Base/MediaTime.h"

namespace ML {

/// The record whose scale divided by its sample size is the rate, in lowest terms, value 0. A rate whose terms
/// do not fit 32 bits gets the nearest fraction that does; no rate, or one beyond any such fraction, gives an
/// all-zero record. [any thread]
TDB_TimeRecord ConvertFrameRateToTDB(zummediatypes::FrameRate inFrameRate) noexcept;

/// The frame rate of a record, to the nearest tick; no rate when its scale or sample size is 0. [any thread]
zummediatypes::FrameRate ConvertTDBToFrameRate(const TDB_TimeRecord& inRecord) noexcept;

} // namespace ML
