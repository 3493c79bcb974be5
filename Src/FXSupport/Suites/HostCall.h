#pragma once
// The rule every host function handed to a plug-in follows, written once. A plug-in sees only result codes: no
// exception may cross back into it, so each function runs its body inside a guard that logs what it caught under
// the function's own name and answers a failure value. Functions that take the effect reference check it first,
// and pointer arguments the function cannot do without are checked before the body runs.
//
//     KX_Err GetClipSpeed(KX_ProgressInfo inEffect, double* outSpeed)
//     {
//         return HostCall("ML::FXKOTA_GetClipSpeed", inEffect, Required(outSpeed),
//             [&](FXEffectReference& effect) { *outSpeed = SpeedOf(effect); });
//     }

#include "API/Inc/Plugin/EffectProtocol.h"
#include "API/Inc/Plugin/PluginBase.h"

#include <cstddef>
#include <cxxabi.h>
#include <type_traits>
#include <utility>

namespace ML {

class FXEffectReference;

namespace hostcall_detail {

/// Logs the exception being handled under the place named by inLength bytes at inName. Never throws.
void LogCaught(const char* inName, size_t inLength) noexcept;

/// The block behind a reference that passes the validity test; null when its markers do not match. A null
/// reference breaks the input contract and throws, so that the guard answers as for any caught exception.
FXEffectReference* CheckEffectRef(KX_ProgressInfo inEffectRef);

/// The body's own result, or success for a body that returns nothing.
template <class Body, class... Args>
KX_Err ResultOf(Body& inBody, Args&&... inArgs)
{
    if constexpr (std::is_void_v<std::invoke_result_t<Body&, Args...>>)
    {
        inBody(std::forward<Args>(inArgs)...);
        return KX_Err_NONE;
    }
    else
    {
        return inBody(std::forward<Args>(inArgs)...);
    }
}

} // namespace hostcall_detail

/// Whether every pointer argument a function cannot do without was given; made by Required.
class RequiredArgs
{
public:
    constexpr explicit RequiredArgs(bool inAllPresent) : mAllPresent(inAllPresent) {}
    constexpr explicit operator bool() const { return mAllPresent; }

private:
    bool mAllPresent;
};

/// The pointer arguments that must not be null: a null one answers KX_Err_BAD_ARGUMENT before the body runs.
template <class... Pointers>
constexpr RequiredArgs Required(const Pointers&... inPointers)
{
    return RequiredArgs(((inPointers != nullptr) && ...));
}

/// Runs inBody inside the guard: anything it throws is logged under inName and answered with inFailure. Thread
/// cancellation is let through, since swallowing it would abort the process. [the plug-in's thread]
template <class Result, size_t N, class Body>
Result GuardedCall(const char (&inName)[N], Result inFailure, Body&& inBody)
{
    try
    {
        return inBody();
    }
    catch (abi::__forced_unwind&)
    {
        throw;
    }
    catch (...)
    {
        // The name becomes a text only here, so that a call that succeeds allocates nothing.
        hostcall_detail::LogCaught(inName, N - 1);
        return inFailure;
    }
}

/// The guard for a function without a result.
template <size_t N, class Body>
void GuardedCall(const char (&inName)[N], Body&& inBody)
{
    GuardedCall(inName, 0, [&] {
        inBody();
        return 0;
    });
}

/// A host function that takes no effect reference: null checks, then the body, all inside the guard. The body
/// returns a KX_Err or nothing (success).
template <size_t N, class Body>
KX_Err HostCall(const char (&inName)[N], RequiredArgs inRequired, Body&& inBody)
{
    return GuardedCall(inName, KX_Err(KX_Err_GENERIC), [&]() -> KX_Err {
        if (!inRequired)
            return KX_Err_BAD_ARGUMENT;
        return hostcall_detail::ResultOf(inBody);
    });
}

/// A host function on the plug-in's effect reference: the validity test (bad markers answer KX_Err_BAD_ARGUMENT
/// and touch nothing; a null reference counts as a caught exception), the null checks, then the body with the
/// block behind the reference.
template <size_t N, class Body>
KX_Err HostCall(const char (&inName)[N], KX_ProgressInfo inEffectRef, RequiredArgs inRequired, Body&& inBody)
{
    return GuardedCall(inName, KX_Err(KX_Err_GENERIC), [&]() -> KX_Err {
        FXEffectReference* effect = hostcall_detail::CheckEffectRef(inEffectRef);
        if (!effect || !inRequired)
            return KX_Err_BAD_ARGUMENT;
        return hostcall_detail::ResultOf(inBody, *effect);
    });
}

/// As above, for a function whose pointer arguments may all be null.
template <size_t N, class Body>
KX_Err HostCall(const char (&inName)[N], KX_ProgressInfo inEffectRef, Body&& inBody)
{
    return HostCall(inName, inEffectRef, RequiredArgs(true), std::forward<Body>(inBody));
}

/// A suite slot the host does not implement: takes the slot's arguments, touches none of them. [any thread]
template <class... Args>
KX_Err NotImplemented(Args...)
{
    return KX_Err_NOT_IMPLEMENTED;
}

} // namespace ML
