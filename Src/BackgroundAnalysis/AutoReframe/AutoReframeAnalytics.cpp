/*
 * Turns facts about one reframing run into named text values on a usage event, and sends that
 * event when the duration is added. Numbers are formatted without regard to the locale's decimal
 * sign, and enum-like indexes become words through small tables. The Add methods may come in
 * differing order, but LogEventDuration has to be last, since it hands the event to the logger. A
 * second, independent event records that the user took over the generated path.
 */
#include "Src/BackgroundAnalysis/AutoReframe/AutoReframeAnalytics.h"

#include "Platform/Core/Clock.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string_view>

namespace ML::AutoReframe {

namespace {

using zumappsupport::analytics::KVNEvent;

constexpr const char* kCategory = "EFFECTS";
constexpr const char* kSubCategory = "Video Effects";
constexpr int32_t kErrorPolicy_Default = 0;

constexpr const char* kGroupShared = "zum";
constexpr const char* kGroupOwn = "tl";

// The sequence and project IDs are marked identifying; sizes, names, counts and durations are
// marked anonymous.
constexpr int32_t kPrivacy_Anonymous = 0;
constexpr int32_t kPrivacy_Identifying = 1;

constexpr int kScaleDigits = 12;
// Seventeen significant digits are enough to read the same double back from the text.
constexpr int kDurationDigits = 17;
// Longer texts are cut, as the event store takes no more.
constexpr size_t kMaxNumberText = 511;

// Indexed by ReframeDirection, so the order must follow the enum: 0 is horizontal, 1 is vertical.
constexpr std::array<std::string_view, 2> kDirectionNames = {"horizontal", "vertical"};
constexpr std::array<std::string_view, 3> kPresetNames = {"slow", "default", "fast"};

template <size_t N>
std::string NameAt(const std::array<std::string_view, N>& inNames, int32_t inIndex)
{
    // Index 2 with the two direction names, or -1 with either table, gives the empty text instead
    // of reading past the array.
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= N)
        return {};
    return std::string(inNames[static_cast<size_t>(inIndex)]);
}

// As printf's "%1.*lg" in the C locale: the application may have set a locale with a decimal comma.
std::string FormatDouble(double inValue, int inDigits)
{
    char text[kMaxNumberText];
    // to_chars writes no terminating zero, so the string is built from the range it returns. The
    // general format drops trailing zeros: 0.5 at 12 digits stays "0.5". If the text does not fit,
    // the result is empty.
    const auto [end, error] = std::to_chars(text, text + sizeof text, inValue, std::chars_format::general, inDigits);
    return error == std::errc() ? std::string(text, end) : std::string();
}

// The arguments go through C varargs, so each must have exactly the type its format names; the
// callers cast for that reason. A 64-bit integer takes at most 20 characters, well within the
// buffer.
template <class... Args>
std::string Format(const char* inFormat, Args... inArgs)
{
    char text[64] = {};
    std::snprintf(text, sizeof text, inFormat, inArgs...);
    return text;
}

} // namespace

ScopedAnalytics::ScopedAnalytics()
    : mEvent(kCategory, kSubCategory, "apply", "auto-reframe-analyze", kErrorPolicy_Default)
{}

ScopedAnalytics::~ScopedAnalytics() = default;

void ScopedAnalytics::AddSequenceId(const zumcore::utility::Guid& inSequenceID)
{
    mEvent.AddKVNData(kGroupShared, "sequence_id", inSequenceID.ToString(), kPrivacy_Identifying);
}

void ScopedAnalytics::AddProjectId(const std::string& inProjectID)
{
    mEvent.AddKVNData(kGroupShared, "project_id", inProjectID, kPrivacy_Identifying);
}

void ScopedAnalytics::AddContentSize(uint32_t inWidth, uint32_t inHeight)
{
    mEvent.AddKVNData(kGroupShared, "content_width", Format("%i", static_cast<int>(inWidth)), kPrivacy_Anonymous);
    mEvent.AddKVNData(kGroupShared, "content_height", Format("%i", static_cast<int>(inHeight)), kPrivacy_Anonymous);
}

void ScopedAnalytics::AddSequenceSize(uint32_t inWidth, uint32_t inHeight)
{
    mEvent.AddKVNData(kGroupShared, "sequence_width", Format("%i", static_cast<int>(inWidth)), kPrivacy_Anonymous);
    mEvent.AddKVNData(kGroupShared, "sequence_height", Format("%i", static_cast<int>(inHeight)), kPrivacy_Anonymous);
}

void ScopedAnalytics::AddReframeDirection(int32_t inDirection)
{
    mEvent.AddKVNData(kGroupOwn, "reframe_direction", NameAt(kDirectionNames, inDirection), kPrivacy_Anonymous);
}

void ScopedAnalytics::AddContentScale(float inScale)
{
    mEvent.AddKVNData(kGroupShared, "content_scale", FormatDouble(static_cast<double>(inScale), kScaleDigits),
                      kPrivacy_Anonymous);
}

void ScopedAnalytics::AddContentDuration(zummediatypes::TickTime inDuration)
{
    // Both counts become doubles before the division, which keeps the fraction: half of
    // kTicksPerSecond gives 0.5, not 0.
    const double seconds =
        static_cast<double>(inDuration.GetTicks()) / static_cast<double>(zummediatypes::kTicksPerSecond);
    mEvent.AddKVNData(kGroupShared, "content_duration_sec", FormatDouble(seconds, kDurationDigits), kPrivacy_Anonymous);
}

void ScopedAnalytics::AddGeneratedKeyframesCount(uint64_t inCount)
{
    mEvent.AddKVNData(kGroupOwn, "generated_keyframes_count", Format("%llu", static_cast<unsigned long long>(inCount)),
                      kPrivacy_Anonymous);
}

void ScopedAnalytics::AddMotionPreset(int32_t inPreset)
{
    mEvent.AddKVNData(kGroupOwn, "motion_preset", NameAt(kPresetNames, inPreset), kPrivacy_Anonymous);
}

void ScopedAnalytics::LogEventDuration(int64_t inSeconds)
{
    // The field is named for milliseconds, but what the event store has always received is seconds.
    mEvent.AddKVNData(kGroupShared, "event_duration_ms", Format("%lli", static_cast<long long>(inSeconds)),
                      kPrivacy_Anonymous);
    // Values added after this point miss the event just sent, and a second call would send another
    // one.
    zumappsupport::analytics::KVNUsageLogger::LogEvent(mEvent);
}

void LogOverwriteGeneratedPathEvent()
{
    const KVNEvent event(kCategory, kSubCategory, "enable", "auto-reframe-overwrite-generated-path",
                         kErrorPolicy_Default);
    zumappsupport::analytics::KVNUsageLogger::LogEvent(event);
}

int64_t GetSystemTime100ns()
{
    constexpr uint64_t kNanosPerUnit = 100;
    using zumcore::utility::HighPrecisionTime;
    // Integer division drops the remainder: 1,550 nanoseconds give 15 units. The origin is the
    // clock's own, so a single reading means little and callers subtract two of them.
    return static_cast<int64_t>(HighPrecisionTime::ConvertToNanos(HighPrecisionTime::GetCurrentTimeStamp()) /
                                kNanosPerUnit);
}

} // namespace ML::AutoReframe
