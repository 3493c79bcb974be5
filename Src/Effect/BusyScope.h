#pragma once
// Counts a plug-in operation of an instance while it runs, on every way out, so that its data is not flattened
// for the project meanwhile.

#include <atomic>
#include <cstdint>

namespace ML {

class BusyScope
{
public:
    explicit BusyScope(std::atomic<uint32_t>& inCount) : mCount(inCount) { mCount.fetch_add(1); }
    ~BusyScope() { mCount.fetch_sub(1); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    std::atomic<uint32_t>& mCount;
};

} // namespace ML
