#pragma once
// What every executor of the platform does with a task it runs. Internal to Platform/Core.

#include <functional>

namespace zumcore::threads::detail {

/// Runs inTask and then destroys it; what it throws is logged under inPlace and goes no further, so that the
/// executor goes on with its next task.
void RunTaskLogged(std::function<void()>& inTask, const char* inPlace) noexcept;

/// Makes the queue of delayed tasks now, so that it is destroyed after any static made later that may still
/// post delayed work while it dies.
void MakeDelayedTaskQueue();

} // namespace zumcore::threads::detail
