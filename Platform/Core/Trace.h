#pragma once
// Debug tracing by category ("Vantrel.LoadPlugins", "FXVideoFilter", ...) and level. A category traces the levels
// up to the one set for it; by default no category traces. Callers that trace on busy paths cache TraceEnabled
// until TraceChangeCount moves.

#include <cstdint>
#include <functional>
#include <string_view>

namespace zumcore::debug {

enum : int32_t
{
    kTraceLevel_Off = 0,
};

struct TraceRecord
{
    std::string_view mCategory;
    int32_t mLevel;
    std::string_view mText; ///< as the caller wrote it, line end included
};

using TraceSink = std::function<void(const TraceRecord&)>;

/// Whether a trace of inLevel under inCategory would be written. [any thread]
bool TraceEnabled(std::string_view inCategory, int32_t inLevel);

/// Writes the text to the trace sink when the category traces inLevel. Never throws. [any thread]
void Trace(std::string_view inCategory, int32_t inLevel, std::string_view inText) noexcept;

/// Rises whenever a category's level changes. [any thread]
uint32_t TraceChangeCount() noexcept;

/// Traces levels 1 to inLevel under the category; kTraceLevel_Off silences it. [any thread]
void SetTraceLevel(std::string_view inCategory, int32_t inLevel);

/// Replaces the sink; an empty function restores the default, which writes to standard error. Returns the
/// previous sink. The sink may be called on any thread, also while it is being replaced. [any thread]
TraceSink SetTraceSink(TraceSink inSink);

} // namespace zumcore::debug
