/*
 * Starts POSIX threads with an enlarged stack guard and wraps their handles in a move-only owner.
 * StartThread puts the callable on the heap and passes its address to RunThreadBody, which takes
 * ownership on the new thread. A joinable Thread owes the system one join or detach. Moving hands
 * that duty on, and destruction or reassignment meets it by joining.
 */
#include "Platform/System/Thread.h"

#include <pthread.h>

#include <memory>
#include <system_error>
#include <utility>

namespace zumcore::system {

namespace {

// The handle is kept as uint64_t so that the header needs no pthread.h; the casts both ways lose
// nothing only while this holds.
static_assert(sizeof(pthread_t) <= sizeof(uint64_t));

pthread_t NativeHandle(uint64_t inHandle)
{
    return static_cast<pthread_t>(inHandle);
}

// Not noexcept: forced unwinding from cancellation or thread exit has to pass through here. Any other
// exception finds no handler and ends the process, as it would on any thread.
extern "C" void* RunThreadBody(void* inBody)
{
    // Owned from the first statement on, so the callable is freed on return and also when
    // cancellation unwinds the stack.
    const std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(inBody));
    (*body)();
    return nullptr;
}

// Ties the attributes to a scope, so they are released when StartThread throws as well as when it
// returns.
class ThreadAttributes
{
public:
    ThreadAttributes()
    {
        if (const int error = pthread_attr_init(&mAttributes); error != 0)
            throw std::system_error(error, std::generic_category(), "thread attributes");
    }
    ~ThreadAttributes() { pthread_attr_destroy(&mAttributes); }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;

    pthread_attr_t* Get() { return &mAttributes; }

private:
    pthread_attr_t mAttributes;
};

} // namespace

Thread::Thread(Thread&& inOther) noexcept
    : mHandle(std::exchange(inOther.mHandle, 0)), mJoinable(std::exchange(inOther.mJoinable, false))
{}

Thread& Thread::operator=(Thread&& inOther) noexcept
{
    if (this != &inOther)
    {
        // Overwriting the handle of a joinable thread would lose the last means to join it, so
        // this assignment can block.
        if (mJoinable)
            pthread_join(NativeHandle(mHandle), nullptr);
        mHandle = std::exchange(inOther.mHandle, 0);
        mJoinable = std::exchange(inOther.mJoinable, false);
    }
    return *this;
}

Thread::~Thread()
{
    if (mJoinable)
        pthread_join(NativeHandle(mHandle), nullptr);
}

void Thread::Join()
{
    if (!mJoinable)
        throw std::system_error(std::make_error_code(std::errc::invalid_argument), "thread not joinable");
    // On an error mJoinable stays true, so the owner can still call Detach.
    if (const int error = pthread_join(NativeHandle(mHandle), nullptr); error != 0)
        throw std::system_error(error, std::generic_category(), "thread join");
    mJoinable = false;
}

void Thread::Detach()
{
    if (!mJoinable)
        throw std::system_error(std::make_error_code(std::errc::invalid_argument), "thread not joinable");
    pthread_detach(NativeHandle(mHandle));
    mJoinable = false;
}

Thread StartThread(std::function<void()> inBody)
{
    ThreadAttributes attributes;
    if (const int error = pthread_attr_setguardsize(attributes.Get(), kThreadStackGuardBytes); error != 0)
        throw std::system_error(error, std::generic_category(), "thread stack guard");

    auto body = std::make_unique<std::function<void()>>(std::move(inBody));
    pthread_t handle;
    // The new thread may run, and even free the callable, before this call returns, so nothing
    // below may look into body. When the system refuses, body still owns the callable and frees
    // it.
    if (const int error = pthread_create(&handle, attributes.Get(), RunThreadBody, body.get()); error != 0)
        throw std::system_error(error, std::generic_category(), "thread start");
    static_cast<void>(body.release()); // the new thread owns it now

    Thread thread;
    thread.mHandle = static_cast<uint64_t>(handle);
    thread.mJoinable = true;
    return thread;
}

} // namespace zumcore::system
