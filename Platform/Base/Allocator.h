#pragma once
// The core library's allocator: small blocks are recycled through per-thread free lists.

#include <cstddef>
#include <cstdint>
#include <new>

namespace zumcore::allocator {

class MemoryRecycler
{
public:
    /// A block of at least inSize bytes, aligned for any scalar type. Throws std::bad_alloc. [any thread]
    static void* Allocate(size_t inSize);
    /// Gives back a block that Allocate returned for the same size. [any thread]
    static void Deallocate(void* inBlock, size_t inSize) noexcept;

    /// Blocks handed out and not yet given back, over all threads; for leak checks. [any thread]
    static int64_t GetLiveBlockCount() noexcept;
    /// Blocks handed out since the process started. [any thread]
    static uint64_t GetTotalAllocationCount() noexcept;
};

/// A standard allocator over the recycler.
template <class T>
struct STLAllocator
{
    using value_type = T;

    STLAllocator() noexcept = default;
    template <class U>
    STLAllocator(const STLAllocator<U>&) noexcept
    {}

    T* allocate(size_t inCount)
    {
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
            return static_cast<T*>(::operator new(inCount * sizeof(T), std::align_val_t(alignof(T))));
        else
            // NOLINTNEXTLINE(bugprone-sizeof-expression): T may itself be a pointer
            return static_cast<T*>(MemoryRecycler::Allocate(inCount * sizeof(T)));
    }

    void deallocate(T* inBlock, size_t inCount) noexcept
    {
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
            ::operator delete(inBlock, std::align_val_t(alignof(T)));
        else
            // NOLINTNEXTLINE(bugprone-sizeof-expression): T may itself be a pointer
            MemoryRecycler::Deallocate(inBlock, inCount * sizeof(T));
    }

    template <class U>
    friend bool operator==(const STLAllocator&, const STLAllocator<U>&) noexcept
    {
        return true;
    }
};

} // namespace zumcore::allocator
