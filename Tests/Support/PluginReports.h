#pragma once
// Takes over what the platform reports about plug-ins while a test makes them fail and crash: error reports and
// crash records go to the test's functions, and the crash dialog, the guarded-fault log and the exception log
// are silenced. The previous sinks come back when the object goes.

#include "Platform/Base/Logging.h"
#include "Platform/Core/GuardedFault.h"
#include "Platform/PluginSupport/CrashReport.h"
#include "Platform/PluginSupport/ErrorReport.h"

#include <utility>

namespace VantrelTest {

class PluginReports
{
public:
    PluginReports(MF::ErrorReport::Sink inErrorSink, ML::CrashRecordSink inRecordSink)
        : PluginReports(
              std::move(inErrorSink), std::move(inRecordSink), [](const ML::PluginCrashDialog&) {},
              [](const zumcore::utility::exceptions::GuardedFaultReport&) {},
              [](const zumcore::logging::ExceptionReport&) {})
    {}
    /// For a test that also reads the dialogs, the guarded faults and the exceptions.
    PluginReports(MF::ErrorReport::Sink inErrorSink, ML::CrashRecordSink inRecordSink, ML::CrashDialogSink inDialogSink,
                  zumcore::utility::exceptions::GuardedFaultSink inFaultSink,
                  zumcore::logging::ExceptionSink inExceptionSink)
        : mPreviousErrorSink(MF::ErrorReport::Get().SetSink(std::move(inErrorSink))),
          mPreviousRecordSink(ML::SetCrashRecordSink(std::move(inRecordSink))),
          mPreviousDialogSink(ML::SetCrashDialogSink(std::move(inDialogSink))),
          mPreviousFaultSink(zumcore::utility::exceptions::SetGuardedFaultSink(std::move(inFaultSink))),
          mPreviousExceptionSink(zumcore::logging::SetExceptionSink(std::move(inExceptionSink)))
    {}
    ~PluginReports()
    {
        MF::ErrorReport::Get().SetSink(std::move(mPreviousErrorSink));
        ML::SetCrashRecordSink(std::move(mPreviousRecordSink));
        ML::SetCrashDialogSink(std::move(mPreviousDialogSink));
        zumcore::utility::exceptions::SetGuardedFaultSink(std::move(mPreviousFaultSink));
        zumcore::logging::SetExceptionSink(std::move(mPreviousExceptionSink));
    }
    PluginReports(const PluginReports&) = delete;
    PluginReports& operator=(const PluginReports&) = delete;

private:
    MF::ErrorReport::Sink mPreviousErrorSink;
    ML::CrashRecordSink mPreviousRecordSink;
    ML::CrashDialogSink mPreviousDialogSink;
    zumcore::utility::exceptions::GuardedFaultSink mPreviousFaultSink;
    zumcore::logging::ExceptionSink mPreviousExceptionSink;
};

} // namespace VantrelTest
