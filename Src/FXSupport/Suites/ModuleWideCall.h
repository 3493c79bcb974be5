#pragma once
// Host functions that act on the effect type rather than the instance: what they change is kept by the effect's
// module and seen by every instance of it.

#include "API/Inc/Support/InterfaceRef.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/Suites/HostCall.h"
#include "Src/Module/FXVideoFilterFactory.h"
#include "Src/Module/FXVideoFilterModule.h"

#include <utility>

namespace ML {

/// The factory is asked for first, so that without one (after shut-down) every such call fails as a caught
/// exception; then the reference is checked (KX_Err_BAD_ARGUMENT, nothing touched) and the null checks made;
/// then inBody gets the module of the effect's type, empty when that is gone. [the plug-in's thread]
template <size_t N, class Body>
KX_Err ModuleWideHostCall(const char (&inName)[N], KX_ProgressInfo inEffectRef, RequiredArgs inRequired, Body&& inBody)
{
    return GuardedCall(inName, KX_Err(KX_Err_GENERIC), [&]() -> KX_Err {
        const zumcore::classref::InterfaceRef<FXVideoFilterFactory> factory = FXVideoFilterFactory::Instance();
        const FXEffectReference* effect = hostcall_detail::CheckEffectRef(inEffectRef);
        if (!effect || !inRequired)
            return KX_Err_BAD_ARGUMENT;
        return hostcall_detail::ResultOf(inBody, factory->FindModuleByIndex(effect->GetModuleID()));
    });
}

/// As above, for a function whose pointer arguments may all be null.
template <size_t N, class Body>
KX_Err ModuleWideHostCall(const char (&inName)[N], KX_ProgressInfo inEffectRef, Body&& inBody)
{
    return ModuleWideHostCall(inName, inEffectRef, RequiredArgs(true), std::forward<Body>(inBody));
}

} // namespace ML
