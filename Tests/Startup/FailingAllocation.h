#pragma once
// Makes one allocation of this thread fail, to show what an exception at that point leaves behind.

#include <cstddef>

namespace StartupTest {

/// Lets inAllowed more allocations of this thread succeed and makes the next one throw std::bad_alloc; a negative
/// count lets every allocation succeed again. [this thread]
void FailAllocationAfter(long inAllowed);

/// Whether the planned failure has happened. [this thread]
bool AllocationFailed();

} // namespace StartupTest
