#pragma once
// The usage record that the Sevrin colour effect keeps of automatic colour adjustments, stored in one of its
// parameters as JSON text.

#include "Platform/Base/WideString.h"

#include <cstddef>
#include <cstdint>

namespace BE::Analytics {

struct AutoToneAnalyticsData
{
    /// The values the analysis found, before blending, in this order.
    double mTemperature = 0.0;
    double mTint = 0.0;
    double mExposure = 0.0;
    double mContrast = 0.0;
    double mHighlights = 0.0;
    double mShadows = 0.0;
    double mWhites = 0.0;
    double mBlacks = 0.0;
    double mSaturation = 0.0;
    /// Whether an analysis set the values.
    bool mAnalyzed = false;
    /// How many times an analysis was applied.
    int32_t mApplyCount = 0;
};

/// Reads the record from UTF-16 JSON text of inSize bytes (two per character, no terminator); fields that are
/// missing or of the wrong kind, and text that is no JSON object, keep the defaults. [any thread]
AutoToneAnalyticsData GetAutoToneAnalyticsDataFromSerializedJSON(const void* inBytes, size_t inSize);

/// The record as JSON text, every field written. [any thread]
zumcore::utility::WideString GetSerializedJSON(const AutoToneAnalyticsData& inData);

} // namespace BE::Analytics
