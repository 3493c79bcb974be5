#pragma once
// The usage events of automatic reframing. One "auto-reframe-analyze" record travels from the tracker that
// starts an analysis, through the job, and is sent once the results have become keyframes; a record that is
// dropped (a cancelled or failed job) is never sent.

#include "Platform/AppSupport/Analytics.h"
#include "Platform/Base/Guid.h"
#include "Platform/Base/MediaTime.h"

#include <cstdint>
#include <string>

namespace ML::AutoReframe {

/// Which way the clip is cut to fit the frame.
enum ReframeDirection : int32_t
{
    kReframeDirection_Horizontal = 0, ///< the clip is at least as wide as the frame, in aspect
    kReframeDirection_Vertical = 1,
};

class ScopedAnalytics
{
public:
    ScopedAnalytics();
    ScopedAnalytics(const ScopedAnalytics&) = default;
    ScopedAnalytics& operator=(const ScopedAnalytics&) = default;
    /// Drops the record unsent.
    virtual ~ScopedAnalytics();

    void AddSequenceId(const zumcore::utility::Guid& inSequenceID);
    void AddProjectId(const std::string& inProjectID);
    void AddContentSize(uint32_t inWidth, uint32_t inHeight);
    void AddSequenceSize(uint32_t inWidth, uint32_t inHeight);
    /// A ReframeDirection; any other value is recorded as the empty text.
    void AddReframeDirection(int32_t inDirection);
    void AddContentScale(float inScale);
    void AddContentDuration(zummediatypes::TickTime inDuration);
    void AddGeneratedKeyframesCount(uint64_t inCount);
    /// The preset index; one outside the table is recorded as the empty text.
    void AddMotionPreset(int32_t inPreset);
    /// Adds the time the analysis took, in whole seconds, and sends the record. [any thread]
    void LogEventDuration(int64_t inSeconds);

    const zumappsupport::analytics::KVNEvent& GetEvent() const { return mEvent; }

private:
    zumappsupport::analytics::KVNEvent mEvent;
};

/// Sends the event of the user taking over the generated path (switching Adjust Framing on). [any thread]
void LogOverwriteGeneratedPathEvent();

/// The platform clock in 100-nanosecond units, from its own origin; analysis durations are measured on it.
/// [any thread]
int64_t GetSystemTime100ns();

} // namespace ML::AutoReframe
