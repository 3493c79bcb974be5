/*
 * Gives plug-ins a C interface to zeroed memory, either as plain pointers or as handles whose
 * block can move when resized. One process-wide table records every live handle and pointer, and
 * calls look their argument up there under its mutex, so unknown or already released values are
 * turned away. Creation allocates first and registers second; disposal unregisters first and frees
 * second.
 */
#include "Platform/Memory/Memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

namespace {

/// What a handle points to. The block's address comes first, because plug-ins reach the block through the
/// handle's first word.
struct MasterPointer
{
    char* mBlock = nullptr;
    uint32_t mSize = 0;
    // Bytes allocated at mBlock, never less than mSize. Shrinking keeps it, so a later growth may
    // need no new block.
    uint32_t mCapacity = 0;
    // Nested lock count; while it is above zero the block is not moved.
    int32_t mLocks = 0;
};
static_assert(offsetof(MasterPointer, mBlock) == 0);

/// Every live handle and pointer. Calls arrive from plug-ins on any thread, with values we cannot trust, so each
/// one is checked here before it is used; none is ever dereferenced before that.
class MemoryTable
{
public:
    std::mutex mMutex;
    std::unordered_set<MasterPointer*> mHandles;
    std::unordered_set<void*> mPtrs;

    MasterPointer* Find(TlHandle inHandle)
    {
        // A handle is the address of mBlock, which is also the address of its MasterPointer
        // because that member is at offset 0. The lookup compares addresses only. The caller must
        // hold mMutex, and go on holding it while using the result.
        auto found = mHandles.find(reinterpret_cast<MasterPointer*>(inHandle));
        return found == mHandles.end() ? nullptr : *found;
    }
};

MemoryTable& Table()
{
    // Never destroyed: plug-ins and static objects may release memory during process exit.
    static MemoryTable* sTable = new MemoryTable;
    return *sTable;
}

TlHandle AsHandle(MasterPointer* inMaster)
{
    return &inMaster->mBlock;
}

/// A zeroed block of inSize bytes; null for 0 bytes or when the system has no memory.
char* NewBlock(uint32_t inSize)
{
    return inSize == 0 ? nullptr : static_cast<char*>(std::calloc(inSize, 1));
}

TlHandle NewHandle(uint32_t inSize) noexcept
{
    char* block = NewBlock(inSize);
    // A size of 0 is valid and gives a handle with a null block; only a failed allocation returns
    // null.
    if (inSize != 0 && !block)
        return nullptr;
    auto* master = new (std::nothrow) MasterPointer{block, inSize, inSize, 0};
    if (!master)
    {
        std::free(block);
        return nullptr;
    }
    // Inserting into the table can throw when memory runs out. The exception must not reach the C
    // callers, so it becomes a null result with everything freed.
    try
    {
        MemoryTable& table = Table();
        std::lock_guard lock(table.mMutex);
        table.mHandles.insert(master);
    }
    catch (...)
    {
        std::free(block);
        delete master;
        return nullptr;
    }
    return AsHandle(master);
}

// Unlike a handle, a pointer of 0 bytes does not exist: the result is null and nothing is
// registered.
TlPtr NewPtr(uint32_t inSize) noexcept
{
    char* block = NewBlock(inSize);
    if (!block)
        return nullptr;
    try
    {
        MemoryTable& table = Table();
        std::lock_guard lock(table.mMutex);
        table.mPtrs.insert(block);
    }
    catch (...)
    {
        std::free(block);
        return nullptr;
    }
    return block;
}

} // namespace

