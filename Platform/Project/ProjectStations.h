#pragma once
// The notifier stations of project objects, and posting to them once the project lock is let go. Internal to
// Platform/Project.

#include "Platform/Base/ImmutableString.h"
#include "Platform/Core/Message.h"

#include <mutex>
#include <string>

namespace BE::detail {

/// One object's station: registered when someone first asks for its name, disposed of with the object.
class StationHolder
{
public:
    StationHolder() = default;
    ~StationHolder();
    StationHolder(const StationHolder&) = delete;
    StationHolder& operator=(const StationHolder&) = delete;

    /// The name, registering the station on first call. [any thread]
    zumcore::utility::ImmutableString GetName();
    /// Posts a copy of inMessage when the station exists; objects that nobody asked about cost nothing.
    /// Delivery is deferred until this thread holds no project lock. [any thread]
    void Post(const zumcore::messaging::Message& inMessage);

private:
    std::mutex mMutex;
    std::string mName;
};

/// Posts inMessage on inStation now, or, while this thread holds the project lock in any mode, when it lets
/// the last hold go, in the order posted. [any thread]
void PostWhenUnlocked(const std::string& inStation, const zumcore::messaging::Message& inMessage);

/// Posts what this thread deferred; called by the project lock when this thread's last hold is released.
void FlushDeferredPosts();

} // namespace BE::detail
