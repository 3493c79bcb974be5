#pragma once
// The media framework's error report: the channel through which failures inside plug-ins reach the user, with
// a title, a message (both localisation keys) and named properties in the order the reporter gives them. The
// sink is replaceable, so the host and tests can watch it; the default one writes one line to standard error.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace MF {

using ErrorPropertyValue = std::variant<int64_t, double, bool, std::u16string>;
using ErrorProperties = std::vector<std::pair<std::string, ErrorPropertyValue>>;

struct ErrorReportEntry
{
    std::string mTitleKey;
    std::string mMessageKey;
    ErrorProperties mProperties;
};

class ErrorReport
{
public:
    using Sink = std::function<void(const ErrorReportEntry&)>;

    /// The process's report. [any thread]
    static ErrorReport& Get() noexcept;

    /// Whether reports are wanted; reporters skip building them when not. On by default. [any thread]
    bool IsEnabled() const noexcept { return mEnabled.load(std::memory_order_relaxed); }
    void SetEnabled(bool inEnabled) noexcept { mEnabled.store(inEnabled, std::memory_order_relaxed); }

    /// Hands one report to the sink; nothing when disabled. Never throws. [any thread]
    void Report(std::string_view inTitleKey, std::string_view inMessageKey, ErrorProperties inProperties) noexcept;

    /// Replaces the sink; an empty function restores the default. Returns the previous one. [any thread]
    Sink SetSink(Sink inSink);

private:
    ErrorReport() = default;

    std::atomic<bool> mEnabled{true};
};

} // namespace MF
