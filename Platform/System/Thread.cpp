#include "Platform/System/Thread.h"

#include "Platform/Base/Errors.h"
#include "Platform/Base/Logging.h"

#include <memory>
#include <pthread.h>
#include <system_error>
#include <utility>

namespace zumcore::system {

static_assert(sizeof(pthread_t) == sizeof(uintptr_t), "the handle is kept as an integer");

namespace {

void* ThreadMain(void* inBody)
{
    std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(inBody));
    try
    {
        (*body)();
    }
    catch (...)
    {
        logging::LogException(std::current_exception(), "zumcore::system::Thread");
    }
    return nullptr;
}

void ThrowOnError(int inError, const char* inWhat)
{
    if (inError != 0)
        throw std::system_error(inError, std::generic_category(), inWhat);
}

} // namespace

Thread::Thread(std::function<void()> inBody)
{
    pthread_attr_t attributes;
    ThrowOnError(pthread_attr_init(&attributes), "pthread_attr_init");
    auto body = std::make_unique<std::function<void()>>(std::move(inBody));
    pthread_t handle{};
    int error = pthread_attr_setguardsize(&attributes, kStackGuardSize);
    if (error == 0)
        error = pthread_create(&handle, &attributes, &ThreadMain, body.get());
    pthread_attr_destroy(&attributes);
    ThrowOnError(error, "pthread_create");
    body.release();
    mHandle = uintptr_t(handle);
    mJoinable = true;
}

Thread::Thread(Thread&& inOther) noexcept
    : mHandle(std::exchange(inOther.mHandle, 0)), mJoinable(std::exchange(inOther.mJoinable, false))
{}

Thread& Thread::operator=(Thread&& inOther) noexcept
{
    if (this != &inOther)
    {
        if (mJoinable)
            Detach();
        mHandle = std::exchange(inOther.mHandle, 0);
        mJoinable = std::exchange(inOther.mJoinable, false);
    }
    return *this;
}

Thread::~Thread()
{
    if (mJoinable)
        Detach();
}

void Thread::Join()
{
    ZUM_CONTRACT(mJoinable);
    ZUM_CONTRACT(!pthread_equal(pthread_t(mHandle), pthread_self()));
    mJoinable = false;
    pthread_join(pthread_t(mHandle), nullptr);
}

void Thread::Detach()
{
    ZUM_CONTRACT(mJoinable);
    mJoinable = false;
    pthread_detach(pthread_t(mHandle));
}

} // namespace zumcore::system