extern "C" {

TlHandle TlNewHandle(uint32_t inSize)
{
    return NewHandle(inSize);
}

TlHandle TlNewHandleClear(uint32_t inSize)
{
    return NewHandle(inSize);
}

void TlHLock(TlHandle inHandle)
{
    MemoryTable& table = Table();
    std::lock_guard lock(table.mMutex);
    if (MasterPointer* master = table.Find(inHandle))
        ++master->mLocks;
}

void TlHUnlock(TlHandle inHandle)
{
    MemoryTable& table = Table();
    std::lock_guard lock(table.mMutex);
    // Surplus unlocks are ignored, so the count never falls below zero.
    if (MasterPointer* master = table.Find(inHandle); master && master->mLocks > 0)
        --master->mLocks;
}

int32_t TlGetHandleSize(TlHandle inHandle)
{
    MemoryTable& table = Table();
    std::lock_guard lock(table.mMutex);
    MasterPointer* master = table.Find(inHandle);
    return master ? static_cast<int32_t>(master->mSize) : 0;
}

// Resizes in place whenever the capacity allows, even when locked, since the block then stays
// where it is. Growing beyond the capacity moves the block and is refused while locked. On an
// error the old block and size remain. For example, 100 bytes cut to 40 and then grown to 80 keep
// their block and capacity of 100, and bytes 40 to 79 are cleared.
int16_t TlSetHandleSize(TlHandle inHandle, uint32_t inSize)
{
    MemoryTable& table = Table();
    std::lock_guard lock(table.mMutex);
    MasterPointer* master = table.Find(inHandle);
    if (!master)
        return kTlMemErr_InvalidHandle;
    if (inSize > master->mCapacity)
    {
        if (master->mLocks > 0)
            return kTlMemErr_HandleLocked;
        char* block = NewBlock(inSize);
        if (!block)
            return kTlMemErr_OutOfMemory;
        if (master->mSize != 0)
            std::memcpy(block, master->mBlock, master->mSize);
        std::free(master->mBlock);
        master->mBlock = block;
        master->mCapacity = inSize;
    }
    else if (inSize > master->mSize)
    {
        // Bytes past the old size may hold data from before a shrink, so they are zeroed to match
        // what a new block would contain.
        std::memset(master->mBlock + master->mSize, 0, inSize - master->mSize);
    }
    master->mSize = inSize;
    return kTlMemErr_None;
}

// Replaces the handle in the caller's variable with a new, unlocked copy of its contents. The
// source handle stays alive and is still the caller's to dispose of. On every failure after the
// null check the variable is left null.
int16_t TlHandToHand(TlHandle* ioHandle)
{
    if (!ioHandle)
        return kTlMemErr_InvalidHandle;
    // The plug-in's variable is read before the table is locked, so that a bad address faults outside the lock.
    TlHandle source = *ioHandle;
    *ioHandle = nullptr;

    auto* copy = new (std::nothrow) MasterPointer;
    if (!copy)
        return kTlMemErr_OutOfMemory;
    MemoryTable& table = Table();
    std::lock_guard lock(table.mMutex);
    MasterPointer* master = table.Find(source);
    if (!master)
    {
        delete copy;
        return kTlMemErr_InvalidHandle;
    }
    copy->mBlock = NewBlock(master->mSize);
    if (master->mSize != 0 && !copy->mBlock)
    {
        delete copy;
        return kTlMemErr_OutOfMemory;
    }
    if (master->mSize != 0)
        std::memcpy(copy->mBlock, master->mBlock, master->mSize);
    // The copy's capacity is the source's size, so spare room left by a shrink is not carried
    // over.
    copy->mSize = copy->mCapacity = master->mSize;
    try
    {
        table.mHandles.insert(copy);
    }
    catch (...)
    {
        std::free(copy->mBlock);
        delete copy;
        return kTlMemErr_OutOfMemory;
    }
    *ioHandle = AsHandle(copy);
    return kTlMemErr_None;
}

void TlDisposeHandle(TlHandle inHandle)
{
    MasterPointer* master = nullptr;
    {
        MemoryTable& table = Table();
        std::lock_guard lock(table.mMutex);
        master = table.Find(inHandle);
        if (!master)
            return;
        // Unregistering under the lock means that of two threads disposing of the same handle only
        // one gets past the lookup, and the memory can be freed outside the lock.
        table.mHandles.erase(master);
    }
    std::free(master->mBlock);
    delete master;
}

TlPtr TlNewPtr(uint32_t inSize)
{
    return NewPtr(inSize);
}

TlPtr TlNewPtrClear(uint32_t inSize)
{
    return NewPtr(inSize);
}

void TlDisposePtr(TlPtr inPtr)
{
    {
        MemoryTable& table = Table();
        std::lock_guard lock(table.mMutex);
        // Null and unknown pointers erase nothing and return here; a second release of the same
        // pointer ends here too, unless the address has been handed out again.
        if (table.mPtrs.erase(inPtr) == 0)
            return;
    }
    std::free(inPtr);
}

void TlBlockMove(const void* inSource, void* outDestination, uint32_t inCount)
{
    // memmove, because the two ranges may overlap.
    if (inCount != 0 && inSource && outDestination)
        std::memmove(outDestination, inSource, inCount);
}

} // extern "C"

namespace ML::Memory {

size_t GetLiveHandleCount() noexcept
{
    MemoryTable& table = Table();
    std::lock_guard lock(table.mMutex);
    return table.mHandles.size();
}

size_t GetLivePtrCount() noexcept
{
    MemoryTable& table = Table();
    std::lock_guard lock(table.mMutex);
    return table.mPtrs.size();
}

int32_t GetHandleLockCount(TlHandle inHandle) noexcept
{
    MemoryTable& table = Table();
    std::lock_guard lock(table.mMutex);
    MasterPointer* master = table.Find(inHandle);
    return master ? master->mLocks : 0;
}

} // namespace ML::Memory
