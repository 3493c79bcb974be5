// Replaces the global allocation functions of the test program (all but the aligned ones, which are left as a
// pair). Every allocation goes to malloc; the one that a
// test chose throws instead.

#include "FailingAllocation.h"

#include <cstdlib>
#include <new>

namespace StartupTest {

namespace {

thread_local long tAllowed = -1;
thread_local bool tFailed = false;

void* Allocate(std::size_t inSize)
{
    if (tAllowed == 0)
    {
        tAllowed = -1;
        tFailed = true;
        throw std::bad_alloc();
    }
    if (tAllowed > 0)
        --tAllowed;
    void* block = std::malloc(inSize == 0 ? 1 : inSize);
    if (!block)
        throw std::bad_alloc();
    return block;
}

} // namespace

void FailAllocationAfter(long inAllowed)
{
    tAllowed = inAllowed;
    tFailed = false;
}

bool AllocationFailed()
{
    return tFailed;
}

} // namespace StartupTest

void* operator new(std::size_t inSize)
{
    return StartupTest::Allocate(inSize);
}

void* operator new[](std::size_t inSize)
{
    return StartupTest::Allocate(inSize);
}

void* operator new(std::size_t inSize, const std::nothrow_t&) noexcept
{
    try
    {
        return StartupTest::Allocate(inSize);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void* operator new[](std::size_t inSize, const std::nothrow_t& inTag) noexcept
{
    return operator new(inSize, inTag);
}

void operator delete(void* inBlock, const std::nothrow_t&) noexcept
{
    std::free(inBlock);
}

void operator delete[](void* inBlock, const std::nothrow_t&) noexcept
{
    std::free(inBlock);
}

void operator delete(void* inBlock) noexcept
{
    std::free(inBlock);
}

void operator delete[](void* inBlock) noexcept
{
    std::free(inBlock);
}

void operator delete(void* inBlock, std::size_t) noexcept
{
    std::free(inBlock);
}

void operator delete[](void* inBlock, std::size_t) noexcept
{
    std::free(inBlock);
}
