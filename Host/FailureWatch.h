#pragma once
// A render's result does not show every failure inside a plug-in: a failed frame set-up still answers a cleared
// frame, and errors of the sequence commands are only reported. While a FailureWatch lives it takes over the
// error report, the crash dialog, the guarded-fault log and the "FXVideoFilter" trace, and keeps
// the first failure they tell of as one line. The crash record is still written.

#include "Platform/Core/GuardedFault.h"
#include "Platform/Core/Trace.h"
#include "Platform/PluginSupport/CrashReport.h"
#include "Platform/PluginSupport/ErrorReport.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace VantrelHost {

class FailureWatch
{
public:
    /// Installs the watch's sinks. [main thread, before any render]
    FailureWatch();
    /// Puts the previous sinks back. [main thread, after every render]
    ~FailureWatch();
    FailureWatch(const FailureWatch&) = delete;
    FailureWatch& operator=(const FailureWatch&) = delete;

    /// Names the effect and frame this thread is about to call, for failures that do not name them. Empty names
    /// nothing. [any thread]
    static void SetCurrentCall(const std::string* inMatchName, int64_t inFrame);

    /// Records a failure; only the first is kept. [any thread]
    void Fail(std::string inLine);
    bool HasFailed() const { return mFailed.load(std::memory_order_acquire); }
    /// The first failure's line. [any thread, once HasFailed]
    std::string FirstFailure() const;

private:
    void OnErrorReport(const MF::ErrorReportEntry& inEntry);
    void OnCrashDialog(const ML::PluginCrashDialog& inDialog);
    void OnTrace(const zumcore::debug::TraceRecord& inRecord);

    std::atomic<bool> mFailed{false};
    mutable std::mutex mMutex;
    std::string mFirstFailure;

    MF::ErrorReport::Sink mPreviousErrorSink;
    ML::CrashDialogSink mPreviousDialogSink;
    zumcore::utility::exceptions::GuardedFaultSink mPreviousFaultSink;
    zumcore::debug::TraceSink mPreviousTraceSink;
};

} // namespace VantrelHost
