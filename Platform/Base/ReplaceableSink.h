#pragma once
// A process-wide function that the host or a test may replace, such as where a kind of report goes.

#include <mutex>
#include <utility>

namespace zumcore::utility {

/// Holds one replaceable function; empty stands for the caller's default. [any thread]
template <class Function>
class ReplaceableSink
{
public:
    /// Installs inSink, or the default when it is empty; returns the one it replaces. [any thread]
    Function Replace(Function inSink)
    {
        std::lock_guard lock(mMutex);
        return std::exchange(mSink, std::move(inSink));
    }

    /// Calls the installed function with inArgs, or inDefault when none is installed. It calls a copy, without
    /// the lock, so that a sink may replace itself or report while it runs. [any thread]
    template <class Default, class... Args>
    void Deliver(Default&& inDefault, const Args&... inArgs) const
    {
        Function sink;
        {
            std::lock_guard lock(mMutex);
            sink = mSink;
        }
        if (sink)
            sink(inArgs...);
        else
            std::forward<Default>(inDefault)(inArgs...);
    }

private:
    mutable std::mutex mMutex;
    Function mSink;
};

} // namespace zumcore::utility
