#pragma once
// An executor that runs its tasks only when a test pumps it, on the test's thread.

#include "Platform/Base/Executor.h"

#include <deque>
#include <functional>
#include <mutex>

namespace test {

class PumpedExecutor : public zumcore::threads::AsyncExecutor
{
public:
    bool Post(std::function<void()> inTask, int) override
    {
        std::lock_guard lock(mMutex);
        mTasks.push_back(std::move(inTask));
        return true;
    }

    /// Runs queued tasks, those they post included, until none is left; returns how many ran.
    int Pump()
    {
        int count = 0;
        for (;;)
        {
            std::function<void()> task;
            {
                std::lock_guard lock(mMutex);
                if (mTasks.empty())
                    return count;
                task = std::move(mTasks.front());
                mTasks.pop_front();
            }
            task();
            ++count;
        }
    }

private:
    std::mutex mMutex;
    std::deque<std::function<void()>> mTasks;
};

} // namespace test
