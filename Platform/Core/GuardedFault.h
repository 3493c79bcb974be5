#pragma once
// The core library's record of a fault that a guard caught in a plug-in: how the call ended, with the catching
// code's dictionary of where it was made and on what. It goes to a replaceable sink; the default one writes one
// line to standard error.

#include "Platform/Core/Dictionary.h"
#include "Platform/System/FaultGuard.h"

#include <functional>

namespace zumcore::utility::exceptions {

struct GuardedFaultReport
{
    system::GuardOutcome::Kind mKind = system::GuardOutcome::Kind::kFaulted;
    int mSignal = 0;     ///< for a machine fault; 0 for a thrown exception
    int mSignalCode = 0; ///< the signal's si_code
    const void* mFaultAddress = nullptr;
    Dictionary mDictionary;
};

using GuardedFaultSink = std::function<void(const GuardedFaultReport&)>;

/// Records a guarded call that threw or faulted, with the catcher's dictionary; nothing for one that completed.
/// Never throws. [any thread]
void ReportGuardedFault(const system::GuardOutcome& inOutcome, const Dictionary& inDictionary) noexcept;

/// Replaces the sink; an empty function restores the default. Returns the previous one. [any thread]
GuardedFaultSink SetGuardedFaultSink(GuardedFaultSink inSink);

} // namespace zumcore::utility::exceptions
