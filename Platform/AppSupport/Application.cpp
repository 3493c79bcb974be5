#include "Platform/AppSupport/Application.h"

#include <atomic>

namespace TLM {

namespace {

std::atomic<int32_t> gApplicationType{kApplicationType_Editor};
std::atomic<bool> gHeadless{false};

} // namespace

int32_t GetApplicationType() noexcept
{
    return gApplicationType.load(std::memory_order_relaxed);
}

void SetApplicationType(int32_t inType) noexcept
{
    gApplicationType.store(inType, std::memory_order_relaxed);
}

bool GetIsHeadless() noexcept
{
    return gHeadless.load(std::memory_order_relaxed);
}

void SetIsHeadless(bool inHeadless) noexcept
{
    gHeadless.store(inHeadless, std::memory_order_relaxed);
}

} // namespace TLM

void* ML::GetMainWindow() noexcept
{
    return nullptr;
}
