#pragma once
// How the host calls an effect plug-in: through its entry point, inside the fault guard, with its module named
// as the current one. A plug-in that returns an error is reported; one that throws or faults is recorded as
// crashed, reported and shown to the user, and the caller sees KX_Err_GENERIC.

#include "API/Inc/Plugin/EffectInData.h"
#include "API/Inc/Plugin/EffectParams.h"
#include "API/Inc/Plugin/EffectProtocol.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/Unknown.h"
#include "Platform/Base/WideString.h"
#include "Src/Module/FXEntryPoint.h"

#include <cstdint>

namespace zumcore::threads {
class RecursiveMutex;
}

namespace ML {

/// What a call into an effect plug-in asks of the module it goes to. The effect module implements it.
class IFXCallTarget
{
public:
    /// The entry point, held for one call. [any thread]
    virtual FXEntryPointLease AcquireEntryPoint() = 0;
    virtual zumcore::utility::ImmutableString GetMatchName() const = 0;
    virtual zumcore::utility::WideString GetTitle() const = 0;
    /// Serialises the module's own set-up and set-down commands. [any thread]
    virtual zumcore::threads::RecursiveMutex& GetModuleLock() = 0;
    /// The module object, which the current-module scope names while it still has an owner. [any thread]
    virtual zumcore::classref::UnknownBase& GetModuleObject() = 0;

protected:
    ~IFXCallTarget() = default;
};

/// Sends one command to the plug-in: KX_Err_GENERIC at once when it has no entry point, else its result, or
/// KX_Err_GENERIC when it threw or faulted. inLockModule holds the module lock for the call; the module's own
/// set-up commands set it, instance commands never do. Safe while the module's last owner is being released,
/// as its final set-down is. [any thread]
KX_Err CallModule(IFXCallTarget& inModule, int32_t inCommand, KX_InData* in_data, KX_OutData* out_data,
                  KX_ParamDef** inParams, KX_LayerDef* inOutput, void* inExtra, bool inLockModule);

/// CallModule for a command on the in-data record of a module or instance: stamps the record, clears the out
/// flags and message, passes the record's data handles and holds them locked during the call (except the one the
/// command may replace), then hands the plug-in's message on. Null records break the input contract. [any thread]
KX_Err CallFXFilter(IFXCallTarget& inModule, int32_t inCommand, KX_InData* in_data, KX_OutData* out_data,
                    KX_ParamDef** inParams, KX_LayerDef* inOutput, void* inExtra, bool inLockModule);

/// Hands the message a plug-in returned to the SDK error string when the out flags mark it an error, else to
/// the SDK information string; nothing for an empty message. [any thread]
void ReportPluginMessage(const KX_OutData& inOutData);

/// Appends the line for a refused global set-up to the plug-in loading log in the state folder; nothing when
/// the file cannot be opened. Never throws. [any thread]
void LogGlobalSetupFailure(KX_Err inError) noexcept;

/// The log's file name in the state folder.
inline constexpr const char* kPluginLoadingLogName = "Plugin Loading.log";

} // namespace ML
