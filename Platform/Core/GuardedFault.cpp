/*
 * Turns a failed guarded call into a report and passes it to one process-wide sink, or prints it
 * to standard error when none is set. A mutex guards the sink while it is copied or exchanged, not
 * while it runs. Completed calls produce no report.
 */
#include "Platform/Core/GuardedFault.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace zumcore::utility::exceptions {

namespace {

std::mutex gSinkMutex;
GuardedFaultSink gSink;

std::string DescribeEntries(const Dictionary& inDictionary)
{
    std::string text;
    for (const Dictionary::Entry& entry : inDictionary.GetEntries())
    {
        // Entries site = Load and index = 3 come out as "site=Load, index=3"; the text is empty
        // only before the first entry, since each adds at least "=".
        text += text.empty() ? "" : ", ";
        text += entry.mKey + "=";
        if (const auto* number = std::get_if<int64_t>(&entry.mValue))
            text += std::to_string(*number);
        else
            text += std::get<std::string>(entry.mValue);
    }
    return text;
}

void PrintReport(const GuardedFaultReport& inReport)
{
    const std::string entries = DescribeEntries(inReport.mDictionary);
    if (inReport.mKind == system::GuardOutcome::Kind::kThrew)
        std::fprintf(stderr, "exception caught in a guarded call: %s\n", entries.c_str());
    else
        std::fprintf(stderr, "machine fault caught in a guarded call: signal %d, code %d, address %p: %s\n",
                     inReport.mSignal, inReport.mSignalCode, inReport.mFaultAddress, entries.c_str());
}

} // namespace

void ReportGuardedFault(const system::GuardOutcome& inOutcome, const Dictionary& inDictionary) noexcept
{
    if (inOutcome.Completed())
        return;
    try
    {
        const GuardedFaultReport report{inOutcome.mKind, inOutcome.mSignal, inOutcome.mSignalCode,
                                        inOutcome.mFaultAddress, inDictionary};
        GuardedFaultSink sink;
        {
            // The sink is copied so that it runs without the lock and may itself call
            // SetGuardedFaultSink; a sink just replaced can therefore still receive a report.
            std::lock_guard lock(gSinkMutex);
            sink = gSink;
        }
        if (sink)
            sink(report);
        else
            PrintReport(report);
    }
    catch (...)
    {
        // A fault report must never be the reason a handler fails.
    }
}

GuardedFaultSink SetGuardedFaultSink(GuardedFaultSink inSink)
{
    std::lock_guard lock(gSinkMutex);
    return std::exchange(gSink, std::move(inSink));
}

} // namespace zumcore::utility::exceptions
