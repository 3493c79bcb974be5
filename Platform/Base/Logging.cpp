#include "Platform/Base/Logging.h"

#include "Platform/Base/Errors.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace zumcore::logging {

namespace {

std::mutex gSinkMutex;
AssertionSink gAssertionSink;
ExceptionSink gExceptionSink;

// A copy, so that a sink may replace itself while it runs.
template <class Sink>
Sink CurrentSink(const Sink& inSink)
{
    std::lock_guard lock(gSinkMutex);
    return inSink;
}

std::string DescribeException(const std::exception_ptr& inException)
{
    try
    {
        std::rethrow_exception(inException);
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    catch (...)
    {
        return "unknown exception";
    }
}

} // namespace

void LogException(const std::exception_ptr& inException, const utility::StringValue& inPlace,
                  const std::string* inMessage) noexcept
{
    try
    {
        ExceptionReport report{std::string(inPlace.View()),
                               inException ? DescribeException(inException) : std::string("no exception"),
                               config::ExtractResultFromException(inException), inMessage ? *inMessage : ""};
        if (const ExceptionSink sink = CurrentSink(gExceptionSink))
            sink(report);
        else
            std::fprintf(stderr, "%s: exception: %s%s%s\n", report.mPlace.c_str(), report.mWhat.c_str(),
                         report.mMessage.empty() ? "" : ": ", report.mMessage.c_str());
    }
    catch (...)
    {
        // Logging must never be the reason a handler fails.
    }
}

void ReportAssertion(const AssertionReport& inReport) noexcept
{
    try
    {
        if (const AssertionSink sink = CurrentSink(gAssertionSink))
            sink(inReport);
        else
            std::fprintf(stderr, "%s:%d: %s: assertion failed: %s\n", inReport.mFile, inReport.mLine,
                         inReport.mFunction, inReport.mExpression);
    }
    catch (...)
    {}
}

AssertionSink SetAssertionSink(AssertionSink inSink)
{
    std::lock_guard lock(gSinkMutex);
    return std::exchange(gAssertionSink, std::move(inSink));
}

ExceptionSink SetExceptionSink(ExceptionSink inSink)
{
    std::lock_guard lock(gSinkMutex);
    return std::exchange(gExceptionSink, std::move(inSink));
}

} // namespace zumcore::logging
