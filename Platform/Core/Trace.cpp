/*
 * Filters trace text by category and level and passes what remains to a replaceable sink or to
 * standard error. All calls share one lazily made TraceState, whose mutex guards the levels and
 * the sink. Trace decides under that lock but writes after releasing it. SetTraceLevel advances a
 * counter that callers can poll without locking to refresh cached answers.
 */
#include "Platform/Core/Trace.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace zumcore::debug {

namespace {

struct TraceState
{
    std::mutex mMutex;
    // The transparent comparator lets find take a string_view without building a std::string.
    std::map<std::string, int32_t, std::less<>> mLevels;
    std::shared_ptr<const TraceSink> mSink;
    std::atomic<uint32_t> mChangeCount{0};
};

// Never destroyed: static objects of other libraries may trace while the process exits.
TraceState& State()
{
    static TraceState* sState = new TraceState;
    return *sState;
}

void WriteToStandardError(const TraceRecord& inRecord)
{
    // A string_view need not end in a null character, so the lengths are passed as precisions.
    std::fprintf(stderr, "[%.*s] %.*s", static_cast<int>(inRecord.mCategory.size()), inRecord.mCategory.data(),
                 static_cast<int>(inRecord.mText.size()), inRecord.mText.data());
}

bool EnabledLocked(const TraceState& inState, std::string_view inCategory, int32_t inLevel)
{
    auto found = inState.mLevels.find(inCategory);
    // With a category set to 3, levels 1 to 3 pass, while 0 and 4 do not.
    return found != inState.mLevels.end() && inLevel > kTraceLevel_Off && inLevel <= found->second;
}

} // namespace

bool TraceEnabled(std::string_view inCategory, int32_t inLevel)
{
    TraceState& state = State();
    std::lock_guard lock(state.mMutex);
    return EnabledLocked(state, inCategory, inLevel);
}

void Trace(std::string_view inCategory, int32_t inLevel, std::string_view inText) noexcept
{
    try
    {
        std::shared_ptr<const TraceSink> sink;
        {
            TraceState& state = State();
            std::lock_guard lock(state.mMutex);
            if (!EnabledLocked(state, inCategory, inLevel))
                return;
            // The shared copy keeps the sink alive if it is replaced during the call, and calling
            // it unlocked lets a sink trace or call SetTraceSink without deadlock.
            sink = state.mSink;
        }
        const TraceRecord record{inCategory, inLevel, inText};
        if (sink)
            (*sink)(record);
        else
            WriteToStandardError(record);
    }
    catch (...)
    {
        // Tracing must never be the reason its caller fails.
    }
}

uint32_t TraceChangeCount() noexcept
{
    return State().mChangeCount.load(std::memory_order_acquire);
}

void SetTraceLevel(std::string_view inCategory, int32_t inLevel)
{
    TraceState& state = State();
    std::lock_guard lock(state.mMutex);
    auto found = state.mLevels.find(inCategory);
    if (inLevel <= kTraceLevel_Off)
    {
        if (found == state.mLevels.end())
            return;
        state.mLevels.erase(found);
    }
    else if (found == state.mLevels.end())
        state.mLevels.emplace(inCategory, inLevel);
    else if (found->second != inLevel)
        found->second = inLevel;
    else
        return;
    // Reached only when a level really changed; the early returns above leave the count alone, so
    // cached answers stay valid.
    state.mChangeCount.fetch_add(1, std::memory_order_release);
}

TraceSink SetTraceSink(TraceSink inSink)
{
    // An empty function is stored as null, which Trace takes as the default writer.
    auto next = inSink ? std::make_shared<const TraceSink>(std::move(inSink)) : nullptr;
    TraceState& state = State();
    std::lock_guard lock(state.mMutex);
    std::shared_ptr<const TraceSink> previous = std::exchange(state.mSink, std::move(next));
    // Copied rather than moved out, since a Trace on another thread may still be calling the same
    // object.
    return previous ? *previous : TraceSink();
}

} // namespace zumcore::debug
