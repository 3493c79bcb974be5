#pragma once
// The fault guard that every call into a plug-in runs inside: it turns a thrown exception or a machine fault
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL raised by the guarded code itself) into an outcome that the caller maps to its
// own error code and report.
//
// A fault jumps straight back to the guard: no destructor runs in the frames it leaves, and nothing they
// acquired is given back. So a caller takes its locks and owns its resources outside the guard, and a host
// callback that runs inside one reads the plug-in's memory before it takes a lock.

#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace zumcore::system {

/// How a guarded call ended.
struct GuardOutcome
{
    enum class Kind : uint8_t
    {
        kCompleted, ///< returned normally
        kThrew,     ///< let an exception out; mException holds it
        kFaulted,   ///< raised a machine fault; mSignal, mSignalCode and mFaultAddress describe it
    };

    Kind mKind = Kind::kCompleted;
    int mSignal = 0;                     ///< SIGSEGV, SIGBUS, SIGFPE or SIGILL
    int mSignalCode = 0;                 ///< the signal's si_code, for example SEGV_MAPERR or FPE_INTDIV
    const void* mFaultAddress = nullptr; ///< the faulting memory address or instruction
    std::exception_ptr mException;

    bool Completed() const { return mKind == Kind::kCompleted; }
    bool Threw() const { return mKind == Kind::kThrew; }
    bool Faulted() const { return mKind == Kind::kFaulted; }
};

namespace detail {

using GuardedThunk = void (*)(void* inContext);

GuardOutcome RunGuardedThunk(GuardedThunk inThunk, void* inContext);

} // namespace detail

/// Calls inCall inside the fault guard and tells how it ended. Guards nest: a fault returns to the innermost
/// one. Forced unwinding (thread cancellation or exit) passes through, as it must. A fault on a thread that
/// is inside no guard goes to the handler that was installed before ours. The first call on a thread sets
/// up its signal stack (std::system_error when the system refuses one, inCall then not called); later calls
/// make no system call. [any thread]
template <class Call>
GuardOutcome RunGuarded(Call&& inCall)
{
    static_assert(std::is_invocable_v<Call&>, "RunGuarded takes a callable without arguments");
    using CallType = std::remove_reference_t<Call>;
    if constexpr (std::is_function_v<CallType>)
        return RunGuarded([&inCall] { inCall(); });
    else
        return detail::RunGuardedThunk([](void* inContext) { (*static_cast<CallType*>(inContext))(); },
                                       const_cast<void*>(static_cast<const void*>(std::addressof(inCall))));
}

} // namespace zumcore::system
