#include "Platform/Core/MainThread.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/TaskRunning.h"

#include "Platform/Base/Errors.h"

#include <utility>

namespace zumcore::threads {

namespace {

constexpr const char* kMainThreadTaskPlace = "zumcore::threads::AsyncEventLoopAdaptor::RunTask";

std::mutex gRegistrationMutex;
std::shared_ptr<AsyncEventLoopAdaptor> gMainThread;

} // namespace

std::shared_ptr<AsyncEventLoopAdaptor> AsyncEventLoopAdaptor::Create()
{
    return std::make_shared<AsyncEventLoopAdaptor>(std::this_thread::get_id());
}

AsyncEventLoopAdaptor::~AsyncEventLoopAdaptor() = default;

bool AsyncEventLoopAdaptor::Post(std::function<void()> inTask, int /*inPriority*/)
{
    {
        std::lock_guard lock(mMutex);
        mTasks.push_back(std::move(inTask));
    }
    mTaskQueued.notify_all();
    return true;
}

bool AsyncEventLoopAdaptor::CallAsync(std::function<void()> inTask, int32_t inDelayMilliseconds)
{
    return CallAsyncAfter(shared_from_this(), std::move(inTask), std::chrono::milliseconds(inDelayMilliseconds));
}

size_t AsyncEventLoopAdaptor::RunPending()
{
    ZUM_CONTRACT(IsOwnerThread());
    // A task may release the owner's last reference to us.
    const std::shared_ptr<AsyncEventLoopAdaptor> self = shared_from_this();
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mMutex);
        batch.swap(mTasks);
    }
    const size_t count = batch.size();
    for (std::function<void()>& task : batch)
        detail::RunTaskLogged(task, kMainThreadTaskPlace);
    return count;
}

bool AsyncEventLoopAdaptor::WaitForTask(std::chrono::steady_clock::time_point inDeadline)
{
    ZUM_CONTRACT(IsOwnerThread());
    std::unique_lock lock(mMutex);
    return mTaskQueued.wait_until(lock, inDeadline, [&] { return !mTasks.empty(); });
}

void RegisterMainThread(std::shared_ptr<AsyncEventLoopAdaptor> inExecutor)
{
    std::shared_ptr<AsyncEventLoopAdaptor> previous;
    std::lock_guard lock(gRegistrationMutex);
    previous = std::exchange(gMainThread, std::move(inExecutor));
    // previous goes after the lock, since its queued tasks may do anything when dropped.
}

std::shared_ptr<AsyncEventLoopAdaptor> GetRegisteredMainThread()
{
    std::lock_guard lock(gRegistrationMutex);
    return gMainThread;
}

bool CurrentThreadIsMainThread()
{
    const std::shared_ptr<AsyncEventLoopAdaptor> mainThread = GetRegisteredMainThread();
    return mainThread && mainThread->IsOwnerThread();
}

} // namespace zumcore::threads
