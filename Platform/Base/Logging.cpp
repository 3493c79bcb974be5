/*
 * Routes exception and assertion reports to the installed sink, or to a printer on standard error
 * when none is set. Two process-wide holders keep the sinks; delivery copies the sink under the
 * holder's lock and calls the copy outside it. Both reporting functions swallow whatever building
 * the report or running the sink throws.
 */
#include "Platform/Base/Logging.h"

#include "Platform/Base/Errors.h"
#include "Platform/Base/ReplaceableSink.h"

#include <cstdio>
#include <utility>

namespace zumcore::logging {

namespace {

utility::ReplaceableSink<AssertionSink> gAssertionSink;
utility::ReplaceableSink<ExceptionSink> gExceptionSink;

void PrintException(const ExceptionReport& inReport)
{
    // The second ": " appears only with a message, so a report without one ends after the
    // description.
    std::fprintf(stderr, "%s: exception: %s%s%s\n", inReport.mPlace.c_str(), inReport.mWhat.c_str(),
                 inReport.mMessage.empty() ? "" : ": ", inReport.mMessage.c_str());
}

void PrintAssertion(const AssertionReport& inReport)
{
    std::fprintf(stderr, "%s:%d: %s: assertion failed: %s\n", inReport.mFile, inReport.mLine, inReport.mFunction,
                 inReport.mExpression);
}

} // namespace

void LogException(const std::exception_ptr& inException, const utility::StringValue& inPlace,
                  const std::string* inMessage) noexcept
{
    try
    {
        // Building the report allocates strings and may throw, so it belongs inside the try as
        // much as the delivery does.
        const ExceptionReport report{std::string(inPlace.View()), config::DescribeException(inException),
                                     config::ExtractResultFromException(inException), inMessage ? *inMessage : ""};
        gExceptionSink.Deliver(PrintException, report);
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
        gAssertionSink.Deliver(PrintAssertion, inReport);
    }
    catch (...)
    {}
}

AssertionSink SetAssertionSink(AssertionSink inSink)
{
    return gAssertionSink.Replace(std::move(inSink));
}

ExceptionSink SetExceptionSink(ExceptionSink inSink)
{
    return gExceptionSink.Replace(std::move(inSink));
}

} // namespace zumcore::logging
