#pragma once
// A plug-in's memory handle, locked for as long as the host reads it: every lock is paired with its unlock, on
// every way out, also when the handle holds no data.

#include "API/Inc/Plugin/PluginBase.h"
#include "Platform/Memory/Memory.h"

#include <cstddef>
#include <cstdint>

namespace ML {

class LockedHandle
{
public:
    /// Locks a handle that is not null.
    explicit LockedHandle(KX_Handle inHandle) : mHandle(reinterpret_cast<TlHandle>(inHandle))
    {
        if (mHandle)
            TlHLock(mHandle);
    }
    ~LockedHandle()
    {
        if (mHandle)
            TlHUnlock(mHandle);
    }
    LockedHandle(const LockedHandle&) = delete;
    LockedHandle& operator=(const LockedHandle&) = delete;

    /// The bytes; null for a null handle or one without a block.
    const uint8_t* GetData() const { return mHandle ? reinterpret_cast<const uint8_t*>(*mHandle) : nullptr; }
    /// 0 when there are no bytes.
    size_t GetSize() const
    {
        if (!GetData())
            return 0;
        const int32_t size = TlGetHandleSize(mHandle);
        return size > 0 ? static_cast<size_t>(size) : 0;
    }

private:
    TlHandle mHandle;
};

} // namespace ML
