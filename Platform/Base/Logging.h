#pragma once
// Exception and assertion logging, with replaceable sinks. The default sinks write one line to standard error.

#include "API/Inc/Support/StringValue.h"

#include <exception>
#include <functional>
#include <string>

namespace zumcore::logging {

struct AssertionReport
{
    const char* mExpression;
    const char* mFunction;
    const char* mFile;
    int mLine;
};

struct ExceptionReport
{
    std::string mPlace;   ///< where it was caught, for example "ML::FXKOTA_AppGetBgColor"
    std::string mWhat;    ///< the exception's message, or a description of its type
    int32_t mCode;        ///< as ExtractResultFromException gives it
    std::string mMessage; ///< the caller's extra text, if any
};

using AssertionSink = std::function<void(const AssertionReport&)>;
using ExceptionSink = std::function<void(const ExceptionReport&)>;

/// Writes a caught exception to the log. Never throws. [any thread]
void LogException(const std::exception_ptr& inException, const utility::StringValue& inPlace,
                  const std::string* inMessage = nullptr) noexcept;

/// Passes a failed assertion to the assertion sink. Never throws. [any thread]
void ReportAssertion(const AssertionReport& inReport) noexcept;

/// Replace a sink; an empty function restores the default. Returns the previous one. [any thread]
AssertionSink SetAssertionSink(AssertionSink inSink);
ExceptionSink SetExceptionSink(ExceptionSink inSink);

} // namespace zumcore::logging
