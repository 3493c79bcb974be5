#pragma once
// The legacy SDK's memory functions, which plug-ins receive in their records and suites, and the host's view of
// them. A handle is the address of a master pointer whose first word holds the block's address; locking keeps
// the block in place. Every function is safe from any thread and never throws. A handle or pointer that was
// never made here, or that is already released, is ignored: such calls do nothing and answer 0 or null.

#include "API/Inc/Plugin/LegacySDK.h"

#include <cstddef>
#include <cstdint>

extern "C" {

/// Results of the 16-bit memory functions.
enum
{
    kTlMemErr_None = 0,
    kTlMemErr_OutOfMemory = -1,   ///< the system gave no memory
    kTlMemErr_InvalidHandle = -2, ///< null, released or not made here
    kTlMemErr_HandleLocked = -3,  ///< the block would have to move while locked
};

/// A new handle of inSize bytes, zeroed; null on failure. A size of 0 gives a handle whose block is null.
TlHandle TlNewHandle(uint32_t inSize);
/// As TlNewHandle; the block is always zeroed.
TlHandle TlNewHandleClear(uint32_t inSize);
/// Keeps the block in place until the matching TlHUnlock; locks nest.
void TlHLock(TlHandle inHandle);
/// Undoes one TlHLock; a handle that is not locked stays unlocked.
void TlHUnlock(TlHandle inHandle);
/// The block's size in bytes; 0 for an invalid handle.
int32_t TlGetHandleSize(TlHandle inHandle);
/// Resizes the block, zeroing what it gains; kTlMemErr_None on success. The block may move unless the handle is
/// locked; a locked block that cannot grow in place is left as it was and kTlMemErr_HandleLocked returned.
int16_t TlSetHandleSize(TlHandle inHandle, uint32_t inSize);
/// Replaces *ioHandle by a new, unlocked handle holding a copy of its block; the original is not touched. On
/// failure *ioHandle becomes null, so that the caller never mistakes the original for its copy.
int16_t TlHandToHand(TlHandle* ioHandle);
/// Releases the handle and its block, locked or not.
void TlDisposeHandle(TlHandle inHandle);

/// A new block of inSize bytes, zeroed; null on failure or for a size of 0.
TlPtr TlNewPtr(uint32_t inSize);
/// As TlNewPtr; the block is always zeroed.
TlPtr TlNewPtrClear(uint32_t inSize);
/// Releases a block made by TlNewPtr or TlNewPtrClear.
void TlDisposePtr(TlPtr inPtr);

/// Copies inCount bytes from inSource to outDestination; the ranges may overlap.
void TlBlockMove(const void* inSource, void* outDestination, uint32_t inCount);

} // extern "C"

namespace ML::Memory {

/// Handles and pointers alive now, for leak checks. [any thread]
size_t GetLiveHandleCount() noexcept;
size_t GetLivePtrCount() noexcept;

/// How often the handle is locked now; 0 for an unlocked or invalid handle. [any thread]
int32_t GetHandleLockCount(TlHandle inHandle) noexcept;

} // namespace ML::Memory
