#pragma once
// The record handed to legacy filters: its host marker, and reads and writes of its packed fields. The record is
// packed, so its fields are copied in and out, never addressed.

#include "API/Inc/Plugin/LegacySDK.h"
#include "Src/Legacy/RecordFields.h"

#include <cstddef>
#include <cstdint>

namespace ML {

/// The host's mark in the record's marker field. No pixel-format code takes this value, so a plug-in that
/// answers the pixel-format question in that field is seen to have answered.
inline constexpr uint32_t kLegacyFilterRecordMarker = 0x4D524B52u;

/// What every operation of a legacy module answers when it completes.
inline constexpr int32_t kLegacyModuleResult_Completed = 0x20070000;

#define VANTREL_RECORD_GET(record, field)                                                                              \
    ::ML::ReadRecordField<decltype(LegacyFilterRecord::field)>(record, offsetof(LegacyFilterRecord, field))
#define VANTREL_RECORD_SET(record, field, value)                                                                       \
    ::ML::WriteRecordField<decltype(LegacyFilterRecord::field)>(record, offsetof(LegacyFilterRecord, field), value)

inline void StampRecordMarker(LegacyFilterRecord& ioRecord)
{
    VANTREL_RECORD_SET(ioRecord, marker, kLegacyFilterRecordMarker);
}

} // namespace ML
