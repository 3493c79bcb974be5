#include "Platform/Core/Lifetime.h"

#include "Platform/Base/Errors.h"

namespace zumcore::utility {

Lifetime::~Lifetime()
{
    ZUM_ASSERT(mKeepAlives == 0 && !mModifying);
}

Lifetime::KeepAliveSync::KeepAliveSync(Lifetime& inLifetime) : mLifetime(&inLifetime)
{
    std::unique_lock lock(inLifetime.mMutex);
    inLifetime.mChanged.wait(lock, [&] { return !inLifetime.mModifying; });
    ++inLifetime.mKeepAlives;
}

Lifetime::KeepAliveSync& Lifetime::KeepAliveSync::operator=(KeepAliveSync&& inOther) noexcept
{
    if (this != &inOther)
    {
        Release();
        mLifetime = std::exchange(inOther.mLifetime, nullptr);
    }
    return *this;
}

void Lifetime::KeepAliveSync::Release() noexcept
{
    Lifetime* lifetime = std::exchange(mLifetime, nullptr);
    if (!lifetime)
        return;
    std::lock_guard lock(lifetime->mMutex);
    if (--lifetime->mKeepAlives == 0)
        lifetime->mChanged.notify_all();
}

Lifetime::ModifySync::ModifySync(Lifetime& inLifetime) : mLifetime(inLifetime)
{
    std::unique_lock lock(inLifetime.mMutex);
    inLifetime.mChanged.wait(lock, [&] { return !inLifetime.mModifying && inLifetime.mKeepAlives == 0; });
    inLifetime.mModifying = true;
}

Lifetime::ModifySync::~ModifySync()
{
    std::lock_guard lock(mLifetime.mMutex);
    mLifetime.mModifying = false;
    mLifetime.mChanged.notify_all();
}

} // namespace zumcore::utility
