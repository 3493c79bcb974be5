// The memory-handle callbacks: the editing SDK's handles, handed to plug-ins through the callback block and the
// handle suite.

#include "Platform/Memory/Memory.h"
#include "Src/FXSupport/Suites/HostCall.h"
#include "Src/FXSupport/Suites/UtilityCallbacks.h"

#include <limits>

namespace ML {

namespace {

TlHandle AsTl(KX_Handle inHandle)
{
    return reinterpret_cast<TlHandle>(inHandle);
}

} // namespace

KX_Handle FX40CB_host_new_handle(uint64_t inSize)
{
    return GuardedCall("ML::FX40CB_host_new_handle", KX_Handle(nullptr), [&]() -> KX_Handle {
        // The handle functions count in 32 bits; a larger size must fail rather than give a smaller block.
        if (inSize > std::numeric_limits<uint32_t>::max())
            return nullptr;
        return reinterpret_cast<KX_Handle>(TlNewHandle(static_cast<uint32_t>(inSize)));
    });
}

void* FX40CB_host_lock_handle(KX_Handle inHandle)
{
    return GuardedCall("ML::FX40CB_host_lock_handle", static_cast<void*>(nullptr), [&]() -> void* {
        if (!inHandle)
            return nullptr;
        TlHLock(AsTl(inHandle));
        return *inHandle;
    });
}

void FX40CB_host_unlock_handle(KX_Handle inHandle)
{
    GuardedCall("ML::FX40CB_host_unlock_handle", [&] {
        if (inHandle)
            TlHUnlock(AsTl(inHandle));
    });
}

void FX40CB_host_dispose_handle(KX_Handle inHandle)
{
    GuardedCall("ML::FX40CB_host_dispose_handle", [&] {
        if (inHandle)
            TlDisposeHandle(AsTl(inHandle));
    });
}

int32_t FX40CB_host_get_handle_size(KX_Handle inHandle)
{
    // A failure answers 0, never a size the plug-in would trust.
    return GuardedCall("ML::FX40CB_host_get_handle_size", int32_t(0),
                       [&] { return inHandle ? TlGetHandleSize(AsTl(inHandle)) : 0; });
}

KX_Err FX40CB_host_resize_handle(uint32_t inNewSize, KX_Handle* ioHandle)
{
    return HostCall("ML::FX40CB_host_resize_handle", Required(ioHandle),
                    [&]() -> KX_Err { return TlSetHandleSize(AsTl(*ioHandle), inNewSize); });
}

} // namespace ML
