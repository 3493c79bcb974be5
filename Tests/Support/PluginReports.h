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
        : mPreviousErrorSink(MF::ErrorReport::Get().SetSink(std::move(inErrorSink))),
          mPreviousRecordSink(ML::SetCrashRecordSink(std::move(inRecordSink))),
          mPreviousDialogSink(ML::SetCrashDialogSink([](const ML::PluginCrashDialog&) {})),
          mPreviousFaultSink(zumcore::utility::exceptions::SetGuardedFaultSink(
              [](const zumcore::utility::exceptions::GuardedFaultReport&) {})),
          mPreviousExceptionSink(zumcore::logging::SetExceptionSink([](const zumcore::logging::ExceptionReport&) {}))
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
