/*
 * Reads a stored exception by rethrowing it inside a try block, since an exception_ptr gives no
 * direct access to its content; the catch order then picks the code or text. Failed contracts and
 * assertions share one reporting path to the logging sink, and only contracts go on to throw.
 */
#include "Platform/Base/Errors.h"

#include "Platform/Base/Logging.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <new>

namespace zumcore::config {

// As the classes' first out-of-line virtual functions, these destructors make this file the home
// of the vtables and type information.
zum_exception::~zum_exception() = default;
NullPtrException::~NullPtrException() = default;
TimeoutException::~TimeoutException() = default;

InputContractException::InputContractException()
    : zum_exception(debug::kInputContractViolationText, kResult_InputContractViolation)
{}

InputContractException::~InputContractException() = default;

void DoThrowNullPtrException(const std::string& inTypeName)
{
    throw NullPtrException(inTypeName);
}

int32_t ExtractResultFromException(const std::exception_ptr& inException) noexcept
{
    if (!inException)
        return kResult_Success;
    try
    {
        std::rethrow_exception(inException);
    }
    catch (const zum_exception& e)
    {
        // A code of 0 or more would read as success, so an exception carrying 5 yields
        // kResult_GeneralFailure, while kResult_Timeout passes through.
        return e.GetCode() < 0 ? e.GetCode() : kResult_GeneralFailure;
    }
    catch (const std::bad_alloc&)
    {
        return kResult_OutOfMemory;
    }
    catch (...)
    {
        return kResult_GeneralFailure;
    }
}

std::string DescribeException(const std::exception_ptr& inException)
{
    if (!inException)
        return "no exception";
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

} // namespace zumcore::config

namespace zumcore::debug {

void DoSimpleAssert(const char* inExpression, const char* inFunction, const char* inFile, int inLine) noexcept
{
    logging::ReportAssertion({inExpression, inFunction, inFile, inLine});
}

void FailContract(const char* inExpression, const char* inFunction, const char* inFile, int inLine)
{
    DoSimpleAssert(inExpression, inFunction, inFile, inLine);
    throw config::InputContractException();
}

std::string DemangleTypeName(const std::type_info& inType)
{
    int status = 0;
    // The demangler returns a malloc buffer, hence std::free rather than delete.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(inType.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(inType.name());
}

} // namespace zumcore::debug
