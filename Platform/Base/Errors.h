#pragma once
// The core library's exceptions, result codes, assertions and input contracts.

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace zumcore::config {

/// Result codes of the core library. Negative means failure.
enum : int32_t
{
    kResult_Success = 0,
    kResult_GeneralFailure = int32_t(0xF0000001),
    kResult_OutOfMemory = int32_t(0xF0000002),
    kResult_NullPointer = int32_t(0xF0000003),
    kResult_InputContractViolation = int32_t(0xF0000004),
    kResult_Timeout = int32_t(0xF0000005),
};

/// Base of the core library's exceptions: a message and a signed 32-bit code.
class zum_exception : public std::runtime_error
{
public:
    zum_exception(const std::string& inMessage, int32_t inCode) : std::runtime_error(inMessage), mCode(inCode) {}
    ~zum_exception() override;

    int32_t GetCode() const { return mCode; }

private:
    int32_t mCode;
};

/// Thrown when an empty reference is dereferenced; the message is the type's name.
class NullPtrException : public zum_exception
{
public:
    explicit NullPtrException(const std::string& inTypeName) : zum_exception(inTypeName, kResult_NullPointer) {}
    ~NullPtrException() override;
};

/// Thrown when a caller breaks an input contract.
class InputContractException : public zum_exception
{
public:
    InputContractException();
    ~InputContractException() override;
};

/// Thrown when a named lock could not be had within its wait limit.
class TimeoutException : public zum_exception
{
public:
    explicit TimeoutException(const std::string& inWhat) : zum_exception(inWhat, kResult_Timeout) {}
    ~TimeoutException() override;
};

[[noreturn]] void DoThrowNullPtrException(const std::string& inTypeName);

/// A result code for a stored exception: 0 for an empty pointer, negative for every exception.
/// A core-library exception gives its own code when that is negative. [any thread]
int32_t ExtractResultFromException(const std::exception_ptr& inException) noexcept;

/// What a stored exception says: its what() text, "unknown exception" for one that is no std::exception, and
/// "no exception" for an empty pointer. [any thread]
std::string DescribeException(const std::exception_ptr& inException);

} // namespace zumcore::config

namespace zumcore::debug {

/// The text of a failed input contract, as a localisation key.
inline constexpr const char* kInputContractViolationText =
    "$$$/zumcore/utility/Error/Contract/InputContractViolation=An input contract violation has occurred!";

/// Reports a failed assertion (expression, function, source file and line) to the assertion sink and goes on.
void DoSimpleAssert(const char* inExpression, const char* inFunction, const char* inFile, int inLine) noexcept;

/// Reports the failed contract like DoSimpleAssert, then throws InputContractException.
[[noreturn]] void FailContract(const char* inExpression, const char* inFunction, const char* inFile, int inLine);

/// A type's readable name, from its run-time type information.
std::string DemangleTypeName(const std::type_info& inType);

template <class T>
std::string GetTypeName()
{
    return DemangleTypeName(typeid(T));
}

} // namespace zumcore::debug

/// Checks a caller's input; a failure is reported and throws the input-contract error.
#define ZUM_CONTRACT(expr)                                                                                             \
    ((expr) ? static_cast<void>(0) : ::zumcore::debug::FailContract(#expr, __func__, __FILE__, __LINE__))

/// Checks an internal expectation; a failure is reported and execution goes on.
#define ZUM_ASSERT(expr)                                                                                               \
    ((expr) ? static_cast<void>(0) : ::zumcore::debug::DoSimpleAssert(#expr, __func__, __FILE__, __LINE__))
