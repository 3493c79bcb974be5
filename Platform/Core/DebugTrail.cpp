/*
 * Passes each trail to the installed sink or, when there is none, flattens it into one line of
 * trace text. The sink is shared by all threads behind a mutex that guards replacing and copying
 * it, but not calling it.
 */
#include "Platform/Core/DebugTrail.h"

#include "Platform/Core/Trace.h"

#include <mutex>
#include <string>

namespace zumcore::debug {

namespace {

constexpr int32_t kDefaultCallstackDepth = 32;
constexpr std::string_view kTrailCategory = "Diagnostics.Trail";
constexpr int32_t kTrailTraceLevel = 1;

std::mutex& SinkMutex()
{
    static std::mutex sMutex;
    return sMutex;
}

panko::TrailSink& Sink()
{
    static panko::TrailSink sSink;
    return sSink;
}

// Joins the entries in dictionary order: a text entry file with a.cpp and an integer entry line
// with 12 give "file=a.cpp, line=12".
void TraceTrail(const utility::Dictionary& inTrail)
{
    std::string text;
    for (const auto& entry : inTrail.GetEntries())
    {
        if (!text.empty())
            text += ", ";
        text += entry.mKey;
        text += '=';
        if (const auto* words = std::get_if<std::string>(&entry.mValue))
            text += *words;
        else
            text += std::to_string(std::get<int64_t>(entry.mValue));
    }
    Trace(kTrailCategory, kTrailTraceLevel, text);
}

} // namespace

int32_t GetDefaultCallstackDepth() noexcept
{
    return kDefaultCallstackDepth;
}

namespace panko {

void LeaveTrail(const utility::Dictionary& inTrail, int32_t inCallstackDepth) noexcept
{
    try
    {
        TrailSink sink;
        {
            std::lock_guard lock(SinkMutex());
            // Works on a copy, so the sink runs without the lock and may itself call SetTrailSink
            // or leave a trail without deadlock.
            sink = Sink();
        }
        if (sink)
            sink(inTrail, inCallstackDepth);
        else
            TraceTrail(inTrail);
    }
    catch (...)
    {
        // A trail that cannot be left must not turn into a failure of its maker.
    }
}

TrailSink SetTrailSink(TrailSink inSink)
{
    std::lock_guard lock(SinkMutex());
    TrailSink previous = std::move(Sink());
    // Moving from a std::function leaves its content unspecified, so this assignment is also what
    // makes the stored sink definite again.
    Sink() = std::move(inSink);
    return previous;
}

} // namespace panko

} // namespace zumcore::debug
