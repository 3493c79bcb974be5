#pragma once
// Which plug-in module this thread is calling now, for the crash record and for services that must know whose
// call they serve. A scope names the module for the length of one call into it; scopes nest.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/ImmutableString.h"

#include <cstdint>

namespace ML {

struct CurrentPluginModule
{
    zumcore::utility::ImmutableString mMatchName; ///< empty when the caller named the module only
    zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> mModule;
    int16_t mSelector = 0; ///< the command or selector being sent
};

/// Names a plug-in module as the current one on this thread until the scope closes, also by an exception. Open
/// it outside the fault guard of the call, so that a fault inside the call never leaves it open. [any thread]
class ScSetCurrentPluginModule
{
public:
    ScSetCurrentPluginModule(zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inModule,
                             int16_t inSelector);
    ScSetCurrentPluginModule(zumcore::utility::ImmutableString inMatchName,
                             zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inModule,
                             int16_t inSelector);
    ~ScSetCurrentPluginModule();

    ScSetCurrentPluginModule(const ScSetCurrentPluginModule&) = delete;
    ScSetCurrentPluginModule& operator=(const ScSetCurrentPluginModule&) = delete;

private:
    CurrentPluginModule mCurrent;
    const ScSetCurrentPluginModule* mPrevious;

    friend const CurrentPluginModule* GetCurrentPluginModule() noexcept;
};

/// The module of the innermost open scope on this thread; null when none is open. Valid while that scope is.
/// [any thread]
const CurrentPluginModule* GetCurrentPluginModule() noexcept;

} // namespace ML
