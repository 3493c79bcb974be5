#include "Platform/Core/RecursiveMutex.h"

#include "Platform/Base/Errors.h"

namespace zumcore::threads {

void RecursiveMutex::Lock(std::string_view inSite, std::chrono::milliseconds inWait)
{
    // The deadline is on the system clock: the thread sanitizer of our compiler misreads the steady-clock wait
    // that try_lock_for uses and reports false races.
    if (mMutex.try_lock() || mMutex.try_lock_until(std::chrono::system_clock::now() + inWait))
        return;

    std::string what = "Timed out after " + std::to_string(inWait.count()) + " ms waiting for the mutex";
    if (!mName.empty())
        what += " \"" + mName + "\"";
    if (!inSite.empty())
        what.append(" at ").append(inSite);
    throw config::TimeoutException(what);
}

} // namespace zumcore::threads
