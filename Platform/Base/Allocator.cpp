#include "Platform/Base/Allocator.h"

#include <array>
#include <atomic>
#include <utility>

namespace zumcore::allocator {

namespace {

// Sizes up to kLargestRecycled bytes are rounded up to a multiple of kGranule and kept on a per-thread list of
// their class when given back; larger blocks go straight to the system.
constexpr size_t kGranule = 16;
constexpr size_t kLargestRecycled = 512;
constexpr size_t kClassCount = kLargestRecycled / kGranule;
constexpr int kMaxCachedPerClass = 256;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Recycling would hide use-after-free and races from the sanitizers.
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif

std::atomic<int64_t> gLiveBlocks{0};
std::atomic<uint64_t> gTotalBlocks{0};

struct FreeBlock
{
    FreeBlock* mNext;
};

class ThreadCache
{
public:
    ~ThreadCache()
    {
        for (FreeBlock*& head : mHeads)
            while (head)
                ::operator delete(std::exchange(head, head->mNext));
    }

    void* Pop(size_t inClass)
    {
        FreeBlock* block = mHeads[inClass];
        if (!block)
            return nullptr;
        mHeads[inClass] = block->mNext;
        --mCounts[inClass];
        return block;
    }

    bool Push(size_t inClass, void* inBlock)
    {
        if (mCounts[inClass] >= kMaxCachedPerClass)
            return false;
        auto* block = static_cast<FreeBlock*>(inBlock);
        block->mNext = mHeads[inClass];
        mHeads[inClass] = block;
        ++mCounts[inClass];
        return true;
    }

private:
    std::array<FreeBlock*, kClassCount> mHeads{};
    std::array<int, kClassCount> mCounts{};
};

// Plain thread-locals stay valid while other thread-local destructors run; a block given back after the
// cache has gone is simply freed.
thread_local ThreadCache* tCache = nullptr;
thread_local bool tCacheGone = false;

struct CacheGuard
{
    ~CacheGuard()
    {
        delete std::exchange(tCache, nullptr);
        tCacheGone = true;
    }
};

ThreadCache* Cache()
{
    if (tCache || tCacheGone)
        return tCache;
    thread_local CacheGuard guard;
    static_cast<void>(guard);
    tCache = new ThreadCache;
    return tCache;
}

size_t ClassOf(size_t inSize)
{
    return inSize == 0 ? 0 : (inSize - 1) / kGranule;
}

} // namespace

void* MemoryRecycler::Allocate(size_t inSize)
{
    void* block = nullptr;
    if (kRecycle && inSize <= kLargestRecycled)
    {
        const size_t sizeClass = ClassOf(inSize);
        if (ThreadCache* cache = Cache())
            block = cache->Pop(sizeClass);
        if (!block)
            block = ::operator new((sizeClass + 1) * kGranule);
    }
    else
    {
        block = ::operator new(inSize == 0 ? 1 : inSize);
    }
    gLiveBlocks.fetch_add(1, std::memory_order_relaxed);
    gTotalBlocks.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void MemoryRecycler::Deallocate(void* inBlock, size_t inSize) noexcept
{
    if (!inBlock)
        return;
    gLiveBlocks.fetch_sub(1, std::memory_order_relaxed);
    if (kRecycle && inSize <= kLargestRecycled)
        if (ThreadCache* cache = Cache(); cache && cache->Push(ClassOf(inSize), inBlock))
            return;
    ::operator delete(inBlock);
}

int64_t MemoryRecycler::GetLiveBlockCount() noexcept
{
    return gLiveBlocks.load(std::memory_order_relaxed);
}

uint64_t MemoryRecycler::GetTotalAllocationCount() noexcept
{
    return gTotalBlocks.load(std::memory_order_relaxed);
}

} // namespace zumcore::allocator
