#pragma once
// What futures throw and store when they cannot give a value. Callers catch these as zum_exception and turn them
// into result codes with ExtractResultFromException, so the codes are fixed.

#include "Platform/Base/Errors.h"

#include <cstdint>

namespace zumcore::async {

enum : int32_t
{
    kResult_BrokenPromise = int32_t(0xF3610001),
    kResult_FutureNotReady = int32_t(0xF3610002),
    kResult_FutureIsCancelled = int32_t(0xF3610004),
};

inline constexpr const char* kBrokenPromiseText = "Future: Broken Promise";
inline constexpr const char* kFutureNotReadyText = "Future: Not Ready";
inline constexpr const char* kFutureIsCancelledText = "Future Is Cancelled";

/// Base of the future exceptions.
class Exception : public config::zum_exception
{
public:
    using config::zum_exception::zum_exception;
    ~Exception() override;
};

/// Stored in a pending future when its last promise goes away.
class BrokenPromiseException : public Exception
{
public:
    BrokenPromiseException() : Exception(kBrokenPromiseText, kResult_BrokenPromise) {}
    ~BrokenPromiseException() override;
};

/// Thrown when a future is read before it is ready; reading never waits.
class FutureNotReadyException : public Exception
{
public:
    FutureNotReadyException() : Exception(kFutureNotReadyText, kResult_FutureNotReady) {}
    ~FutureNotReadyException() override;
};

/// Thrown by an empty future, and passed on when a chained future's source is gone.
class FutureIsCancelledException : public Exception
{
public:
    FutureIsCancelledException() : Exception(kFutureIsCancelledText, kResult_FutureIsCancelled) {}
    ~FutureIsCancelledException() override;
};

} // namespace zumcore::async
