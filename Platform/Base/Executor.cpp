/*
 * Posts a task through an executor pointer that may be empty, giving false instead of
 * dereferencing null.
 */
#include "Platform/Base/Executor.h"

namespace zumcore::threads {

AsyncExecutor::~AsyncExecutor() = default;

bool CallAsync(const std::shared_ptr<AsyncExecutor>& inExecutor, std::function<void()> inTask, int inPriority)
{
    return inExecutor && inExecutor->Post(std::move(inTask), inPriority);
}

} // namespace zumcore::threads
